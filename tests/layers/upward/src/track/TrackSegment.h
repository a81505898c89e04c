#pragma once

#include "src/player/Craft.h"

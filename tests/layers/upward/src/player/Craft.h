#pragma once

// Downward: allowed.
#include "src/flow/events/AbstractVariable.h"
// Upward: the craft reaching into the track.
#include "src/track/TrackSegment.h"

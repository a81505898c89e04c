#pragma once

// Part of Observable.h; include that instead. The operators, one header per family.

// clang-format off
#include "engine/rx/detail/OperatorSupport.h"
#include "engine/rx/detail/TransformOperators.h"
#include "engine/rx/detail/FilterOperators.h"
#include "engine/rx/detail/CombineOperators.h"
#include "engine/rx/detail/SideEffectOperators.h"
#include "engine/rx/detail/ErrorOperators.h"
#include "engine/rx/detail/LifetimeOperators.h"
// clang-format on

#pragma once

// The whole reactive library: streams, subjects, reactive properties, disposables,
// frame-driven streams and timers, routines and the component pool.
#include "engine/rx/Disposable.h"
#include "engine/rx/Error.h"
#include "engine/rx/ObjectPool.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Routine.h"
#include "engine/rx/RxSystem.h"
#include "engine/rx/Subjects.h"
#include "engine/rx/Unit.h"

/*
 * Reports stream failures that reach no handler as error log lines, throwing nothing onward to the
 * subscriber.
 */
#include "engine/rx/Observable.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::rx::detail {

void LogUnhandled::operator()(const Error& e) const {
    Log::Error("Unhandled stream error: " + ErrorMessage(e));
}

// Call only inside a catch block; elsewhere std::current_exception() is null.
void LogCallbackException(const char* where) {
    Log::Error(std::string("Exception in a stream callback (") + where +
               "): " + ErrorMessage(std::current_exception()));
}

// The observer gets no OnError; Observable::Subscribe still returns Subscription::Live().
void LogEmptyObservable() {
    Log::Error("Subscribe on an empty Observable; it will never fire");
}

}  // namespace engine::rx::detail

/*
 * Wraps messages as StreamError exception pointers and reads the text back by rethrowing inside a
 * try, since an exception_ptr cannot be inspected directly.
 */
#include "engine/rx/Error.h"

namespace engine::rx {

Error MakeError(const std::string& message) {
    return std::make_exception_ptr(StreamError(message));
}

std::string ErrorMessage(const Error& error) {
    if (!error)
        return "(no error)";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "(unknown error)";
    }
}

}  // namespace engine::rx

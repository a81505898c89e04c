#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace engine::rx {

// Stream errors travel as exception pointers: they carry a message and their type, and a
// routine awaiting a failed stream can rethrow them where the failure matters. Nothing
// in the library throws them on its own; an error nobody handles is logged.
using Error = std::exception_ptr;

// The error type the library itself reports.
class StreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Error MakeError(const std::string& message);
// The error's message (what()), or a placeholder for non-standard exceptions.
std::string ErrorMessage(const Error& error);

}  // namespace engine::rx

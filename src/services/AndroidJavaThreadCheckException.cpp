#include "services/AndroidJavaThreadCheckException.h"

#include "services/StackTraceText.h"

namespace {
const char* const kDefaultMessage = "Exception of type 'AndroidJavaThreadCheckException' was thrown.";
}

// Each constructor takes the trace itself: frame 0 is GetStackTrace, frame 1 the
// constructor, so 2 starts at the thrower.
AndroidJavaThreadCheckException::AndroidJavaThreadCheckException()
    : std::runtime_error(kDefaultMessage), message_(kDefaultMessage) {
  Build(GetStackTrace(2));
}

AndroidJavaThreadCheckException::AndroidJavaThreadCheckException(const std::string& message)
    : std::runtime_error(message), message_(message) {
  Build(GetStackTrace(2));
}

AndroidJavaThreadCheckException::AndroidJavaThreadCheckException(const std::string& message, std::exception_ptr innerException)
    : std::runtime_error(message), message_(message), inner_(std::move(innerException)) {
  Build(GetStackTrace(2));
}

void AndroidJavaThreadCheckException::Build(std::string stack) {
  text_ = "AndroidJavaThreadCheckException: " + message_;
  if (inner_) {
    try {
      std::rethrow_exception(inner_);
    } catch (const std::exception& e) {
      text_ += " ---> ";
      text_ += e.what();
    } catch (...) {
      text_ += " ---> (unknown failure)";
    }
  }
  text_ += '\n';
  text_ += stack;
}

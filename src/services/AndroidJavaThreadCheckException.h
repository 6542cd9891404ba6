#pragma once
// The failure raised when a Java bridge object is made off the main thread. Its text is
// the failure's own text, a line break and the stack of the thrower (from the caller of
// the constructor on).

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/reflect/Script.h"

namespace services {

class AndroidJavaThreadCheckException : public std::runtime_error {
  SCRIPT_CLASS(AndroidJavaThreadCheckException)

 public:
  AndroidJavaThreadCheckException();
  explicit AndroidJavaThreadCheckException(const std::string& message);
  AndroidJavaThreadCheckException(const std::string& message, std::exception_ptr innerException);

  const std::string& Message() const;
  std::exception_ptr InnerException() const;
  // "AndroidJavaThreadCheckException: <message>", the inner failure's text if any, then
  // "\n" and the stack.
  const std::string& ToString() const;

 private:
  void Build(std::string stack);

  std::string message_;
  std::exception_ptr inner_;
  std::string text_;
};

}  // namespace services

/*
 * Builds the full text of the failure once, at construction, and hands it out unchanged
 * afterwards. Each constructor stores the message, the longest one also the inner failure, and
 * then passes its own stack trace to Build, which joins the parts into the text that ToString
 * returns. The base class receives the message alone, so what() carries neither the inner failure
 * nor the stack.
 */
#include "services/AndroidJavaThreadCheckException.h"

#include "engine/hotfix/AnyThread.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "services/ScriptValues.h"
#include "services/StackTraceText.h"

namespace services {

namespace {
// Given to both the base class and message_, so that what() and Message() agree when no message is
// passed.
const char* const kDefaultMessage = "Exception of type 'AndroidJavaThreadCheckException' was thrown.";
}

// Each constructor takes the trace itself: frame 0 is GetStackTrace, frame 1 the
// constructor, so 2 starts at the thrower.
AndroidJavaThreadCheckException::AndroidJavaThreadCheckException()
    : std::runtime_error(kDefaultMessage), message_(kDefaultMessage) {
  HOTFIX_ANY_THREAD_CTOR();
  Build(GetStackTrace(2));
}

AndroidJavaThreadCheckException::AndroidJavaThreadCheckException(const std::string& message)
    : std::runtime_error(message), message_(message) {
  HOTFIX_ANY_THREAD_CTOR(message);
  Build(GetStackTrace(2));
}

AndroidJavaThreadCheckException::AndroidJavaThreadCheckException(const std::string& message, std::exception_ptr innerException)
    : std::runtime_error(message), message_(message), inner_(std::move(innerException)) {
  HOTFIX_ANY_THREAD_CTOR(message, innerException);
  Build(GetStackTrace(2));
}

// Reads message_ and inner_, so it may run only after the initializer list has set both. With the
// message "m", an inner runtime_error("x") and the stack "s", the text is
// "AndroidJavaThreadCheckException: m ---> x", a line break, then "s".
void AndroidJavaThreadCheckException::Build(std::string stack) {
  HOTFIX_ANY_THREAD(Build, stack);
  text_ = "AndroidJavaThreadCheckException: " + message_;
  if (inner_) {
    try {
      // An exception_ptr cannot be inspected directly; rethrowing it is the way to reach its
      // what(). Both handlers together keep whatever was stored from escaping the constructor.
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

const std::string& AndroidJavaThreadCheckException::Message() const {
  HOTFIX_ANY_THREAD(Message);
  return message_;
}

std::exception_ptr AndroidJavaThreadCheckException::InnerException() const {
  HOTFIX_ANY_THREAD(InnerException);
  return inner_;
}

const std::string& AndroidJavaThreadCheckException::ToString() const {
  HOTFIX_ANY_THREAD(ToString);
  return text_;
}

void AndroidJavaThreadCheckException::Bind(engine::reflect::ClassBuilder<AndroidJavaThreadCheckException>& c) {
  c.Doc("The failure of a Java bridge object made off the main thread; its text ends with the thrower's stack.");
  c.Constructor<>();
  c.Constructor<const std::string&>().Params({"message"});
  c.Property("Message", &AndroidJavaThreadCheckException::Message);
  c.Method("ToString", &AndroidJavaThreadCheckException::ToString);
}

}  // namespace services

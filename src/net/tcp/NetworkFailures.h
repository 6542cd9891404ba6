#pragma once
// The two kinds of failure that the connection tells apart when it picks a result code:
// an operation on something closed or disposed, and a failed socket call.

#include <stdexcept>
#include <string>

namespace Networks {

class ObjectDisposedFailure : public std::runtime_error {
 public:
  ObjectDisposedFailure(std::string objectName, const std::string& message)
      : std::runtime_error(message), objectName_(std::move(objectName)) {}
  const std::string& ObjectName() const { return objectName_; }

 private:
  std::string objectName_;
};

// The message is the system's text for the error ("Connection refused", ...).
class SocketFailure : public std::runtime_error {
 public:
  SocketFailure(int errorCode, const std::string& message) : std::runtime_error(message), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

}  // namespace Networks

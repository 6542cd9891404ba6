#pragma once
// A pool of message objects of one type.

#include <stdexcept>

#include "net/proto/ProtoMessage.h"

class IProtoPool {
 public:
  virtual ~IProtoPool() = default;
  // An idle object, or a new one.
  virtual MessagePtr Get() = 0;
  // Returns an object with its children; anything not of the pool's type is ignored.
  virtual void Recycle(MessagePtr data) = 0;
  virtual void ClearData(ProtoMessage& data) = 0;
  // An independent copy; throws NotImplementedError unless the pool can copy.
  virtual MessagePtr DeepCopy(const ProtoMessage& data) = 0;
  // Drops every idle object.
  virtual void Dispose() = 0;
};

class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

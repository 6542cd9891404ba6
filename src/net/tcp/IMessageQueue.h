#pragma once
// A list of byte arrays handed from one thread to another.

#include <vector>

#include "net/buffers/ByteArray.h"

namespace Networks {

class IMessageQueue {
 public:
  virtual ~IMessageQueue() = default;
  virtual void Add(CustomDataStruct::Bytes o) = 0;
  // Appends every queued array to `bytesList`, oldest first, and empties the queue.
  virtual void MoveTo(std::vector<CustomDataStruct::Bytes>& bytesList) = 0;
  virtual bool Empty() = 0;
};

}  // namespace Networks

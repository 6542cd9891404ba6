#pragma once
// The locked message list between the connection's threads. Dispose returns whatever is
// still queued to the buffer pool, once; the queue keeps working afterwards.

#include <mutex>
#include <vector>

#include "net/tcp/IMessageQueue.h"

namespace Networks {

class MessageQueue : public IMessageQueue {
 public:
  explicit MessageQueue(int capacity);
  ~MessageQueue() override;

  void Add(CustomDataStruct::Bytes o) override;
  void MoveTo(std::vector<CustomDataStruct::Bytes>& bytesList) override;
  bool Empty() override;
  int Count();
  void Dispose();

 private:
  std::mutex mMutex;
  std::vector<CustomDataStruct::Bytes> mMessageList;
  bool disposedValue = false;
};

}  // namespace Networks

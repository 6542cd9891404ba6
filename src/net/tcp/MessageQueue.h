#pragma once
// The locked message list between the connection's threads. Dispose returns whatever is
// still queued to the buffer pool, once; the queue keeps working afterwards.

#include <mutex>
#include <vector>

#include "net/tcp/IMessageQueue.h"

#include "engine/reflect/Script.h"

namespace Networks {

class MessageQueue : public IMessageQueue {
  SCRIPT_CLASS(MessageQueue)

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

  // Dispose's work without its hotfix check, for the destructor.
  void ReturnPending();
};

}  // namespace Networks

#include "net/proto/ProtoFactory.h"

#include <utility>
#include <vector>

#include "engine/core/Threads.h"
#include "engine/hotfix/AnyThread.h"
#include "net/proto/RecycleBatch.h"

namespace {

struct Entry {
  const std::type_info* type;
  std::shared_ptr<IProtoPool> pool;  // shared with scripts that hold it
};

// A handful of types: a short list searched by address beats a hash of the type's name.
// Function-local so that it exists before any static initialiser may use the factory.
std::vector<Entry>& PoolMap() {
  static std::vector<Entry> map;
  return map;
}

}  // namespace

IProtoPool* ProtoFactory::FindPool(const std::type_info& protoType) {
  auto& map = PoolMap();
  for (Entry& e : map) {
    if (e.type == &protoType) return e.pool.get();
  }
  for (Entry& e : map) {
    if (*e.type == protoType) return e.pool.get();
  }
  return nullptr;
}

void ProtoFactory::AddProtoPool(const std::type_info& protoType, std::shared_ptr<IProtoPool> protoPool) {
  if (!protoPool || FindPool(protoType)) return;
  PoolMap().push_back({&protoType, std::move(protoPool)});
}

void ProtoFactory::RemoveProtoPool(const std::type_info& protoType) {
  std::erase_if(PoolMap(), [&](const Entry& e) { return *e.type == protoType; });
}

MessagePtr ProtoFactory::Get(const std::type_info& protoType) {
  IProtoPool* pool = FindPool(protoType);
  return pool ? pool->Get() : nullptr;
}

void ProtoFactory::Recycle(MessagePtr protoData) {
  // The thread is asked once for the whole batch (see NetHotfix.h for why it matters).
  bool mainThread = engine::IsMainThread();
  if (mainThread) {
    HOTFIX_STATIC(Recycle, protoData);
  }
  if (!protoData) return;
  const ProtoMessage& message = *protoData;
  IProtoPool* pool = FindPool(typeid(message));
  if (!pool) return;
  RecycleBatch batch(mainThread);
  pool->RecycleInto(std::move(protoData), batch);
}

void ProtoFactory::RecycleChild(MessagePtr protoData, RecycleBatch& batch) {
  if (batch.checksHotfix) {
    HOTFIX_STATIC(Recycle, protoData);
  }
  batch.RecycleToPool(std::move(protoData));
}

MessagePtr ProtoFactory::DeepCopy(const ProtoMessage* protoData) {
  if (!protoData) return nullptr;
  IProtoPool* pool = FindPool(typeid(*protoData));
  return pool ? pool->DeepCopy(*protoData) : nullptr;
}

void ProtoFactory::Dispose() {
  HOTFIX_ANY_THREAD_STATIC(Dispose);
  for (Entry& e : PoolMap()) e.pool->Dispose();
}

void ProtoFactory::ClearProtoPool() {
  HOTFIX_ANY_THREAD_STATIC(ClearProtoPool);
  Dispose();
  PoolMap().clear();
}

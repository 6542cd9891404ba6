#include "net/proto/ProtoFactory.h"

#include <utility>
#include <vector>

#include "engine/hotfix/AnyThread.h"
#include "net/proto/RecycleBatch.h"

namespace net::proto {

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
  // The slot is looked at for the top object only. Each child goes back "through
  // ProtoFactory.Recycle" all the same: its own check would find the slot as this one did
  // (empty, or suspended while a replacement runs the original), since nothing that
  // returns a tree to the pools runs a script that could fill or clear it.
  HOTFIX_ANY_THREAD_STATIC(Recycle, protoData);
  if (!protoData) return;
  const ProtoMessage& message = *protoData;
  IProtoPool* pool = FindPool(typeid(message));
  if (!pool) return;
  RecycleBatch batch;
  pool->RecycleInto(std::move(protoData), batch);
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

}  // namespace net::proto

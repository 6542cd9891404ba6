#include "net/proto/ProtoFactory.h"

#include <utility>
#include <vector>

namespace {

struct Entry {
  const std::type_info* type;
  std::unique_ptr<IProtoPool> pool;
};

// A handful of types: a short list searched by address beats a hash of the type's name.
std::vector<Entry>& poolMap() {
  static std::vector<Entry> map;
  return map;
}

}  // namespace

IProtoPool* ProtoFactory::FindPool(const std::type_info& protoType) {
  auto& map = poolMap();
  for (Entry& e : map) {
    if (e.type == &protoType) return e.pool.get();
  }
  for (Entry& e : map) {
    if (*e.type == protoType) return e.pool.get();
  }
  return nullptr;
}

void ProtoFactory::AddProtoPool(const std::type_info& protoType, std::unique_ptr<IProtoPool> protoPool) {
  if (!protoPool || FindPool(protoType)) return;
  poolMap().push_back({&protoType, std::move(protoPool)});
}

void ProtoFactory::RemoveProtoPool(const std::type_info& protoType) {
  std::erase_if(poolMap(), [&](const Entry& e) { return *e.type == protoType; });
}

MessagePtr ProtoFactory::Get(const std::type_info& protoType) {
  IProtoPool* pool = FindPool(protoType);
  return pool ? pool->Get() : nullptr;
}

void ProtoFactory::Recycle(MessagePtr protoData) {
  if (!protoData) return;
  const ProtoMessage& message = *protoData;
  if (IProtoPool* pool = FindPool(typeid(message))) pool->Recycle(std::move(protoData));
}

MessagePtr ProtoFactory::DeepCopy(const ProtoMessage* protoData) {
  if (!protoData) return nullptr;
  IProtoPool* pool = FindPool(typeid(*protoData));
  return pool ? pool->DeepCopy(*protoData) : nullptr;
}

void ProtoFactory::Dispose() {
  for (Entry& e : poolMap()) e.pool->Dispose();
}

void ProtoFactory::ClearProtoPool() {
  Dispose();
  poolMap().clear();
}

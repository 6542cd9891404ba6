#pragma once
// The registry of message pools by message type. Filled once (ProtoBufSerializer::Init)
// and read without a lock afterwards; each pool locks itself.

#include <memory>
#include <typeinfo>

#include "engine/reflect/Script.h"
#include "net/proto/IProtoPool.h"
#include "net/proto/ProtoMessage.h"

namespace net::proto {

class ProtoFactory {
  SCRIPT_CLASS(ProtoFactory)

 public:
  // The first pool registered for a type stays; a later one is dropped.
  static void AddProtoPool(const std::type_info& protoType, std::shared_ptr<IProtoPool> protoPool);
  static void RemoveProtoPool(const std::type_info& protoType);
  static IProtoPool* FindPool(const std::type_info& protoType);

  // From the type's pool; nothing when the type has none.
  static MessagePtr Get(const std::type_info& protoType);
  template <class T>
  static std::shared_ptr<T> Get() {
    return std::static_pointer_cast<T>(Get(typeid(T)));
  }
  // Back to its type's pool, children first; ignored for nothing or a type without a pool.
  // A whole frame goes back in one batch (RecycleBatch): each pool is locked about once.
  // The children are returned as this call would return them: a hotfix replacement is
  // looked for once, at the top (see Recycle in ProtoFactory.cpp).
  static void Recycle(MessagePtr protoData);
  // The pool's copy (which may throw NotImplementedError); nothing without a pool.
  static MessagePtr DeepCopy(const ProtoMessage* protoData);

  static void Dispose();
  static void ClearProtoPool();
};

}  // namespace net::proto

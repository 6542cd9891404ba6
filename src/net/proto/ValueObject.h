#pragma once
// A box for one field value crossing an accessor: a number, bytes, a message (owned when
// it is handed to SetValue, borrowed when it comes from GetValue) or a repeated field's
// elements. A plain value: boxing a number allocates nothing.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/reflect/Script.h"
#include "net/buffers/ByteArray.h"
#include "net/proto/ProtoMessage.h"

namespace net::proto {

class ValueObject {
  SCRIPT_VALUE(ValueObject)

  using List = std::span<const MessagePtr>;

  ValueObject() = default;

  template <class T>
  static ValueObject Get(T value) {
    ValueObject v;
    if constexpr (std::is_same_v<T, int>) {
      v.value_ = int32_t(value);
    } else if constexpr (std::is_convertible_v<T, MessagePtr> && !std::is_same_v<std::decay_t<T>, std::nullptr_t>) {
      v.value_ = MessagePtr(std::move(value));
    } else {
      v.value_ = std::move(value);
    }
    return v;
  }

  bool HasValue() const { return !std::holds_alternative<std::monostate>(value_); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(value_);
  }

  // The value as the type it was boxed as; throws std::invalid_argument for another.
  template <class T>
  const T& Value() const {
    if (const T* p = std::get_if<T>(&value_)) return *p;
    throw std::invalid_argument("ValueObject holds another type of value");
  }

  // Any integer, widened; false for a value that is not an integer.
  bool ToInt64(int64_t& out) const;
  // A message, owned or borrowed; nullptr for anything else.
  ProtoMessage* Message() const;
  // Moves an owned message out (nullptr when the box holds none).
  MessagePtr TakeMessage();

  // Calls `f` with the value held (std::monostate when empty).
  template <class F>
  decltype(auto) Visit(F&& f) const {
    return std::visit(std::forward<F>(f), value_);
  }

 private:
  std::variant<std::monostate, int32_t, uint32_t, int64_t, uint64_t, bool, float, double, CustomDataStruct::Bytes, MessagePtr,
               ProtoMessage*, List>
      value_;
};

inline bool ValueObject::ToInt64(int64_t& out) const {
  if (auto p = std::get_if<int32_t>(&value_)) return out = *p, true;
  if (auto p = std::get_if<uint32_t>(&value_)) return out = *p, true;
  if (auto p = std::get_if<int64_t>(&value_)) return out = *p, true;
  if (auto p = std::get_if<uint64_t>(&value_)) return out = int64_t(*p), true;
  return false;
}

inline ProtoMessage* ValueObject::Message() const {
  if (auto p = std::get_if<MessagePtr>(&value_)) return p->get();
  if (auto p = std::get_if<ProtoMessage*>(&value_)) return *p;
  return nullptr;
}

inline MessagePtr ValueObject::TakeMessage() {
  if (auto p = std::get_if<MessagePtr>(&value_)) return std::move(*p);
  return nullptr;
}

}  // namespace net::proto

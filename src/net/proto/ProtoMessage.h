#pragma once
// The base of every message object: it keeps the fields the decoder did not recognise, as
// their wire bytes, so that encoding writes them back, and the size the encoder last
// measured. Message objects are shared by reference and come from the pools.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/reflect/Script.h"

namespace net::proto {

class ProtoMessage : public std::enable_shared_from_this<ProtoMessage> {
  SCRIPT_CLASS(ProtoMessage)

 public:
  virtual ~ProtoMessage() = default;

  // Unrecognised fields, tag and value as they came, in the order they came.
  std::vector<uint8_t>& UnknownFields() { return unknownFields_; }
  const std::vector<uint8_t>& UnknownFields() const { return unknownFields_; }

  // Set by the encoder's measuring pass, read by its writing pass.
  mutable int cachedSize = 0;

  // Pools only. An object waiting in its pool holds its own reference, so that a pool's
  // queue is a ring of plain pointers: a batch taken or returned copies pointers, and the
  // reference itself moves once, inside the object. Whoever takes it out of the pool takes
  // the reference (TakeSelf) or hands it back.
  void KeepSelf(std::shared_ptr<ProtoMessage> self) { idleSelf_ = std::move(self); }
  std::shared_ptr<ProtoMessage> TakeSelf() { return std::move(idleSelf_); }
  // Waiting in a pool (or in a batch on its way there): a second recycle is ignored.
  bool IsIdle() const { return idleSelf_ != nullptr; }

 private:
  std::vector<uint8_t> unknownFields_;
  std::shared_ptr<ProtoMessage> idleSelf_;
};

using MessagePtr = std::shared_ptr<ProtoMessage>;

// A repeated message field: a list of messages of one type, made with its owner and never
// replaced.
template <class T>
class ProtoList {
 public:
  int Count() const { return int(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T& operator[](int i) const { return static_cast<T&>(*items_[size_t(i)]); }
  std::shared_ptr<T> Get(int i) const { return std::static_pointer_cast<T>(items_[size_t(i)]); }
  void Add(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }
  void Clear() { items_.clear(); }
  // The elements as messages, for the serializer and the pools.
  std::span<const MessagePtr> Items() const { return items_; }
  std::vector<MessagePtr>& Storage() { return items_; }

 private:
  std::vector<MessagePtr> items_;
};

}  // namespace net::proto

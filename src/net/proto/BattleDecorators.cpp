/*
 * Reads and writes the fields of a battle message by field number, and hands whole messages to the
 * table codec. The typed getters and setters go through WithField, which checks the target's exact
 * type, finds the field's row and passes row and member to a lambda; `if constexpr` there keeps
 * just the code that suits the field's kind. SetValue unboxes a script value and passes it to
 * SetInt, SetBytes or SetMessage, while GetValue boxes the member directly. A wrong target type,
 * field number or kind leaves the target unchanged and makes a getter return zero, null or empty.
 */
#include "net/proto/BattleDecorators.h"

#include <typeinfo>

#include "engine/hotfix/AnyThread.h"
#include "net/proto/BattleFields.h"
#include "net/proto/TableCodec.h"

using CustomDataStruct::ByteArray;
using CustomDataStruct::Bytes;
using net::proto::fields::RowOf;

namespace net::proto {

namespace {

// The typeid comparison demands exactly T, which is what makes the static_cast valid without a
// dynamic_cast; any other type gives null.
template <class T>
T* As(ProtoMessage& m) {
  return typeid(m) == typeid(T) ? static_cast<T*>(&m) : nullptr;
}
template <class T>
const T* As(const ProtoMessage& m) {
  return typeid(m) == typeid(T) ? static_cast<const T*>(&m) : nullptr;
}

template <class T>
bool IsA(const MessagePtr& m) {
  // The null test has to come first, because the next line dereferences the pointer.
  if (!m) return false;
  const ProtoMessage& ref = *m;
  return typeid(ref) == typeid(T);
}

// The boxed message when it is a T, owned (a borrowed one is shared).
template <class T>
MessagePtr MessageAs(ValueObject& value) {
  ProtoMessage* m = value.Message();
  // The type is checked before TakeMessage, so a message of the wrong type stays in `value`.
  if (!m || typeid(*m) != typeid(T)) return nullptr;
  MessagePtr owned = value.TakeMessage();
  // When nothing was owned, the result shares ownership with the message's existing holders, so
  // the message must already be held by a shared_ptr.
  return owned ? owned : m->shared_from_this();
}

// f(row, field) for field `number` of the target when the target is an M.
template <class M, class F>
void WithField(ProtoMessage& target, int number, F&& f) {
  // `f` is not called when the type differs or no row has the number, so callers set up their
  // default result beforehand.
  if (M* t = As<M>(target)) fields::WithNumber<M>(number, [&](const auto& row) { f(row, t->*RowOf<decltype(row)>::member); });
}
template <class M, class F>
void WithField(const ProtoMessage& target, int number, F&& f) {
  if (const M* t = As<M>(target)) {
    fields::WithNumber<M>(number, [&](const auto& row) { f(row, t->*RowOf<decltype(row)>::member); });
  }
}

}  // namespace

template <class M>
BattleAccessor<M>::BattleAccessor() {
  HOTFIX_ANY_THREAD_CTOR();
}

template <class M>
void BattleAccessor<M>::SetInt(ProtoMessage& target, int fieldNumber, int64_t value) const {
  WithField<M>(target, fieldNumber, [&](const auto& row, auto& v) {
    // The 64-bit value is narrowed to the field's type without a range check: 4294967297 stored in
    // an int32 field becomes 1, and -1 stored in UID becomes 4294967295.
    if constexpr (RowOf<decltype(row)>::isNumber) v = typename RowOf<decltype(row)>::Value(value);
  });
}

template <class M>
void BattleAccessor<M>::SetBytes(ProtoMessage& target, int fieldNumber, Bytes value) const {
  WithField<M>(target, fieldNumber, [&](const auto& row, auto& v) {
    // A null array is stored as well and makes the field absent, which differs from a present
    // empty array when encoding.
    if constexpr (RowOf<decltype(row)>::kind == ProtoFieldKind::Bytes) v = std::move(value);
  });
}

template <class M>
void BattleAccessor<M>::SetMessage(ProtoMessage& target, int fieldNumber, MessagePtr value) const {
  WithField<M>(target, fieldNumber, [&](const auto& row, auto& v) {
    using F = RowOf<decltype(row)>;
    if constexpr (F::kind == ProtoFieldKind::Message) {
      // Null clears the field, whereas a message of another type leaves the old one in place.
      if (!value) {
        v.reset();
      } else if (IsA<typename F::Child>(value)) {
        v = std::static_pointer_cast<typename F::Child>(std::move(value));
      }
    } else if constexpr (F::kind == ProtoFieldKind::RepeatedMessage) {
      // IsA also rejects null. Storage() takes plain MessagePtr elements, so this test is what
      // keeps nulls and foreign types out of the list, and the encoders cast and dereference
      // elements without checking.
      if (IsA<typename F::Child>(value)) v.Storage().push_back(std::move(value));
    }
  });
}

template <class M>
int64_t BattleAccessor<M>::GetInt(const ProtoMessage& target, int fieldNumber) const {
  // A caller cannot tell this default from a stored 0.
  int64_t out = 0;
  WithField<M>(target, fieldNumber, [&](const auto& row, const auto& v) {
    if constexpr (RowOf<decltype(row)>::isNumber) out = v;
  });
  return out;
}

template <class M>
const ByteArray* BattleAccessor<M>::GetBytes(const ProtoMessage& target, int fieldNumber) const {
  const ByteArray* out = nullptr;
  WithField<M>(target, fieldNumber, [&](const auto& row, const auto& v) {
    // The pointer is borrowed: it lasts while something still holds the array, and replacing the
    // field may release it.
    if constexpr (RowOf<decltype(row)>::kind == ProtoFieldKind::Bytes) out = v.get();
  });
  return out;
}

template <class M>
ProtoMessage* BattleAccessor<M>::GetMessage(const ProtoMessage& target, int fieldNumber) const {
  ProtoMessage* out = nullptr;
  WithField<M>(target, fieldNumber, [&](const auto& row, const auto& v) {
    if constexpr (RowOf<decltype(row)>::kind == ProtoFieldKind::Message) out = v.get();
  });
  return out;
}

template <class M>
std::span<const MessagePtr> BattleAccessor<M>::GetList(const ProtoMessage& target, int fieldNumber) const {
  std::span<const MessagePtr> out;
  WithField<M>(target, fieldNumber, [&](const auto& row, const auto& v) {
    // This is a view of the list, not a copy; appending to the list can invalidate it.
    if constexpr (RowOf<decltype(row)>::kind == ProtoFieldKind::RepeatedMessage) out = v.Items();
  });
  return out;
}

// A number of any integer type sets a number field; a message of the field's type sets a
// message field or joins a list; an array (or nothing) sets a byte field, nothing clears a
// message field. Anything else, and a number the message does not have, is ignored.
template <class M>
void BattleAccessor<M>::SetValue(ProtoMessage& target, ValueObject value, int fieldNumber) const {
  HOTFIX_ANY_THREAD(SetValue, target, value, fieldNumber);
  // Left unset here, and read only after ToInt64 has returned true.
  int64_t number;
  // Only the row is needed to choose a conversion. The target's type is checked later, inside the
  // typed setter, which looks up the number again.
  fields::WithNumber<M>(fieldNumber, [&](const auto& row) {
    using F = RowOf<decltype(row)>;
    if constexpr (F::isNumber) {
      if (value.ToInt64(number)) SetInt(target, fieldNumber, number);
    } else if constexpr (F::kind == ProtoFieldKind::Bytes) {
      if (value.Is<Bytes>()) {
        SetBytes(target, fieldNumber, value.Value<Bytes>());
      } else if (!value.HasValue()) {
        SetBytes(target, fieldNumber, nullptr);
      }
    } else {
      // A list has no clearing case: an empty value goes on to MessageAs and adds nothing.
      if (F::kind == ProtoFieldKind::Message && !value.HasValue()) {
        SetMessage(target, fieldNumber, nullptr);
      } else if (MessagePtr m = MessageAs<typename F::Child>(value)) {
        SetMessage(target, fieldNumber, std::move(m));
      }
    }
  });
}

template <class M>
ValueObject BattleAccessor<M>::GetValue(const ProtoMessage& target, int fieldNumber) const {
  HOTFIX_ANY_THREAD(GetValue, target, fieldNumber);
  ValueObject out;
  WithField<M>(target, fieldNumber, [&](const auto& row, const auto& v) {
    using F = RowOf<decltype(row)>;
    if constexpr (F::isNumber) {
      out = ValueObject::Get(v);
    } else if constexpr (F::kind == ProtoFieldKind::RepeatedMessage) {
      out = ValueObject::Get(v.Items());
    } else if constexpr (F::kind == ProtoFieldKind::Message) {
      // Boxed as a borrowed base pointer. An absent message, like an absent array below, leaves
      // `out` without a value.
      if (v) out = ValueObject::Get(static_cast<ProtoMessage*>(v.get()));
    } else {
      if (v) out = ValueObject::Get(v);
    }
  });
  return out;
}

// Unlike the field accessors, this and the two methods below cast without checking the type, so
// the caller must pass an M.
template <class M>
size_t BattleAccessor<M>::MeasureFields(const ProtoMetaType&, const ProtoMessage& target) const {
  return codec::table::MeasureFields(static_cast<const M&>(target));
}

template <class M>
uint8_t* BattleAccessor<M>::WriteFields(const ProtoMetaType&, const ProtoMessage& target, uint8_t* out) const {
  return codec::table::WriteFields(static_cast<const M&>(target), out);
}

template <class M>
bool BattleAccessor<M>::DecodeFields(codec::ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target,
                                     const uint8_t* p, const uint8_t* end, int depth) const {
  return codec::table::DecodeFields(reader, meta, static_cast<M&>(target), p, end, depth);
}

// The template's bodies are in this file, so an accessor for a further message type needs its own
// instantiation here.
template class BattleAccessor<battle::ntf_battle_frame_data>;
template class BattleAccessor<battle::ntf_battle_frame_data::one_slot>;
template class BattleAccessor<battle::ntf_battle_frame_data::cmd_with_frame>;
template class BattleAccessor<battle::one_cmd>;

}  // namespace net::proto

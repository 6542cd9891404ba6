#pragma once
// A message type's fields as a table known at compile time: each field's number, the
// member that holds it and its script name, in field-number order. The codec
// (TableCodec.h), the accessors, the pools, the type model and the script bindings are
// written once over these tables, so a message is described in one place:
//
//   template <>
//   struct ProtoFields<battle::one_cmd> {
//     static constexpr std::tuple fields{ProtoFieldOf<1, &battle::one_cmd::cmd_id>{"cmd_id"}, ...};
//   };
//
// The kind of a field, and so its encoding, follows from the member's type:
//
//   int32_t          int32: a varint, negative values sign-extended to ten bytes
//   uint32_t         uint32: a varint
//   Bytes            bytes: length-delimited; an absent array is not written
//   shared_ptr<M>    a message: length-delimited; an absent one is not written
//   ProtoList<M>     a repeated message: one length-delimited entry per element

#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>

#include "net/buffers/ByteArray.h"
#include "net/proto/ProtoMessage.h"
#include "net/proto/ProtoTypeModel.h"

namespace net::proto {

// Specialised for each message type with a table: `static constexpr std::tuple fields{...}`.
template <class M>
struct ProtoFields;

namespace fields {

template <class V>
struct KindOf;
template <>
struct KindOf<int32_t> {
  static constexpr ProtoFieldKind kind = ProtoFieldKind::Int32;
  using Child = void;
};
template <>
struct KindOf<uint32_t> {
  static constexpr ProtoFieldKind kind = ProtoFieldKind::UInt32;
  using Child = void;
};
template <>
struct KindOf<CustomDataStruct::Bytes> {
  static constexpr ProtoFieldKind kind = ProtoFieldKind::Bytes;
  using Child = void;
};
template <class C>
struct KindOf<std::shared_ptr<C>> {
  static constexpr ProtoFieldKind kind = ProtoFieldKind::Message;
  using Child = C;
};
template <class C>
struct KindOf<ProtoList<C>> {
  static constexpr ProtoFieldKind kind = ProtoFieldKind::RepeatedMessage;
  using Child = C;
};

template <class P>
struct MemberOf;
template <class T, class V>
struct MemberOf<V T::*> {
  using Value = V;
};

}  // namespace fields

// One row of a table: field `Number`, held in `Member`.
template <int Number, auto Member>
struct ProtoFieldOf {
  using Value = typename fields::MemberOf<decltype(Member)>::Value;
  using Child = typename fields::KindOf<Value>::Child;  // a message field's type
  static constexpr int number = Number;
  static constexpr auto member = Member;
  static constexpr ProtoFieldKind kind = fields::KindOf<Value>::kind;
  static constexpr bool isNumber = kind == ProtoFieldKind::Int32 || kind == ProtoFieldKind::UInt32;
  static constexpr int wireType = isNumber ? 0 : 2;
  // Numbers below 16 make one-byte tags, which the decoder compares whole.
  static_assert(Number > 0 && Number < 16, "field numbers of table messages are 1 to 15");
  static constexpr uint8_t tag = uint8_t(Number << 3 | wireType);

  const char* name;
  const char* doc = nullptr;  // for the script reference
};

namespace fields {

// The row type of a table entry, as the callbacks below receive it.
template <class Row>
using RowOf = std::remove_cvref_t<Row>;

// f(row) for every row of M's table, in order.
template <class M, class F>
[[gnu::always_inline]] constexpr void ForEach(F&& f) {
  std::apply([&](const auto&... row) { (f(row), ...); }, ProtoFields<M>::fields);
}

// f(row) for the row of field `number`; false when M has no such field.
template <class M, class F>
[[gnu::always_inline]] constexpr bool WithNumber(int number, F&& f) {
  return std::apply([&](const auto&... row) { return ((row.number == number && (f(row), true)) || ...); },
                    ProtoFields<M>::fields);
}

template <class M>
constexpr bool InFieldOrder() {
  int last = 0;
  bool ordered = true;
  ForEach<M>([&](const auto& row) {
    ordered = ordered && row.number > last;
    last = row.number;
  });
  return ordered;
}

}  // namespace fields

// A list of message types, for what is done once per type.
template <class... M>
struct ProtoTypes {
  static constexpr int kCount = int(sizeof...(M));

  template <class T>
  static constexpr int IndexOf() {
    int i = 0, found = -1;
    ((std::is_same_v<T, M> ? found = i : 0, ++i), ...);
    return found;
  }
  // f.template operator()<T>() for each type, in order.
  template <class F>
  static void Each(F&& f) {
    (f.template operator()<M>(), ...);
  }
  // The same while f returns true; false when it stopped.
  template <class F>
  static bool All(F&& f) {
    return (f.template operator()<M>() && ...);
  }
};

}  // namespace net::proto

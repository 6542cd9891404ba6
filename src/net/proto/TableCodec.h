#pragma once
// The encoding and decoding of messages that have a field table (ProtoFieldTable.h),
// written once over the tables and made per message type by the compiler: no lookup or
// virtual call per field, and a nested message of a table type is handled directly. It
// uses the reader's pooled objects and arrays and its error texts, so that the bytes and
// the failures are the generic codec's (ProtoCodec.cpp).

#include <cstring>

#include "net/proto/ProtoCodec.h"
#include "net/proto/ProtoFieldTable.h"
#include "net/proto/ProtoReader.h"
#include "net/proto/ProtoWire.h"

namespace net::proto {

namespace codec::table {

// ---- encoding: sizes first (each nested message's size kept in its cachedSize), then bytes ----

template <class M>
size_t MeasureFields(const M& m);
template <class M>
uint8_t* WriteFields(const M& m, uint8_t* out);

inline uint64_t WireValue(int32_t v) { return wire::Int32Wire(v); }
inline uint64_t WireValue(uint32_t v) { return v; }
inline size_t NestedSize(size_t n) { return 1 + wire::VarintSize(n) + n; }

// A nested message's size with its unknown fields, kept for the writing pass.
template <class M>
size_t Sized(const M& m) {
  size_t n = MeasureFields(m) + m.UnknownFields().size();
  m.cachedSize = int(n);
  return n;
}

template <class F>
size_t FieldSize(const typename F::Value& v) {
  if constexpr (F::isNumber) {
    return v ? 1 + wire::VarintSize(WireValue(v)) : 0;
  } else if constexpr (F::kind == ProtoFieldKind::Bytes) {
    return v ? NestedSize(size_t(v->Length())) : 0;
  } else if constexpr (F::kind == ProtoFieldKind::Message) {
    return v ? NestedSize(Sized(*v)) : 0;
  } else {
    size_t n = 0;
    for (const MessagePtr& e : v.Items()) n += NestedSize(Sized(static_cast<const typename F::Child&>(*e)));
    return n;
  }
}

// The size of the known fields (without the message's own unknown fields).
template <class M>
size_t MeasureFields(const M& m) {
  size_t n = 0;
  fields::ForEach<M>([&](const auto& row) {
    using F = fields::RowOf<decltype(row)>;
    n += FieldSize<F>(m.*F::member);
  });
  return n;
}

// Inlined into the parent's writer, so that each message's fields are one call, as written
// code per message would have them.
template <class M>
[[gnu::always_inline]] inline uint8_t* WriteNested(uint8_t tag, const M& m, uint8_t* out) {
  *out++ = tag;
  out = WriteFields(m, wire::WriteVarint(uint64_t(m.cachedSize), out));
  const auto& unknown = m.UnknownFields();
  if (unknown.empty()) return out;
  std::memcpy(out, unknown.data(), unknown.size());
  return out + unknown.size();
}

template <class F>
uint8_t* WriteField(const typename F::Value& v, uint8_t* out) {
  if constexpr (F::isNumber) {
    if (!v) return out;
    *out++ = F::tag;
    return wire::WriteVarint(WireValue(v), out);
  } else if constexpr (F::kind == ProtoFieldKind::Bytes) {
    if (!v) return out;
    *out++ = F::tag;
    int n = v->Length();
    out = wire::WriteVarint(uint64_t(n), out);
    if (n > 0) std::memcpy(out, v->Data(), size_t(n));
    return out + n;
  } else if constexpr (F::kind == ProtoFieldKind::Message) {
    return v ? WriteNested(F::tag, *v, out) : out;
  } else {
    for (const MessagePtr& e : v.Items()) out = WriteNested(F::tag, static_cast<const typename F::Child&>(*e), out);
    return out;
  }
}

// The known fields in field-number order, as measured last; returns the end.
template <class M>
uint8_t* WriteFields(const M& m, uint8_t* out) {
  static_assert(fields::InFieldOrder<M>(), "a table lists its fields in field-number order");
  fields::ForEach<M>([&](const auto& row) {
    using F = fields::RowOf<decltype(row)>;
    out = WriteField<F>(m.*F::member, out);
  });
  return out;
}

// ---- decoding ----

template <class M>
bool DecodeFields(ProtoReader& r, const ProtoMetaType& meta, M& m, const uint8_t* p, const uint8_t* end, int depth);

// Field F, its tag at `at` and its value at `p`; returns where the input goes on, null on
// failure.
template <class F, class M>
[[gnu::always_inline]] inline const uint8_t* ReadField(ProtoReader& r, const ProtoMetaType& meta, M& m, const uint8_t* at,
                                                       const uint8_t* p, const uint8_t* end, int depth) {
  auto& v = m.*F::member;
  if constexpr (F::isNumber) {
    // Out-of-range values keep their low 32 bits, as every reader does.
    Read x = r.Varint(meta, p, end);
    v = typename F::Value(uint32_t(x.value));
    return x.next;
  } else if constexpr (F::kind == ProtoFieldKind::Bytes) {
    Read n = r.Length(meta, p, end);
    if (!n.next) return nullptr;
    v = r.NewBytes(n.next, size_t(n.value));
    return n.next + n.value;
  } else {
    if (depth + 1 >= kMaxDepth) [[unlikely]] return r.TooDeep(meta, at), nullptr;
    Read n = r.Length(meta, p, end);
    if (!n.next) return nullptr;
    const ProtoField& f = *meta.Find(F::number);
    using Child = typename F::Child;
    Child* child;
    if constexpr (F::kind == ProtoFieldKind::Message) {
      // A message seen twice merges into the first, as the standard encoding says.
      if (!v) {
        MessagePtr made = r.NewMessage(meta, at, f);
        if (!made) return nullptr;
        v = std::static_pointer_cast<Child>(std::move(made));
      }
      child = v.get();
    } else {
      // In the list before it is filled, so that a failure's recycle of the root returns it.
      MessagePtr made = r.NewMessage(meta, at, f);
      if (!made) return nullptr;
      child = static_cast<Child*>(made.get());
      v.Storage().push_back(std::move(made));
    }
    if (!DecodeFields(r, *f.meta, *child, n.next, n.next + n.value, depth + 1)) return nullptr;
    return n.next + n.value;
  }
}

// All fields of one message from [p, end), unknown ones kept; false with the reader's error
// set. The tag is compared whole with each field's, so that a field of the wrong wire type,
// a bad tag and an unknown field all fall to OtherField, and the input position stays in a
// register.
template <class M>
bool DecodeFields(ProtoReader& r, const ProtoMetaType& meta, M& m, const uint8_t* p, const uint8_t* end, int depth) {
  while (p < end) {
    const uint8_t* at = p;
    Read tag = r.Tag(meta, p, end);
    if (!tag.next) return false;
    const uint8_t* next = nullptr;
    bool known = std::apply(
        [&](const auto&... row) {
          return ((tag.value == row.tag &&
                   (next = ReadField<fields::RowOf<decltype(row)>>(r, meta, m, at, tag.next, end, depth), true)) ||
                  ...);
        },
        ProtoFields<M>::fields);
    p = known ? next : r.OtherField(meta, m, at, tag.value, tag.next, end, depth);
    if (!p) return false;
  }
  return true;
}

}  // namespace codec::table

}  // namespace net::proto

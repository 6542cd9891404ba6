// The battle messages encoded and decoded whole: written code per message, no lookup or
// virtual call per field. A message's tree is handled here directly (the lists and the
// command hold only their own element types), with the reader's pooled objects and
// arrays and its error texts, so that the bytes and the failures are the generic codec's.

#include <cstring>

#include "net/proto/BattleDecorators.h"
#include "net/proto/BattleMessages.h"
#include "net/proto/ProtoCodec.h"
#include "net/proto/ProtoReader.h"
#include "net/proto/ProtoWire.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using cmd_with_frame = ntf_battle_frame_data::cmd_with_frame;
using one_slot = ntf_battle_frame_data::one_slot;
using protocodec::kLengthDelimited;
using protocodec::kMaxDepth;
using protocodec::kVarint;
using protocodec::ProtoReader;
using protocodec::Read;
using protowire::Int32Wire;
using protowire::Tag;
using protowire::VarintSize;
using protowire::WriteVarint;

namespace {

// ---- encoding: sizes first (each message's size kept in cachedSize), then bytes ----

inline size_t IntSize(int32_t v) { return v == 0 ? 0 : v < 0 ? 11 : 1 + VarintSize(uint32_t(v)); }
// One tag byte, the length as a varint, then the content: 200 bytes of content take 1 + 2 + 200 =
// 203. The single tag byte holds for field numbers up to 15.
inline size_t NestedSize(size_t n) { return 1 + VarintSize(n) + n; }

// Must write exactly as many bytes as IntSize counted: nothing for 0, three for 300 (tag plus two
// varint bytes), and eleven for a negative number, which is widened to 64 bits and so takes a
// ten-byte varint.
inline uint8_t* PutInt(uint8_t tag, int32_t v, uint8_t* out) {
  if (!v) return out;
  *out++ = tag;
  return WriteVarint(Int32Wire(v), out);
}

inline uint8_t* PutUnknown(const ProtoMessage& m, uint8_t* out) {
  const auto& unknown = m.UnknownFields();
  // Returning early also keeps memcpy from being given the possibly null pointer of an empty
  // container.
  if (unknown.empty()) return out;
  std::memcpy(out, unknown.data(), unknown.size());
  return out + unknown.size();
}

// Adds the unknown bytes to the known fields and stores the total for PutHeader. Changing the
// message between measuring and writing would make that stored length disagree with the bytes that
// follow it.
size_t Sized(const ProtoMessage& m, size_t fields) {
  size_t n = fields + m.UnknownFields().size();
  m.cachedSize = int(n);
  return n;
}

// With cmd_id 5, UID 300 and a three-byte payload this gives 2 + 3 + 5 = 10. Unknown fields are
// left out; Sized adds them when the command is nested.
size_t CmdFields(const one_cmd& t) {
  size_t n = IntSize(t.cmd_id);
  if (t.UID) n += 1 + VarintSize(t.UID);
  // Tests presence, not length: an empty array still costs two bytes, its tag and a zero length.
  if (t.cmd_data) n += NestedSize(size_t(t.cmd_data->Length()));
  return n;
}

size_t CmdWithFrameFields(const cmd_with_frame& t) {
  size_t n = IntSize(t.server_frame);
  // Works from the inside out: the command's fields are summed, Sized stores the total, and
  // NestedSize adds the prefix. A ten-byte command therefore adds 12.
  if (t.cmd) n += NestedSize(Sized(*t.cmd, CmdFields(*t.cmd)));
  return n;
}

size_t SlotFields(const one_slot& t) {
  size_t n = IntSize(t.slot);
  for (const MessagePtr& m : t.cmd_list.Items()) {
    // The cast and dereference rely on the list holding non-null elements of this one type.
    const auto& c = static_cast<const cmd_with_frame&>(*m);
    n += NestedSize(Sized(c, CmdWithFrameFields(c)));
  }
  return n;
}

// Measures the whole tree below the frame, storing a size in each nested message on the way. The
// frame's own cachedSize and unknown fields are not touched here.
size_t FrameFields(const ntf_battle_frame_data& t) {
  size_t n = IntSize(t.time);
  for (const MessagePtr& m : t.slot_list.Items()) {
    const auto& s = static_cast<const one_slot&>(*m);
    n += NestedSize(Sized(s, SlotFields(s)));
  }
  return n + IntSize(t.server_from_slot) + IntSize(t.server_to_slot) + IntSize(t.server_curr_frame) + IntSize(t.is_check_frame);
}

// The length precedes the content on the wire, so it has to be known already; it comes from the
// measuring pass, and nothing is recomputed here.
inline uint8_t* PutHeader(uint8_t tag, const ProtoMessage& m, uint8_t* out) {
  *out++ = tag;
  return WriteVarint(uint64_t(m.cachedSize), out);
}

// Fields go out in ascending number order, under the same presence tests as CmdFields. If the two
// differed, the enclosing length would be wrong.
uint8_t* WriteCmdFields(const one_cmd& t, uint8_t* out) {
  out = PutInt(Tag(1, kVarint), t.cmd_id, out);
  if (t.UID) {
    *out++ = Tag(2, kVarint);
    out = WriteVarint(t.UID, out);
  }
  if (t.cmd_data) {
    *out++ = Tag(3, kLengthDelimited);
    int n = t.cmd_data->Length();
    out = WriteVarint(uint64_t(n), out);
    // An empty payload copies nothing, but its tag and zero length are already written, so the
    // receiver can tell it from an absent one.
    if (n > 0) std::memcpy(out, t.cmd_data->Data(), size_t(n));
    out += n;
  }
  return out;
}

uint8_t* WriteCmdWithFrameFields(const cmd_with_frame& t, uint8_t* out) {
  out = PutInt(Tag(1, kVarint), t.server_frame, out);
  // Read from the inside out: header, then the command's known fields, then its unknown bytes.
  // Those are the parts Sized added up for the length in the header.
  if (t.cmd) out = PutUnknown(*t.cmd, WriteCmdFields(*t.cmd, PutHeader(Tag(2, kLengthDelimited), *t.cmd, out)));
  return out;
}

uint8_t* WriteSlotFields(const one_slot& t, uint8_t* out) {
  out = PutInt(Tag(1, kVarint), t.slot, out);
  for (const MessagePtr& m : t.cmd_list.Items()) {
    const auto& c = static_cast<const cmd_with_frame&>(*m);
    // The same nesting of calls as for a command, repeated per element, so list order becomes wire
    // order.
    out = PutUnknown(c, WriteCmdWithFrameFields(c, PutHeader(Tag(3, kLengthDelimited), c, out)));
  }
  return out;
}

// The slots stand between fields 1 and 5 to keep the numbers ascending. The frame's own unknown
// fields are not written here, just as FrameFields does not count them.
uint8_t* WriteFrameFields(const ntf_battle_frame_data& t, uint8_t* out) {
  out = PutInt(Tag(1, kVarint), t.time, out);
  for (const MessagePtr& m : t.slot_list.Items()) {
    const auto& s = static_cast<const one_slot&>(*m);
    out = PutUnknown(s, WriteSlotFields(s, PutHeader(Tag(3, kLengthDelimited), s, out)));
  }
  out = PutInt(Tag(5, kVarint), t.server_from_slot, out);
  out = PutInt(Tag(6, kVarint), t.server_to_slot, out);
  out = PutInt(Tag(7, kVarint), t.server_curr_frame, out);
  return PutInt(Tag(8, kVarint), t.is_check_frame, out);
}

// ---- decoding ----
//
// Each decoder switches on the whole tag value, so a field of the wrong wire type, a bad
// tag and an unknown field all fall to OtherField, and its position stays in a register.

constexpr uint8_t VarintTag(int number) { return Tag(number, kVarint); }
// Being constexpr, the result can serve as a case label. Number and wire type are combined, so
// NestedTag(3) is 26 while VarintTag(3) is 24, and a field 3 sent as a varint does not match the
// list's case.
constexpr uint8_t NestedTag(int number) { return Tag(number, kLengthDelimited); }

// An int32 field: out-of-range values keep their low 32 bits, as every reader does.
inline const uint8_t* ReadInt(ProtoReader& r, const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end, int32_t& out) {
  Read v = r.Varint(meta, p, end);
  // 4294967297 becomes 1, and the ten-byte form of -1 comes back as -1. The assignment happens
  // even on failure, which the caller sees from the null position returned.
  out = int32_t(uint32_t(v.value));
  return v.next;
}

// A nested message's length, checked, and the nesting limit.
inline Read ReadNested(ProtoReader& r, const ProtoMetaType& meta, const uint8_t* at, const uint8_t* p, const uint8_t* end,
                       int depth) {
  // The child would sit at depth + 1, which must stay below kMaxDepth. The comma expression
  // reports the error at the tag's start and then yields the null result that callers test for.
  if (depth + 1 >= kMaxDepth) [[unlikely]] return r.TooDeep(meta, at), Read{nullptr, 0};
  return r.Length(meta, p, end);
}

// The field loop every decoder shares: `field(at, tag, p)` reads the field whose tag
// started at `at` and whose value starts at `p`, and returns where the input goes on
// (null on failure); tags it does not read go to OtherField.
template <class Field>
[[gnu::always_inline]] inline bool EachField(ProtoReader& r, const ProtoMetaType& meta, const uint8_t* p, const uint8_t* end, Field field) {
  // Empty input is a success and leaves the message as it was.
  while (p < end) {
    // Kept because `p` moves past the tag, while errors and unknown fields need the position where
    // the field began.
    const uint8_t* at = p;
    Read tag = r.Tag(meta, p, end);
    if (!tag.next) return false;
    p = field(at, tag.value, tag.next);
    if (!p) return false;
  }
  return true;
}

// One element of a repeated message field: a pooled object, in the list before it is
// filled (so that a failure's recycle of the root returns it), then decoded.
template <auto decode, class Child>
[[gnu::always_inline]] inline const uint8_t* AppendElement(ProtoReader& r, const ProtoMetaType& meta, const ProtoField& list,
                                                           ProtoList<Child>& items, const uint8_t* at, const uint8_t* p,
                                                           const uint8_t* end, int depth) {
  Read n = ReadNested(r, meta, at, p, end, depth);
  if (!n.next) return nullptr;
  MessagePtr m = r.NewMessage(meta, at, list);
  if (!m) return nullptr;
  // The reference is taken before `m` is moved away. It stays valid because the list then holds
  // the object, and growth of the list moves pointers, not messages.
  auto& child = static_cast<Child&>(*m);
  items.Storage().push_back(std::move(m));
  // The child gets its own end, so its fields cannot run into the data that follows, and its own
  // meta from the list's field entry.
  if (!decode(r, *list.meta, child, n.next, n.next + n.value, depth + 1)) return nullptr;
  return n.next + n.value;
}

// A number or payload that occurs twice keeps its last value, since each occurrence overwrites the
// member.
bool DecodeCmd(ProtoReader& r, const ProtoMetaType& meta, one_cmd& t, const uint8_t* p, const uint8_t* end, int depth) {
  return EachField(r, meta, p, end, [&](const uint8_t* at, uint64_t tag, const uint8_t* q) -> const uint8_t* {
    switch (tag) {
      case VarintTag(1):
        return ReadInt(r, meta, q, end, t.cmd_id);
      case VarintTag(2): {
        // The detour through int32 loses no bits: 4000000000 is read as -294967296 and converts
        // back to 4000000000.
        int32_t v = 0;
        q = ReadInt(r, meta, q, end, v);
        t.UID = uint32_t(v);
        return q;
      }
      case NestedTag(3): {
        // Bytes are not a nested message, so just the length is read and the depth limit does not
        // apply.
        Read n = r.Length(meta, q, end);
        if (!n.next) return nullptr;
        t.cmd_data = r.NewBytes(n.next, size_t(n.value));
        return n.next + n.value;
      }
      default:
        return r.OtherField(meta, t, at, tag, q, end, depth);
    }
  });
}

bool DecodeCmdWithFrame(ProtoReader& r, const ProtoMetaType& meta, cmd_with_frame& t, const uint8_t* p, const uint8_t* end,
                        int depth) {
  return EachField(r, meta, p, end, [&](const uint8_t* at, uint64_t tag, const uint8_t* q) -> const uint8_t* {
    switch (tag) {
      case VarintTag(1):
        return ReadInt(r, meta, q, end, t.server_frame);
      case NestedTag(2): {
        Read n = ReadNested(r, meta, at, q, end, depth);
        if (!n.next) return nullptr;
        // Dereferenced without a test, so `meta` must describe this message type and contain field
        // 2.
        const ProtoField& f = *meta.Find(2);
        // A command seen twice merges into the first, as the standard encoding says.
        if (!t.cmd) {
          MessagePtr m = r.NewMessage(meta, at, f);
          if (!m) return nullptr;
          // Attached before it is decoded, so a failure further in leaves the command reachable
          // from its parent.
          t.cmd = std::static_pointer_cast<one_cmd>(std::move(m));
        }
        // Decoding into an existing command overwrites just the fields that occur again: cmd_id 5
        // and UID 7 followed by a second command with cmd_id 9 gives 9 and 7.
        if (!DecodeCmd(r, *f.meta, *t.cmd, n.next, n.next + n.value, depth + 1)) return nullptr;
        return n.next + n.value;
      }
      default:
        return r.OtherField(meta, t, at, tag, q, end, depth);
    }
  });
}

bool DecodeSlot(ProtoReader& r, const ProtoMetaType& meta, one_slot& t, const uint8_t* p, const uint8_t* end, int depth) {
  // Looked up once before the loop, since every element needs the same entry.
  const ProtoField& list = *meta.Find(3);
  return EachField(r, meta, p, end, [&](const uint8_t* at, uint64_t tag, const uint8_t* q) -> const uint8_t* {
    switch (tag) {
      case NestedTag(3):
        // Each occurrence appends, so elements already in the list stay and the new ones follow in
        // wire order.
        return AppendElement<DecodeCmdWithFrame>(r, meta, list, t.cmd_list, at, q, end, depth);
      case VarintTag(1):
        return ReadInt(r, meta, q, end, t.slot);
      default:
        return r.OtherField(meta, t, at, tag, q, end, depth);
    }
  });
}

// With the frame at depth d, its slots are decoded at d + 1, their entries at d + 2 and the
// commands at d + 3; all three steps must pass the limit in ReadNested.
bool DecodeFrame(ProtoReader& r, const ProtoMetaType& meta, ntf_battle_frame_data& t, const uint8_t* p, const uint8_t* end,
                 int depth) {
  const ProtoField& list = *meta.Find(3);
  return EachField(r, meta, p, end, [&](const uint8_t* at, uint64_t tag, const uint8_t* q) -> const uint8_t* {
    switch (tag) {
      case NestedTag(3): return AppendElement<DecodeSlot>(r, meta, list, t.slot_list, at, q, end, depth);
      case VarintTag(1): return ReadInt(r, meta, q, end, t.time);
      case VarintTag(5): return ReadInt(r, meta, q, end, t.server_from_slot);
      case VarintTag(6): return ReadInt(r, meta, q, end, t.server_to_slot);
      case VarintTag(7): return ReadInt(r, meta, q, end, t.server_curr_frame);
      case VarintTag(8): return ReadInt(r, meta, q, end, t.is_check_frame);
      // Numbers without a case, such as 2 and 4, arrive here too.
      default: return r.OtherField(meta, t, at, tag, q, end, depth);
    }
  });
}

}  // namespace

size_t NtfBattleFrameDataDecorator::MeasureFields(const ProtoMetaType&, const ProtoMessage& target) const {
  return FrameFields(static_cast<const ntf_battle_frame_data&>(target));
}
// Requires MeasureFields to have run on the same, unchanged tree, because the headers of slots,
// entries and commands are written from their cachedSize.
uint8_t* NtfBattleFrameDataDecorator::WriteFields(const ProtoMetaType&, const ProtoMessage& target, uint8_t* out) const {
  return WriteFrameFields(static_cast<const ntf_battle_frame_data&>(target), out);
}
// False means the input was rejected part way; fields and slots read until then remain in the
// target.
bool NtfBattleFrameDataDecorator::DecodeFields(ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target,
                                               const uint8_t* p, const uint8_t* end, int depth) const {
  return DecodeFrame(reader, meta, static_cast<ntf_battle_frame_data&>(target), p, end, depth);
}

size_t OneSlotDecorator::MeasureFields(const ProtoMetaType&, const ProtoMessage& target) const {
  return SlotFields(static_cast<const one_slot&>(target));
}
uint8_t* OneSlotDecorator::WriteFields(const ProtoMetaType&, const ProtoMessage& target, uint8_t* out) const {
  return WriteSlotFields(static_cast<const one_slot&>(target), out);
}
bool OneSlotDecorator::DecodeFields(ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                                    const uint8_t* end, int depth) const {
  return DecodeSlot(reader, meta, static_cast<one_slot&>(target), p, end, depth);
}

size_t CmdWithFrameDecorator::MeasureFields(const ProtoMetaType&, const ProtoMessage& target) const {
  return CmdWithFrameFields(static_cast<const cmd_with_frame&>(target));
}
// The one cached size used here is that of the nested command, when there is one.
uint8_t* CmdWithFrameDecorator::WriteFields(const ProtoMetaType&, const ProtoMessage& target, uint8_t* out) const {
  return WriteCmdWithFrameFields(static_cast<const cmd_with_frame&>(target), out);
}
bool CmdWithFrameDecorator::DecodeFields(ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                                         const uint8_t* end, int depth) const {
  return DecodeCmdWithFrame(reader, meta, static_cast<cmd_with_frame&>(target), p, end, depth);
}

size_t OneCmdDecorator::MeasureFields(const ProtoMetaType&, const ProtoMessage& target) const {
  return CmdFields(static_cast<const one_cmd&>(target));
}
// A command has no nested messages, so no cachedSize is read; measuring first matters only for
// making `out` large enough.
uint8_t* OneCmdDecorator::WriteFields(const ProtoMetaType&, const ProtoMessage& target, uint8_t* out) const {
  return WriteCmdFields(static_cast<const one_cmd&>(target), out);
}
// Here the depth matters only to OtherField, since none of the command's own fields nests.
bool OneCmdDecorator::DecodeFields(ProtoReader& reader, const ProtoMetaType& meta, ProtoMessage& target, const uint8_t* p,
                                   const uint8_t* end, int depth) const {
  return DecodeCmd(reader, meta, static_cast<one_cmd&>(target), p, end, depth);
}

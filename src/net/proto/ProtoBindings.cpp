// The script-visible surface of the battle messages (namespace battle), their pools, the
// factory, the field accessors, the value box and the serializer. A script decodes a frame
// it received, reads its slots and commands, and returns the whole frame in one call:
//
//   local frame = ProtoBufSerializer.Deserialize(payload, battle.ntf_battle_frame_data, payload.Length)
//   for i = 0, frame.slot_list.Count - 1 do
//     local slot = frame.slot_list[i]
//     for j = 0, slot.cmd_list.Count - 1 do handle(slot.slot, slot.cmd_list[j].cmd) end
//   end
//   ProtoFactory.Recycle(frame)

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/reflect/ClassBuilder.h"
#include "net/buffers/MemoryStream.h"
#include "net/buffers/StreamBuffer.h"
#include "net/proto/BattleDecorators.h"
#include "net/proto/BattleFields.h"
#include "net/proto/BattlePools.h"
#include "net/proto/ProtoBufSerializer.h"
#include "net/proto/ProtoFactory.h"
#include "net/proto/ProtoListView.h"
#include "net/proto/ValueObject.h"

using battle::ntf_battle_frame_data;
using battle::one_cmd;
using CustomDataStruct::ByteArray;
using CustomDataStruct::Bytes;
using CustomDataStruct::StreamBuffer;
using engine::reflect::ClassBuilder;
using engine::reflect::TypeInfo;

namespace net::proto {

namespace {

// The C++ type a script's type descriptor stands for.
const std::type_info& CppType(const TypeInfo* type) {
  // Both a nil descriptor and one with no C++ type behind it end here, so callers can use the
  // reference without a check. A std::type_info lives as long as the program, so the reference may
  // be kept.
  if (!type || !type->cpp) throw std::invalid_argument("a message type (a class table such as battle.one_cmd) expected");
  return *type->cpp;
}

// ValueObject:Value(): the value held, as the Lua value it reads as (nil when empty; a
// repeated field's elements as a Lua sequence).
struct PushHeld {
  // Each overload has to leave exactly one value on this stack, because ValueOfBox tells Lua that
  // it returns one.
  lua_State* L;
  void operator()(std::monostate) const { lua_pushnil(L); }
  void operator()(bool v) const { lua_pushboolean(L, v); }
  void operator()(const ValueObject::List& list) const {
    // The list's size is passed as the array part, so the table need not grow while it is filled.
    lua_createtable(L, int(list.size()), 0);
    for (size_t i = 0; i < list.size(); ++i) {
      engine::lua::Stack<MessagePtr>::Push(L, list[i]);
      // Lua sequences start at 1, so list[0] goes to key 1 and list[2] to key 3. The table is at
      // -2 because the element was just pushed above it; lua_rawseti pops the element and leaves
      // the table on top for the next round.
      lua_rawseti(L, -2, lua_Integer(i + 1));
    }
  }
  // Being an exact match that is not a template, this overload is chosen before the generic one
  // below, so a plain message pointer is pushed as a class pointer and not through Stack<T>.
  void operator()(ProtoMessage* m) const { engine::lua::PushClassPointer<ProtoMessage>(L, m); }
  template <class T>
  void operator()(const T& v) const {
    // Takes whatever the overloads above do not match, such as integers and byte arrays, and
    // pushes it as its own type.
    engine::lua::Stack<T>::Push(L, v);
  }
};

// A raw Lua function, because the type of the result is known only once the box is opened. The box
// is the first argument, as in box:Value().
int ValueOfBox(lua_State* L) {
  ValueObject* box = nullptr;
  {
    // The Failure and its string must be gone before lua_error runs: it does not return, and where
    // Lua raises errors by longjmp the destructors of live objects are skipped. So the text is
    // copied to the Lua stack inside this block and raised after it.
    engine::lua::Failure f;
    if (!engine::lua::GetClassPointer<ValueObject>(L, 1, box, f, false)) lua_pushstring(L, f.message.c_str());
  }
  // A box still null is the sign of failure; lua_error then raises the message left on top of the
  // stack.
  if (!box) return lua_error(L);
  box->Visit(PushHeld{L});
  return 1;
}

// A message's fields as script fields, from its table.
template <class M>
void BindFields(ClassBuilder<M>& c) {
  // The rows come from the message's own field table, so a field added there reaches scripts with
  // no change here. Each row gives the script name, the member pointer and an optional
  // description.
  fields::ForEach<M>([&](const auto& row) {
    c.Field(row.name, row.member);
    // The description belongs to the field bound just before it, so this call must directly follow
    // Field.
    if (row.doc) c.Doc(row.doc);
  });
}

// The script classes made for each message: its accessor and its pool.
struct ScriptClasses {
  // Plain pointers to string literals, which lets the whole record be constexpr and need no
  // cleanup.
  const char* accessor;
  const char* accessorDoc;
  const char* pool;
  const char* poolDoc;
};
// The general case holds only null names. A message type therefore needs its own specialisation
// below before its accessor or pool is bound, since both Binds take their script names from here.
template <class M>
constexpr ScriptClasses kScriptClasses = {};
// The field numbers in this text are documentation for scripts and nothing computes with them, so
// they have to be kept in step with the field table by hand.
template <>
constexpr ScriptClasses kScriptClasses<ntf_battle_frame_data>{
    "NtfBattleFrameDataDecorator", "Fields of battle.ntf_battle_frame_data by number: 1, 5, 6, 7, 8 integers; 3 appends a slot / the list.",
    "NtfBattleFrameDataPool", "The pool of battle.ntf_battle_frame_data: a recycled frame returns its slots."};
// For a repeated field the two halves of the text are the two directions: SetValue with number 3
// adds one element, GetValue with number 3 gives the whole list.
template <>
constexpr ScriptClasses kScriptClasses<ntf_battle_frame_data::one_slot>{
    "OneSlotDecorator", "Fields of battle.ntf_battle_frame_data.one_slot by number: 1 slot; 3 appends a command / the list.",
    "OneSlotPool", "The pool of battle.ntf_battle_frame_data.one_slot: a recycled slot returns its commands."};
template <>
constexpr ScriptClasses kScriptClasses<ntf_battle_frame_data::cmd_with_frame>{
    "CmdWithFrameDecorator", "Fields of battle.ntf_battle_frame_data.cmd_with_frame by number: 1 server_frame; 2 cmd.",
    "CmdWithFramePool", "The pool of battle.ntf_battle_frame_data.cmd_with_frame: a recycled entry returns its command."};
template <>
constexpr ScriptClasses kScriptClasses<one_cmd>{
    "OneCmdDecorator", "Fields of battle.one_cmd by number: 1 cmd_id; 2 UID (unsigned); 3 cmd_data (a byte array).",
    "OneCmdPool", "The pool of battle.one_cmd: a recycled command returns its payload to the buffer pool; DeepCopy copies it."};

}  // namespace

// Has no constructor or fields of its own to offer; it is the base the messages name, and the
// parameter type of ClearData, DeepCopy and Serialize on the script side.
void ProtoMessage::Bind(ClassBuilder<ProtoMessage>& c) {
  c.Doc("The base of the battle messages: pooled objects that keep the fields they do not recognise.");
}

}  // namespace net::proto

void battle::one_cmd::Bind(ClassBuilder<one_cmd>& c) {
  c.Base<net::proto::ProtoMessage>().Namespace("battle").Doc("One player command. Objects come from ProtoFactory.Get(battle.one_cmd).");
  net::proto::BindFields(c);
}

void battle::ntf_battle_frame_data::Bind(ClassBuilder<ntf_battle_frame_data>& c) {
  c.Base<net::proto::ProtoMessage>().Namespace("battle").Doc("The server's broadcast of one battle frame: the commands of every slot.");
  net::proto::BindFields(c);
  // The two inner types are bound through their outer class, which is why
  // RegisterProtoScriptClasses has no entry for them.
  c.Nested<one_slot>();
  c.Nested<cmd_with_frame>();
}

void battle::ntf_battle_frame_data::one_slot::Bind(ClassBuilder<one_slot>& c) {
  // No Namespace call here or in cmd_with_frame: a nested class is reached through its outer one,
  // as battle.ntf_battle_frame_data.one_slot.
  c.Base<net::proto::ProtoMessage>().Doc("The commands of one player slot in a frame.");
  net::proto::BindFields(c);
}

void battle::ntf_battle_frame_data::cmd_with_frame::Bind(ClassBuilder<cmd_with_frame>& c) {
  c.Base<net::proto::ProtoMessage>().Doc("A command with the server frame it belongs to.");
  net::proto::BindFields(c);
}

namespace net::proto {

void ValueObject::Bind(ClassBuilder<ValueObject>& c) {
  c.Doc("A box for one field value crossing an accessor: Get wraps, Value unwraps.");
  c.Constructor<>();
  // One script name with five overloads, told apart by the type of the argument.
  c.Static("Get", [](int64_t v) { return ValueObject::Get(v); }).Params({"value"});
  c.Static("Get", [](double v) { return ValueObject::Get(v); }).Params({"value"});
  c.Static("Get", [](bool v) { return ValueObject::Get(v); }).Params({"value"});
  // A nil byte array gives an empty box and not a box around a null pointer, the same rule as
  // IProtoAccessor::SetBytes. The next overload does so for messages.
  c.Static("Get", [](Bytes v) { return v ? ValueObject::Get(std::move(v)) : ValueObject(); }).Params({"value"});
  c.Static("Get", [](MessagePtr v) { return v ? ValueObject::Get(std::move(v)) : ValueObject(); }).Params({"value"});
  c.Raw("Value", &ValueOfBox).Doc("the value held: a number, boolean, byte array, message, a Lua list of messages, or nil");
  c.Property("HasValue", [](ValueObject& v) { return v.HasValue(); });
}

template <class M>
void BattleAccessor<M>::Bind(ClassBuilder<BattleAccessor>& c) {
  c.Name(kScriptClasses<M>.accessor).Doc(kScriptClasses<M>.accessorDoc);
  // A script gets an accessor of its own here; the ones the serializer's model uses are members of
  // ProtoBufSerializer and are not affected.
  c.Constructor([] { return std::make_shared<BattleAccessor>(); });
  // The value comes before the field number here, while the typed setters such as SetInt take the
  // number first.
  c.Method("SetValue", &BattleAccessor::SetValue).Params({"target", "value", "fieldNumber"});
  c.Method("GetValue", &BattleAccessor::GetValue).Params({"target", "fieldNumber"});
}

// Bound on the interface with virtual calls, so one set of script methods serves every concrete
// pool. The batched forms are left out: they pass plain pointers that hold their own reference,
// which a script could not keep track of.
void IProtoPool::Bind(ClassBuilder<IProtoPool>& c) {
  c.Doc("A pool of message objects of one type.");
  c.Method("Get", [](IProtoPool& p) { return p.Get(); }).Doc("an idle object, or a new one");
  c.Method("Recycle", [](IProtoPool& p, MessagePtr data) { p.Recycle(std::move(data)); })
      .Params({"data"})
      .Doc("returns the object with its children; other types are ignored");
  c.Method("ClearData", [](IProtoPool& p, ProtoMessage& data) { p.ClearData(data); }).Params({"data"});
  // A pool that cannot copy throws NotImplementedError, so a script gets an error here and not
  // nil.
  c.Method("DeepCopy", [](IProtoPool& p, ProtoMessage& data) { return p.DeepCopy(data); })
      .Params({"data"})
      .Doc("an independent copy; an error unless the pool can copy");
  c.Method("Dispose", [](IProtoPool& p) { p.Dispose(); }).Doc("drops every idle object");
}

template <class M>
void BattlePool<M>::Bind(ClassBuilder<BattlePool>& c) {
  c.Name(kScriptClasses<M>.pool);
  // The word template is needed because the type of c depends on M; without it the compiler would
  // read the < as a comparison.
  c.template Base<IProtoPool>().Doc(kScriptClasses<M>.poolDoc);
  // Made as a shared pointer, the form the script's AddProtoPool accepts. A new pool serves
  // ProtoFactory only once it has been added there.
  c.Constructor([] { return std::make_shared<BattlePool>(); });
  c.Constant("POOL_SIZE_LIMIT", BattlePool::POOL_SIZE_LIMIT);
}

// The member template Binds above, made here (the classes themselves are made where their
// other members are).
template void NtfBattleFrameDataDecorator::Bind(ClassBuilder<NtfBattleFrameDataDecorator>&);
template void OneSlotDecorator::Bind(ClassBuilder<OneSlotDecorator>&);
template void CmdWithFrameDecorator::Bind(ClassBuilder<CmdWithFrameDecorator>&);
template void OneCmdDecorator::Bind(ClassBuilder<OneCmdDecorator>&);
// Bind's definition is visible only in this file, so a new message type needs a line for its
// accessor and one for its pool here, or the linker will not find them.
template void NtfBattleFrameDataPool::Bind(ClassBuilder<NtfBattleFrameDataPool>&);
template void OneSlotPool::Bind(ClassBuilder<OneSlotPool>&);
template void CmdWithFramePool::Bind(ClassBuilder<CmdWithFramePool>&);
template void OneCmdPool::Bind(ClassBuilder<OneCmdPool>&);

void ProtoFactory::Bind(ClassBuilder<ProtoFactory>& c) {
  c.Doc("The message pools by message type.");
  c.Static("AddProtoPool",
           [](const TypeInfo* protoType, std::shared_ptr<IProtoPool> protoPool) {
             ProtoFactory::AddProtoPool(CppType(protoType), std::move(protoPool));
           })
      .Params({"protoType", "protoPool"})
      .Doc("the first pool registered for a type stays");
  c.Static("RemoveProtoPool", [](const TypeInfo* protoType) { ProtoFactory::RemoveProtoPool(CppType(protoType)); })
      .Params({"protoType"});
  // A nil type and a type without a pool differ: CppType throws for the first, while the second
  // gives nil.
  c.Static("Get", [](const TypeInfo* protoType) { return ProtoFactory::Get(CppType(protoType)); })
      .Params({"protoType"})
      .Doc("an object from the type's pool; nil when the type has none");
  c.Static("Recycle", &ProtoFactory::Recycle).Params({"protoData"}).Doc("back to the pools with every child, in one call");
  // The factory takes a plain pointer; the shared pointer held as the parameter keeps the source
  // alive until the copy is done.
  c.Static("DeepCopy", [](MessagePtr protoData) { return ProtoFactory::DeepCopy(protoData.get()); })
      .Params({"protoData"})
      .Doc("the pool's copy (an error when the pool cannot copy); nil without a pool");
  c.Static("Dispose", &ProtoFactory::Dispose);
  c.Static("ClearProtoPool", &ProtoFactory::ClearProtoPool);
}

void ProtoBufSerializer::Bind(ClassBuilder<ProtoBufSerializer>& c) {
  c.Doc("Encodes and decodes the battle messages in the standard protocol-buffer encoding, pooled.");
  // The return type is written out because a deduced one would drop the reference and ask for a
  // copy of the instance.
  c.StaticProperty("Instance", []() -> ProtoBufSerializer& { return ProtoBufSerializer::Instance(); });
  c.Method("Init", &ProtoBufSerializer::Init);
  c.Method("Dispose", &ProtoBufSerializer::Dispose);
  c.Static("Serialize",
           [](StreamBuffer& dest, ProtoMessage& instance) {
             std::string error;
             // The C++ form reports failure by its result; here it becomes an exception, so a
             // script cannot overlook it. The Deserialize forms give nil instead.
             if (!ProtoBufSerializer::Serialize(dest.memStream(), instance, &error)) throw std::runtime_error(error);
           })
      .Params({"dest", "instance"})
      .Doc("writes the message at the stream buffer's position and moves past it; an error when it does not fit");
  c.Static("Deserialize",
           [](StreamBuffer& source, const TypeInfo* type, int length) {
             // On success the stream buffer's own position moves by length, so repeated calls read
             // messages that lie one after another.
             return ProtoBufSerializer::Deserialize(source.memStream(), CppType(type), length);
           })
      .Params({"source", "type", "length"})
      .Doc("one message of `type` from the next `length` bytes at the position; nil (logged) for bad bytes");
  c.Static("Deserialize",
           [](Bytes source, const TypeInfo* type, int length) {
             // Checked before the stream is built, so a nil payload is an error while bad bytes
             // only give nil.
             if (!source) throw std::invalid_argument("source is nil");
             // The stream lives for this call alone, so no position is carried over and each call
             // starts at the front of the array.
             CustomDataStruct::MemoryStream stream(std::move(source));
             return ProtoBufSerializer::Deserialize(stream, CppType(type), length);
           })
      .Params({"source", "type", "length"})
      .Doc("one message of `type` from the first `length` bytes of a byte array (a received payload)");
}

// The battle frame messages and everything around them; part of the networking library's
// registration.
void RegisterProtoScriptClasses() {
  using engine::reflect::Register;
  // Base classes are registered before the classes that name them: ProtoMessage before the
  // messages, and IProtoPool further down before the four pools. A new entry should keep that
  // order.
  Register<ProtoMessage>();
  Register<battle::one_cmd>();
  Register<ntf_battle_frame_data>();
  Register<ValueObject>();
  Register<NtfBattleFrameDataDecorator>();
  Register<OneSlotDecorator>();
  Register<CmdWithFrameDecorator>();
  Register<OneCmdDecorator>();
  Register<IProtoPool>();
  Register<NtfBattleFrameDataPool>();
  Register<OneSlotPool>();
  Register<CmdWithFramePool>();
  Register<OneCmdPool>();
  Register<ProtoFactory>();
  Register<ProtoBufSerializer>();
}

}  // namespace net::proto

// The battle messages from real Lua: a received frame decoded, read and recycled in one
// call; messages built and encoded by a script, as the reference library reads them; the
// accessors and the value box; hotfix of the factory, an accessor and a pool.

#include <gtest/gtest.h>

#include <memory>

#include "ProtoTestSupport.h"
#include "battle_reference.pb.h"
#include "engine/hotfix/Slots.h"
#include "engine/lua/Machine.h"
#include "net/SocketScriptClasses.h"
#include "support/ScriptFixture.h"

using net::RegisterNetSocketScriptClasses;
using net::proto::ProtoBufSerializer;

using namespace prototest;
using CustomDataStruct::StreamBufferPool;

namespace {

// Runs scripts against the registered net classes and lets C++ inspect the pools afterwards. The
// tests assert exact idle counts, so each must start from empty pools.
class ProtoLuaTest : public testsupport::ScriptTest {
 protected:
  ProtoLuaTest() : ScriptTest(&RegisterNetSocketScriptClasses) {}
  void SetUp() override {
    // The serializer is shared by the whole process. It is disposed and set up again, and the
    // buffer pool, which is separate, is cleared on its own, so nothing an earlier test returned
    // is counted here.
    ProtoBufSerializer::Instance().Dispose();
    ProtoBufSerializer::Instance().Init();
    StreamBufferPool::Clear();
  }
  void TearDown() override {
    // Stopping first means that an array returned to the pool while the script side shuts down is
    // cleared as well.
    Stop();
    StreamBufferPool::Clear();
  }
  // Reads a script's global as raw bytes. The length comes from Lua, so zero bytes inside an
  // encoded message are kept. A global that is unset, or has no string form, gives an empty
  // string.
  std::string GlobalString(const char* name) {
    lua_State* L = M().State();
    lua_getglobal(L, name);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // The copy has to be made before the pop, since Lua guarantees the pointer just while the
    // value is on the stack.
    std::string out = s ? std::string(s, n) : std::string();
    lua_pop(L, 1);
    return out;
  }
};

// A received payload: a pooled array holding a frame of two slots of three commands.
CustomDataStruct::Bytes ReceivedFrame() {
  battle_reference::ntf_battle_frame_data r;
  r.set_time(7);
  r.set_server_curr_frame(300);
  r.set_is_check_frame(1);
  for (int s = 0; s < 2; ++s) {
    auto* slot = r.add_slot_list();
    slot->set_slot(s + 1);
    for (int c = 0; c < 3; ++c) {
      auto* cw = slot->add_cmd_list();
      // Every entry gets values of its own, so a mix-up shows in the script's joined text. The
      // third entry of the second slot has frame 298, cmd_id -1, UID 1001 and data "move12", and
      // reads 2:298:-1:1001:move12.
      cw->set_server_frame(300 - c);
      cw->mutable_cmd()->set_cmd_id(c == 2 ? -1 : 10 + c);
      cw->mutable_cmd()->set_uid(1000u + uint32_t(s));
      cw->mutable_cmd()->set_cmd_data("move" + std::to_string(s) + std::to_string(c));
    }
  }
  return BytesOf(r.SerializeAsString());
}

TEST_F(ProtoLuaTest, AReceivedFrameIsReadAndRecycledInOneCall) {
  // The payload is handed over as a global byte array. The script walks the lists from index 0 to
  // Count - 1, collects one string per command and compares them in order, which checks nesting as
  // well as values. The bad input at its end, 08 FF, is a varint that breaks off.
  M().SetGlobal("payload", ReceivedFrame());
  Run(R"(
    local frame = ProtoBufSerializer.Deserialize(payload, battle.ntf_battle_frame_data, payload.Length)
    assert(frame.time == 7 and frame.server_curr_frame == 300 and frame.is_check_frame == 1)
    assert(frame.slot_list.Count == 2)
    local seen = {}
    for i = 0, frame.slot_list.Count - 1 do
      local slot = frame.slot_list[i]
      for j = 0, slot.cmd_list.Count - 1 do
        local cw = slot.cmd_list[j]
        seen[#seen + 1] = string.format("%d:%d:%d:%d:%s", slot.slot, cw.server_frame, cw.cmd.cmd_id, cw.cmd.UID,
                                        cw.cmd.cmd_data:ToString())
      end
    end
    assert(table.concat(seen, " ") == "1:300:10:1000:move00 1:299:11:1000:move01 1:298:-1:1000:move02 " ..
                                      "2:300:10:1001:move10 2:299:11:1001:move11 2:298:-1:1001:move12", table.concat(seen, " "))
    ProtoFactory.Recycle(frame)
    -- Bad bytes give nil (the failure is logged); nothing is kept.
    assert(ProtoBufSerializer.Deserialize(CustomDataStruct.ByteArray.FromString("\8\255"), battle.ntf_battle_frame_data, 2) == nil)
  )");
  // The failed decode must leave this at one: whatever it took for the bad input went back.
  EXPECT_EQ(Idle<Frame>(), 1);
  EXPECT_EQ(Idle<Slot>(), 2);
  EXPECT_EQ(Idle<CmdWithFrame>(), 6);
  EXPECT_EQ(Idle<Cmd>(), 6);
  // Six arrays for the data of six commands. The payload itself is not among them, because
  // recycling a frame returns what the frame holds and not the bytes it was decoded from.
  EXPECT_EQ(StreamBufferPool::bufferCount(), 6);
}

TEST_F(ProtoLuaTest, AScriptBuildsAndEncodesAFrameAsTheReferenceReadsIt) {
  // The script leaves its bytes in the global "encoded", cut to the stream position because the
  // stream's buffer is larger than the message. Lua's sub counts from 1 and includes its end, so
  // sub(1, Position()) is exactly what was written. The two pcall lines expect an error: a list
  // refuses entries of another type, and the list itself can't be replaced.
  Run(R"(
    local F, P = ProtoFactory, CustomDataStruct.StreamBufferPool
    local frame = F.Get(battle.ntf_battle_frame_data)
    frame.time = 5
    frame.is_check_frame = 1
    local slot = F.Get(battle.ntf_battle_frame_data.one_slot)
    slot.slot = 3
    local cw = F.Get(battle.ntf_battle_frame_data.cmd_with_frame)
    cw.server_frame = 9
    cw.cmd = F.Get(battle.one_cmd)
    cw.cmd.cmd_id = -1
    cw.cmd.UID = 4000000000
    cw.cmd.cmd_data = CustomDataStruct.ByteArray.FromString("fire")
    slot.cmd_list:Add(cw)
    frame.slot_list:Add(slot)
    -- Only slots go into a slot list.
    assert(not pcall(function() frame.slot_list:Add(cw) end))
    assert(not pcall(function() frame.slot_list = nil end))
    local out = P.GetStream(256, true, true)
    ProtoBufSerializer.Serialize(out, frame)
    encoded = out:GetBuffer():ToString():sub(1, out:Position())
    -- Read back through a stream buffer at its position.
    out:SetPosition(0)
    local back = ProtoBufSerializer.Deserialize(out, battle.ntf_battle_frame_data, #encoded)
    assert(back.slot_list[0].cmd_list[0].cmd.UID == 4000000000)
    ProtoFactory.Recycle(back)
    ProtoFactory.Recycle(frame)
  )");
  battle_reference::ntf_battle_frame_data r;
  // Parsing with the reference keeps a mistake shared by our encoder and decoder from going
  // unnoticed, which the script's own read-back could not rule out.
  ASSERT_TRUE(r.ParseFromString(GlobalString("encoded")));
  EXPECT_EQ(r.time(), 5);
  EXPECT_EQ(r.is_check_frame(), 1);
  ASSERT_EQ(r.slot_list_size(), 1);
  EXPECT_EQ(r.slot_list(0).slot(), 3);
  const auto& cmd = r.slot_list(0).cmd_list(0).cmd();
  EXPECT_EQ(cmd.cmd_id(), -1);
  // The value is above the largest int32, 2147483647, so it shows that UID stays unsigned from Lua
  // through the encoding.
  EXPECT_EQ(cmd.uid(), 4000000000u);
  EXPECT_EQ(cmd.cmd_data(), "fire");
  // Two, because the script recycled both the frame it built and the one it decoded back, and the
  // second was taken while the first was still in use.
  EXPECT_EQ(Idle<Frame>(), 2);
  EXPECT_EQ(Idle<Cmd>(), 2);
}

TEST_F(ProtoLuaTest, AccessorsValueBoxesAndCopies) {
  // Setting field 3 of a frame appends to its list instead of replacing it, so the one matching
  // slot gives a count of 1 and the command passed next adds nothing. An unassigned number returns
  // a box without a value, not nil. The copied command has its own data array, which is why its
  // text survives the recycling of the source.
  Run(R"(
    local V = ValueObject
    local cmd = ProtoFactory.Get(battle.one_cmd)
    local a = OneCmdDecorator()
    a:SetValue(cmd, V.Get(42), 1)
    a:SetValue(cmd, V.Get(7), 2)
    a:SetValue(cmd, V.Get(CustomDataStruct.ByteArray.FromString("ab")), 3)
    a:SetValue(cmd, V.Get(1), 99)                 -- no such field: ignored
    assert(cmd.cmd_id == 42 and cmd.UID == 7 and cmd.cmd_data:ToString() == "ab")
    assert(a:GetValue(cmd, 1):Value() == 42)
    assert(a:GetValue(cmd, 3):Value():ToString() == "ab")
    assert(a:GetValue(cmd, 99):Value() == nil and not a:GetValue(cmd, 99).HasValue)

    local frame = ProtoFactory.Get(battle.ntf_battle_frame_data)
    local slot = ProtoFactory.Get(battle.ntf_battle_frame_data.one_slot)
    NtfBattleFrameDataDecorator():SetValue(frame, V.Get(slot), 3)
    NtfBattleFrameDataDecorator():SetValue(frame, V.Get(cmd), 3)  -- not a slot: ignored
    local list = NtfBattleFrameDataDecorator():GetValue(frame, 3):Value()
    assert(#list == 1 and list[1] == slot)

    -- A command copies; a frame does not.
    local copy = ProtoFactory.DeepCopy(cmd)
    assert(copy ~= cmd and copy.cmd_data ~= cmd.cmd_data and copy.cmd_data:ToString() == "ab")
    local ok, err = pcall(ProtoFactory.DeepCopy, frame)
    assert(not ok and tostring(err):find("not implemented"), tostring(err))
    ProtoFactory.Recycle(cmd)
    assert(copy.cmd_data:ToString() == "ab")
    assert(OneCmdPool.POOL_SIZE_LIMIT == 1000)
  )");
}

TEST_F(ProtoLuaTest, HotfixOfTheFactoryAnAccessorAndAPool) {
  // The first replacement does not call the original, so the frame stays out of the pool until it
  // is recycled again after the clear. The wrapper counts 1 for a frame with three nested
  // messages, which shows that the original returns children without going through the replaced
  // function. Getting the same slot and entry back proves that they reached their pools.
  Run(R"(
    hotfix.set("ProtoFactory", "Recycle", function(m) recycled = (recycled or 0) + 1 end)
    local frame = ProtoFactory.Get(battle.ntf_battle_frame_data)
    ProtoFactory.Recycle(frame)
    assert(recycled == 1)
    hotfix.clear("ProtoFactory", "Recycle")
    ProtoFactory.Recycle(frame)

    -- A replacement that calls the original returns the children as the original does.
    hotfix.set("ProtoFactory", "Recycle", function(m)
      wrapped = (wrapped or 0) + 1
      hotfix.original("ProtoFactory", "Recycle", m)
    end)
    local f2 = ProtoFactory.Get(battle.ntf_battle_frame_data)
    local slot = ProtoFactory.Get(battle.ntf_battle_frame_data.one_slot)
    local entry = ProtoFactory.Get(battle.ntf_battle_frame_data.cmd_with_frame)
    entry.cmd = ProtoFactory.Get(battle.one_cmd)
    slot.cmd_list:Add(entry)
    f2.slot_list:Add(slot)
    ProtoFactory.Recycle(f2)
    assert(wrapped == 1, tostring(wrapped))
    assert(ProtoFactory.Get(battle.ntf_battle_frame_data.one_slot) == slot)
    assert(ProtoFactory.Get(battle.ntf_battle_frame_data.cmd_with_frame) == entry)
    hotfix.clear("ProtoFactory", "Recycle")

    hotfix.set("OneCmdDecorator", "GetValue", function(self, target, n) return ValueObject.Get(n * 2) end)
    assert(OneCmdDecorator():GetValue(ProtoFactory.Get(battle.one_cmd), 4):Value() == 8)
    hotfix.clear("OneCmdDecorator", "GetValue")

    hotfix.set("OneCmdPool", "ctor", function(self) made = true end)
    local pool = OneCmdPool()
    assert(made and pool:Get() ~= nil)
    hotfix.clear("OneCmdPool", "ctor")
  )");
  // One and not two, because f2 was taken from the pool and is the same object as the first frame.
  // Recycling it put that object back.
  EXPECT_EQ(Idle<Frame>(), 1);
  EXPECT_EQ(engine::hotfix::MissingSlots(), std::vector<std::string>{});
}

}  // namespace

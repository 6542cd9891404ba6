// The message pools, the factory and the field accessors.

#include <gtest/gtest.h>

#include <thread>

#include "ProtoTestSupport.h"
#include "net/proto/BattleDecorators.h"
#include "net/proto/BattlePools.h"

using net::proto::CmdWithFrameDecorator;
using net::proto::IProtoAccessor;
using net::proto::IProtoPool;
using net::proto::MessagePtr;
using net::proto::NotImplementedError;
using net::proto::NtfBattleFrameDataDecorator;
using net::proto::OneCmdDecorator;
using net::proto::OneCmdPool;
using net::proto::OneSlotDecorator;
using net::proto::ProtoFactory;
using net::proto::ProtoMessage;
using net::proto::ProtoPoolBase;
using net::proto::RecycleBatch;
using net::proto::ValueObject;

using namespace prototest;
using CustomDataStruct::StreamBufferPool;

namespace {

// Builds a frame through the pools with slots * cmds commands, each with a data array of its own.
// The plain numbers are all nonzero, so a field that recycling fails to clear is visible.
std::shared_ptr<Frame> FrameOf(int slots, int cmds) {
  auto f = ProtoFactory::Get<Frame>();
  f->time = 9, f->server_from_slot = 1, f->server_to_slot = 2, f->server_curr_frame = 3, f->is_check_frame = 1;
  for (int s = 0; s < slots; ++s) {
    auto slot = ProtoFactory::Get<Slot>();
    slot->slot = s + 1;
    for (int c = 0; c < cmds; ++c) {
      auto cw = ProtoFactory::Get<CmdWithFrame>();
      cw->server_frame = 100 + c;
      cw->cmd = ProtoFactory::Get<Cmd>();
      cw->cmd->cmd_id = c + 1;
      cw->cmd->UID = 77;
      cw->cmd->cmd_data = BytesOf("payload" + std::to_string(c));
      slot->cmd_list.Add(cw);
    }
    f->slot_list.Add(slot);
  }
  return f;
}

TEST_F(ProtoTest, RecyclingAFrameReturnsEveryPartOnce) {
  auto frame = FrameOf(2, 3);
  // The raw bytes of an unknown field: tag 10 is field 2 as a varint, a number the frame does not
  // use.
  frame->UnknownFields() = {0x10, 0x01};
  ProtoFactory::Recycle(frame);
  EXPECT_EQ(Idle<Frame>(), 1);
  EXPECT_EQ(Idle<Slot>(), 2);
  EXPECT_EQ(Idle<CmdWithFrame>(), 6);
  EXPECT_EQ(Idle<Cmd>(), 6);
  // One array for each of the 2 * 3 commands.
  EXPECT_EQ(StreamBufferPool::bufferCount(), 6);

  // Taken again, everything is cleared, unrecognised fields too.
  auto f = ProtoFactory::Get<Frame>();
  // The test still holds the frame, so the addresses can be compared. Unless the very same object
  // comes back, the checks below would say nothing about clearing.
  EXPECT_EQ(f.get(), frame.get());
  EXPECT_EQ(f->time, 0);
  // The values were 1, 2, 3 and 1, all positive, so leftovers can't cancel each other out in the
  // sum.
  EXPECT_EQ(f->server_from_slot + f->server_to_slot + f->server_curr_frame + f->is_check_frame, 0);
  EXPECT_EQ(f->slot_list.Count(), 0);
  EXPECT_TRUE(f->UnknownFields().empty());
  EXPECT_EQ(Encode(*f), "");
  auto s = ProtoFactory::Get<Slot>();
  EXPECT_EQ(s->slot, 0);
  EXPECT_EQ(s->cmd_list.Count(), 0);
  auto cw = ProtoFactory::Get<CmdWithFrame>();
  EXPECT_EQ(cw->server_frame, 0);
  EXPECT_EQ(cw->cmd, nullptr);
  auto c = ProtoFactory::Get<Cmd>();
  EXPECT_EQ(c->cmd_id, 0);
  EXPECT_EQ(c->UID, 0u);
  EXPECT_EQ(c->cmd_data, nullptr);
}

TEST_F(ProtoTest, AnObjectReturnedTwiceIsQueuedOnce) {
  auto frame = FrameOf(2, 3);
  // This already returns the slot with its three entries, commands and arrays. The frame's own
  // recycling must then add just the other slot's parts, for totals of 6 and not 9.
  ProtoFactory::Recycle(frame->slot_list.Get(0));  // on its own, while its frame still lists it
  ProtoFactory::Recycle(frame);
  ProtoFactory::Recycle(frame);
  EXPECT_EQ(Idle<Frame>(), 1);
  EXPECT_EQ(Idle<Slot>(), 2);
  EXPECT_EQ(Idle<CmdWithFrame>(), 6);
  EXPECT_EQ(Idle<Cmd>(), 6);
  EXPECT_EQ(StreamBufferPool::bufferCount(), 6);
  auto a = ProtoFactory::Get<Frame>(), b = ProtoFactory::Get<Frame>();
  EXPECT_NE(a, nullptr);
  // Had the frame been queued twice, both calls would return the same object and two users would
  // write into it.
  EXPECT_NE(a, b);

  // The idle arrays hold "payload0" and the like, 8 bytes each, so a request for 5 bytes leaves
  // them in place. The count therefore rises from 6 to 7, by one for two returns.
  auto bytes = StreamBufferPool::GetBuffer(5);  // a size nothing else has
  StreamBufferPool::RecycleBuffer(bytes);
  StreamBufferPool::RecycleBuffer(bytes);
  EXPECT_EQ(StreamBufferPool::bufferCount(), 7);
  EXPECT_EQ(StreamBufferPool::GetBuffer(5), bytes);
  // The array was handed out on the line before and is in use, so this call has to supply a
  // different one.
  EXPECT_NE(StreamBufferPool::GetBuffer(5), bytes);
}

TEST_F(ProtoTest, APoolOfAnotherKindTakesTheObjectByObjectRoute) {
  // A command pool that only counts what comes back: the frame, slots and entries still go
  // to their pools, the commands to this one, their payloads with them.
  struct CountingCmdPool final : ProtoPoolBase<Cmd> {
    int recycled = 0;
    // Called for each returned command. The array is moved into the batch, so the command no
    // longer refers to memory that the buffer pool may hand to someone else.
    void RecycleChildren(Cmd& data, RecycleBatch& batch) override {
      ++recycled;
      batch.AddBuffer(std::move(data.cmd_data));
    }
    void ClearNetData(Cmd& data) override { data = Cmd(); }
  };
  auto counting = std::make_shared<CountingCmdPool>();
  // The old pool has to go first, because adding a pool for a type that already has one changes
  // nothing.
  ProtoFactory::RemoveProtoPool(typeid(Cmd));
  ProtoFactory::AddProtoPool(typeid(Cmd), counting);
  ProtoFactory::Recycle(FrameOf(2, 3));
  EXPECT_EQ(Idle<Frame>(), 1);
  EXPECT_EQ(Idle<Slot>(), 2);
  EXPECT_EQ(Idle<CmdWithFrame>(), 6);
  EXPECT_EQ(counting->recycled, 6);
  EXPECT_EQ(counting->IdleCount(), 6);
  EXPECT_EQ(StreamBufferPool::bufferCount(), 6);

  // Without a command pool the commands are let go, their payloads with them, and the
  // rest returns as before.
  auto second = FrameOf(2, 3);  // takes the six idle payload arrays again
  // A weak pointer does not keep the command alive, so it can show later whether anything else
  // still does.
  std::weak_ptr<Cmd> dropped = second->slot_list[0].cmd_list[0].cmd;
  ProtoFactory::RemoveProtoPool(typeid(Cmd));
  ProtoFactory::Recycle(second);
  // Drops the test's own reference. The frame, slots and entries now sit idle in their pools, and
  // the expired pointer proves that none of them still holds its command.
  second.reset();
  EXPECT_EQ(Idle<Frame>(), 1);
  EXPECT_EQ(Idle<Slot>(), 2);
  EXPECT_EQ(Idle<CmdWithFrame>(), 6);
  // The second frame had taken all six arrays out of the pool, and they were freed together with
  // the commands.
  EXPECT_EQ(StreamBufferPool::bufferCount(), 0);
  EXPECT_TRUE(dropped.expired());
}

TEST_F(ProtoTest, AFrameDecodedAndRecycledLeavesNoStaleUnknownFields) {
  // A command with an unrecognised field 9, recycled and taken for the next decode.
  auto first = Decode<Cmd>(Unhex("08 01 48 05"));
  ASSERT_EQ(Hex(Encode(*first)), "08 01 48 05");
  ProtoFactory::Recycle(first);
  auto second = Decode<Cmd>(Unhex("08 02"));
  // Reuse of the same object gives the test its meaning: with stale unknown fields the next line
  // would read 08 02 48 05.
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(Hex(Encode(*second)), "08 02");
}

TEST_F(ProtoTest, APoolKeepsAtMostAThousandIdleObjects) {
  // The vector keeps all 1001 commands in use at once, so they are distinct objects, one more than
  // the pool may hold.
  std::vector<std::shared_ptr<Cmd>> many;
  for (int i = 0; i < 1001; ++i) many.push_back(ProtoFactory::Get<Cmd>());
  for (auto& c : many) ProtoFactory::Recycle(c);
  // The surplus object is dropped when it is returned. The oldest is not pushed out for it, as the
  // next check finds the first command still at the head.
  EXPECT_EQ(Idle<Cmd>(), ProtoPoolBase<Cmd>::POOL_SIZE_LIMIT);
  // The oldest come back first.
  EXPECT_EQ(ProtoFactory::Get<Cmd>().get(), many[0].get());
}

// A message type with no pool registered, for the paths where the factory finds nothing.
struct Stranger final : ProtoMessage {};

TEST_F(ProtoTest, TypesWithoutAPoolAreLeftAlone) {
  auto stranger = std::make_shared<Stranger>();
  ProtoFactory::Recycle(stranger);
  ProtoFactory::Recycle(nullptr);
  // A type without a pool gives null instead of an exception, so callers have to check the result.
  EXPECT_EQ(ProtoFactory::Get(typeid(Stranger)), nullptr);
  EXPECT_EQ(ProtoFactory::DeepCopy(stranger.get()), nullptr);
  // A pool ignores objects of another type.
  ProtoFactory::FindPool(typeid(Cmd))->Recycle(ProtoFactory::Get<Frame>());
  EXPECT_EQ(Idle<Cmd>(), 0);
  // The first pool registered for a type stays.
  IProtoPool* pool = ProtoFactory::FindPool(typeid(Cmd));
  // The new pool is not used, and the pointer compared below stays valid because the registered
  // pool is neither replaced nor destroyed.
  ProtoFactory::AddProtoPool(typeid(Cmd), std::make_unique<OneCmdPool>());
  EXPECT_EQ(ProtoFactory::FindPool(typeid(Cmd)), pool);
  ProtoFactory::RemoveProtoPool(typeid(Cmd));
  EXPECT_EQ(ProtoFactory::Get<Cmd>(), nullptr);
}

TEST_F(ProtoTest, DeepCopy) {
  auto frame = FrameOf(1, 1);
  EXPECT_THROW(ProtoFactory::DeepCopy(frame.get()), NotImplementedError);

  // A shared pointer of its own keeps the command reachable after the frame has been recycled and
  // its lists emptied.
  auto source = frame->slot_list[0].cmd_list[0].cmd;
  MessagePtr copied = ProtoFactory::DeepCopy(source.get());
  auto copy = std::static_pointer_cast<Cmd>(copied);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), source.get());
  EXPECT_EQ(copy->cmd_id, source->cmd_id);
  EXPECT_EQ(copy->UID, source->UID);
  // Equal addresses would mean a shared array, and recycling the source below would then wipe the
  // copy's data too.
  EXPECT_NE(copy->cmd_data.get(), source->cmd_data.get());
  ProtoFactory::Recycle(frame);  // zero-fills the source's payload
  EXPECT_EQ(StringOf(source->cmd_data), "");
  EXPECT_EQ(StringOf(copy->cmd_data), "payload0");

  OneCmdPool pool;
  try {
    // The cast selects the overload that takes any message, where the type is checked at run time.
    // Reaching the line after it means that nothing was thrown.
    pool.DeepCopy(static_cast<const ProtoMessage&>(*frame));
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"data\""), std::string::npos);
  }
}

// Writes through the accessor and then reads the member directly, so a setter and getter that
// share the same wrong field can't hide it from the test.
TEST_F(ProtoTest, AccessorsReadAndWriteByFieldNumber) {
  NtfBattleFrameDataDecorator frameAccessor;
  OneSlotDecorator slotAccessor;
  CmdWithFrameDecorator cwAccessor;
  OneCmdDecorator cmdAccessor;
  auto f = ProtoFactory::Get<Frame>();
  auto s = ProtoFactory::Get<Slot>();
  auto cw = ProtoFactory::Get<CmdWithFrame>();
  auto c = ProtoFactory::Get<Cmd>();

  // columns: accessor, target, field number, value set, the field it lands in
  struct IntCase {
    const IProtoAccessor& accessor;
    ProtoMessage& target;
    int number;
    int64_t value;
    // Reads the member as int64_t, which holds both int32 and uint32 values without changing them.
    std::function<int64_t()> field;
  } ints[] = {
      {frameAccessor, *f, 1, -5, [&] { return f->time; }},
      {frameAccessor, *f, 5, 6, [&] { return f->server_from_slot; }},
      {frameAccessor, *f, 6, 7, [&] { return f->server_to_slot; }},
      {frameAccessor, *f, 7, 8, [&] { return f->server_curr_frame; }},
      {frameAccessor, *f, 8, 1, [&] { return f->is_check_frame; }},
      {slotAccessor, *s, 1, 4, [&] { return s->slot; }},
      {cwAccessor, *cw, 1, 11, [&] { return cw->server_frame; }},
      {cmdAccessor, *c, 1, -1, [&] { return c->cmd_id; }},
      {cmdAccessor, *c, 2, -1, [&] { return c->UID; }},  // unsigned: 0xFFFFFFFF
  };
  for (const IntCase& k : ints) {
    k.accessor.SetValue(k.target, ValueObject::Get(k.value), k.number);
    // Field 2 occurs once in the table, as the unsigned UID. There -1 is stored as 4294967295 and
    // has to be read back as that positive number.
    int64_t expected = k.number == 2 ? int64_t(0xFFFFFFFFu) : k.value;
    EXPECT_EQ(k.field(), expected) << k.number;
    int64_t read = 0;
    EXPECT_TRUE(k.accessor.GetValue(k.target, k.number).ToInt64(read));
    EXPECT_EQ(read, expected);
  }

  frameAccessor.SetValue(*f, ValueObject::Get(s), 3);
  slotAccessor.SetValue(*s, ValueObject::Get(cw), 3);
  cwAccessor.SetValue(*cw, ValueObject::Get(c), 2);
  cmdAccessor.SetValue(*c, ValueObject::Get(BytesOf("xy")), 3);
  // Setting a repeated field adds one element, so a single call gives a count of 1.
  EXPECT_EQ(f->slot_list.Count(), 1);
  EXPECT_EQ(&f->slot_list[0], s.get());
  EXPECT_EQ(frameAccessor.GetValue(*f, 3).Value<ValueObject::List>().size(), 1u);
  EXPECT_EQ(&s->cmd_list[0], cw.get());
  EXPECT_EQ(cw->cmd, c);
  EXPECT_EQ(cwAccessor.GetValue(*cw, 2).Message(), c.get());
  EXPECT_EQ(StringOf(cmdAccessor.GetValue(*c, 3).Value<CustomDataStruct::Bytes>()), "xy");

  // Unassigned numbers, wrong targets and wrong values are ignored.
  for (int number : {0, 2, 4, 9}) {
    // The frame uses 1, 3 and 5 to 8, so these numbers fall below, between and above its fields.
    // Reading one gives a box without a value, which differs from a box holding zero.
    frameAccessor.SetValue(*f, ValueObject::Get(int32_t(1)), number);
    EXPECT_FALSE(frameAccessor.GetValue(*f, number).HasValue()) << number;
  }
  // The accessor checks its target's type. Field 1 exists in a command as well, so without that
  // check this could overwrite the cmd_id of -1 set by the table above.
  frameAccessor.SetValue(*c, ValueObject::Get(int32_t(3)), 1);
  EXPECT_EQ(c->cmd_id, -1);
  EXPECT_FALSE(frameAccessor.GetValue(*c, 1).HasValue());
  frameAccessor.SetValue(*f, ValueObject::Get(MessagePtr(ProtoFactory::Get<Cmd>())), 3);  // not a slot
  EXPECT_EQ(f->slot_list.Count(), 1);
}

// The four threads share the same pools and compare each message with bytes encoded beforehand. An
// object or array handed to two threads at once would be likely to show as a wrong encoding.
TEST_F(ProtoTest, ThreadsDecodeAndRecycleAtOnce) {
  std::string bytes = Encode(*FrameOf(3, 4));
  std::vector<std::thread> threads;
  // Atomic because all threads may count at the same time. The result is asserted once, on the
  // main thread.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        auto f = Decode<Frame>(bytes);
        // The null test comes first so that a failed decode is counted and not dereferenced.
        // Recycling null afterwards does nothing.
        if (!f || Encode(*f) != bytes) ++wrong;
        ProtoFactory::Recycle(f);
      }
    });
  }
  // The threads capture bytes and wrong by reference, so all must finish before the count is read
  // and before these locals go out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace

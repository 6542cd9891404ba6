// The battle message codec against the reference protocol-buffer library built from the
// same schema: the same bytes both ways, on a table and on random messages.

#include <gtest/gtest.h>

#include <google/protobuf/unknown_field_set.h>

#include <random>

#include "HostLog.h"
#include "ProtoTestSupport.h"
#include "net/proto/BattleDecorators.h"
#include "net/proto/ProtoCodec.h"
#include "battle_reference.pb.h"
#include "support/EngineFixture.h"

using net::proto::CmdWithFrameDecorator;
using net::proto::MessagePtr;
using net::proto::NtfBattleFrameDataDecorator;
using net::proto::OneCmdDecorator;
using net::proto::OneSlotDecorator;
using net::proto::ProtoBufSerializer;
using net::proto::ProtoFactory;
using net::proto::ProtoMetaType;
using net::proto::ProtoTypeModel;
using services::Logger;

using namespace prototest;
namespace ref = battle_reference;

namespace {

// Our frame as a reference frame, field by field (unknown fields aside).
ref::one_cmd RefOf(const Cmd& c) {
  // A field at zero is left unset rather than set to zero, because the reference writes an
  // explicitly set zero and our codec does not. Setting every field here would make a default
  // message differ from our empty encoding.
  ref::one_cmd r;
  if (c.cmd_id) r.set_cmd_id(c.cmd_id);
  if (c.UID) r.set_uid(c.UID);
  // Null and empty differ. A null array leaves field 3 absent, while an array of length zero still
  // sets it, which gives the bytes 1A 00.
  if (c.cmd_data) r.set_cmd_data(StringOf(c.cmd_data));
  return r;
}

// Walks slots, then their entries, then each entry's command through the other RefOf. Unknown
// fields are dropped, so a comparison made through this function holds just for messages that
// carry none.
ref::ntf_battle_frame_data RefOf(const Frame& f) {
  ref::ntf_battle_frame_data r;
  if (f.time) r.set_time(f.time);
  for (int i = 0; i < f.slot_list.Count(); ++i) {
    const Slot& s = f.slot_list[i];
    auto* rs = r.add_slot_list();
    if (s.slot) rs->set_slot(s.slot);
    for (int j = 0; j < s.cmd_list.Count(); ++j) {
      const CmdWithFrame& cw = s.cmd_list[j];
      auto* rc = rs->add_cmd_list();
      if (cw.server_frame) rc->set_server_frame(cw.server_frame);
      // mutable_cmd marks the field present even when RefOf returns a message with nothing set, so
      // an empty command object becomes 12 00. A null pointer leaves the field out.
      if (cw.cmd) *rc->mutable_cmd() = RefOf(*cw.cmd);
    }
  }
  if (f.server_from_slot) r.set_server_from_slot(f.server_from_slot);
  if (f.server_to_slot) r.set_server_to_slot(f.server_to_slot);
  if (f.server_curr_frame) r.set_server_curr_frame(f.server_curr_frame);
  if (f.is_check_frame) r.set_is_check_frame(f.is_check_frame);
  return r;
}

// The data is passed as a bare pointer without a length, so what follows a first NUL byte is not
// taken in. Null leaves cmd_data unset, and "" gives an array of length zero, which is encoded.
std::shared_ptr<Cmd> MakeCmd(int32_t id, uint32_t uid, const char* data) {
  auto c = ProtoFactory::Get<Cmd>();
  c->cmd_id = id;
  c->UID = uid;
  if (data) c->cmd_data = BytesOf(data);
  return c;
}

// Each case is checked up to three ways: our encoding against the written bytes, the reference's
// encoding of the same message where RefOf has a form for it, and a decode followed by a second
// encode. The lone CmdWithFrame case has no such form, so it rests on the written bytes and the
// round trip.
TEST_F(ProtoTest, EncodesAsTheReferenceDoes) {
  // columns: case, our message, its bytes
  struct Case {
    const char* name;
    std::function<MessagePtr()> make;
    std::string hex;
  } cases[] = {
      {"an empty frame", [] { return ProtoFactory::Get<Frame>(); }, ""},
      {"time", [] { auto f = ProtoFactory::Get<Frame>(); f->time = 1; return f; }, "08 01"},
      {"is_check_frame is field 8", [] { auto f = ProtoFactory::Get<Frame>(); f->is_check_frame = 1; return f; }, "40 01"},
      {"the three slot numbers", [] {
         auto f = ProtoFactory::Get<Frame>();
         // The tags are the field number shifted left by three: 5, 6 and 7 give 28, 30 and 38. The
         // value 300 shows a two-byte varint: its low seven bits are 2C, sent as AC with the
         // continuation bit, and the remaining 2 follows.
         f->server_from_slot = 2, f->server_to_slot = 3, f->server_curr_frame = 300;
         return f;
       }, "28 02 30 03 38 AC 02"},
      {"cmd_id -1 is a ten-byte varint", [] { return MakeCmd(-1, 0, nullptr); }, "08 FF FF FF FF FF FF FF FF FF 01"},
      {"the largest UID", [] { return MakeCmd(0, 0xFFFFFFFFu, nullptr); }, "10 FF FF FF FF 0F"},
      {"empty command data is written", [] { return MakeCmd(0, 0, ""); }, "1A 00"},
      {"an empty command is written", [] {
         auto cw = ProtoFactory::Get<CmdWithFrame>();
         cw->cmd = ProtoFactory::Get<Cmd>();
         return cw;
       }, "12 00"},
      {"a frame with a slot with a command", [] {
         // The nested lengths add up from the inside. The command takes 6 bytes (08 04 1A 02 61
         // 62), the entry 4 + 6 = 10 (0A), and the slot 4 + 10 = 14 (0E). The time is assigned
         // last here and still comes first in the output, since fields are written by number. Its
         // -2 is sign-extended to 64 bits and so takes ten bytes.
         auto f = ProtoFactory::Get<Frame>();
         auto s = ProtoFactory::Get<Slot>();
         s->slot = 2;
         auto cw = ProtoFactory::Get<CmdWithFrame>();
         cw->server_frame = 3;
         cw->cmd = MakeCmd(4, 0, "ab");
         s->cmd_list.Add(cw);
         f->slot_list.Add(s);
         f->time = -2;
         return f;
       }, "08 FE FF FF FF FF FF FF FF FF 01 1A 0E 08 02 1A 0A 08 03 12 06 08 04 1A 02 61 62"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessagePtr ours = c.make();
    std::string bytes = Encode(*ours);
    EXPECT_EQ(Hex(bytes), c.hex);
    if (auto* f = dynamic_cast<Frame*>(ours.get())) {
      EXPECT_EQ(Hex(RefOf(*f).SerializeAsString()), c.hex);
    }
    if (auto* cmd = dynamic_cast<Cmd*>(ours.get())) {
      EXPECT_EQ(Hex(RefOf(*cmd).SerializeAsString()), c.hex);
    }
    // And back: decoding gives the same bytes again.
    MessagePtr back = ProtoBufSerializer::Deserialize(*std::make_unique<CustomDataStruct::MemoryStream>(BytesOf(bytes)),
                                                      typeid(*ours), int(bytes.size()));
    // The decode above is given typeid(*ours), the dynamic type of the message, so one loop serves
    // all message kinds. The assertion must stop here on failure, as the next line dereferences
    // the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(Hex(Encode(*back)), c.hex);
  }
  // The round trip alone can't prove that a field was recognised, since a value kept as an unknown
  // field would be written back with the same bytes. These two lines look at the decoded members
  // themselves.
  auto f = Decode<Frame>(Unhex("40 01"));
  EXPECT_EQ(f->is_check_frame, 1);
  EXPECT_EQ(Decode<Cmd>(Unhex("08 FF FF FF FF FF FF FF FF FF 01"))->cmd_id, -1);
}

// The reference decides what each input means: both sides parse it and write it again, and the
// outputs must match. This covers the normal form of numbers, the merging of repeated messages,
// and the place and bytes of unknown fields.
TEST_F(ProtoTest, DecodesOddButValidInputAsTheReferenceDoes) {
  // columns: case, type (frame or cmd_with_frame), input
  struct Case {
    const char* name;
    bool frame;
    // Two of the inputs, worked out: 85 80 80 80 10 is 5 + (16 << 28) = 2^32 + 5, whose low 32
    // bits leave 5. The tag 88 00 is 08 spread over two bytes, so it is still field 1 as a varint,
    // and is written back in its short form.
    std::string hex;
  } cases[] = {
      {"fields out of order", true, "40 01 08 05 28 02"},
      {"a number seen twice: the last wins", true, "08 01 08 02"},
      {"a message seen twice is merged", false, "12 02 08 01 12 02 10 05"},
      {"an int32 sent as five bytes keeps 32 bits", false, "12 06 08 FF FF FF FF 0F"},
      {"an int32 above 32 bits keeps the low ones", true, "08 85 80 80 80 10"},
      {"non-shortest varints", true, "08 81 00 28 82 80 00"},
      {"known fields under non-shortest tags", true, "88 00 05 9A 00 03 88 00 03"},
      {"a command's fields under non-shortest tags", false, "92 80 00 06 90 00 07 9A 00 00"},
      {"an explicit zero", true, "08 00 40 00"},
      {"unknown fields of every wire type", true, "10 07 21 01 02 03 04 05 06 07 08 22 02 AA BB 4D 01 02 03 04 53 08 01 54 08 01"},
      {"unknown fields between known ones", false, "08 01 18 05 12 00 25 01 00 00 00"},
      {"unknown fields in nested messages", true, "1A 08 10 01 1A 04 18 09 12 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input = Unhex(c.hex);
    std::string refBytes;
    MessagePtr ours;
    if (c.frame) {
      ref::ntf_battle_frame_data r;
      // Shows that the case really is valid input. Without it, a typing mistake in the table could
      // pass for a difference between the two decoders.
      ASSERT_TRUE(r.ParseFromString(input));
      refBytes = r.SerializeAsString();
      ours = Decode<Frame>(input);
    } else {
      ref::ntf_battle_frame_data::cmd_with_frame r;
      ASSERT_TRUE(r.ParseFromString(input));
      refBytes = r.SerializeAsString();
      ours = Decode<CmdWithFrame>(input);
    }
    ASSERT_TRUE(ours);
    // The reference writes an explicit zero back; a zero is the default and we do not.
    if (std::string(c.name) == "an explicit zero") {
      // The input 08 00 40 00 sets time and is_check_frame to zero, so nothing is left to write.
      // The continue skips the comparison below, where the reference would still have all four
      // bytes.
      EXPECT_EQ(Hex(Encode(*ours)), "");
      continue;
    }
    // For the merged case both sides must give one command holding both fields: 12 02 08 01 12 02
    // 10 05 becomes 12 04 08 01 10 05.
    EXPECT_EQ(Hex(Encode(*ours)), Hex(refBytes));
  }
}

// Random messages, kept to what both sides mean the same way: a zero number is absent.
class Randomizer {
 public:
  // A fixed seed makes a failing message number repeatable with the same standard library. The
  // engine's sequence is set by the C++ standard, but the way uniform_int_distribution uses it is
  // not, so another library may produce other messages.
  explicit Randomizer(uint32_t seed) : rng_(seed) {}

  // Zero comes up in two of eight draws, so absent fields are common. Small values of both signs,
  // the two limits and raw 32-bit values share the rest. Negative values matter because they are
  // encoded in ten bytes.
  int32_t Int() {
    switch (Pick(8)) {
      case 0:
      case 1: return 0;
      // The added 1 keeps the range at 1 to 100, so zero, which callers treat as absent, comes
      // from the cases above.
      case 2: return int32_t(Pick(100)) + 1;
      case 3: return -int32_t(Pick(100)) - 1;
      case 4: return INT32_MIN;
      case 5: return INT32_MAX;
      default: return int32_t(rng_());
    }
  }
  // A quarter of the draws are zero. The others split evenly between full 32-bit values and 0 to
  // 299, a range that crosses from one-byte to two-byte varints at 128.
  uint32_t UInt() { return Pick(4) == 0 ? 0 : Pick(2) ? uint32_t(rng_()) : Pick(300); }
  // Pick(100) gives 0 to 99, so 0 percent is never true and 100 percent is true every time.
  bool Chance(int percent) { return Pick(100) < uint32_t(percent); }
  // Both bounds of the distribution are inclusive, hence n - 1. n must be at least 1, because for
  // 0 the subtraction wraps to the largest uint32_t.
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  // Gives 0 to 39 bytes of arbitrary value, NUL among them, so the result has to be handled with
  // its length. An empty result is still a present field once it is set.
  std::string Data() {
    std::string s(Pick(40), '\0');
    for (auto& ch : s) ch = char(rng_());
    return s;
  }

  // Adds an unknown field to a reference message, with a number its type does not use.
  void Unknown(google::protobuf::Message& m, std::initializer_list<int> numbers) {
    auto* set = m.GetReflection()->MutableUnknownFields(&m);
    // The caller lists numbers free in that message type. A number in use would be parsed as the
    // known field, perhaps under a wrong wire type. Numbers from 16 up also exercise tags longer
    // than one byte.
    int number = *(numbers.begin() + Pick(uint32_t(numbers.size())));
    switch (Pick(5)) {
      case 0: set->AddVarint(number, rng_()); break;
      case 1: set->AddFixed32(number, rng_()); break;
      case 2: set->AddFixed64(number, uint64_t(rng_()) << 32 | rng_()); break;
      case 3: set->AddLengthDelimited(number, Data()); break;
      // The number inside the group belongs to the group, so 1 does not clash with field 1 of the
      // surrounding message.
      default: set->AddGroup(number)->AddVarint(1, Pick(1000)); break;
    }
  }

  ref::one_cmd Cmd() {
    ref::one_cmd c;
    // Calling the setter with zero would make the reference write an explicit zero, and our
    // encoder would drop it. The byte comparisons in the tests below depend on such fields staying
    // unset.
    if (int32_t v = Int()) c.set_cmd_id(v);
    if (uint32_t v = UInt()) c.set_uid(v);
    if (Chance(80)) c.set_cmd_data(Data());
    if (Chance(15)) Unknown(c, {4, 9, 200});
    return c;
  }

  // Builds up to three slots with up to four entries each. Some entries have no command, and
  // unknown fields can appear at every level, so the decoder must keep them with the message they
  // came in.
  ref::ntf_battle_frame_data Frame() {
    ref::ntf_battle_frame_data f;
    if (int32_t v = Int()) f.set_time(v);
    for (uint32_t i = Pick(4); i > 0; --i) {
      auto* s = f.add_slot_list();
      if (int32_t v = Int()) s->set_slot(v);
      for (uint32_t j = Pick(5); j > 0; --j) {
        auto* cw = s->add_cmd_list();
        if (int32_t v = Int()) cw->set_server_frame(v);
        if (Chance(85)) *cw->mutable_cmd() = Cmd();
        if (Chance(10)) Unknown(*cw, {3, 15, 4000});
      }
      if (Chance(10)) Unknown(*s, {2, 4, 16});
    }
    if (int32_t v = Int()) f.set_server_from_slot(v);
    if (int32_t v = Int()) f.set_server_to_slot(v);
    if (int32_t v = Int()) f.set_server_curr_frame(v);
    if (int32_t v = Int()) f.set_is_check_frame(v);
    if (Chance(15)) Unknown(f, {2, 4, 9, 100000});
    return f;
  }

 private:
  std::mt19937 rng_;
};

// Compares whole encodings, so a lost value, a changed field order or a misplaced unknown field
// shows up as differing bytes.
TEST_F(ProtoTest, RandomReferenceFramesDecodeAndEncodeToTheSameBytes) {
  Randomizer random(20240611);
  for (int i = 0; i < 3000; ++i) {
    std::string bytes = random.Frame().SerializeAsString();
    std::string error;
    auto ours = Decode<Frame>(bytes, &error);
    ASSERT_TRUE(ours) << error << "\n" << Hex(bytes);
    ASSERT_EQ(Hex(Encode(*ours)), Hex(bytes)) << "message " << i;
    // Returning the message makes later rounds decode into used objects. A field left over from an
    // earlier message would then appear in the next comparison.
    ProtoFactory::Recycle(ours);
  }
  // Command data arrays are returned with their messages, so the number of idle arrays must stay
  // bounded, however many of the 3000 messages went through.
  EXPECT_LE(CustomDataStruct::StreamBufferPool::bufferCount(), 501);
}

TEST_F(ProtoTest, RandomFramesOfOursReadTheSameInTheReference) {
  // Our frames come from decoding the reference's, then change through the fields.
  Randomizer random(77);
  for (int i = 0; i < 3000; ++i) {
    auto ours = Decode<Frame>(random.Frame().SerializeAsString());
    ASSERT_TRUE(ours);
    ours->time = random.Int();
    ours->is_check_frame = random.Int();
    for (int s = 0; s < ours->slot_list.Count(); ++s) {
      auto& slot = ours->slot_list[s];
      for (int c = 0; c < slot.cmd_list.Count(); ++c) {
        auto& cw = slot.cmd_list[c];
        // The string from Data() lives until the end of the full expression, so its c_str() is
        // valid throughout the call. Replacing the pointer also covers commands that have no
        // unknown fields and commands without data.
        if (random.Chance(30)) cw.cmd = MakeCmd(random.Int(), random.UInt(), random.Chance(50) ? random.Data().c_str() : nullptr);
      }
    }
    std::string bytes = Encode(*ours);
    ref::ntf_battle_frame_data r;
    ASSERT_TRUE(r.ParseFromString(bytes)) << Hex(bytes);
    // The reference parses our bytes and writes them in its own form. Equality shows that our
    // field order and varint lengths already have that form.
    ASSERT_EQ(Hex(r.SerializeAsString()), Hex(bytes)) << "message " << i;
    // The values, not only the bytes.
    ASSERT_EQ(r.time(), ours->time);
    // Matching bytes are not enough: a value sent under a wrong number would survive in the
    // reference as an unknown field and be written back unchanged. Reading it through the named
    // getter rules that out.
    ASSERT_EQ(r.is_check_frame(), ours->is_check_frame);
    ASSERT_EQ(r.slot_list_size(), ours->slot_list.Count());
    for (int s = 0; s < r.slot_list_size(); ++s) {
      ASSERT_EQ(r.slot_list(s).cmd_list_size(), ours->slot_list[s].cmd_list.Count());
      for (int c = 0; c < r.slot_list(s).cmd_list_size(); ++c) {
        const auto& cw = ours->slot_list[s].cmd_list[c];
        ASSERT_EQ(r.slot_list(s).cmd_list(c).has_cmd(), cw.cmd != nullptr);
        if (cw.cmd) {
          ASSERT_EQ(r.slot_list(s).cmd_list(c).cmd().cmd_id(), cw.cmd->cmd_id);
          ASSERT_EQ(r.slot_list(s).cmd_list(c).cmd().uid(), cw.cmd->UID);
          // The reference reads absent data as an empty string, so this line relies on StringOf
          // giving one for a null array. The byte comparison above is what tells absent from
          // empty.
          ASSERT_EQ(r.slot_list(s).cmd_list(c).cmd().cmd_data(), StringOf(cw.cmd->cmd_data));
        }
      }
    }
    ProtoFactory::Recycle(ours);
  }
}

// Decodes one_cmd as the outermost message, which the frame tests reach just as a nested one with
// a length in front.
TEST_F(ProtoTest, RandomCommandsBothWays) {
  Randomizer random(5);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes = random.Cmd().SerializeAsString();
    auto ours = Decode<Cmd>(bytes);
    ASSERT_TRUE(ours);
    ASSERT_EQ(Hex(Encode(*ours)), Hex(bytes));
    ProtoFactory::Recycle(ours);
  }
}

// An accessor without the whole-message encoding: the codec walks its fields one by one.
template <class Decorator>
struct FieldByField : Decorator {
  // Field access is inherited from the decorator, so a difference in the output would come from
  // the route the codec takes and not from the values it is given.
  bool EncodesWhole() const override { return false; }
};

TEST_F(ProtoTest, FieldByFieldEncodingWritesTheSameBytes) {
  // The model is given the bare addresses of these accessors, so they have to outlive it. Declared
  // before it, they are destroyed after it.
  FieldByField<NtfBattleFrameDataDecorator> frame;
  FieldByField<OneSlotDecorator> slot;
  FieldByField<CmdWithFrameDecorator> cmdWithFrame;
  FieldByField<OneCmdDecorator> cmd;
  auto model = ProtoTypeModel::CreateDefault();
  // All four message kinds need replacing. One left out would still be encoded whole, with
  // everything nested in it, and the test would no longer cover that part.
  model->SetAccessor(typeid(Frame), &frame);
  model->SetAccessor(typeid(Slot), &slot);
  model->SetAccessor(typeid(CmdWithFrame), &cmdWithFrame);
  model->SetAccessor(typeid(Cmd), &cmd);
  const ProtoMetaType& meta = *model->Find(typeid(Frame));
  Randomizer random(99);
  for (int i = 0; i < 500; ++i) {
    std::string bytes = random.Frame().SerializeAsString();
    auto ours = Decode<Frame>(bytes);
    ASSERT_TRUE(ours);
    // Write receives no capacity, so the buffer must have exactly the size Measure reports. The
    // check on the returned end pointer shows that the two agree byte for byte, which matching
    // nested lengths depend on.
    std::string out(net::proto::codec::Measure(meta, *ours), '\0');
    uint8_t* end = net::proto::codec::Write(meta, *ours, reinterpret_cast<uint8_t*>(out.data()));
    ASSERT_EQ(end - reinterpret_cast<uint8_t*>(out.data()), ptrdiff_t(out.size()));
    ASSERT_EQ(Hex(out), Hex(bytes));
    ProtoFactory::Recycle(ours);
  }
}

// An accessor without the whole-message decoding: the codec sets its fields one by one.
template <class Decorator>
struct DecodedFieldByField : Decorator {
  bool DecodesWhole() const override { return false; }
};

// Runs valid frames, every prefix of one frame and every single-bit change of it through both
// decoding routes. A change to one route has to be made in the other as well, down to the wording
// and byte position of its errors.
TEST_F(ProtoTest, FieldByFieldDecodingReadsWhatTheWholeDecodingReads) {
  // The same model as the serializer's, its accessors setting one field at a time: every
  // message kind and field kind through the accessors' typed forms and the generic codec.
  DecodedFieldByField<NtfBattleFrameDataDecorator> frame;
  DecodedFieldByField<OneSlotDecorator> slot;
  DecodedFieldByField<CmdWithFrameDecorator> cmdWithFrame;
  DecodedFieldByField<OneCmdDecorator> cmd;
  auto model = ProtoTypeModel::CreateDefault();
  model->SetAccessor(typeid(Frame), &frame);
  model->SetAccessor(typeid(Slot), &slot);
  model->SetAccessor(typeid(CmdWithFrame), &cmdWithFrame);
  model->SetAccessor(typeid(Cmd), &cmd);
  // These hooks point the model at the same factory and buffer pool that the tests use, so the
  // objects it creates can be returned with ProtoFactory::Recycle.
  model->createObject = &ProtoFactory::Get;
  model->recycleObject = &ProtoFactory::Recycle;
  model->getBuffer = [](int size) { return CustomDataStruct::StreamBufferPool::GetBuffer(size); };
  const ProtoMetaType& meta = *model->Find(typeid(Frame));

  // Both succeed and encode the same, or both fail with the same error.
  engine::Log::SetConsoleEcho(false);
  auto same = [&](const std::string& input) {
    std::string wholeError;
    auto whole = Decode<Frame>(input, &wholeError);
    // The codec fills a message supplied by the caller, unlike Decode<Frame>, which returns null
    // on failure. This one therefore exists in both outcomes and is recycled at the end in both.
    auto each = ProtoFactory::Get<Frame>();
    std::string eachError;
    bool ok = net::proto::codec::Decode(*model, meta, *each, reinterpret_cast<const uint8_t*>(input.data()), input.size(), eachError);
    ASSERT_EQ(ok, whole != nullptr) << (ok ? wholeError : eachError) << "\n" << Hex(input);
    if (ok) {
      ASSERT_EQ(Hex(Encode(*each)), Hex(Encode(*whole))) << Hex(input);
    } else {
      ASSERT_EQ(eachError, wholeError) << Hex(input);
    }
    ProtoFactory::Recycle(each);
    ProtoFactory::Recycle(whole);
  };
  Randomizer random(41);
  for (int i = 0; i < 500; ++i) same(random.Frame().SerializeAsString());
  ref::ntf_battle_frame_data r = random.Frame();
  while (r.slot_list_size() < 2) r = random.Frame();
  std::string bytes = r.SerializeAsString();
  for (size_t n = 0; n <= bytes.size(); ++n) same(bytes.substr(0, n));
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      // The exclusive or toggles a single bit. Over all positions this produces wrong field
      // numbers, wire types, lengths and continuation bits as well as plain changed values.
      changed[i] = char(changed[i] ^ (1 << bit));
      same(changed);
    }
  }
  // Reached even after a failed comparison, because an ASSERT inside the lambda leaves just the
  // lambda. The echo was off since many of the inputs are meant to fail.
  engine::Log::SetConsoleEcho(true);
}

class ProtoBadInputTest : public ProtoTest {
 protected:
  // Each pool holds idle objects and the buffer pool idle arrays, so that a decode takes
  // from them and a balanced count shows everything came back.
  void Prewarm() {
    // All objects are held here before the first goes back. Returning each at once would hand out
    // the same object on the next round and leave a single idle one instead of eight.
    std::vector<MessagePtr> taken;
    for (int i = 0; i < 8; ++i) {
      taken.insert(taken.end(),
                   {ProtoFactory::Get<Frame>(), ProtoFactory::Get<Slot>(), ProtoFactory::Get<CmdWithFrame>(), ProtoFactory::Get<Cmd>()});
    }
    for (auto& m : taken) ProtoFactory::Recycle(m);
    for (int size = 1; size <= 8; ++size) {
      for (int i = 0; i < 4; ++i) CustomDataStruct::StreamBufferPool::RecycleBuffer(CustomDataStruct::NewBytes(size));
    }
  }
  std::vector<int> Counts() {
    return {Idle<Frame>(), Idle<Slot>(), Idle<CmdWithFrame>(), Idle<Cmd>(), CustomDataStruct::StreamBufferPool::bufferCount()};
  }
};

TEST_F(ProtoBadInputTest, FailsWithAClearErrorAndReturnsEverythingItTook) {
  // 23 is the start tag of field 4 (4 << 3 | 3) and 24 its end tag. Every group is closed, so the
  // depth of 101, one over the limit, is the sole reason to fail.
  std::string deep = std::string(101, '\x23') + std::string(101, '\x24');  // groups of field 4 in groups
  // columns: case, input, words of the error
  struct Case {
    const char* name;
    std::string bytes;
    // Matched as a part of the message, so a case can give the type and position or just the
    // reason. Positions count from the start of the whole input, even inside nested messages. A
    // truncated varint is reported where its value starts and a wrong wire type at the tag: in 1A
    // 05 0D the tag 0D is byte 2.
    std::string error;
  } cases[] = {
      {"a truncated varint", Unhex("08 FF"), "battle.ntf_battle_frame_data at byte 1: truncated varint"},
      {"a varint of eleven bytes", Unhex("08 FF FF FF FF FF FF FF FF FF FF 01"), "varint longer than 10 bytes"},
      {"a length past the end", Unhex("1A 05 08 01"), "at byte 1: length 5 runs past the end (2 bytes left)"},
      {"a varint running out of its message with input to spare", Unhex("1A 02 08 FF 01 00 00 00 00 00 00 00 00 00"),
       "battle.ntf_battle_frame_data.one_slot at byte 3: truncated varint"},
      {"a known field of a command with the wrong wire type", Unhex("1A 06 1A 04 12 02 18 01"),
       "battle.one_cmd at byte 6: wrong wire type 0 (varint) for field 3 (cmd_data), which is length-delimited"},
      {"a known field with the wrong wire type", Unhex("0A 01 00"),
       "wrong wire type 2 (length-delimited) for field 1 (time), which is varint"},
      {"the wrong wire type in a nested message", Unhex("1A 05 0D 01 00 00 00"),
       "battle.ntf_battle_frame_data.one_slot at byte 2: wrong wire type 5 (fixed32) for field 1 (slot)"},
      {"field number 0", Unhex("00 01"), "field number 0"},
      {"wire type 7", Unhex("0F"), "invalid wire type 7 (field 1)"},
      {"an end-group with no start", Unhex("24"), "end-group tag of field 4 without a start-group"},
      {"a group with no end", Unhex("23 08 01"), "group of field 4 has no end"},
      {"a group ended by another field", Unhex("23 2C"), "group of field 4 ends as field 5"},
      {"groups nested too deep", deep, "groups nested deeper than 100"},
      {"a truncated fixed64", Unhex("11 01 02"), "truncated fixed64"},
      {"a nested length past its parent", Unhex("1A 03 1A 05 08"), "length 5 runs past the end"},
      {"failing after whole commands were read",
       Unhex("1A 0A 1A 08 12 06 1A 04 61 62 63 64 1A 0A 1A 08 12 06 1A 04 61 62 63 64 08 FF"), "truncated varint"},
      {"failing inside a command after its data", Unhex("1A 0C 1A 0A 12 08 1A 04 61 62 63 64 10 FF"), "truncated varint"},
  };
  Prewarm();
  std::vector<int> before = Counts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Logger::ResetState();
    std::string error;
    auto f = Decode<Frame>(c.bytes, &error);
    EXPECT_FALSE(f);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(nettest::HostLogged("ProtoBufSerializer.Deserialize: " + error));
    // Equal counts mean that a partly built frame was taken apart again. In the case that fails
    // after whole commands, two slots, two entries, two commands and two four-byte arrays are in
    // use when the last varint breaks off.
    EXPECT_EQ(Counts(), before);
  }
}

TEST_F(ProtoBadInputTest, EveryPrefixAndEveryByteChangeOfAFrameIsSafe) {
  engine::Log::SetConsoleEcho(false);
  Randomizer random(3);
  ref::ntf_battle_frame_data r = random.Frame();
  while (r.slot_list_size() < 2) r = random.Frame();
  std::string bytes = r.SerializeAsString();
  Prewarm();
  auto check = [&](const std::string& input) {
    // A null result is acceptable here, as many changes make the input invalid. The test asks that
    // decoding ends normally and that an accepted message is stable.
    auto f = Decode<Frame>(input);
    if (f) {
      // Whatever decodes encodes and decodes to itself.
      std::string again = Encode(*f);
      auto g = Decode<Frame>(again);
      ASSERT_TRUE(g);
      // Compared with the first re-encoding and not with the input, which may hold longer varints
      // or explicit zeros that are not written back.
      ASSERT_EQ(Encode(*g), again);
      ProtoFactory::Recycle(f);
      ProtoFactory::Recycle(g);
    }
  };
  for (size_t n = 0; n <= bytes.size(); ++n) check(bytes.substr(0, n));
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[i] = char(changed[i] ^ (1 << bit));
      check(changed);
    }
  }
  engine::Log::SetConsoleEcho(true);
}

TEST_F(ProtoTest, StreamsAreReadAndWrittenAtTheirPosition) {
  auto a = ProtoFactory::Get<Frame>();
  a->time = 7;
  auto b = ProtoFactory::Get<Cmd>();
  b->cmd_id = 300;
  CustomDataStruct::MemoryStream stream(CustomDataStruct::NewBytes(64));
  ASSERT_TRUE(ProtoBufSerializer::Serialize(stream, *a));
  // The messages carry no length of their own, so the caller has to keep it. Here the frame takes
  // 2 bytes (08 07) and the command 3 (08 AC 02), and reading back needs exactly these numbers.
  int64_t first = stream.Position();
  ASSERT_TRUE(ProtoBufSerializer::Serialize(stream, *b));
  int64_t second = stream.Position() - first;
  stream.SetPosition(0);
  EXPECT_EQ(ProtoBufSerializer::Deserialize<Frame>(stream, int(first))->time, 7);
  // Decoding moves the position by the length asked for, which is what lets the next message be
  // read without a seek.
  EXPECT_EQ(stream.Position(), first);
  EXPECT_EQ(ProtoBufSerializer::Deserialize<Cmd>(stream, int(second))->cmd_id, 300);

  // Too little room: nothing written, the position stays.
  Logger::ResetState();
  CustomDataStruct::MemoryStream small(CustomDataStruct::NewBytes(2));
  // One of the two bytes is already behind the position, so the room left is 1 and not the size of
  // the array.
  small.SetPosition(1);
  std::string error;
  EXPECT_FALSE(ProtoBufSerializer::Serialize(small, *b, &error));
  EXPECT_EQ(error, "battle.one_cmd needs 3 bytes, the stream has 1 left at position 1");
  EXPECT_EQ(small.Position(), 1);
  // More bytes asked for than the stream has.
  stream.SetPosition(0);
  EXPECT_FALSE(ProtoBufSerializer::Deserialize<Frame>(stream, 65, &error));
  EXPECT_EQ(error, "battle.ntf_battle_frame_data: 65 bytes asked for, the stream has 64 left");
  EXPECT_TRUE(nettest::HostLogged("ProtoBufSerializer.Serialize: battle.one_cmd needs 3 bytes"));
}

}  // namespace

// Bytes are one type to scripts: a file's bytes (Engine.ByteArray), a web response's
// bytes, a pooled CustomDataStruct.ByteArray and a Lua string all go wherever a host
// method takes bytes; a pooled array stays itself on the way; errors name both types in
// full.

#include <gtest/gtest.h>

#include <string>

#include "core/ScriptClasses.h"
#include "net/SocketScriptClasses.h"
#include "net/buffers/StreamBufferPool.h"
#include "net/proto/ProtoBufSerializer.h"
#include "support/LoopbackServer.h"
#include "support/ScriptFixture.h"
#include "support/StepUntil.h"

using core::RegisterCoreScriptClasses;
using net::RegisterNetSocketScriptClasses;
using net::proto::ProtoBufSerializer;

namespace {

using CustomDataStruct::StreamBufferPool;

// A battle command as the wire has it: cmd_id 7, UID 300, cmd_data "hi".
const std::string kCommand("\x08\x07\x10\xAC\x02\x1A\x02hi", 9);

// The fixture's base takes a single registration function, so this one joins the two sets of
// classes whose byte types are to meet in one machine.
void RegisterClasses() {
  RegisterCoreScriptClasses();
  RegisterNetSocketScriptClasses();
}

// The serializer and the buffer pool are static and outlive a test, so both are brought to a fresh
// state before any chunk runs. The helpers defined here are Lua globals, because each later Run is
// a chunk of its own.
class OneByteType : public testsupport::ScriptTest {
 protected:
  OneByteType() : ScriptTest(&RegisterClasses) {
    ProtoBufSerializer::Instance().Dispose();
    ProtoBufSerializer::Instance().Init();
    StreamBufferPool::Clear();
    // The scripts' files are the data folder's.
    dir_.Write("persistent/file.bytes", std::string("\x01\x02\x03\x04", 4));
    // The same bytes are read from a file here and served by the web server in a later test, so
    // IsCommand can check both routes.
    dir_.Write("persistent/command.bytes", kCommand);
    // The long brackets keep Lua from reading backslashes in a Windows path as escapes.
    Run("dir = [[" + (dir_.Path() / "persistent").string() + "]]");
    Run(R"(
      SB, Pool, X = CustomDataStruct.StreamBuffer, CustomDataStruct.StreamBufferPool, CustomDataStruct.BinaryWriterExtensions
      function Contents(s) return s:ToArray():ToString() end
      function IsCommand(cmd)
        return cmd ~= nil and cmd.cmd_id == 7 and cmd.UID == 300 and cmd.cmd_data:ToString() == "hi"
      end
    )");
  }
  // Arrays left in the static pool would otherwise be handed out, and counted, in the next test.
  ~OneByteType() override { StreamBufferPool::Clear(); }
};

// The offsets in the copies come as source first, then target, then count. CopyFrom(bytes, 0, 2,
// 4) leaves two zeros in front of the four bytes. CopyTo(e, 1, 2, 3) takes 2, 3, 4 from the stored
// bytes 1, 2, 3, 4 and puts them at index 2 of e, giving 0, 0, 2, 3, 4, 0.
TEST_F(OneByteType, BytesOfEveryFormGoWhereverBytesAreTaken) {
  // Columns: what goes where, a chunk whose asserts hold.
  const std::pair<const char*, const char*> cases[] = {
      {"a file's bytes into a stream buffer", R"(
        local bytes = GameUtility.SafeReadAllBytes(dir .. "/file.bytes")
        local s = SB(8, true, true)
        s:CopyFrom(bytes, 0, 2, bytes.Length)
        assert(Contents(s) == "\0\0\1\2\3\4\0\0", Contents(s))
      )"},
      {"a file's bytes into the binary writer", R"(
        local s = SB(2, true, true)
        X.WriteBuffer(s.binaryWriter, GameUtility.SafeReadAllBytes(dir .. "/file.bytes"), 1, 2)
        assert(Contents(s) == "\2\3")
      )"},
      {"a file's bytes into the serializer", R"(
        local bytes = GameUtility.SafeReadAllBytes(dir .. "/command.bytes")
        assert(IsCommand(ProtoBufSerializer.Deserialize(bytes, battle.one_cmd, bytes.Length)))
      )"},
      {"a pooled array into a file", R"(
        local a = Pool.GetBuffer(3)
        a[0], a[1], a[2] = 65, 66, 67
        assert(GameUtility.SafeWriteAllBytes(dir .. "/out.bytes", a))
        assert(GameUtility.SafeReadAllText(dir .. "/out.bytes") == "ABC")
      )"},
      {"a pooled array into a new Engine.ByteArray", R"(
        local e = Engine.ByteArray(CustomDataStruct.ByteArray.FromString("xyz"))
        assert(e.Length == 3 and e:ToString() == "xyz")
      )"},
      {"a Lua string into a stream buffer and a file", R"(
        local s = SB(3, true, true)
        s:CopyFrom("abc", 1, 0, 2)
        assert(Contents(s) == "bc\0")
        assert(GameUtility.SafeWriteAllBytes(dir .. "/s.bytes", "abc"))
        assert(GameUtility.SafeReadAllText(dir .. "/s.bytes") == "abc")
      )"},
      {"an Engine.ByteArray into the value box, as a CustomDataStruct.ByteArray", R"(
        local held = ValueObject.Get(Engine.ByteArray("ab")):Value()
        assert(held:ToString() == "ab" and held:Get(1) == 98)
      )"},
      {"an Engine.ByteArray given to the pool: the pool zeroes a copy, not the script's bytes", R"(
        local e = Engine.ByteArray("ab")
        Pool.RecycleBuffer(e)
        assert(e:ToString() == "ab" and Pool.bufferCount == 1)
      )"},
      {"a stream buffer copied into an Engine.ByteArray, in place", R"(
        local s = SB(4, true, true)
        X.WriteInt(s.binaryWriter, 0x04030201)
        local e = Engine.ByteArray(6)
        s:CopyTo(e, 1, 2, 3)
        assert(e:ToString() == "\0\0\2\3\4\0", e:ToString())
      )"},
  };
  // The chunks share one machine and one pool, so their order matters: the case that expects a
  // bufferCount of 1 holds because no chunk before it returns an array. A new case that recycles
  // one has to come later or take it out again.
  for (const auto& [what, chunk] : cases) {
    SCOPED_TRACE(what);
    Run(chunk);
  }
}

TEST_F(OneByteType, AWebResponsesBytesGoIntoTheSerializerAndAStream) {
  testsupport::LoopbackServer server;
  server.Route("/command", testsupport::Reply{200, kCommand, "application/octet-stream"});
  // req is a global because the wait and the checks below are separate chunks that must find it
  // again.
  Run("req = Engine.WebRequest.Get('" + server.Url("/command") + "'); assert(req:Send())");
  ASSERT_TRUE(testsupport::StepUntil(E(), [&] { return Eval<bool>("req.isDone"); }));
  // The response's bytes are read twice, once directly and once through a stream buffer. The
  // stream's position is set to 0 before it is handed over, so that the command is read from its
  // first byte.
  Run(R"(
    assert(not req.hasError, req.error)
    local bytes = req.bytes
    assert(IsCommand(ProtoBufSerializer.Deserialize(bytes, battle.one_cmd, bytes.Length)))
    local s = SB(bytes.Length, true, true)
    s:CopyFrom(bytes, 0, 0, bytes.Length)
    s:SetPosition(0)
    assert(IsCommand(ProtoBufSerializer.Deserialize(s, battle.one_cmd, bytes.Length)))
  )");
}

// rawequal ignores any __eq metamethod, so equal contents are not enough: it must be the very same
// Lua value. A copy made on the way would put a different array into the pool, and the last assert
// would fail. The second GetBuffer asks for the same length, 4, to get the returned array back.
TEST_F(OneByteType, APooledArrayIsItselfWhereverItGoes) {
  Run(R"(
    local a = Pool.GetBuffer(4)
    assert(rawequal(ValueObject.Get(a):Value(), a), "a shared parameter takes the array itself")
    local s = SB(4, true, true)
    s:CopyFrom(a, 0, 0, 4)
    assert(GameUtility.SafeWriteAllBytes(dir .. "/a.bytes", a))
    Pool.RecycleBuffer(a)
    assert(Pool.bufferCount == 1)
    assert(rawequal(Pool.GetBuffer(4), a), "whoever received the array returned it")
  )");
}

// Both byte classes end in ByteArray, so a message with the short name alone could not tell them
// apart. CopyTo refuses a Lua string although CopyFrom accepts one: Lua strings cannot be changed,
// so they can be a source of bytes but not a target. Its message lists both accepted forms, as the
// call matches neither.
TEST_F(OneByteType, ErrorsNameBothTypesInFull) {
  // Columns: a chunk that must fail, a part of its message.
  const std::pair<const char*, const char*> cases[] = {
      {"local a = CustomDataStruct.ByteArray(2); a.Get(Engine.ByteArray(2), 0)",
       "bad self to 'ByteArray.Get' (CustomDataStruct.ByteArray expected, got Engine.ByteArray)"},
      {"SB(2, true, true):CopyFrom(SB(2, true, true), 0, 0, 1)",
       "bad argument #1 to 'StreamBuffer.CopyFrom' (CustomDataStruct.ByteArray expected, got CustomDataStruct.StreamBuffer)"},
      {"GameUtility.SafeWriteAllBytes(dir .. '/x', SB(2, true, true))",
       "bad argument #2 to 'GameUtility.SafeWriteAllBytes' (Engine.ByteArray expected, got CustomDataStruct.StreamBuffer)"},
      {"GameUtility.SafeWriteAllBytes(dir .. '/x', Engine.GameObject('tank'))",
       "(Engine.ByteArray expected, got Engine.GameObject)"},
      {"Pool.RecycleStream(Engine.ByteArray(2))",
       "(CustomDataStruct.StreamBuffer expected, got Engine.ByteArray)"},
      {"SB(2, true, true):CopyTo('ab', 0, 0, 1)",
       "it takes (CustomDataStruct.ByteArray, Int32, Int32, Int32) or (Engine.ByteArray, Int32, Int32, Int32)"},
      {"Engine.ByteArray(SB(2, true, true))", "(a length or bytes expected, got CustomDataStruct.StreamBuffer)"},
  };
  for (const auto& [chunk, part] : cases) {
    std::string message = Fails(chunk);
    // Only a part is searched for, so the text around it, such as a chunk position, may vary. The
    // chunk and the full message are printed on failure to show which row it was.
    EXPECT_NE(message.find(part), std::string::npos) << chunk << ": " << message;
  }
}

}  // namespace

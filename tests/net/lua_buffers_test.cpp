// The pooled buffers from real Lua: a frame built with the named writes, arrays keeping
// their identity through the pool, and hotfix of a method, a static and a constructor.

#include <gtest/gtest.h>

#include <memory>

#include "support/ScriptFixture.h"
#include "engine/lua/Machine.h"
#include "net/SocketScriptClasses.h"
#include "net/buffers/StreamBufferPool.h"

using net::RegisterNetSocketScriptClasses;

namespace {

using CustomDataStruct::StreamBufferPool;

class LuaBuffersTest : public testsupport::ScriptTest {
 protected:
  LuaBuffersTest() : ScriptTest(&RegisterNetSocketScriptClasses) {}
  void SetUp() override { StreamBufferPool::Clear(); }
  void TearDown() override {
    Stop();
    StreamBufferPool::Clear();
  }
};

TEST_F(LuaBuffersTest, AFrameIsWrittenWithTheNamedWritesAndItsArrayGoesBackToThePool) {
  Run(R"(
    local X, Pool = CustomDataStruct.BinaryWriterExtensions, CustomDataStruct.StreamBufferPool
    local s = Pool.GetStream(9, true, false)
    local w = s.binaryWriter
    X.WriteInt(w, 5)
    X.WriteByte(w, 7)
    X.WriteShort(w, -2)
    X.WriteString(w, "a")
    assert(s:Position() == 9, s:Position())
    local frame = s:ToArray()
    assert(frame.Length == 9)
    assert(frame:ToString() == "\5\0\0\0\7\254\255\1a", frame:ToString())
    Pool.RecycleStream(s)
    Pool.RecycleBuffer(frame)
    assert(Pool.bufferCount == 1)
    local again = Pool.GetBuffer(9)
    assert(again == frame, "the pooled array is the same Lua value")
    assert(again:Get(0) == 0, "returned arrays are zero-filled")
  )");
}

// Characters from Lua are a Lua string (UTF-8); the ranged form's index and count count
// UTF-16 units, as ReadChars does. No length goes before them, and a WriteChar value that
// one UTF-16 unit cannot hold is an error, not a cut-down character.
TEST_F(LuaBuffersTest, CharactersAreWrittenAsTheirUtf8BytesWithoutALength) {
  // columns: the write (w is the writer, X the extensions), the bytes written (a Lua
  // string), or a part of the error when it must fail
  struct Case {
    const char* write;
    const char* bytes;
    const char* error;
  };
  const Case cases[] = {
      {"X.WriteChars(w, 'abc')", "'abc'", nullptr},
      {"X.WriteChars(w, '')", "''", nullptr},
      {"X.WriteChars(w, 'h\\u{E9}\\u{1F600}')", "'h\\u{E9}\\u{1F600}'", nullptr},
      {"X.WriteChars(w, 'abcd', 1, 2)", "'bc'", nullptr},
      {"X.WriteChars(w, '\\u{E9}t\\u{E9}!', 1, 2)", "'t\\u{E9}'", nullptr},
      {"X.WriteChars(w, 'a\\u{1F600}b', 1, 2)", "'\\u{1F600}'", nullptr},  // a pair is two units
      {"X.WriteChars(w, 'a\\u{1F600}b', 1, 1)", "'\\u{FFFD}'", nullptr},   // half a pair
      {"X.WriteChars(w, 'a\\xFFb')", "'a\\u{FFFD}b'", nullptr},            // not UTF-8
      {"X.WriteChars(w, 'abc', 3, 0)", "''", nullptr},
      {"X.WriteChars(w, 'abc', 2, 2)", nullptr, "Characters 2..4 are outside the 3 given"},
      {"X.WriteChars(w, 'abc', -1, 1)", nullptr, "Characters -1..0 are outside the 3 given"},
      {"X.WriteChar(w, 0xE9)", "'\\u{E9}'", nullptr},
      {"X.WriteChar(w, 0xFFFF)", "'\\u{FFFF}'", nullptr},
      {"X.WriteChar(w, 0x10000)", nullptr, "0x10000 does not fit one UTF-16 unit"},
      {"X.WriteChar(w, 0x1F600)", nullptr, "0x1F600 does not fit one UTF-16 unit"},
      {"X.WriteChar(w, -1)", nullptr, "-1 does not fit one UTF-16 unit"},
      {"X.WriteChar(w, 0xD800)", nullptr, "half of a surrogate pair"},
  };
  for (const Case& c : cases) {
    const std::string chunk = std::string(R"(
      local X = CustomDataStruct.BinaryWriterExtensions
      local s = CustomDataStruct.StreamBuffer(16, true, true)
      local w = s.binaryWriter
      ok, err = pcall(function() )") + c.write + R"( end)
      written = s:GetBuffer():ToString():sub(1, s:Position())
    )";
    Run(chunk);
    if (c.error) {
      EXPECT_FALSE(Eval<bool>("ok")) << c.write;
      EXPECT_NE(LuaText("err").find(c.error), std::string::npos) << c.write << ": " << LuaText("err");
      EXPECT_EQ(Eval<std::string>("written"), "") << c.write << ": nothing is written";
    } else {
      EXPECT_TRUE(Eval<bool>("ok")) << c.write << ": " << LuaText("err");
      EXPECT_EQ(Eval<std::string>("written"), Eval<std::string>(c.bytes)) << c.write;
    }
  }
}

TEST_F(LuaBuffersTest, HotfixOfAMethodAStaticAndAConstructor) {
  Run(R"(
    local X, SB = CustomDataStruct.BinaryWriterExtensions, CustomDataStruct.StreamBuffer
    local s = SB(4, true, true)
    hotfix.set("StreamBuffer", "ClearBuffer", function(self) cleared = self end)
    hotfix.set("BinaryWriterExtensions", "WriteInt", function(w, v) X.WriteByte(w, v + 1) end)
    X.WriteInt(s.binaryWriter, 1)
    assert(s:Position() == 1)
    assert(s:GetBuffer():Get(0) == 2)
    s:ClearBuffer()
    assert(cleared == s and s:GetBuffer():Get(0) == 2)
    hotfix.clear("StreamBuffer", "ClearBuffer")
    hotfix.clear("BinaryWriterExtensions", "WriteInt")
    s:ClearBuffer()
    assert(s:GetBuffer():Get(0) == 0)
    hotfix.set("StreamBuffer", "ctor", function(self, size) made = size end)
    local t = SB(16, true, true)
    assert(made == 16 and t.size == 0, "the replacement ran instead of the body")
    hotfix.clear("StreamBuffer", "ctor")
    assert(SB(16, true, true).size == 16)
  )");
}

}  // namespace

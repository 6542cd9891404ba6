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

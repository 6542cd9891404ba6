/*
 * Checks how a stack trace turns into text, in three stages: shortening a source path, building
 * the line of one frame, and taking a whole trace from a live call. The first two tests run tables
 * of inputs through the formatter. The last walks the real stack, so it relies on a helper whose
 * own frame must survive optimisation.
 */
#include <gtest/gtest.h>

#include "services/StackTraceText.h"

using services::FormatStackFrame;
using services::GetStackTrace;
using services::ShortenStackPath;

namespace {

TEST(StackTraceText, PathsAreShownFromTheirAssetsFolder) {
  // columns: file path of the frame, path shown
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\proj\\Game\\Assets\\Scripts\\Tank.cs", "/Assets/Scripts/Tank.cs"},
      {"/home/dev/game/assets/lua/main.lua", "/assets/lua/main.lua"},
      {"Assets/Scripts/Tank.cs", "Assets/Scripts/Tank.cs"},  // at the start: kept whole
      {"/work/src/core/GameUtility.cpp", "/work/src/core/GameUtility.cpp"},
      {"build\\gen\\myassets/x.cpp", "assets/x.cpp"},  // no "/assets/": the bare "assets/"
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenStackPath(c.in), c.out) << c.in;
}

// The return type, a trailing const, the clone suffix and the ABI tag are dropped, and the "::"
// before the method becomes a dot. An empty file or "unknown" in either case shown leaves out the
// place, even when a line number is given.
TEST(StackTraceText, FrameLinesNameTypeMethodParametersAndPlace) {
  // columns: demangled function, file, line, the frame's line
  struct Case {
    const char* function;
    const char* file;
    int line;
    const char* out;
  } cases[] = {
      {"Networks::KrTcpNetwork::Send(int, std::string const&) const", "D:\\g\\Assets\\Net\\Tcp.cs", 42,
       "Networks::KrTcpNetwork.Send(int, std::string const&) (at /Assets/Net/Tcp.cs:42)\n"},
      {"BulletScript::Stop()", "unknown", 7, "BulletScript.Stop()\n"},
      {"BulletScript::Stop()", "UNKNOWN", 7, "BulletScript.Stop()\n"},
      {"main", "", 0, "main()\n"},
      {"void Pool<Bullet>::Put<int>(int)", "/src/Pool.h", 3, "Pool<Bullet>.Put<int>(int) (at /src/Pool.h:3)\n"},
      {"(anonymous namespace)::Helper(float) [clone .cold]", "", 0, "(anonymous namespace).Helper(float)\n"},
      {"GetStackTrace[abi:cxx11](int)", "", 0, "GetStackTrace(int)\n"},
  };
  for (const Case& c : cases) {
    engine::StackFrame f;
    f.function = c.function;
    f.file = c.file;
    f.line = c.line;
    EXPECT_EQ(FormatStackFrame(f), c.out) << c.function;
  }
}

// Kept out of line so that it has a frame of its own, the one expected at skip 1.
__attribute__((noinline)) std::string TraceFromHere(int skip) {
  std::string t = GetStackTrace(skip);
  // Leaves work to do after the call, so it cannot become a tail call that replaces this frame.
  asm volatile("" ::: "memory");
  return t;
}

TEST(StackTraceText, GetStackTraceStartsAtTheAskedFrame) {
  std::string zero = TraceFromHere(0), one = TraceFromHere(1);
  EXPECT_TRUE(zero.starts_with("services.GetStackTrace(int)")) << zero;
  EXPECT_TRUE(one.starts_with("(anonymous namespace).TraceFromHere(int) (at ")) << one;
  EXPECT_NE(one.find("stack_trace_text_test.cpp:"), std::string::npos) << one;
  // GoogleTest turns TEST(A, B) into a class A_B_Test with a TestBody method, hence this name for
  // the caller's frame.
  EXPECT_NE(one.find("GetStackTraceStartsAtTheAskedFrame_Test.TestBody()"), std::string::npos) << one;
}

}  // namespace

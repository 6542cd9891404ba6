/*
 * Checks that a captured stack begins at the function asking for it, that the log attaches such
 * stacks to errors but not to plain messages, and that mangled names become readable. The first
 * test captures through a small helper and looks for the helper and the test body by name. The
 * second records what a log listener receives.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/StackTrace.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Inlining would remove this function's own frame, which the test expects at index 0.
__attribute__((noinline)) std::vector<StackFrame> CaptureHere() {
  auto frames = CaptureStackTrace();
  // Work after the call keeps it from becoming a tail call, which would also drop the frame.
  asm volatile("" ::: "memory");
  return frames;
}

TEST(StackTrace, StartsAtTheCallerWithFileAndLine) {
  std::vector<StackFrame> frames = CaptureHere();
  ASSERT_FALSE(frames.empty());
  EXPECT_NE(frames[0].function.find("CaptureHere"), std::string::npos) << frames[0].function;
#if IRONVALE_TEST_HAVE_LINES
  EXPECT_NE(frames[0].file.find("stack_trace_test.cpp"), std::string::npos) << frames[0].file;
  EXPECT_GT(frames[0].line, 0);
#endif
  // The test body is further out.
  bool body = false;
  for (const StackFrame& f : frames) body |= f.function.find("StartsAtTheCallerWithFileAndLine") != std::string::npos;
  EXPECT_TRUE(body) << FormatStackTrace(frames);
}

TEST(StackTrace, EngineErrorsCarryTheWritersStackButPlainLogsDoNot) {
  Log::SetConsoleEcho(false);
  testsupport::LogCapture capture;
  std::vector<std::pair<LogType, std::string>> seen;
  // The stack arrives as a view, so it is copied to outlive the callback.
  int id = Log::AddListener([&](LogType t, std::string_view, std::string_view stack) { seen.emplace_back(t, std::string(stack)); });
  Log::Info("plain");
  Log::Error("broken");
  Log::Write(LogType::Exception, "thrown", "given stack");
  Log::WriteConsole(LogType::Error, "console only");
  Log::RemoveListener(id);
  // Fatal on mismatch, because the checks below index three entries.
  ASSERT_EQ(seen.size(), 3u) << "WriteConsole reaches no subscriber";
  EXPECT_EQ(seen[0].second, "");
  EXPECT_NE(seen[1].second.find("EngineErrorsCarryTheWritersStack"), std::string::npos) << seen[1].second;
  EXPECT_EQ(seen[2].second, "given stack");
}

TEST(StackTrace, DemangleLeavesPlainNamesAlone) {
  EXPECT_EQ(Demangle("_ZN6engine3LogE"), "engine::Log");
  EXPECT_EQ(Demangle("main"), "main");
  EXPECT_EQ(Demangle(nullptr), "");
}

}  // namespace

#pragma once
// A fresh engine per test, with its persistent folder in a temporary folder, stepped with
// a fixed frame time. Nothing is shared between tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

namespace testsupport {

// Collects engine log messages while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::string> Messages(engine::LogType type) const;
  std::vector<std::string> All() const;
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  int id_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Makes a new engine (the old one goes first), e.g. to test a restart.
  void Restart();
  engine::Engine& E() { return *engine_; }
  void Step(int frames = 1);
  engine::Settings MakeSettings() const;

  TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
  double frameTime_ = 1.0 / 60.0;
};

}  // namespace testsupport

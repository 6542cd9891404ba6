// Engine systems at teardown: they hear OnShutdown before any object is destroyed, and
// go after the objects, newest first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Global, so that it outlives the engine whose teardown writes to it.
std::vector<std::string> shutdownJournal;

class Watcher : public Component {
 public:
  void OnDestroy() override { shutdownJournal.push_back("object destroyed"); }
};

// Each N makes a distinct type, so System<NamedSystem<1>>() and System<NamedSystem<2>>() yield two
// separate systems.
template <int N>
class NamedSystem : public EngineSystem {
 public:
  explicit NamedSystem(Engine&) {}
  ~NamedSystem() override { shutdownJournal.push_back("system " + std::to_string(N) + " gone"); }
  void OnShutdown() override { shutdownJournal.push_back("system " + std::to_string(N) + " shutdown"); }
};

class SystemTest : public testsupport::EngineTest {};

TEST_F(SystemTest, ShutdownRunsBeforeObjectsGoAndSystemsGoNewestFirst) {
  shutdownJournal.clear();
  GameObject::Create("watched").AddComponent<Watcher>();
  // The order of these two calls is what the test measures: shutdown follows it (1, 2),
  // destruction reverses it (2, 1).
  E().System<NamedSystem<1>>();
  E().System<NamedSystem<2>>();
  // Tears the engine down inside the test, while the journal can still be checked.
  engine_.reset();
  EXPECT_EQ(shutdownJournal, (std::vector<std::string>{"system 1 shutdown", "system 2 shutdown", "object destroyed", "system 2 gone",
                                               "system 1 gone"}));
}

}  // namespace

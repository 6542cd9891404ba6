// Frames leaving the renderer: PNG snapshots of a headless run, and a desktop window on a
// virtual X server.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/GlFixture.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/present/DesktopWindow.h"
#include "engine/render/present/FrameSnapshots.h"

namespace {

using engine::Color;
using testsupport::GlTest;

class PresentationTest : public GlTest {
 protected:
  // At the settings' screen size, not the small one of the pixel tests.
  void SetUp() override {
    GlTest::SetUp();
    E().SetScreenSize({E().GetSettings().Screen().width, E().GetSettings().Screen().height});
  }
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(PresentationTest, SnapshotsAreValidPngsOfTheScreenEveryNFramesAndTheLast) {
  MakeCamera({0, 0, -5}, Color::Red());
  auto& snapshots = E().System<engine::FrameSnapshots>();
  const std::filesystem::path folder = dir_.Path() / "frames" / "run";
  ASSERT_TRUE(snapshots.Start(*renderer_, folder, 2));
  Step(5);
  snapshots.OnShutdown();
  ASSERT_EQ(snapshots.Written().size(), 3u);
  EXPECT_EQ(snapshots.Written()[0].filename(), "frame-000002.png");
  EXPECT_EQ(snapshots.Written()[1].filename(), "frame-000004.png");
  EXPECT_EQ(snapshots.Written()[2].filename(), "frame-000005.png");
  for (const auto& file : snapshots.Written()) {
    engine::Result<std::shared_ptr<engine::Texture2D>> png = engine::Texture2D::FromPng(file.string(), ReadFile(file));
    ASSERT_TRUE(png) << file << ": " << png.Error();
    EXPECT_EQ((*png)->Width(), E().GetSettings().Screen().width);
    EXPECT_EQ((*png)->Height(), E().GetSettings().Screen().height);
    EXPECT_EQ((*png)->GetPixel32(10, 10), (engine::Color32{255, 0, 0, 255}));
  }
}

TEST_F(PresentationTest, ASnapshotFolderThatCannotBeMadeIsRefusedSayingWhy) {
  const std::filesystem::path file = dir_.Path() / "a-file";
  std::ofstream(file) << "x";
  engine::Status s = E().System<engine::FrameSnapshots>().Start(*renderer_, file / "frames", 1);
  ASSERT_FALSE(s);
  EXPECT_NE(s.Error().find("cannot be made"), std::string::npos) << s.Error();
}

// A virtual X server of the test's own, on a display it picks itself, stopped with the test.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it takes connections; at most 20 s.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      char c;
      const ssize_t n = read(fds[0], &c, 1);
      if (n == 1 && c == '\n') break;
      if (n == 1) number += c;
      if (n == 0) break;  // it ended
      if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

bool HaveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

TEST_F(PresentationTest, AWindowUnderXvfbOpensDrawsEveryFrameAndCloses) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb here (Debian package xvfb; scripts/bootstrap installs it)";
  Xvfb server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.Display().c_str(), 1);
  MakeCamera({0, 0, -5}, Color::Green());
  auto& window = E().System<engine::DesktopWindow>();
  engine::Status opened = window.Open(*renderer_, "ironvale test");
  ASSERT_TRUE(opened) << opened.Error();
  // 750 x 1334 does not fit a 1024-high desktop: scaled down, keeping its shape.
  const glm::ivec2 size = window.Size();
  EXPECT_LE(size.y, 1024);
  EXPECT_GT(size.y, 600);
  EXPECT_NEAR(float(size.x) / float(size.y), 750.0f / 1334.0f, 0.01f);
  Step(3);
  EXPECT_EQ(window.FramesShown(), 3);
  std::optional<engine::Color32> shown = window.PixelAt(size.x / 2, size.y / 2);
  ASSERT_TRUE(shown);
  EXPECT_COLOR_NEAR(*shown, (engine::Color32{0, 255, 0, 255}), 2);
  // A click at the window's top left quarter is touch 0 at the same place of the screen,
  // counted from its bottom left; a key is a key; closing is a quit.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = size.x / 4;
  e.button.y = size.y / 4;
  SDL_PushEvent(&e);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&key);
  Step(2);  // read at the end of one frame, seen in the next
  ASSERT_EQ(E().GetInput().TouchCount(), 1);
  const engine::Vector2 at = E().GetInput().GetTouch(0).position;
  EXPECT_NEAR(at.x, 750.0f / 4, 3);
  EXPECT_NEAR(at.y, 1334.0f * 3 / 4, 3);
  EXPECT_TRUE(E().GetInput().GetKey(engine::KeyCode::Escape));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Step();
  EXPECT_TRUE(E().QuitRequested());
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  unsetenv("DISPLAY");
}

}  // namespace

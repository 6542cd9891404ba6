/*
 * Builds a spinning turret on a tank and a director that plays a timed story, then reports their
 * counters. RegisterDemoScene only stores the scene's builder under its name. Once built, the
 * components run from the engine's frame callbacks, counting as they go. DemoSummary later finds
 * the objects by name, so the names and the parenting in the builder must match its lookups.
 */
#include "app/DemoScene.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app {

using namespace engine;

namespace {

// Turns its object about world up and counts its calls.
class Spinner : public Component {
 public:
  std::string_view TypeName() const override { return "Spinner"; }
  float degreesPerSecond = 90.0f;
  int updates = 0;
  int fixedSteps = 0;

  void Start() override { Log::Infof("[frame {}] {}: Start", Time::FrameCount(), Name()); }
  void Update() override {
    ++updates;
    // Scaling by the frame time makes the speed independent of the frame rate: at 90 degrees a
    // second, a frame of 1/60 s turns 1.5 degrees.
    GetTransform().Rotate(math::kUp, degreesPerSecond * Time::DeltaTime(), Space::World);
  }
  void FixedUpdate() override { ++fixedSteps; }
};

// Drives a short story with a sequence, a repeating named call and an event.
class Director : public Component {
 public:
  std::string_view TypeName() const override { return "Director"; }
  Event<int> onWave;
  int ticks = 0;
  int waves = 0;

  // Ties the text "Tick" to the method; InvokeRepeating in Start passes the same text, so rename
  // both together. The table is built once and shared by all directors.
  const NamedCalls* Calls() const override {
    static const NamedCalls calls = NamedCalls().Add("Tick", &Director::Tick);
    return &calls;
  }

  void Start() override {
    onWave.Add([this](int wave) {
      ++waves;
      Log::Infof("[frame {}] {}: wave {} raised", Time::FrameCount(), Name(), wave);
    });
    // First call after 0.25 s, then every 0.5 s: 0.25, 0.75, 1.25 and so on.
    InvokeRepeating("Tick", 0.25f, 0.5f);
    StartCoroutine(Story());
  }

  void Tick() {
    ++ticks;
    Log::Infof("[frame {}] {}: Tick {} at {:.2f} s", Time::FrameCount(), Name(), ticks, Time::Now());
  }

  // Runs across many frames, giving control back at each co_await. It raises two waves, so a
  // finished story leaves waves at 2.
  Sequence Story() {
    Log::Infof("[frame {}] {}: sequence started", Time::FrameCount(), Name());
    co_await WaitForSeconds{0.5f};
    Log::Infof("[frame {}] {}: half a second passed", Time::FrameCount(), Name());
    onWave.Raise(1);
    GameObject& crate = GameObject::Create("Crate");
    crate.GetTransform().SetPosition({2, 0, 3});
    Log::Infof("[frame {}] {}: created Crate; it goes in one second", Time::FrameCount(), Name());
    Object::Destroy(&crate, 1.0f);
    // Counts frames, while Crate's removal counts seconds: at 60 frames a second this is half a
    // second and Crate still exists at wave 2. The wait below covers whatever time is left.
    co_await WaitFrames{30};
    onWave.Raise(2);
    co_await WaitUntil{[] { return GameObject::Find("Crate") == nullptr; }};
    Log::Infof("[frame {}] {}: Crate is gone", Time::FrameCount(), Name());
  }
};

}  // namespace

void RegisterDemoScene(Engine& engine) {
  engine.RegisterScene("Demo", [](Scene&) {
    GameObject& tank = GameObject::Create("Tank");
    GameObject& turret = GameObject::Create("Turret");
    turret.GetTransform().SetParent(&tank.GetTransform(), false);
    turret.GetTransform().SetLocalPosition({0, 1, 0});
    turret.AddComponent<Spinner>();
    GameObject& director = GameObject::Create("Director");
    director.AddComponent<Director>();
  });
}

std::string DemoSummary(Engine& engine) {
  std::string out;
  const TimeState& t = engine.Clock();
  out += fmt::format("ran {} frames, {:.3f} s of game time\n", t.frameCount, t.now);
  // An object or component that is not found just leaves its line out.
  if (GameObject* turret = GameObject::Find("Tank/Turret")) {
    if (auto* s = turret->GetComponent<Spinner>()) {
      Vector3 f = turret->GetTransform().Forward();
      out += fmt::format("Turret: {} updates, {} fixed steps, facing ({:.3f}, {:.3f}, {:.3f}), {:.1f} degrees about up\n",
                         s->updates, s->fixedSteps, f.x, f.y, f.z, turret->GetTransform().EulerAngles().y);
    }
  }
  if (GameObject* d = GameObject::Find("Director")) {
    if (auto* dir = d->GetComponent<Director>()) {
      out += fmt::format("Director: {} ticks, {} waves\n", dir->ticks, dir->waves);
    }
  }
  out += fmt::format("{} objects remain in the scene\n", engine.GameObjectCount());
  return out;
}

}  // namespace app

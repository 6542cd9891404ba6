#pragma once
// A small battle scene per test: walls on TileWall, monster capsules with pawns, scene
// pawns, bullet-blockers and bullets, monsters with their MonsterScript, and the monster
// template of templates/ (loaded through a real bundle), on a fresh engine stepped at
// 1/64 s (a binary fraction, so that times add up exactly) with a Lua machine that knows
// the battle's classes. A Recorder writes down a bullet's events as short lines, a
// MonsterLog a monster's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/framework/PawnType.h"
#include "battle/units/MonsterScript.h"
#include "battle/units/ScriptClasses.h"
#include "battle/weapons/BulletScript.h"
#include "battle/weapons/ScriptClasses.h"
#include "core/ScriptClasses.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/Logger.h"
#include "support/BundleFiles.h"
#include "support/MathExpect.h"
#include "support/ScriptFixture.h"

namespace battletest {

using battle::BulletHitInfo;
using battle::BulletScript;
using battle::BulletScriptParam;
using battle::Layer;
using battle::MonsterAnimatorHit;
using battle::MonsterScript;
using battle::PawnScript;
using engine::GameObject;
using engine::Object;
using engine::Vector3;

inline constexpr double kFrame = 1.0 / 64.0;

// A bullet's events in the order raised, one line each:
//   "hit <pawn> p<pierce> b<bounce>", "end", "pass <pawn>", "bounce <count>", "bullet <id>"
// with the positions beside them.
struct Recorder {
  std::vector<std::string> lines;
  std::vector<Vector3> points;
  std::vector<BulletHitInfo> hits;
  std::vector<Vector3> bounceDirs;

  void Watch(BulletScript& b) {
    b.onHit.Add([this](const BulletHitInfo& h) {
      lines.push_back(fmt::format("hit {} p{} b{}", h.PawnID, h.PierceCount, h.BounceCount));
      points.push_back(h.Position);
      hits.push_back(h);
    });
    b.onMoveEnd.Add([this](Vector3 p) {
      lines.push_back("end");
      points.push_back(p);
    });
    b.onPass.Add([this](Vector3 p, int pawn) {
      lines.push_back(fmt::format("pass {}", pawn));
      points.push_back(p);
    });
    b.onBounce.Add([this](Vector3 p, Vector3 dir, int count) {
      lines.push_back(fmt::format("bounce {}", count));
      points.push_back(p);
      bounceDirs.push_back(dir);
    });
    b.onHitBullet.Add([this](int id, Vector3 p, Vector3) {
      lines.push_back(fmt::format("bullet {}", id));
      points.push_back(p);
    });
  }
  // The lines up to the first "end", and that "end".
  std::vector<std::string> UntilEnd() const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      out.push_back(l);
      if (l == "end") break;
    }
    return out;
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  void Clear() {
    lines.clear();
    points.clear();
    hits.clear();
    bounceDirs.clear();
  }
};

// A monster's events in the order raised, one line each:
//   "end true" / "end false", "move <mark>", "born", "reset", "hit <muzzle> <muzzle1>",
//   "touch"
// with the monster's position at each, and the touch points and normals.
struct MonsterLog {
  std::vector<std::string> lines;
  std::vector<Vector3> at;
  std::vector<MonsterAnimatorHit> hits;
  std::vector<Vector3> touchPoints, touchNormals;
  std::vector<float> touchTimes;

  void Watch(MonsterScript& m) {
    engine::Transform* node = &m.GetTransform();
    auto note = [this, node](std::string line) {
      lines.push_back(std::move(line));
      at.push_back(node->Position());
    };
    m.onMoveEnd.Add([note](bool ended) { note(ended ? "end true" : "end false"); });
    m.onMove.Add([note](float mark) { note(fmt::format("move {:g}", mark)); });
    m.onBornOver.Add([note] { note("born"); });
    m.onAnimReset.Add([note] { note("reset"); });
    m.onAnimHit.Add([this, note](const MonsterAnimatorHit& h) {
      note(fmt::format("hit {} {}", h.MuzzleIndex, h.MuzzleIndex1));
      hits.push_back(h);
    });
    m.onCollideMaster.Add([this, note](Vector3 point, Vector3 normal) {
      note("touch");
      touchPoints.push_back(point);
      touchNormals.push_back(normal);
      touchTimes.push_back(engine::Time::Now());
    });
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  void Clear() {
    lines.clear();
    at.clear();
    hits.clear();
    touchPoints.clear();
    touchNormals.clear();
    touchTimes.clear();
  }
};

inline int Mask(std::initializer_list<int> layers) {
  int m = 0;
  for (int l : layers) m |= 1 << l;
  return m;
}

// The battle's classes and the core utilities they use (BezierMaker).
inline void RegisterBattleClasses() {
  core::RegisterCoreScriptClasses();
  battle::RegisterWeaponsScriptClasses();
  battle::RegisterUnitsScriptClasses();
}

class BattleTest : public testsupport::ScriptTest {
 protected:
  BattleTest() : ScriptTest(&RegisterBattleClasses) {
    E().SetFrameTime(kFrame);
    services::Logger::ResetState();
  }
  ~BattleTest() override { services::Logger::ResetState(); }

  static GameObject& Place(const std::string& name, Vector3 position, int layer) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.SetLayer(layer);
    return go;
  }
  // A wall: a box on TileWall.
  static GameObject& Wall(Vector3 center, Vector3 size) {
    GameObject& go = Place("Wall", center, Layer::TileWall);
    go.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    return go;
  }
  // A monster: an upright capsule on Monster with a pawn of type "Monster".
  static PawnScript& Monster(Vector3 feet, int id, float radius = 0.5f, float height = 2.0f) {
    GameObject& go = Place(fmt::format("Monster{}", id), feet + Vector3(0, height / 2, 0), Layer::Monster);
    auto& capsule = go.AddComponent<engine::physics::CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    PawnScript& pawn = go.AddComponent<PawnScript>();
    pawn.PawnType = std::string(battle::PawnType::Monster);
    pawn.PawnID = id;
    return pawn;
  }
  // A scene unit: a box on Scene with a pawn of type "Scene".
  static PawnScript& ScenePawn(Vector3 center, Vector3 size, int id) {
    GameObject& go = Place(fmt::format("Scene{}", id), center, Layer::Scene);
    go.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    PawnScript& pawn = go.AddComponent<PawnScript>();
    pawn.PawnType = std::string(battle::PawnType::Scene);
    pawn.PawnID = id;
    return pawn;
  }
  // A blocker of monster bullets: a box on MonsterBulletBlock, no pawn.
  static GameObject& Blocker(Vector3 center, Vector3 size) {
    GameObject& go = Place("Blocker", center, Layer::MonsterBulletBlock);
    go.AddComponent<engine::physics::BoxCollider>().SetSize(size);
    return go;
  }
  // A bullet object at `position`, with a sphere collider (off until Init says CanBeHit).
  static BulletScript& Bullet(Vector3 position, bool collider = false) {
    GameObject& go = Place("Bullet", position, Layer::Bullet);
    if (collider) go.AddComponent<engine::physics::SphereCollider>();
    return go.AddComponent<BulletScript>();
  }
  // A straight-flying record: speed, range and mask as given.
  static BulletScriptParam Straight(Vector3 dir, float speed, float range, int mask) {
    BulletScriptParam p;
    p.ID = 1;
    p.FlyType = 1;
    p.Direction = dir;
    p.Speed = speed;
    p.MaxDistance = range;
    p.TargetLayerMask = mask;
    return p;
  }
  // Steps until `done` holds, at most `frames` frames; how many it took (frames + 1: never).
  template <class F>
  int StepUntil(F done, int frames) {
    for (int i = 1; i <= frames; ++i) {
      Step();
      if (done()) return i;
    }
    return frames + 1;
  }

  static int WallsAndUnits() { return Mask({Layer::Monster, Layer::Scene, Layer::TileWall}); }

  // A monster of Monster(...) with its MonsterScript, set up without turret: movable, its
  // block mask as given (walls and water by default).
  static MonsterScript& Walker(Vector3 feet, int id, float radius = 0.5f, int blockMask = Layer::StaticBlockLayer) {
    PawnScript& pawn = Monster(feet, id, radius);
    MonsterScript& m = pawn.GetGameObject().AddComponent<MonsterScript>();
    m.Init(true, nullptr, blockMask);
    return m;
  }
  // The player's tank as monsters meet it: a capsule on Player with a pawn of type "Player".
  static PawnScript& Player(Vector3 feet, float radius = 0.5f) {
    GameObject& go = Place("Player", feet + Vector3(0, 1, 0), Layer::Player);
    auto& capsule = go.AddComponent<engine::physics::CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(2);
    PawnScript& pawn = go.AddComponent<PawnScript>();
    pawn.PawnType = std::string(battle::PawnType::Player);
    pawn.PawnID = 1;
    return pawn;
  }

  // An object of the monster template in templates/, standing at `feet`; its
  // MonsterScript is not set up yet.
  GameObject& LoadMonster(Vector3 feet) {
    if (!monsterBundle_) {
      const std::filesystem::path dir = IRONVALE_BATTLE_TEMPLATES;
      testsupport::BundleEntries entries;
      for (const char* name : {"Monster.prefab", "Monster.controller", "Turret.controller"}) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        entries.emplace_back(std::string(kTemplateFolder) + name, text.str());
      }
      monsterBundle_ = engine::AssetBundle::LoadFromMemory(std::make_shared<std::string>(testsupport::MakeBundle(entries)),
                                                           "monsters");
    }
    auto prefab = monsterBundle_ ? monsterBundle_->LoadAsset<engine::ObjectTemplate>(std::string(kTemplateFolder) + "Monster.prefab")
                                 : nullptr;
    EXPECT_TRUE(prefab) << "the monster template loads";
    if (!prefab) return GameObject::Create("NoMonster");
    GameObject* go = engine::Instantiate(*prefab);
    go->GetTransform().SetPosition(feet);
    return *go;
  }

 private:
  static constexpr const char* kTemplateFolder = "Assets/AssetsPackage/Battle/";
  std::shared_ptr<engine::AssetBundle> monsterBundle_;
};

}  // namespace battletest

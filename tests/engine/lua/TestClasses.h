#pragma once
// Small host classes for the binding's tests: a component with every kind of member, a
// shared record, a value record. Registered by RegisterTestClasses().

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/OrderedMap.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/reflect/Value.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace testclasses {

struct ShotParam {
  SCRIPT_VALUE(ShotParam)
  float speed = 1;
  int pierce = 0;
  std::string tag;
};

// A record shared between host and scripts; counts the live ones. Scripts index it as a
// list (inv[i] from 0, inv.Count, inv:Add/Remove/Clear).
class Inventory : public std::enable_shared_from_this<Inventory> {
  SCRIPT_CLASS(Inventory)

 public:
  Inventory();
  explicit Inventory(int capacity);
  ~Inventory();
  int Capacity() const;
  void Add(const std::string& item);
  bool Remove(const std::string& item);
  void Clear();
  int Count() const;
  static int live;

  std::vector<std::string> items;
  int capacity = 4;
};

class Turret : public engine::Component {
  SCRIPT_CLASS(Turret)

 public:
  Turret();
  // Overloads chosen by argument count and types.
  std::string Aim(int target);
  std::string Aim(float angle);
  std::string Aim(const std::string& name);
  std::string Aim(engine::Vector3 point, float speed);
  // A result and two out parameters.
  bool Probe(float distance, engine::Vector3& hit, int& count);
  void SetCode(int8_t code);
  void SetMask(uint32_t mask);
  void SetBig(int64_t value);
  int Fire(int shots);
  void Shoot(const ShotParam& p);
  void Throw(const std::string& message);
  int CallBack(const std::function<int(int)>& fn, int value);
  void SetHandler(std::function<void(const std::string&)> handler);
  void RunHandler(const std::string& text);
  void Fill(std::vector<int>& out, int n);
  static int Twice(int v);
  void Raise(int value);
  std::function<int(int)> MakeAdder(int n);
  std::function<void(const std::string&)> GetHandler() const;

  float heat = 0;
  int ammo = 10;
  std::vector<int> marks;
  std::vector<uint8_t> blob;
  engine::OrderedMap<std::string, std::string> params;
  engine::Event<int> onFire;
  engine::Event<Turret&, const std::string&> onReport;
  std::shared_ptr<Inventory> inventory;
  std::map<int, std::string> crew;
  std::shared_ptr<engine::Texture> skin;  // an engine object the host shares
  ShotParam lastShot;
  std::function<void(const std::string&)> handler;
  int fired = 0;
  static int constructed;
};

// A class in a dotted namespace with a nested record and enumeration.
class Garage {
  SCRIPT_CLASS(Garage)

 public:
  enum class Slot { Empty = 0, Parked = 1 };
  struct Spot {
    SCRIPT_VALUE(Spot)
    int number = 0;
    Slot state = Slot::Empty;
  };
  static Spot Park(int number);
  static std::string Describe(const engine::reflect::Value& v);
  static engine::Event<int> onOpen;
  static int opened;
};

void RegisterTestClasses();

}  // namespace testclasses

/*
 * Implements the host classes that the Lua binding tests act on, and describes them to the
 * reflection layer. Method bodies start with a hotfix check that names the method and passes its
 * parameters, then do something small that a test can observe, such as storing a value, returning
 * a label or raising an event. The Bind functions map script names to these members, and
 * RegisterTestClasses must run before scripts can use them.
 */
#include "TestClasses.h"

#include <stdexcept>

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace testclasses {

// Both constructors add one and the destructor takes one off, so tests can tell when the last
// owner has let go.
int Inventory::live = 0;
int Turret::constructed = 0;

Inventory::Inventory() {
  HOTFIX_CTOR();
  ++live;
}
Inventory::Inventory(int cap) : capacity(cap) {
  HOTFIX_CTOR(cap);
  ++live;
}
Inventory::~Inventory() { --live; }
int Inventory::Capacity() const {
  HOTFIX(Capacity);
  return capacity;
}
void Inventory::Add(const std::string& item) {
  HOTFIX(Add, item);
  items.push_back(item);
}

// Removes only the first match and returns false if there is none. It returns straight after
// erase, which invalidates the iterator.
bool Inventory::Remove(const std::string& item) {
  HOTFIX(Remove, item);
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (*it == item) {
      items.erase(it);
      return true;
    }
  }
  return false;
}
void Inventory::Clear() {
  HOTFIX(Clear);
  items.clear();
}
int Inventory::Count() const {
  HOTFIX(Count);
  return int(items.size());
}

void Inventory::Bind(engine::reflect::ClassBuilder<Inventory>& c) {
  c.Constructor<>();
  c.Constructor<int>();
  c.Method("Capacity", &Inventory::Capacity);
  c.Method("Add", &Inventory::Add);
  c.Method("Remove", &Inventory::Remove);
  c.Method("Clear", &Inventory::Clear);
  c.Property("Count", &Inventory::Count);
  // Size, getter and setter for inv[i]. The accessors index the vector directly and so rely on i
  // lying in 0..size-1.
  c.Indexer([](Inventory& inv) { return inv.items.size(); },
            [](Inventory& inv, int64_t i) -> const std::string& { return inv.items[size_t(i)]; },
            [](Inventory& inv, int64_t i, std::string v) { inv.items[size_t(i)] = std::move(v); });
  c.Field("items", &Inventory::items);
}

void ShotParam::Bind(engine::reflect::ClassBuilder<ShotParam>& c) {
  c.Constructor<>();
  c.Field("speed", &ShotParam::speed);
  c.Field("pierce", &ShotParam::pierce);
  c.Field("tag", &ShotParam::tag);
}

Turret::Turret() {
  HOTFIX_CTOR();
  ++constructed;
}
// Each Aim overload returns a label for its own parameter types, so the result shows which one the
// binding picked.
std::string Turret::Aim(int target) {
  HOTFIX(Aim, target);
  return "int";
}
std::string Turret::Aim(float angle) {
  HOTFIX(Aim, angle);
  return "float";
}
std::string Turret::Aim(const std::string& name) {
  HOTFIX(Aim, name);
  return "string";
}
std::string Turret::Aim(engine::Vector3 point, float speed) {
  HOTFIX(Aim, point, speed);
  return "vector,float";
}
// The outputs derive from the input: a distance of 7.5 gives hit (7.5, 0, 0) and a count of 2.
bool Turret::Probe(float distance, engine::Vector3& hit, int& count) {
  HOTFIX(Probe, distance, hit, count);
  hit = {distance, 0, 0};
  count = 2;
  return true;
}
void Turret::SetCode(int8_t code) {
  HOTFIX(SetCode, code);
  ammo = code;
}
void Turret::SetMask(uint32_t mask) {
  HOTFIX(SetMask, mask);
  // Keeps the low eight bits so that the result fits an int: 4294967295 is stored as 255.
  ammo = int(mask & 0xff);
}
void Turret::SetBig(int64_t value) {
  HOTFIX(SetBig, value);
  // The remainder fits an int for any input and keeps the sign: 9223372036854775807 gives 807, and
  // -1234 gives -234.
  ammo = int(value % 1000);
}
int Turret::Fire(int shots) {
  HOTFIX(Fire, shots);
  // The total is updated before the event, so listeners already see the new count. Fire(2) and
  // then Fire(3) on a new turret return 2 and 5.
  fired += shots;
  onFire.Raise(shots);
  return fired;
}
void Turret::Shoot(const ShotParam& p) {
  HOTFIX(Shoot, p);
  lastShot = p;
}
void Turret::Throw(const std::string& message) {
  HOTFIX(Throw, message);
  throw std::runtime_error(message);
}
// An empty fn makes the call throw std::bad_function_call.
int Turret::CallBack(const std::function<int(int)>& fn, int value) {
  HOTFIX(CallBack, fn, value);
  return fn(value);
}
void Turret::SetHandler(std::function<void(const std::string&)> h) {
  // The check must see h before the move below, which leaves it in an unspecified state.
  HOTFIX(SetHandler, h);
  handler = std::move(h);
}
void Turret::RunHandler(const std::string& text) {
  HOTFIX(RunHandler, text);
  if (handler) handler(text);
}
void Turret::Fill(std::vector<int>& out, int n) {
  HOTFIX(Fill, out, n);
  // Appends without clearing: {7} with n = 2 becomes {7, 0, 1}, and n of zero or less adds
  // nothing.
  for (int i = 0; i < n; ++i) out.push_back(i);
}
int Turret::Twice(int v) {
  HOTFIX_STATIC(Twice, v);
  return v * 2;
}
void Turret::Raise(int value) {
  HOTFIX(Raise, value);
  onFire.Raise(value);
}

std::function<int(int)> Turret::MakeAdder(int n) {
  HOTFIX(MakeAdder, n);
  // Captures n by value and nothing of the turret, so the callable stays valid after both are
  // gone.
  return [n](int v) { return v + n; };
}
std::function<void(const std::string&)> Turret::GetHandler() const {
  HOTFIX(GetHandler);
  return handler;
}

// Static state carries over from one test to the next, so tests that use it reset the counter and
// clear the listeners themselves.
engine::Event<int> Garage::onOpen;
int Garage::opened = 0;

Garage::Spot Garage::Park(int number) {
  HOTFIX_STATIC(Park, number);
  return {number, Slot::Parked};
}
std::string Garage::Describe(const engine::reflect::Value& v) {
  HOTFIX_STATIC(Describe, v);
  return v.ToString();
}

void Garage::Spot::Bind(engine::reflect::ClassBuilder<Spot>& c) {
  c.Constructor<>();
  c.Field("number", &Spot::number);
  c.Field("state", &Spot::state);
}

void Garage::Bind(engine::reflect::ClassBuilder<Garage>& c) {
  // Scripts reach the class as GameLogic.Home.Tank.Garage, with Slot and Spot nested under it.
  c.Namespace("GameLogic.Home.Tank");
  c.NestedEnum<Slot>([](engine::reflect::EnumBuilder<Slot>& e) {
    e.Name("Slot").Value("Empty", Slot::Empty).Value("Parked", Slot::Parked);
  });
  c.Nested<Spot>();
  c.Static("Park", &Garage::Park);
  c.Static("Describe", &Garage::Describe);
  c.StaticField("opened", &Garage::opened);
  c.StaticEvent("onOpen", &Garage::onOpen);
}

void Turret::Bind(engine::reflect::ClassBuilder<Turret>& c) {
  c.Base<engine::Component>().Doc("A test component.");
  // &Turret::Aim alone names an overload set; the cast selects one signature. The four entries
  // share a script name, and the arguments of a call decide between them.
  c.Method("Aim", static_cast<std::string (Turret::*)(int)>(&Turret::Aim));
  c.Method("Aim", static_cast<std::string (Turret::*)(float)>(&Turret::Aim));
  c.Method("Aim", static_cast<std::string (Turret::*)(const std::string&)>(&Turret::Aim));
  c.Method("Aim", static_cast<std::string (Turret::*)(engine::Vector3, float)>(&Turret::Aim));
  c.Method("Probe", &Turret::Probe);
  c.Method("SetCode", &Turret::SetCode);
  c.Method("SetMask", &Turret::SetMask);
  c.Method("SetBig", &Turret::SetBig);
  c.Method("Fire", &Turret::Fire);
  c.Method("Shoot", &Turret::Shoot);
  c.Method("Throw", &Turret::Throw);
  c.Method("CallBack", &Turret::CallBack);
  c.Method("SetHandler", &Turret::SetHandler);
  c.Method("RunHandler", &Turret::RunHandler);
  c.Method("Fill", &Turret::Fill);
  c.Method("Raise", &Turret::Raise);
  c.Static("Twice", &Turret::Twice);
  c.Method("MakeAdder", &Turret::MakeAdder);
  c.Method("GetHandler", &Turret::GetHandler);
  c.Field("heat", &Turret::heat);
  c.Field("ammo", &Turret::ammo);
  c.Field("marks", &Turret::marks);
  c.Field("blob", &Turret::blob);
  c.Field("params", &Turret::params);
  c.Field("inventory", &Turret::inventory);
  c.Field("crew", &Turret::crew);
  c.Field("skin", &Turret::skin);
  c.Field("lastShot", &Turret::lastShot);
  // Scripts can read the count, but only Fire changes it.
  c.ReadOnlyField("fired", &Turret::fired);
  c.Event("onFire", &Turret::onFire);
  c.Event("onReport", &Turret::onReport);
  c.Constant("MAX_HEAT", 100);
}

// The types that Turret's fields use, such as Texture, ShotParam and Inventory, are registered
// ahead of Turret.
void RegisterTestClasses() {
  engine::reflect::Register<engine::Texture>();
  engine::reflect::Register<ShotParam>();
  engine::reflect::Register<Inventory>();
  engine::reflect::Register<Turret>();
  engine::reflect::Register<Garage>();
}

}  // namespace testclasses

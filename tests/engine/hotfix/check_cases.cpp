// Hotfix checks that must compile and checks that must not: tests/engine/hotfix/CMakeLists.txt
// compiles this file once per CASE (syntax only) and expects the message of each fault.

#include <string>

#include "engine/hotfix/Hotfix.h"

namespace {

template <class T>
class Key {
 public:
  using HotfixPassKey = void;
};

class Tank {
  SCRIPT_CLASS(Tank)

 public:
  explicit Tank(int hp);
  Tank(Key<Tank> key, int hp);
  void Fire(int power, const std::string& target);
  void Fire(float spread);
  int Health() const;
  void Repair(int& hp);
  static Tank* Find(int id);
  template <class T>
  void Load(const T& shell);
  int hp_ = 0;
};

#if CASE_good
// Every form: overloads, const, out parameters, statics, constructors with a pass key,
// templates.
Tank::Tank(int hp) : hp_(hp) { HOTFIX_CTOR(hp); }
Tank::Tank([[maybe_unused]] Key<Tank> key, int hp) : hp_(hp) { HOTFIX_CTOR(key, hp); }
void Tank::Fire(int power, const std::string& target) {
  HOTFIX(Fire, power, target);
  hp_ += power + int(target.size());
}
void Tank::Fire(float spread) {
  HOTFIX(Fire, spread);
  hp_ += int(spread);
}
int Tank::Health() const {
  HOTFIX(Health);
  return hp_;
}
void Tank::Repair(int& hp) {
  HOTFIX(Repair, hp);
  hp = hp_;
}
Tank* Tank::Find(int id) {
  HOTFIX_STATIC(Find, id);
  return id ? nullptr : nullptr;
}
template <class T>
void Tank::Load(const T& shell) {
  HOTFIX(Load, shell);
  hp_ += int(sizeof shell);
}
template void Tank::Load<double>(const double&);
#elif CASE_too_few
void Tank::Fire(int power, const std::string& target) {
  HOTFIX(Fire, power);
  hp_ += power + int(target.size());
}
#elif CASE_too_many
void Tank::Fire(float spread) {
  HOTFIX(Fire, spread, spread);
  hp_ += int(spread);
}
#elif CASE_wrong_order
void Tank::Fire(int power, const std::string& target) {
  HOTFIX(Fire, target, power);
  hp_ += power + int(target.size());
}
#elif CASE_not_a_parameter
void Tank::Fire(float spread) {
  int hp = int(spread);
  HOTFIX(Fire, hp);
  hp_ += hp;
}
#elif CASE_other_method
void Tank::Fire(float spread) {
  HOTFIX(Repair, spread);
  hp_ += int(spread);
}
#elif CASE_static_as_instance
Tank* Tank::Find(int id) {
  HOTFIX(Find, id);
  return id ? nullptr : nullptr;
}
#elif CASE_instance_as_static
void Tank::Fire(float spread) {
  HOTFIX_STATIC(Fire, spread);
  hp_ += int(spread);
}
#elif CASE_constructor
Tank::Tank(int hp) : hp_(hp) { HOTFIX_CTOR(); }
#elif CASE_unused_parameter
// The body ignores `target`: only the check names it.
void Tank::Fire(int power, const std::string& target) {
  HOTFIX(Fire, power, target);
  hp_ += power;
}
#endif

}  // namespace

/*
 * Keeps the table of host behaviour classes, from script name to maker, and describes
 * AnimatorStateInfo to scripts. RegisterStateBehaviour<T>() stores a maker here. Running that
 * maker creates a T and hands it to MakeHostStateBehaviour, which fills its fields through
 * reflection. A class must be registered before its name is looked up.
 */
#include "engine/animation/StateBehaviour.h"

#include <fmt/format.h>

#include <map>

#include "engine/animation/ControllerDefinition.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {
// Built on first use, so registration does not depend on the order in which statics are
// initialised. std::less<> lets a string_view be looked up without making a string. There is no
// lock.
std::map<std::string, StateBehaviourMaker, std::less<>>& HostClasses() {
  static std::map<std::string, StateBehaviourMaker, std::less<>> classes;
  return classes;
}
}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const { return AnimatorNameHash(name) == shortNameHash; }

// A second registration under a name replaces the maker in place, so a pointer found earlier then
// leads to the new one.
void detail::AddHostStateBehaviour(std::string name, StateBehaviourMaker maker) { HostClasses()[std::move(name)] = std::move(maker); }

// `self` is the object `made` owns, passed as the address of the derived class because `type`
// describes that class; a base pointer may differ from it.
std::shared_ptr<StateBehaviour> detail::MakeHostStateBehaviour(const reflect::TypeInfo& type, const reflect::ValueMap& fields,
                                                                std::string& error, std::shared_ptr<StateBehaviour> made,
                                                                void* self) {
  const reflect::Instance target{&type, self};
  std::string why;
  for (const auto& [name, value] : fields) {
    // A field that fails does not stop the others. Two failures "a" and "b" leave "a; b" in
    // `error`, and the behaviour is still returned.
    if (!reflect::SetField(target, name, value, &why)) error += (error.empty() ? "" : "; ") + why;
  }
  return made;
}

// The pointer leads into a map node, which stays put while other classes are added.
const StateBehaviourMaker* FindHostStateBehaviour(std::string_view name) {
  auto& classes = HostClasses();
  auto it = classes.find(name);
  return it == classes.end() ? nullptr : &it->second;
}

void AnimatorStateInfo::Bind(reflect::ClassBuilder<AnimatorStateInfo>& c) {
  c.Namespace("Engine").Doc("A state of an animator as it plays. A copy.");
  c.Field("shortNameHash", &AnimatorStateInfo::shortNameHash).Doc("Animator.StringToHash of the state's name");
  c.Field("length", &AnimatorStateInfo::length)
      .Doc("seconds one pass takes at the state's current speed and speed multiplier");
  c.Field("speed", &AnimatorStateInfo::speed).Doc("the state's own speed");
  c.Field("speedMultiplier", &AnimatorStateInfo::speedMultiplier).Doc("its multiplier parameter's value; 1 without one");
  c.Field("normalizedTime", &AnimatorStateInfo::normalizedTime)
      .Doc("passes played since the state was entered: 2.25 is a quarter into the third pass");
  c.Field("loop", &AnimatorStateInfo::loop);
  c.Method("IsName", &AnimatorStateInfo::IsName).Params({"name"}).Doc("whether this is the state of that name");
}

}  // namespace engine

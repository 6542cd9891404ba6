#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Originals.h"
#include "engine/reflect/Registry.h"

namespace engine::hotfix {

namespace {

struct Entry {
  Slot* slot = nullptr;
  std::unique_ptr<Slot> owned;             // binding slots
  std::unique_ptr<reflect::Member> bodies;  // the originals registered by method bodies
  std::vector<const reflect::Overload*> originals;
  std::string name;
};

// By class id, then method name. Filled before main by the slots' registrars.
std::map<reflect::TypeId, std::map<std::string, Entry, std::less<>>>& Table() {
  static std::map<reflect::TypeId, std::map<std::string, Entry, std::less<>>> table;
  return table;
}

Entry& EntryFor(reflect::TypeId type, std::string_view name) {
  auto& methods = Table()[type];
  auto it = methods.find(name);
  if (it == methods.end()) {
    it = methods.emplace(std::string(name), Entry{}).first;
    it->second.name = std::string(name);
  }
  return it->second;
}

Entry* FindEntry(const Slot* slot) {
  for (auto& [type, methods] : Table()) {
    for (auto& [name, e] : methods) {
      if (e.slot == slot) return &e;
    }
  }
  return nullptr;
}

}  // namespace

bool RegisterSlot(reflect::TypeId type, const char* name, Slot* slot) {
  Entry& e = EntryFor(type, name);
  e.slot = slot;
  return true;
}

void RegisterOriginal(reflect::TypeId type, const char* name, Slot* slot, std::unique_ptr<reflect::Overload> original) {
  Entry& e = EntryFor(type, name);
  e.slot = slot;
  if (!original) return;
  if (!e.bodies) {
    e.bodies = std::make_unique<reflect::Member>();
    e.bodies->name = name;
    e.bodies->ownerId = type;
    e.bodies->kind = original->instance ? reflect::MemberKind::Method : reflect::MemberKind::Static;
  }
  original->member = e.bodies.get();
  e.originals.push_back(original.get());
  e.bodies->overloads.push_back(std::move(original));
}

Slot* FindSlot(reflect::TypeId type, std::string_view name) {
  auto t = Table().find(type);
  if (t == Table().end()) return nullptr;
  auto it = t->second.find(name);
  return it == t->second.end() ? nullptr : it->second.slot;
}

Slot& BindingSlot(reflect::TypeId type, const std::string& name) {
  Entry& e = EntryFor(type, name);
  if (!e.slot) {
    e.owned = std::make_unique<Slot>(e.name.c_str());
    e.slot = e.owned.get();
  }
  return *e.slot;
}

std::vector<std::pair<std::string, Slot*>> SlotsOf(reflect::TypeId type) {
  std::vector<std::pair<std::string, Slot*>> out;
  auto t = Table().find(type);
  if (t == Table().end()) return out;
  for (auto& [name, e] : t->second) out.emplace_back(name, e.slot);
  return out;
}

std::vector<Slot*> AllSlots() {
  std::vector<Slot*> out;
  for (auto& [type, methods] : Table()) {
    for (auto& [name, e] : methods) out.push_back(e.slot);
  }
  return out;
}

void AddOriginal(Slot& slot, const reflect::Overload& overload) {
  Entry* e = FindEntry(&slot);
  if (!e) return;
  for (const reflect::Overload* o : e->originals) {
    if (o == &overload) return;
  }
  e->originals.push_back(&overload);
}

const std::vector<const reflect::Overload*>* OriginalsOf(const Slot& slot) {
  Entry* e = FindEntry(&slot);
  return e ? &e->originals : nullptr;
}

bool HasBodyCheck(const Slot& slot) {
  Entry* e = FindEntry(&slot);
  return e && !e->owned;
}

void LogFailure(const Slot&, const lua::CallError& e) { lua::LogScriptError(e); }

void LogBadResult(const Slot& slot, const lua::Failure& f) {
  Log::Errorf("{} exception : the replacement of '{}' gave an unusable result: {}", lua::kBindingName, slot.method, f.message);
}

std::vector<std::string> MissingSlots() {
  std::vector<std::string> out;
  for (const reflect::TypeInfo* t : reflect::Registry::Get().All()) {
    if (!t->hotfixable) continue;
    for (const auto& m : t->members) {
      if (m->kind == reflect::MemberKind::Constructor) {
        if (!m->slot) out.push_back(t->fullName + ".ctor");
        continue;
      }
      if (m->kind != reflect::MemberKind::Method) continue;
      bool classMethod = false;
      for (const auto& ov : m->overloads) classMethod = classMethod || ov->classMethod;
      if (classMethod && (!m->slot || !HasBodyCheck(*m->slot))) out.push_back(t->fullName + "." + m->name);
    }
  }
  return out;
}

}  // namespace engine::hotfix

/*
 * Keeps the table that leads from a class id and method name to its hotfix slot, and carries calls
 * between C++ bodies and Lua in both directions. RegisterSite fills the table and turns each
 * callable site into an overload that ScoreOriginal rates and RunOriginal runs with arguments read
 * from Lua. RunReplacement goes the other way: it pushes the C++ arguments, calls the installed
 * Lua function and reads the result and the out parameters back. Install and Running share a
 * slot's depth and the replacement's reference count, so a replacement can be swapped while it
 * runs.
 */
#include "engine/hotfix/Slots.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/hotfix/Conversions.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/hotfix/Replacement.h"
#include "engine/reflect/Registry.h"

namespace engine::hotfix {

namespace {

// The slot is null until RegisterSite or BindingSlot sets it. Only BindingSlot fills owned, which
// is how HasBodyCheck tells the two kinds of slot apart. FindEntry hands out addresses of entries;
// std::map keeps them valid while others are added.
struct Entry {
  Slot* slot = nullptr;
  std::unique_ptr<Slot> owned;             // binding slots
  std::unique_ptr<reflect::Member> bodies;  // the originals registered by method bodies
  // Plain pointers: the overloads made here belong to bodies, those added by AddOriginal belong to
  // the caller and must outlive the entry.
  std::vector<const reflect::Overload*> originals;
  std::vector<const Site*> sites;  // the checks of this slot
  std::string name;
};

// By class id, then method name. Filled before main by the checks' registrars.
std::map<reflect::TypeId, std::map<std::string, Entry, std::less<>>>& Table() {
  // A function-local static is built at the first call, so registrars may run in any order before
  // main and still find the table ready.
  static std::map<reflect::TypeId, std::map<std::string, Entry, std::less<>>> table;
  return table;
}

Entry& EntryFor(reflect::TypeId type, std::string_view name) {
  auto& methods = Table()[type];
  // The transparent comparator looks the name up without building a string; only a miss allocates
  // one.
  auto it = methods.find(name);
  if (it == methods.end()) {
    it = methods.emplace(std::string(name), Entry{}).first;
    it->second.name = std::string(name);
  }
  return it->second;
}

// A slot does not lead back to its entry, so this walks the whole table; null when the slot is in
// none.
Entry* FindEntry(const Slot* slot) {
  for (auto& [type, methods] : Table()) {
    for (auto& [name, e] : methods) {
      if (e.slot == slot) return &e;
    }
  }
  return nullptr;
}

// Valid only for overloads made by RegisterSite, which copies the bytes of the site pointer into
// fn. Both sides use memcpy because fn is not declared as a pointer to a site.
const Site& SiteOf(const reflect::Overload& ov) {
  const Site* site;
  std::memcpy(&site, ov.fn, sizeof site);
  return *site;
}

// "T = <type>" of a SpelledType signature.
std::string_view TypeOf(const char* spelled) {
  std::string_view s = spelled;
  size_t start = s.find("T = ");
  // Without the marker the whole text is returned. With it, "[T = int]" and "[with T = int; U =
  // char]" both give "int".
  if (start == std::string_view::npos) return s;
  start += 4;
  size_t end = s.find_first_of(";]", start);
  return s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// What a site cannot convert ("parameter 2 (std::function<void()>)", "the result (...)",
// "the object"), or empty; for a call of the original body, also a pass key (scripts
// have none to give).
std::string Unconvertible(const Site& site, bool original = false) {
  // Tests the object, then the parameters from left to right, then the result, and reports the
  // first that fails. Parameters are numbered from 1.
  if (site.self && !site.self->push) return "the object";
  for (int i = 0; i < site.count; ++i) {
    if (site.params[i]->kind == ArgKind::None) return fmt::format("parameter {} ({})", i + 1, TypeOf(site.typeNames[i]));
    if (original && site.params[i]->kind == ArgKind::PassKey) return fmt::format("parameter {} (a pass key)", i + 1);
  }
  // typeNames has one entry more than there are parameters: the result's, at index count.
  if (!site.result->filled) return fmt::format("the result ({})", TypeOf(site.typeNames[site.count]));
  return {};
}

// The holders of an original body's arguments, read from Lua, destroyed when it goes.
class Holders {
 public:
  explicit Holders(const Site& site) : site_(site) {
    size_t size = 0;
    for (int i = 0; i < site.count; ++i) {
      const ParamConv& p = *site.params[i];
      // Rounds the offset up to the holder's alignment: at size 5 with alignment 8, (5 + 7) / 8 *
      // 8 puts the holder at 8.
      size = (size + p.holderAlign - 1) / p.holderAlign * p.holderAlign;
      offsets_[i] = size;
      size += p.holderSize;
    }
    // Up to 256 bytes stay on the C++ stack. Larger sets go to the heap in whole max_align_t
    // units, which gives the block the same alignment as local_.
    if (size > sizeof local_) {
      heap_ = std::make_unique<std::max_align_t[]>((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    }
    for (int i = 0; i < site.count; ++i) site.params[i]->construct(At(i));
  }
  ~Holders() {
    // Every holder was constructed up front, so all are destroyed here, also when RunOriginal
    // leaves early because a later argument could not be read.
    for (int i = 0; i < site_.count; ++i) site_.params[i]->destroy(At(i));
  }
  Holders(const Holders&) = delete;
  Holders& operator=(const Holders&) = delete;
  void* At(int i) { return (heap_ ? reinterpret_cast<unsigned char*>(heap_.get()) : local_) + offsets_[i]; }

  // Also the size of the args array in RunOriginal; RegisterSite makes no original for a site with
  // more parameters, so neither array is overrun.
  static constexpr int kMaxParams = 32;

 private:
  const Site& site_;
  size_t offsets_[kMaxParams] = {};
  alignas(std::max_align_t) unsigned char local_[256];
  std::unique_ptr<std::max_align_t[]> heap_;
};

// hotfix.original's call of a checked body: its arguments from Lua index `first` on (the
// object first for instance methods); see reflect::Overload::run.
int RunOriginal(lua_State* L, const reflect::Overload& ov, int first) {
  const Site& site = SiteOf(ov);
  if (std::string what = Unconvertible(site, true); !what.empty()) {
    lua_pushstring(L, fmt::format("{}: no conversion for {}", ov.member ? ov.member->name : "?", what).c_str());
    // Errors are left on the Lua stack and reported as -1 instead of being raised here, so the C++
    // objects on the way out are destroyed normally.
    return -1;
  }
  lua::Failure f;
  void* self = nullptr;
  if (site.self && !site.self->get(L, first, self, f)) return lua::ArgumentError(L, ov, first, f);
  int n;
  {
    // The holders must outlive both the call and the pushing of out parameters, since args points
    // at what they hold.
    Holders holders(site);
    void* args[Holders::kMaxParams];
    int idx = site.self ? first + 1 : first;
    for (int i = 0; i < site.count; ++i) {
      const ParamConv& p = *site.params[i];
      if (!p.fetch(L, idx, holders.At(i), f)) return lua::ArgumentError(L, ov, idx, f);
      // A parameter that takes nothing from Lua leaves idx alone. For an instance method with
      // parameters (int, out, int) and first = 1, the ints are read at 2 and 3.
      if (p.consumes) ++idx;
      args[i] = p.pass(holders.At(i));
    }
    try {
      site.call(self, args, L, *site.result);
    } catch (...) {
      // No C++ exception may pass through Lua's frames, so it becomes an error message while it is
      // still being handled.
      return lua::ExceptionError(L, ov);
    }
    n = site.result->count;
    for (int i = 0; i < site.count; ++i) {
      const ParamConv& p = *site.params[i];
      // Out parameters follow the body's own result as extra Lua results, in parameter order.
      if (p.kind == ArgKind::Out) {
        p.pushOut(L, holders.At(i));
        ++n;
      }
    }
  }
  return n;
}

// How well the arguments fit a checked body (see reflect::Overload::score).
int ScoreOriginal(lua_State* L, const reflect::Overload& ov, int first, int count) {
  const Site& site = SiteOf(ov);
  if (!Unconvertible(site, true).empty()) return 0;
  // Starts at 1 so that a body without parameters still beats 0, which means no fit.
  int score = 1;
  int index = 0;  // consuming parameters seen
  int required = 0;
  bool variadic = false;
  for (int i = 0; i < site.count; ++i) {
    const ParamConv& p = *site.params[i];
    if (p.kind == ArgKind::State) {
      variadic = true;
    } else if (p.consumes) {
      if (index < count) {
        int s = p.score(L, first + index);
        if (s == 0) return 0;
        score += s;
      }
      ++index;
      // Becomes the position of the last parameter that is not optional. With (int, optional, int)
      // it ends at 3, so the optional one in the middle may not be left out.
      if (!p.optional) required = index;
    }
  }
  // Surplus arguments are accepted only when the body takes the Lua state and can read them
  // itself.
  if (count < required || (count > index && !variadic)) return 0;
  return score;
}

}  // namespace

// Called once for each check; checks of one method name share an entry, and each adds its site
// and, where possible, an original.
void RegisterSite(reflect::TypeId type, const char* name, Slot* slot, const Site* site) {
  Entry& e = EntryFor(type, name);
  e.slot = slot;
  e.sites.push_back(site);
  if (!site->call) return;  // constructors: no original to call
  if (site->count > Holders::kMaxParams) return;
  auto original = std::make_unique<reflect::Overload>();
  original->run = &RunOriginal;
  original->score = &ScoreOriginal;
  original->instance = site->self != nullptr;
  std::memcpy(original->fn, &site, sizeof site);
  if (!e.bodies) {
    e.bodies = std::make_unique<reflect::Member>();
    e.bodies->name = name;
    e.bodies->ownerId = type;
    // The first site registered under the name decides whether the member counts as static or as a
    // method.
    e.bodies->kind = original->instance ? reflect::MemberKind::Method : reflect::MemberKind::Static;
  }
  original->member = e.bodies.get();
  e.originals.push_back(original.get());
  e.bodies->overloads.push_back(std::move(original));
}

// Returns false when no replacement ran, and also after a failed one whose result is a reference,
// since there is no value to stand in for it. Other failures are logged, where there is an error
// to report, and return true with the result unwritten.
bool RunReplacement(Slot& slot, const Site& site, void* self, void* const* args, void* result) {
  if (!IsMainThread()) return false;  // a replacement belongs to the main thread's machine
  // Holds a reference to the replacement and keeps the slot inactive for the rest of this
  // function, whichever way it returns.
  Running run(slot);
  const Replacement* rep = run.Get();
  lua_State* L = rep ? rep->fn.State() : nullptr;
  if (!L) return false;
  if (std::string what = Unconvertible(site); !what.empty()) {
    Log::Errorf("{} exception : the replacement of '{}' cannot be called: no conversion for {}", lua::kBindingName,
                slot.method, what);
    return false;
  }
  lua::StackGuard guard(L);
  int outs = 0;
  for (int i = 0; i < site.count; ++i) outs += site.params[i]->kind == ArgKind::Out ? 1 : 0;
  const int results = site.result->count + outs;
  // Leaves room for the function, the object, the arguments, the results and some working space;
  // Lua does not grow its stack by itself for C pushes.
  if (!lua_checkstack(L, site.count + results + 4)) return !site.resultByReference;
  // Shared by all the pushes, and lives until the results have been read.
  Loans loans;
  rep->fn.Push(L);
  int n = 0;
  if (site.self) {
    site.self->push(L, self);
    ++n;
  }
  for (int i = 0; i < site.count; ++i) {
    const ParamConv& p = *site.params[i];
    if (p.consumes) {
      p.push(L, args[i], loans);
      ++n;
    }
  }
  lua::CallError e;
  if (lua::ProtectedCall(L, n, results, &e) != LUA_OK) {
    LogFailure(slot, e);
    return !site.resultByReference;
  }
  // Index of the first result: with results = 2 and a top of 7 it is 6, so the result is read at 6
  // and the out parameter at 7.
  int at = lua_gettop(L) - results + 1;
  lua::Failure f;
  if (site.result->get) {
    if (!site.result->get(L, at, result, f)) {
      LogBadResult(slot, f);
      return !site.resultByReference;
    }
    ++at;
  }
  for (int i = 0; i < site.count; ++i) {
    const ParamConv& p = *site.params[i];
    if (p.kind != ArgKind::Out) continue;
    if (!p.readOut(L, at++, args[i], f)) {
      LogBadResult(slot, f);
      // Out parameters before the bad one are already written, the later ones keep their values,
      // and the call still counts as replaced.
      break;
    }
  }
  return true;
}

namespace {
// Drops one reference; the last one frees the replacement (and its Lua function).
void Release(Replacement* r) {
  if (r && --r->refs == 0) {
    std::unique_ptr<Replacement> last(r);
  }
}
}  // namespace

// Takes ownership; null uninstalls. The old replacement is released last, when the slot no longer
// points at it.
void Install(Slot& slot, std::unique_ptr<Replacement> r) {
  Replacement* old = slot.installed;
  slot.installed = r.release();
  if (slot.installed) ++slot.installed->refs;
  if (!slot.installed) {
    // During a run the active pointer is already null and stays so; the end of the outermost
    // Running activates whatever is installed by then.
    slot.SetActive(nullptr);
  } else if (slot.depth == 0) {
    slot.SetActive(slot.installed);
  }
  Release(old);
}

// Takes its own reference, so a replacement that uninstalls or replaces itself stays alive until
// its call returns.
Running::Running(Slot& s) : slot_(s), keep_(s.installed) {
  if (keep_) ++keep_->refs;
  ++s.depth;
  s.SetActive(nullptr);
}

Running::~Running() {
  // Only the outermost run restores the active pointer: at depth 2 the inner one brings it to 1
  // and leaves the slot inactive.
  if (--slot_.depth == 0) slot_.SetActive(slot_.installed);
  Release(keep_);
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
    // Uses the entry's own copy of the name, which lives as long as the slot, not the caller's
    // string, which may be a temporary.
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
  // Compares addresses, so adding the same overload twice has no effect.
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

// Looks only at hotfixable types. The first pass lists constructors without a slot and class
// methods without a body check; the second lists each site with a missing conversion, so one
// method can appear several times.
std::vector<std::string> MissingSlots() {
  ProvideCommon();
  std::vector<std::string> out;
  for (const reflect::TypeInfo* t : reflect::Registry::Get().All()) {
    if (!t->hotfixable) continue;
    for (const auto& m : t->members) {
      if (m->kind == reflect::MemberKind::Constructor) {
        if (!m->slot) out.push_back(t->fullName + ".ctor");
        continue;
      }
      if (m->kind != reflect::MemberKind::Method) continue;
      // One overload marked as a class method is enough for the member to need a check.
      bool classMethod = false;
      for (const auto& ov : m->overloads) classMethod = classMethod || ov->classMethod;
      if (classMethod && (!m->slot || !HasBodyCheck(*m->slot))) out.push_back(t->fullName + "." + m->name);
    }
    auto methods = Table().find(t->id);
    if (methods == Table().end()) continue;
    for (const auto& [name, e] : methods->second) {
      for (const Site* site : e.sites) {
        if (std::string what = Unconvertible(*site); !what.empty()) {
          out.push_back(fmt::format("{}.{}: no conversion for {}", t->fullName, name, what));
        }
      }
    }
  }
  return out;
}

}  // namespace engine::hotfix

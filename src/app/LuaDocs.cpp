#include "app/LuaDocs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <lua.hpp>

#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"

namespace app {

namespace {

using engine::reflect::Accessor;
using engine::reflect::AccessorKind;
using engine::reflect::Holding;
using engine::reflect::Member;
using engine::reflect::MemberKind;
using engine::reflect::Overload;
using engine::reflect::Registry;
using engine::reflect::TypeDesc;
using engine::reflect::TypeInfo;

const Registry& R() { return Registry::Get(); }

// Types in a stable order: by namespace, then name.
std::vector<const TypeInfo*> SortedTypes() {
  std::vector<const TypeInfo*> types = R().All();
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) {
    return std::tie(a->ns, a->name) < std::tie(b->ns, b->name);
  });
  return types;
}

bool IsLuaKeyword(std::string_view s) {
  static const std::set<std::string_view> words = {"and", "break", "do", "else", "elseif", "end", "false", "for",
                                                    "function", "goto", "if", "in", "local", "nil", "not", "or",
                                                    "repeat", "return", "then", "true", "until", "while"};
  return words.count(s) != 0;
}

// A parameter of the raw Lua state takes the call's further arguments, if any: Lua's `...`.
bool IsVarargs(const TypeDesc& d) { return d.kind == TypeDesc::Kind::State; }

// The registration names every other parameter (Missing() lists those that it does not);
// a name it gives the call's further arguments ("s" of Log(s, ...)) is kept.
std::string ParamName(const Overload& ov, size_t i) {
  const std::string& n = i < ov.paramNames.size() ? ov.paramNames[i] : std::string();
  if (IsVarargs(ov.params[i]) && (n.empty() || n == "...")) return "...";
  return IsLuaKeyword(n) ? n + "_" : n;
}

std::string Where(const TypeInfo& t, const Member& m) {
  if (m.kind == MemberKind::Constructor) return t.fullName + " constructor";
  return t.fullName + (m.kind == MemberKind::Method ? ":" : ".") + m.name;
}

// Members with a parameter that their registration does not name, one line each.
std::vector<std::string> Missing() {
  std::vector<std::string> out;
  for (const TypeInfo* t : R().All()) {
    for (const auto& m : t->members) {
      if (m->kind == MemberKind::Meta) continue;  // operators: the reference lists them by name only
      for (size_t k = 0; k < m->overloads.size(); ++k) {
        const Overload& ov = *m->overloads[k];
        std::string unnamed;
        for (size_t i = 0; i < ov.params.size(); ++i) {
          if (IsVarargs(ov.params[i]) || (i < ov.paramNames.size() && !ov.paramNames[i].empty())) continue;
          unnamed += fmt::format("{}#{} {}", unnamed.empty() ? "" : ", ", i + 1, R().ScriptName(ov.params[i]));
        }
        if (unnamed.empty()) continue;
        std::string which = m->overloads.size() > 1 ? fmt::format(" (overload {})", k + 1) : std::string();
        out.push_back(fmt::format("{}{}: {}", Where(*t, *m), which, unnamed));
      }
    }
  }
  return out;
}

std::string Script(const TypeDesc& d) { return R().ScriptName(d) + (d.nullable && d.kind != TypeDesc::Kind::Any ? "?" : ""); }

std::string HoldingText(const TypeInfo& t) {
  switch (t.holding) {
    case Holding::Handle: return "engine object, held by handle";
    case Holding::Shared: return "host record, shared with the host";
    case Holding::Unowned: return "host service";
    case Holding::Value: return "value, copied";
    case Holding::Static: return "static members only";
    case Holding::Enum: return "enumeration";
    case Holding::View: return "view of a host container";
    case Holding::Builtin: return "built-in type descriptor";
  }
  return "";
}

std::string Signature(const Overload& ov) {
  std::string s = "(";
  for (size_t i = 0; i < ov.params.size(); ++i) {
    if (i) s += ", ";
    const std::string name = ParamName(ov, i);
    s += name == "..." ? name : name + ": " + Script(ov.params[i]);
  }
  s += ")";
  std::vector<std::string> results;
  if (ov.result.kind != TypeDesc::Kind::Void) results.push_back(Script(ov.result));
  for (const TypeDesc& o : ov.outs) results.push_back(Script(o));
  if (!results.empty()) {
    s += " -> ";
    for (size_t i = 0; i < results.size(); ++i) s += (i ? ", " : "") + results[i];
  }
  return s;
}

// ---- markdown ----

void MarkdownType(std::ostringstream& out, const TypeInfo& t) {
  out << "### " << t.fullName << "\n\n";
  std::string kind = HoldingText(t);
  if (t.base) kind += "; base: " + t.base->fullName;
  out << "*" << kind << "*";
  if (t.hotfixable) out << " · hotfix slots";
  out << "\n\n";
  if (!t.doc.empty()) out << t.doc << "\n\n";

  auto members = [&](MemberKind kind, const char* title, auto prefix) {
    bool any = false;
    for (const auto& m : t.members) {
      if (m->kind != kind) continue;
      if (!any) out << "**" << title << "**\n\n";
      any = true;
      for (const auto& ov : m->overloads) {
        out << "- `" << prefix(*m) << Signature(*ov) << "`";
        if (!ov->doc.empty()) out << " — " << ov->doc;
        out << "\n";
      }
    }
    if (any) out << "\n";
  };
  members(MemberKind::Constructor, "Constructors", [&](const Member&) { return t.fullName; });
  members(MemberKind::Static, "Static functions", [&](const Member& m) { return t.fullName + "." + m.name; });
  members(MemberKind::Method, "Methods", [&](const Member& m) { return "obj:" + m.name; });

  auto accessors = [&](bool wantStatic, const char* title) {
    bool any = false;
    for (const auto& a : t.accessors) {
      if (a->isStatic != wantStatic) continue;
      if (!any) out << "**" << title << "**\n\n| name | type | access | |\n|---|---|---|---|\n";
      any = true;
      const char* access = a->kind == AccessorKind::Event ? "Add / Remove" : a->writable ? "read, write" : "read";
      out << "| `" << a->name << "` | " << (a->kind == AccessorKind::Event ? "event " : "") << Script(a->type) << " | "
          << access << " | " << a->doc << " |\n";
    }
    if (any) out << "\n";
  };
  accessors(true, "Static fields and properties");
  accessors(false, "Fields, properties and events");

  bool anyMeta = false;
  for (const auto& m : t.members) {
    if (m->kind != MemberKind::Meta) continue;
    out << (anyMeta ? ", " : "**Operators** ") << "`" << m->name << "`";
    anyMeta = true;
  }
  if (anyMeta) out << "\n\n";

  if (!t.constants.empty()) {
    out << "**" << (t.holding == Holding::Enum ? "Values" : "Constants") << "**\n\n";
    for (const auto& [name, value] : t.constants) out << "- `" << name << "` = " << value.ToString() << "\n";
    out << "\n";
  }
  if (t.base) {
    out << "Inherits the members of " << t.base->fullName << ".\n\n";
  }
}

// ---- annotations for the Lua language server ----

std::string LuaType(const TypeDesc& d) {
  using K = TypeDesc::Kind;
  std::string s;
  switch (d.kind) {
    case K::Void: s = "nil"; break;
    case K::Any: s = "any"; break;
    case K::Boolean: s = "boolean"; break;
    case K::Integer: s = "integer"; break;
    case K::Float: s = "number"; break;
    case K::String: s = "string"; break;
    case K::Class: {
      const TypeInfo* t = d.cpp ? R().ByCpp(*d.cpp) : nullptr;
      s = t && t->registered ? t->fullName : d.name.empty() ? std::string("any") : std::string(d.name);
      break;
    }
    case K::List: s = "Engine.List"; break;
    case K::Map: s = "Engine.Map"; break;
    case K::Function: {
      if (d.name == "Event") {
        s = "Engine.Event";
        break;
      }
      s = "fun(";
      for (size_t i = 1; i < d.args.size(); ++i) s += fmt::format("{}a{}: {}", i > 1 ? ", " : "", i, LuaType(d.args[i]));
      s += ")";
      if (!d.args.empty() && d.args[0].kind != K::Void) s += ": " + LuaType(d.args[0]);
      s = "(" + s + ")";
      break;
    }
    case K::Type: s = "table"; break;
    case K::State: s = "any"; break;
  }
  return s + (d.nullable && s != "any" && s != "nil" ? "?" : "");
}

std::string FunctionType(const Overload& ov, const TypeInfo* self) {
  std::string s = "fun(";
  bool first = true;
  if (self) {
    s += "self: " + self->fullName;
    first = false;
  }
  for (size_t i = 0; i < ov.params.size(); ++i) {
    if (IsVarargs(ov.params[i])) {
      s += std::string(first ? "" : ", ") + "...: any";
    } else {
      s += (first ? "" : ", ") + ParamName(ov, i) + ": " + LuaType(ov.params[i]);
    }
    first = false;
  }
  s += ")";
  std::vector<std::string> results;
  if (ov.result.kind != TypeDesc::Kind::Void) results.push_back(LuaType(ov.result));
  for (const TypeDesc& o : ov.outs) results.push_back(LuaType(o));
  if (!results.empty()) {
    s += ": ";
    for (size_t i = 0; i < results.size(); ++i) s += (i ? ", " : "") + results[i];
  }
  return s;
}

void AnnotateFunction(std::ostringstream& out, const TypeInfo& t, const Member& m, bool method) {
  const Overload& main = *m.overloads.front();
  if (!main.doc.empty()) out << "---" << main.doc << "\n";
  std::vector<std::string> names;
  for (size_t i = 0; i < main.params.size(); ++i) {
    if (IsVarargs(main.params[i])) {
      out << "---@param ... any\n";
      names.push_back("...");
      continue;
    }
    names.push_back(ParamName(main, i));
    out << "---@param " << names.back() << " " << LuaType(main.params[i]) << "\n";
  }
  if (main.result.kind != TypeDesc::Kind::Void) out << "---@return " << LuaType(main.result) << "\n";
  for (const TypeDesc& o : main.outs) out << "---@return " << LuaType(o) << "\n";
  for (size_t i = 1; i < m.overloads.size(); ++i) {
    out << "---@overload " << FunctionType(*m.overloads[i], method ? &t : nullptr) << "\n";
  }
  out << "function " << t.fullName << (method ? ":" : ".") << m.name << "(";
  for (size_t i = 0; i < names.size(); ++i) out << (i ? ", " : "") << names[i];
  out << ") end\n\n";
}

void AnnotateType(std::ostringstream& out, const TypeInfo& t) {
  if (!t.doc.empty()) out << "---" << t.doc << "\n";
  if (t.holding == Holding::Enum) {
    out << "---@enum " << t.fullName << "\n" << t.fullName << " = {\n";
    for (const auto& [name, value] : t.constants) out << "  " << name << " = " << value.ToString() << ",\n";
    out << "}\n\n";
    return;
  }
  out << "---@class " << t.fullName;
  if (t.base) out << " : " << t.base->fullName;
  out << "\n";
  for (const auto& a : t.accessors) {
    out << "---@field " << a->name << " " << LuaType(a->type);
    if (!a->doc.empty()) out << " " << a->doc;
    out << "\n";
  }
  for (const auto& [name, value] : t.constants) {
    const char* type = value.Is<int64_t>() ? "integer" : value.IsNumber() ? "number" : value.Is<bool>() ? "boolean" : "string";
    out << "---@field " << name << " " << type << "\n";
  }
  if (t.indexGet) out << "---@field [integer] " << LuaType(t.indexElement) << "\n";
  for (const auto& m : t.members) {
    if (m->kind != MemberKind::Constructor) continue;
    for (const auto& ov : m->overloads) {
      std::string f = FunctionType(*ov, nullptr);
      out << "---@overload " << f.substr(0, f.find(')') + 1) << ": " << t.fullName << "\n";
    }
  }
  out << t.fullName << " = {}\n\n";
  for (const auto& m : t.members) {
    if (m->kind == MemberKind::Static) AnnotateFunction(out, t, *m, false);
    if (m->kind == MemberKind::Method) AnnotateFunction(out, t, *m, true);
  }
}

// Namespace tables the annotations must create first ("GameLogic", "GameLogic.Home").
std::vector<std::string> NamespaceTables(const std::vector<const TypeInfo*>& types) {
  std::set<std::string> classNames;
  for (const TypeInfo* t : types) classNames.insert(t->fullName);
  std::set<std::string> out;
  for (const TypeInfo* t : types) {
    size_t at = 0;
    while (!t->ns.empty()) {
      size_t dot = t->ns.find('.', at);
      std::string prefix = t->ns.substr(0, dot);
      if (!classNames.count(prefix)) out.insert(prefix);
      if (dot == std::string::npos) break;
      at = dot + 1;
    }
  }
  std::vector<std::string> sorted(out.begin(), out.end());
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '.') < std::count(b.begin(), b.end(), '.') ||
           (std::count(a.begin(), a.end(), '.') == std::count(b.begin(), b.end(), '.') && a < b);
  });
  return sorted;
}

constexpr const char* kConventions =
    "How host values look in Lua:\n\n"
    "- Static members are `Class.Member`, instance methods `obj:Method(...)`, fields and properties `obj.Field`, "
    "constructors a call of the class (`Engine.Vector3(1, 2, 3)`), events `obj.onHit:Add(fn)` / "
    "`obj.onHit:Remove(fn)` (removal by function identity).\n"
    "- Out parameters come back as extra results after the method's own result, in order "
    "(`local ok, point = obj:Probe(d)`); an absent value is `nil`.\n"
    "- Host lists and arrays count from 0 as the host does (`list.Count`, `list[0]`); maps are `map[key]` and "
    "iterate with `pairs`; byte arrays have `Length` and convert to and from Lua strings.\n"
    "- Bytes are one type to every parameter that takes them: a Lua string, an `Engine.ByteArray` and a "
    "`CustomDataStruct.ByteArray` all go where bytes are read (copied when the parameter's own form is the other "
    "one; a pooled array given where a `CustomDataStruct.ByteArray` is taken goes as itself). A parameter that "
    "writes into bytes takes its own form.\n"
    "- Numbers out of a parameter's range raise an error; they are never wrapped.\n"
    "- Engine objects are held by handle: using one after it was destroyed raises an error naming its type; "
    "`Engine.Object.IsNull(obj)` tells. The same host object is always the same Lua value.\n"
    "- Value types (vectors, colours, records) are copies: `transform.position.x = 1` changes a copy; assign "
    "the whole value back.\n"
    "- Type descriptors are class tables (`Turret`) or members of `Engine.Types`.\n"
    "- Every method of a class with hotfix slots can be replaced with `hotfix.set(class, method, fn)`, "
    "emptied with `hotfix.clear(class, method)`, and its original called with "
    "`hotfix.original(class, method, self, ...)`; the constructor's slot is `ctor`.\n";

}  // namespace

std::string LuaApiMarkdown() {
  std::ostringstream out;
  out << "# Lua API reference\n\n"
      << "Generated from the script binding's registry by `cmake --build --preset default --target lua_docs`; "
         "do not edit by hand.\n\n"
      << kConventions << "\n";
  std::string ns = "\x01";
  for (const TypeInfo* t : SortedTypes()) {
    if (t->ns != ns) {
      ns = t->ns;
      out << "## " << (ns.empty() ? std::string("Globals") : "Namespace `" + ns + "`") << "\n\n";
    }
    MarkdownType(out, *t);
  }
  return out.str();
}

std::string LuaApiAnnotations() {
  std::ostringstream out;
  out << "---@meta\n"
      << "-- Annotations of the host's script-visible classes for the Lua language server. Generated from the\n"
      << "-- script binding's registry by `cmake --build --preset default --target lua_docs`; do not edit.\n\n";
  std::vector<const TypeInfo*> types = SortedTypes();
  for (const std::string& ns : NamespaceTables(types)) out << ns << " = {}\n";
  out << "\n";
  out << "---@class hotfix\n"
      << "hotfix = {}\n"
      << "---Fills the hotfix slot of a method (\"ctor\" for the constructor).\n"
      << "---@param class string\n---@param method string\n---@param fn function\n"
      << "function hotfix.set(class, method, fn) end\n"
      << "---Empties the hotfix slot of a method.\n---@param class string\n---@param method string\n"
      << "function hotfix.clear(class, method) end\n"
      << "---Calls the original body of a method whose slot is filled (the object first for instance methods).\n"
      << "---@param class string\n---@param method string\n---@return any\n"
      << "function hotfix.original(class, method, ...) end\n\n";
  for (const TypeInfo* t : types) AnnotateType(out, *t);
  return out.str();
}

int LuaDocsVerb(const std::vector<std::string_view>& args) {
  bool check = false;
  std::filesystem::path dir;
  for (std::string_view a : args) {
    if (a == "--check") {
      check = true;
    } else if (dir.empty()) {
      dir = std::string(a);
    } else {
      fmt::print(stderr, "ironvale lua-docs: unexpected argument '{}'\n", a);
      return 2;
    }
  }
  if (dir.empty()) {
    fmt::print(stderr, "usage: ironvale lua-docs [--check] DOCS_DIR\n");
    return 2;
  }
  // A reference without parameter names is no reference: each registration names them.
  if (std::vector<std::string> missing = Missing(); !missing.empty()) {
    fmt::print(stderr, "ironvale lua-docs: parameters without names, in {} registered members (name them with Params "
               "in the class's registration):\n", missing.size());
    for (const std::string& m : missing) fmt::print(stderr, "  {}\n", m);
    return 1;
  }
  const std::pair<std::filesystem::path, std::string> files[] = {
      {dir / "lua-api.md", LuaApiMarkdown()},
      {dir / "lua" / "ironvale.lua", LuaApiAnnotations()},
  };
  // The annotations must at least be valid Lua.
  lua_State* L = luaL_newstate();
  int syntax = luaL_loadbuffer(L, files[1].second.data(), files[1].second.size(), "@lua/ironvale.lua");
  if (syntax != LUA_OK) fmt::print(stderr, "ironvale lua-docs: the annotations do not parse: {}\n", lua_tostring(L, -1));
  lua_close(L);
  if (syntax != LUA_OK) return 1;
  int stale = 0;
  for (const auto& [path, text] : files) {
    std::ifstream in(path, std::ios::binary);
    std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in && current == text) continue;
    if (check) {
      fmt::print(stderr, "{} is out of date: regenerate it with `cmake --build --preset default --target lua_docs`\n",
                 path.string());
      ++stale;
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o << text;
    if (!o) {
      fmt::print(stderr, "ironvale lua-docs: cannot write {}\n", path.string());
      return 1;
    }
    fmt::print("wrote {}\n", path.string());
  }
  return stale ? 1 : 0;
}

}  // namespace app

// Byte values of every form (see ByteValues.h).

#include "engine/lua/ByteValues.h"

#include <vector>

#include <fmt/format.h>

#include "engine/lua/Containers.h"
#include "engine/lua/Stack.h"
#include "engine/reflect/Registry.h"

namespace engine::lua {

using reflect::Registry;
using reflect::TypeInfo;

namespace {

// The class that declares the bytes of instances of `type` (it or a base), or null.
const TypeInfo* BytesClassOf(reflect::TypeId type) {
  // Starts at the type itself, so a class's own bytesOf wins over one declared by a base.
  for (const TypeInfo* t = Registry::Get().ById(type); t; t = t->base) {
    if (t->bytesOf) return t;
  }
  return nullptr;
}

bool IsBytesView(Box* b) {
  // The type is compared first because only a view box has `ops` to read. The container must match
  // too, since BytesAt casts the view's target to std::vector<uint8_t>.
  return b->type == reflect::TypeIdOf<ByteArrayView>() &&
         static_cast<const ListOps*>(static_cast<ViewBox*>(b)->ops)->container == reflect::TypeIdOf<std::vector<uint8_t>>();
}

}  // namespace

bool BytesAt(lua_State* L, int idx, std::span<const uint8_t>& out, Failure& f, std::string_view expected) {
  // Tests the exact type because lua_tolstring would turn a number into a string in place on the
  // stack.
  if (lua_type(L, idx) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    out = {reinterpret_cast<const uint8_t*>(s), n};
    return true;
  }
  if (Box* b = ToBox(L, idx)) {
    if (IsBytesView(b)) {
      // On failure this returns at once, so the message from ViewTarget is not replaced by the
      // general one at the end.
      void* c = ViewTarget(L, idx, static_cast<ViewBox*>(b), f);
      if (!c) return false;
      const auto& bytes = *static_cast<const std::vector<uint8_t>*>(c);
      out = {bytes.data(), bytes.size()};
      return true;
    }
    const TypeInfo* decl = BytesClassOf(b->type);
    const TypeInfo* own = Registry::Get().ById(b->type);
    // The cast to PointerBox below fits only these holdings; a handle box, for one, stores an id
    // where the pointer would be.
    if (decl && (own->holding == reflect::Holding::Shared || own->holding == reflect::Holding::Unowned)) {
      void* self = Registry::Get().Upcast(static_cast<PointerBox*>(b)->ptr, *own, *decl);
      if (self) {
        out = decl->bytesOf(self);
        return true;
      }
    }
  }
  f.message = Expected(L, idx, expected);
  return false;
}

bool IsBytesAt(lua_State* L, int idx) {
  if (lua_type(L, idx) == LUA_TSTRING) return true;
  Box* b = ToBox(L, idx);
  return b && (IsBytesView(b) || BytesClassOf(b->type));
}

std::shared_ptr<void> CopyBytesAs(lua_State* L, int idx, reflect::TypeId type, Failure& f) {
  const TypeInfo* t = Registry::Get().ById(type);
  if (!t || !t->bytesCopy) return nullptr;
  std::span<const uint8_t> bytes;
  if (!BytesAt(L, idx, bytes, f, t->fullName)) return nullptr;
  std::shared_ptr<void> copy = t->bytesCopy(bytes);
  // The value did hold bytes, so a null copy here means the class refused their number.
  if (!copy) f.message = fmt::format("{} bytes are too many for one {}", bytes.size(), t->fullName);
  return copy;
}

void* ReplaceWithBytesCopy(lua_State* L, int idx, reflect::TypeId type, Failure& f) {
  // Fixed before the push moves the top: with three values, -1 becomes 3, the new box lands at 4,
  // and lua_replace moves it down to 3.
  idx = lua_absindex(L, idx);
  std::shared_ptr<void> copy = CopyBytesAs(L, idx, type, f);
  if (!copy) return nullptr;
  // Read before the move below empties `copy`.
  void* p = copy.get();
  PushPointer(L, p, type, std::move(copy));
  lua_replace(L, idx);
  return p;
}

int ScoreBytesCopy(lua_State* L, int idx, reflect::TypeId type) {
  const TypeInfo* t = Registry::Get().ById(type);
  return t && t->bytesCopy && IsBytesAt(L, idx) ? 1 : 0;
}

}  // namespace engine::lua

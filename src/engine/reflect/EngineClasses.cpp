// The engine's own script-visible types: Engine.Object, GameObject, Component, Transform,
// RunningSequence (what scripts wait on for the host's multi-frame work), the math values,
// Time, Application, Prefs, Input with its Touch record and enumerations, Space, and the
// views of host containers (Engine.List, Map, ByteArray, Event, Callable).
// Engine.Types holds the built-in type descriptors (registered by the registry itself).

#include "engine/reflect/EngineClasses.h"

#include "engine/ScriptClasses.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptInput.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/lua/Containers.h"
#include "engine/math/MathBindings.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RunningSequence.h"
#include "engine/scene/Transform.h"
#include "engine/storage/ScriptPrefs.h"

namespace engine {

// The strings are the names scripts use, so changing one breaks scripts, while the C++ members can
// be renamed freely. Runs when RegisterEngineClasses reaches Register<Touch>().
void Touch::Bind(reflect::ClassBuilder<Touch>& c) {
  c.Namespace("Engine").Doc("One finger on the screen in the current frame. A copy.");
  c.Field("fingerId", &Touch::fingerId);
  c.Field("position", &Touch::position);
  c.Field("deltaPosition", &Touch::deltaPosition).Doc("movement since the last frame");
  c.Field("phase", &Touch::phase);
  c.Field("tapCount", &Touch::tapCount);
}

}  // namespace engine

namespace engine::reflect {

namespace {

using lua::ByteArrayView;
using lua::CallableView;
using lua::EventView;
using lua::ListView;
using lua::MapView;

// Registers a container view by filling its TypeInfo by hand, without a ClassBuilder and without
// adding members or accessors. What scripts can do with a view appears here only as doc text, so
// that text has to be kept in step with the view's behaviour by hand.
template <class V>
void RegisterView(const char* name, const char* doc) {
  TypeInfo& t = Registry::Get().Declare(TypeIdOf<V>(), typeid(V));
  // Declare returns the existing entry on a repeated call, and this return leaves it untouched.
  // Without it a second RegisterEngineClasses would finish the same entry again, while
  // Registry::Publish accepts a type only once.
  if (t.registered) return;
  // Publish joins ns and name into the full name, such as Engine.List, so both must be set before
  // the registration is finished.
  t.name = name;
  t.ns = "Engine";
  t.holding = Holding::View;
  t.doc = doc;
  detail::FinishRegistration(t);
}

void BindKeyCode(EnumBuilder<KeyCode>& e) {
  e.Name("KeyCode").Namespace("Engine").Doc("Keys of the keyboard.");
  // A name's position is its enumeration value: None is 0, Escape is 1, A is 10 and Alpha0 is 36.
  // A new key must therefore go at the same position here as in KeyCode.
  const char* names[] = {"None", "Escape", "Space", "Return", "Backspace", "Tab", "LeftArrow", "RightArrow", "UpArrow",
                         "DownArrow", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                         "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3",
                         "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "LeftShift", "RightShift",
                         "LeftControl", "RightControl"};
  // Compares the counts only: a key added on one side alone stops the build, but two swapped names
  // still compile and would give scripts the wrong keys.
  static_assert(std::size(names) == size_t(KeyCode::Count));
  for (size_t i = 0; i < std::size(names); ++i) e.Value(names[i], KeyCode(i));
}

}  // namespace

// Types are published in the order of these calls, after the built-in ones that the registry's
// constructor adds, and Registry::All() lists them in that order. The registry takes no lock, so
// call this from the main thread.
void RegisterEngineClasses() {
  RegisterView<ListView>("List",
                         "A host list: list.Count, list[i] from 0, list:Add(v), Insert(i, v), Remove(v), RemoveAt(i), "
                         "Clear(), Contains(v), IndexOf(v), ToTable(); pairs(list) gives index and element.");
  RegisterView<MapView>("Map",
                        "A host map: map[key], map[key] = v (nil removes), map.Count, ContainsKey(k), Remove(k), "
                        "Clear(), Get(k), Set(k, v); pairs(map) in the map's own order.");
  RegisterView<ByteArrayView>("ByteArray",
                              "Host bytes: bytes.Length, bytes[i] from 0 (0..255), bytes:ToString() gives a Lua string; "
                              "Engine.ByteArray(n) makes n zero bytes, Engine.ByteArray(b) a copy of a Lua string or "
                              "another byte array. Bytes to every parameter that takes bytes.");
  RegisterView<EventView>("Event", "A listener list: obj.onX:Add(fn), obj.onX:Remove(fn) (by identity), obj.onX.Count.");
  RegisterView<CallableView>("Callable", "A host callable: call it like a function.");

  Register<Object>();
  Register<GameObject>();
  Register<Component>();
  Register<Transform>();
  Register<RunningSequence>();
  // Each name is paired with its enumerator explicitly, so reordering Space in C++ cannot mix up
  // the script names, unlike the positional table for KeyCode.
  RegisterEnum<Space>([](EnumBuilder<Space>& e) {
    e.Name("Space").Namespace("Engine").Doc("The frame a transform operation is given in.");
    e.Value("World", Space::World).Value("Self", Space::Self);
  });
  RegisterMathTypes();
  Register<Time>();
  Register<Application>();
  Register<ScriptPrefs>();
  RegisterEnum<KeyCode>(&BindKeyCode);
  RegisterEnum<TouchPhase>([](EnumBuilder<TouchPhase>& e) {
    e.Name("TouchPhase").Namespace("Engine");
    e.Value("Began", TouchPhase::Began).Value("Moved", TouchPhase::Moved).Value("Stationary", TouchPhase::Stationary);
    e.Value("Ended", TouchPhase::Ended).Value("Canceled", TouchPhase::Canceled);
  });
  Register<Touch>();
  Register<ScriptInput>();
  Register<VirtualJoystick>();
  // Runs last, when the calls above have already registered the engine's basic types.
  RegisterEngineScriptClasses();
}

}  // namespace engine::reflect

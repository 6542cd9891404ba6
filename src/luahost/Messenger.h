#pragma once
// The process-wide message bus. Listeners register under an event name; a broadcast calls
// every listener of that name, in the order added, with up to three arguments; all
// listeners of one name share one signature (a Callback type). Events not marked
// permanent are forgotten after every scene load (MessengerHelper). Scripts reach the
// bus through LuaMessenger, which converts their arguments; host code uses it directly:
//
//   auto onTest = Delegate::From<int>([](int v) { ... });
//   Messenger::AddListener(std::string(MessageName::MN_TEST_MSG), onTest);
//   Messenger::Broadcast<int>(std::string(MessageName::MN_TEST_MSG), 3);
//
// Adding a listener of another signature throws ListenerException; broadcasting with
// another signature throws BroadcastException; a failing listener's failure reaches the
// broadcaster. Main thread only; no locks.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/core/Ref.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/Script.h"
#include "luahost/BroadcastException.h"
#include "luahost/Delegate.h"
#include "luahost/ListenerException.h"

namespace luahost {

class MessengerHelper;

// What a broadcast can carry: a type of the bus's Callback types (text as std::string).
template <class T>
concept BusArgument =
    !std::is_array_v<T> && !(std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>);

class Messenger {
  SCRIPT_CLASS(Messenger)

 public:
  using HotfixConvertsInPlace = void;  // Broadcast takes any argument type (Delegate.h brings the conversions)
  // Event name to its combined listener; null while the entry exists without listeners.
  static engine::OrderedMap<std::string, std::shared_ptr<Delegate>> eventTable;
  // Events that Cleanup keeps.
  static std::vector<std::string> permanentMessages;
  // Made with the bus's state, on first use in each engine.
  static engine::Ref<MessengerHelper> messengerHelper;

  static void MarkAsPermanent(const std::string& eventType);
  // Forgets every event that is not permanent.
  static void Cleanup();
  static void PrintEventTable();

  static void OnListenerAdding(const std::string& eventType, const std::shared_ptr<Delegate>& listenerBeingAdded);
  static void OnListenerRemoving(const std::string& eventType, const std::shared_ptr<Delegate>& listenerBeingRemoved);
  static void OnListenerRemoved(const std::string& eventType);
  static void OnBroadcasting(const std::string& eventType);
  // Forgets the event whatever listeners it had.
  static void RemovedUIMgrOnBroad(const std::string& eventType);
  static std::shared_ptr<BroadcastException> CreateBroadcastSignatureException(const std::string& eventType);

  // A listener of any Callback arity (see Delegate::From); a null one adds nothing.
  static void AddListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler);
  static void RemoveListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler);

  // The event's listener must be of exactly Callback<T...> with these C++ types.
  static void Broadcast(const std::string& eventType);
  template <BusArgument T>
  static void Broadcast(const std::string& eventType, const T& arg1);
  template <BusArgument T, BusArgument U>
  static void Broadcast(const std::string& eventType, const T& arg1, const U& arg2);
  template <BusArgument T, BusArgument U, BusArgument V>
  static void Broadcast(const std::string& eventType, const T& arg1, const U& arg2, const V& arg3);

  // Drops the Lua functions whose machine closed from every event (the Lua host does this
  // when it disposes a machine), and the events left without listeners.
  static void RemoveClosedListeners();
  // Back to the state at start-up: no events, nothing permanent, no helper (tests, and a
  // new engine in the same process).
  static void ResetState();
  // Makes the bus's "MessengerHelper" object when the current engine has none (every
  // operation does this first).
  static void EnsureHelper();

 private:
  // The event's listener, checked against the broadcast's Callback type; null when the
  // event has no entry or no listeners.
  static std::shared_ptr<Delegate> ListenerFor(const std::string& eventType, const engine::reflect::TypeInfo* type);
};

namespace messenger_detail {
// CreateBroadcastSignatureException's exception, ready to throw (also when a replacement
// of it gave nothing).
BroadcastException SignatureException(const std::string& eventType);
}  // namespace messenger_detail

template <BusArgument T>
void Messenger::Broadcast(const std::string& eventType, const T& arg1) {
  HOTFIX_STATIC(Broadcast, eventType, arg1);
  if (std::shared_ptr<Delegate> d = ListenerFor(eventType, &luahost::CallbackTypeOf<T>())) d->Invoke<T>(arg1);
}

template <BusArgument T, BusArgument U>
void Messenger::Broadcast(const std::string& eventType, const T& arg1, const U& arg2) {
  HOTFIX_STATIC(Broadcast, eventType, arg1, arg2);
  if (std::shared_ptr<Delegate> d = ListenerFor(eventType, &luahost::CallbackTypeOf<T, U>())) d->Invoke<T, U>(arg1, arg2);
}

template <BusArgument T, BusArgument U, BusArgument V>
void Messenger::Broadcast(const std::string& eventType, const T& arg1, const U& arg2, const V& arg3) {
  HOTFIX_STATIC(Broadcast, eventType, arg1, arg2, arg3);
  if (std::shared_ptr<Delegate> d = ListenerFor(eventType, &luahost::CallbackTypeOf<T, U, V>())) d->Invoke<T, U, V>(arg1, arg2, arg3);
}

}  // namespace luahost

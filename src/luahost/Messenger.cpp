/*
 * Keeps one combined delegate per event name in a process-wide ordered table. AddListener checks
 * the signature through OnListenerAdding and then combines; RemoveListener takes the handler out
 * and lets OnListenerRemoved drop an entry left null; a broadcast gets its delegate from
 * ListenerFor, which checks the type, and invokes it. The table is static and needs no engine,
 * while the helper object that calls Cleanup after scene loads lives in an engine and is made on
 * demand by EnsureHelper.
 */
#include "luahost/Messenger.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "luahost/MessengerHelper.h"

namespace luahost {

engine::OrderedMap<std::string, std::shared_ptr<Delegate>> Messenger::eventTable;
std::vector<std::string> Messenger::permanentMessages;
engine::Ref<MessengerHelper> Messenger::messengerHelper;

void Messenger::EnsureHelper() {
  HOTFIX_STATIC(EnsureHelper);
  // Without a current engine there is nowhere to create the object, so the bus works without a
  // helper and the next call tries again.
  if (messengerHelper || !engine::Engine::TryCurrent()) return;
  engine::GameObject& go = engine::GameObject::Create("MessengerHelper");
  messengerHelper = &go.AddComponent<MessengerHelper>();
}

void Messenger::MarkAsPermanent(const std::string& eventType) {
  HOTFIX_STATIC(MarkAsPermanent, eventType);
  EnsureHelper();
  // Marking a name twice adds it once. The event needs no entry in the table yet, so a name can be
  // marked before its first listener.
  if (std::find(permanentMessages.begin(), permanentMessages.end(), eventType) == permanentMessages.end()) {
    permanentMessages.push_back(eventType);
  }
}

void Messenger::Cleanup() {
  HOTFIX_STATIC(Cleanup);
  EnsureHelper();
  // Names are collected first and erased afterwards, because erasing inside the loop would change
  // the table under the iteration. With events A, B and C and only B permanent, A and C are
  // collected and B stays.
  std::vector<std::string> messagesToRemove;
  for (const auto& [name, listener] : eventTable) {
    if (std::find(permanentMessages.begin(), permanentMessages.end(), name) == permanentMessages.end()) {
      messagesToRemove.push_back(name);
    }
  }
  for (const std::string& name : messagesToRemove) eventTable.Erase(name);
}

void Messenger::PrintEventTable() {
  HOTFIX_STATIC(PrintEventTable);
  EnsureHelper();
  engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  for (const auto& [name, listener] : eventTable) {
    engine::Log::Info(fmt::format("\t\t\t{}\t\t{}\n", name, listener ? listener->ToString() : std::string()));
  }
}

// Reserves a null entry for a new name, or checks the handler's type against the listeners already
// there. The types are compared by the address of their TypeInfo, so a handler taking a float is
// refused on an event whose listeners take an int. The throw comes before AddListener combines
// anything, which leaves the existing listeners as they were.
void Messenger::OnListenerAdding(const std::string& eventType, const std::shared_ptr<Delegate>& listenerBeingAdded) {
  HOTFIX_STATIC(OnListenerAdding, eventType, listenerBeingAdded);
  EnsureHelper();
  std::shared_ptr<Delegate>* entry = eventTable.Find(eventType);
  if (!entry) {
    eventTable.Set(eventType, nullptr);
    return;
  }
  const std::shared_ptr<Delegate>& d = *entry;
  // A null entry has no signature yet, so the next handler added decides it.
  if (d && listenerBeingAdded && d->Type() != listenerBeingAdded->Type()) {
    throw ListenerException(fmt::format(
        "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type {1} and "
        "listener being added has type {2}",
        eventType, d->ToString(), listenerBeingAdded->ToString()));
  }
}

void Messenger::OnListenerRemoving([[maybe_unused]] const std::string& eventType,
                                   [[maybe_unused]] const std::shared_ptr<Delegate>& listenerBeingRemoved) {
  HOTFIX_STATIC(OnListenerRemoving, eventType, listenerBeingRemoved);
}

void Messenger::OnListenerRemoved(const std::string& eventType) {
  HOTFIX_STATIC(OnListenerRemoved, eventType);
  const std::shared_ptr<Delegate>* entry = eventTable.Find(eventType);
  if (entry && !*entry) eventTable.Erase(eventType);
}

void Messenger::OnBroadcasting([[maybe_unused]] const std::string& eventType) { HOTFIX_STATIC(OnBroadcasting, eventType); }

void Messenger::RemovedUIMgrOnBroad(const std::string& eventType) {
  HOTFIX_STATIC(RemovedUIMgrOnBroad, eventType);
  if (std::shared_ptr<Delegate>* entry = eventTable.Find(eventType)) {
    entry->reset();
    eventTable.Erase(eventType);
  }
}

std::shared_ptr<BroadcastException> Messenger::CreateBroadcastSignatureException(const std::string& eventType) {
  HOTFIX_STATIC(CreateBroadcastSignatureException, eventType);
  return std::make_shared<BroadcastException>(
      fmt::format("Broadcasting message \"{}\" but listeners have a different signature than the broadcaster.", eventType));
}

BroadcastException messenger_detail::SignatureException(const std::string& eventType) {
  if (std::shared_ptr<BroadcastException> e = Messenger::CreateBroadcastSignatureException(eventType)) return *e;
  return BroadcastException(fmt::format("Broadcasting message \"{}\" failed.", eventType));
}

void Messenger::AddListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler) {
  HOTFIX_STATIC(AddListener, eventType, handler);
  // Returning before OnListenerAdding keeps a null handler from leaving an empty entry behind.
  if (!handler) return;
  OnListenerAdding(eventType, handler);
  // OnListenerAdding has made sure of an entry, null for a new name; the reference lets the
  // combined delegate replace it in place.
  std::shared_ptr<Delegate>& entry = eventTable[eventType];
  entry = Delegate::Combine(entry, handler);
}

void Messenger::RemoveListener(const std::string& eventType, const std::shared_ptr<Delegate>& handler) {
  HOTFIX_STATIC(RemoveListener, eventType, handler);
  OnListenerRemoving(eventType, handler);
  // A null result means no listener is left; the entry then stays until OnListenerRemoved erases
  // it. An unknown name passes through both steps without effect.
  if (std::shared_ptr<Delegate>* entry = eventTable.Find(eventType)) *entry = Delegate::Remove(*entry, handler);
  OnListenerRemoved(eventType);
}

void Messenger::Broadcast(const std::string& eventType) {
  HOTFIX_STATIC(Broadcast, eventType);
  // Null means that there is nobody to call, which is no error.
  if (std::shared_ptr<Delegate> d = ListenerFor(eventType, &luahost::CallbackTypeOf<>())) d->Invoke();
}

std::shared_ptr<Delegate> Messenger::ListenerFor(const std::string& eventType, const engine::reflect::TypeInfo* type) {
  HOTFIX_STATIC(ListenerFor, eventType, type);
  OnBroadcasting(eventType);
  const std::shared_ptr<Delegate>* entry = eventTable.Find(eventType);
  // Tested before the type, so a broadcast of any signature to an event without listeners does
  // nothing instead of throwing.
  if (!entry || !*entry) return nullptr;
  if ((*entry)->Type() != type) throw messenger_detail::SignatureException(eventType);
  // A copy: listeners may change the table while this one runs.
  return *entry;
}

void Messenger::RemoveClosedListeners() {
  HOTFIX_STATIC(RemoveClosedListeners);
  std::vector<std::string> empty;
  for (auto& [name, listener] : eventTable) {
    if (!listener) continue;
    // Replacing an entry's value keeps the iteration valid, but erasing would not, so emptied
    // names wait for the second loop. Entries that were null before are skipped and stay in the
    // table.
    listener = Delegate::WithoutClosed(listener);
    if (!listener) empty.push_back(name);
  }
  for (const std::string& name : empty) eventTable.Erase(name);
}

void Messenger::ResetState() {
  HOTFIX_STATIC(ResetState);
  eventTable.Clear();
  permanentMessages.clear();
  // With the reference cleared, the next EnsureHelper makes a new object if an engine is running.
  messengerHelper.Reset();
}

void Messenger::Bind(engine::reflect::ClassBuilder<Messenger>& c) {
  using DelegatePtr = std::shared_ptr<Delegate>;
  c.Doc("The process-wide message bus: listeners by event name, one signature per event.");
  // The cast to a pointer to const is what makes the field read-only; a script writing entries
  // directly would bypass the signature check.
  c.StaticField("eventTable", static_cast<const engine::OrderedMap<std::string, DelegatePtr>*>(&eventTable))
      .Doc("event name to its combined listener (read-only: change it with AddListener and RemoveListener)");
  c.StaticField("permanentMessages", &permanentMessages);
  c.StaticProperty("messengerHelper", [] { return messengerHelper.Get(); });
  c.Static("MarkAsPermanent", &Messenger::MarkAsPermanent).Params({"eventType"});
  c.Static("Cleanup", &Messenger::Cleanup);
  c.Static("PrintEventTable", &Messenger::PrintEventTable);
  c.Static("OnListenerAdding", &Messenger::OnListenerAdding).Params({"eventType", "listenerBeingAdded"});
  c.Static("OnListenerRemoving", &Messenger::OnListenerRemoving).Params({"eventType", "listenerBeingRemoved"});
  c.Static("OnListenerRemoved", &Messenger::OnListenerRemoved).Params({"eventType"});
  c.Static("OnBroadcasting", &Messenger::OnBroadcasting).Params({"eventType"});
  c.Static("RemovedUIMgrOnBroad", &Messenger::RemovedUIMgrOnBroad).Params({"eventType"});
  c.Static("CreateBroadcastSignatureException", &Messenger::CreateBroadcastSignatureException).Params({"eventType"});
  c.Static("AddListener", &Messenger::AddListener).Params({"eventType", "handler"});
  c.Static("RemoveListener", &Messenger::RemoveListener).Params({"eventType", "handler"});
  // The cast picks the overload without arguments, since the bare name also stands for the
  // templates.
  c.Static("Broadcast", static_cast<void (*)(const std::string&)>(&Messenger::Broadcast))
      .Params({"eventType"})
      .Doc("to listeners without parameters; LuaMessenger.Broadcast carries arguments");
}

}  // namespace luahost

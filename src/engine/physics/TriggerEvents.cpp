/*
 * Passes the three trigger callbacks on as events, handing over the other collider's address, so
 * the pointer raised is never null.
 */
#include "engine/physics/TriggerEvents.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/physics/Collider.h"

namespace engine::physics {

TriggerEvents::TriggerEvents() { HOTFIX_CTOR(); }

void TriggerEvents::OnTriggerEnter(Collider& other) { onEnter.Raise(&other); }
void TriggerEvents::OnTriggerStay(Collider& other) { onStay.Raise(&other); }
void TriggerEvents::OnTriggerExit(Collider& other) { onExit.Raise(&other); }

}  // namespace engine::physics

// The script-visible surface of the engine's physics (Engine.Physics, the colliders, the
// character controller, hit records and buffers, trigger events).

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/hotfix/Hotfix.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/HitBuffers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ScriptClasses.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerEvents.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace engine::physics {

namespace {

using Triggers = QueryTriggerInteraction;
using OptFloat = std::optional<float>;
using OptInt = std::optional<int>;
using OptTriggers = std::optional<QueryTriggerInteraction>;
using OptRotation = std::optional<Quaternion>;

// An empty optional is an argument the script left out. Only that becomes infinity; a given 0 or
// negative distance passes through unchanged.
float Reach(OptFloat d) { return d.value_or(Physics::kInfinity); }
// A mask of 0 given by the script stays 0 and selects no layer; only a missing one becomes all
// layers.
int Mask(OptInt m) { return m.value_or(Physics::kAllLayers); }
// Missing means UseGlobal, so the world's queriesHitTriggers flag decides, as with the default in
// Physics.
Triggers Choice(OptTriggers q) { return q.value_or(Triggers::UseGlobal); }

// Must run before the length is cast to size_t, where -1 would turn into a huge size. Both 0 and
// max are allowed; 70000 gives "RaycastHitBuffer length 70000 is outside 0..65536".
void CheckLength(int length, int max, const char* what) {
  if (length < 0 || length > max) {
    throw std::length_error(std::string(what) + " length " + std::to_string(length) + " is outside 0.." + std::to_string(max));
  }
}

}  // namespace

RaycastHitBuffer::RaycastHitBuffer(int length) {
  HOTFIX_CTOR(length);
  CheckLength(length, kMaxLength, "RaycastHitBuffer");
  // The only place the vector is sized, so spans handed to queries stay valid for as long as the
  // buffer lives.
  hits_.resize(size_t(length));
}

ColliderBuffer::ColliderBuffer(int length) {
  HOTFIX_CTOR(length);
  CheckLength(length, kMaxLength, "ColliderBuffer");
  // Both vectors get the same length, so that every slot a query can fill in scratch_ has a handle
  // slot in colliders_.
  colliders_.resize(size_t(length));
  scratch_.resize(size_t(length));
}

// Copies the raw pointers of the last query into handles, and must run right after it, before a
// collider can be destroyed. count must not exceed Length(), which holds for a query given
// Scratch(). Slots from count on keep older answers: after a query of 5 and then one of 2, slots 2
// to 4 still show the first, so readers must go by the count.
void ColliderBuffer::Keep(int count) {
  for (int i = 0; i < count; ++i) colliders_[size_t(i)] = scratch_[size_t(i)];
}

void RaycastHit::Bind(reflect::ClassBuilder<RaycastHit>& c) {
  c.Namespace("Engine").Doc("One collider a query hit. A copy.");
  c.Field("point", &RaycastHit::point).Doc("on the collider's surface; zero for a collider the shape started in");
  c.Field("normal", &RaycastHit::normal).Doc("the surface's normal there, towards the query");
  c.Field("distance", &RaycastHit::distance).Doc("along the query's direction; 0 for a collider the shape started in");
  c.Field("collider", &RaycastHit::collider);
  // Has a getter and no setter, so scripts can read the transform but not assign it.
  c.Property("transform", [](const RaycastHit& h) { return h.GetTransform(); }).Doc("the hit collider's transform");
}

void RaycastHitBuffer::Bind(reflect::ClassBuilder<RaycastHitBuffer>& c) {
  c.Namespace("Engine").Doc(
      "Hit records for the all-hits queries, kept and reused: Engine.RaycastHitBuffer(n), buffer[i] from 0, "
      "buffer.Length. A query overwrites the records it reports and answers their count.");
  // The buffer is held by shared ownership. A bad length throws out of make_shared, so no buffer
  // comes into being.
  c.Constructor([](int length) { return std::make_shared<RaycastHitBuffer>(length); }).Params({"length"});
  // The lambda's return type is deduced as a plain RaycastHit, so a script gets a copy. Changing
  // it does not touch the buffer, and a later query does not change a record the script kept.
  // operator[] needs an index within 0..Length-1.
  c.Indexer([](RaycastHitBuffer& b) { return b.Length(); }, [](RaycastHitBuffer& b, int64_t i) { return b[int(i)]; });
  c.Property("Length", [](RaycastHitBuffer& b) { return b.Length(); });
}

void ColliderBuffer::Bind(reflect::ClassBuilder<ColliderBuffer>& c) {
  c.Namespace("Engine").Doc(
      "Colliders for the overlap queries, kept and reused: Engine.ColliderBuffer(n), buffer[i] from 0 (nil once "
      "destroyed), buffer.Length.");
  c.Constructor([](int length) { return std::make_shared<ColliderBuffer>(length); }).Params({"length"});
  // Reads through At, which asks the handle each time, so a collider destroyed since the query is
  // not answered from a stale pointer.
  c.Indexer([](ColliderBuffer& b) { return b.Length(); }, [](ColliderBuffer& b, int64_t i) { return b.At(int(i)); });
  c.Property("Length", [](ColliderBuffer& b) { return b.Length(); });
}

void Collider::Bind(reflect::ClassBuilder<Collider>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "A shape on a scene object, on its object's layer, following its transform and scale. Queries hit it and "
      "triggers meet it while it is enabled and its object active.");
  // Bound through the accessors and not the field, so a write from a script runs the same setter
  // as one from C++. The shape classes below do likewise.
  c.Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger)
      .Doc("meets other colliders for trigger calls and blocks no character controller");
}

// Base<Collider> is what gives a script's sphere isTrigger, which is therefore not bound again
// here or in the other shapes.
void SphereCollider::Bind(reflect::ClassBuilder<SphereCollider>& c) {
  c.Namespace("Engine").Base<Collider>().Doc("A sphere; scaled by the largest of its transform's scales.");
  c.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
  c.Property("center", &SphereCollider::Center, &SphereCollider::SetCenter).Doc("in the object's own space");
}

void CapsuleCollider::Bind(reflect::ClassBuilder<CapsuleCollider>& c) {
  c.Namespace("Engine").Base<Collider>().Doc(
      "A capsule along the object's x, y or z axis; its radius scales with the larger of the two other scales.");
  c.Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius);
  c.Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight).Doc("end to end, the caps counted");
  // The axis is a plain number here, so scripts pass 0, 1 or 2 and not an enum value.
  c.Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection).Doc("0 x, 1 y (default), 2 z");
  c.Property("center", &CapsuleCollider::Center, &CapsuleCollider::SetCenter).Doc("in the object's own space");
}

void BoxCollider::Bind(reflect::ClassBuilder<BoxCollider>& c) {
  c.Namespace("Engine").Base<Collider>().Doc("A box along the object's axes, exact at its faces, edges and corners.");
  c.Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
  c.Property("center", &BoxCollider::Center, &BoxCollider::SetCenter).Doc("in the object's own space");
}

void CharacterController::Bind(reflect::ClassBuilder<CharacterController>& c) {
  c.Namespace("Engine").Base<Collider>().Doc(
      "An upright capsule that moves by collide-and-slide: never into or through what blocks it (colliders that "
      "are not triggers, on layers that meet its own).");
  c.Method("Move", &CharacterController::Move).Params({"motion"}).Doc("moves by motion as far as it can; the collision flags");
  // This and collisionFlags have no setter: they report what Move found, and a script changes them
  // only by calling Move again.
  c.Property("isGrounded", &CharacterController::IsGrounded).Doc("whether the last Move met ground it can stand on");
  c.Property("collisionFlags", &CharacterController::Flags).Doc("of the last Move");
  c.Property("radius", &CharacterController::Radius, &CharacterController::SetRadius);
  c.Property("height", &CharacterController::Height, &CharacterController::SetHeight);
  c.Property("center", &CharacterController::Center, &CharacterController::SetCenter);
  c.Property("skinWidth", &CharacterController::SkinWidth, &CharacterController::SetSkinWidth);
  c.Property("stepOffset", &CharacterController::StepOffset, &CharacterController::SetStepOffset);
  c.Property("slopeLimit", &CharacterController::SlopeLimit, &CharacterController::SetSlopeLimit).Doc("degrees");
}

void TriggerEvents::Bind(reflect::ClassBuilder<TriggerEvents>& c) {
  c.Namespace("Engine").Base<Component>().Doc(
      "Trigger calls of its object as events with the other collider: onEnter on the first fixed step a pair "
      "meets, onStay on each later one, onExit on the first after it parted.");
  // Binds the event members themselves, so scripts and C++ subscribe to the same events.
  c.Event("onEnter", &TriggerEvents::onEnter);
  c.Event("onStay", &TriggerEvents::onStay);
  c.Event("onExit", &TriggerEvents::onExit);
}

// Casts and overlaps are bound through lambdas because a function pointer does not carry C++
// default arguments. Each lambda takes optionals, fills the gaps with Reach, Mask and Choice, and
// calls the C++ method. Params lists the names in the order of the lambda's parameters, so the two
// must change together.
void Physics::Bind(reflect::ClassBuilder<Physics>& c) {
  c.Namespace("Engine").Doc(
      "Collision queries. First-hit casts answer hit, RaycastHit and skip colliders the shape starts in; the "
      "NonAlloc forms fill a RaycastHitBuffer nearest first (colliders the shape starts in first, at distance 0, "
      "point zero, normal against the cast) and answer the count. A ray never hits what it starts in. Triggers "
      "are hit unless queryTriggerInteraction says Ignore (or UseGlobal while queriesHitTriggers is false).");
  // Written out as a number; it has to stay equal to Physics::kAllLayers, which Mask uses for a
  // missing mask.
  c.Constant("AllLayers", -1);
  // hit is an output: Params leaves it out, and the script gets it back as a second result beside
  // the bool. The other first-hit casts follow the same pattern.
  c.Static("Raycast", [](Vector3 origin, Vector3 direction, RaycastHit& hit, OptFloat maxDistance, OptInt layerMask,
                         OptTriggers q) {
     return Physics::Raycast(origin, direction, hit, Reach(maxDistance), Mask(layerMask), Choice(q));
   }).Params({"origin", "direction", "maxDistance", "layerMask", "queryTriggerInteraction"});
  // Here results is a real argument and is listed in Params, since the script owns the buffer.
  // Span() covers all of it, so its length caps the hits; with a length of 4 and 6 colliders in
  // the way, the 4 nearest are kept.
  c.Static("RaycastNonAlloc", [](Vector3 origin, Vector3 direction, RaycastHitBuffer& results, OptFloat maxDistance,
                                 OptInt layerMask, OptTriggers q) {
     return Physics::RaycastNonAlloc(origin, direction, results.Span(), Reach(maxDistance), Mask(layerMask), Choice(q));
   }).Params({"origin", "direction", "results", "maxDistance", "layerMask", "queryTriggerInteraction"});
  // radius has no optional: a script must give it, and a negative one becomes 0 further down in
  // Physics.
  c.Static("SphereCast", [](Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, OptFloat maxDistance,
                            OptInt layerMask, OptTriggers q) {
     return Physics::SphereCast(origin, radius, direction, hit, Reach(maxDistance), Mask(layerMask), Choice(q));
   }).Params({"origin", "radius", "direction", "maxDistance", "layerMask", "queryTriggerInteraction"});
  // Returns only the count, so the script reads records 0 to count - 1 and should take later ones
  // as left over from earlier queries.
  c.Static("SphereCastNonAlloc", [](Vector3 origin, float radius, Vector3 direction, RaycastHitBuffer& results,
                                    OptFloat maxDistance, OptInt layerMask, OptTriggers q) {
     return Physics::SphereCastNonAlloc(origin, radius, direction, results.Span(), Reach(maxDistance), Mask(layerMask),
                                        Choice(q));
   }).Params({"origin", "radius", "direction", "results", "maxDistance", "layerMask", "queryTriggerInteraction"});
  // point1 and point2 are the centres of the end spheres, so a capsule 2 high with radius 0.5 has
  // them 1 apart.
  c.Static("CapsuleCast", [](Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                             OptFloat maxDistance, OptInt layerMask, OptTriggers q) {
     return Physics::CapsuleCast(point1, point2, radius, direction, hit, Reach(maxDistance), Mask(layerMask), Choice(q));
   }).Params({"point1", "point2", "radius", "direction", "maxDistance", "layerMask", "queryTriggerInteraction"});
  c.Static("CapsuleCastNonAlloc", [](Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                     RaycastHitBuffer& results, OptFloat maxDistance, OptInt layerMask, OptTriggers q) {
     return Physics::CapsuleCastNonAlloc(point1, point2, radius, direction, results.Span(), Reach(maxDistance),
                                         Mask(layerMask), Choice(q));
   }).Params({"point1", "point2", "radius", "direction", "results", "maxDistance", "layerMask", "queryTriggerInteraction"});
  // orientation comes before maxDistance, as in C++, so a script passing arguments by position
  // must fill its place to set a distance. Missing means no rotation.
  c.Static("BoxCast", [](Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, OptRotation orientation,
                         OptFloat maxDistance, OptInt layerMask, OptTriggers q) {
     return Physics::BoxCast(center, halfExtents, direction, hit, orientation.value_or(math::kIdentity),
                             Reach(maxDistance), Mask(layerMask), Choice(q));
   }).Params({"center", "halfExtents", "direction", "orientation", "maxDistance", "layerMask", "queryTriggerInteraction"});
  // results stands before orientation, because the arguments a script must give come ahead of the
  // ones it may leave out.
  c.Static("BoxCastNonAlloc", [](Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHitBuffer& results,
                                 OptRotation orientation, OptFloat maxDistance, OptInt layerMask, OptTriggers q) {
     return Physics::BoxCastNonAlloc(center, halfExtents, direction, results.Span(), orientation.value_or(math::kIdentity),
                                     Reach(maxDistance), Mask(layerMask), Choice(q));
   }).Params({"center", "halfExtents", "direction", "results", "orientation", "maxDistance", "layerMask",
              "queryTriggerInteraction"});
  c.Static("OverlapSphereNonAlloc", [](Vector3 position, float radius, ColliderBuffer& results, OptInt layerMask,
                                       OptTriggers q) {
     // The query writes raw pointers into the scratch space and Keep then turns the first n into
     // handles. With 16 slots and 3 colliders found, n is 3 and only slots 0 to 2 change. Without
     // Keep the script would go on reading the previous query's colliders.
     const int n = Physics::OverlapSphereNonAlloc(position, radius, results.Scratch(), Mask(layerMask), Choice(q));
     results.Keep(n);
     return n;
   }).Params({"position", "radius", "results", "layerMask", "queryTriggerInteraction"});
  c.Static("OverlapBoxNonAlloc", [](Vector3 center, Vector3 halfExtents, ColliderBuffer& results, OptRotation orientation,
                                    OptInt layerMask, OptTriggers q) {
     // Same two steps as for the sphere; n is at most the scratch length, which is what Keep
     // relies on.
     const int n = Physics::OverlapBoxNonAlloc(center, halfExtents, results.Scratch(), orientation.value_or(math::kIdentity),
                                               Mask(layerMask), Choice(q));
     results.Keep(n);
     return n;
   }).Params({"center", "halfExtents", "results", "orientation", "layerMask", "queryTriggerInteraction"});
  // These accessors have no optional arguments, so they are bound directly and need no lambda.
  c.StaticProperty("autoSyncTransforms", &Physics::AutoSyncTransforms, &Physics::SetAutoSyncTransforms)
      .Doc("true: queries see every move made before them; false: the poses of the last SyncTransforms or fixed step");
  c.Static("SyncTransforms", &Physics::SyncTransforms);
  c.StaticProperty("queriesHitTriggers", &Physics::QueriesHitTriggers, &Physics::SetQueriesHitTriggers);
  // The lambda repeats the C++ default of true for a missing third argument; passing false makes
  // the pair meet again.
  c.Static("IgnoreLayerCollision", [](int layer1, int layer2, std::optional<bool> ignore) {
     Physics::IgnoreLayerCollision(layer1, layer2, ignore.value_or(true));
   }).Params({"layer1", "layer2", "ignore"});
  c.Static("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision).Params({"layer1", "layer2"});
}

// Registers the enums first, then the classes, with Collider ahead of the four shapes that name it
// as their base and Physics after the types its signatures use. Keep that order when adding one: a
// new shape goes after Collider, and it needs both a Bind and a line here to reach scripts.
void RegisterScriptClasses() {
  using reflect::Register;
  using reflect::RegisterEnum;
  RegisterEnum<QueryTriggerInteraction>([](reflect::EnumBuilder<QueryTriggerInteraction>& e) {
    e.Name("QueryTriggerInteraction").Namespace("Engine").Doc("Whether a query hits trigger colliders.");
    e.Value("UseGlobal", QueryTriggerInteraction::UseGlobal).Value("Ignore", QueryTriggerInteraction::Ignore);
    e.Value("Collide", QueryTriggerInteraction::Collide);
  });
  // The values are bits that can be combined, so a script should test for one bit and not compare
  // the whole value: a move into a wall while on the ground can report Sides and Below together.
  RegisterEnum<CollisionFlags>([](reflect::EnumBuilder<CollisionFlags>& e) {
    e.Name("CollisionFlags").Namespace("Engine").Doc("What a character controller's move met, as bits.");
    e.Value("None", CollisionFlags::None).Value("Sides", CollisionFlags::Sides);
    e.Value("Above", CollisionFlags::Above).Value("Below", CollisionFlags::Below);
  });
  Register<RaycastHit>();
  Register<RaycastHitBuffer>();
  Register<ColliderBuffer>();
  Register<Collider>();
  Register<SphereCollider>();
  Register<CapsuleCollider>();
  Register<BoxCollider>();
  Register<CharacterController>();
  Register<TriggerEvents>();
  Register<Physics>();
}

}  // namespace engine::physics

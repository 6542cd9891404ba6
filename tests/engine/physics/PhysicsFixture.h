/*
 * Builds small collision scenes for the physics tests. The shape helpers go through Place, which
 * creates the object and sets its transform and layer; they then add the collider and set its
 * dimensions. The objects belong to the engine, so tests use the returned references without
 * deleting them.
 */
#pragma once
// An engine with helpers that place colliders: each returns the collider it added, on a
// new object at the given place.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"
#include "support/MathExpect.h"

namespace physicstest {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using namespace engine::physics;

class PhysicsTest : public testsupport::EngineTest {
 protected:
  // Angles are Euler angles in degrees, applied in world space, as is the position.
  static GameObject& Place(const char* name, Vector3 position, Vector3 euler = Vector3(0.0f), int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetEulerAngles(euler);
    go.SetLayer(layer);
    return go;
  }
  static BoxCollider& Box(Vector3 position, Vector3 size, Vector3 euler = Vector3(0.0f), int layer = 0) {
    BoxCollider& b = Place("box", position, euler, layer).AddComponent<BoxCollider>();
    b.SetSize(size);
    return b;
  }
  // There is no angle parameter here or in Capsule; a test that needs a turned capsule sets the
  // angles through its transform afterwards.
  static SphereCollider& Sphere(Vector3 position, float radius, int layer = 0) {
    SphereCollider& s = Place("sphere", position, Vector3(0.0f), layer).AddComponent<SphereCollider>();
    s.SetRadius(radius);
    return s;
  }
  static CapsuleCollider& Capsule(Vector3 position, float radius, float height, int layer = 0) {
    CapsuleCollider& c = Place("capsule", position, Vector3(0.0f), layer).AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return c;
  }
  static CollisionWorld& World() { return CollisionWorld::Current(); }
};

}  // namespace physicstest

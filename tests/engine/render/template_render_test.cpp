// Renderers built from object templates: a primitive mesh by name, materials declared by
// value and shared by every object built with the same declaration.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTemplate.h"
#include "engine/reflect/EngineClasses.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The engine classes are registered before a test builds anything, because templates name their
// components by strings such as "Engine.MeshFilter".
class TemplateRenderers : public testsupport::EngineTest {
 protected:
  TemplateRenderers() { reflect::RegisterEngineClasses(); }
  // Parses the text, checks the tree and makes the object. The check is an EXPECT, so a refused
  // tree is reported but still goes on to Instantiate; callers therefore test the returned pointer
  // themselves.
  GameObject* Build(const char* json) {
    templates_.push_back(std::make_unique<ObjectTemplate>("Battle/Bullet.prefab", nlohmann::json::parse(json)));
    EXPECT_TRUE(ObjectTemplate::Validate(templates_.back()->Tree()));
    return Instantiate(*templates_.back());
  }
  // Keeps each template alive for the whole test, not just for the call to Build. The unique_ptr
  // lets the vector grow without moving a template that was already handed to Instantiate.
  std::vector<std::unique_ptr<ObjectTemplate>> templates_;
  testsupport::LogCapture log_;
};

// Covers both ways to name a material: an object with a shader and properties, and a plain string.
// The child mixes the two in one sharedMaterials list.
constexpr const char* kBullet = R"({
  "name": "Bullet",
  "components": [
    { "type": "Engine.MeshFilter", "fields": { "sharedMesh": "Sphere" } },
    { "type": "Engine.MeshRenderer",
      "fields": { "sharedMaterial": { "shader": "Unlit/Color", "colors": { "_Color": [1, 0.5, 0, 1] } } } }
  ],
  "children": [
    { "name": "Body", "components": [
      { "type": "Engine.SkinnedMeshRenderer",
        "fields": { "sharedMesh": "Capsule", "sharedMaterials": ["Ironvale/Units_Rim", { "shader": "Standard" }] } } ] }
  ]
})";

TEST_F(TemplateRenderers, APrimitiveMeshAndDeclaredMaterialsAreMadeAndShared) {
  GameObject* a = Build(kBullet);
  // The second call parses the text again into a template of its own, so whatever the two bullets
  // share is matched by declared value and not by template.
  GameObject* b = Build(kBullet);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(log_.Messages(LogType::Error), std::vector<std::string>{});

  auto* filter = a->GetComponent<MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->SharedMesh(), nullptr);
  EXPECT_EQ(filter->SharedMesh()->Primitive(), PrimitiveType::Sphere);
  EXPECT_EQ(filter->SharedMesh(), b->GetComponent<MeshFilter>()->SharedMesh()) << "one sphere per engine";

  Renderer* ra = a->GetComponent<MeshRenderer>();
  Renderer* rb = b->GetComponent<MeshRenderer>();
  ASSERT_TRUE(ra && rb);
  ASSERT_NE(ra->SharedMaterial(), nullptr);
  EXPECT_EQ(ra->SharedMaterial()->ShaderName(), "Unlit/Color");
  EXPECT_EQ(ra->SharedMaterial()->GetColor("_Color"), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(ra->SharedMaterial(), rb->SharedMaterial()) << "one material per declaration";
  // A change to the shared material reaches every bullet.
  ra->SharedMaterial()->SetColor("_Color", Color::Red());
  EXPECT_EQ(rb->SharedMaterial()->GetColor("_Color"), Color::Red());

  auto* body = a->GetTransform().Find("Body")->GetGameObject().GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->SharedMesh()->Primitive(), PrimitiveType::Capsule);
  ASSERT_EQ(body->SharedMaterials().size(), 2u);
  EXPECT_EQ(body->SharedMaterials()[0]->ShaderName(), "Ironvale/Units_Rim");
  EXPECT_EQ(body->SharedMaterials()[1]->ShaderName(), "Standard");
  // Materials declared differently stay apart, even within one object.
  EXPECT_NE(body->SharedMaterials()[0], ra->SharedMaterial());
}

TEST_F(TemplateRenderers, AnUnknownPrimitiveOrABadMaterialIsLoggedAndTheRestIsBuilt) {
  // Build expects Validate to accept this tree, so both mistakes surface only when the fields are
  // set. The unknown key refuses the whole material although its shader is fine, while
  // sortingOrder, a field of the same component, is still applied.
  GameObject* go = Build(R"({
    "name": "Wall",
    "components": [
      { "type": "Engine.MeshFilter", "fields": { "sharedMesh": "Dodecahedron" } },
      { "type": "Engine.MeshRenderer", "fields": { "sharedMaterial": { "shader": "Standard", "glow": 1 }, "sortingOrder": 3 } }
    ]
  })");
  ASSERT_NE(go, nullptr);
  ASSERT_NE(go->GetComponent<MeshFilter>(), nullptr);
  ASSERT_NE(go->GetComponent<MeshRenderer>(), nullptr);
  // A field that cannot be set leaves its component in place with a null asset.
  EXPECT_EQ(go->GetComponent<MeshFilter>()->SharedMesh(), nullptr);
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->SharedMaterial(), nullptr);
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->SortingOrder(), 3);
  EXPECT_TRUE(log_.Contains("no primitive mesh is named 'Dodecahedron' (Sphere, Capsule, Cylinder, Cube, Plane, Quad)"));
  EXPECT_TRUE(log_.Contains("cannot be made: unknown key \"glow\""));
}

}  // namespace

#pragma once
// A mesh: the shape a mesh renderer draws. The engine's own meshes are the primitives
// (cube, sphere, capsule, cylinder, plane, quad), one shared mesh of each per engine, in
// the sizes the renderer builds them at: a unit cube; a sphere of diameter 1; a capsule
// and a cylinder 2 high and 1 across, standing on the y axis; a 10 x 10 plane on x and z
// facing up; a unit quad on x and y facing -z. All centred on their object's origin.
// Shared by the host (std::shared_ptr); scripts see it by handle.
//
// Templates name a primitive mesh by its kind: "sharedMesh": "Cube".

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/math/Math.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh final : public Object, public std::enable_shared_from_this<Mesh> {
  SCRIPT_CLASS(Mesh)

 public:
  // The current engine's mesh of a primitive kind.
  static std::shared_ptr<Mesh> GetPrimitive(PrimitiveType type);
  // The primitive kind of a name ("Cube"); nothing for another name.
  static std::optional<PrimitiveType> PrimitiveNamed(std::string_view name);

  Mesh(std::string name, std::optional<PrimitiveType> primitive, Vector3 size);
  std::string_view TypeName() const override { return "Mesh"; }

  // The kind of a primitive mesh; nothing for other meshes.
  std::optional<PrimitiveType> Primitive() const {
    HOTFIX(Primitive);
    return primitive_;
  }
  // The extent of the mesh's bounding box, centred on the origin.
  Vector3 Size() const {
    HOTFIX(Size);
    return size_;
  }

 private:
  std::optional<PrimitiveType> primitive_;
  Vector3 size_;
};

}  // namespace engine

namespace engine::reflect {
class Value;
template <class T, class Enable>
struct ValueConvert;
// A mesh as a template names it: a primitive kind's name, or a mesh by handle.
template <>
struct ValueConvert<std::shared_ptr<Mesh>, void> {
  static bool To(const Value& v, std::shared_ptr<Mesh>& out, std::string& error);
  static Value From(const std::shared_ptr<Mesh>& mesh);
};
}  // namespace engine::reflect

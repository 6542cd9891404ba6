/*
 * Walks the renderers of an object and its descendants once, in Awake, logging each and changing
 * its material's render queue; renderers added later are not touched.
 */
#include "core/GetRenders.h"

#include <vector>

#include "engine/reflect/ClassBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "services/Logger.h"

using services::Logger;

namespace core {

GetRenders::GetRenders() { HOTFIX_CTOR(); }

void GetRenders::Awake() {
  HOTFIX(Awake);
  std::vector<engine::Renderer*> renderers;
  GetGameObject().GetComponentsInChildren<engine::Renderer>(renderers, /*includeInactive=*/true);
  for (engine::Renderer* r : renderers) {
    Logger::Log("{0} {1} {2}", r->GetGameObject().Name(), r->Name(), r->TypeName());
    // A renderer without a material is still listed, but has no queue to change. The new queue
    // stays set, as nothing here restores the old one.
    if (engine::Material* m = r->GetMaterial()) m->SetRenderQueue(kRenderQueue);
  }
}

void GetRenders::Bind(engine::reflect::ClassBuilder<GetRenders>& c) {
  c.Base<engine::Component>().Doc(
      "A diagnostic aid: when created, lists the renderers on its object and below (inactive ones too) on the console "
      "and moves their own material instances to the render queue 8000.");
  c.Constant("RenderQueue", kRenderQueue);
}

}  // namespace core

#include "core/GetRenders.h"

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "services/Logger.h"

void GetRenders::Awake() {
  std::vector<engine::Renderer*> renderers;
  GetGameObject().GetComponentsInChildren<engine::Renderer>(renderers, /*includeInactive=*/true);
  for (engine::Renderer* r : renderers) {
    Logger::Log("{0} {1} {2}", r->GetGameObject().Name(), r->Name(), r->TypeName());
    if (engine::Material* m = r->GetMaterial()) m->SetRenderQueue(kRenderQueue);
  }
}

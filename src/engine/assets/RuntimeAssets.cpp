/*
 * Keeps script-made and template-declared assets alive by shared pointer until they are destroyed,
 * then drops them at the end of the frame.
 */
#include "engine/assets/RuntimeAssets.h"

#include "engine/core/Engine.h"

namespace engine {

RuntimeAssets& RuntimeAssets::Current() { return Engine::Current().System<RuntimeAssets>(); }

std::shared_ptr<Object> RuntimeAssets::Declared(const std::string& declaration,
                                                const std::function<std::shared_ptr<Object>()>& make) {
  auto it = declared_.find(declaration);
  // A destroyed entry may linger until then, so it counts as absent and is overwritten below. A
  // failed `make` stores nothing.
  if (it != declared_.end() && !it->second->IsDestroying()) return it->second;
  std::shared_ptr<Object> made = make();
  if (!made) return nullptr;
  declared_.insert_or_assign(declaration, made);
  return made;
}

void RuntimeAssets::OnEndOfFrame() {
  std::erase_if(kept_, [](const std::shared_ptr<Object>& a) { return a->IsDestroying(); });
  std::erase_if(declared_, [](const auto& entry) { return entry.second->IsDestroying(); });
}

}  // namespace engine

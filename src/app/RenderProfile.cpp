/*
 * Samples the render backend's statistics at the end of a frame and adds them to running figures,
 * which Report turns into a table of means and worst frames.
 */
#include "app/RenderProfile.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace app {

void RenderProfile::OnEndOfFrame() {
  auto* rs = engine_.FindSystem<engine::RenderSystem>();
  engine::RenderBackend* backend = rs ? rs->Backend() : nullptr;
  if (!backend) return;
  const engine::RenderStats& s = backend->Stats();
  // Stats stamped with another frame number are left over from earlier drawing, so a frame that
  // drew nothing does not count the last one twice.
  if (s.frame != engine_.Clock().frameCount) return;
  ++frames_;
  drawCalls_.Add(double(s.drawCalls));
  triangles_.Add(double(s.triangles));
  cpuMs_.Add(s.cpuMilliseconds);
  // A negative time means no measurement, so gpuMs_ can hold fewer samples than frames_ and
  // divides by its own count.
  if (s.gpuMilliseconds >= 0) gpuMs_.Add(s.gpuMilliseconds);
}

std::string RenderProfile::Report() const {
  if (frames_ == 0) return "rendering: nothing was drawn (frames are drawn with --snapshot or --window)\n";
  std::string out = fmt::format("rendering, {} frames drawn:\n", frames_);
  out += fmt::format("  {:<22}{:>12}{:>12}\n", "per frame", "mean", "worst");
  out += fmt::format("  {:<22}{:>12.1f}{:>12.0f}\n", "draw calls", drawCalls_.Mean(), drawCalls_.max);
  out += fmt::format("  {:<22}{:>12.0f}{:>12.0f}\n", "triangles", triangles_.Mean(), triangles_.max);
  out += fmt::format("  {:<22}{:>12.3f}{:>12.3f}\n", "render phase, ms", cpuMs_.Mean(), cpuMs_.max);
  if (gpuMs_.count > 0) {
    out += fmt::format("  {:<22}{:>12.3f}{:>12.3f}\n", "GPU drawing, ms", gpuMs_.Mean(), gpuMs_.max);
  } else {
    out += "  GPU drawing: not measured by this context\n";
  }
  return out;
}

}  // namespace app

/*
 * Turns a shader name, a pass number and a set of keywords into a GL program with its draw states.
 * Get takes the resolved text from SourceOf, narrows the keywords to a cache key, and calls
 * BuildFrom on a miss; Build goes the same way without the caches and hands the error back. Both
 * maps store failures as well as successes and are never cleared, so a returned pass stays valid
 * for the life of the object.
 */
#include "engine/render/gl/GlShaders.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/gl/ShaderSources.h"

namespace engine::gl {

namespace {

Result<std::string> Resolved(std::string_view shader) {
  std::optional<std::string_view> file = FindShaderSource(shader);
  if (!file) return Status::Fail(fmt::format("the shader library has no source for \"{}\" (content/shaders/{}.glsl)", shader, shader));
  Result<std::string> text = ResolveIncludes(*file, &FindShaderSource);
  if (!text) return Status::Fail(fmt::format("shader \"{}\": {}", shader, text.Error()));
  return text;
}

Result<GlPass> BuildFrom(std::string_view shader, const std::string& text, int pass, const std::vector<std::string>& keywords) {
  Result<DrawStates> states = ParseDrawStates(text, pass);
  if (!states) return Status::Fail(fmt::format("shader \"{}\": {}", shader, states.Error()));
  std::optional<std::string_view> common = FindShaderSource("Include/Common");
  // Without the common file this goes on with empty text, and the GLSL compiler decides whether
  // the shader still builds.
  const std::string_view commonText = common ? *common : std::string_view{};
  const std::string what = fmt::format("shader \"{}\" pass {}", shader, pass);
  Result<std::unique_ptr<GlProgram>> program =
      GlProgram::Build(what, StageSource(commonText, text, ShaderStage::Vertex, pass, keywords),
                       StageSource(commonText, text, ShaderStage::Fragment, pass, keywords));
  if (!program) return program.ToStatus();
  GlPass out;
  out.program = *std::move(program);
  out.states = *states;
  return out;
}

}  // namespace

Result<GlPass> GlShaders::Build(std::string_view shader, int pass, const std::vector<std::string>& keywords) {
  Result<std::string> text = Resolved(shader);
  if (!text) return text.ToStatus();
  return BuildFrom(shader, *text, pass, keywords);
}

// A missing source is stored too, with found false, so the error is logged on the first request
// and the search is not repeated.
const GlShaders::Source& GlShaders::SourceOf(std::string_view shader) {
  auto it = sources_.find(shader);
  if (it != sources_.end()) return it->second;
  Source s;
  Result<std::string> text = Resolved(shader);
  if (text) {
    s.found = true;
    s.text = *std::move(text);
  } else {
    s.error = text.Error();
    Log::Error(s.error);
  }
  return sources_.emplace(std::string(shader), std::move(s)).first->second;
}

const GlPass* GlShaders::Get(std::string_view shader, int pass, const std::set<std::string, std::less<>>& keywords) {
  const Source& source = SourceOf(shader);
  if (!source.found) return nullptr;
  // Only the keywords the code tests make a variant of their own.
  key_.assign(shader);
  // Keywords come sorted from the set, so equal sets give equal keys: "Unlit/Color", pass 0 and
  // FOG make "Unlit/Color\n0\nFOG".
  fmt::format_to(std::back_inserter(key_), "\n{}", pass);
  used_.clear();
  for (const std::string& k : keywords) {
    // This is a plain substring search: FOG also matches inside FOG_LINEAR, which costs an extra
    // variant but leaves the picture right.
    if (IsKeywordName(k) && source.text.find(k) != std::string::npos) {
      used_.push_back(k);
      key_ += '\n';
      key_ += k;
    }
  }
  auto it = passes_.find(key_);
  if (it != passes_.end()) return it->second.get();
  Result<GlPass> built = BuildFrom(shader, source.text, pass, std::vector<std::string>(used_.begin(), used_.end()));
  std::unique_ptr<GlPass> stored;
  if (built) {
    stored = std::make_unique<GlPass>(*std::move(built));
  } else {
    Log::Error(built.Error());
  }
  // A failed build is stored as null, so later calls return null at once without compiling or
  // logging again.
  return passes_.emplace(key_, std::move(stored)).first->second.get();
}

}  // namespace engine::gl

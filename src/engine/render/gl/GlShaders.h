#pragma once
// The renderer's programs: one per shader, pass and set of keywords that the shader's
// code tests, built from the shader library's source the first time a draw asks for it.
// A shader whose source is missing or does not build is logged once (with the compiler's
// message) and draws nothing.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaderCode.h"

namespace engine::gl {

struct GlPass {
  std::unique_ptr<GlProgram> program;
  DrawStates states;
};

class GlShaders {
 public:
  // The pass, or null when it cannot be built.
  const GlPass* Get(std::string_view shader, int pass, const std::set<std::string, std::less<>>& keywords);
  // Builds a pass from the library's source (for tests: every shader builds).
  static Result<GlPass> Build(std::string_view shader, int pass, const std::vector<std::string>& keywords);

 private:
  struct Source {
    bool found = false;
    std::string text;  // includes resolved
    std::string error;
  };
  const Source& SourceOf(std::string_view shader);
  std::map<std::string, Source, std::less<>> sources_;
  std::map<std::string, std::unique_ptr<GlPass>, std::less<>> passes_;  // null: failed
  // Reused by every look-up, so that finding a built pass allocates nothing.
  std::string key_;
  std::vector<std::string_view> used_;
};

}  // namespace engine::gl

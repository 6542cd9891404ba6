#pragma once
// How a shader file of the library is laid out, and the stage sources made from it.
//
// A file holds both stages of every pass of one shader, in GLSL ES 3.00 without a
// #version line: code for the vertex stage inside `#ifdef VERTEX`, for the fragment stage
// inside `#ifdef FRAGMENT`, and `PASS` (0, 1, ...) tells the passes apart. Before the
// file's code come the version line, the stage's and the pass's defines, one define per
// enabled material keyword, and the common code of Include/Common.glsl (attributes,
// outputs, the renderer's uniforms and helpers). Uniforms named after the shader's
// properties ("_Color", "_MainTex", "_MainTex_ST") receive the material's values.
//
// A line `#include "Include/Name.glsl"` puts that file of the library in its place (GLSL
// has no includes of its own); an include of a file that is not there, or includes nested
// deeper than four, fail.
//
// Drawing states are pragmas of the file, for all its passes, and a pass may set its own
// with "pass N" in front:
//   #pragma blend off|alpha|additive|premultiplied   (default off)
//   #pragma zwrite on|off                            (default on)
//   #pragma ztest lequal|less|always                 (default lequal)
//   #pragma cull back|front|off                      (default back)
//   #pragma pass 1 blend additive
// GLSL compilers pass over pragmas they do not know, so the file compiles as it is.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine::gl {

enum class BlendMode { Off, Alpha, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };
enum class DepthTest { LessEqual, Less, Always };

struct DrawStates {
  BlendMode blend = BlendMode::Off;
  bool zwrite = true;
  DepthTest ztest = DepthTest::LessEqual;
  CullMode cull = CullMode::Back;
  friend bool operator==(const DrawStates&, const DrawStates&) = default;
};

// The file with its includes in place; a failure naming an include that cannot be made.
// `find` gives the text of a library file by its path below the library ("Include/X.glsl"
// asks for "Include/X").
Result<std::string> ResolveIncludes(std::string_view file,
                                    const std::function<std::optional<std::string_view>(std::string_view)>& find);

// The states of `pass` as the file's pragmas set them; a failure naming the line of a
// pragma that is not one of the above.
Result<DrawStates> ParseDrawStates(std::string_view file, int pass);

enum class ShaderStage { Vertex, Fragment };

// Whether a material keyword can be a define: a GLSL name (letters, digits, '_'; not the
// stage and pass names, not "GL_..."). Keywords that cannot are left out of the source,
// so a bundle's keyword never adds code.
bool IsKeywordName(std::string_view keyword);

// The full source of one stage of one pass.
std::string StageSource(std::string_view common, std::string_view file, ShaderStage stage, int pass,
                        const std::vector<std::string>& keywords);

}  // namespace engine::gl

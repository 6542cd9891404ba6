// The shader library: every shader the engine declares has GLSL that builds for each of
// its passes, and the file format's errors say where they are.

#include <gtest/gtest.h>

#include "support/GlFixture.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/gl/GlShaderCode.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/ShaderSources.h"

namespace {

using engine::gl::GlShaders;
using testsupport::GlTest;

using ShaderLibraryTest = GlTest;

// The names come from the library itself, so a shader declared there is checked without a change
// here. EXPECT keeps the loop going after a failure, so one run reports the broken passes
// together.
TEST_F(ShaderLibraryTest, EveryDeclaredShaderBuildsEveryPass) {
  for (const std::string& name : engine::ShaderLibrary::Current().Names()) {
    const engine::Shader* shader = engine::ShaderLibrary::Current().Find(name);
    for (int pass = 0; pass < shader->PassCount(); ++pass) {
      engine::Result<engine::gl::GlPass> built = GlShaders::Build(name, pass, {});
      // The streamed text is evaluated only when the check fails, so Error() is not asked of a
      // build that succeeded.
      EXPECT_TRUE(built) << name << " pass " << pass << ": " << built.Error();
    }
  }
}

TEST_F(ShaderLibraryTest, AShaderWithoutSourceNamesTheFileItLacks) {
  // The name is declared nowhere, and the error must give the path made from it:
  // "content/shaders/", the shader's name, then ".glsl".
  engine::Result<engine::gl::GlPass> built = GlShaders::Build("Ironvale/NoSuchShader", 0, {});
  // Stops the test if the build succeeds, because the next line reads Error(), which has a meaning
  // only for a failed result.
  ASSERT_FALSE(built);
  EXPECT_NE(built.Error().find("content/shaders/Ironvale/NoSuchShader.glsl"), std::string::npos) << built.Error();
}

TEST(ShaderCodeTest, DrawStatePragmas) {
  // file, pass, blend, zwrite, cull
  struct Row {
    const char* file;
    int pass;
    engine::gl::BlendMode blend;
    bool zwrite;
    engine::gl::CullMode cull;
  };
  using engine::gl::BlendMode;
  using engine::gl::CullMode;
  const Row rows[] = {
      {"void main() {}", 0, BlendMode::Off, true, CullMode::Back},
      {"#pragma blend alpha zwrite off cull off\n", 0, BlendMode::Alpha, false, CullMode::Off},
      {"#pragma blend additive\n#pragma pass 1 blend off cull front\n", 0, BlendMode::Additive, true, CullMode::Back},
      {"#pragma blend additive\n#pragma pass 1 blend off cull front\n", 1, BlendMode::Off, true, CullMode::Front},
  };
  for (const Row& r : rows) {
    engine::Result<engine::gl::DrawStates> s = engine::gl::ParseDrawStates(r.file, r.pass);
    ASSERT_TRUE(s) << r.file << ": " << s.Error();
    EXPECT_EQ(s->blend, r.blend) << r.file;
    EXPECT_EQ(s->zwrite, r.zwrite) << r.file;
    EXPECT_EQ(s->cull, r.cull) << r.file;
  }
  engine::Result<engine::gl::DrawStates> bad = engine::gl::ParseDrawStates("void main() {}\n#pragma blend sideways\n", 0);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.Error().find("line 2"), std::string::npos) << bad.Error();
}

TEST(ShaderCodeTest, IncludesAndKeywords) {
  // The resolver asks for a path without its extension: "Include/A.glsl" in the text arrives here
  // as "Include/A". The views returned point at string literals, so they stay valid after the
  // lambda returns.
  auto find = [](std::string_view path) -> std::optional<std::string_view> {
    if (path == "Include/A") return std::string_view("float a;\n");
    if (path == "Include/Loop") return std::string_view("#include \"Include/Loop.glsl\"\n");
    return std::nullopt;
  };
  engine::Result<std::string> ok = engine::gl::ResolveIncludes("#include \"Include/A.glsl\"\nfloat b;\n", find);
  ASSERT_TRUE(ok) << ok.Error();
  EXPECT_NE(ok->find("float a;"), std::string::npos);
  EXPECT_NE(ok->find("float b;"), std::string::npos);
  EXPECT_FALSE(engine::gl::ResolveIncludes("#include \"Include/Missing.glsl\"\n", find));
  // This include names itself, so a resolver without a depth limit would not end. The limit turns
  // the loop into an error.
  engine::Result<std::string> loop = engine::gl::ResolveIncludes("#include \"Include/Loop.glsl\"\n", find);
  ASSERT_FALSE(loop);
  EXPECT_NE(loop.Error().find("deeper than four"), std::string::npos) << loop.Error();

  // A keyword from a bundle becomes a define only when it is a plain name.
  const std::string source = engine::gl::StageSource("", "void main() {}", engine::gl::ShaderStage::Fragment, 0,
                                                     {"RIM_ON", "X 1\n#error", "GL_FOO", "A__B", "9LIVES"});
  EXPECT_NE(source.find("#define RIM_ON 1"), std::string::npos);
  // Pasted in unchecked, the second keyword would put "#error" on a line of its own and stop the
  // compile.
  EXPECT_EQ(source.find("#error"), std::string::npos);
  // GLSL reserves names that begin with GL_ and names with two underscores in a row, and an
  // identifier cannot begin with a digit, so these last three are dropped as well.
  EXPECT_EQ(source.find("GL_FOO"), std::string::npos);
  EXPECT_EQ(source.find("A__B"), std::string::npos);
  EXPECT_EQ(source.find("9LIVES"), std::string::npos);
}

}  // namespace

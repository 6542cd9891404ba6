#pragma once
// The shader library's GLSL ES sources: the files of content/shaders/, which the build
// packs into the executable (EmbedShaders.cmake), so that every run and every test draws
// with the shaders of its own build. A shader's file is its name with ".glsl" after it
// ("Unlit/Color" is content/shaders/Unlit/Color.glsl); files under Include/ are the
// common code put before every shader (GlShaderCode.h says how a file is laid out).

#include <optional>
#include <span>
#include <string_view>

namespace engine::gl {

struct ShaderSourceFile {
  std::string_view path;  // below content/shaders/, without ".glsl": "Unlit/Color"
  std::string_view text;
};

std::span<const ShaderSourceFile> ShaderSourceFiles();
// The file of `path`; nothing when the library has none.
std::optional<std::string_view> FindShaderSource(std::string_view path);

}  // namespace engine::gl

#include "engine/render/gl/GlShaderCode.h"

#include <charconv>

#include <fmt/format.h>

namespace engine::gl {

namespace {

// The words are views into `line`, so they last only as long as its text. '\r' separates words
// too, so that CRLF files parse the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Applies one "key value" pair; false when it is not one.
bool Apply(DrawStates& s, std::string_view key, std::string_view value) {
  if (key == "blend") {
    if (value == "off") s.blend = BlendMode::Off;
    else if (value == "alpha") s.blend = BlendMode::Alpha;
    else if (value == "additive") s.blend = BlendMode::Additive;
    else if (value == "premultiplied") s.blend = BlendMode::Premultiplied;
    else return false;
  } else if (key == "zwrite") {
    // Tested before the assignment, because the comparison alone would turn a misspelt value into
    // off.
    if (value != "on" && value != "off") return false;
    s.zwrite = value == "on";
  } else if (key == "ztest") {
    if (value == "lequal") s.ztest = DepthTest::LessEqual;
    else if (value == "less") s.ztest = DepthTest::Less;
    else if (value == "always") s.ztest = DepthTest::Always;
    else return false;
  } else if (key == "cull") {
    if (value == "back") s.cull = CullMode::Back;
    else if (value == "front") s.cull = CullMode::Front;
    else if (value == "off") s.cull = CullMode::Off;
    else return false;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// GLSL reserves names that begin with GL_ or contain a double underscore, and a digit cannot come
// first. The last test keeps out the names StageSource defines itself.
bool IsKeywordName(std::string_view k) {
  if (k.empty() || k.size() > 64 || k.starts_with("GL_") || k.find("__") != std::string_view::npos) return false;
  for (size_t i = 0; i < k.size(); ++i) {
    const char c = k[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return k != "VERTEX" && k != "FRAGMENT" && k != "PASS";
}

namespace {

Status Resolve(std::string_view file, const std::function<std::optional<std::string_view>(std::string_view)>& find,
               int depth, std::string& out) {
  int lineNumber = 0;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    std::string_view line = file.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lineNumber;
    std::vector<std::string_view> w = Words(line);
    if (w.size() >= 1 && w[0] == "#include") {
      std::string_view path = w.size() == 2 ? w[1] : std::string_view{};
      if (path.size() < 3 || path.front() != '"' || path.back() != '"' || !path.ends_with(".glsl\"")) {
        return Status::Fail(fmt::format("line {}: an include names a library file in quotes: #include \"Include/Name.glsl\"", lineNumber));
      }
      // Drops the opening quote and the six closing characters, .glsl and its quote: of the 19
      // characters of "Include/Name.glsl" the 12 of Include/Name remain.
      path = path.substr(1, path.size() - 7);
      // The shader's own file is depth 0, so a file four levels down may include nothing more.
      // This also ends the recursion when a file includes itself.
      if (depth >= 4) return Status::Fail(fmt::format("line {}: includes nest deeper than four at \"{}\"", lineNumber, path));
      std::optional<std::string_view> text = find(path);
      if (!text) return Status::Fail(fmt::format("line {}: the shader library has no file {}.glsl", lineNumber, path));
      out += "#line 1 3\n";
      if (Status s = Resolve(*text, find, depth + 1, out); !s) {
        return Status::Fail(fmt::format("in {}.glsl, {}", path, s.Error()));
      }
      out += fmt::format("#line {} 2\n", lineNumber + 1);
    } else {
      out += line;
      out += '\n';
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace

Result<std::string> ResolveIncludes(std::string_view file,
                                    const std::function<std::optional<std::string_view>(std::string_view)>& find) {
  std::string out;
  if (Status s = Resolve(file, find, 0, out); !s) return s;
  return out;
}

Result<DrawStates> ParseDrawStates(std::string_view file, int pass) {
  DrawStates states;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= file.size()) {
    size_t end = file.find('\n', start);
    std::string_view line = file.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lineNumber;
    std::vector<std::string_view> w = Words(line);
    if (w.size() >= 2 && w[0] == "#pragma" && w[1] != "optimize" && w[1] != "debug" && w[1] != "STDGL") {
      size_t i = 1;
      bool mine = true;
      if (w[1] == "pass") {
        int n = -1;
        if (w.size() < 3 || std::from_chars(w[2].data(), w[2].data() + w[2].size(), n).ec != std::errc{} || n < 0) {
          return Status::Fail(fmt::format("line {}: \"#pragma pass\" needs a pass number", lineNumber));
        }
        mine = n == pass;
        i = 3;
      }
      if ((w.size() - i) % 2 != 0 || w.size() == i) {
        return Status::Fail(fmt::format("line {}: a drawing-state pragma takes pairs of a state and its value", lineNumber));
      }
      DrawStates probe = states;
      for (; i + 1 < w.size(); i += 2) {
        if (!Apply(probe, w[i], w[i + 1])) {
          return Status::Fail(fmt::format("line {}: \"{} {}\" is not a drawing state (blend, zwrite, ztest, cull)",
                                          lineNumber, w[i], w[i + 1]));
        }
      }
      if (mine) states = probe;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return states;
}

std::string StageSource(std::string_view common, std::string_view file, ShaderStage stage, int pass,
                        const std::vector<std::string>& keywords) {
  // GLSL ES requires #version on the first line, and the defines precede the shared code so that
  // its #if tests see them.
  std::string s = "#version 300 es\n";
  s += stage == ShaderStage::Vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
  s += fmt::format("#define PASS {}\n", pass);
  for (const std::string& k : keywords) {
    // Unusable names are skipped without an error.
    if (IsKeywordName(k)) s += fmt::format("#define {} 1\n", k);
  }
  s += "#line 1 1\n";
  s += common;
  // Without this newline the #line directive below would join the last line of the shared code.
  if (!common.empty() && common.back() != '\n') s += '\n';
  // Source string 2 is the shader's own file: compile errors name its lines.
  s += "#line 1 2\n";
  s += file;
  s += '\n';
  return s;
}

}  // namespace engine::gl

#pragma once
// Bundle files for tests: archives written with the engine's bundle writer, and small
// PNG images.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Texture2D.h"

namespace testsupport {

using BundleEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a bundle holding these entries; fails the test on a writer error.
std::string MakeBundle(const BundleEntries& entries);
// Writes a bundle file (creating folders) and returns its path.
std::filesystem::path WriteBundle(const std::filesystem::path& file, const BundleEntries& entries);
// A PNG of one colour.
std::string MakePng(int width, int height, engine::Color32 color);

}  // namespace testsupport

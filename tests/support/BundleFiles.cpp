/*
 * Builds bundle archives and one-colour PNG images for tests, turning a writer or encoder error
 * into a failed expectation and an empty string.
 */
#include "support/BundleFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/BundleWriter.h"

namespace testsupport {

std::string MakeBundle(const BundleEntries& entries) {
  engine::BundleWriter writer;
  // A refused entry fails the test without stopping it, so the later entries are still tried.
  for (const auto& [name, bytes] : entries) EXPECT_TRUE(writer.Add(name, bytes)) << name;
  engine::Result<std::string> bytes = writer.Finish();
  EXPECT_TRUE(bytes) << bytes.Error();
  return std::move(bytes).ValueOr(std::string{});
}

std::filesystem::path WriteBundle(const std::filesystem::path& file, const BundleEntries& entries) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << MakeBundle(entries);
  // The stream closes on return, so the file is complete before the caller can open it.
  return file;
}

std::string MakePng(int width, int height, engine::Color32 color) {
  engine::Texture2D t(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) t.SetPixel32(x, y, color);
  }
  auto png = t.EncodePng();
  EXPECT_TRUE(png);
  return png.value_or(std::string{});
}

}  // namespace testsupport

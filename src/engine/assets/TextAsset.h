#pragma once
// A text asset: the raw bytes of a file in a bundle (".bytes", ".txt", ".json", and any
// file of a kind the engine does not decode).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

namespace engine {

class TextAsset final : public Asset {
 public:
  TextAsset(std::string path, std::string bytes) : Asset(AssetKind::Text, std::move(path)), bytes_(std::move(bytes)) {}

  // The bytes as UTF-8 text.
  std::string_view Text() const { return bytes_; }
  std::span<const uint8_t> Bytes() const { return {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()}; }
  size_t Size() const { return bytes_.size(); }

 private:
  void ReleaseData() override { std::string().swap(bytes_); }
  std::string bytes_;
};

}  // namespace engine

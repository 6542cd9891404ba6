#pragma once
// A text asset: the raw bytes of a file in a bundle (".bytes", ".txt", ".json", and any
// file of a kind the engine does not decode). The bytes may be a view into the bundle's
// archive, which the asset then keeps alive.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBytes.h"

namespace engine {

class TextAsset final : public Asset {
 public:
  TextAsset(std::string path, std::string bytes) : TextAsset(std::move(path), AssetBytes::Own(std::move(bytes))) {}
  TextAsset(std::string path, AssetBytes bytes) : Asset(std::move(path)), bytes_(std::move(bytes)) {}
  std::string_view TypeName() const override { return "TextAsset"; }

  // The bytes as UTF-8 text.
  std::string_view Text() const { return bytes_.data; }
  std::span<const uint8_t> Bytes() const {
    return {reinterpret_cast<const uint8_t*>(bytes_.data.data()), bytes_.data.size()};
  }
  size_t Size() const { return bytes_.data.size(); }

 private:
  void ReleaseData() override { bytes_ = {}; }
  AssetBytes bytes_;
};

}  // namespace engine

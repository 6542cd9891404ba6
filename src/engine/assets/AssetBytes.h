#pragma once
// The bytes of one stored asset: either its own, or a view into the archive they were
// stored in, kept alive by a shared owner, so that stored (not deflated) entries reach
// their assets without a copy.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AssetBytes {
  std::shared_ptr<const std::string> owner;  // the memory `data` lies in
  std::string_view data;

  static AssetBytes Own(std::string bytes) {
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    return {owned, *owned};
  }
  static AssetBytes View(std::shared_ptr<const std::string> owner, std::string_view data) { return {std::move(owner), data}; }
};

}  // namespace engine

#pragma once
// The text-to-text maps that the platform services pass around: entries stay in the
// order they were added, as the services and the journals show them.

#include <string>

#include <nlohmann/ordered_map.hpp>

namespace services {

using TextMap = nlohmann::ordered_map<std::string, std::string>;

}  // namespace services

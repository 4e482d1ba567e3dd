#pragma once

#include <string>
#include <string_view>

#include "platform/log/Log.h"

// The entry under key, or null after logging `miss` + key at `level`: the one shape of every lookup
// miss of the game state.
template <class Map>
auto FindOrLog(const Map& map, const std::string& key, platform::Log& log, platform::LogLevel level,
               std::string_view miss) -> decltype(map.Find(key)) {
    auto found = map.Find(key);
    if (!found) log.Write(level, std::string(miss) + key);
    return found;
}

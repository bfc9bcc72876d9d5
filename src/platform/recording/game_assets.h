// The asset files the game loads, by the names it gives them, with the most
// bytes its loader reads of each. A recording may name only these, so a
// recording sent by a player can make a replay read nothing else.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The loader's size cap for one of the game's asset files; nothing for any
// other name. Trailing blanks do not count ("a.ogg " is "a.ogg"), as when
// the game opens a file.
std::optional<std::size_t> GameAssetMaxBytes(std::string_view game_path);

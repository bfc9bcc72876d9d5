// The nine files of Vorlane/ the game reads: five pictures, four sounds.
#include "platform/recording/game_assets.h"

#include <array>

#include "platform/drawing/bmp_header.h"
#include "platform/sound/sound.h"

namespace {

// Pairs each asset name with its loader's size cap in one fixed table, which GameAssetMaxBytes
// searches from the top, so the table is both the list of allowed names and the source of their
// limits.
struct GameAsset {
  std::string_view name;
  std::size_t max_bytes;
};

constexpr std::array<GameAsset, 9> kGameAssets = {{
    {"Vorlane\\haikei.bmp", kMaxImageFileBytes},
    {"Vorlane\\samura.bmp", kMaxImageFileBytes},
    {"Vorlane\\rikejo.bmp", kMaxImageFileBytes},
    {"Vorlane\\pshot.bmp", kMaxImageFileBytes},
    {"Vorlane\\eshot.bmp", kMaxImageFileBytes},
    {"Vorlane\\taitoru se_quorvelin_retro25.ogg", kMaxSoundFileBytes},
    {"Vorlane\\game_quorvelin_1_battle05.ogg", kMaxSoundFileBytes},
    {"Vorlane\\kuria se_quorvelin_onepoint01.ogg", kMaxSoundFileBytes},
    {"Vorlane\\over se_quorvelin_onepoint31.ogg", kMaxSoundFileBytes},
}};

}  // namespace

// After the trailing blanks are cut the match is exact, backslash and letter case included. A name
// of blanks alone ends up empty and gets nullopt.
std::optional<std::size_t> GameAssetMaxBytes(std::string_view game_path) {
  while (!game_path.empty() && game_path.back() == ' ') game_path.remove_suffix(1);
  for (const GameAsset& asset : kGameAssets) {
    if (asset.name == game_path) return asset.max_bytes;
  }
  return std::nullopt;
}

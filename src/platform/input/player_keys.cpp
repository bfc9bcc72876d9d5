// Which key is which player action: F10 window size, F11 full screen, F12
// screenshot. Keys the game's rules never read.
#include "platform/input/player_keys.h"

#include <array>

namespace {

struct PlayerKey {
  SDL_Scancode scancode;
  PlayerAction action;
};

constexpr std::array<PlayerKey, 3> kPlayerKeys{{
    {SDL_SCANCODE_F10, PlayerAction::kWindowSize},
    {SDL_SCANCODE_F11, PlayerAction::kFullScreen},
    {SDL_SCANCODE_F12, PlayerAction::kScreenshot},
}};

}  // namespace

PlayerAction PlayerActionOf(SDL_Scancode scancode) {
  for (const PlayerKey& key : kPlayerKeys) {
    if (key.scancode == scancode) return key.action;
  }
  return PlayerAction::kNone;
}

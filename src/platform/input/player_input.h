// The keyboard as the window's host reads it: key events become the keys
// the rules read (a key bound to one of the rules' four counts as that key),
// or one of the player's own actions, which the game never sees.
#pragma once

#include <SDL_events.h>

#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/input/player_keys.h"

class PlayerInput {
 public:
  // `keys` are the bindings in force (the defaults, or the settings').
  explicit PlayerInput(PlayerKeys keys = {}) : keys_(std::move(keys)) {}

  // A key going down or up. Returns the player's action a press (not a
  // repeat) asks for, or kNone.
  PlayerAction Handle(const SDL_KeyboardEvent& event);

  // The keys held now, and those pressed since the last call: a key pressed
  // and released within one tick still counts for that tick.
  void TakeHeld(KeyboardState& keys);

  // Forgets every key held (released elsewhere, they never report back).
  void ReleaseAll();

 private:
  PlayerKeys keys_;
  KeyboardState down_{};
  KeyboardState pressed_{};
  // Each key bound to one of the rules' four, held: by its own scan code,
  // so two keys for one rule release it only when both are up.
  std::array<bool, SDL_NUM_SCANCODES> bound_down_{};
  std::array<int, SDL_NUM_SCANCODES> bound_rules_key_{};
};

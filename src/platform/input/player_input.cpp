// Key events into held keys and player actions.
#include "platform/input/player_input.h"

#include <SDL_keyboard.h>

#include "platform/input/keys.h"

PlayerAction PlayerInput::Handle(const SDL_KeyboardEvent& event) {
  const bool down = event.type == SDL_KEYDOWN;
  const SDL_Scancode scancode = event.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return PlayerAction::kNone;
  // An event made by a program may carry the key's position alone.
  const SDL_Keycode key = event.keysym.sym != SDLK_UNKNOWN ? event.keysym.sym : SDL_GetKeyFromScancode(scancode);
  if (const PlayerAction action = keys_.ActionOf(key); action != PlayerAction::kNone) {
    return down && !event.repeat ? action : PlayerAction::kNone;
  }
  if (event.repeat) return PlayerAction::kNone;
  if (const int code = ScanCodeFromSdl(scancode); code >= 0) {
    down_[static_cast<std::size_t>(code)] = down;
    if (down) pressed_[static_cast<std::size_t>(code)] = true;
  }
  // Released, a bound key lets go of the rules' key it went down as, even
  // if the layout changed meanwhile.
  const int rules_key = down ? keys_.RulesKeyOf(key) : bound_rules_key_[scancode];
  if (down && rules_key >= 0) {
    bound_down_[scancode] = true;
    bound_rules_key_[scancode] = rules_key;
    pressed_[static_cast<std::size_t>(rules_key)] = true;
  } else if (!down) {
    bound_down_[scancode] = false;
  }
  return PlayerAction::kNone;
}

void PlayerInput::TakeHeld(KeyboardState& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = down_[i] || pressed_[i];
  for (std::size_t scancode = 0; scancode < bound_down_.size(); ++scancode) {
    if (bound_down_[scancode]) keys[static_cast<std::size_t>(bound_rules_key_[scancode])] = true;
  }
  pressed_ = {};
}

void PlayerInput::ReleaseAll() {
  down_ = {};
  bound_down_ = {};
}

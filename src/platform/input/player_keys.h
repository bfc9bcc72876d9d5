// The player's keys: which of SDL's keys stands for which player action
// (see player_actions.h). The rules read four keys (the arrows, Space,
// Enter); the player may bind more keys to those four, and those keys then
// count as the rules' own, which always keep working. The other actions work
// the window, the sound and the screenshots: keys the rules never read,
// never seen by the game.
#pragma once

#include <SDL_keycode.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/player_actions.h"
#include "platform/settings/settings.h"

// What a key does: the rules' own keys are the rules', whatever is bound.
class PlayerKeys {
 public:
  // The default keys of every action.
  PlayerKeys();

  // Binds the keys named in `names` (SDL's key names, such as "Left A" or
  // "Keypad +", separated by blanks) to `action`: for the rules' four in
  // addition to the rules' own key, for the others in place of the default.
  // A name SDL does not know, a key bound already, or a rules' key bound to
  // something else is left out, with a line in `problems` that begins with
  // `where` (the settings file's line); the other keys apply.
  void Bind(PlayerAction action, std::string_view names, const std::string& where, std::vector<std::string>& problems);

  // The action a key press stands for, by the key's meaning on the
  // player's keyboard layout (SDL's key code): kNone for a key that is only
  // the game's (the rules' own keys included, which the game reads itself)
  // and for the keys bound to the rules' four (see RulesKeyOf).
  PlayerAction ActionOf(SDL_Keycode key) const;

  // The rules' scan code a key bound to one of the rules' four stands for,
  // or -1.
  int RulesKeyOf(SDL_Keycode key) const;

  // SDL's names of the keys of `action`, for --help and the log.
  std::string KeyNames(PlayerAction action) const;

 private:
  std::map<SDL_Keycode, PlayerAction> actions_;
};

// The keys the settings' [keys] lines bind, over the defaults. Each line's
// problems go to `problems`, beginning "line N"; an action the game does
// not know is the settings reader's to name.
PlayerKeys BindKeys(const std::vector<KeyBindingLine>& lines, std::vector<std::string>& problems);

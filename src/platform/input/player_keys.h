// The player's keys: which keys stand for which action, in one table. The
// rules read four keys (the arrows, Space, Enter); the player may bind more
// keys to those four, and those keys then count as the rules' own, which
// always keep working. The other actions work the window, the sound and the
// screenshots: keys the rules never read, never seen by the game.
#pragma once

#include <SDL_keycode.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class PlayerAction {
  kNone,
  kLeft,        // as the left arrow
  kRight,       // as the right arrow
  kSpace,       // as Space: start the battle, fire
  kEnter,       // as Enter: the next round
  kWindowSize,  // the next window size that fits (1×, 2×, ... back to 1×)
  kFullScreen,  // full screen and back
  kScreenshot,  // save the frame shown
  kPause,       // hold the game, and go on
  kVolumeDown,  // the volume one step down
  kVolumeUp,    // the volume one step up
  kMute,        // sound off and on again
};

struct PlayerActionInfo {
  PlayerAction action;
  const char* setting;       // its name in the settings file's [keys]
  const char* default_keys;  // SDL's names of its keys when nothing is bound
  const char* what;          // for the settings file's comment and --help
  int rules_key;             // the rules' own scan code it stands for, or -1
};

// Every action, the rules' four first.
std::span<const PlayerActionInfo> PlayerActionTable();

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

// The table's entry for `action`.
const PlayerActionInfo& InfoOf(PlayerAction action);

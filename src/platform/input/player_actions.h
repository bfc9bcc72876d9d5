// The player's actions, in one table: each one's name in the settings
// file's [keys], its default keys, what it does, and for the rules' four the
// rules' own key it stands for. Keys themselves (SDL's) are player_keys.h's.
#pragma once

#include <span>
#include <string_view>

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

// The table's entry for `action`.
const PlayerActionInfo& InfoOf(PlayerAction action);

// The action named `setting` in [keys] (in any case), or null.
const PlayerActionInfo* FindPlayerAction(std::string_view setting);

// The player's actions and their default keys.
#include "platform/input/player_actions.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/settings/settings_table.h"  // [keys] names read as the file reads every name

namespace {

// clang-format off
constexpr PlayerActionInfo kTable[] = {
    {PlayerAction::kLeft, "left", "", "move left, as the left arrow", kKeyLeft},
    {PlayerAction::kRight, "right", "", "move right, as the right arrow", kKeyRight},
    {PlayerAction::kSpace, "space", "", "start the battle and fire, as Space", kKeySpace},
    {PlayerAction::kEnter, "enter", "", "the next round after each one, as Enter", kKeyEnter},
    {PlayerAction::kWindowSize, "window_size", "F10", "the next window size that fits the screen", -1},
    {PlayerAction::kFullScreen, "full_screen", "F11", "full screen and back", -1},
    {PlayerAction::kScreenshot, "screenshot", "F12", "save a screenshot", -1},
    {PlayerAction::kPause, "pause", "P Pause", "pause the game, and go on", -1},
    {PlayerAction::kVolumeDown, "volume_down", "- Keypad -", "the volume down a step", -1},
    {PlayerAction::kVolumeUp, "volume_up", "= Keypad +", "the volume up a step", -1},
    {PlayerAction::kMute, "mute", "M", "sound off, and on again", -1},
};
// clang-format on

}  // namespace

// The span looks straight into the constant table, so it stays valid for the whole run. Row order
// matters to the PlayerKeys constructor, which binds defaults from the top: a key named in two
// rows would stay with the upper one.
std::span<const PlayerActionInfo> PlayerActionTable() { return kTable; }

// Scans for the row whose action matches and dereferences it without an end check, so the action
// must have a row. kNone has none and must not be passed; a new enumerator needs its row before it
// is bound.
const PlayerActionInfo& InfoOf(PlayerAction action) {
  return *std::find_if(std::begin(kTable), std::end(kTable),
                       [action](const PlayerActionInfo& info) { return info.action == action; });
}

const PlayerActionInfo* FindPlayerAction(std::string_view setting) {
  const auto found = std::find_if(std::begin(kTable), std::end(kTable),
                                  [setting](const PlayerActionInfo& info) { return SameWord(info.setting, setting); });
  // An unknown name ends the search at the table's end, which must not be dereferenced, so it
  // becomes null and BindKeys skips that line.
  return found == std::end(kTable) ? nullptr : &*found;
}

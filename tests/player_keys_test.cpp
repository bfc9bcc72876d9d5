// The player's keys: the defaults, what the settings may bind, and how key
// events become the keys the rules read or the player's own actions.
#include "platform/input/player_keys.h"

#include <gtest/gtest.h>

#include "platform/input/player_input.h"
#include "platform/platform.h"

namespace {

// Checks key bindings first as a lookup table and then as a stream of SDL events. Key turns a name
// into the key code that PlayerKeys is asked about: RulesKeyOf answers with a game key code or -1,
// ActionOf with the player's own action or kNone. Bind and BindKeys put a line in the caller's
// problems list for each name they refuse. PlayerInput takes such a table, returns an action from
// Handle as events arrive, and gives the held game keys through TakeHeld, which must follow the
// events it is to show.
SDL_Keycode Key(const char* name) { return SDL_GetKeyFromName(name); }

TEST(PlayerKeysTest, EachAdditionHasItsDefaultKeysAndTheRulesKeysAreTheGamesAlone) {
  const PlayerKeys keys;
  const struct {
    const char* key;
    PlayerAction action;
  } cases[] = {
      {"F10", PlayerAction::kWindowSize},
      {"F11", PlayerAction::kFullScreen},
      {"F12", PlayerAction::kScreenshot},
      {"P", PlayerAction::kPause},
      {"Pause", PlayerAction::kPause},
      {"-", PlayerAction::kVolumeDown},
      {"Keypad -", PlayerAction::kVolumeDown},
      {"=", PlayerAction::kVolumeUp},
      {"Keypad +", PlayerAction::kVolumeUp},
      {"M", PlayerAction::kMute},
      {"Space", PlayerAction::kNone},
      {"Left", PlayerAction::kNone},
      {"Right", PlayerAction::kNone},
      {"Return", PlayerAction::kNone},
      {"Keypad Enter", PlayerAction::kNone},
      {"Escape", PlayerAction::kNone},
      {"A", PlayerAction::kNone},
      {"F9", PlayerAction::kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys.ActionOf(Key(c.key)), c.action) << c.key;
    // -1 even for Space and Left: this lookup knows only keys added by binding, and the game's own
    // keys reach it without one.
    EXPECT_EQ(keys.RulesKeyOf(Key(c.key)), -1) << c.key;
  }
}

TEST(PlayerKeysTest, BoundKeysJoinTheRulesKeysAndReplaceTheAdditionsDefaults) {
  PlayerKeys keys;
  std::vector<std::string> problems;
  // Blanks separate names, yet the one inside Left Shift belongs to its name; KeyNames below gives
  // both back joined by a single blank.
  keys.Bind(PlayerAction::kLeft, "A  Left Shift", "line 3", problems);
  keys.Bind(PlayerAction::kRight, "D", "line 4", problems);
  keys.Bind(PlayerAction::kSpace, "W", "line 5", problems);
  keys.Bind(PlayerAction::kPause, "Q", "line 6", problems);
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(keys.RulesKeyOf(Key("A")), kKeyLeft);
  EXPECT_EQ(keys.RulesKeyOf(Key("Left Shift")), kKeyLeft);
  EXPECT_EQ(keys.RulesKeyOf(Key("D")), kKeyRight);
  EXPECT_EQ(keys.RulesKeyOf(Key("W")), kKeySpace);
  EXPECT_EQ(keys.ActionOf(Key("A")), PlayerAction::kNone) << "a key bound to a rule is the game's";
  EXPECT_EQ(keys.ActionOf(Key("Q")), PlayerAction::kPause);
  EXPECT_EQ(keys.ActionOf(Key("P")), PlayerAction::kNone) << "the default goes when the player binds another";
  EXPECT_EQ(keys.KeyNames(PlayerAction::kLeft), "A Left Shift");
}

TEST(PlayerKeysTest, ABadNameOrAKeyTakenIsLeftOutWithALineAndTheRestApply) {
  const struct {
    PlayerAction action;
    const char* names;
    const char* problem;  // found in the one line said, or "" for none
    const char* still_bound;
  } cases[] = {
      {PlayerAction::kLeft, "A Nosuchkey", "line 7: left: no key is called 'Nosuchkey'", "A"},
      {PlayerAction::kMute, "F11 N", "line 7: mute: 'F11' is bound already, to full_screen", "N"},
      {PlayerAction::kPause, "Space Q", "line 7: pause: 'Space' is one of the game's own keys", "Q"},
      {PlayerAction::kPause, "Return", "'Return' is one of the game's own keys", "P"},  // none left: the defaults
      {PlayerAction::kRight, "Left", "'Left' is one of the game's own keys", ""},
  };
  for (const auto& c : cases) {
    PlayerKeys keys;
    std::vector<std::string> problems;
    keys.Bind(c.action, c.names, "line 7", problems);
    // Stops here unless there is exactly one line, since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << c.names;
    // A substring match, so a case may leave out the line number and action in front.
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    if (*c.still_bound) {
      // A key bound to a movement shows up in RulesKeyOf and one bound to an addition in ActionOf,
      // so either will do.
      EXPECT_TRUE(keys.ActionOf(Key(c.still_bound)) == c.action || keys.RulesKeyOf(Key(c.still_bound)) >= 0) << c.names;
    }
  }
}

TEST(PlayerKeysTest, TheSettingsLinesBindInTheirOrderAndTwoActionsMaySwapTheirDefaults) {
  std::vector<std::string> problems;
  // P and M are each other's defaults, yet neither is refused, because both actions have lines of
  // their own. F11 is refused because full_screen has no line and keeps its default.
  const PlayerKeys keys = BindKeys({{"mute", "P", 7}, {"pause", "M", 8}, {"left", "A F11", 9}}, problems);
  EXPECT_EQ(keys.ActionOf(Key("P")), PlayerAction::kMute);
  EXPECT_EQ(keys.ActionOf(Key("M")), PlayerAction::kPause);
  EXPECT_EQ(keys.RulesKeyOf(Key("A")), kKeyLeft);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "line 9: left: 'F11' is bound already, to full_screen");
}

// Fills both the key code, which bindings are looked up by, and the scan code. The state field
// stays 0 either way, so only the type tells a press from a release.
SDL_KeyboardEvent KeyEvent(const char* name, bool down, bool repeat = false) {
  SDL_KeyboardEvent event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.repeat = repeat ? 1 : 0;
  event.keysym.sym = SDL_GetKeyFromName(name);
  event.keysym.scancode = SDL_GetScancodeFromName(name);
  return event;
}

TEST(PlayerInputTest, ABoundKeyHoldsTheRulesKeyUntilEveryKeyForItIsUp) {
  PlayerKeys bound;
  std::vector<std::string> problems;
  bound.Bind(PlayerAction::kLeft, "A", "", problems);
  PlayerInput input(bound);
  KeyboardState keys{};
  input.Handle(KeyEvent("A", true));
  input.Handle(KeyEvent("Left", true));
  // Two keys now stand for kKeyLeft, and letting go of one must not release it.
  input.Handle(KeyEvent("A", false));
  input.TakeHeld(keys);
  EXPECT_TRUE(keys[kKeyLeft]) << "the arrow is still down";
  input.Handle(KeyEvent("Left", false));
  input.TakeHeld(keys);
  EXPECT_FALSE(keys[kKeyLeft]);
  // Pressed and released within one tick, the bound key still counts once.
  input.Handle(KeyEvent("A", true));
  input.Handle(KeyEvent("A", false));
  input.TakeHeld(keys);
  EXPECT_TRUE(keys[kKeyLeft]);
  // No event came in between: the first TakeHeld used up the short press, so the second finds the
  // key up.
  input.TakeHeld(keys);
  EXPECT_FALSE(keys[kKeyLeft]);
}

TEST(PlayerInputTest, ThePlayersKeysAskForTheirActionOncePerPressAndNeverReachTheGame) {
  PlayerInput input;
  EXPECT_EQ(input.Handle(KeyEvent("P", true)), PlayerAction::kPause);
  EXPECT_EQ(input.Handle(KeyEvent("P", true, true)), PlayerAction::kNone) << "a held key's repeats";
  EXPECT_EQ(input.Handle(KeyEvent("P", false)), PlayerAction::kNone);
  EXPECT_EQ(input.Handle(KeyEvent("Space", true)), PlayerAction::kNone);
  KeyboardState keys{};
  input.TakeHeld(keys);
  EXPECT_TRUE(keys[kKeySpace]);
  EXPECT_FALSE(keys[0x19]) << "P's own scan code stays up for the game";
  // Space never gets a release event here, so it is ReleaseAll that lets it go.
  input.ReleaseAll();
  input.TakeHeld(keys);
  EXPECT_FALSE(keys[kKeySpace]);
}

}  // namespace

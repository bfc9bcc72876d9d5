// Keys: scan codes both ways, and keypad Enter held as Enter.
#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "support/game_fixture.h"

namespace {

TEST(KeyCodeTest, ScanCodesMapBothWays) {
  struct Case {
    int scan_code;
    SDL_Scancode sdl;
  } const cases[] = {
      {0x39, SDL_SCANCODE_SPACE},  {0xCB, SDL_SCANCODE_LEFT},     {0xCD, SDL_SCANCODE_RIGHT},
      {0x1C, SDL_SCANCODE_RETURN}, {0x9C, SDL_SCANCODE_KP_ENTER}, {0x1E, SDL_SCANCODE_A},
      {0x01, SDL_SCANCODE_ESCAPE}, {0x58, SDL_SCANCODE_F12},      {0xC8, SDL_SCANCODE_UP},
  };
  // Return (0x1C) and keypad Enter (0x9C) must stay distinct in both directions here; it is
  // KeyHeld that lets one stand for the other.
  for (const auto& c : cases) {
    EXPECT_EQ(ScanCodeFromSdl(c.sdl), c.scan_code);
    EXPECT_EQ(SdlFromScanCode(c.scan_code), c.sdl);
  }
  EXPECT_EQ(SdlFromScanCode(0x00), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(SdlFromScanCode(999), SDL_SCANCODE_UNKNOWN);
  // SDL_NUM_SCANCODES is one past the last valid index, so this checks the upper bound.
  EXPECT_EQ(ScanCodeFromSdl(SDL_NUM_SCANCODES), -1);
  // Every code of the letter rows, digits and function keys has a key.
  for (int code = 0x01; code <= 0x53; ++code) EXPECT_NE(SdlFromScanCode(code), SDL_SCANCODE_UNKNOWN) << code;
}

using KeyHeldTest = GameTest;

TEST_F(KeyHeldTest, KeypadEnterCountsAsEnterButNotTheOtherWay) {
  host_->HoldKeys({kKeyKeypadEnter});
  ProcessMessages();
  EXPECT_EQ(KeyHeld(kKeyEnter), 1);
  EXPECT_EQ(KeyHeld(kKeyKeypadEnter), 1);
  // This replaces the held set rather than adding to it, so keypad Enter must read as released
  // below.
  host_->HoldKeys({kKeyEnter});
  ProcessMessages();
  EXPECT_EQ(KeyHeld(kKeyEnter), 1);
  EXPECT_EQ(KeyHeld(kKeyKeypadEnter), 0);
  // The nearest values outside 0 to 255 must read as not held.
  EXPECT_EQ(KeyHeld(-1), 0);
  EXPECT_EQ(KeyHeld(256), 0);
}

}  // namespace

// The real window host's input handling, on SDL's invisible "dummy" video
// driver: events pushed into SDL's queue are what the window would get.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/host.h"
#include "platform/sound.h"

namespace {

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    host_ = MakeSdlHost();
    std::string why;
    ASSERT_TRUE(host_->Open(true, why)) << why;
  }
  void TearDown() override {
    host_->Close();
    unsetenv("SDL_VIDEODRIVER");
  }

  static void PushKey(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }
  static void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    SDL_PushEvent(&event);
  }

  bool Pump() { return host_->Pump(keys_, sound_); }

  std::unique_ptr<Host> host_;
  SoundSystem sound_;  // never opened: pausing it does nothing
  KeyboardState keys_{};
};

TEST_F(SdlHostTest, HeldKeysCountUntilReleased) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(keys_[0xCD]);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(keys_[0xCD]);
  PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0xCD]);
}

TEST_F(SdlHostTest, ATapShorterThanATickCountsForOneTick) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(keys_[0x39]);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0x39]);
}

TEST_F(SdlHostTest, KeyRepeatChangesNothing) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, /*repeat=*/true);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0x39]);
}

TEST_F(SdlHostTest, KeysAreLetGoWhenTheWindowLosesFocus) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  ASSERT_TRUE(Pump());
  ASSERT_TRUE(keys_[0xCB]);
  // Focus goes and comes back before the next pump, so it does not wait.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0xCB]);
}

TEST_F(SdlHostTest, ClosingTheWindowIsFinalAndEndsAWaitWhileInactive) {
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_FALSE(Pump());
  EXPECT_FALSE(Pump());
}

TEST_F(SdlHostTest, EscapeAndAltEnterMeanNothing) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  EXPECT_TRUE(Pump());
  EXPECT_TRUE(keys_[0x01]);
  EXPECT_TRUE(keys_[0x1C]);
  EXPECT_TRUE(Pump());
}

}  // namespace

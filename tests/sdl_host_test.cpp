// The real window host's input handling, on SDL's invisible "dummy" video
// driver: events pushed into SDL's queue are what the window would get.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/drawing/back_screen.h"
#include "platform/drawing/pixel_buffer.h"
#include "platform/host.h"
#include "platform/input/controllers.h"
#include "platform/settings/settings.h"
#include "platform/window/held_wait.h"
#include "support/portable.h"

namespace {

// What a back screen drawn all over (or not at all) since the last frame hands on.
ScreenDamage WholeIf(bool changed) {
  ScreenDamage damage;
  if (changed) damage.AddWhole();
  return damage;
}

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
    UnsetEnv("SDL_VIDEODRIVER");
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

  bool Pump() { return host_->Pump(keys_, {}); }

  std::unique_ptr<Host> host_;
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

// Controllers through the real host: a virtual game controller (these
// machines have no input devices to plug in) attached while the host runs.
class SdlHostControllerTest : public SdlHostTest {
 protected:
  void SetUp() override {
    // SDL drops controller input while no window has the focus, and the
    // dummy driver's window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlHostTest::SetUp();
    // The host starts its controllers once it has shown a frame.
    host_->Present(PixelBuffer(kScreenWidth, kScreenHeight), WholeIf(true));
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Pellatine test pad";
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(device_);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    ASSERT_TRUE(Pump());  // the host sees it arrive
  }
  void TearDown() override {
    if (pad_) SDL_JoystickClose(pad_);
    SDL_JoystickDetachVirtual(device_);
    SdlHostTest::TearDown();
  }

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void StickX(int value) { SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value)); }

  int device_ = -1;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(SdlHostControllerTest, ButtonsDpadAndStickHoldTheGamesKeys) {
  constexpr int kStick = -1;  // the step moves the left stick instead of a button
  struct Step {
    const char* what;
    int button;
    int value;  // button down (1) or up (0), or the stick's position
    bool left, right, space, enter;
  } const steps[] = {
      {"A held", SDL_CONTROLLER_BUTTON_A, 1, false, false, true, false},
      {"A released", SDL_CONTROLLER_BUTTON_A, 0, false, false, false, false},
      {"Start held", SDL_CONTROLLER_BUTTON_START, 1, false, false, false, true},
      {"Start released", SDL_CONTROLLER_BUTTON_START, 0, false, false, false, false},
      {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, false, true, false, false},
      {"d-pad let go", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, false, false, false, false},
      {"stick inside the dead zone", kStick, -kStickDeadZone / 2, false, false, false, false},
      {"stick past the dead zone", kStick, -30000, true, false, false, false},
      {"stick back", kStick, 0, false, false, false, false},
  };
  for (const auto& step : steps) {
    if (step.button == kStick) {
      StickX(step.value);
    } else {
      Button(static_cast<SDL_GameControllerButton>(step.button), step.value != 0);
    }
    ASSERT_TRUE(Pump());
    EXPECT_EQ(keys_[0xCB], step.left) << step.what;
    EXPECT_EQ(keys_[0xCD], step.right) << step.what;
    EXPECT_EQ(keys_[0x39], step.space) << step.what;
    EXPECT_EQ(keys_[0x1C], step.enter) << step.what;
  }
}

TEST_F(SdlHostControllerTest, APressShorterThanATickCountsForOneTick) {
  Button(SDL_CONTROLLER_BUTTON_A, true);
  SDL_PumpEvents();  // both changes reach the queue before the host looks
  Button(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(keys_[0x39]);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0x39]);
}

TEST_F(SdlHostControllerTest, DetachingAControllerLetsGoOfWhatItHeld) {
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  ASSERT_TRUE(Pump());
  ASSERT_TRUE(keys_[0x39]);
  ASSERT_TRUE(keys_[0xCB]);
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  SDL_JoystickDetachVirtual(device_);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0x39]);
  EXPECT_FALSE(keys_[0xCB]);
}

TEST_F(SdlHostControllerTest, ButtonsAreLetGoWhenTheWindowLosesFocus) {
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  ASSERT_TRUE(Pump());
  ASSERT_TRUE(keys_[0x39]);
  ASSERT_TRUE(keys_[0xCB]);
  // Start tapped just before the focus goes: its press must not count after.
  Button(SDL_CONTROLLER_BUTTON_START, true);
  SDL_PumpEvents();
  Button(SDL_CONTROLLER_BUTTON_START, false);
  SDL_PumpEvents();
  // Focus goes and comes back before the next pump, so it does not wait.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0x39]);
  EXPECT_FALSE(keys_[0xCB]);
  EXPECT_FALSE(keys_[0x1C]);
  // Pressed again with the window focused, a button counts again.
  Button(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_TRUE(Pump());
  Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(Pump());
  EXPECT_TRUE(keys_[0x39]);
}

TEST_F(SdlHostTest, FullScreenAndScreenshotKeysNeverReachTheGame) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F12);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11);
  ASSERT_TRUE(Pump());
  EXPECT_FALSE(keys_[0x57]);  // F11
  EXPECT_FALSE(keys_[0x58]);  // F12
  PushKey(SDL_KEYUP, SDL_SCANCODE_F11);
  ASSERT_TRUE(Pump());
}

// The pause key holds the game as an inactive window does, sounds and all,
// until it is pressed again; the volume keys step the volume, remembered in
// the settings, and hand it to the sound system.
TEST_F(SdlHostTest, ThePauseKeyHoldsTheGameUntilPressedAgain) {
  int holds = 0;
  int resumes = 0;
  const HoldHooks hooks{[&holds] { ++holds; }, [&resumes] { ++resumes; }};
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_P);
  PushKey(SDL_KEYUP, SDL_SCANCODE_P);
  const auto started = std::chrono::steady_clock::now();
  std::thread presser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_P);
  });
  ASSERT_TRUE(host_->Pump(keys_, hooks));
  presser.join();
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250)) << "the pump did not hold";
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(keys_[0x19]) << "P never reaches the game";
}

TEST_F(SdlHostTest, TheVolumeKeysStepTheVolumeAndMuteTogglesIt) {
  ChangeSettings([](Settings& settings) {
    settings.volume = 100;
    settings.mute = false;
  });
  std::vector<std::pair<int, bool>> applied;
  host_->SetVolumeOutput([&applied](int percent, bool muted) { applied.emplace_back(percent, muted); });
  for (const SDL_Scancode key : {SDL_SCANCODE_EQUALS, SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, SDL_SCANCODE_M,
                                 SDL_SCANCODE_M, SDL_SCANCODE_KP_MINUS}) {
    PushKey(SDL_KEYDOWN, key);
    PushKey(SDL_KEYUP, key);
  }
  ASSERT_TRUE(Pump());
  const std::vector<std::pair<int, bool>> expected{{100, false}, {100, false}, {90, false}, {80, false},
                                                   {80, true},   {80, false},  {70, false}};
  EXPECT_EQ(applied, expected);
  EXPECT_EQ(CurrentSettings().volume, 70);
  EXPECT_FALSE(CurrentSettings().mute);
  ChangeSettings([](Settings& settings) { settings = Settings{}; });
}

// The host's window surface: the newest window SDL knows.
SDL_Surface* HostWindowSurface() {
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 10000; ++id) {
    if (SDL_Window* found = SDL_GetWindowFromID(id)) window = found;
  }
  return window ? SDL_GetWindowSurface(window) : nullptr;
}

// The colour of the window surface's top-left pixel, what was last shown,
// as "red green blue".
std::string ShownInWindow() {
  SDL_Surface* surface = HostWindowSurface();
  if (!surface) return "no window surface";
  SDL_LockSurface(surface);
  Uint32 pixel = 0;
  std::memcpy(&pixel, surface->pixels, surface->format->BytesPerPixel);
  SDL_UnlockSurface(surface);
  Uint8 red = 0, green = 0, blue = 0;
  SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
  return std::to_string(red) + ' ' + std::to_string(green) + ' ' + std::to_string(blue);
}

// A flip with nothing drawn since the last is not shown again; one with a
// change is; and a window exposed, resized, shown or restored is drawn
// again at the next flip, changed or not.
TEST_F(SdlHostTest, ShowsAFrameWhenItChangedOrTheWindowNeedsDrawing) {
  const PixelBuffer red(640, 480, PackRgb(255, 0, 0));
  const PixelBuffer blue(640, 480, PackRgb(0, 0, 255));
  const struct {
    const char* name;
    SDL_WindowEventID event;  // SDL_WINDOWEVENT_NONE: none
    bool changed;
    bool shown;
  } cases[] = {
      {"nothing drawn since", SDL_WINDOWEVENT_NONE, false, false},
      {"drawn since", SDL_WINDOWEVENT_NONE, true, true},
      {"exposed", SDL_WINDOWEVENT_EXPOSED, false, true},
      {"resized", SDL_WINDOWEVENT_SIZE_CHANGED, false, true},
      {"shown", SDL_WINDOWEVENT_SHOWN, false, true},
      {"restored", SDL_WINDOWEVENT_RESTORED, false, true},
      {"moved", SDL_WINDOWEVENT_MOVED, false, false},
  };
  ASSERT_TRUE(Pump());
  for (const auto& c : cases) {
    // Red on show first, with nothing left owed to the window.
    host_->Present(red, WholeIf(true));
    host_->Present(red, WholeIf(false));
    ASSERT_EQ(ShownInWindow(), "255 0 0") << c.name;
    if (c.event != SDL_WINDOWEVENT_NONE) PushWindowEvent(c.event);
    ASSERT_TRUE(Pump());
    // The back screen is blue now; `changed` says whether it was drawn.
    host_->Present(blue, WholeIf(c.changed));
    EXPECT_EQ(ShownInWindow(), c.shown ? "0 0 255" : "255 0 0") << c.name;
  }
}

// Every pixel of the window surface, as the back screen's 0xAARRGGBB with
// the alpha byte set.
std::vector<std::uint32_t> WholeWindow() {
  SDL_Surface* surface = HostWindowSurface();
  if (!surface || surface->w != kScreenWidth || surface->h != kScreenHeight) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_RGB888, pixels.data(), kScreenWidth * 4);
  for (std::uint32_t& pixel : pixels) pixel |= kOpaque;
  return pixels;
}

// Only what changed goes to the window, and the window still shows the
// whole back screen; a window that lost its picture gets all of it again.
TEST_F(SdlHostTest, AFrameSendsWhatChangedAndTheWindowShowsItAll) {
  ASSERT_TRUE(Pump());
  PixelBuffer screen(kScreenWidth, kScreenHeight, PackRgb(255, 0, 0));
  host_->Present(screen, WholeIf(true));
  ASSERT_EQ(WholeWindow(), screen.pixels);
  ScreenDamage changed;
  for (const PixelRect& rect : {PixelRect{100, 100, 50, 50}, PixelRect{0, 470, 640, 10}, PixelRect{630, 0, 10, 1}}) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      for (int x = rect.x; x < rect.x + rect.width; ++x) screen.at(x, y) = PackRgb(x % 256, y % 256, 7);
    }
    changed.Add(rect);
  }
  host_->Present(screen, changed);
  EXPECT_EQ(WholeWindow(), screen.pixels);
  // Something else drew over the window's picture: exposed, it is drawn whole.
  SDL_Surface* surface = HostWindowSurface();
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 255, 0));
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  ASSERT_TRUE(Pump());
  host_->Present(screen, ScreenDamage{});
  EXPECT_EQ(WholeWindow(), screen.pixels);
}

// A held game sleeps until its next event only on X11, whose wait returns
// for every event; on Windows (whose wait misses sent messages such as a
// focus change) and everywhere else it looks again every 100 ms.
TEST(HeldWait, AsleepUntilTheNextEventOnlyOnX11) {
  const struct {
    const char* driver;
    int milliseconds;
  } cases[] = {{"x11", -1},    {"windows", 100}, {"wayland", 100},    {"dummy", 100},
               {"cocoa", 100}, {"KMSDRM", 100},  {"emscripten", 100}, {nullptr, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(HeldWaitMilliseconds(c.driver), c.milliseconds) << (c.driver ? c.driver : "none");
}

}  // namespace

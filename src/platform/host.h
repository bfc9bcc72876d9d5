// What differs between running in a real window and running headless:
// opening, events and keys, presenting the back screen. Everything else
// (drawing, images, text, sound, random numbers) is shared.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/drawing/pixel_buffer.h"
#include "platform/drawing/screen_damage.h"
#include "platform/input/keyboard_state.h"

// What the host calls as it starts and stops holding the game still (the
// window inactive or minimised): the platform pauses and resumes the sounds.
// Either may be empty.
struct HoldHooks {
  std::function<void()> on_hold;
  std::function<void()> on_resume;
};

class Host {
 public:
  virtual ~Host() = default;

  // Only one windowed copy of the game may run; tests and replays may run
  // beside it.
  virtual bool WantsSingleInstance() const = 0;

  // Opens the window. False, with the reason in `why`, if it cannot.
  virtual bool Open(bool windowed, std::string& why) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowCursor(bool shown) = 0;

  // Handles pending events and fills `keys`. While the window is inactive
  // or minimised it waits, between `hold`'s two calls, until the window is
  // active again or closed. False once the window has been closed.
  virtual bool Pump(KeyboardState& keys, const HoldHooks& hold) = 0;

  // For a frame loop that must not block (the browser's): handles pending
  // events and says whether the next tick is due now, holding the game
  // (between `hold`'s calls) while the window is inactive, without waiting.
  // Once this has been called, Pump no longer holds. True when closed.
  virtual bool TickDue(const HoldHooks&) { return true; }

  // How long from now until TickDue should be asked again: until the next
  // tick is due, or, while the game is held, a while.
  virtual std::chrono::milliseconds UntilTickDue() const { return std::chrono::milliseconds::zero(); }

  // Shows `screen` (what `changed` holds changed since the last call; all
  // of it when the window needs repainting) and waits for the next refresh.
  virtual void Present(const PixelBuffer& screen, const ScreenDamage& changed) = 0;

  // Where the player's volume goes (the sound system); the host applies
  // the settings' volume at once and each change the player makes.
  virtual void SetVolumeOutput(std::function<void(int percent, bool muted)>) {}

  virtual void Close() = 0;
};

std::unique_ptr<Host> MakeSdlHost();

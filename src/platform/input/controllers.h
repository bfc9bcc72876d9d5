// Game controllers through SDL's game controller API, seen by the game as
// the keys it already reads: the D-pad and the left stick (past a dead zone)
// as the arrow keys, the south face button (A / Cross) as Space and Start as
// Enter. Controllers come and go while the game runs; each is counted.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <memory>

#include "platform/input/keyboard_state.h"

// The stick must be pushed past a quarter of its travel to count.
inline constexpr int kStickDeadZone = 8192;

// What one controller holds, as the game's keys.
struct ControllerHold {
  bool left = false;
  bool right = false;
  bool space = false;
  bool enter = false;
};

// The game's view of one controller's state: pure, so it is easy to check.
ControllerHold HoldFromController(bool dpad_left, bool dpad_right, int stick_x, bool south, bool start);

class Controllers {
 public:
  Controllers() = default;
  ~Controllers();
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Starts SDL's game controller subsystem; controllers already plugged in
  // arrive as added events. False (and logged) if it cannot start.
  bool Open();
  void Close();

  // Handles a controller event; false for any other event.
  bool Handle(const SDL_Event& event);

  // Adds what the controllers hold, and what was pressed since the last
  // call, to `keys`, as a key does: a press shorter than a tick counts once.
  void AddHeldKeys(KeyboardState& keys);

  // Forgets what is held (the window lost focus).
  void ReleaseAll();

  int connected() const { return static_cast<int>(pads_.size()); }

 private:
  struct ControllerClose {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };
  // The inputs that matter, as the events report them: SDL's own state
  // is already ahead of the queue when a press and release arrive together.
  struct Pad {
    std::unique_ptr<SDL_GameController, ControllerClose> controller;
    bool dpad_left = false;
    bool dpad_right = false;
    bool south = false;
    bool start = false;
    int stick_x = 0;
    ControllerHold hold;
  };

  void Add(int device_index);
  void Remove(SDL_JoystickID id);
  void Update(Pad& pad);
  static void SetButton(Pad& pad, Uint8 button, bool down);

  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  ControllerHold pressed_;  // went down since the last AddHeldKeys
};

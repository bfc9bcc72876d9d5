// Controllers as keys: hot-plugged, read through SDL's controller mappings
// (its database and SDL_GAMECONTROLLERCONFIG), latched per tick like keys.
#include "platform/input/controllers.h"

#include <string>

#include "platform/log/log.h"
#include "platform/platform.h"

// The comparisons are strict: a stick at 8192 is still at rest and 8193 counts as right. Left and
// right can both be true, for instance with the D-pad held left while the stick is pushed right.
ControllerHold HoldFromController(bool dpad_left, bool dpad_right, int stick_x, bool south, bool start) {
  ControllerHold hold;
  hold.left = dpad_left || stick_x < -kStickDeadZone;
  hold.right = dpad_right || stick_x > kStickDeadZone;
  hold.space = south;
  hold.enter = start;
  return hold;
}

Controllers::~Controllers() { Close(); }

bool Controllers::Open() {
  // A repeated call must not start the subsystem again, because Close quits it only once.
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogLine(std::string("no controllers: ") + SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

void Controllers::Close() {
  // Clearing the map closes each controller through its deleter, which has to happen while the
  // subsystem is still running.
  pads_.clear();
  pressed_ = {};
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

bool Controllers::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index; in the other controller events it is the
      // instance id that keys `pads_`.
      Add(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Remove(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto found = pads_.find(event.cbutton.which);
      // Events from a controller that is not in the map are consumed without effect.
      if (found == pads_.end()) return true;
      SetButton(found->second, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      Update(found->second);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto found = pads_.find(event.caxis.which);
      if (found == pads_.end() || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return true;
      found->second.stick_x = event.caxis.value;
      Update(found->second);
      return true;
    }
    default:
      return false;
  }
}

// Starts from the latched presses and adds each pad's current hold. A press and release between
// two calls leaves `hold.space` false but `pressed_.space` true, so Space is reported once and
// then cleared. Keys are only ever switched on here, so those held on the keyboard survive.
void Controllers::AddHeldKeys(KeyboardState& keys) {
  ControllerHold held = pressed_;
  for (const auto& [id, pad] : pads_) {
    held.left |= pad.hold.left;
    held.right |= pad.hold.right;
    held.space |= pad.hold.space;
    held.enter |= pad.hold.enter;
  }
  keys[kKeyLeft] = keys[kKeyLeft] || held.left;
  keys[kKeyRight] = keys[kKeyRight] || held.right;
  keys[kKeySpace] = keys[kKeySpace] || held.space;
  keys[kKeyEnter] = keys[kKeyEnter] || held.enter;
  pressed_ = {};
}

void Controllers::ReleaseAll() {
  // The raw button and stick fields stay; the pad's next Update rebuilds the hold from them.
  for (auto& [id, pad] : pads_) pad.hold = {};
  pressed_ = {};
}

void Controllers::Add(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) {
    LogLine(std::string("controller could not be opened: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.count(id) != 0) {  // the same one announced twice
    // SDL counts opens of the same device, so this gives back only the extra one and the stored
    // pad keeps its own.
    SDL_GameControllerClose(controller);
    return;
  }
  Pad& pad = pads_[id];
  pad.controller.reset(controller);
  // Inputs already held at connection are read here; as the new pad's hold is empty, Update
  // latches them as presses.
  for (Uint8 button : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,
                       SDL_CONTROLLER_BUTTON_START}) {
    SetButton(pad, button, SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) != 0);
  }
  pad.stick_x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  Update(pad);
  const char* name = SDL_GameControllerName(controller);
  LogLine(std::string("controller connected: ") + (name ? name : "unnamed") + " (" + std::to_string(connected()) +
          " connected)");
}

void Controllers::Remove(SDL_JoystickID id) {
  // Erasing the pad also closes its controller. Presses already latched still reach the next
  // AddHeldKeys.
  if (pads_.erase(id) == 0) return;
  LogLine("controller disconnected (" + std::to_string(connected()) + " connected)");
}

// Records only the raw input; the hold changes when Update runs afterwards.
void Controllers::SetButton(Pad& pad, Uint8 button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      pad.dpad_left = down;
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      pad.dpad_right = down;
      break;
    case SDL_CONTROLLER_BUTTON_A:
      pad.south = down;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      pad.start = down;
      break;
    default:
      break;
  }
}

void Controllers::Update(Pad& pad) {
  const ControllerHold now = HoldFromController(pad.dpad_left, pad.dpad_right, pad.stick_x, pad.south, pad.start);
  // Anything that went down counts for the coming tick even if it is let
  // go before then.
  pressed_.left |= now.left && !pad.hold.left;
  pressed_.right |= now.right && !pad.hold.right;
  pressed_.space |= now.space && !pad.hold.space;
  pressed_.enter |= now.enter && !pad.hold.enter;
  // Stored last, since the lines above need the previous hold to detect a change.
  pad.hold = now;
}

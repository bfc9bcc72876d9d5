// The headless host: no window, no waiting. Keys come from the script the
// test or replay sets; flips are only counted.
#include <SDL_stdinc.h>

#include "platform/headless.h"

bool HeadlessHost::Open(bool, std::string&) {
  // Sounds are still decoded so every file gets its own handle, but nothing
  // is heard unless a test asks for a driver of its own.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}

void HeadlessHost::HoldKeys(std::span<const int> scan_codes) {
  ReleaseAllKeys();
  for (int code : scan_codes) HoldKey(code, true);
}

void HeadlessHost::HoldKey(int scan_code, bool held) {
  if (scan_code >= 0 && scan_code < kScanCodeCount) scripted_keys_[static_cast<std::size_t>(scan_code)] = held;
}

bool HeadlessHost::Pump(KeyboardState& keys, const HoldHooks&) {
  keys = scripted_keys_;
  return !close_requested_;
}

void HeadlessHost::Present(const PixelBuffer&, const ScreenDamage&) { ++flips_; }

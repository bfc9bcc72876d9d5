// Running the game with no window: tests and the replay tool select the
// headless host, script its keys tick by tick, and read back what the game
// drew, flipped and asked to play.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/host.h"

class HeadlessHost final : public Host {
 public:
  // Keys held from the next ProcessMessages on, until changed.
  void HoldKeys(std::span<const int> scan_codes);
  void HoldKeys(std::initializer_list<int> scan_codes) { HoldKeys(std::span(scan_codes.begin(), scan_codes.size())); }
  void HoldKey(int scan_code, bool held);
  void ReleaseAllKeys() { scripted_keys_ = {}; }

  // Makes the next ProcessMessages report the window as closed.
  void RequestClose() { close_requested_ = true; }

  // Flips since the host opened.
  long long flips() const { return flips_; }

  bool WantsSingleInstance() const override { return false; }
  bool Open(bool windowed, std::string& why) override;
  void SetCaption(const std::string&) override {}
  void ShowCursor(bool) override {}
  bool Pump(KeyboardState& keys, const HoldHooks& hold) override;
  void Present(const PixelBuffer& screen, const ScreenDamage& changed) override;
  void Close() override {}

 private:
  KeyboardState scripted_keys_{};
  bool close_requested_ = false;
  long long flips_ = 0;
};

// Makes the next InitPlatform use a headless host (no window, no waiting),
// and returns it. It stays valid until ShutdownPlatform.
HeadlessHost& UseHeadlessHost();

// Makes the next InitPlatform write its log under this file name, in the
// folder of the game's own log (LogPathNamed), so a replay run beside the
// game, or with the same home, never re-creates the game's log.
void UseLogFileName(const std::string& file_name);

// Where the platform reads a game file from (the working folder, or the
// installed data folder), made absolute; as the game's own loads resolve it.
std::filesystem::path ResolvedAssetPath(const char* game_path);

// The back screen as the game last drew it.
const PixelBuffer& BackScreen();

// Reseeds the game's random numbers (they are seeded from the clock at
// start-up).
void SeedRandom(std::uint32_t seed);

// Every load, play or stop request the game makes, in order, whatever its
// handle.
struct SoundRequest {
  enum class Op { kLoad, kPlay, kStop };
  Op op;
  int sound;           // for a load, the handle it gave
  int mode = 0;        // play mode; 0 otherwise
  int from_start = 0;  // a play's restart flag; 0 otherwise
  int buffers = 0;     // a load's playback buffer count; 0 otherwise
  std::string path;    // a load's path as the game gave it
};
void SetSoundRequestObserver(std::function<void(const SoundRequest&)> observer);

// A small process that starts every isolated decode (see isolated_decode.h)
// for the game. Forking the game itself once it holds a window, an audio
// device and a few dozen libraries' worth of memory takes several times
// longer than the decode of a short jingle; the launcher is forked before
// any of that exists, stays small because it never runs decoding code
// itself, and forks one child per decode, as isolated as before: the same
// memory and CPU caps, a wall-clock deadline, no core dumps.
//
// Where no launcher can run (Windows, the browser), or once it is gone,
// Decode falls back to DecodeIsolated.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/sound/isolation/isolated_decode.h"

class DecodeLauncher {
 public:
  // Starts the launcher process; nullptr where it cannot. Call it early,
  // while the game is small and before it starts threads of its own.
  static std::unique_ptr<DecodeLauncher> Start();
  // Ends the launcher (its decodes end with it) and reaps it.
  ~DecodeLauncher();
  DecodeLauncher(const DecodeLauncher&) = delete;
  DecodeLauncher& operator=(const DecodeLauncher&) = delete;

  // As DecodeIsolated; safe to call from several threads at once.
  DecodeStatus Decode(const DecodeRequest& request, std::vector<std::uint8_t>& pcm);

  // The launcher's process, for tests and diagnostics.
  int ProcessId() const { return process_; }

 private:
  DecodeLauncher(int channel, int process) : channel_(channel), process_(process) {}
  // Reaps a launcher found dead (killed from outside), so it does not stay
  // a zombie until the game ends.
  void ReapIfEnded();

  [[maybe_unused]] int channel_;  // the game's end of the request socket (unused where no launcher runs)
  int process_;                   // the launcher's process id
  std::atomic<bool> reaped_{false};
};

// Decodes through `launcher` when there is one, else with a process of the
// decode's own: the one place that chooses between the two.
inline DecodeStatus DecodeIsolated(DecodeLauncher* launcher, const DecodeRequest& request,
                                   std::vector<std::uint8_t>& pcm) {
  return launcher != nullptr ? launcher->Decode(request, pcm) : DecodeIsolated(request, pcm);
}

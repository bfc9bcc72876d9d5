// Sound output: Ogg Vorbis files decoded whole, ahead of playing, and mixed
// by SDL2_mixer, each handle with a few playback buffers used in turn.
//
// A load checks the file at once (a regular file, under the size cap, sound
// Ogg framing, declared length under 10 minutes) and returns its handle; the
// samples are decoded on a loader thread, in a separate process (see
// isolated_decode.h), while the game runs on. A play or stop of a sound
// still decoding waits for it; one the loader has not started on yet is
// decoded at once by the caller, so the first sound the game plays (the
// title jingle) never waits behind the others. Where no thread can be
// started (the browser build has none), the game's own thread decodes what
// is still queued when the hold on background decoding ends. A sound whose
// decoding fails logs why and acts as handle -1.
//
// With no audio device the system stays closed: loads return -1 and plays do
// nothing, and the game runs on silently.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/sound/isolation/isolated_decode.h"

// How a sound's file becomes samples in the device's format; DecodeIsolated
// unless a test wants decoding slowed down or failing.
// The largest sound file read: ten minutes of Ogg Vorbis at a generous
// 500 kbit/s is under 40 MB.
inline constexpr std::size_t kMaxSoundFileBytes = std::size_t{64} << 20;

using SoundDecoder = std::function<DecodeStatus(const DecodeRequest& request, std::vector<std::uint8_t>& pcm)>;

class SoundSystem {
 public:
  SoundSystem();
  explicit SoundSystem(SoundDecoder decoder);
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Starts SDL's audio subsystem on its own (after video) and opens the
  // mixer. On failure logs why, once, and returns false.
  bool Open();
  bool IsOpen() const;

  // Checks the file and queues its decoding. `path` is already a host path
  // (relative or absolute); failures log the absolute path and the reason.
  // Returns a handle or -1. Never throws.
  int Load(const std::filesystem::path& path, int playback_buffers);

  // Waits until every sound loaded so far is decoded (or has failed).
  void FinishLoading();

  // While held, the loader thread starts no decoding, so the sounds queued
  // behind the first one played never compete with the first frame; a play
  // meanwhile decodes its own sound at once, as FinishLoading does.
  void HoldBackgroundDecoding(bool held);

  // Logs, once each, the sounds whose decoding failed since the last call.
  // Called from the game's thread, which owns the log.
  void ReportFailedLoads();

  // mode 1: once; mode 3: seamless loop until stopped. -1 for a bad handle.
  int Play(int handle, int mode, bool from_start);
  // Stops every playing copy. -1 for a bad handle.
  int Stop(int handle);

  // Pause every playing sound while the window is inactive; resume where
  // each stopped. Stopped sounds stay stopped.
  void PauseAll();
  void ResumeAll();

  // The player's volume for everything, 0 to 100 (100: the sounds as they
  // are), or silence while muted. Kept across Close and Open; the sounds'
  // own timing is untouched, so a muted sound plays on unheard.
  void SetVolume(int percent, bool muted);

  // While suspended the device's thread sleeps: it mixes and writes nothing,
  // so a held game costs nothing, and each sound carries on from the very
  // sample it had reached once resumed. A paused device would go on filling
  // silence every buffer. Close resumes first.
  void SuspendDevice();
  void ResumeDevice();

  // Stops any decoding, frees every sound and closes the device.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

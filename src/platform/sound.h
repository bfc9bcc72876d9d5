// Sound output: Ogg Vorbis files decoded whole at load time and mixed by
// SDL2_mixer, each handle with a few playback buffers used in turn.
//
// With no audio device the system stays closed: loads return -1 and plays do
// nothing, and the game runs on silently.
#pragma once

#include <filesystem>
#include <memory>

class SoundSystem {
 public:
  SoundSystem();
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Starts SDL's audio subsystem on its own (after video) and opens the
  // mixer. On failure logs why, once, and returns false.
  bool Open();
  bool IsOpen() const;

  // Decodes the whole file into memory. `path` is already a host path
  // (relative or absolute); failures log the absolute path. Returns a handle
  // or -1.
  int Load(const std::filesystem::path& path, int playback_buffers);

  // mode 1: once; mode 3: seamless loop until stopped. -1 for a bad handle.
  int Play(int handle, int mode, bool from_start);
  // Stops every playing copy. -1 for a bad handle.
  int Stop(int handle);

  // Pause every playing sound while the window is inactive; resume where
  // each stopped. Stopped sounds stay stopped.
  void PauseAll();
  void ResumeAll();

  // Frees every sound and closes the device.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

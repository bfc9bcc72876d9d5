// Sound files as the game meets them: the bytes become a file that the
// sound system loads, decodes (in its own child process, as the game does)
// and plays once on SDL's dummy audio driver. Whatever the file holds, the
// load and the decode must come back, with a handle or -1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "input_file.h"
#include "platform/sound/sound.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputFile file(".ogg");
  static SoundSystem sound;
  if (!sound.Open()) std::abort();  // no device would test nothing

  const int handle = sound.Load(file.Write(data, size), 2);
  // Loading only checks the file and queues it: wait for the decode.
  sound.FinishLoading();
  if (handle >= 0) {
    sound.Play(handle, 1, true);
    sound.Stop(handle);
    // Decoded sounds stay until the system closes: close it so memory
    // stays bounded over millions of inputs (it reopens on the next one).
    sound.Close();
  }
  return 0;
}

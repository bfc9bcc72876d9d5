// For long campaigns against the Ogg Vorbis library itself: the bytes
// decoded in this process by the game's own decoder (libvorbisfile, then
// SDL's converter to the device's format). The game runs that decoder out
// of harm's way, so a crash here is a library bug the game survives; its
// input belongs in the sound fuzzer's corpus.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The format the game asks the mixer for.
  static const DeviceFormat device{AUDIO_S16SYS, 44100, 2};
  // Kept between inputs, as the decoder reuses what it is given.
  static std::vector<std::uint8_t> pcm;
  DecodeOggToDevice(std::span<const std::uint8_t>(data, size), device, pcm);
  return 0;
}

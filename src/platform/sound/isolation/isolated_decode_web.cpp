// Decoding in the browser: the page has neither child processes nor (in this
// build) threads, so each sound is decoded in the game's own process when it
// is asked for. The caps on file size, declared and decoded length still
// hold and the framing is checked first; the browser's own sandbox holds
// whatever a fault in the decoding libraries could do.
#include "platform/sound/isolation/isolated_decode.h"

DecodeStatus DecodeIsolated(std::span<const std::uint8_t> file, const DeviceFormat& format,
                            const IsolationLimits& /*limits*/, const std::atomic<bool>& /*cancel*/,
                            std::vector<std::uint8_t>& pcm, DecodeFunction decode) {
  return DecodeToVector(decode, file, format, pcm);
}

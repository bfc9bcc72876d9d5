// Windows: for now the decode runs in the game's own process. The caps on
// file size, declared and decoded length still hold and the framing is
// checked first, but a crash inside the decoding libraries is not contained
// and no time limit applies (a child process per sound is still to come).
#include "platform/sound/isolation/isolated_decode.h"

DecodeStatus DecodeIsolated(std::span<const std::uint8_t> file, const DeviceFormat& format,
                            const IsolationLimits& /*limits*/, const std::atomic<bool>& /*cancel*/,
                            std::vector<std::uint8_t>& pcm, DecodeFunction decode) {
  return DecodeToVector(decode, file, format, pcm);
}

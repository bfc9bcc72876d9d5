// Windows and the browser have no fork: every decode goes through
// DecodeIsolated as it is there.
#include "platform/sound/isolation/decode_launcher.h"

std::unique_ptr<DecodeLauncher> DecodeLauncher::Start() { return nullptr; }

DecodeLauncher::~DecodeLauncher() = default;

DecodeStatus DecodeLauncher::Decode(std::span<const std::uint8_t> file, const DeviceFormat& format,
                                    const IsolationLimits& limits, const std::atomic<bool>& cancel,
                                    std::vector<std::uint8_t>& pcm, DecodeFunction decode) {
  return DecodeIsolated(file, format, limits, cancel, pcm, decode);
}

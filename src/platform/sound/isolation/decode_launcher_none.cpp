// Windows and the browser have no fork: every decode goes through
// DecodeIsolated as it is there.
#include "platform/sound/isolation/decode_launcher.h"

std::unique_ptr<DecodeLauncher> DecodeLauncher::Start() { return nullptr; }

DecodeLauncher::~DecodeLauncher() = default;

DecodeStatus DecodeLauncher::Decode(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  return DecodeIsolated(request, pcm);
}

// The present log's lines: FNV-1a digests of the frame, band by band.
#include "platform/window/present_log.h"

#include <algorithm>
#include <cstdint>

namespace {

// Builds a text line for a shown frame from its time and one hash per band of rows, each started
// afresh so that a change in one band leaves the other numbers alone.
constexpr int kDigestRows = 16;

}  // namespace

std::string MicrosecondStamp(std::chrono::steady_clock::time_point at) {
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count());
}

std::string PresentLine(const PixelBuffer& screen, std::chrono::steady_clock::time_point at) {
  std::string line = "present " + MicrosecondStamp(at);
  for (int band = 0; band < screen.height; band += kDigestRows) {
    std::uint32_t digest = 2166136261u;
    for (int y = band; y < std::min(band + kDigestRows, screen.height); ++y) {
      // Each step mixes in a whole pixel value rather than single bytes.
      for (int x = 0; x < screen.width; ++x) digest = (digest ^ screen.at(x, y)) * 16777619u;
    }
    // Only the last five decimal digits are kept, so different bands can share a number.
    line += ' ' + std::to_string(digest % 100000u);
  }
  return line;
}

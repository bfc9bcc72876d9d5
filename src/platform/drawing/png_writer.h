// Saving a picture (replay frames, screenshots) as a PNG: 8-bit RGB, one
// zlib stream, no filtering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole PNG file for `width` x `height` pixels given as 0xAARRGGBB rows
// (alpha dropped).
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb);

// Encodes and writes the file; false with the reason in `error` on failure.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb,
                  std::string& error);

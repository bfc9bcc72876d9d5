// The PNG writer: a file any reader accepts, checked chunk by chunk (CRCs,
// header) and by inflating the pixels back.
#include "platform/drawing/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits the file into chunks, failing the test on a bad signature or CRC.
std::vector<Chunk> ChunksOf(const std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<Chunk> chunks;
  std::size_t at = signature.size();
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndianAt(png, at);
    const std::uint8_t* typed = png.data() + at + 4;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), typed, 4 + length);
    EXPECT_EQ(BigEndianAt(png, at + 8 + length), crc);
    chunks.push_back({std::string(typed, typed + 4), std::vector<std::uint8_t>(typed + 4, typed + 4 + length)});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  return chunks;
}

TEST(PngWriter, RoundTripsRgbPixels) {
  const int width = 3;
  const int height = 2;
  // Alpha differs on purpose: it is dropped.
  const std::vector<std::uint32_t> argb = {0xFF102030, 0x00405060, 0xFFFFFFFF, 0xFF000000, 0x80A0B0C0, 0xFF0000FF};
  const std::vector<Chunk> chunks = ChunksOf(EncodePng(width, height, argb));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  EXPECT_EQ(chunks[0].data, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));

  std::vector<std::uint8_t> raw(height * (1 + width * 3));
  // zlib's sizes are unsigned long, 32 bits on Windows.
  uLongf raw_size = static_cast<uLongf>(raw.size());
  ASSERT_EQ(uncompress(raw.data(), &raw_size, chunks[1].data.data(), static_cast<uLong>(chunks[1].data.size())), Z_OK);
  EXPECT_EQ(raw_size, raw.size());
  const std::vector<std::uint8_t> expected = {0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xFF, 0xFF, 0xFF,
                                              0, 0x00, 0x00, 0x00, 0xA0, 0xB0, 0xC0, 0x00, 0x00, 0xFF};
  EXPECT_EQ(raw, expected);
}

}  // namespace

// Reworking a real Ogg file page by page for the sound tests: a stream
// made to start at another granule position, or cut down to its headers,
// each page's checksum made right again so only the change shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The checksum of an Ogg page: CRC-32 with polynomial 0x04C11DB7, no
// reflection, started at 0, over the page with its checksum field zeroed.
inline std::uint32_t OggPageChecksum(const std::string& page) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(i >= 22 && i < 26 ? 0 : page[i]);
    crc ^= std::uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

inline std::int64_t OggGranule(const std::string& page) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(page[6 + static_cast<std::size_t>(i)]);
  return static_cast<std::int64_t>(value);
}

inline void SetOggGranule(std::string& page, std::int64_t granule) {
  const auto value = static_cast<std::uint64_t>(granule);
  for (std::size_t i = 0; i < 8; ++i) page[6 + i] = static_cast<char>(value >> (8 * i));
}

// Runs `change` over each page of a well-formed file (it may rewrite the
// page, or empty it to drop it) and puts the file together again.
inline std::string ReworkOggPages(const std::string& file, const std::function<void(std::string& page)>& change) {
  std::string out;
  for (std::size_t at = 0; at + 27 <= file.size();) {
    const std::size_t segments = static_cast<std::uint8_t>(file[at + 26]);
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += static_cast<std::uint8_t>(file[at + 27 + i]);
    std::string page = file.substr(at, 27 + segments + body);
    at += page.size();
    change(page);
    if (page.empty()) continue;
    const std::uint32_t crc = OggPageChecksum(page);
    for (std::size_t i = 0; i < 4; ++i) page[22 + i] = static_cast<char>(crc >> (8 * i));
    out += page;
  }
  return out;
}

// The same sound with every granule position moved on by `frames`: a
// stream captured from its middle.
inline std::string OggStartingAt(const std::string& file, std::int64_t frames) {
  return ReworkOggPages(file, [frames](std::string& page) {
    if (OggGranule(page) > 0) SetOggGranule(page, OggGranule(page) + frames);
  });
}

// Only the header pages (granule position 0): a valid stream with no samples.
inline std::string OggHeadersOnly(const std::string& file) {
  return ReworkOggPages(file, [](std::string& page) {
    if (OggGranule(page) != 0) page.clear();
  });
}

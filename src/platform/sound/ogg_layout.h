// A cheap look at an Ogg Vorbis file's framing before anything decodes it:
// one logical stream of whole, well-formed pages whose first packet is a
// Vorbis identification header. Files the system's decoders are known to
// mishandle (pages of another stream spliced in, torn pages) stop here, and
// the declared length is known before a single sample is decoded.
//
// That length is what will be decoded: the last granule position less the
// one the samples start from, which is not 0 in a stream captured from the
// middle (a live stream recorded an hour in). Where the samples start is
// bounded from the first audio page (its granule position less what its
// packets can hold at most), so the length is never short, and at most one
// page long.
#pragma once

#include <cstdint>
#include <span>

struct OggLayout {
  int channels = 0;
  long rate = 0;                     // frames per second
  std::int64_t declared_frames = 0;  // the frames from the first to the last granule position
};

// True and `layout` filled when the framing is sound; false otherwise.
bool ReadOggLayout(std::span<const std::uint8_t> bytes, OggLayout& layout);

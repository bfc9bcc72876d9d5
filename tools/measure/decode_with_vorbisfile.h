// The floor for decoding a sound: libvorbisfile alone, the whole file to
// 16-bit native-endian PCM kept in memory, as a loader that stores the
// samples would. Shared by the sound benchmark and the start-up floor.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <vector>

inline std::vector<char> DecodeWithVorbisfile(const char* path) {
  std::vector<char> pcm;
  OggVorbis_File vorbis;
  if (ov_fopen(path, &vorbis) != 0) return pcm;
  const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
  const vorbis_info* info = ov_info(&vorbis, -1);
  if (frames > 0 && info != nullptr)
    pcm.reserve(static_cast<std::size_t>(frames) * 2u * static_cast<std::size_t>(info->channels));
  char block[4096];
  int section = 0;
  for (;;) {
    const long got = ov_read(&vorbis, block, sizeof block, 0, 2, 1, &section);
    if (got <= 0) break;
    pcm.insert(pcm.end(), block, block + got);
  }
  ov_clear(&vorbis);
  return pcm;
}

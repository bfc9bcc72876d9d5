// Copies the game's globals and a checksum of its back screen into a trace
// record.
#include "tick_snapshot.h"

#include <zlib.h>

#include <array>
#include <utility>

#include "game_state/game_state.h"

std::string SoundNameOf(int handle, const SoundHandles& handles) {
  const std::array<std::pair<int, const char*>, 4> variables = {{
      {handles.title, "snd_title"},
      {handles.battle, "snd_battle"},
      {handles.clear, "snd_clear"},
      {handles.over, "snd_over"},
  }};
  std::string name;
  for (const auto& [value, variable] : variables) {
    if (value != handle) continue;
    if (!name.empty()) return {};
    name = variable;
  }
  return name;
}

std::uint32_t ScreenChecksum(const PixelBuffer& screen) {
  // Red, green and blue bytes of each pixel, whatever the machine's byte order.
  std::vector<unsigned char> row(static_cast<std::size_t>(screen.width) * 3);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const std::uint32_t pixel = screen.at(x, y);
      const std::size_t i = static_cast<std::size_t>(x) * 3;
      row[i] = static_cast<unsigned char>(pixel >> 16);
      row[i + 1] = static_cast<unsigned char>(pixel >> 8);
      row[i + 2] = static_cast<unsigned char>(pixel);
    }
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  return static_cast<std::uint32_t>(crc);
}

TickRecord CaptureTick(std::uint64_t tick, const std::vector<SoundRequest>& requests, long long flips) {
  TickRecord r;
  r.tick = tick;
#define CAPTURE_SCALAR(type, name, start) r.name = name;
#define CAPTURE_SHOT(name) r.name = name;
  GAME_STATE_SCALARS(CAPTURE_SCALAR)
  GAME_STATE_ENEMY_SHOTS(CAPTURE_SHOT)
#undef CAPTURE_SCALAR
#undef CAPTURE_SHOT
  const SoundHandles handles{snd_title, snd_battle, snd_clear, snd_over};
  for (const SoundRequest& request : requests) {
    if (request.op == SoundRequest::Op::kLoad) continue;  // loads come before the first tick
    const bool play = request.op == SoundRequest::Op::kPlay;
    r.sounds.push_back({play, SoundNameOf(request.sound, handles), play ? request.mode : 0});
  }
  r.flips = flips;
  r.screen_crc32 = ScreenChecksum(BackScreen());
  return r;
}

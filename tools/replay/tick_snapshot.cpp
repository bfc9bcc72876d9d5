// Copies the game's globals into a trace record.
#include "tick_snapshot.h"

#include <array>
#include <utility>

#include "game_state/game_state.h"

namespace {

ShotRecord RecordOf(const EnemyShot& shot) { return {shot.active, shot.x, shot.y, shot.timer}; }

}  // namespace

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

TickRecord CaptureTick(std::uint64_t tick, const std::vector<SoundRequest>& requests, long long flips) {
  TickRecord r;
  r.tick = tick;
  r.scene = scene;
  r.title_ticks = title_ticks;
  r.battle_ticks = battle_ticks;
  r.clear_ticks = clear_ticks;
  r.over_ticks = over_ticks;
  r.defeat_count = defeat_count;
  r.retry_count = retry_count;
  r.player_x = player_x;
  r.player_shot_active = player_shot_active;
  r.player_shot_x = player_shot_x;
  r.player_shot_y = player_shot_y;
  r.enemy_x = enemy_x;
  r.enemy_dx = enemy_dx;
  r.shots = {RecordOf(shot_a), RecordOf(shot_b), RecordOf(shot_c), RecordOf(shot_d)};
  const SoundHandles handles{snd_title, snd_battle, snd_clear, snd_over};
  for (const SoundRequest& request : requests) {
    const bool play = request.op == SoundRequest::Op::kPlay;
    r.sounds.push_back({play, SoundNameOf(request.sound, handles), play ? request.mode : 0});
  }
  r.flips = flips;
  return r;
}

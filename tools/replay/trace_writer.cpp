// Writing the per-tick trace. The fields are written by hand: the values
// are all integers and known names, so nothing needs escaping.
#include "trace_writer.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::array<const char*, 4> kShotNames = {"shot_a", "shot_b", "shot_c", "shot_d"};

void AppendField(std::string& out, const char* name, long long value) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

void AppendShot(std::string& out, const char* name, const ShotRecord& shot) {
  out += '"';
  out += name;
  out += "\":{\"active\":" + std::to_string(shot.active) + ",\"x\":" + std::to_string(shot.x) +
         ",\"y\":" + std::to_string(shot.y) + ",\"timer\":" + std::to_string(shot.timer) + "},";
}

void AppendSound(std::string& out, const SoundRecord& sound) {
  out += sound.play ? "{\"op\":\"play\"" : "{\"op\":\"stop\"";
  out += ",\"sound\":";
  out += sound.sound.empty() ? std::string("null") : '"' + sound.sound + '"';
  if (sound.play) out += ",\"mode\":" + std::to_string(sound.mode);
  out += '}';
}

std::string SystemReason() { return std::strerror(errno); }

}  // namespace

std::string FormatTraceLine(const TickRecord& r) {
  std::string out = "{";
  AppendField(out, "tick", static_cast<long long>(r.tick));
  AppendField(out, "scene", r.scene);
  AppendField(out, "title_ticks", r.title_ticks);
  AppendField(out, "battle_ticks", r.battle_ticks);
  AppendField(out, "clear_ticks", r.clear_ticks);
  AppendField(out, "over_ticks", r.over_ticks);
  AppendField(out, "defeat_count", r.defeat_count);
  AppendField(out, "retry_count", r.retry_count);
  AppendField(out, "player_x", r.player_x);
  AppendField(out, "player_shot_active", r.player_shot_active ? 1 : 0);
  AppendField(out, "player_shot_x", r.player_shot_x);
  AppendField(out, "player_shot_y", r.player_shot_y);
  AppendField(out, "enemy_x", r.enemy_x);
  AppendField(out, "enemy_dx", r.enemy_dx);
  for (std::size_t i = 0; i < r.shots.size(); ++i) AppendShot(out, kShotNames[i], r.shots[i]);
  out += "\"sounds\":[";
  for (std::size_t i = 0; i < r.sounds.size(); ++i) {
    if (i > 0) out += ',';
    AppendSound(out, r.sounds[i]);
  }
  out += "],\"flips\":" + std::to_string(r.flips) + '}';
  return out;
}

std::unique_ptr<TraceWriter> TraceWriter::Open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<TraceWriter>(new TraceWriter(stdout, path, false));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write the trace file '" + path + "': " + SystemReason();
    return nullptr;
  }
  return std::unique_ptr<TraceWriter>(new TraceWriter(file, path, true));
}

TraceWriter::~TraceWriter() {
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

std::string TraceWriter::Describe() const {
  return owned_ ? "the trace file '" + path_ + "'" : "the trace on standard output";
}

bool TraceWriter::Write(const TickRecord& record, std::string& error) {
  const std::string line = FormatTraceLine(record) + '\n';
  if (file_ == nullptr || std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::ferror(file_)) {
    error = "writing " + Describe() + " failed: " + SystemReason();
    return false;
  }
  return true;
}

bool TraceWriter::Finish(std::string& error) {
  if (file_ == nullptr) return true;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  std::string reason = ok ? "" : SystemReason();
  if (owned_ && std::fclose(file_) != 0 && ok) {
    ok = false;
    reason = SystemReason();
  }
  file_ = nullptr;
  if (!ok) error = "writing " + Describe() + " failed: " + reason;
  return ok;
}

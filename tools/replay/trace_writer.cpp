// Writing the per-tick trace. The fields are written by hand: the values
// are all integers and known names, so nothing needs escaping.
#include "trace_writer.h"

#include <cerrno>
#include <cstring>

namespace {

// The comma is written unconditionally, which is valid only because another field follows;
// FormatTraceLine ends with sounds, flips and the checksum, written without this helper.
void AppendField(std::string& out, const char* name, long long value) {
  out += '"';
  out += name;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

void AppendShot(std::string& out, const char* name, const EnemyShot& shot) {
  out += '"';
  out += name;
  out += "\":{\"active\":" + std::to_string(shot.active) + ",\"x\":" + std::to_string(shot.x) +
         ",\"y\":" + std::to_string(shot.y) + ",\"timer\":" + std::to_string(shot.timer) + "},";
}

void AppendSound(std::string& out, const SoundRecord& sound) {
  out += sound.play ? "{\"op\":\"play\"" : "{\"op\":\"stop\"";
  out += ",\"sound\":";
  // An unknown or ambiguous handle becomes a bare null, so a reader can tell it from a quoted
  // name.
  out += sound.sound.empty() ? std::string("null") : '"' + sound.sound + '"';
  if (sound.play) out += ",\"mode\":" + std::to_string(sound.mode);
  out += '}';
}

// This reads errno, so it has to be called before another library call can overwrite the failure's
// code.
std::string SystemReason() { return std::strerror(errno); }

}  // namespace

std::string FormatTraceLine(const TickRecord& r) {
  std::string out = "{";
  AppendField(out, "tick", static_cast<long long>(r.tick));
// The variable's own name is turned into the key, so renaming a variable in the list also renames
// its field in the trace.
#define APPEND_SCALAR(type, name, start) AppendField(out, #name, static_cast<long long>(r.name));
#define APPEND_SHOT(name) AppendShot(out, #name, r.name);
  GAME_STATE_SCALARS(APPEND_SCALAR)
  GAME_STATE_ENEMY_SHOTS(APPEND_SHOT)
#undef APPEND_SCALAR
#undef APPEND_SHOT
  out += "\"sounds\":[";
  for (std::size_t i = 0; i < r.sounds.size(); ++i) {
    if (i > 0) out += ',';
    AppendSound(out, r.sounds[i]);
  }
  out += "],\"flips\":" + std::to_string(r.flips);
  out += ",\"screen_crc32\":" + std::to_string(r.screen_crc32) + '}';
  return out;
}

std::unique_ptr<TraceWriter> TraceWriter::Open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<TraceWriter>(new TraceWriter(stdout, path, false));
  // Binary mode keeps each line ending a single newline byte on Windows too, so traces compare
  // byte for byte.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write the trace file '" + path + "': " + SystemReason();
    return nullptr;
  }
  return std::unique_ptr<TraceWriter>(new TraceWriter(file, path, true));
}

TraceWriter::~TraceWriter() {
  // This closes the file when Finish was not called, but a failure here goes unreported; call
  // Finish to learn of lost data.
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

std::string TraceWriter::Describe() const {
  return owned_ ? "the trace file '" + path_ + "'" : "the trace on standard output";
}

bool TraceWriter::Write(const TickRecord& record, std::string& error) {
  const std::string line = FormatTraceLine(record) + '\n';
  // Success means only that the stream took the bytes. They may still sit in its buffer, so a full
  // disk may show up only in Finish.
  if (file_ == nullptr || std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::ferror(file_)) {
    error = "writing " + Describe() + " failed: " + SystemReason();
    return false;
  }
  return true;
}

bool TraceWriter::Finish(std::string& error) {
  if (file_ == nullptr) return true;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  // The flush failure's reason is saved before fclose, which may change errno.
  std::string reason = ok ? "" : SystemReason();
  // The close is tried even after a failed flush, so the file is released either way, and its own
  // error is kept only when the flush succeeded.
  if (owned_ && std::fclose(file_) != 0 && ok) {
    ok = false;
    reason = SystemReason();
  }
  // Clearing the pointer stops the destructor from closing the file twice, makes a later Write
  // fail and lets a second Finish return true.
  file_ = nullptr;
  if (!ok) error = "writing " + Describe() + " failed: " + reason;
  return ok;
}

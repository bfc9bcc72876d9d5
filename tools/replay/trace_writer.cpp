// Writing the per-tick trace. The fields are written by hand: the values
// are all integers and known names, so nothing needs escaping.
#include "trace_writer.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/command_line/utf8_arguments.h"

namespace {

// Leaves a trailing comma, as AppendShot does. That is valid only because FormatTraceLine always
// puts "sounds" after these fields. A tick of 12 adds "tick":12, to the line.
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

// Adds no comma; the caller separates the entries. A request whose handle has no single name is
// written as null, and a stop carries no mode.
void AppendSound(std::string& out, const SoundRecord& sound) {
  out += sound.play ? "{\"op\":\"play\"" : "{\"op\":\"stop\"";
  out += ",\"sound\":";
  out += sound.sound.empty() ? std::string("null") : '"' + sound.sound + '"';
  if (sound.play) out += ",\"mode\":" + std::to_string(sound.mode);
  out += '}';
}

// Callers set errno to 0 before the operation, or an older error would be reported here. Streams
// need not set errno on failure, hence the general text for 0.
std::string SystemReason() { return errno != 0 ? std::strerror(errno) : "the disk may be full"; }

}  // namespace

// Builds one JSON object without a line end; Write adds the newline, making the trace one object
// per line.
std::string FormatTraceLine(const TickRecord& r) {
  std::string out = "{";
  AppendField(out, "tick", static_cast<long long>(r.tick));
// The key is the variable's own name turned into text, so a scalar added to the list appears in
// the trace without a change here.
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

// No file means standard output, which is borrowed and never closed here. The test reads file_,
// since the parameter has been moved from by then.
TraceWriter::TraceWriter(std::unique_ptr<std::ofstream> file, std::string path)
    : file_(std::move(file)),
      out_(file_ ? static_cast<std::ostream*>(file_.get()) : &std::cout),
      path_(std::move(path)) {}

std::unique_ptr<TraceWriter> TraceWriter::Open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<TraceWriter>(new TraceWriter(nullptr, path));
  // By its UTF-8 name: the wide API on Windows, so no character is lost.
  errno = 0;
  // Binary mode keeps each newline a single byte on Windows too, and an existing trace is emptied
  // as soon as it is opened.
  auto file = std::make_unique<std::ofstream>(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  if (!file->is_open()) {
    error = "cannot write the trace file '" + path + "': " + SystemReason();
    return nullptr;
  }
  return std::unique_ptr<TraceWriter>(new TraceWriter(std::move(file), path));
}

TraceWriter::~TraceWriter() = default;

std::string TraceWriter::Describe() const {
  return file_ ? "the trace file '" + path_ + "'" : "the trace on standard output";
}

// Success may only mean that the stream buffered the line; a full disk can surface at a later tick
// or in Finish. After Finish, every call fails.
bool TraceWriter::Write(const TickRecord& record, std::string& error) {
  const std::string line = FormatTraceLine(record) + '\n';
  errno = 0;
  if (out_ == nullptr || !out_->write(line.data(), static_cast<std::streamsize>(line.size()))) {
    error = "writing " + Describe() + " failed: " + SystemReason();
    return false;
  }
  return true;
}

// Only the first call reports the outcome; later ones return true at once.
bool TraceWriter::Finish(std::string& error) {
  if (out_ == nullptr) return true;
  errno = 0;
  // A stream that already failed in Write stays failed, so this reports false as well.
  bool ok = static_cast<bool>(out_->flush());
  if (file_) {
    // Closed even when the flush failed; close can itself fail and then sets the stream's fail
    // state.
    file_->close();
    ok = ok && !file_->fail();
  }
  // Read before the message is built, as later library calls may change errno.
  const std::string reason = ok ? "" : SystemReason();
  out_ = nullptr;
  if (!ok) error = "writing " + Describe() + " failed: " + reason;
  return ok;
}

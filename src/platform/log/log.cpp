// The diagnostic log: one open file, lines stamped with the milliseconds
// since it was opened, flushed at once so a crash never loses the last line.
#include "platform/log/log.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/files/new_file.h"
#include "platform/log/log_echo.h"

namespace fs = std::filesystem;

namespace {

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// What may be removed to start the file afresh: never a folder, and never a
// device (as root, removing /dev/full or /dev/null would be a disaster).
bool ReplaceableByNewFile(const fs::file_status& status) {
  return fs::is_regular_file(status) || fs::is_symlink(status) || fs::is_fifo(status) || fs::is_socket(status);
}

}  // namespace

bool DiagnosticLog::Open(const fs::path& path, Clock::time_point now) {
  Close(now);
  path_ = path;
  started_ = now;
  if (path.empty()) {
    GiveUp("create", "there is no folder to keep it in");
    return false;
  }
  std::error_code error;
  if (ReplaceableByNewFile(fs::symlink_status(path, error))) fs::remove(path, error);
  // What is still there after the removal must be something a write cannot
  // block on (a FIFO left in a read-only folder would).
  const fs::file_status left = fs::symlink_status(path, error);
  if (fs::exists(left) && !fs::is_regular_file(left) && !fs::is_character_file(left)) {
    GiveUp("create", fs::is_directory(left) ? "it is a folder" : "it is not a regular file");
    return false;
  }
  errno = 0;
  file_ = OpenFileForWriting(path);
  if (file_ == nullptr) {
    GiveUp("create", SystemReason(errno));
    return false;
  }
  return true;
}

void DiagnosticLog::Close(Clock::time_point now) {
  if (last_.unwritten > 0) WriteCount(now);
  last_ = {};
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void DiagnosticLog::Line(const std::string& text, Clock::time_point now) {
  if (file_ == nullptr) return;
  if (text == last_.text && now - last_.last_seen < kRepeatGap) {
    last_.last_seen = now;
    ++last_.unwritten;
    if (now - last_.last_written >= kRepeatReport) WriteCount(now);
    return;
  }
  // Anything else first settles the count owed, so the file keeps the order
  // in which things happened.
  if (last_.unwritten > 0) WriteCount(now);
  last_ = {text, now, now, 0};
  Write(text, now);
}

void DiagnosticLog::WriteCount(Clock::time_point now) {
  Write(last_.text + " (repeated " + std::to_string(last_.unwritten) + (last_.unwritten == 1 ? " time)" : " times)"),
        now);
  last_.unwritten = 0;
  last_.last_written = now;
}

void DiagnosticLog::Write(const std::string& text, Clock::time_point now) {
  if (file_ == nullptr) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  const std::string stamped = std::to_string(ms.count()) + ':' + text;
  EchoLogLine(stamped);
  const std::string line = stamped + "\r\n";
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    GiveUp("write", SystemReason(errno));
  }
}

void DiagnosticLog::GiveUp(const std::string& doing, const std::string& reason) {
  complaints_ << "pellatine: cannot " << doing << " the log " << path_.string() << " (" << reason
              << "); the game runs on without it\n";
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

namespace {

// The audio thread may log too.
struct GameLog {
  std::mutex mutex;
  DiagnosticLog log;
};

GameLog& TheLog() {
  static GameLog log;
  return log;
}

}  // namespace

void OpenLog(const fs::path& path) {
  GameLog& log = TheLog();
  const std::lock_guard hold(log.mutex);
  log.log.Open(path, DiagnosticLog::Clock::now());
}

void CloseLog() {
  GameLog& log = TheLog();
  const std::lock_guard hold(log.mutex);
  log.log.Close(DiagnosticLog::Clock::now());
}

void LogLine(const std::string& text) {
  GameLog& log = TheLog();
  const std::lock_guard hold(log.mutex);
  log.log.Line(text, DiagnosticLog::Clock::now());
}

void LogError(const std::string& text) {
  LogLine(text);
  std::cerr << "pellatine: " << text << '\n';
}

// The diagnostic log: one open file, lines stamped with the milliseconds
// since it was opened, flushed at once so a crash never loses the last line.
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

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
  file_ = std::fopen(path.string().c_str(), "wb");
  if (file_ == nullptr) {
    GiveUp("create", SystemReason(errno));
    return false;
  }
  return true;
}

void DiagnosticLog::Close(Clock::time_point now) {
  for (Repeating& line : recent_) {
    if (line.unwritten > 0) WriteCount(line, now);
  }
  recent_.clear();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void DiagnosticLog::Line(const std::string& text, Clock::time_point now) {
  if (file_ == nullptr) return;
  auto same = std::find_if(recent_.begin(), recent_.end(), [&](const Repeating& line) { return line.text == text; });
  if (same != recent_.end() && now - same->last_seen < kRepeatGap) {
    same->last_seen = now;
    ++same->unwritten;
    if (now - same->last_written >= kRepeatReport) WriteCount(*same, now);
    return;
  }
  // Anything else first settles the counts owed, so the file keeps the
  // order in which things happened.
  for (Repeating& line : recent_) {
    if (line.unwritten > 0) WriteCount(line, now);
  }
  if (same == recent_.end()) {
    if (recent_.size() < kRepeatingTracked) {
      same = recent_.emplace(recent_.end());
    } else {
      same = std::min_element(recent_.begin(), recent_.end(),
                              [](const Repeating& a, const Repeating& b) { return a.last_seen < b.last_seen; });
    }
    same->text = text;
  }
  same->last_seen = now;
  same->last_written = now;
  same->unwritten = 0;
  Write(text, now);
}

void DiagnosticLog::WriteCount(Repeating& line, Clock::time_point now) {
  Write(line.text + " (repeated " + std::to_string(line.unwritten) + (line.unwritten == 1 ? " time)" : " times)"), now);
  line.unwritten = 0;
  line.last_written = now;
}

void DiagnosticLog::Write(const std::string& text, Clock::time_point now) {
  if (file_ == nullptr) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - started_);
  const std::string line = std::to_string(ms.count()) + ':' + text + "\r\n";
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

void OpenLog(const std::string& path) {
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

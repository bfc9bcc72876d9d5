// The platform's diagnostic log, "Log.txt" (in the working directory, or
// wherever the platform's start-up chooses): re-created at each start, one
// line per event, each line "<milliseconds since the log was started>:<text>"
// with CR LF.
//
// Two things keep it useful on a player's machine: a line that comes again
// and again with nothing between (a missing background is looked for on
// every tick) is written once and then as a count at most once a minute, so
// the file stays small; and a log that cannot be written (read-only folder,
// full disk) is said once on stderr while the game runs on without it.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

class DiagnosticLog {
 public:
  using Clock = std::chrono::steady_clock;
  // A line seen again, with nothing between, within this time of its last
  // showing is a repeat.
  static constexpr Clock::duration kRepeatGap = std::chrono::seconds(5);
  // A repeating line is written again, as a count, at most this often.
  static constexpr Clock::duration kRepeatReport = std::chrono::minutes(1);

  // `complaints` hears, once per opening, that the log cannot be written.
  explicit DiagnosticLog(std::ostream& complaints = std::cerr) : complaints_(complaints) {}
  ~DiagnosticLog() { Close(Clock::now()); }
  DiagnosticLog(const DiagnosticLog&) = delete;
  DiagnosticLog& operator=(const DiagnosticLog&) = delete;

  // Removes the old file (a device such as /dev/null is written as it is)
  // and starts a new one. False, after saying why, if it cannot.
  bool Open(const std::filesystem::path& path, Clock::time_point now);
  // Writes the counts still owed for repeated lines, then closes.
  void Close(Clock::time_point now);
  void Line(const std::string& text, Clock::time_point now);
  bool is_open() const { return file_ != nullptr; }

 private:
  // The last line written and how often it came again since.
  struct Repeating {
    std::string text;
    Clock::time_point last_seen;
    Clock::time_point last_written;
    long long unwritten = 0;  // times seen since it was last written
  };

  void WriteCount(Clock::time_point now);
  void Write(const std::string& text, Clock::time_point now);
  void GiveUp(const std::string& doing, const std::string& reason);

  std::ostream& complaints_;
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  Clock::time_point started_{};
  Repeating last_;
};

// The game's own log, shared by the whole platform.
// Removes and re-creates the log file; later lines are appended to it.
void OpenLog(const std::filesystem::path& path = "Log.txt");
void CloseLog();

// Appends one line (and writes nothing if the log is not open).
void LogLine(const std::string& text);

// Appends one line and also prints it on stderr, for failures a player
// starting the game from a terminal should see.
void LogError(const std::string& text);

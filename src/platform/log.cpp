// The diagnostic log: one open file, lines stamped with the milliseconds
// since it was opened, flushed at once so a crash never loses the last line.
#include "platform/log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

struct LogFile {
  std::ofstream out;
  std::chrono::steady_clock::time_point started;
};

LogFile& TheLog() {
  static LogFile log;
  return log;
}

}  // namespace

void OpenLog(const std::string& path) {
  LogFile& log = TheLog();
  log.out.close();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  log.out.open(path, std::ios::binary | std::ios::trunc);
  log.started = std::chrono::steady_clock::now();
}

void CloseLog() { TheLog().out.close(); }

void LogLine(const std::string& text) {
  LogFile& log = TheLog();
  if (!log.out.is_open()) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - log.started);
  log.out << ms.count() << ':' << text << "\r\n";
  log.out.flush();
}

void LogError(const std::string& text) {
  LogLine(text);
  std::cerr << "pellatine: " << text << '\n';
}

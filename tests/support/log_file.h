// The log a game process writes, read from outside: its text, its lines,
// and a wait until a line shows, so a test acts on what the game did
// rather than on how long it was given.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of `text`, without their CR LF endings.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Waits until the log holds `text`; false if `limit` passed first.
inline bool LogShows(const std::string& text, std::chrono::milliseconds limit,
                     const std::filesystem::path& log = "Log.txt") {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (ReadFile(log).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The replay's trace: JSON Lines, one object per tick, to a file or to
// standard output.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "tick_record.h"

// One tick as a single line of JSON (without the newline), fields in a fixed
// order: tick, the game's scalars, shot_a to shot_d, sounds, flips, the
// back screen's checksum.
std::string FormatTraceLine(const TickRecord& record);

class TraceWriter {
 public:
  // Opens (and empties) `path`, or takes standard output for "-". Empty,
  // with the reason in `error`, when the file cannot be opened.
  static std::unique_ptr<TraceWriter> Open(const std::string& path, std::string& error);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // False (with the reason in `error`) once writing has failed.
  bool Write(const TickRecord& record, std::string& error);
  // Flushes and closes; false if anything written was lost.
  bool Finish(std::string& error);

 private:
  TraceWriter(std::unique_ptr<std::ofstream> file, std::string path);
  std::string Describe() const;

  std::unique_ptr<std::ofstream> file_;  // none for standard output
  std::ostream* out_;                    // the file, or standard output
  std::string path_;
};

// The platform's diagnostic log, "Log.txt" in the working directory:
// re-created at each start, one line per event, each line
// "<milliseconds since the log was started>:<text>" with CR LF.
#pragma once

#include <string>

// Removes and re-creates the log file; later lines are appended to it.
void OpenLog(const std::string& path = "Log.txt");
void CloseLog();

// Appends one line (and writes nothing if the log is not open).
void LogLine(const std::string& text);

// Appends one line and also prints it on stderr, for failures a player
// starting the game from a terminal should see.
void LogError(const std::string& text);

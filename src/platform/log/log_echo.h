// Where each log line goes besides the log file: in the browser, to its
// console (the in-memory file system is out of the player's reach there);
// elsewhere nowhere.
#pragma once

#include <string>

void EchoLogLine(const std::string& stamped_line);

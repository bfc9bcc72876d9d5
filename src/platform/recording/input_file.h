// Opening a recording or a script named on a command line. What it names
// is outside input: a folder, a device or a pipe there gets a clear refusal
// or a bounded read (see kMaxInputBytes), never a hang or a crash.
#pragma once

#include <fstream>
#include <string>

// Opens the file a UTF-8 argument names. False, with why in `why` ("it is a
// folder", "no such file", the system's reason), when it cannot be read.
bool OpenInputFile(const std::string& argument, std::ifstream& file, std::string& why);

// In the browser, standard output is the console.
#include "platform/log/log_echo.h"

#include <cstdio>

void EchoLogLine(const std::string& stamped_line) { std::printf("%s\n", stamped_line.c_str()); }

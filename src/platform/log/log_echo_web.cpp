// In the browser, standard output is the console.
#include <cstdio>

#include "platform/log/log_echo.h"

void EchoLogLine(const std::string& stamped_line) { std::printf("%s\n", stamped_line.c_str()); }

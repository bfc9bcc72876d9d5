// On the desktop the log file is the whole log.
#include "platform/log/log_echo.h"

void EchoLogLine(const std::string&) {}

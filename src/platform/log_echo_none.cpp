// On the desktop the log file is the whole log.
#include "platform/log_echo.h"

void EchoLogLine(const std::string&) {}

// The local time of day a screenshot is named by, read the thread-safe way
// each home has (screenshots are taken on threads of their own).
#pragma once

#include <ctime>

std::tm LocalTime(std::time_t when);

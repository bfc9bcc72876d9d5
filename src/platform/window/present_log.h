// The log lines PELLATINE_LOG_PRESENTS asks for, for measuring how soon a
// key shows: when the keys were read, and each frame shown with a digest of
// it.
#pragma once

#include <chrono>
#include <string>

#include "platform/drawing/pixel_buffer.h"

// Microseconds on the monotonic clock, comparable with other processes'.
std::string MicrosecondStamp(std::chrono::steady_clock::time_point at);

// "present <us> <digest>...": a digest per band of 16 rows, so a measuring
// script can tell which part of the picture changed.
std::string PresentLine(const PixelBuffer& screen, std::chrono::steady_clock::time_point at);

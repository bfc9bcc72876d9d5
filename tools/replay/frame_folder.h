// Where the replay saves its frames: the folder, made ready before the run,
// and one file per saved tick named by its zero-padded number.
#pragma once

#include <cstdint>
#include <string>

// Creates the folder (and any missing parents) and proves a file can be
// written in it. False, with the reason in `error`, if not.
bool PrepareFrameFolder(const std::string& folder, std::string& error);

// Digits for tick numbers up to `last_tick`: enough for it, at least six.
int FrameNumberWidth(std::uint64_t last_tick);

// "<folder>/<tick, zero-padded to width>.png".
std::string FramePath(const std::string& folder, std::uint64_t tick, int width);

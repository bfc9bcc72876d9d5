// Where the replay saves its frames: the folder, made ready before the run,
// and one file per saved tick named by its zero-padded number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Creates the folder (and any missing parents) and proves a file can be
// written in it. False, with the reason in `error`, if not.
bool PrepareFrameFolder(const std::string& folder, std::string& error);

// Digits for tick numbers up to `last_tick`: enough for it, at least six.
int FrameNumberWidth(std::uint64_t last_tick);

// "<folder>/<tick, zero-padded to width>.png".
std::string FramePath(const std::string& folder, std::uint64_t tick, int width);

// Writes one frame as a PNG at `path`: first under a temporary name beside
// it, renamed once whole, so a full disk or a kill leaves no cut-off frame.
// False, with the reason in `error` (and nothing left behind), on failure.
bool WriteFrameFile(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb,
                    std::string& error);

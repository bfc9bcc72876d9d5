// The two ends of one isolated decode on POSIX systems: the child process
// that decodes and writes the samples into a pipe, and the game's side that
// reads them back with a deadline. Both the per-decode fork
// (isolated_decode_posix.cpp) and the decode launcher use them.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sound/isolation/isolated_decode.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELLATINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLATINE_ADDRESS_SANITIZER 1
#endif
#endif

// Runs in the child: drops the game's signal handlers, caps the child's
// memory and CPU time, decodes, streaming the samples to `out` as they come
// and then the outcome, and leaves with _exit. It touches nothing another thread of the game
// might have held locked at the fork: it allocates, computes and writes.
[[noreturn]] void DecodeInChild(int out, const DecodeRequest& request);

// Writes all of `data` to `fd`, through short writes and interruptions;
// false if the other end is gone.
bool WriteAll(int fd, const void* data, std::size_t size);

// Answers for a decode that could not even start (no child process).
void ReportUnstartedDecode(int out, DecodeStatus status);

// Runs in the game: reads the child's answer to `request` from `in` into
// `pcm` until the limits' deadline or a cancel; `pcm` is left empty unless
// kOk. On any status but kOk the child may still be running; whoever
// started it stops it.
DecodeStatus ReceiveDecoded(int in, const DecodeRequest& request, std::vector<std::uint8_t>& pcm);

// Decoding on Windows in a child process of its own: whatever goes wrong
// inside the decoding libraries, stood in for here by functions that crash,
// abort, hang, claim more samples than any sound holds or allocate without
// end, costs that one decode and leaves no process behind. The stand-ins
// run in the child exactly as the real decoder does (this program is
// started again with the hidden option), so they are plain functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/isolation/isolated_decode.h"
#include "support/portable.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTone = fs::path(PELLATINE_SOURCE_DIR) / "tests" / "fixtures" / "sound" / "tone_300hz_300ms.ogg";
const DeviceFormat kDevice{0x8010 /* AUDIO_S16LSB */, 44100, 2};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stand-in writes its process id where the test can find it, then
// hangs; the test then waits for that process to be gone.
void NoteProcessId() {
  if (const char* file = std::getenv("PELLATINE_TEST_PID_FILE")) std::ofstream(file) << GetCurrentProcessId();
}

struct Fault {
  const char* name;
  DecodeFunction decode;
  DecodeStatus expected;
  int max_milliseconds = 10'000;
};

TEST(IsolatedDecodeWindowsTest, ACrashAbortHangOrRunawayWhileDecodingCostsOnlyThatDecode) {
  const std::vector<Fault> faults = {
      {"access violation",
       [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
         *static_cast<volatile int*>(nullptr) = 1;
         return DecodeStatus::kOk;
       },
       DecodeStatus::kCrashed},
      {"abort", [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) -> DecodeStatus { std::abort(); },
       DecodeStatus::kCrashed},
      {"hang",
       [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
         NoteProcessId();
         for (;;) Sleep(INFINITE);
         return DecodeStatus::kOk;
       },
       DecodeStatus::kTimedOut, 2000},
      {"claims more samples than the cap",
       [](std::span<const std::uint8_t>, const DeviceFormat& format, PcmSink& sink) {
         const std::vector<std::uint8_t> block(std::size_t{1} << 20);
         for (std::size_t sent = 0; sent <= MaxDecodedBytes(format); sent += block.size()) sink.Append(block);
         return DecodeStatus::kOk;
       },
       DecodeStatus::kCrashed},
      {"allocates without end",
       [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
         std::vector<std::unique_ptr<char[]>> hoard;
         for (;;) {
           hoard.push_back(std::make_unique_for_overwrite<char[]>(std::size_t{64} << 20));
           // Touched, so the memory is really the child's.
           for (std::size_t at = 0; at < (std::size_t{64} << 20); at += 4096) hoard.back()[at] = 1;
         }
         return DecodeStatus::kOk;
       },
       DecodeStatus::kOutOfMemory},
  };
  const fs::path folder = MakeUniqueTempFolder("pellatine-isolated-decode-");
  const fs::path pid_file = folder / "child.pid";
  SetEnv("PELLATINE_TEST_PID_FILE", pid_file.string());
  const std::vector<std::uint8_t> file = ReadBytes(kTone);
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::vector<std::uint8_t> pcm;
    const DecodeStatus status = DecodeIsolated({.file = file,
                                                .format = kDevice,
                                                .limits = {.max_milliseconds = fault.max_milliseconds},
                                                .decode = fault.decode},
                                               pcm);
    EXPECT_EQ(status, fault.expected) << DescribeDecodeStatus(status);
    EXPECT_TRUE(pcm.empty());
  }
  // The hanging child was ended with its job.
  std::ifstream written(pid_file);
  DWORD hanging = 0;
  ASSERT_TRUE(static_cast<bool>(written >> hanging)) << "the hanging stand-in never ran";
  if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, hanging)) {
    EXPECT_EQ(WaitForSingleObject(process, 5000), WAIT_OBJECT_0) << "the hanging child is still running";
    CloseHandle(process);
  }
  UnsetEnv("PELLATINE_TEST_PID_FILE");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

TEST(IsolatedDecodeWindowsTest, TheRealDecoderGivesTheSoundAndADeadlineOrCancelStopsIt) {
  const std::vector<std::uint8_t> file = ReadBytes(kTone);
  std::vector<std::uint8_t> pcm;
  ASSERT_EQ(DecodeIsolated({.file = file, .format = kDevice}, pcm), DecodeStatus::kOk);
  EXPECT_NEAR(double(pcm.size()), 44100 * 0.3 * 4, 400.0);

  EXPECT_EQ(DecodeIsolated({.file = file, .format = kDevice, .limits = {.max_milliseconds = 0}}, pcm),
            DecodeStatus::kTimedOut);
  EXPECT_TRUE(pcm.empty());
  const std::atomic<bool> cancel{true};
  EXPECT_EQ(DecodeIsolated({.file = file, .format = kDevice, .cancel = &cancel}, pcm), DecodeStatus::kTimedOut);
  // Not a sound at all: the child says so.
  const std::vector<std::uint8_t> noise(5000, 0x5A);
  EXPECT_EQ(DecodeIsolated({.file = noise, .format = kDevice}, pcm), DecodeStatus::kCorrupt);
}

// A child that hangs past its deadline is ended at the deadline: the decode
// gives up then, not after the parent's last wait for it, and no process of
// it is left once it has.
TEST(IsolatedDecodeWindowsTest, AChildPastItsDeadlineIsEndedThen) {
  const fs::path folder = MakeUniqueTempFolder("pellatine-decode-deadline-");
  const fs::path pid_file = folder / "child.pid";
  SetEnv("PELLATINE_TEST_PID_FILE", pid_file.string());
  const std::vector<std::uint8_t> file = ReadBytes(kTone);
  constexpr int kDeadline = 1000;
  std::vector<std::uint8_t> pcm;
  const auto started = std::chrono::steady_clock::now();
  auto decoding = std::async(std::launch::async, [&] {
    return DecodeIsolated({.file = file,
                           .format = kDevice,
                           .limits = {.max_milliseconds = kDeadline},
                           .decode =
                               [](std::span<const std::uint8_t>, const DeviceFormat&, PcmSink&) {
                                 NoteProcessId();
                                 for (;;) Sleep(INFINITE);
                                 return DecodeStatus::kOk;
                               }},
                          pcm);
  });
  // The child, opened while it hangs.
  HANDLE child = nullptr;
  for (int waited = 0; waited < 1000 && child == nullptr; ++waited) {
    DWORD id = 0;
    if (std::ifstream written(pid_file); written >> id) child = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (child == nullptr) Sleep(5);
  }
  const DecodeStatus status = decoding.get();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_EQ(status, DecodeStatus::kTimedOut) << DescribeDecodeStatus(status);
  // The parent waits up to 5 s for a child it has not ended.
  EXPECT_LT(took.count(), kDeadline + 3000) << "the decode gave up " << took.count() << " ms after it began";
  ASSERT_NE(child, nullptr) << "the hanging stand-in never ran";
  EXPECT_EQ(WaitForSingleObject(child, 0), WAIT_OBJECT_0) << "the child outlived its decode";
  CloseHandle(child);
  UnsetEnv("PELLATINE_TEST_PID_FILE");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

// A game running on the headless host in a scratch working directory: tests
// script the keys of each tick and read back the state, the back screen,
// the flips and the sound requests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "game_state/game_state.h"
#include "main/frame_loop.h"
#include "platform/headless.h"
#include "platform/platform.h"

// A scratch folder made the working directory for the test's lifetime.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Copies the game's Vorlane folder from the source tree into it.
  void CopyAssets() const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// White pixels of the back screen in [left, right) x [top, bottom).
int WhitePixelsIn(int left, int top, int right, int bottom);

class GameTest : public ::testing::Test {
 protected:
  // Sound handles the tests give the game so requests can be told apart;
  // the platform passes unknown handles on and ignores them.
  static constexpr int kTitle = 101, kBattle = 102, kClear = 103, kOver = 104;

  void SetUp() override;
  void TearDown() override;

  // Runs one tick of the frame loop holding exactly `keys`; returns the
  // flips it made.
  long long Tick(std::initializer_list<int> keys = {});
  void Ticks(int count, std::initializer_list<int> keys = {});

  // Requests made since the last call.
  std::vector<SoundRequest> TakeSoundRequests();
  int CountPlays(int sound) const;
  int CountStops(int sound) const;

  ScratchDirectory scratch_;
  HeadlessHost* host_ = nullptr;
  std::vector<SoundRequest> sounds_;
};

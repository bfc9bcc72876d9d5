// A game running on the headless host in a scratch working directory that
// holds pictures of the game's sizes: tests script the keys of each tick and
// read back the state, the back screen, the flips and the sound requests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "game_state/game_state.h"
#include "main/frame_loop.h"
#include "platform/drawing/back_screen.h"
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

// The pictures the fixture puts in Vorlane/ in place of the game's: the same
// sizes, each in its own colours that also say which of its pixels lies
// where, with a black top-left pixel so a picture drawn with transparency on
// shows what lies under that one pixel. None of them holds white.
struct FixturePicture {
  const char* file;  // in Vorlane/
  int width;
  int height;
  int red;  // the picture's own red level
};
inline constexpr FixturePicture kPlayerPicture{"samura.bmp", 64, 64, 60};
inline constexpr FixturePicture kEnemyPicture{"rikejo.bmp", 64, 64, 110};
inline constexpr FixturePicture kPlayerShotPicture{"pshot.bmp", 16, 16, 160};
inline constexpr FixturePicture kEnemyShotPicture{"eshot.bmp", 16, 28, 210};
PixelBuffer PicturePixels(const FixturePicture& picture);
// The background (haikei.bmp): 640 x 480, no black or white pixel.
PixelBuffer BackgroundPixels();
// Writes the background and the four pictures into Vorlane/.
void WriteFixturePictures();

// A frame built by hand the way the rules draw it, to compare with the back
// screen: starts black like the cleared back screen.
class ExpectedFrame {
 public:
  ExpectedFrame& Background();
  ExpectedFrame& Picture(const FixturePicture& picture, int x, int y, bool transparent);
  ExpectedFrame& WhiteText(int x, int y, const std::string& sjis);
  const PixelBuffer& pixels() const { return pixels_; }

 private:
  PixelBuffer pixels_{kScreenWidth, kScreenHeight};
};

// Success when the back screen equals `expected` pixel for pixel; otherwise
// how many pixels differ and the first one (top row first) with both values.
::testing::AssertionResult BackScreenIs(const ExpectedFrame& expected);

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

  // Requests made since the last call (the loads of start-up are in loads_).
  std::vector<SoundRequest> TakeSoundRequests();
  int CountPlays(int sound) const;
  int CountStops(int sound) const;

  ScratchDirectory scratch_;
  HeadlessHost* host_ = nullptr;
  std::vector<SoundRequest> sounds_;
  std::vector<SoundRequest> loads_;  // the sound loads start-up made, in order
};

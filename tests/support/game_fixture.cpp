// The headless game fixture shared by the scene and frame-loop tests.
#include "support/game_fixture.h"

#include <atomic>
#include <sstream>

#include "platform/drawing/text.h"
#include "support/bmp_fixture.h"
#include "support/portable.h"

namespace fs = std::filesystem;

// Builds the world a game test runs in and measures what the game did there. A scratch folder
// becomes the working directory first, because the picture files are written by relative paths;
// GameTest::SetUp then writes them, starts the game on the headless host and gathers its sound
// requests. The same pixel functions feed both the BMP files and ExpectedFrame, so a hand-built
// frame can be compared exactly with the back screen.
ScratchDirectory::ScratchDirectory() : previous_(fs::current_path()) {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("pellatine-test-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++));
  // Process ids come round again, so a folder left by an earlier run may already bear this name.
  fs::remove_all(path_);
  fs::create_directories(path_);
  fs::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leaves the folder before deleting it, as Windows will not remove a working directory; the
  // error_code forms keep a file system failure from throwing out of the destructor.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::CopyAssets() const {
  // Without an overwrite option this throws if a file of the same name is already there.
  fs::copy(fs::path(PELLATINE_SOURCE_DIR) / "Vorlane", path_ / "Vorlane", fs::copy_options::recursive);
}

int WhitePixelsIn(int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) count += BackScreen().at(x, y) == PackRgb(255, 255, 255);
  return count;
}

PixelBuffer PicturePixels(const FixturePicture& picture) {
  PixelBuffer pixels(picture.width, picture.height);
  // For sides up to 64, green and blue run from 2 to 4 * 63 + 2 = 254, so they fit a byte and
  // never give black or white.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) pixels.at(x, y) = PackRgb(picture.red, 4 * x + 2, 4 * y + 2);
  pixels.at(0, 0) = kBlack;
  return pixels;
}

PixelBuffer BackgroundPixels() {
  PixelBuffer pixels(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) pixels.at(x, y) = PackRgb(x % 200, y % 200, 30);
  return pixels;
}

void WriteFixturePictures() {
  fs::create_directories("Vorlane");
  const PixelBuffer background = BackgroundPixels();
  WriteBmp("Vorlane/haikei.bmp", background.width, background.height, background.pixels);
  for (const FixturePicture& picture : {kPlayerPicture, kEnemyPicture, kPlayerShotPicture, kEnemyShotPicture}) {
    const PixelBuffer pixels = PicturePixels(picture);
    WriteBmp(fs::path("Vorlane") / picture.file, pixels.width, pixels.height, pixels.pixels);
  }
}

namespace {

void Stamp(PixelBuffer& target, const PixelBuffer& source, int left, int top, bool transparent) {
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      // Skipping pixels outside the target lets a picture hang over an edge: at left = -10 its
      // first ten columns are dropped.
      if (!target.contains(left + x, top + y) || (transparent && source.at(x, y) == kBlack)) continue;
      target.at(left + x, top + y) = source.at(x, y);
    }
  }
}

}  // namespace

ExpectedFrame& ExpectedFrame::Background() {
  // Covers the whole frame, so it has to come before pictures and text.
  Stamp(pixels_, BackgroundPixels(), 0, 0, true);
  return *this;
}

ExpectedFrame& ExpectedFrame::Picture(const FixturePicture& picture, int x, int y, bool transparent) {
  Stamp(pixels_, PicturePixels(picture), x, y, transparent);
  return *this;
}

ExpectedFrame& ExpectedFrame::WhiteText(int x, int y, const std::string& sjis) {
  DrawSjisText(pixels_, x, y, sjis, PackRgb(255, 255, 255));
  return *this;
}

::testing::AssertionResult BackScreenIs(const ExpectedFrame& expected) {
  const PixelBuffer& want = expected.pixels();
  const PixelBuffer& got = BackScreen();
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (want.at(x, y) == got.at(x, y)) continue;
      if (differing++ == 0) {
        first << std::hex << "first at (" << std::dec << x << ", " << y << "): expected 0x" << std::hex << want.at(x, y)
              << ", drawn 0x" << got.at(x, y);
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, " << first.str();
}

void GameTest::SetUp() {
  InitGameState();
  WriteFixturePictures();
  host_ = &UseHeadlessHost();
  // Attached before StartUp so that the loads made there are caught too.
  SetSoundRequestObserver([this](const SoundRequest& request) { sounds_.push_back(request); });
  StartUp();
  // Empties sounds_ as well, so a test's counts start from zero.
  loads_ = TakeSoundRequests();
  SeedRandom(0);
  snd_title = kTitle;
  snd_battle = kBattle;
  snd_clear = kClear;
  snd_over = kOver;
}

void GameTest::TearDown() { ShutdownPlatform(); }

long long GameTest::Tick(std::initializer_list<int> keys) {
  host_->HoldKeys(keys);
  const long long before = host_->flips();
  // A false result fails the test without ending it, so the flips are still returned.
  EXPECT_TRUE(RunTick());
  return host_->flips() - before;
}

void GameTest::Ticks(int count, std::initializer_list<int> keys) {
  for (int i = 0; i < count; ++i) Tick(keys);
}

std::vector<SoundRequest> GameTest::TakeSoundRequests() {
  std::vector<SoundRequest> taken;
  taken.swap(sounds_);
  return taken;
}

// Sees only requests still in sounds_; TakeSoundRequests sets the count back to zero.
int GameTest::CountPlays(int sound) const {
  int count = 0;
  for (const auto& r : sounds_) count += (r.op == SoundRequest::Op::kPlay && r.sound == sound);
  return count;
}

int GameTest::CountStops(int sound) const {
  int count = 0;
  for (const auto& r : sounds_) count += (r.op == SoundRequest::Op::kStop && r.sound == sound);
  return count;
}

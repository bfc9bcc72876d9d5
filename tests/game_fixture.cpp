// The headless game fixture shared by the scene and frame-loop tests.
#include "game_fixture.h"

#include <unistd.h>

#include <atomic>

namespace fs = std::filesystem;

// The old working folder is saved before the move so the destructor can return to it. The process
// id keeps parallel test programs apart and the counter separates folders within one; remove_all
// clears leftovers from an earlier process with the same id.
ScratchDirectory::ScratchDirectory() : previous_(fs::current_path()) {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() / ("pellatine-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
  fs::current_path(path_);
}

// Leaves the folder before deleting it, as Windows will not remove a working folder. The
// error_code overloads keep a failure from throwing out of the destructor.
ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::CopyAssets() const {
  fs::copy(fs::path(PELLATINE_SOURCE_DIR) / "Vorlane", path_ / "Vorlane", fs::copy_options::recursive);
}

// right and bottom are exclusive: 280 to 360 covers 80 columns.
int WhitePixelsIn(int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) count += BackScreen().at(x, y) == PackRgb(255, 255, 255);
  return count;
}

// Order matters: state and host must be ready before StartUp(), the fixed sound handles replace
// those it loaded, and the observer comes last so that sounds_ holds no load requests from
// start-up.
void GameTest::SetUp() {
  InitGameState();
  host_ = &UseHeadlessHost();
  StartUp();
  SeedRandom(0);
  snd_title = kTitle;
  snd_battle = kBattle;
  snd_clear = kClear;
  snd_over = kOver;
  SetSoundRequestObserver([this](const SoundRequest& request) { sounds_.push_back(request); });
}

void GameTest::TearDown() { ShutdownPlatform(); }

// The keys are held for this tick and replaced by the next call, so an empty list releases them.
long long GameTest::Tick(std::initializer_list<int> keys) {
  host_->HoldKeys(keys);
  const long long before = host_->flips();
  EXPECT_TRUE(RunTick());
  return host_->flips() - before;
}

void GameTest::Ticks(int count, std::initializer_list<int> keys) {
  for (int i = 0; i < count; ++i) Tick(keys);
}

// The swap empties sounds_, so later counts start from here.
std::vector<SoundRequest> GameTest::TakeSoundRequests() {
  std::vector<SoundRequest> taken;
  taken.swap(sounds_);
  return taken;
}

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

// Started with no sound device, the game says so in its own one line on
// stderr; ALSA's complaints while SDL looked for a device go to the log.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log/log.h"
#include "platform/sound/sound.h"
#include "support/game_fixture.h"
#include "support/portable.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
  return count;
}

TEST(AlsaMessagesTest, NoSoundDeviceGivesTheGamesOwnLineAloneOnStderr) {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) GTEST_SKIP() << "no ALSA on this system";
  dlclose(alsa);
  ScratchDirectory scratch;
  // SDL's ALSA driver opens the device AUDIODEV names: one that exists on
  // no machine fails as a missing sound card does.
  const auto saved_driver = GetEnv("SDL_AUDIODRIVER");
  SetEnv("SDL_AUDIODRIVER", "alsa");
  SetEnv("AUDIODEV", "pellatine-no-such-device");
  OpenLog(scratch.path() / "Log.txt");

  std::fflush(stderr);
  const int saved_stderr = dup(2);
  std::FILE* captured = std::fopen((scratch.path() / "stderr.txt").c_str(), "wb");
  ASSERT_NE(captured, nullptr);
  dup2(fileno(captured), 2);
  bool opened = true;
  {
    SoundSystem sound;
    opened = sound.Open();
  }
  std::fflush(stderr);
  dup2(saved_stderr, 2);
  close(saved_stderr);
  std::fclose(captured);
  CloseLog();
  saved_driver ? SetEnv("SDL_AUDIODRIVER", *saved_driver) : UnsetEnv("SDL_AUDIODRIVER");
  UnsetEnv("AUDIODEV");

  const std::string err = Slurp(scratch.path() / "stderr.txt");
  const std::string log = Slurp(scratch.path() / "Log.txt");
  EXPECT_FALSE(opened);
  EXPECT_EQ(CountLines(err, "ALSA lib"), 0) << err;
  EXPECT_EQ(CountLines(err, "pellatine: No sound: "), 1) << err;
  EXPECT_EQ(CountLines(err, ""), 1) << err;  // and nothing else
  EXPECT_GE(CountLines(log, "ALSA: "), 1) << log;
  EXPECT_GE(CountLines(log, "pellatine-no-such-device"), 1) << log;
}

}  // namespace

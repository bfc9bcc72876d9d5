// A small program for the kill test: it rewrites the settings file named on
// its command line as fast as it can, the way the game does when the player
// changes something (the volume, 30 and 70 in turn), until it is killed.
#include <cstdio>

#include "platform/settings/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_rewriter SETTINGS_FILE\n");
    return 2;
  }
  StartSettings(SettingsFileStorage(argv[1]), {});
  for (unsigned turn = 0;; ++turn) {
    ChangeSettings([turn](Settings& settings) { settings.volume = turn % 2 ? 30 : 70; });
  }
}

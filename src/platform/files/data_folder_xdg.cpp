// The data folder's facts where the XDG base directories say where state
// goes (Linux, and the browser, whose data is always in its working folder).
#include <cstdlib>

#include "platform/files/data_folder.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

void GatherHomeFolderFacts(FolderFacts& facts) {
  facts.xdg_state_home = Environment("XDG_STATE_HOME");
  facts.home = Environment("HOME");
}

// Only one copy of the game runs per user: the first holds a lock that the
// system releases when that copy ends, however it ends. Nothing but a
// running copy ever stops the game from starting: a place where no lock can
// be taken is passed over, and with no place at all the game runs unlocked.
#pragma once

#include <memory>
#include <string>
#include <vector>

class InstanceLock {
 public:
  enum class Outcome {
    kHeld,         // this copy holds the lock
    kAnotherCopy,  // another copy holds it: this one must not start
    kNoLock,       // no lock could be taken anywhere: run anyway
  };

  // Where the lock may live, tried in order: the user's runtime folder
  // itself, then a private folder of the user's made in each shared
  // temporary folder.
  struct Places {
    std::string runtime_folder;             // empty when there is none
    std::vector<std::string> temp_folders;  // shared by every user
  };
  // $XDG_RUNTIME_DIR, then $TMPDIR and /tmp (on Windows: nothing).
  static Places PlacesFromEnvironment();

  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Tries each place. `notes` gets one line for every place passed over
  // and why, and a last line saying what came of it, for the log (and, for
  // kAnotherCopy, for the player).
  Outcome Acquire(const Places& places, std::vector<std::string>& notes);
  void Release();

 private:
  struct Held;  // the system's handle on the lock, one kind per system
  std::unique_ptr<Held> held_;
};

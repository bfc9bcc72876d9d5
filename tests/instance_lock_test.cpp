// The single-copy lock in odd and hostile places: it is taken in the
// runtime folder when that is sound, else in a private folder of the user's
// in the temporary folder; any place another user could have prepared is
// passed over with a note, and with no place left the game runs unlocked.
#include "platform/lifetime/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace fs = std::filesystem;

namespace {

using Outcome = InstanceLock::Outcome;

// The uid given to files "of another user" and to the ordinary user root
// becomes for the read-only cases.
constexpr uid_t kNobody = 65534;

std::string Own(const fs::path& temp) { return (temp / ("pellatine-" + std::to_string(geteuid()))).string(); }

std::string Joined(const std::vector<std::string>& notes) {
  std::string text;
  for (const auto& note : notes) text += note + "\n";
  return text;
}

class InstanceLockTest : public ::testing::Test {
 public:
  fs::path Folder(const std::string& name, fs::perms mode = fs::perms::owner_all) const {
    const fs::path folder = scratch_.path() / name;
    fs::create_directories(folder);
    fs::permissions(folder, mode);
    return folder;
  }
  Outcome Take(InstanceLock& lock, const InstanceLock::Places& places) {
    notes_.clear();
    return lock.Acquire(places, notes_);
  }

  ScratchDirectory scratch_;
  std::vector<std::string> notes_;
};

TEST_F(InstanceLockTest, ASoundRuntimeFolderHoldsTheLockAndASecondCopyIsRefusedUntilTheFirstEnds) {
  const InstanceLock::Places places{Folder("run").string(), {Folder("tmp").string()}};
  InstanceLock first;
  ASSERT_EQ(Take(first, places), Outcome::kHeld) << Joined(notes_);
  EXPECT_TRUE(fs::is_regular_file(scratch_.path() / "run" / "pellatine.lock"));
  {
    InstanceLock second;
    EXPECT_EQ(Take(second, places), Outcome::kAnotherCopy);
    EXPECT_NE(notes_.back().find("already running"), std::string::npos);
  }
  first.Release();
  InstanceLock third;
  EXPECT_EQ(Take(third, places), Outcome::kHeld);
}

TEST_F(InstanceLockTest, ALockFileLeftByACrashedCopyIsTakenOver) {
  const fs::path run = Folder("run");
  std::ofstream(run / "pellatine.lock") << "left over";
  fs::permissions(run / "pellatine.lock", fs::perms::owner_read);
  InstanceLock lock;
  EXPECT_EQ(Take(lock, {run.string(), {}}), Outcome::kHeld) << Joined(notes_);
}

// Runtime folders that are passed over for the private folder in the
// temporary folder, which is made with mode 0700.
TEST_F(InstanceLockTest, AnUnsoundRuntimeFolderIsPassedOverForAPrivateFolder) {
  struct Case {
    const char* what;
    std::function<std::string(const InstanceLockTest&)> runtime_folder;
    const char* note;
  };
  std::vector<Case> cases = {
      {"unset", [](const InstanceLockTest&) { return std::string(); }, "not set"},
      {"stale (missing)", [](const InstanceLockTest& t) { return (t.scratch_.path() / "gone").string(); },
       "No such file"},
      {"relative", [](const InstanceLockTest&) { return std::string("run"); }, "not an absolute path"},
      {"a file",
       [](const InstanceLockTest& t) {
         std::ofstream(t.scratch_.path() / "file") << "x";
         return (t.scratch_.path() / "file").string();
       },
       "not a real folder"},
      {"a symlink to a folder",
       [](const InstanceLockTest& t) {
         fs::create_directory_symlink(t.Folder("elsewhere"), t.scratch_.path() / "link");
         return (t.scratch_.path() / "link").string();
       },
       "not a real folder"},
      {"writable by others", [](const InstanceLockTest& t) { return t.Folder("open", fs::perms::all).string(); },
       "other users may write"},
      {"writable by its group alone",
       [](const InstanceLockTest& t) {
         return t.Folder("group", fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec).string();
       },
       "other users may write"},
      {"writable by the world alone",
       [](const InstanceLockTest& t) {
         return t.Folder("world", fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec).string();
       },
       "other users may write"},
  };
  // Only root can give a folder to another user.
  if (geteuid() == 0) {
    cases.push_back({"another user's",
                     [](const InstanceLockTest& t) {
                       const fs::path folder = t.Folder("theirs");
                       EXPECT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
                       return folder.string();
                     },
                     "belongs to another user"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path temp = Folder(std::string("tmp-") + c.what);
    InstanceLock lock;
    ASSERT_EQ(Take(lock, {c.runtime_folder(*this), {temp.string()}}), Outcome::kHeld) << Joined(notes_);
    EXPECT_NE(Joined(notes_).find(c.note), std::string::npos) << Joined(notes_);
    struct stat status {};
    ASSERT_EQ(lstat(Own(temp).c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::is_regular_file(fs::path(Own(temp)) / "pellatine.lock"));
  }
}

TEST_F(InstanceLockTest, AMissingTemporaryFolderIsPassedOverForTheNext) {
  const fs::path temp = Folder("tmp");
  InstanceLock lock;
  EXPECT_EQ(Take(lock, {"", {"/nonexistent/tmp", temp.string()}}), Outcome::kHeld) << Joined(notes_);
  EXPECT_NE(Joined(notes_).find("/nonexistent/tmp"), std::string::npos);
}

TEST_F(InstanceLockTest, APrivateFolderOfTheUsersOpenedToOthersIsClosedAgainAndUsed) {
  const fs::path temp = Folder("tmp");
  fs::create_directory(Own(temp));
  fs::permissions(Own(temp), fs::perms::all);
  InstanceLock lock;
  EXPECT_EQ(Take(lock, {"", {temp.string()}}), Outcome::kHeld) << Joined(notes_);
  EXPECT_EQ(fs::status(Own(temp)).permissions(), fs::perms::owner_all);
}

// What another local user could prepare in a shared temporary folder before
// the game first starts: each only makes the game pass that place over.
// Only root can make files for another user, so those cases are a test of
// their own, reported as skipped elsewhere.
class PreparedPlaceTest : public InstanceLockTest {
 protected:
  struct Case {
    const char* what;
    std::function<void(const fs::path& own)> prepare;
    const char* note;
    bool needs_root;
  };

  void ExpectEachPassedOverAndNeverFollowed(bool root_cases) {
    const fs::path target = Folder("target", fs::perms::all);
    const std::vector<Case> cases = {
        {"a symlink to a folder", [&](const fs::path& own) { fs::create_directory_symlink(target, own); },
         "not a real folder", false},
        {"a file", [](const fs::path& own) { std::ofstream(own) << "x"; }, "not a real folder", false},
        {"a folder of another user's",
         [](const fs::path& own) {
           fs::create_directory(own);
           ASSERT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
         },
         "belongs to another user", true},
        {"a lock file that is a symlink",
         [&](const fs::path& own) {
           fs::create_directory(own);
           fs::create_symlink(target / "planted", own / "pellatine.lock");
         },
         "it is a symlink", false},
        {"a lock file of another user's",
         [](const fs::path& own) {
           fs::create_directory(own);
           std::ofstream(own / "pellatine.lock") << "";
           ASSERT_EQ(chown((own / "pellatine.lock").c_str(), kNobody, kNobody), 0);
         },
         "not a plain file of this user's", true},
    };
    for (const Case& c : cases) {
      if (c.needs_root != root_cases) continue;
      SCOPED_TRACE(c.what);
      const fs::path hostile = Folder(std::string("hostile-") + c.what, fs::perms::all);
      const fs::path sound = Folder(std::string("sound-") + c.what);
      c.prepare(Own(hostile));
      InstanceLock lock;
      ASSERT_EQ(Take(lock, {"", {hostile.string(), sound.string()}}), Outcome::kHeld) << Joined(notes_);
      EXPECT_NE(Joined(notes_).find(c.note), std::string::npos) << Joined(notes_);
      EXPECT_TRUE(fs::is_regular_file(fs::path(Own(sound)) / "pellatine.lock"));
      EXPECT_TRUE(fs::is_empty(target)) << "the lock followed a link";
      lock.Release();

      // With no other place left the game runs without a lock, and says so.
      InstanceLock alone;
      EXPECT_EQ(Take(alone, {"", {hostile.string()}}), Outcome::kNoLock);
      EXPECT_NE(notes_.back().find("a second copy could start"), std::string::npos) << Joined(notes_);
    }
  }
};

TEST_F(PreparedPlaceTest, AFolderFileOrLinkPreparedByAnotherUserIsPassedOverAndNeverFollowed) {
  ExpectEachPassedOverAndNeverFollowed(/*root_cases=*/false);
}

TEST_F(PreparedPlaceTest, AFolderOrLockFileOwnedByAnotherUserIsPassedOver) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make files for another user";
  ExpectEachPassedOverAndNeverFollowed(/*root_cases=*/true);
}

// A read-only runtime folder, as an ordinary user sees it: root writes
// anywhere, so as root the check runs in a child that has become nobody.
TEST_F(InstanceLockTest, AReadOnlyRuntimeFolderIsPassedOver) {
  const fs::path run = Folder("run", fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path temp = Folder("tmp");
  fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) {
      if (chown(run.c_str(), kNobody, kNobody) != 0 || chown(temp.c_str(), kNobody, kNobody) != 0 ||
          setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        _exit(10);
      }
    }
    InstanceLock lock;
    std::vector<std::string> notes;
    const Outcome outcome = lock.Acquire({run.string(), {temp.string()}}, notes);
    const bool noted = Joined(notes).find("Permission denied") != std::string::npos;
    _exit(outcome != Outcome::kHeld ? 11 : !noted ? 12 : !fs::exists(fs::path(Own(temp)) / "pellatine.lock") ? 13 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not become nobody, 11: not held, 12: no note, 13: wrong place";
}

}  // namespace

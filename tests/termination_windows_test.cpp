// Termination requests on Windows: a console's Ctrl+Break (as Ctrl+C and the
// console closing) is caught while the watch lives and noted for the frame
// loop, which then ends the game as closing its window does; the POSIX
// signals have their process tests in termination_process_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>

#include "platform/lifetime/termination.h"

namespace {

// Waits up to five seconds for the console's handler thread to note a request.
int NotedRequest() {
  for (int waited = 0; waited < 500 && TerminationSignal() == 0; ++waited) Sleep(10);
  return TerminationSignal();
}

TEST(WindowsTerminationTest, CtrlBreakIsNotedForTheFrameLoopWhileWatched) {
  TerminationWatch watch;
  ASSERT_EQ(TerminationSignal(), 0);
  // To every process on this console: that is this one (a second request
  // would end it, as it ends a game whose orderly end is stuck).
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) {
    // Wine (8.0) sends no console events: error 12 or 6 there.
    GTEST_SKIP() << "this system cannot send a console event (error " << GetLastError() << ")";
  }
  EXPECT_EQ(NotedRequest(), SIGBREAK);
  EXPECT_STREQ(TerminationSignalName(TerminationSignal()), "Ctrl+Break");
}

TEST(WindowsTerminationTest, EachRequestIsNamedForTheLog) {
  struct Case {
    int signal;
    const char* name;
  } const cases[] = {{SIGINT, "Ctrl+C"}, {SIGBREAK, "Ctrl+Break"}, {SIGTERM, "the console closing"}};
  for (const Case& c : cases) EXPECT_STREQ(TerminationSignalName(c.signal), c.name) << c.signal;
}

}  // namespace

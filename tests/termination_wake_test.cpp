// The termination watch's wake-up: a request to end calls it on the watch's
// own thread (a program asleep on its events cannot be reached from inside a
// signal handler), once for the request however often it is repeated, also
// for a request that came before that thread was started, and a watch that
// saw no request ends without waiting.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/lifetime/termination.h"

namespace {

TEST(TerminationWakeTest, ARequestWakesTheSleeperFromAThreadOfTheWatchsOwn) {
  for (const bool request_first : {false, true}) {
    SCOPED_TRACE(request_first ? "the request before the sleep" : "the request while asleep");
    std::promise<std::thread::id> woken;
    std::future<std::thread::id> woken_on = woken.get_future();
    int wakes = 0;
    {
      TerminationWatch watch([&] {
        if (++wakes == 1) woken.set_value(std::this_thread::get_id());
      });
      if (request_first) {
        ASSERT_EQ(::raise(SIGTERM), 0);
      }
      watch.BeforeSleeping();
      if (!request_first) {
        ASSERT_EQ(::raise(SIGTERM), 0);
      }
      ASSERT_EQ(woken_on.wait_for(std::chrono::seconds(10)), std::future_status::ready);
      EXPECT_NE(woken_on.get(), std::this_thread::get_id());
      EXPECT_EQ(TerminationSignal(), SIGTERM);
      ASSERT_EQ(::raise(SIGTERM), 0);  // the same request again, within its grace period
    }
    EXPECT_EQ(wakes, 1);
  }
}

TEST(TerminationWakeTest, AWatchWithNoRequestEndsAtOnceAsleepOrNot) {
  for (int i = 0; i < 4; ++i) {
    TerminationWatch watch([] { ADD_FAILURE() << "woken with no request"; });
    if (i % 2 == 1) watch.BeforeSleeping();
    EXPECT_EQ(TerminationSignal(), 0);
  }
}

}  // namespace

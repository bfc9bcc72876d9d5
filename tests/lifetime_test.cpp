// When the game must end: a termination request repeated while the first is
// being handled changes nothing, unless it is a different request or comes
// too late.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/lifetime/termination.h"

namespace {

TEST(TerminationRepeatTest, OnlyADifferentRequestOrALateRepeatEndsAtOnce) {
  struct Case {
    int first, later;
    std::int64_t since_first_ms;
    bool at_once;
  } const cases[] = {
      {15, 15, 0, false},                             // SIGTERM to the program, then to its group
      {15, 15, kRepeatGraceMilliseconds - 1, false},  // still the same request
      {15, 15, kRepeatGraceMilliseconds, true},       // the orderly end is taking too long
      {15, 2, 0, true},                               // SIGTERM, then Ctrl+C
      {2, 1, 0, true},                                // Ctrl+C, then the terminal closing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsAtOnce(c.first, c.later, c.since_first_ms), c.at_once)
        << c.first << " then " << c.later << " after " << c.since_first_ms << " ms";
  }
}

}  // namespace

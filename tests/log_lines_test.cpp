// The log's own lines: a fresh file at each start, each line stamped with
// its milliseconds and ended with CR LF. (log_test.cpp covers long runs and
// unwritable disks, on POSIX systems.)
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "support/game_fixture.h"

namespace {

TEST(LogTest, StartsAfreshWithStampedCrLfLines) {
  ScratchDirectory scratch;
  std::ofstream("Log.txt") << "an older run\r\n";
  OpenLog();
  LogLine("first");
  LogLine("second");
  CloseLog();
  std::ifstream in("Log.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_EQ(log.find("older"), std::string::npos);
  std::istringstream lines(log);
  std::string line;
  for (const char* expected : {"first", "second"}) {
    ASSERT_TRUE(std::getline(lines, line));
    const auto colon = line.find(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_GT(colon, 0u);
    EXPECT_EQ(line.find_first_not_of("0123456789"), colon);
    EXPECT_EQ(line.substr(colon + 1), std::string(expected) + "\r");
  }
}

}  // namespace

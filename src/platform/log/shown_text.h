// Outside input (a recording's word, a settings line, an environment
// value) as a message shows it: nothing in it can move a terminal's cursor,
// change its colours or fill the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Printable ASCII as it is, every other byte as \xNN, and only the first
// `most` bytes (then "...").
std::string ShownText(std::string_view word, std::size_t most = 40);

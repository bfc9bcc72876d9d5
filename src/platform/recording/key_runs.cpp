// Storing runs of held keys compactly, and stepping through them.
#include "platform/recording/key_runs.h"

#include <algorithm>

// Packs each run into one 64-bit word and walks the words back tick by tick. Keys keep their given
// order, so the same keys in another order make another set.
bool KeyRuns::Add(std::uint64_t ticks, const std::vector<int>& keys) {
  std::vector<int> set;
  set.reserve(keys.size());
  for (int key : keys) {
    if (std::find(set.begin(), set.end(), key) == set.end()) set.push_back(key);
  }
  std::size_t number = 0;
  if (const auto found = set_numbers_.find(set); found != set_numbers_.end()) {
    number = found->second;
  } else {
    if (sets_.size() >= kMaxKeySets) return false;
    number = sets_.size();
    set_numbers_.emplace(set, number);
    sets_.push_back(std::move(set));
  }
  total_ += ticks;
  if (!runs_.empty() && (runs_.back() & (kMaxKeySets - 1)) == number) {
    // The set number in the low 15 bits stays untouched: 3 ticks of set 2 are 98306, and 2 more
    // add 65536, giving 163842, or 5 ticks.
    runs_.back() += ticks << kSetBits;
  } else {
    runs_.push_back(ticks << kSetBits | number);
  }
  return true;
}

const std::vector<int>* KeyRunCursor::NextTick() {
  while (run_ < runs_.size() && used_in_run_ >= runs_.ticks(run_)) {
    ++run_;
    used_in_run_ = 0;
  }
  if (run_ >= runs_.size()) return nullptr;
  ++used_in_run_;
  return &runs_.keys(run_);
}

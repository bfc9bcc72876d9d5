// Runs of ticks that hold the same keys, as a script or a recording gives
// them. A run takes eight bytes (its count, and which of the sets of keys
// it holds; each set is kept once), and a run holding the same keys as the
// one before it only lengthens that one, so the memory stays in proportion
// to the file however short its lines are: a 64 MB file of one-tick runs
// needs at most 8 bytes for every 3 of its bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class KeyRuns {
 public:
  // How many different sets of keys the runs may hold.
  static constexpr std::size_t kMaxKeySets = std::size_t{1} << 15;

  // Adds `ticks` ticks (at least 1; the caller keeps the sum under 2^48)
  // holding `keys` (a key named twice is held once). False, adding nothing,
  // when these keys would be the runs' kMaxKeySets + 1st set.
  bool Add(std::uint64_t ticks, const std::vector<int>& keys);

  std::size_t size() const { return runs_.size(); }
  std::uint64_t ticks(std::size_t run) const { return runs_[run] >> kSetBits; }
  const std::vector<int>& keys(std::size_t run) const { return sets_[runs_[run] & (kMaxKeySets - 1)]; }
  std::uint64_t total_ticks() const { return total_; }

 private:
  static constexpr unsigned kSetBits = 15;

  // Kept in blocks: growing never copies what is there, nor needs twice
  // the room for a moment.
  std::deque<std::uint64_t> runs_;  // ticks << kSetBits | set
  std::vector<std::vector<int>> sets_;
  std::map<std::vector<int>, std::size_t> set_numbers_;
  std::uint64_t total_ = 0;
};

// Walks runs tick by tick.
class KeyRunCursor {
 public:
  explicit KeyRunCursor(const KeyRuns& runs) : runs_(runs) {}

  // The keys of the next tick, advancing past it; nothing past the end.
  const std::vector<int>* NextTick();

 private:
  const KeyRuns& runs_;
  std::size_t run_ = 0;
  std::uint64_t used_in_run_ = 0;
};

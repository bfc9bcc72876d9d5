// The game's random numbers: a Mersenne Twister and the scaling that maps
// its 32-bit output onto 0..maximum.
#pragma once

#include <cstdint>
#include <random>

class GameRandom {
 public:
  explicit GameRandom(std::uint32_t seed = 5489u) : engine_(seed) {}
  void Seed(std::uint32_t seed) { engine_.seed(seed); }

  // A uniformly distributed integer from 0 to `maximum` inclusive: the high
  // 32 bits of (next output * (maximum + 1)).
  int Next(int maximum) { return ScaleToRange(static_cast<std::uint32_t>(engine_()), maximum); }

  static int ScaleToRange(std::uint32_t raw, int maximum) {
    const auto span = static_cast<std::uint64_t>(static_cast<std::uint32_t>(maximum) + 1u);
    return static_cast<int>((static_cast<std::uint64_t>(raw) * span) >> 32);
  }

 private:
  std::mt19937 engine_;
};

"""Repeatable randomness for the pictures: a fixed-seed generator and smooth 1-D noise.

Only integer and plain float arithmetic, so every run on every machine draws the same.
"""


class SeededRandom:
    """A 32-bit xorshift generator: tiny, and the same everywhere."""

    def __init__(self, seed):
        self.state = (seed & 0xFFFFFFFF) or 1

    def next_u32(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def uniform(self):
        """A float in [0, 1)."""
        return self.next_u32() / 4294967296.0

    def below(self, n):
        return self.next_u32() % n


def smooth_noise(length, spacing, seed):
    """Value noise along a line: random knots every `spacing` pixels, eased in between."""
    rng = SeededRandom(seed)
    knots = [rng.uniform() for _ in range(length // spacing + 2)]
    values = []
    for x in range(length):
        i, frac = divmod(x, spacing)
        t = frac / spacing
        ease = t * t * (3.0 - 2.0 * t)
        values.append(knots[i] + (knots[i + 1] - knots[i]) * ease)
    return values

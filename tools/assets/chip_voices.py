"""The chip voices the music is played on: pulse, triangle and noise, each with an envelope.

Every voice returns a list of float samples at 44.1 kHz. Only arithmetic is used
(no random module, no clock), so the same notes always come out the same.
"""

SAMPLE_RATE = 44100


class Envelope:
    """Attack, decay toward a sustain level while the key is held, then a linear release."""

    def __init__(self, attack=0.004, decay=0.12, sustain=0.6, release=0.03):
        self.attack = attack
        self.decay = decay
        self.sustain = sustain
        self.release = release

    def levels(self, held):
        attack = max(1, int(self.attack * SAMPLE_RATE))
        release = max(1, int(self.release * SAMPLE_RATE))
        # Each sample of decay keeps this share of the distance above the sustain level.
        keep = 1.0 - 1.0 / max(1.0, self.decay * SAMPLE_RATE)
        out = []
        above = 1.0 - self.sustain
        for i in range(held):
            if i < attack:
                out.append((i + 1) / attack)
            else:
                above *= keep
                out.append(self.sustain + above)
        last = out[-1] if out else 0.0
        for i in range(release):
            out.append(last * (1.0 - (i + 1) / release))
        return out


def pulse(duty):
    """A pulse wave shifted so each cycle averages to zero (no DC), peak-to-peak 2."""
    high, low = 2.0 * (1.0 - duty), -2.0 * duty
    return lambda phase: high if phase < duty else low


def triangle(phase):
    """The stepped 16-level triangle of old sound chips."""
    ramp = 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
    return int(ramp * 7.5 + 8.0) / 7.5 - 1.0


def tone(wave, freq, held, envelope, volume, glide_to=None, vibrato=0.0):
    """One pitched note: `glide_to` slides the pitch over the note, `vibrato` in semitones."""
    levels = envelope.levels(held)
    step = freq / SAMPLE_RATE
    slide = 1.0
    if glide_to is not None and held > 0:
        slide = (glide_to / freq) ** (1.0 / held)
    vibrato_depth = vibrato * 0.0578  # a semitone is about 5.78 % in frequency
    vibrato_start = int(0.18 * SAMPLE_RATE)
    vibrato_rate = 5.5 / SAMPLE_RATE
    phase = 0.25 if wave is triangle else 0.0  # both start from silence
    lfo = 0.0
    out = []
    for i, level in enumerate(levels):
        out.append(wave(phase) * level * volume)
        bend = 1.0
        if vibrato_depth and i > vibrato_start:
            lfo = (lfo + vibrato_rate) % 1.0
            bend += vibrato_depth * (4.0 * abs(lfo - 0.5) - 1.0)
        phase = (phase + step * bend) % 1.0
        if i < held:
            step *= slide
    return out


def noise(held, envelope, volume, period=1, short_loop=False):
    """Noise from a 15-bit shift register; the short loop gives a metallic hiss for hats."""
    levels = envelope.levels(held)
    register = 1
    tap = 6 if short_loop else 1
    value = 1.0
    out = []
    for i, level in enumerate(levels):
        if i % period == 0:
            feedback = (register ^ (register >> tap)) & 1
            register = (register >> 1) | (feedback << 14)
            value = 1.0 if register & 1 else -1.0
        out.append(value * level * volume)
    return out


def kick(volume):
    """A bass drum: a triangle whose pitch drops fast."""
    length = int(0.16 * SAMPLE_RATE)
    freq = 170.0
    fall = 0.99985
    phase = 0.25  # start at a zero crossing so the hit does not click
    out = []
    for i in range(length):
        level = 1.0 - i / length
        out.append(triangle(phase) * level * level * volume)
        phase = (phase + freq / SAMPLE_RATE) % 1.0
        freq = max(45.0, freq * fall)
    return out


def snare(volume):
    """A snare: a noise burst over a short low thump."""
    hiss = noise(int(0.02 * SAMPLE_RATE), Envelope(0.001, 0.05, 0.0, 0.1), volume, period=2)
    body = tone(triangle, 190.0, int(0.03 * SAMPLE_RATE), Envelope(0.001, 0.03, 0.0, 0.04),
                volume * 0.7)
    return [a + (body[i] if i < len(body) else 0.0) for i, a in enumerate(hiss)]


def hat(volume, open_hat=False):
    held = int((0.05 if open_hat else 0.01) * SAMPLE_RATE)
    return noise(held, Envelope(0.001, 0.02, 0.0, 0.08 if open_hat else 0.03), volume,
                 period=1, short_loop=True)

"""The three short jingles: the title fanfare, the victory fanfare and the game-over fall."""

import chip_voices as cv
from audio_finish import finish
from score import Mix

TAIL_SECONDS = 0.4   # room after the last step for the final notes to ring out


def _mix_for(steps, step_samples):
    return Mix(steps * step_samples + int(TAIL_SECONDS * cv.SAMPLE_RATE))


def _crash():
    return cv.noise(int(0.05 * cv.SAMPLE_RATE), cv.Envelope(0.001, 0.2, 0.0, 0.6), 0.16,
                    period=1, short_loop=True)


def render_title_jingle():
    """A bright sweep up three chords landing on a shimmering C major."""
    step = 3969  # 0.09 s
    mix = _mix_for(32, step)
    lead, thin = cv.pulse(0.25), cv.pulse(0.125)
    mix.play_part("C5:1 E5:1 G5:1 C6:1 D5:1 F5:1 A5:1 D6:1 E5:1 G5:1 B5:1 E6:1 "
                  "F5:2 G5:2 r:1 G5:1 C6:14",
                  step, lead, cv.Envelope(0.003, 0.3, 0.6, 0.25), 0.30, gate=0.95, vibrato=0.2)
    mix.play_part("r:12 D5:2 E5:2 r:1 E5:1 E5:14",
                  step, thin, cv.Envelope(0.003, 0.3, 0.5, 0.25), 0.16, gate=0.95)
    mix.play_part("r:16 " + " ".join(["C6:1", "E6:1", "G6:1", "C7:1"] * 4),
                  step, thin, cv.Envelope(0.002, 0.04, 0.2, 0.03), 0.07, gate=0.6)
    mix.play_part("C3:4 F2:4 G2:4 A2:2 B2:2 C3:16",
                  step, cv.triangle, cv.Envelope(0.003, 0.3, 0.8, 0.2), 0.5, gate=0.9)
    kit = {"k": lambda: cv.kick(0.5), "s": lambda: cv.snare(0.28), "c": _crash}
    mix.play_drums("k...k...k...s.ssc", step, kit)
    return finish(mix.samples, peak=0.70, fade_out=0.05)


def render_clear_jingle():
    """A rising call of triplets that ends on a long, bright major chord."""
    step = 4410  # 0.1 s
    mix = _mix_for(30, step)
    lead, thin = cv.pulse(0.25), cv.pulse(0.125)
    mix.play_part("G4:1 G4:1 G4:1 C5:3 G4:1 C5:1 E5:3 C5:1 E5:1 G5:3 E5:1 G5:1 C6:14",
                  step, lead, cv.Envelope(0.003, 0.3, 0.65, 0.3), 0.30, gate=0.85, vibrato=0.25)
    mix.play_part("E4:1 E4:1 E4:1 G4:3 E4:1 G4:1 C5:3 G4:1 C5:1 E5:3 C5:1 E5:1 G5:14",
                  step, thin, cv.Envelope(0.003, 0.3, 0.5, 0.3), 0.16, gate=0.85)
    mix.play_part("C3:3 G2:3 C3:2 F2:4 G2:4 C3:14",
                  step, cv.triangle, cv.Envelope(0.003, 0.3, 0.8, 0.3), 0.5, gate=0.9)
    kit = {"k": lambda: cv.kick(0.5), "s": lambda: cv.snare(0.28), "c": _crash}
    mix.play_drums("sssk..s.k..sk.sskc", step, kit)
    return finish(mix.samples, peak=0.70, fade_out=0.05)


def render_over_jingle():
    """A slow chromatic fall that sinks away on a sliding low note."""
    step = 6174  # 0.14 s
    mix = _mix_for(24, step)
    lead = cv.pulse(0.5)
    mix.play_part("E5:2 Eb5:2 D5:2 Db5:2 C5:3 B4:3 A4:10>E4",
                  step, lead, cv.Envelope(0.005, 0.25, 0.6, 0.3), 0.26, gate=0.9, vibrato=0.3)
    mix.play_part("C5:2 B4:2 Bb4:2 A4:2 Ab4:3 G4:3 F4:10>C4",
                  step, cv.triangle, cv.Envelope(0.005, 0.3, 0.6, 0.3), 0.22, gate=0.9)
    mix.play_part("A2:8 F2:6 E2:10>A1",
                  step, cv.triangle, cv.Envelope(0.005, 0.4, 0.8, 0.35), 0.5, gate=0.95)
    return finish(mix.samples, peak=0.70, fade_out=0.08)

"""The battle theme: 16 bars in A minor at 150 beats a minute, made to loop forever."""

import chip_voices as cv
from audio_finish import finish
from score import Mix

BEATS_PER_MINUTE = 150
STEPS_PER_BAR = 16                    # sixteenth notes
BARS = 16
BAR_SAMPLES = cv.SAMPLE_RATE * 60 * 4 // BEATS_PER_MINUTE   # 70560, a whole number
STEP_SAMPLES = BAR_SAMPLES // STEPS_PER_BAR                 # 4410
LOOP_SAMPLES = BAR_SAMPLES * BARS

CHORDS = ["Am", "F", "C", "G", "Am", "F", "G", "E",
          "F", "G", "Em", "Am", "Dm", "E", "Am", "E"]
CHORD_NOTES = {
    "Am": ("A", "C", "E"), "F": ("F", "A", "C"), "C": ("C", "E", "G"),
    "G": ("G", "B", "D"), "E": ("E", "G#", "B"), "Em": ("E", "G", "B"),
    "Dm": ("D", "F", "A"),
}

MELODY = """
E5:4 A5:4 G5:2 E5:2 C5:2 D5:2    C5:6 A4:2 C5:4 F5:4
E5:4 G5:4 E5:2 D5:2 C5:2 E5:2    D5:12 r:2 B4:2
C5:2 B4:2 A4:2 C5:2 E5:4 A5:4    A5:4 G5:2 F5:2 E5:4 F5:4
G5:4 F5:2 E5:2 D5:4 B4:4         G#5:8 E5:4 B4:4
A5:2 r:2 A5:2 G5:2 F5:2 G5:2 A5:4    B5:2 r:2 B5:2 A5:2 G5:2 A5:2 B5:4
G5:4 E5:4 B4:4 E5:4              A5:6 G5:2 E5:4 C5:4
D5:2 F5:2 A5:4 F5:2 A5:2 D6:4    B5:4 G#5:4 E5:4 B4:4
C5:4 E5:4 A5:4 B5:2 C6:2         B5:8 G#5:4 E5:2 D5:2
"""

DRUM_BAR = "k.h.s.h.k.hks.h."
DRUM_FILL = "k.h.s.h.k.h.ssss"


def _chord_tones(chord, octave):
    """The chord's three notes stacked upward from the root in `octave`."""
    order = "CDEFGAB"
    root, *others = CHORD_NOTES[chord]
    tones = [f"{root}{octave}"]
    for name in others:
        above = order.index(name[0]) < order.index(root[0])
        tones.append(f"{name}{octave + 1 if above else octave}")
    return tones


def _bass_part():
    tokens = []
    for bar, chord in enumerate(CHORDS):
        root = CHORD_NOTES[chord][0]
        if bar < 8:
            tokens += [f"{root}2:2", f"{root}3:2"] * 4
        else:
            fifth = _chord_tones(chord, 2)[2]
            tokens += [f"{root}2:2", f"{root}3:2", f"{fifth}:2", f"{root}3:2"] * 2
    return " ".join(tokens)


def _arpeggio_part():
    tokens = []
    for chord in CHORDS:
        low = _chord_tones(chord, 4)
        high = [low[0][:-1] + "5"]
        cycle = low + high + low[1:][::-1]  # up and back down: 1 3 5 8 5 3
        tokens += [f"{cycle[i % len(cycle)]}:1" for i in range(STEPS_PER_BAR)]
    return " ".join(tokens)


def _drum_pattern():
    return "".join(DRUM_FILL if bar % 8 == 7 else DRUM_BAR for bar in range(BARS))


def render_battle_music():
    """Returns the loop as 16-bit mono samples; the last sample leads into the first."""
    mix = Mix(LOOP_SAMPLES, wrap=True)
    lead = cv.pulse(0.25)
    arpeggio = cv.pulse(0.125)
    mix.play_part(MELODY, STEP_SAMPLES, lead, cv.Envelope(0.004, 0.25, 0.55, 0.05), 0.30,
                  gate=0.9, vibrato=0.25)
    mix.play_part(_arpeggio_part(), STEP_SAMPLES, arpeggio, cv.Envelope(0.002, 0.05, 0.25, 0.02),
                  0.10, gate=0.7)
    mix.play_part(_bass_part(), STEP_SAMPLES, cv.triangle, cv.Envelope(0.003, 0.2, 0.8, 0.02),
                  0.50, gate=0.85)
    kit = {"k": lambda: cv.kick(0.55), "s": lambda: cv.snare(0.30), "h": lambda: cv.hat(0.10)}
    mix.play_drums(_drum_pattern(), STEP_SAMPLES, kit)
    return finish(mix.samples, peak=0.70, looped=True)

"""Turns written parts ("A4:2 C5:2 r:4") into sounds placed on a mix.

A part is a list of tokens `NOTE:LENGTH` with LENGTH in steps (sixteenth notes),
`r:LENGTH` for a rest, and `NOTE:LENGTH>NOTE` for a note that slides to a pitch.
"""

import chip_voices as cv

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(name):
    """Frequency of a note name such as A4, C#5 or Bb3 (A4 = 440 Hz)."""
    semitone = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = semitone + 12 * (int(rest) + 1)
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def parse_part(text):
    """Yields (step, length, note, slide_to) for each note of a written part."""
    step = 0
    for token in text.split():
        name, length_text = token.split(":")
        slide_to = None
        if ">" in length_text:
            length_text, slide_to = length_text.split(">")
        length = int(length_text)
        if name != "r":
            yield step, length, name, slide_to
        step += length


class Mix:
    """A mono sample buffer that sounds are added into.

    With `wrap` set, anything past the end rings on from the start, so a loop's
    last notes flow across the seam into its first.
    """

    def __init__(self, length, wrap=False):
        self.samples = [0.0] * length
        self.wrap = wrap
        self._cache = {}

    def add(self, start, sound):
        n = len(self.samples)
        if self.wrap:
            for i, value in enumerate(sound):
                self.samples[(start + i) % n] += value
        else:
            end = min(n, start + len(sound))
            for i in range(max(0, start), end):
                self.samples[i] += sound[i - start]

    def cached(self, key, make):
        """Notes repeat a lot in chip music: render each distinct one only once."""
        if key not in self._cache:
            self._cache[key] = make()
        return self._cache[key]

    def play_part(self, text, step_samples, wave, envelope, volume, gate=0.85, vibrato=0.0,
                  offset=0):
        for step, length, name, slide_to in parse_part(text):
            held = max(1, int(length * step_samples * gate))
            target = frequency(slide_to) if slide_to else None
            key = (id(wave), id(envelope), name, slide_to, held, volume, vibrato)
            sound = self.cached(key, lambda: cv.tone(wave, frequency(name), held, envelope,
                                                     volume, target, vibrato))
            self.add(offset + int(round(step * step_samples)), sound)

    def play_drums(self, pattern, step_samples, kit, offset=0):
        """`pattern` is a string of one character per step: k kick, s snare, h hat, o open hat."""
        for step, key in enumerate(pattern):
            if key in kit:
                sound = self.cached(("drum", key), kit[key])
                self.add(offset + int(round(step * step_samples)), sound)

"""Reads what SDL's disk audio driver wrote: signed 16-bit little-endian samples, interleaved channels."""

import array
import sys


def samples(raw):
    values = array.array("h")
    values.frombytes(raw[:len(raw) // 2 * 2])
    if sys.byteorder == "big":
        values.byteswap()
    return values


def loudness(raw):
    """(samples not zero, largest magnitude) of a stretch of audio bytes."""
    values = samples(raw)
    return sum(1 for v in values if v != 0), max((abs(v) for v in values), default=0)


def first_sound_ms(raw, rate, channels):
    """Milliseconds into the stretch of the first sample that is not zero, or None."""
    for index, value in enumerate(samples(raw)):
        if value != 0:
            return index // channels * 1000 // rate
    return None

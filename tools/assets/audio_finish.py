"""Finishing touches on a mix: tone filter, DC removal, level, fades, 16-bit samples.

Filters can run "around the loop": they are first run once over the whole buffer
so their state at the start equals their state at the end, and the seam stays smooth.
"""

import array

LOWPASS_SHARE = 0.55     # one-pole low-pass: softens the raw square edges (about 5 kHz)
DC_BLOCK_POLE = 0.9985   # high-pass well below hearing, removes any offset


def _lowpass(samples, looped):
    state = 0.0
    if looped:
        for x in samples:
            state += LOWPASS_SHARE * (x - state)
    out = []
    for x in samples:
        state += LOWPASS_SHARE * (x - state)
        out.append(state)
    return out


def _dc_block(samples, looped):
    previous_in, previous_out = 0.0, 0.0
    if looped:
        previous_in = samples[-1]
        for _ in range(2):  # twice round so the filter has settled
            for x in samples:
                previous_out = x - previous_in + DC_BLOCK_POLE * previous_out
                previous_in = x
    out = []
    for x in samples:
        previous_out = x - previous_in + DC_BLOCK_POLE * previous_out
        previous_in = x
        out.append(previous_out)
    return out


def finish(samples, peak, looped=False, fade_out=0.0, sample_rate=44100):
    """Returns 16-bit samples scaled so the loudest is `peak` of full scale."""
    shaped = _dc_block(_lowpass(samples, looped), looped)
    if looped:
        mean = sum(shaped) / len(shaped)  # a constant shift keeps the loop seamless
        shaped = [x - mean for x in shaped]
    if fade_out > 0.0:
        fade = int(fade_out * sample_rate)
        for i in range(fade):
            shaped[len(shaped) - fade + i] *= 1.0 - (i + 1) / fade
    loudest = max(abs(x) for x in shaped) or 1.0
    gain = peak * 32767.0 / loudest
    return array.array("h", (int(round(x * gain)) for x in shaped))

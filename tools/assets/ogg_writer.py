"""Encodes 16-bit mono samples to Ogg Vorbis with oggenc, the same bytes on every run."""

import os
import subprocess
import sys
import tempfile
import wave

QUALITY = "5"


def write_ogg(path, samples, serial, sample_rate=44100):
    """Writes `samples` to `path`; a fixed stream serial keeps the file reproducible."""
    with tempfile.TemporaryDirectory() as scratch:
        wav_path = os.path.join(scratch, "input.wav")
        with wave.open(wav_path, "wb") as wav:
            wav.setnchannels(1)
            wav.setsampwidth(2)
            wav.setframerate(sample_rate)
            if sys.byteorder == "big":  # WAV samples are little-endian
                samples = samples[:]
                samples.byteswap()
            wav.writeframes(samples.tobytes())
        subprocess.run(["oggenc", "--quiet", "--quality", QUALITY, "--serial", str(serial),
                        "--output", path, wav_path], check=True)

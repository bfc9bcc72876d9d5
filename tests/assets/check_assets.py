#!/usr/bin/env python3
"""Checks the game's files in Vorlane/ and its icons against the generator in tools/assets/.

The committed pictures, sounds and icons must be exactly what the generator makes, the
pictures must be the 24-bit BMPs the game expects, and every sound must decode
(with oggdec) to a clean signal; the battle loop must join its end to its start.
Needs oggenc and oggdec (Debian package vorbis-tools).
"""

import array
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
import zlib

sys.dont_write_bytecode = True
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GENERATOR_DIR = os.path.join(REPO_ROOT, "tools", "assets")
sys.path.insert(0, GENERATOR_DIR)

# pylint: disable=wrong-import-position
import battle_music  # noqa: E402
from bmp_writer import decode_bmp_header  # noqa: E402
from icon import ICON_SIZES  # noqa: E402
from make_assets import ICO_NAME, PICTURES, SOUNDS, icon_name  # noqa: E402

ASSET_DIR = os.path.join(REPO_ROOT, "Vorlane")
ICON_DIR = os.path.join(REPO_ROOT, "packaging", "icons")
FULL_SCALE = 32768
PEAK_LIMIT = FULL_SCALE * 10 ** (-1 / 20)  # -1 dBFS
DC_LIMIT = FULL_SCALE * 0.002
JINGLE_SECONDS = (2.0, 4.0)
BATTLE_SECONDS = (20.0, 40.0)
BATTLE_FILE = "game_quorvelin_1_battle05.ogg"
PLAYER_ROWS = (400, 464)
ENEMY_ROWS = (16, 80)
TEXT_AREAS = [(0, 0, 200, 16), (500, 0, 640, 16), (200, 230, 460, 266), (50, 280, 600, 296)]


def read_asset(name):
    with open(os.path.join(ASSET_DIR, name), "rb") as f:
        return f.read()


def bmp_pixels(data):
    """Returns rows top to bottom of (r, g, b) from a 24-bit bottom-up BMP."""
    width, height, _bits, _compression = decode_bmp_header(data)
    offset = int.from_bytes(data[10:14], "little")
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x])
                     for x in range(width)])
    return rows


class GeneratedFilesMatch(unittest.TestCase):
    """The committed files are byte for byte what the generator writes today."""

    def test_generator_output_equals_committed_files(self):
        with tempfile.TemporaryDirectory() as outdir:
            subprocess.run([sys.executable, os.path.join(GENERATOR_DIR, "make_assets.py"), outdir],
                           check=True, stdout=subprocess.DEVNULL)
            names = [p[0] for p in PICTURES] + [s[0] for s in SOUNDS]
            for name in names:
                with self.subTest(name=name):
                    with open(os.path.join(outdir, name), "rb") as f:
                        fresh = f.read()
                    self.assertTrue(fresh == read_asset(name),
                                    f"{name} differs from the generator's output; "
                                    "run tools/assets/make_assets.py and commit Vorlane/")
            for name in [icon_name(size) for size in ICON_SIZES] + [ICO_NAME]:
                with self.subTest(name=name):
                    with open(os.path.join(outdir, "icons", name), "rb") as fresh, \
                            open(os.path.join(ICON_DIR, name), "rb") as committed:
                        self.assertTrue(fresh.read() == committed.read(),
                                        f"{name} differs from the generator's output; "
                                        "run tools/assets/make_assets.py and commit packaging/icons/")


class Icons(unittest.TestCase):
    def test_each_icon_is_an_rgba_png_of_its_size_with_see_through_corners(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                with open(os.path.join(ICON_DIR, icon_name(size)), "rb") as f:
                    data = f.read()
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
                self.assertEqual((width, height, depth, colour_type), (size, size, 8, 6))
                rows = zlib.decompress(data[data.index(b"IDAT") + 4:data.index(b"IEND") - 8])
                stride = 1 + 4 * size
                corner_alpha = rows[1 + 3]  # first row, first pixel
                centre_alpha = rows[(size // 2) * stride + 1 + 4 * (size // 2) + 3]
                # At 16 pixels the corner pixel averages in a little of the rounded edge.
                self.assertLess(corner_alpha, 64)
                self.assertEqual(centre_alpha, 255)


    def test_the_windows_icon_holds_every_png_icon(self):
        with open(os.path.join(ICON_DIR, ICO_NAME), "rb") as f:
            ico = f.read()
        self.assertEqual(struct.unpack("<HHH", ico[:6]), (0, 1, len(ICON_SIZES)))
        for index, size in enumerate(ICON_SIZES):
            with self.subTest(size=size):
                width, height, _colours, _reserved, _planes, bits, length, offset = struct.unpack(
                    "<BBBBHHII", ico[6 + 16 * index:22 + 16 * index])
                self.assertEqual((width or 256, height or 256, bits), (size, size, 32))
                with open(os.path.join(ICON_DIR, icon_name(size)), "rb") as f:
                    self.assertEqual(ico[offset:offset + length], f.read())


class Pictures(unittest.TestCase):
    def test_each_picture_is_a_bottom_up_24_bit_bmp_of_its_size(self):
        for name, width, height, _draw in PICTURES:
            with self.subTest(name=name):
                data = read_asset(name)
                self.assertEqual(decode_bmp_header(data), (width, height, 24, 0))
                stride = (width * 3 + 3) // 4 * 4
                self.assertEqual(len(data), 54 + stride * height)

    def test_sprites_sit_on_pure_black_corners(self):
        # Sprites are drawn as solid boxes: black corners melt into the black rows.
        for name, _width, _height, _draw in PICTURES[1:]:
            with self.subTest(name=name):
                rows = bmp_pixels(read_asset(name))
                for x, y in ((0, 0), (-1, 0), (0, -1), (-1, -1)):
                    self.assertEqual(rows[y][x], (0, 0, 0))

    def test_background_keeps_the_sprite_rows_black_and_the_text_areas_dark(self):
        rows = bmp_pixels(read_asset("haikei.bmp"))
        for top, bottom in (ENEMY_ROWS, PLAYER_ROWS):
            lit = sum(1 for y in range(top, bottom) for p in rows[y] if p != (0, 0, 0))
            self.assertLess(lit, 0.01 * 640 * (bottom - top), f"rows {top}-{bottom}")
        for x0, y0, x1, y1 in TEXT_AREAS:
            brightness = [sum(rows[y][x]) / 3 for y in range(y0, y1) for x in range(x0, x1)]
            self.assertLess(sum(brightness) / len(brightness), 48, f"text area {x0},{y0}")
            self.assertLess(max(brightness), 200, f"text area {x0},{y0}")


class Sounds(unittest.TestCase):
    decoded = {}

    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as scratch:
            for name, _serial, _render in SOUNDS:
                wav_path = os.path.join(scratch, "decoded.wav")
                subprocess.run(["oggdec", "--quiet", "--output", wav_path,
                                os.path.join(ASSET_DIR, name)], check=True)
                with wave.open(wav_path, "rb") as wav:
                    channels, rate = wav.getnchannels(), wav.getframerate()
                    samples = array.array("h", wav.readframes(wav.getnframes()))
                if sys.byteorder == "big":
                    samples.byteswap()
                cls.decoded[name] = (channels, rate, samples)

    def test_each_sound_decodes_at_44100_with_a_fitting_length(self):
        for name, _serial, _render in SOUNDS:
            with self.subTest(name=name):
                channels, rate, samples = self.decoded[name]
                self.assertEqual(rate, 44100)
                seconds = len(samples) / channels / rate
                low, high = BATTLE_SECONDS if name == BATTLE_FILE else JINGLE_SECONDS
                self.assertTrue(low <= seconds <= high, f"{seconds:.2f} s")

    def test_each_sound_stays_below_full_scale_without_offset(self):
        for name, _serial, _render in SOUNDS:
            with self.subTest(name=name):
                _channels, _rate, samples = self.decoded[name]
                peak = max(abs(s) for s in samples)
                self.assertLess(peak, PEAK_LIMIT, f"peak {20 * math.log10(peak / FULL_SCALE):.2f} dBFS")
                self.assertGreater(peak, FULL_SCALE * 0.25, "too quiet")
                self.assertLess(abs(sum(samples) / len(samples)), DC_LIMIT)

    def test_battle_loop_is_whole_bars_and_joins_without_a_jump(self):
        channels, _rate, samples = self.decoded[BATTLE_FILE]
        self.assertEqual(channels, 1)
        self.assertEqual(len(samples), battle_music.LOOP_SAMPLES)
        self.assertEqual(len(samples) % battle_music.BAR_SAMPLES, 0)
        # Played round the loop, the step from the last sample to the first should
        # look like the steps around it, not like a click.
        seam = abs(samples[0] - samples[-1])
        nearby = [abs(samples[i + 1] - samples[i]) for i in range(-17, -1)]
        nearby += [abs(samples[i + 1] - samples[i]) for i in range(0, 16)]
        self.assertLessEqual(seam, 2 * max(nearby) + 64)
        steps = sorted(abs(samples[i + 1] - samples[i]) for i in range(len(samples) - 1))
        self.assertLessEqual(seam, steps[int(len(steps) * 0.99)])


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""Makes the game's nine picture and sound files and its icons from code: `make_assets.py [outdir]`.

Everything is drawn and synthesised here, with fixed seeds and fixed Ogg stream
serials, so each run writes byte-identical files (given the same oggenc).
The output defaults to Vorlane/ at the top of the repository, and the icons to
packaging/icons/; given an outdir, the icons go to its icons/ folder.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# pylint: disable=wrong-import-position
from background import draw_background
from battle_music import render_battle_music
from bmp_writer import encode_bmp
from icon import ICON_SIZES, draw_base_icon, draw_icon
from ico_writer import encode_ico
from jingles import render_clear_jingle, render_over_jingle, render_title_jingle
from ogg_writer import write_ogg
from png_writer import encode_png_rgba
from sprite_enemy import draw_enemy
from sprite_player import draw_player
from sprite_shots import draw_enemy_shot, draw_player_shot

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# File name, width, height, drawing function.
PICTURES = [
    ("haikei.bmp", 640, 480, draw_background),
    ("samura.bmp", 64, 64, draw_player),
    ("rikejo.bmp", 64, 64, draw_enemy),
    ("pshot.bmp", 16, 16, draw_player_shot),
    ("eshot.bmp", 16, 28, draw_enemy_shot),
]

# File name, Ogg stream serial, synthesis function.
SOUNDS = [
    ("taitoru se_quorvelin_retro25.ogg", 0x50454C01, render_title_jingle),
    ("game_quorvelin_1_battle05.ogg", 0x50454C02, render_battle_music),
    ("kuria se_quorvelin_onepoint01.ogg", 0x50454C03, render_clear_jingle),
    ("over se_quorvelin_onepoint31.ogg", 0x50454C04, render_over_jingle),
]


ICO_NAME = "pellatine.ico"


def icon_name(size):
    return f"pellatine-{size}.png"


def make_all(outdir, icondir):
    os.makedirs(outdir, exist_ok=True)
    os.makedirs(icondir, exist_ok=True)
    for name, width, height, draw in PICTURES:
        with open(os.path.join(outdir, name), "wb") as out:
            out.write(encode_bmp(width, height, draw()))
    base_icon = draw_base_icon()
    pngs = [encode_png_rgba(size, size, draw_icon(size, base_icon)) for size in ICON_SIZES]
    for size, png in zip(ICON_SIZES, pngs):
        with open(os.path.join(icondir, icon_name(size)), "wb") as out:
            out.write(png)
    # The same pictures in one file for Windows, built into pellatine.exe.
    with open(os.path.join(icondir, ICO_NAME), "wb") as out:
        out.write(encode_ico(pngs))
    for name, serial, render in SOUNDS:
        write_ogg(os.path.join(outdir, name), render(), serial)


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1].startswith("-")):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if len(argv) == 2:
        outdir, icondir = argv[1], os.path.join(argv[1], "icons")
    else:
        outdir, icondir = os.path.join(REPO_ROOT, "Vorlane"), os.path.join(REPO_ROOT, "packaging", "icons")
    make_all(outdir, icondir)
    print(f"wrote {len(PICTURES) + len(SOUNDS)} files to {outdir} and {len(ICON_SIZES)} icons and {ICO_NAME} to {icondir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

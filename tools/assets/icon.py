"""Draws the game's icon from its own pictures: the witch before the moon, cut from the night sky.

The picture is made once at 64 x 64, the sprites' own size, with rounded corners left
transparent. Larger icons repeat each pixel (the art stays crisp); smaller ones average
blocks of pixels, weighting colour by coverage so the corners fade cleanly.
"""

from background import MOON, WIDTH as SKY_WIDTH, draw_background
from sprite_enemy import SIZE, draw_enemy

ICON_SIZES = (16, 32, 48, 64, 128, 256)
CORNER_RADIUS = 10  # of the 64-pixel picture
# The moon sits up and to the right of the witch, so her hat overlaps its edge.
MOON_IN_ICON = (44, 22)


def _rounded_square_alpha(x, y):
    """255 inside the rounded square, 0 outside, judged at the pixel's centre."""
    r = CORNER_RADIUS
    cx = min(max(x + 0.5, r), SIZE - r)
    cy = min(max(y + 0.5, r), SIZE - r)
    return 255 if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r else 0


def draw_base_icon(sky=None):
    """The 64 x 64 picture as row-major (r, g, b, a); `sky` may pass a background already drawn."""
    sky = sky or draw_background()
    left, top = MOON[0] - MOON_IN_ICON[0], MOON[1] - MOON_IN_ICON[1]
    witch = draw_enemy()
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            colour = witch[y * SIZE + x]
            if colour == (0, 0, 0):  # the sprite's backdrop shows the sky instead
                colour = sky[(top + y) * SKY_WIDTH + left + x]
            pixels.append(colour + (_rounded_square_alpha(x, y),))
    return pixels


def _enlarge(base, size, factor):
    return [base[(y // factor) * size + x // factor] for y in range(size * factor) for x in range(size * factor)]


def _shrink(base, size, block):
    """Averages block x block squares, colour weighted by alpha, rounding halves up."""
    out_size = size // block
    pixels = []
    for oy in range(out_size):
        for ox in range(out_size):
            sums = [0, 0, 0, 0]
            for y in range(oy * block, (oy + 1) * block):
                for x in range(ox * block, (ox + 1) * block):
                    r, g, b, a = base[y * size + x]
                    sums[0] += r * a
                    sums[1] += g * a
                    sums[2] += b * a
                    sums[3] += a
            alpha = sums[3]
            colour = tuple((2 * s + alpha) // (2 * alpha) if alpha else 0 for s in sums[:3])
            pixels.append(colour + ((2 * alpha + block * block) // (2 * block * block),))
    return pixels


def draw_icon(size, base=None):
    """The icon at `size` pixels square, as row-major (r, g, b, a)."""
    base = base or draw_base_icon()
    if size % SIZE == 0:
        return _enlarge(base, SIZE, size // SIZE)
    if SIZE % size == 0:
        return _shrink(base, SIZE, SIZE // size)
    # 48: three times larger, then four-pixel blocks averaged.
    return _shrink(_enlarge(base, SIZE, 3), SIZE * 3, SIZE * 3 // size)

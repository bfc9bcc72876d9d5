"""Draws the 640 x 480 backdrop: a night sky with moon and stars over dark mountains.

The game skips pure black pixels of this picture and draws the sprites as solid
boxes, so the rows the witch (y 16-79) and the samurai (y 400-463) move along are
kept pure black, and the sprites sit on the same black. The places where white
text appears stay dark.
"""

from seeded_noise import SeededRandom, smooth_noise

WIDTH, HEIGHT = 640, 480
BLACK = (0, 0, 0)
ENEMY_ROWS = (16, 80)
PLAYER_ROWS = (400, 464)
GROUND_TOP = 464
TEXT_AREAS = [(0, 0, 200, 16), (500, 0, 640, 16), (200, 230, 460, 266), (50, 280, 600, 296)]
MOON = (528, 148, 27)  # centre x, centre y, radius

BAYER_4X4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

# Sky colours from the zenith down to the glow above the horizon, with the row each is reached.
SKY_STOPS = [
    (96, (0, 0, 0)),
    (130, (6, 8, 24)),
    (210, (12, 14, 42)),
    (290, (22, 18, 58)),
    (350, (44, 26, 78)),
    (390, (78, 40, 96)),
]
SKY_LEVELS = 7  # shades between neighbouring stops; the dither blends between them


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _dither_pick(x, y, fraction):
    """True when the ordered dither says to take the brighter of two shades here."""
    return fraction * 16.0 > BAYER_4X4[y & 3][x & 3] + 0.5


def _sky_colour(x, y, lift=0.0):
    """The dithered sky at (x, y); `lift` brightens it toward the next stop (moon halo)."""
    if y < SKY_STOPS[0][0]:
        position = 0.0
    else:
        position = len(SKY_STOPS) - 1.0
        for i in range(len(SKY_STOPS) - 1):
            top, bottom = SKY_STOPS[i][0], SKY_STOPS[i + 1][0]
            if y < bottom:
                position = i + (y - top) / (bottom - top)
                break
    position = min(len(SKY_STOPS) - 1.0, position + lift)
    steps = position * SKY_LEVELS
    level = int(steps)
    if _dither_pick(x, y, steps - level):
        level += 1
    stop, within = divmod(level, SKY_LEVELS)
    if stop >= len(SKY_STOPS) - 1:
        return SKY_STOPS[-1][1]
    return _mix(SKY_STOPS[stop][1], SKY_STOPS[stop + 1][1], within / SKY_LEVELS)


def _in_text_area(x, y, margin):
    return any(x0 - margin <= x < x1 + margin and y0 - margin <= y < y1 + margin
               for x0, y0, x1, y1 in TEXT_AREAS)


def _moon_halo_lift(x, y):
    mx, my, radius = MOON
    distance = ((x - mx) ** 2 + (y - my) ** 2) ** 0.5
    reach = radius * 2.6
    if distance >= reach:
        return 0.0
    return 1.6 * (1.0 - distance / reach) ** 2


def _paint_sky(pixels):
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[y * WIDTH + x] = _sky_colour(x, y, _moon_halo_lift(x, y))


def _paint_moon(pixels):
    mx, my, radius = MOON
    light = [(150, 146, 150), (196, 192, 184), (228, 224, 204), (246, 244, 226)]
    craters = [(-9, -6, 6), (8, 4, 5), (-4, 10, 4), (11, -11, 3), (-14, 7, 3), (3, -15, 2)]
    for y in range(my - radius, my + radius + 1):
        for x in range(mx - radius, mx + radius + 1):
            u = (x + 0.5 - mx) / radius
            v = (y + 0.5 - my) / radius
            if u * u + v * v > 1.0:
                continue
            # Lit from the upper left, so a soft dark edge lower right.
            edge = (u * 0.7 + v * 0.7 + 0.2)
            level = 3 if edge < 0.55 else 2 if edge < 0.95 else 1
            for cx, cy, cr in craters:
                du, dv = x - (mx + cx), y - (my + cy)
                if du * du + dv * dv <= cr * cr:
                    level -= 1
                    break
            if level < 2 and edge >= 0.95 and _dither_pick(x, y, 0.5):
                level -= 1
            pixels[y * WIDTH + x] = light[max(0, level)]


def _paint_stars(pixels):
    rng = SeededRandom(0x5EED57A2)
    mx, my, radius = MOON
    tints = [(255, 255, 255), (200, 220, 255), (255, 240, 200), (220, 200, 255)]
    placed = 0
    while placed < 260:
        x = rng.below(WIDTH)
        y = 100 + rng.below(250)
        tint = tints[rng.below(len(tints))]
        roll = rng.uniform()
        if _in_text_area(x, y, 6) or (x - mx) ** 2 + (y - my) ** 2 < (radius * 1.9) ** 2:
            continue
        placed += 1
        # Fainter toward the horizon glow and fainter on average overall.
        fade = 0.35 + 0.65 * roll * (1.0 - (y - 100) / 330.0)
        colour = _mix((20, 20, 50), tint, fade)
        pixels[y * WIDTH + x] = colour
        if roll > 0.93 and 4 < x < WIDTH - 4:
            # A few bright stars twinkle with a small cross.
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                pixels[(y + dy) * WIDTH + x + dx] = _mix((20, 20, 50), tint, 0.55)
            pixels[y * WIDTH + x] = (255, 255, 255)


def _ridge(length, base, height, spacing, seed):
    coarse = smooth_noise(length, spacing, seed)
    fine = smooth_noise(length, max(3, spacing // 5), seed + 1)
    return [int(base - height * (0.8 * c + 0.2 * f)) for c, f in zip(coarse, fine)]


def _paint_ridge(pixels, ridge, body, rim, rim_gaps=False):
    """Fills a range of hills from its skyline down, with a moonlit rim on top."""
    for x in range(WIDTH):
        for y in range(ridge[x], PLAYER_ROWS[0]):
            on_rim = y == ridge[x] and not (rim_gaps and x % 3 == 0)
            pixels[y * WIDTH + x] = rim if on_rim else body


def _paint_castle(pixels, far):
    """A small castle keep on a far peak, a few windows still lit."""
    rows = [
        "............RR............",
        "...........RRRR...........",
        "........rrRRRRRRrr........",
        "..........WWWWWW..........",
        "..........WLWWLW..........",
        "......rrRRRRRRRRRRrr......",
        "........WWWWWWWWWW........",
        "........WWLWWWWLWW........",
        "........WWWWWWWWWW........",
        "...rrRRRRRRRRRRRRRRRRrr...",
        ".....WWWWWWWWWWWWWWWW.....",
        ".....WWLWWWWWWWWWWLWW.....",
        ".....WWWWWWWWWWWWWWWW.....",
        "....SSSSSSSSSSSSSSSSSS....",
        "...SSSSSSSSSSSSSSSSSSSS...",
        "..SSSSSSSSSSSSSSSSSSSSSS..",
    ]
    colours = {"R": (62, 50, 104), "r": (84, 68, 130), "W": (34, 28, 64),
               "L": (250, 196, 96), "S": (30, 24, 56)}
    peak = min(range(60, 220), key=lambda x: far[x])
    left = peak - len(rows[0]) // 2
    base = max(far[left:left + len(rows[0])]) + 1
    top = base - len(rows)
    for dy, row in enumerate(rows):
        for dx, key in enumerate(row):
            if key != ".":
                pixels[(top + dy) * WIDTH + left + dx] = colours[key]
    for y in range(base, PLAYER_ROWS[0]):  # the hill under the castle
        for x in range(left + 2, left + len(rows[0]) - 2):
            if y > far[x]:
                pixels[y * WIDTH + x] = (26, 20, 54)


def _paint_treeline(pixels):
    """Pines in pure black along the foot of the hills; below them all is black."""
    rng = SeededRandom(0x7EE5)
    x = -6
    while x < WIDTH + 6:
        height = 22 + rng.below(26)
        half = 5 + rng.below(4)
        top = PLAYER_ROWS[0] - height
        for y in range(top, PLAYER_ROWS[0]):
            # Tiers of branches: the width grows, then steps back every few rows.
            depth = y - top
            width = int(half * min(1.0, depth / (height * 0.85)) + 0.3)
            if depth > 4 and depth % 5 == 0:
                width -= 1
            for dx in range(-width, width + 1):
                if 0 <= x + dx < WIDTH:
                    pixels[y * WIDTH + x + dx] = BLACK
        x += 7 + rng.below(9)


def _paint_ground(pixels):
    """The moonlit ground the samurai stands on."""
    rng = SeededRandom(0x6A0D)
    rim = [(92, 140, 108), (66, 108, 88)]
    soil = [(44, 56, 58), (36, 44, 50), (28, 32, 42), (22, 24, 34)]
    for y in range(GROUND_TOP, HEIGHT):
        for x in range(WIDTH):
            depth = y - GROUND_TOP
            if depth == 0:
                colour = rim[0] if rng.below(5) else rim[1]
            elif depth == 1:
                colour = rim[1] if rng.below(3) else soil[0]
            else:
                band = min(len(soil) - 1, (depth - 2) // 4)
                colour = soil[band]
                if rng.below(23) == 0:
                    colour = soil[max(0, band - 1)]  # a pebble catching the light
            pixels[y * WIDTH + x] = colour


def _clear_rows(pixels, rows):
    for y in range(*rows):
        for x in range(WIDTH):
            pixels[y * WIDTH + x] = BLACK


def draw_background():
    pixels = [BLACK] * (WIDTH * HEIGHT)
    _paint_sky(pixels)
    _paint_moon(pixels)
    _paint_stars(pixels)
    far = _ridge(WIDTH, 352, 52, 80, 101)
    _paint_ridge(pixels, far, (26, 20, 54), (58, 44, 96))
    _paint_castle(pixels, far)
    _paint_ridge(pixels, _ridge(WIDTH, 378, 34, 46, 202), (12, 10, 28), (34, 26, 64), True)
    _paint_treeline(pixels)
    _clear_rows(pixels, (0, ENEMY_ROWS[1]))
    _clear_rows(pixels, PLAYER_ROWS)
    _paint_ground(pixels)
    return pixels

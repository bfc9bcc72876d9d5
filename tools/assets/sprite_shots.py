"""Draws the two shots as glows: the player's bolt flies up, the witch's drop falls down."""

import palette as pal

PLAYER_SHOT_SIZE = (16, 16)
ENEMY_SHOT_SIZE = (16, 28)


def _glow_sprite(width, height, brightness, ramp, cutoff):
    """Maps a brightness field (x, y) -> 0..1 onto a colour ramp; dim pixels stay black."""
    pixels = []
    for y in range(height):
        for x in range(width):
            level = brightness(x + 0.5, y + 0.5)
            if level < cutoff:
                pixels.append(pal.EMPTY)
            else:
                pixels.append(ramp[min(len(ramp) - 1, int((level - cutoff) / (1 - cutoff) * len(ramp)))])
    return pixels


def _bolt_brightness(x, y):
    # A spearhead at the top, a tail thinning out toward the bottom.
    centre_x = 8.0
    if y < 6.0:
        half_width = 0.6 + (y - 0.5) * 0.75
    else:
        half_width = 4.1 - (y - 6.0) * 0.33
    if half_width <= 0.0 or y < 0.5:
        return 0.0
    across = abs(x - centre_x) / half_width
    along = 1.0 - max(0.0, y - 8.0) / 9.0  # the tail fades
    return max(0.0, 1.0 - across * across) * along


def draw_player_shot():
    return _glow_sprite(*PLAYER_SHOT_SIZE, _bolt_brightness, pal.BOLT, 0.04)


def _drop_brightness(x, y):
    # A round drop low in the box with a tail rising behind it as it falls.
    centre_x, centre_y, radius = 8.0, 20.0, 6.2
    dx = x - centre_x
    if y >= centre_y:
        distance = (dx * dx + (y - centre_y) ** 2) ** 0.5 / radius
    else:
        tail_half = radius * max(0.0, 1.0 - (centre_y - y) / 19.0) ** 1.3
        if tail_half <= 0.3:
            return 0.0
        head = (dx * dx + (y - centre_y) ** 2) ** 0.5 / radius
        distance = min(head, abs(dx) / tail_half + (centre_y - y) / 26.0)
    level = max(0.0, 1.0 - distance)
    # A bright glint on the upper left of the drop.
    if (x - 6.0) ** 2 + (y - 17.5) ** 2 < 2.0:
        level = 1.0
    return level


def draw_enemy_shot():
    return _glow_sprite(*ENEMY_SHOT_SIZE, _drop_brightness, pal.MAGIC, 0.05)

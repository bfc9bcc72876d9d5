"""Draws the player's samurai, 64 x 64, seen from behind, sword raised toward the sky."""

import palette as pal
from pixel_canvas import Canvas, column_shade, dome_shade, flat

SIZE = 64


def _legs_and_hakama(c):
    # Wide pleated trousers flaring down to the ankles.
    c.polygon([(22, 39), (42, 39), (47, 58), (17, 58)], column_shade(pal.HAKAMA))
    c.line(32, 44, 32, 58, pal.HAKAMA[0])          # the split between the legs
    for x0, x1 in ((26, 23), (38, 41)):             # pleats
        c.line(x0, 42, x1, 57, pal.HAKAMA[1])
    # Ankles in white socks, straw sandals on the ground line.
    for left in (21, 37):
        c.rect(left, 58, left + 6, 61, pal.CLOTH_WHITE[1])
        c.rect(left, 58, left + 2, 61, pal.CLOTH_WHITE[2])
        c.rect(left - 1, 61, left + 7, 63, pal.STRAW[1])
        c.rect(left - 1, 61, left + 7, 62, pal.STRAW[2])


def _scabbard(c):
    # The empty scabbard rides on the left hip and pokes out behind.
    c.line(25, 38, 11, 52, pal.LACQUER[1], width=3)
    c.line(24, 37, 11, 50, pal.LACQUER[2])
    c.rect(9, 51, 13, 54, pal.GOLD[1])


def _body(c):
    # Jacket over the back: broad at the shoulders, tucked in at the belt.
    c.polygon([(19, 22), (45, 22), (43, 40), (21, 40)], column_shade(pal.HAORI))
    c.ellipse(21.5, 25, 5.5, 5, dome_shade(pal.HAORI))
    c.ellipse(42.5, 25, 5.5, 5, dome_shade(pal.HAORI, -0.08))
    # Family crest on the back: a ring with a dot.
    c.ellipse(32, 30, 4, 4, flat(pal.CLOTH_WHITE[1]))
    c.ellipse(32, 30, 2.6, 2.6, flat(pal.HAORI[2]))
    c.rect(31, 29, 33, 31, pal.CLOTH_WHITE[2])
    # Belt.
    c.rect(21, 38, 43, 41, pal.CLOTH_WHITE[1])
    c.rect(21, 38, 43, 39, pal.CLOTH_WHITE[2])
    c.rect(39, 38, 41, 41, pal.RIBBON[1])


def _left_arm(c):
    # Hangs down, hand resting on the scabbard's mouth.
    c.polygon([(14, 24), (21, 23), (23, 36), (15, 37)], column_shade(pal.HAORI, -0.05))
    c.ellipse(21, 38, 2.5, 2.5, dome_shade(pal.SKIN))


def _right_arm(c):
    # Held out to the side; the wide sleeve hangs below the arm.
    c.polygon([(40, 21), (47, 20), (52, 24), (52, 33), (44, 32)], column_shade(pal.HAORI, -0.1))
    c.line(51, 28, 53, 22, pal.HAORI[3])


def _sword(c):
    # Hilt bound in dark cord, a gold guard, then a long blade up into the sky.
    c.line(49, 29, 52, 21, pal.LACQUER[0], width=2)
    c.set(50, 27, pal.CLOTH_WHITE[0])
    c.set(51, 24, pal.CLOTH_WHITE[0])
    c.ellipse(52.5, 19.5, 2.6, 1.6, dome_shade(pal.GOLD))
    c.line(53, 18, 59, 1, pal.STEEL[0], width=2)
    c.line(53, 17, 59, 0, pal.STEEL[2])
    c.line(54, 12, 58, 2, pal.STEEL[3])
    c.set(60, 0, pal.STEEL[1])


def _sword_hand(c):
    c.ellipse(51, 25.5, 2.5, 2.5, dome_shade(pal.SKIN, 0.1))


def _collar(c):
    # The white under-collar shows above the jacket at the nape.
    c.rect(27, 20, 37, 23, pal.HAORI[0])
    c.rect(28, 20, 36, 22, pal.CLOTH_WHITE[2])


def _head(c):
    c.ellipse(32, 14, 7, 7.5, dome_shade(pal.HAIR))
    # Ears peek out at the sides.
    c.ellipse(24.8, 15, 1.2, 2, flat(pal.SKIN[1]))
    c.ellipse(39.2, 15, 1.2, 2, flat(pal.SKIN[0]))
    # Topknot tied with a red cord; the headband's tails flutter to the left.
    c.ellipse(32, 4.5, 2.6, 3, dome_shade(pal.HAIR))
    c.rect(30, 7, 34, 8, pal.RIBBON[2])
    c.rect(25, 12, 39, 14, pal.RIBBON[1])
    c.rect(25, 12, 32, 13, pal.RIBBON[2])
    c.line(27, 14, 21, 18, pal.RIBBON[1], width=2)
    c.line(28, 14, 18, 15, pal.RIBBON[2])


def draw_player():
    c = Canvas(SIZE, SIZE)
    _scabbard(c)
    _legs_and_hakama(c)
    _body(c)
    _left_arm(c)
    _right_arm(c)
    _collar(c)
    _head(c)
    _sword(c)
    _sword_hand(c)
    c.outline(pal.OUTLINE)
    return c.flatten(pal.EMPTY)

"""Draws the enemy witch, 64 x 64, seen from the front, floating above the field."""

import palette as pal
from pixel_canvas import Canvas, column_shade, dome_shade, flat

SIZE = 64


def _staff(c):
    c.line(11, 16, 9, 61, pal.WOOD[1], width=2)
    c.line(10, 16, 8, 60, pal.WOOD[2])
    # Claws holding the orb.
    c.line(11, 17, 6, 12, pal.WOOD[0])
    c.line(11, 17, 15, 12, pal.WOOD[0])


def _staff_orb(c):
    c.ellipse(10.5, 10.5, 4.5, 4.5, dome_shade(pal.MAGIC, -0.12))
    c.set(9, 8, pal.MAGIC[4])
    for x, y in ((4, 4), (17, 6), (3, 15), (16, 2)):
        c.set(x, y, pal.MAGIC[3])


def _hair(c):
    c.ellipse(33, 27, 10.5, 9, dome_shade(pal.WITCH_HAIR))
    # Long locks falling over the shoulders.
    c.polygon([(22, 26), (27, 28), (26, 42), (21, 44)], column_shade(pal.WITCH_HAIR))
    c.polygon([(39, 28), (44, 26), (46, 44), (40, 42)], column_shade(pal.WITCH_HAIR, -0.1))


def _robe(c):
    hem = [(54, 58)]
    for i, x in enumerate(range(50, 12, -4)):
        hem.append((x, 62 if i % 2 == 0 else 58))
    hem.append((12, 58))
    c.polygon([(26, 33), (40, 33), (45, 42)] + hem + [(21, 42)], column_shade(pal.ROBE))
    # A gold trim along the hem and a sash at the waist.
    for x in range(14, 53):
        y = 57
        while c.get(x, y + 1) is not None and y < 62:
            y += 1
        c.set(x, y, pal.GOLD[1])
    c.rect(24, 41, 42, 43, pal.GOLD[1])
    c.rect(24, 41, 42, 42, pal.GOLD[2])
    c.ellipse(33, 42, 2.2, 2.2, dome_shade(pal.MAGIC))
    # Folds down the skirt.
    for x0, x1 in ((29, 24), (37, 42), (33, 33)):
        c.line(x0, 45, x1, 57, pal.ROBE[1])


def _sleeves(c):
    # Left arm reaches for the staff; right arm is raised, casting.
    c.polygon([(27, 33), (16, 40), (12, 38), (14, 33), (24, 30)], column_shade(pal.ROBE, 0.05))
    c.ellipse(12, 36, 2.5, 2.5, dome_shade(pal.PALE_SKIN))
    c.polygon([(39, 30), (49, 28), (55, 33), (51, 38), (40, 35)], column_shade(pal.ROBE, -0.1))
    c.ellipse(53, 28, 2.5, 2.5, dome_shade(pal.PALE_SKIN))


def _spell(c):
    c.ellipse(54, 22, 3.2, 3.2, dome_shade(pal.MAGIC, -0.05))
    for x, y in ((50, 17), (58, 18), (57, 26), (55, 15)):
        c.set(x, y, pal.MAGIC[3])


def _collar(c):
    c.polygon([(25, 31), (33, 35), (41, 31), (43, 36), (33, 38), (23, 36)], flat(pal.ROBE[0]))
    c.line(25, 31, 33, 35, pal.GOLD[1])
    c.line(33, 35, 41, 31, pal.GOLD[1])


def _face(c):
    c.ellipse(33, 26, 6, 6.5, dome_shade(pal.PALE_SKIN, -0.08))
    # The hat's brim throws a shadow over the brow.
    c.rect(28, 21, 39, 23, pal.PALE_SKIN[0])
    # Glowing eyes and a thin smile.
    for x in (30, 35):
        c.rect(x, 25, x + 2, 27, pal.EYE_GLOW)
        c.set(x + 1, 25, pal.MAGIC[4])
    c.line(31, 29, 35, 29, pal.WITCH_HAIR[0])
    c.set(36, 28, pal.WITCH_HAIR[0])


def _hat(c):
    # A tall cone bending over at the tip, on a broad brim.
    c.polygon([(23, 18), (43, 18), (40, 9), (48, 3), (44, 0), (35, 4), (28, 10)],
              column_shade(pal.HAT))
    c.ellipse(33, 19.5, 19, 3.5, dome_shade(pal.HAT, -0.05))
    c.rect(25, 15, 41, 18, pal.GOLD[0])
    c.rect(25, 15, 41, 16, pal.GOLD[1])
    c.rect(31, 14, 35, 18, pal.GOLD[2])
    c.rect(32, 15, 34, 17, pal.HAT[0])
    c.set(45, 1, pal.MAGIC[3])  # a star on the tip


def _float_glow(c):
    # She floats: wisps of magic where feet would be.
    for x, y in ((22, 63), (30, 62), (36, 63), (44, 62), (26, 61), (40, 61)):
        c.set(x, y, pal.MAGIC[2])


def draw_enemy():
    c = Canvas(SIZE, SIZE)
    _staff(c)
    _hair(c)
    _robe(c)
    _sleeves(c)
    _collar(c)
    _face(c)
    _hat(c)
    _spell(c)
    _staff_orb(c)
    c.outline(pal.OUTLINE)
    _float_glow(c)
    return c.flatten(pal.EMPTY)

"""A small drawing surface for pixel art: shaded shapes, lines and outlines.

Shapes take a `paint` function (x, y, u, v) -> colour, where (u, v) runs from
-1 to 1 across the shape, so each shape can shade itself like a lit volume.
"""

LIGHT = (-0.55, -0.65, 0.52)  # from the upper left, in front: the moon's side


def ramp_pick(ramp, level):
    """Picks a colour from a dark-to-light ramp for a brightness level in 0..1."""
    index = int(level * len(ramp))
    return ramp[max(0, min(len(ramp) - 1, index))]


def dome_shade(ramp, bias=0.0):
    """Paint that lights a shape as if it were a rounded dome facing the viewer."""
    def paint(_x, _y, u, v):
        w = max(0.0, 1.0 - u * u - v * v) ** 0.5
        lit = u * LIGHT[0] + v * LIGHT[1] + w * LIGHT[2]
        return ramp_pick(ramp, (lit + 1.0) * 0.5 + bias)
    return paint


def column_shade(ramp, bias=0.0):
    """Paint that lights a shape as an upright cylinder: bright on the left, dark on the right."""
    def paint(_x, _y, u, _v):
        w = max(0.0, 1.0 - u * u) ** 0.5
        lit = u * LIGHT[0] + w * LIGHT[2]
        return ramp_pick(ramp, (lit + 0.75) * 0.62 + bias)
    return paint


def flat(colour):
    return lambda _x, _y, _u, _v: colour


class Canvas:
    def __init__(self, width, height, background=None):
        self.width = width
        self.height = height
        self.pixels = [background] * (width * height)

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y * self.width + x]
        return None

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def ellipse(self, cx, cy, rx, ry, paint):
        """Fills an ellipse centred on (cx, cy); half-pixel centres keep it symmetric."""
        for y in range(int(cy - ry - 1), int(cy + ry + 2)):
            for x in range(int(cx - rx - 1), int(cx + rx + 2)):
                u = (x + 0.5 - cx) / rx
                v = (y + 0.5 - cy) / ry
                if u * u + v * v <= 1.0:
                    self.set(x, y, paint(x, y, u, v))

    def polygon(self, points, paint):
        """Fills a polygon by scanlines (even-odd), shading across its bounding box."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
        half_w = max(0.5, (right - left) / 2.0)
        half_h = max(0.5, (bottom - top) / 2.0)
        for y in range(int(top), int(bottom) + 1):
            sample_y = y + 0.5
            crossings = []
            for i, (x0, y0) in enumerate(points):
                x1, y1 = points[(i + 1) % len(points)]
                if (y0 <= sample_y < y1) or (y1 <= sample_y < y0):
                    crossings.append(x0 + (sample_y - y0) * (x1 - x0) / (y1 - y0))
            crossings.sort()
            for a, b in zip(crossings[0::2], crossings[1::2]):
                for x in range(int(a + 0.5), int(b + 0.5)):
                    u = (x + 0.5 - (left + right) / 2.0) / half_w
                    v = (sample_y - (top + bottom) / 2.0) / half_h
                    self.set(x, y, paint(x, y, u, v))

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1-1, y0..y1-1."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        """Draws a line of square dots; thick lines stamp a width x width block at each step."""
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            base_x = int(round(x - (width - 1) / 2.0))
            base_y = int(round(y - (width - 1) / 2.0))
            self.rect(base_x, base_y, base_x + width, base_y + width, colour)

    def stamp(self, x0, y0, rows, palette):
        """Copies a little pixel map given as strings; '.' leaves the canvas alone."""
        for dy, row in enumerate(rows):
            for dx, key in enumerate(row):
                if key != ".":
                    self.set(x0 + dx, y0 + dy, palette[key])

    def outline(self, colour, diagonal=False):
        """Rings every drawn shape with `colour` on the empty pixels that touch it."""
        around = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            around += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        marks = []
        for y in range(self.height):
            for x in range(self.width):
                if self.get(x, y) is None and any(
                        self.get(x + dx, y + dy) is not None for dx, dy in around):
                    marks.append((x, y))
        for x, y in marks:
            self.set(x, y, colour)

    def flatten(self, empty=(0, 0, 0)):
        """Returns the finished pixel list, with untouched pixels filled by `empty`."""
        return [empty if p is None else p for p in self.pixels]

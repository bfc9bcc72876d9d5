"""Pixel questions the end-to-end checks ask of a screenshot: white text, background, sprites."""

from pictures import inside

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def white_pixels(picture, box, background=None):
    """Pure white pixels in the box that the background (if given) does not have there."""
    count = 0
    for x, y, colour in picture.pixels_in(box):
        if colour == WHITE and (background is None or background.pixel(x, y) != WHITE):
            count += 1
    return count


def differences(picture, reference, box=None, skip=None):
    """Pixels in box (default: all) that differ from the reference, leaving out the `skip` box."""
    box = box or (0, 0, picture.width, picture.height)
    count = 0
    for x, y, colour in picture.pixels_in(box):
        if skip and inside(skip, x, y):
            continue
        if colour != reference.pixel(x, y):
            count += 1
    return count


def strays(picture, box, allowed):
    """Pixels in the box whose colour is none of the allowed ones (a callable (x, y) -> set)."""
    return sum(1 for x, y, colour in picture.pixels_in(box) if colour not in allowed(x, y))


def non_black(picture, box=None):
    box = box or (0, 0, picture.width, picture.height)
    return sum(1 for _x, _y, colour in picture.pixels_in(box) if colour != BLACK)


def sprite_rows_matching(picture, sprite, x, y):
    """How many of the sprite's rows appear unchanged with its top-left pixel at (x, y)."""
    if x < 0 or y < 0 or x + sprite.width > picture.width or y + sprite.height > picture.height:
        return 0
    return sum(1 for row in range(sprite.height)
               if picture.row_slice(y + row, x, x + sprite.width) == sprite.row_slice(row, 0, sprite.width))


def find_sprite_on_row(picture, sprite, y, minimum_rows):
    """The x where the sprite sits on row y (most rows unchanged), or None if nowhere has minimum_rows."""
    best_x, best_rows = None, 0
    for x in range(0, picture.width - sprite.width + 1):
        rows = sprite_rows_matching(picture, sprite, x, y)
        if rows > best_rows:
            best_x, best_rows = x, rows
    return (best_x, best_rows) if best_rows >= minimum_rows else (None, best_rows)


def identical(first, second):
    return first.width == second.width and first.height == second.height and first.rgb == second.rgb

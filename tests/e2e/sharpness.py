#!/usr/bin/env python3
"""Measures that a window shot is drawn sharp at its scale.

sharpness.py frame SHOT SCALE SKIN
    SHOT holds the window alone at a whole SCALE and SKIN is the frame's skin drawn at that scale:
    each one-pixel line of the frame must be SCALE device pixels of its own colour with no blend
    beside it, and the close button the skin's pixels one for one.
sharpness.py picture SHOT1 SHOT2 PICTURE1 PICTURE2
    SHOT1 and SHOT2 hold the window at scale 1 and 2, PICTURE1 and PICTURE2 a page picture it
    shows drawn at 1x and 2x: wherever the picture shows at scale 1, its opaque pixels at scale 2
    must be those of the 2x drawing.
Prints each fault and exits 1 when there is one.
"""
import sys

from pixels import decode

OUTER_LINE = (153, 187, 232)
INNER_LINE = (240, 245, 250)
WIDTH, HEIGHT = 363, 519
CLOSE_LEFT, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT = WIDTH - 28, 2, 24, 22
CLOSE_IN_SKIN = (196, 316)  # normal and hover pictures


class Picture:
    def __init__(self, path):
        self.rows, self.bpp = decode(path)
        self.width = len(self.rows[0]) // self.bpp
        self.height = len(self.rows)

    def rgb(self, x, y):
        at = x * self.bpp
        return tuple(self.rows[y][at:at + 3])

    def opaque(self, x, y):
        return self.bpp == 3 or self.rows[y][x * self.bpp + 3] == 255


def frame_faults(shot, skin, scale):
    faults = []
    if (shot.width, shot.height) != (WIDTH * scale, HEIGHT * scale):
        return ['scale %d: the shot is %dx%d' % (scale, shot.width, shot.height)]
    right, bottom = shot.width - 1, shot.height - 1
    for along in range(40, 2 * HEIGHT, 37):
        x, y = along % shot.width, along % shot.height
        for depth in range(2 * scale):
            want = OUTER_LINE if depth < scale else INNER_LINE
            for side, point in (('top', (x, depth)), ('bottom', (x, bottom - depth)),
                                ('left', (depth, y)), ('right', (right - depth, y))):
                got = shot.rgb(*point)
                if got != want:
                    faults.append('scale %d: %s line at %s is %s, not %s'
                                  % (scale, side, point, got, want))
    matches = []
    for skin_left in CLOSE_IN_SKIN:
        differing = sum(
            shot.rgb(CLOSE_LEFT * scale + dx, BUTTON_TOP * scale + dy)
            != skin.rgb(skin_left * scale + dx, BUTTON_TOP * scale + dy)
            for dy in range(BUTTON_HEIGHT * scale) for dx in range(BUTTON_WIDTH * scale))
        matches.append(differing)
    if min(matches) != 0:
        faults.append('scale %d: %d pixels of the close button differ from the skin'
                      % (scale, min(matches)))
    return faults


def find(shot, picture):
    """The top-left corners where the picture's opaque pixels show in the shot."""
    solid = [(x, y, picture.rgb(x, y)) for y in range(picture.height)
             for x in range(picture.width) if picture.opaque(x, y)]
    found = []
    for top in range(shot.height - picture.height + 1):
        for left in range(shot.width - picture.width + 1):
            if all(shot.rgb(left + x, top + y) == c for x, y, c in solid):
                found.append((left, top))
    return found


def picture_faults(shot1, shot2, picture1, picture2):
    faults = []
    places = find(shot1, picture1)
    if not places:
        faults.append('the picture does not show at scale 1')
    for left, top in places:
        differing = sum(shot2.rgb(2 * left + x, 2 * top + y) != picture2.rgb(x, y)
                        for y in range(picture2.height) for x in range(picture2.width)
                        if picture2.opaque(x, y))
        if differing:
            faults.append('%d opaque pixels of the picture at %s differ from its 2x drawing'
                          % (differing, (2 * left, 2 * top)))
    return faults


def main():
    if sys.argv[1] == 'frame':
        faults = frame_faults(Picture(sys.argv[2]), Picture(sys.argv[4]), int(sys.argv[3]))
    else:
        faults = picture_faults(*map(Picture, sys.argv[2:6]))
    for fault in faults[:40]:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == '__main__':
    main()

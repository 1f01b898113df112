#!/usr/bin/env python3
"""Draws the editor's tool-bar strip (eight 32x32 tiles) and its icon, and
writes them, zlib-compressed RGBA, as editor/rc/images.cpp.

Run from the repository root: python3 tools/rc/draw_images.py
"""
import zlib

W = 32
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (160, 160, 160, 255)
DARK = (80, 80, 80, 255)
YELLOW = (240, 200, 60, 255)
BROWN = (170, 120, 40, 255)
BLUE = (40, 70, 200, 255)
LIGHTBLUE = (150, 190, 240, 255)
RED = (210, 40, 40, 255)
GREEN = (40, 160, 60, 255)


class Tile:
    def __init__(self, bg=(192, 192, 192, 255)):
        self.p = [[bg] * W for _ in range(W)]

    def px(self, x, y, c):
        if 0 <= x < W and 0 <= y < W:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, line=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and line:
                    self.px(x, y, line)
                elif fill:
                    self.px(x, y, fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.px(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.px(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(W):
            for x in range(W):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if fill and d < r - 0.5:
                    self.px(x, y, fill)
                elif abs(d - r) < 0.7:
                    self.px(x, y, c)


def page(t, x0=7, y0=3, x1=24, y1=28):
    t.rect(x0, y0, x1, y1, WHITE, BLACK)
    # folded corner
    for i in range(6):
        t.hline(x1 - 5 + i, x1, y0 + i, (192, 192, 192, 255))
    t.line(x1 - 5, y0, x1 - 5, y0 + 5, BLACK)
    t.line(x1 - 5, y0 + 5, x1, y0 + 5, BLACK)
    t.line(x1 - 5, y0, x1, y0 + 5, BLACK)


def new_tile():
    t = Tile()
    page(t)
    return t


def folder(t, open_):
    t.rect(3, 9, 27, 26, YELLOW, BROWN)
    t.rect(3, 6, 12, 9, YELLOW, BROWN)
    if open_:
        for y in range(14, 27):
            x0 = 8 - (y - 14) // 3
            t.hline(x0, 30 - (y - 14) // 3, y, (250, 225, 120, 255))
        t.line(8, 14, 30, 14, BROWN)
        t.line(8, 14, 4, 26, BROWN)
        t.line(30, 14, 26, 26, BROWN)
        t.hline(4, 26, 26, BROWN)
    return t


def floppy():
    t = Tile()
    t.rect(4, 4, 27, 27, BLUE, BLACK)
    t.rect(9, 4, 22, 12, GREY, BLACK)
    t.rect(18, 6, 20, 10, DARK)
    t.rect(8, 17, 23, 27, WHITE, BLACK)
    for y in (20, 23):
        t.hline(10, 21, y, GREY)
    return t


def printer():
    t = Tile()
    t.rect(9, 3, 22, 13, WHITE, BLACK)
    t.rect(3, 12, 28, 23, GREY, BLACK)
    t.rect(8, 20, 23, 29, WHITE, BLACK)
    for y in (23, 26):
        t.hline(10, 21, y, DARK)
    t.px(25, 15, GREEN)
    t.px(25, 16, GREEN)
    return t


def view():
    t = Tile()
    page(t, 4, 2, 21, 27)
    for y in (10, 13, 16):
        t.hline(7, 17, y, GREY)
    t.circle(19, 18, 6, BLACK, LIGHTBLUE)
    t.line(23, 22, 29, 28, BLACK)
    t.line(24, 22, 30, 28, BLACK)
    return t


def computer():
    t = Tile()
    t.rect(3, 4, 24, 19, DARK, BLACK)
    t.rect(5, 6, 22, 17, LIGHTBLUE)
    t.rect(9, 20, 18, 22, GREY, BLACK)
    t.rect(4, 23, 23, 27, GREY, BLACK)
    # pen
    t.line(30, 6, 22, 24, RED)
    t.line(29, 5, 21, 23, RED)
    t.px(21, 25, BLACK)
    return t


def question():
    t = Tile()
    t.circle(15.5, 15.5, 13, BLUE, WHITE)
    pts = [(12, 10), (13, 8), (15, 7), (17, 7), (19, 8), (20, 10), (20, 12), (19, 14),
           (17, 15), (16, 16), (16, 19)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        t.line(x0, y0, x1, y1, BLUE)
        t.line(x0 + 1, y0, x1 + 1, y1, BLUE)
    t.rect(15, 22, 17, 24, BLUE)
    return t


def icon():
    t = Tile(CLEAR)
    colours = [RED, GREEN, BLUE, YELLOW]

    def diamond(cx, cy, r, c):
        for y in range(W):
            for x in range(W):
                if abs(x - cx) + abs(y - cy) <= r:
                    t.px(x, y, c)

    # four diamonds on the axes and four on the diagonals, mirror-symmetric
    for i, (dx, dy) in enumerate([(0, -10), (10, 0), (0, 10), (-10, 0)]):
        diamond(15.5 + dx, 15.5 + dy, 4.5, colours[i % 4])
    for i, (dx, dy) in enumerate([(-7, -7), (7, -7), (7, 7), (-7, 7)]):
        diamond(15.5 + dx, 15.5 + dy, 3, colours[(i + 2) % 4])
    diamond(15.5, 15.5, 1.5, BLACK)
    return t


def rgba(rows):
    return bytes(v for row in rows for px in row for v in px)


def main():
    tiles = [new_tile(), folder(Tile(), True), folder(Tile(), False), floppy(), printer(),
             view(), computer(), question()]
    strip = [sum((t.p[y] for t in tiles), []) for y in range(W)]
    images = [("toolbar_strip", 30101, 1, 256, 32, False, zlib.compress(rgba(strip), 9)),
              ("icon", -1, 2, 32, 32, True, zlib.compress(rgba(icon().p), 9))]
    out = ["// The tool-bar strip (eight tiles: New, Open, Close, Save, Print, View,",
           "// Run, Manual) and the program's icon, as zlib-compressed RGBA rows.",
           "// Written by tools/rc/draw_images.py; do not edit by hand.",
           "#include <vector>", "", '#include "kit/Resource.h"', "",
           "namespace vendrag_rc {", "namespace {", ""]
    for name, *_rest, data in images:
        out.append(f"const unsigned char {name}[{len(data)}] = {{")
        for i in range(0, len(data), 16):
            out.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
        out.append("};")
        out.append("")
    out += ["}  // namespace", "", "std::vector<kit::image_def> images() {", "  return {"]
    for name, ident, kind, w, h, mask, data in images:
        out.append(f"      {{{ident}, {kind}, {w}, {h}, {'true' if mask else 'false'}, "
                   f"{name}, sizeof {name}}},")
    out += ["  };", "}", "", "}  // namespace vendrag_rc", ""]
    with open("editor/rc/images.cpp", "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# Holds the site's cut fonts to what the game can show: every character of its texts (the data's
# strings, the string literals of the code that writes its texts, the page's own) and every
# character a player can type that the uncut face has (Latin, Latin-1 Supplement, Latin Extended-A,
# General Punctuation). Prints what is missing and exits 1, or prints how many characters it holds.
#   font_coverage_check.py CUT_FONT UNCUT_FONT SOURCE_DIR
import json
import pathlib
import re
import sys

from fontTools.ttLib import TTFont

TYPED = [(0x20, 0x7E), (0xA0, 0xFF), (0x100, 0x17F), (0x2000, 0x206F)]
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def game_texts(source):
    for path in sorted((source / "data").glob("*.json")):
        yield from strings(json.loads(path.read_text(encoding="utf-8")))
    for folder in ("scenes", "game", "frontend"):
        for path in sorted((source / folder).rglob("*.[ch]pp")):
            yield from LITERAL.findall(path.read_text(encoding="utf-8"))
    yield re.sub(r"<[^>]*>", "", (source / "frontend/web/index.html").read_text(encoding="utf-8"))


def main():
    cut, uncut, source = TTFont(sys.argv[1]), TTFont(sys.argv[2]), pathlib.Path(sys.argv[3])
    held, offered = set(cut.getBestCmap()), set(uncut.getBestCmap())
    wanted = {ord(c) for text in game_texts(source) for c in text if c >= " " and c != "\x7f"}
    wanted |= {code for low, high in TYPED for code in range(low, high + 1) if code in offered}
    missing = sorted(wanted - held)
    if missing:
        print("missing: " + " ".join("U+%04X" % code for code in missing))
        return 1
    print("holds %d characters, every one the game can show" % len(held))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makes the printer screen fonts of res/runtime/fonts from DejaVu fonts.

The label preview imitates each resident printer font with a screen font of
its own face name ("Velk STANDARD", "Velk STANDARD_R", ...). These are our own
substitutes, made from the DejaVu fonts (Bitstream Vera licence, see
res/runtime/fonts/LICENSE-DejaVu.txt) and renamed as that licence asks:

  * 26 bitmap fonts, under the ".FON" names the program looks for but in the
    bitmap-only OpenType container (FreeType reads the format from the bytes,
    and this container carries a Unicode character map that Qt uses): one
    upright and one quarter-turned ("_R") face per printer font, drawn at the
    printer font's cell height (the turned faces at its cell width), with the
    printer's own character coding in the upper half (code page 850 with the
    printer's six changes), so that the preview can draw the mapped bytes;
  * 9 scalable TrueType fonts.

The generated files are committed, so the build does not need these tools.
Run it again only to change the fonts:

    python3 scripts/make-screen-fonts.py

Needs the Debian packages fontforge-nox (or fontforge), fonts-dejavu-core and
fonts-dejavu-extra.
"""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "res", "runtime", "fonts")
DEJAVU = "/usr/share/fonts/truetype/dejavu"

SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_COND = "DejaVuSansCondensed.ttf"
SANS_COND_BOLD = "DejaVuSansCondensed-Bold.ttf"
MONO = "DejaVuSansMono.ttf"
MONO_BOLD = "DejaVuSansMono-Bold.ttf"
SERIF = "DejaVuSerif.ttf"
SERIF_BOLD = "DejaVuSerif-Bold.ttf"
SERIF_COND = "DejaVuSerifCondensed.ttf"

# Bitmap faces: file stem (upright, turned), face name, source, upright pixel
# sizes (cell heights), turned pixel sizes (cell widths).
BITMAP_FACES = [
    ("VELKMICR", "VELKMIRR", "Velk MICRO", MONO, [6], [6]),
    ("VELKSTAN", "VELKSTAR", "Velk STANDARD", MONO, [8], [6]),
    ("VELKOCR", "VELKOCRR", "Velk OCR", MONO, [24], [16]),
    ("VELKDRAF", "VELKDRAR", "Velk DRAFT", MONO, [13], [8]),
    ("VELKOLAF", "VELKOLAR", "Velk OLAF", MONO_BOLD, [48], [32]),
    ("VELKMOT", "VELKMOTR", "Velk MOTOR", SANS_COND_BOLD, [48], [32]),
    ("VELKNWP", "VELKNWPR", "Velk NEWCP", SERIF, [45], [39]),
    ("VELKTIT", "VELKTITR", "Velk TITLE", SANS_BOLD, [44], [44]),
    ("VELKCOMP", "VELKCOMR", "Velk COMPACT", SANS_COND, [19], [17, 19]),
    ("VELKARIA", "VELKARIR", "Velk ARIAL", SANS, [32], [29]),
    ("VELKSWI", "VELKSWIR", "Velk SWII", SANS_BOLD, [24], [16]),
    ("VELKNWT", "VELKNWTR", "Velk NWT260", MONO_BOLD, [24], [24]),
    ("VELKCEN", "VELKCENR", "Velk CENTURY", SERIF_COND, [31], [28]),
]

# Scalable faces: file name, face name, source.
TRUETYPE_FACES = [
    ("VELKARR.TTF", "Velk ARIALR", SANS_BOLD),
    ("VELKBOOK.TTF", "Velk BOOK", SERIF_BOLD),
    ("QVN ABA.TTF", "QVN ABA", SANS),
    ("QVN FRK.TTF", "QVN FRK", SANS_COND),
    ("QVN SwIns.TTF", "QVN SwIns", SANS_BOLD),
    ("QVN IMP.TTF", "QVN IMP", SANS_COND_BOLD),
    ("QVN TAH.TTF", "QVN TAH", SANS),
    ("QVN UC.TTF", "QVN UC", SERIF),
    ("QVN CONS.TTF", "QVN CONS", MONO),
]

NOTICE = ("Made for VELK from the DejaVu fonts. DejaVu changes are in public domain; "
          "Bitstream Vera is Copyright (c) 2003 by Bitstream, Inc. (Bitstream Vera licence).")

# Upper half of the printer's character coding: code page 850 with the
# printer's own characters at 155, 158, 159, 166, 167 and 199.
CP850_UPPER = bytes(range(0x80, 0x100)).decode("cp850")
PRINTER_CHANGES = {155: "\u00a2", 158: "\u00df", 159: "\u00a7", 166: "\u00f8", 167: "\u00b0", 199: "\u20ac"}


def printer_char(code):
    if code in PRINTER_CHANGES:
        return PRINTER_CHANGES[code]
    return CP850_UPPER[code - 0x80]


def quoted(text):
    return '"' + text.replace('"', '\\"') + '"'


def metrics(source):
    """Ascent, descent and the advance of the digit zero, read by fontforge."""
    lines = ["Open(%s)" % quoted(source), 'Select("zero")',
             'Print($ascent, " ", $descent, " ", GlyphInfo("Width"))']
    out = run_script(lines, capture=True).split()
    return int(out[-3]), int(out[-2]), int(out[-1])


def common_head(source, face):
    ps = face.replace(" ", "").replace("_", "-")
    return [
        "Open(%s)" % quoted(source),
        'Reencode("unicode")',
        "SetFontNames(%s, %s, %s, \"Regular\", %s)" % (quoted(ps), quoted(face), quoted(face),
                                                      quoted(NOTICE)),
        # the source's own names would otherwise win in the name table
        'SetTTFName(0x409, 0, %s)' % quoted(NOTICE),
        'SetTTFName(0x409, 1, %s)' % quoted(face),
        'SetTTFName(0x409, 2, "Regular")',
        'SetTTFName(0x409, 3, %s)' % quoted(face + " Regular"),
        'SetTTFName(0x409, 4, %s)' % quoted(face),
        'SetTTFName(0x409, 6, %s)' % quoted(ps),
        'SetTTFName(0x409, 16, "")',
        'SetTTFName(0x409, 17, "")',
        # no kerning or ligatures: the printer has none, and the source's
        # kerning in font units would be misapplied to the bitmap strikes
        'lookups = GetLookups("GPOS")',
        "i = 0",
        "while (i < SizeOf(lookups))",
        "  RemoveLookup(lookups[i])",
        "  i++",
        "endloop",
        'lookups = GetLookups("GSUB")',
        "i = 0",
        "while (i < SizeOf(lookups))",
        "  RemoveLookup(lookups[i])",
        "  i++",
        "endloop",
    ]


def printer_coding():
    """Moves the glyphs of the printer's upper half to codes 0x80..0xFF."""
    lines = []
    for code in range(0x80, 0x100):       # keep copies first: the slots overlap
        lines += ["Select(0u%04x)" % ord(printer_char(code)), "Copy()",
                  "Select(0u%04x)" % (0xE000 + code), "Paste()"]
    for code in range(0x80, 0x100):
        lines += ["Select(0u%04x)" % (0xE000 + code), "Copy()",
                  "Select(0u%04x)" % code, "Paste()"]
    return lines


def keep_latin_block():
    # composite glyphs become plain outlines first: their references would
    # not follow the turn, and cleared slots may be referenced
    return ["SelectNone()", "SelectMore(0u0020, 0u00ff)", "UnlinkReference()",
            "SelectInvert()", "Clear()"]


def quarter_turn(source):
    """Turns every glyph a quarter turn anticlockwise: the glyph's advance
    becomes its height and the font's height its advance, scaled so that the
    digit's advance fills the em."""
    ascent, descent, advance = metrics(source)
    em = ascent + descent
    scale = 100.0 * em / advance
    return [
        "SelectNone()",
        "SelectMore(0u0020, 0u00ff)",
        "Rotate(90, 0, 0)",
        # after the turn x runs from -ascent to descent and y from 0 to the
        # advance: bring the box to x >= 0 and centre it on the baseline band
        "Move(%d, %d)" % (ascent, -descent),
        "Scale(%.4f, 0, 0)" % scale,
        "SetWidth(%d)" % int(round(em * em / advance)),
        "RemoveOverlap()",
        "ClearInstrs()",
    ]


def make_bitmap(stem, face, source, sizes, turned):
    src = os.path.join(DEJAVU, source)
    lines = common_head(src, face)
    lines += printer_coding()
    lines += keep_latin_block()
    if turned:
        lines += quarter_turn(src)
    size_list = "[" + ",".join(str(s) for s in sizes) + "]"
    lines += ["BitmapsAvail(%s)" % size_list, "BitmapsRegen(%s)" % size_list,
              # fontforge picks the format by the extension: write ".otb",
              # then give the file its name
              "Generate(%s, \"otb\")" % quoted(os.path.join(OUT, stem + ".otb"))]
    return lines


def make_truetype(name, face, source):
    lines = common_head(os.path.join(DEJAVU, source), face)
    lines += keep_latin_block()
    lines += ["Generate(%s)" % quoted(os.path.join(OUT, name))]
    return lines


def run_script(lines, capture=False):
    with tempfile.NamedTemporaryFile("w", suffix=".pe", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        path = f.name
    try:
        done = subprocess.run(["fontforge", "-lang=ff", "-script", path], check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    finally:
        os.unlink(path)
    return done.stdout if capture else ""


def main():
    if not shutil.which("fontforge"):
        sys.exit("fontforge is missing (Debian package fontforge-nox)")
    os.makedirs(OUT, exist_ok=True)
    for stem, stem_r, face, source, sizes, sizes_r in BITMAP_FACES:
        for name, name_face, name_sizes, turned in ((stem, face, sizes, False),
                                                    (stem_r, face + "_R", sizes_r, True)):
            run_script(make_bitmap(name, name_face, source, name_sizes, turned))
            os.replace(os.path.join(OUT, name + ".otb"), os.path.join(OUT, name + ".FON"))
    for name, face, source in TRUETYPE_FACES:
        run_script(make_truetype(name, face, source))
    shutil.copyfile("/usr/share/doc/fonts-dejavu-core/copyright",
                    os.path.join(OUT, "LICENSE-DejaVu.txt"))
    print("35 screen fonts written to", OUT)


if __name__ == "__main__":
    main()

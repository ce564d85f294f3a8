#!/usr/bin/env python3
"""Generates the built-in fixture colour profiles.

Writes two files from one set of data, so that they always agree:
  src/resources/color/FixtureProfiles.xml   the built-in profile file
  src/color/FixtureProfileBuiltins.cpp      the tables compiled into the program

Measurements are synthesised from typical LED chromaticities with a fixed
random seed per profile, so every run gives the same bytes. Run from anywhere:
  python3 tools/gen_fixture_profiles.py
"""

import random
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
XML_OUT = ROOT / "src" / "resources" / "color" / "FixtureProfiles.xml"
CPP_OUT = ROOT / "src" / "color" / "FixtureProfileBuiltins.cpp"

PROFILE_COUNT = 55

# Display names, as the catalogue shows them.
NAMES = {
    0: "Generic RGB", 1: "RGBAW Fixture 1", 2: "RGBMW Fixture 1", 3: "Generic RGBW",
    4: "Single Channel", 5: "RGBA Fixture 1", 6: "RGBW Fixture 1", 7: "RGB Fixture 1",
    8: "RGBA Fixture 2", 9: "RGBW Fixture 2", 10: "RGB Fixture 2", 11: "RGBA Fixture 3",
    12: "RGBW Fixture 3", 13: "RGB-BSY Fixture 1", 14: "RGBA Fixture 4", 15: "RGBW Fixture 4",
    16: "RGB-BSY Fixture 2", 17: "RGB Fixture 3", 18: "RGBA Fixture 5", 19: "RGBW Fixture 5",
    20: "RGB-BSY Fixture 3", 21: "RGBA Fixture 6", 22: "RGBW Fixture 6", 23: "Generic RGBA",
    24: "Generic RGBAW", 25: "RGBW Fixture 7", 26: "Three-White Fixture 1",
    27: "Two-White Fixture 1", 28: "Three-White Fixture 2", 29: "Two-White Fixture 2",
    30: "Dimmable White Fixture 1", 31: "RGBA Fixture 7", 32: "RGBW Fixture 8",
    33: "RGB-Lime Fixture 1", 34: "RGB-BSY Fixture 4", 35: "RGBA Fixture 8",
    36: "RGBW Fixture 9", 37: "RGB-BSY Fixture 5", 38: "RGBA Fixture 9", 39: "RGBW Fixture 10",
    40: "Four-White Fixture 1", 41: "RGBA Fixture 10", 42: "RGBW Fixture 11",
    43: "RGB-BSY Fixture 6", 44: "RGBA Fixture 11", 45: "RGB-BSY Fixture 7",
    46: "RGB-BSY Fixture 8", 47: "RGBW Fixture 12", 48: "Universal", 49: "RGBA Fixture 12",
    50: "RGBW Fixture 13", 51: "RGB-BSY Fixture 9", 52: "Universal RGBA",
    53: "Universal RGBW", 54: "RGB-BSY Fixture 10",
}

# Typical emitter chromaticity (x, y) and luminance relative to the profile scale.
EMITTERS = {
    "Red": (0.6950, 0.3030, 0.22),
    "Red-Orange": (0.6780, 0.3210, 0.30),
    "Green": (0.1750, 0.7000, 0.60),
    "Blue": (0.1500, 0.0400, 0.10),
    "Royal-Blue": (0.1620, 0.0230, 0.06),
    "Amber": (0.5700, 0.4260, 0.38),
    "White": (0.3250, 0.3400, 0.85),
    "Mint": (0.3400, 0.5150, 0.80),
    "BSY": (0.4080, 0.5150, 0.95),
    "Lime": (0.4150, 0.5500, 0.95),
    "Warm": (0.4599, 0.4106, 1.00),
    "Neutral": (0.3805, 0.3768, 1.00),
    "Cool": (0.3135, 0.3237, 1.00),
}

RGB = ["Red", "Green", "Blue"]
RGBA = ["Red", "Green", "Blue", "Amber"]
RGBW = ["Red", "Green", "Blue", "White"]
RO_BSY = ["Red-Orange", "Green", "Blue", "BSY"]

# Channel layout of every profile the file describes.
LAYOUTS = {}
for ids, layout in (
    ((0, 7, 10, 17, 48), RGB),
    ((5, 8, 11, 14, 18, 21, 31, 35, 38, 41, 44, 49, 52), RGBA),
    ((3, 6, 9, 12, 15, 19, 22, 25, 32, 36, 39, 42, 50, 53), RGBW),
    ((13, 16, 20, 34, 37, 43, 45, 46, 51, 54), RO_BSY),
    ((1,), ["Red", "Green", "Blue", "Amber", "White"]),
    ((2,), ["Red", "Green", "Blue", "Mint", "White"]),
    ((33,), ["Red-Orange", "Green", "Royal-Blue", "Lime"]),
    ((26,), ["Warm", "Neutral", "Cool"]),
    ((40,), ["2200K", "3000K", "4000K", "6500K"]),
):
    for i in ids:
        LAYOUTS[i] = layout

# Profiles that carry nominal (data-sheet) values beside the calibrated ones.
NOMINAL = {1, 2, *range(5, 23), 31, 32, 33, 35, 36, 37, 38, 39, 49, 50, 51}

# Built-in entries whose two variants differ (the ids grouped with them share).
BUILTIN_DIFFERS = {1, 3, 5, *range(10, 21), 31, 32, 33, 35, 36, 37, 49, 50, 51}

# Ids sharing one built-in entry, by the id whose data fills it.
SHARED_BUILTIN = {24: 1, 6: 3, 25: 3, 28: 4, 30: 4, 23: 5, 47: 19, 44: 41, 45: 43, 46: 43}

# Ids without an entry of their own in the built-in tables.
DEFAULT_BUILTIN = {0, 38, 39}

SRGB = {
    "names": RGB,
    "x": [0.4123152, 0.35765, 0.18025],
    "y": [0.2126, 0.7153, 0.0721],
    "z": [0.0193273, 0.1192167, 0.9493167],
}


def channels(names, xs, ys, zs):
    return [(n, x, y, z) for n, x, y, z in zip(names, xs, ys, zs)]


# Rows given as they stand.
FIXED = {
    0: {"cal": channels(RGB, SRGB["x"], SRGB["y"], SRGB["z"])},
    1: {
        "cal": channels(LAYOUTS[1],
                        [2160.7717, 626.8657, 615.4394, 2530.9562, 2747.5862],
                        [1000, 2000, 269, 1965, 2905],
                        [54.6624, 358.209, 3191.3182, 31.6935, 1502.5862]),
        "nom": channels(LAYOUTS[1],
                        [4677, 629, 2150, 2532, 2749],
                        [2033, 2396, 212, 1966, 2906],
                        [0, 200, 12781, 32, 1503]),
    },
    40: {"cal": channels(LAYOUTS[40],
                         [1217.73, 1081.17, 1009.82, 968.489],
                         [1000, 1000, 1000, 1000],
                         [190.751, 393.467, 644.108, 1120.79])},
    48: {"cal": channels(RGB, [32768, 8599, 7080], [16507, 25177, 6293],
                         [0, 4958, 25959])},
}

# Built-in values that no profile of the file replaces.
WHITE_VALUES = ([3582, 3743, 4277], [3209, 3722, 4496], [1034, 2338, 4922])
BUILTIN_ONLY = {
    4: {"names": ["White"], "cal": WHITE_VALUES, "nom": WHITE_VALUES},
    27: {"names": ["Warm", "Cool"], "cal": WHITE_VALUES, "nom": WHITE_VALUES},
    29: {"names": ["Cool", "Warm"], "cal": WHITE_VALUES, "nom": WHITE_VALUES},
    5: {"names": RGBA,
        "cal": ([490.1758, 167.1244, 162.2222, 360.0982],
                [220.975, 540.001, 100, 268.4369],
                [8.6375, 81.1972, 848.8889, 26.189]),
        "nom": ([930, 203, 433, 629], [399.742, 740.799, 218.093, 481.519],
                [0, 90, 2556, 9])},
    19: {"names": RGBW,
         "cal": ([457.9507, 184.5695, 163.2209, 300], [206, 542, 100, 300],
                 [12.7904, 86.5119, 824.9184, 151.8797]),
         "nom": ([2589, 444, 962, 1978], [1085, 1463, 502, 1978],
                 [4, 186, 5607, 1001])},
}
RGBW_GENERIC_NOMINAL = ([920, 203, 433, 754], [399.742, 740.799, 218.093, 765.401],
                        [0, 90, 2556, 375])


def synthesise(profile_id, names, nominal):
    """Calibrated (and nominal) channels of one profile, measured-looking."""
    rng = random.Random(1000 + profile_id)
    scale = 10 ** rng.uniform(2.6, 3.3)
    cal, nom = [], []
    nominal_scale = rng.uniform(1.1, 2.4)
    for name in names:
        cx, cy, rel = EMITTERS[name]
        x = cx + rng.uniform(-0.006, 0.006)
        y = cy + rng.uniform(-0.006, 0.006)
        lum = scale * rel * rng.uniform(0.85, 1.15)
        cal.append((name, round(x / y * lum, 4), round(lum, 4),
                    round(max(0.0, 1 - x - y) / y * lum, 4)))
        if nominal:
            nx = x + rng.uniform(-0.01, 0.01)
            ny = y + rng.uniform(-0.01, 0.01)
            nlum = lum * nominal_scale * rng.uniform(0.8, 1.25)
            nom.append((name, round(nx / ny * nlum), round(nlum),
                        round(max(0.0, 1 - nx - ny) / ny * nlum)))
    return cal, nom


def file_profiles():
    """Every profile of the file: id -> {"cal": [...], "nom": [...] or None}."""
    profiles = {}
    for pid in sorted(LAYOUTS):
        if pid in FIXED:
            profiles[pid] = {"cal": FIXED[pid]["cal"], "nom": FIXED[pid].get("nom")}
            continue
        cal, nom = synthesise(pid, LAYOUTS[pid], pid in NOMINAL)
        profiles[pid] = {"cal": cal, "nom": nom if pid in NOMINAL else None}
    # Profile 5's nominal row is the first generation of the RGBA family: the
    # green, blue and amber emitters of the built-in row with the red of the
    # generic RGBW row.
    profiles[5]["nom"] = channels(RGBA, [920, 203, 433, 629],
                                  [399.742, 740.799, 218.093, 481.519],
                                  [0, 90, 2556, 9])
    # Ids that share a built-in entry and keep its nominal variant must measure alike.
    profiles[44] = dict(profiles[41])
    profiles[45] = dict(profiles[43])
    profiles[46] = dict(profiles[43])
    return profiles


def number(v):
    if isinstance(v, int) or float(v).is_integer():
        return str(int(v))
    text = f"{v:.7f}".rstrip("0")
    return text[1:] if text.startswith("0.") else text


def write_xml(profiles):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Profiles>"]
    for pid in sorted(profiles):
        lines.append(f'  <Profile index="{pid}" name="{NAMES[pid]}">')
        cal, nom = profiles[pid]["cal"], profiles[pid]["nom"]
        for i, (name, x, y, z) in enumerate(cal):
            attrs = f'index="{i}" name="{name}" X="{number(x)}" Y="{number(y)}" Z="{number(z)}"'
            if nom:
                _, xn, yn, zn = nom[i]
                attrs += f' Xn="{number(xn)}" Yn="{number(yn)}" Zn="{number(zn)}"'
            lines.append(f"    <Channel {attrs}/>")
        lines.append("  </Profile>")
    lines.append("</Profiles>")
    XML_OUT.parent.mkdir(parents=True, exist_ok=True)
    XML_OUT.write_text("\n".join(lines) + "\n", encoding="utf-8")


def split(chs):
    names = [c[0] for c in chs]
    return names, ([c[1] for c in chs], [c[2] for c in chs], [c[3] for c in chs])


def builtin_entries(profiles):
    """(entries, index) where index[id] = (entry of variant 0, entry of variant 1)."""
    entries = [("sRGB default", SRGB["names"], (SRGB["x"], SRGB["y"], SRGB["z"]))]
    index = {}

    def add(label, names, values):
        entries.append((label, names, values))
        return len(entries) - 1

    own = {}
    for pid in range(1, PROFILE_COUNT):
        if pid in DEFAULT_BUILTIN or pid in SHARED_BUILTIN:
            continue
        if pid in BUILTIN_ONLY:
            b = BUILTIN_ONLY[pid]
            cal = add(f"id {pid} calibrated", b["names"], b["cal"])
            nom = add(f"id {pid} nominal", b["names"], b["nom"]) if b["nom"] != b["cal"] else cal
            own[pid] = (cal, nom)
            continue
        names, cal_values = split(profiles[pid]["cal"])
        if pid == 33:
            names = ["Red-Orange", "Green", "Deep-Blue", "Lime"]
        cal = add(f"id {pid} calibrated", names, cal_values)
        if pid == 3:
            nom = add("id 3 nominal", names, RGBW_GENERIC_NOMINAL)
        elif pid in BUILTIN_DIFFERS:
            _, nom_values = split(profiles[pid]["nom"])
            nom = add(f"id {pid} nominal", names, nom_values)
        else:
            nom = cal
        own[pid] = (cal, nom)
    for pid in range(PROFILE_COUNT):
        if pid in DEFAULT_BUILTIN:
            index[pid] = (0, 0)
        else:
            index[pid] = own[SHARED_BUILTIN.get(pid, pid)]
    return entries, index


def cpp_number(v):
    if isinstance(v, int) or float(v).is_integer():
        return f"{int(v)}.0"
    return repr(float(v))


def write_cpp(profiles):
    entries, index = builtin_entries(profiles)
    out = [
        "// Generated by tools/gen_fixture_profiles.py together with",
        "// src/resources/color/FixtureProfiles.xml. Do not edit; run the generator.",
        "",
        '#include "color/FixtureProfileBuiltins.h"',
        "",
        "namespace {",
        "",
    ]
    name_sets = []
    for _, names, _ in entries:
        if tuple(names) not in name_sets:
            name_sets.append(tuple(names))
    for k, names in enumerate(name_sets):
        quoted = ", ".join(f'"{name}"' for name in names)
        out.append(f"const char *const names{k}[] = {{{quoted}}};")
    out.append("")
    for n, (label, names, (xs, ys, zs)) in enumerate(entries):
        out.append(f"// {label}")
        for axis, values in (("x", xs), ("y", ys), ("z", zs)):
            joined = ", ".join(cpp_number(v) for v in values)
            out.append(f"const double {axis}{n}[] = {{{joined}}};")
        out.append("")
    out.append("const BuiltinProfileEntry entries[] = {")
    for n, (_, names, (xs, _, _)) in enumerate(entries):
        k = name_sets.index(tuple(names))
        out.append(f"    {{names{k}, {len(names)}, x{n}, y{n}, z{n}, {len(xs)}}},")
    out.append("};")
    out.append("")
    out.append("// Entry of each profile id 0..54 in variant 0 and variant 1.")
    out.append(f"const unsigned char entryOf[{PROFILE_COUNT}][2] = {{")
    for pid in range(PROFILE_COUNT):
        cal, nom = index[pid]
        out.append(f"    {{{cal}, {nom}}}, // {pid}")
    out.append("};")
    out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("const BuiltinProfileEntry &builtinProfileEntry(int profileId, int variant)")
    out.append("{")
    out.append(f"    if (profileId < 0 || profileId >= {PROFILE_COUNT})")
    out.append("        return entries[0];")
    out.append("    return entries[entryOf[profileId][variant == 0 ? 0 : 1]];")
    out.append("}")
    CPP_OUT.write_text("\n".join(out) + "\n", encoding="utf-8")


def main():
    profiles = file_profiles()
    write_xml(profiles)
    write_cpp(profiles)


if __name__ == "__main__":
    main()

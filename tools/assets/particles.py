"""Particle stage: writes every description of resources/particles/effects.py as an XML property
list and renders the particle textures (resources/particles/textures/*.svg) to PNG.

Every description is checked against the keys and types that resources/particles/README.md
documents for the engine's reader, so a typo fails the build here and not as an empty effect
in the game. Files are rewritten only when their content changes.
"""
import hashlib
import importlib.util
import os
import plistlib
import re
import subprocess
from concurrent.futures import ThreadPoolExecutor

ENUMS = {
    "mode": {"gravity", "radial"},
    "positionType": {"free", "relative", "grouped"},
}
BLEND_NAMES = {"zero", "one", "src_color", "one_minus_src_color", "dst_color", "one_minus_dst_color",
               "src_alpha", "one_minus_src_alpha", "dst_alpha", "one_minus_dst_alpha"}
BLEND_NUMBERS = {0, 1, *range(0x300, 0x308)}


class ParticleError(Exception):
    pass


def load_module(path, name):
    module_spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def documented_keys(readme):
    """Key -> type text, from the first two columns of the README's key tables."""
    keys = {}
    for line in readme.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].startswith("`"):
            continue
        for key in re.findall(r"`([A-Za-z]+)`", cells[0]):
            keys[key] = cells[1]
    if not keys:
        raise ParticleError("resources/particles/README.md documents no keys")
    return keys


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def check_value(key, kind, value):
    if key in ENUMS:
        return isinstance(value, str) and value in ENUMS[key]
    if key in ("blendSrc", "blendDst"):
        return (isinstance(value, str) and value in BLEND_NAMES) or (isinstance(value, int) and value in BLEND_NUMBERS)
    if kind == "string":
        return isinstance(value, str)
    if kind == "integer":
        return isinstance(value, int) and not isinstance(value, bool)
    if kind == "number":
        return is_number(value)
    if kind == "[x, y]":
        return isinstance(value, list) and len(value) == 2 and all(map(is_number, value))
    if kind == "[r, g, b, a]":
        return isinstance(value, list) and len(value) == 4 and all(is_number(v) and 0 <= v <= 1 for v in value)
    raise ParticleError(f"README type '{kind}' of `{key}` is not understood by this stage")


def check_description(name, desc, keys, textures):
    problems = []
    for key, value in desc.items():
        if key not in keys:
            problems.append(f"unknown key '{key}'")
        elif not check_value(key, keys[key], value):
            problems.append(f"'{key}' = {value!r} is not a valid {keys[key]}")
    texture = desc.get("texture")
    if texture and texture not in textures:
        problems.append(f"texture '{texture}' has no source in particles/textures/")
    if problems:
        raise ParticleError(f"{name}: " + "; ".join(problems))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)
    return True


def render_texture(svg, dst, stamp_dir):
    with open(svg, "rb") as f:
        key = hashlib.sha256(f.read()).hexdigest()
    stamp = os.path.join(stamp_dir, os.path.basename(dst) + ".stamp")
    if os.path.exists(dst) and os.path.exists(stamp) and open(stamp).read() == key:
        return False
    r = subprocess.run(["rsvg-convert", "-o", dst + ".part", svg], capture_output=True, text=True)
    if r.returncode != 0:
        raise ParticleError(f"rsvg-convert {svg}: {r.stderr.strip()}")
    os.replace(dst + ".part", dst)
    with open(stamp, "w") as f:
        f.write(key)
    return True


def build(src, out, work, jobs):
    pdir = os.path.join(src, "particles")
    readme = os.path.join(pdir, "README.md")
    if not os.path.exists(readme):
        raise ParticleError(f"{readme} is missing: it documents the keys the engine reads")
    with open(readme) as f:
        keys = documented_keys(f.read())
    effects = load_module(os.path.join(pdir, "effects.py"), "particle_effects").EFFECTS
    tdir = os.path.join(pdir, "textures")
    svgs = sorted(f for f in os.listdir(tdir) if f.endswith(".svg"))
    textures = {s[:-4] + ".png" for s in svgs}

    for name, desc in effects.items():
        check_description(name, desc, keys, textures)
    written = sum(write_if_changed(os.path.join(out, name), plistlib.dumps(desc, fmt=plistlib.FMT_XML, sort_keys=False))
                  for name, desc in effects.items())

    stamp_dir = os.path.join(work, "particles")
    os.makedirs(stamp_dir, exist_ok=True)
    with ThreadPoolExecutor(max(1, jobs)) as pool:
        rendered = sum(pool.map(lambda s: render_texture(os.path.join(tdir, s), os.path.join(out, s[:-4] + ".png"),
                                                         stamp_dir), svgs))
    print(f"particles: {len(effects)} descriptions ({written} written), {len(svgs)} textures ({rendered} rendered)")

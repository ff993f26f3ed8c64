"""Art stage: SVG sources and generators under resources/art -> PNG in the game's folder.

Sources:
  resources/art/<group>/<Name>.svg   becomes out/<Name>.png (spaces allowed in Name)
  resources/art/<group>/gen.py       defines generate() -> {png file name: svg text}
  resources/art/lib/                 shared Python for generators (`from lib import style`)

Every picture is rendered by rsvg-convert at 1 pixel per design point. A picture is rendered
again only when its SVG text changed (hashes kept in <work>/art/hashes.json) or its PNG is
missing. PNGs this stage made earlier and no longer produces are removed, so a renamed picture
cannot linger in the game folder.

Each PNG is then trimmed to what it shows (see trim.py); the game folder's picture_table.txt
records every picture's full size and the part its PNG holds. Beside each PNG goes its packed
copy, "<name>.premul", the pixels as the game uploads them (see packed.py).
"""
import concurrent.futures
import hashlib
import importlib.util
import json
import os
import subprocess
import sys

import packed
import trim

HASH_FILE = "hashes.json"
# Bump when the way SVG text becomes a PNG changes, so every picture is made again.
RENDER_VERSION = "3"
# Pictures kept whole: the scratch-off stamp multiplies what it covers by its own pixels, so its
# transparent border is part of the mask (the engine would also draw a cut border, but the
# stamp is drawn hundreds of times a stroke).
KEEP_WHOLE = {"Brush copy.png"}


def log(msg):
    print(f"art: {msg}", file=sys.stderr)


def _load_generator(path, group):
    module_spec = importlib.util.spec_from_file_location(f"artgen_{group}", path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module.generate()


def collect(art_dir):
    """Returns ({png name: (svg text, origin)}, [error lines]) for every source in art_dir."""
    pictures = {}
    errors = []
    if not os.path.isdir(art_dir):
        return pictures, [f"no art folder at {art_dir}"]
    if art_dir in sys.path:
        sys.path.remove(art_dir)
    sys.path.insert(0, art_dir)
    # `lib` must be this art folder's own shared code, not one imported from elsewhere earlier.
    for mod in [m for m in sys.modules if m == "lib" or m.startswith("lib.")]:
        origin = getattr(sys.modules[mod], "__file__", "") or ""
        if not os.path.abspath(origin).startswith(os.path.join(art_dir, "lib")):
            del sys.modules[mod]

    def add(name, svg, origin):
        if not isinstance(name, str) or not name.endswith(".png") or "/" in name:
            errors.append(f"{origin}: '{name}' is not a plain .png file name")
        elif not isinstance(svg, str) or "<svg" not in svg:
            errors.append(f"{origin}: '{name}' is not SVG text")
        elif name in pictures:
            errors.append(f"{origin}: '{name}' is also made by {pictures[name][1]}; kept that one")
        else:
            pictures[name] = (svg, origin)

    for group in sorted(os.listdir(art_dir)):
        folder = os.path.join(art_dir, group)
        if group == "lib" or group.startswith((".", "_")) or not os.path.isdir(folder):
            continue
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            origin = f"{group}/{entry}"
            if entry.endswith(".svg"):
                with open(path, encoding="utf-8") as f:
                    add(entry[:-4] + ".png", f.read(), origin)
            elif entry == "gen.py":
                try:
                    made = _load_generator(path, group)
                except Exception as e:  # one broken generator must not stop the others
                    errors.append(f"{origin}: generate() failed: {type(e).__name__}: {e}")
                    continue
                if not isinstance(made, dict):
                    errors.append(f"{origin}: generate() must return a dict")
                    continue
                for name, svg in made.items():
                    add(name, svg, origin)
    return pictures, errors


def _digest(svg):
    return hashlib.sha256((RENDER_VERSION + "\n" + svg).encode("utf-8")).hexdigest()


def _render(svg_path, png_path, keep_whole):
    """(error or None, table entry) for one picture."""
    tmp = png_path + ".tmp"
    r = subprocess.run(["rsvg-convert", "-f", "png", "-o", tmp, svg_path], capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(tmp):
        if os.path.exists(tmp):
            os.remove(tmp)
        return (r.stderr or "rsvg-convert failed").strip().splitlines()[-1], None
    try:
        if not keep_whole:
            entry = trim.trim_file(tmp)
        w, h, pixels = trim.read_rgba(tmp)
        if keep_whole:
            entry = [w, h, 0, 0, w, h]
        packed.write_packed(png_path + packed.SUFFIX, w, h, pixels)
    except OSError as e:
        os.remove(tmp)
        return str(e), None
    os.replace(tmp, png_path)  # never leave a half-written PNG under the game's name
    return None, entry


def build(src, out, work, jobs):
    art_dir = os.path.join(src, "art")
    work_dir = os.path.join(work, "art")
    svg_dir = os.path.join(work_dir, "svg")
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(out, exist_ok=True)

    hash_path = os.path.join(work_dir, HASH_FILE)
    try:
        with open(hash_path, encoding="utf-8") as f:
            old = json.load(f)
        if not isinstance(old, dict):
            raise ValueError("not an object")
    except FileNotFoundError:
        old = {}
    except (ValueError, OSError) as e:
        log(f"unreadable {hash_path} ({e}); rebuilding everything")
        old = {}

    pictures, errors = collect(art_dir)
    for line in errors:
        log(line)

    # Outputs made earlier that no source produces any more.
    for name in sorted(set(old) - set(pictures)):
        stale = os.path.join(out, name)
        if os.path.exists(stale):
            os.remove(stale)
            log(f"removed {name} (no source makes it now)")
        if os.path.exists(stale + packed.SUFFIX):
            os.remove(stale + packed.SUFFIX)

    # name -> {"hash": digest of what was rendered, "trim": its table entry}
    done = {n: e for n, e in old.items() if n in pictures and isinstance(e, dict) and "trim" in e}
    todo = []
    for name, (svg, _) in sorted(pictures.items()):
        digest = _digest(svg)
        made = os.path.join(out, name)
        if done.get(name, {}).get("hash") == digest and os.path.exists(made) and os.path.exists(made + packed.SUFFIX):
            continue
        svg_path = os.path.join(svg_dir, name[:-4] + ".svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(svg)
        done.pop(name, None)
        todo.append((name, svg_path, digest))

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        futures = {pool.submit(_render, p, os.path.join(out, n), n in KEEP_WHOLE): (n, d) for n, p, d in todo}
        for fut in concurrent.futures.as_completed(futures):
            name, digest = futures[fut]
            err, entry = fut.result()
            if err:
                failures.append(f"{name} ({pictures[name][1]}): {err}")
            else:
                done[name] = {"hash": digest, "trim": entry}

    tmp = hash_path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(done, f, indent=0, sort_keys=True)
    os.replace(tmp, hash_path)
    trim.write_table(os.path.join(out, trim.TABLE_FILE), {n: e["trim"] for n, e in done.items()})

    for line in failures:
        log(f"render failed: {line}")
    print(f"art: {len(pictures)} pictures, {len(todo) - len(failures)} rendered, "
          f"{len(pictures) - len(todo)} up to date")
    if errors or failures:
        raise RuntimeError(f"{len(errors)} source problems, {len(failures)} render failures (see above)")

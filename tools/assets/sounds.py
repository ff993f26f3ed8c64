"""Sound stage: synthesises every effect and tune of resources/sounds/recipes.py with sox and
encodes it with lame (MP3) or keeps it as 16-bit WAV, by the extension of its name.

A sound is rebuilt only when its recipe, or this file, changed since it was last made.
"""
import array
import hashlib
import importlib.util
import math
import os
import re
import shlex
import shutil
import subprocess
import sys
import wave
from concurrent.futures import ThreadPoolExecutor

RATE = 44100
PEAK_DB = -3.0  # leaves room for MP3 overshoot; every decoded peak stays below -1 dBFS
NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


class SoundError(Exception):
    pass


def load_recipes(src):
    path = os.path.join(src, "sounds", "recipes.py")
    module_spec = importlib.util.spec_from_file_location("sound_recipes", path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def note_hz(name):
    """'A4' -> 440.0, 'F#5', 'Bb3' likewise (equal temperament)."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise SoundError(f"bad note name '{name}'")
    steps = NOTE_STEPS[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)] + 12 * (int(m.group(3)) - 4)
    return 440.0 * 2 ** (steps / 12)


def sox(*args):
    cmd = ["sox", "-R", "-V1", *args]  # -R: noise is the same on every build
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SoundError(f"{shlex.join(cmd)}: {r.stderr.strip()}")


def synth(path, chain):
    sox("-r", str(RATE), "-c", "1", "-n", "-b", "16", path, *shlex.split(chain))


def mix(paths, dst, volumes=None):
    if len(paths) == 1 and not volumes:
        shutil.copyfile(paths[0], dst)
        return
    args = ["-m"]
    for i, p in enumerate(paths):
        if volumes:
            args += ["-v", f"{volumes[i]:.4f}"]
        args.append(p)
    sox(*args, dst)


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise SoundError(f"{path}: expected 16-bit mono")
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return data


def write_wav(path, data):
    if sys.byteorder == "big":
        data = array.array("h", data)
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def fold_loop(data, period, crossfade):
    """Makes data[0:period] repeat seamlessly: the part after the period fades into the start
    with equal power, so the last sample of the loop runs straight on into the first."""
    out = array.array("h", data[:period])
    for i in range(crossfade):
        w = i / crossfade
        v = data[i] * w ** 0.5 + data[period + i] * (1 - w) ** 0.5
        out[i] = max(-32768, min(32767, int(round(v))))
    return out


def fade_out(data, n):
    """Raised-cosine fade over the last n samples, ending on exactly zero."""
    n = min(n, len(data))
    for i in range(n):
        g = 0.5 + 0.5 * math.cos(math.pi * (i + 1) / n)
        data[len(data) - n + i] = int(round(data[len(data) - n + i] * g))


def rotate_to_zero_crossing(data, window):
    """Rotates a seamless loop so that it starts on the rising zero crossing nearest to its
    start (within `window` samples either way): the first play then starts without a click."""
    n = len(data)
    best = None
    for off in range(-window, window + 1):
        i = off % n
        if data[i - 1] < 0 <= data[i]:
            score = (abs(data[i]), abs(off))
            if best is None or score < best[0]:
                best = (score, i)
    if best is None:
        return data
    i = best[1]
    return data[i:] + data[:i]


def render_effect(name, recipe, tmp):
    layers = []
    for i, (start, chain) in enumerate(recipe["layers"]):
        path = os.path.join(tmp, f"layer{i}.wav")
        synth(path, f"{chain} pad {start}")
        layers.append(path)
    mixed = os.path.join(tmp, "mix.wav")
    mix(layers, mixed)
    post = recipe.get("post", "")
    length = recipe.get("length")
    loop = recipe.get("loop")
    period = round(length * RATE) if length else None
    crossfade = round(loop * RATE) if loop else 0
    if period:
        total = period + crossfade
        post += f" pad 0 {total / RATE + 0.1:.4f} trim 0 {total}s"
    shaped = os.path.join(tmp, "shaped.wav")
    # Normalised on the way out so that no gain or filter in `post` can clip the 16-bit file.
    sox(mixed, "-b", "16", shaped, *shlex.split(post), "gain", "-n", "-6")
    data = read_wav(shaped)
    if loop:
        data = fold_loop(data, period, crossfade)
        data = rotate_to_zero_crossing(data, period // 2)
    if recipe.get("fade_out"):
        fade_out(data, round(recipe["fade_out"] * RATE))
    write_wav(shaped, data)
    return shaped


def parse_score(score, instrument, volume):
    notes = []
    for token in score.replace("|", " ").split():
        note, _, eighths = token.partition(":")
        notes.append((note, int(eighths)))
    return instrument, volume, notes


def render_tune(name, tune, chords, instruments, tmp):
    eighth = RATE * 30 / tune["bpm"]
    if eighth != int(eighth):
        raise SoundError(f"{name}: an eighth note at {tune['bpm']} bpm is not a whole number of samples")
    eighth = int(eighth)
    bar_eighths = tune["beats"] * 2
    total = len(tune["bars"]) * bar_eighths
    voices = [parse_score(score, inst, vol) for inst, vol, score in tune["voices"]]
    bass_vol, chord_vol = tune["accompaniment"]
    bass, pad = [], []
    for bar in tune["bars"]:
        root, fifth, tones = chords[bar]
        for part, eighths in tune["pattern"]:
            if part == "chord":
                bass.append(("r", eighths))
                pad.append(("+".join(tones), eighths))
            else:
                bass.append((root if part == "root" else fifth, eighths))
                pad.append(("r", eighths))
    voices += [("bass", bass_vol, bass), ("pad", chord_vol, pad)]

    cache = {}

    def note_file(instrument, note, eighths):
        key = (instrument, note, eighths)
        if key in cache:
            return cache[key]
        path = os.path.join(tmp, f"note{len(cache)}.wav")
        n = eighths * eighth
        if note == "r":
            sox("-r", str(RATE), "-c", "1", "-n", "-b", "16", path, "trim", "0", f"{n}s")
        else:
            freqs = [note_hz(x) for x in note.split("+")]
            if instrument == "pad":
                chain = " ".join(f"synth {n}s sine {'mix ' if i else ''}{f:.2f}" for i, f in enumerate(freqs))
                chain += " fade h 0.015 0 0.06"
            else:
                chain = instruments[instrument].format(len=n, f=f"{freqs[0]:.2f}", f2=f"{2 * freqs[0]:.2f}")
            synth(path, chain)
        cache[key] = path
        return path

    voice_files, volumes = [], []
    for v, (instrument, volume, notes) in enumerate(voices):
        length = sum(e for _, e in notes)
        if length != total:
            raise SoundError(f"{name}: voice {v} ({instrument}) lasts {length} eighths, the bars {total}")
        path = os.path.join(tmp, f"voice{v}.wav")
        sox(*[note_file(instrument, note, e) for note, e in notes], path)
        voice_files.append(path)
        volumes.append(volume)
    scale = 0.95 / sum(volumes)
    mixed = os.path.join(tmp, "mix.wav")
    mix(voice_files, mixed, [v * scale for v in volumes])
    # Two periods through the post effects, keep the second: reverb tails wrap round.
    period = total * eighth
    shaped = os.path.join(tmp, "shaped.wav")
    sox(mixed, "-b", "16", shaped, "repeat", "1", *shlex.split(tune.get("post", "")),
        "trim", f"{period}s", f"{period}s", "gain", "-n", "-6")
    write_wav(shaped, rotate_to_zero_crossing(read_wav(shaped), RATE // 200))
    return shaped


def finish(name, shaped, dst, kbps, tmp):
    normal = os.path.join(tmp, "normal.wav")
    sox(shaped, "-b", "16", normal, "gain", "-n", str(PEAK_DB))
    part = dst + ".part"
    if name.endswith(".mp3"):
        r = subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", str(kbps), normal, part],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise SoundError(f"lame {name}: {r.stderr.strip()}")
    elif name.endswith(".wav"):
        shutil.copyfile(normal, part)
    else:
        raise SoundError(f"{name}: only .mp3 and .wav can be made")
    os.replace(part, dst)


def build(src, out, work, jobs):
    recipes = load_recipes(src)
    with open(__file__, "rb") as f:
        tool_hash = hashlib.sha256(f.read()).hexdigest()
    wdir = os.path.join(work, "sounds")
    os.makedirs(wdir, exist_ok=True)
    tasks = [(n, "effect", r) for n, r in recipes.EFFECTS.items()]
    tasks += [(n, "tune", r) for n, r in recipes.TUNES.items()]

    def make(task):
        name, kind, recipe = task
        extra = (recipes.CHORDS, recipes.INSTRUMENTS) if kind == "tune" else ()
        key = hashlib.sha256(repr((tool_hash, kind, recipe, extra)).encode()).hexdigest()
        slug = re.sub(r"[^A-Za-z0-9_.-]", "_", name)
        stamp = os.path.join(wdir, slug + ".stamp")
        dst = os.path.join(out, name)
        if os.path.exists(dst) and os.path.exists(stamp) and open(stamp).read() == key:
            return None
        tmp = os.path.join(wdir, slug + ".tmp")
        shutil.rmtree(tmp, ignore_errors=True)
        os.makedirs(tmp)
        try:
            if kind == "effect":
                shaped = render_effect(name, recipe, tmp)
            else:
                shaped = render_tune(name, recipe, recipes.CHORDS, recipes.INSTRUMENTS, tmp)
            finish(name, shaped, dst, recipe.get("kbps", 128 if kind == "tune" else 96), tmp)
        except (SoundError, OSError, KeyError, ValueError) as e:
            return f"{name}: {e}"
        shutil.rmtree(tmp, ignore_errors=True)
        with open(stamp, "w") as f:
            f.write(key)
        return ""

    with ThreadPoolExecutor(max(1, jobs)) as pool:
        results = list(pool.map(make, tasks))
    errors = [r for r in results if r]
    built = sum(1 for r in results if r == "")
    # Measure what was made: a peak at -1 dBFS or above, silence or a clicking loop fails here.
    import check_sounds
    for (name, _, _), r in zip(tasks, results):
        if r == "":
            errors += [f"{name}: {p}" for p in check_sounds.measure(os.path.join(out, name), False)]
    print(f"sounds: {built} made, {results.count(None)} up to date, {len(errors)} failed")
    if errors:
        raise SoundError("; ".join(errors))

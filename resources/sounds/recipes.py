# Recipes for every sound the game plays, turned into files by tools/assets/sounds.py.
#
# EFFECTS: file name -> recipe
#   layers     list of (start seconds, sox effect chain); each chain runs on `sox -n` (44.1 kHz
#              mono) and usually begins with `synth`. Layers are mixed after their start delays.
#   post       optional effect chain applied to the mix
#   length     optional exact length in seconds (the mix is padded or cut to it)
#   fade_out   optional seconds of fade at the very end (after post)
#   loop       optional crossfade in seconds: the sound is made seamless (its last `loop`
#              seconds are folded onto its start) and then rotated to begin at a zero crossing
#              so it can repeat without a click. `length` is the loop's period.
#   kbps       MP3 bit rate (default 96)
#
# TUNES: file name -> a looping tune of whole bars
#   bpm        tempo in quarter notes per minute; an eighth note is the duration unit
#   beats      quarter notes per bar
#   bars       chord name per bar (see CHORDS), played by the accompaniment pattern
#   pattern    the accompaniment of one bar: (part, eighths) with part root, fifth or chord
#   voices     (instrument, volume, score); a score is "NOTE:EIGHTHS" tokens ('r' rests, '|'
#              marks bars for the reader only). Instruments are in INSTRUMENTS.
#   post       effect chain on the mixed tune; it is rendered over two periods and the second
#              one kept, so reverb tails wrap round the loop point.

def _ping(freq, length=0.3, gain=0):
    """A short bell-like ping: a sine with a slightly detuned octave, decaying fast."""
    return (f"synth {length} sine {freq} synth {length} sine mix {freq * 2.01:.1f} "
            f"fade l 0.002 {length} {length - 0.005:.3f} gain {gain}")


def _brass(freq, length):
    return (f"synth {length} sawtooth {freq} synth {length} triangle mix {freq:.2f} "
            f"lowpass 2000 tremolo 5.5 10 fade h 0.015 {length} {length * 0.35:.3f}")


def _snip(t):
    """One snip of a pair of scissors: a bright click, a metallic ring, the blades closing."""
    return [
        (t, "synth 0.03 whitenoise highpass 3500 fade h 0.0005 0.03 0.028"),
        (t + 0.01, _ping(4200, 0.09, -6)),
        (t + 0.04, "synth 0.02 whitenoise bandpass 2500 1q fade h 0.0005 0.02 0.018 gain -4"),
    ]


def _scrape(t, length=0.26):
    """One stroke of a hand razor over skin."""
    return [
        (t, f"synth {length} whitenoise bandpass 4200 0.8q highpass 1500 fade q 0.03 {length} 0.12"),
        (t, f"synth {length} brownnoise lowpass 400 fade q 0.03 {length} 0.12 gain -14"),
    ]


def _formant(start, length, f0, f1, formants, fade_in, fade_out):
    """A voiced vowel: a sawtooth voice whose pitch glides f0 -> f1, through formant filters."""
    return [
        (start, f"synth {length} sawtooth {f0}:{f1} bandpass {freq} {width}h gain {gain} "
                f"fade h {fade_in} {length} {fade_out}")
        for freq, width, gain in formants
    ]


EFFECTS = {
    # The standard tap: a soft, short wooden click.
    "click_btn.mp3": {
        "layers": [
            (0, "synth 0.06 sine 1500/600 fade h 0.001 0.06 0.05"),
            (0, "synth 0.012 pinknoise lowpass 5000 fade h 0.0005 0.012 0.011 gain -6"),
        ],
        "post": "lowpass 6000",
    },
    # Every success burst: a quick run of bell pings with an airy shimmer.
    "particle sound dress.mp3": {
        "layers": [(t, _ping(f)) for t, f in
                   [(0, 2093), (0.06, 2637), (0.12, 3136), (0.18, 4186), (0.27, 3520),
                    (0.36, 5274), (0.45, 4699)]]
        + [(0, "synth 0.9 whitenoise sinc 6500 tremolo 18 60 fade q 0.05 0.9 0.7 gain -24")],
        "post": "gain -6 pad 0 0.25 reverb 35", "fade_out": 0.25,
    },
    # A finished level: ta-ta-ta-taa on a soft brass with sparkles and a light cymbal.
    "factory_success.mp3": {
        "layers": [(0.0, _brass(392.0, 0.12)), (0.13, _brass(523.25, 0.12)),
                   (0.26, _brass(659.25, 0.12)), (0.39, _brass(783.99, 0.18)),
                   (0.6, _brass(523.25, 1.05)), (0.6, _brass(659.25, 1.05)),
                   (0.6, _brass(783.99, 1.05)), (0.6, _brass(261.63, 1.05)),
                   (0.6, "synth 0.8 whitenoise sinc 6000 fade p 0.002 0.8 0.78 gain -26")]
        + [(t, _ping(f, 0.3, -8)) for t, f in [(0.62, 4186), (0.75, 5274), (0.9, 6272)]],
        "post": "gain -6 pad 0 0.15 reverb 25", "fade_out": 0.15,
    },
    # Brush and foam rubbing: a back-and-forth scrub.
    "rub1.mp3": {
        "layers": [(0, "synth 0.6 pinknoise bandpass 1800 1.2q tremolo 7 85 fade q 0.03 0.6 0.12")],
    },
    # Teeth brushing: faster, brighter bristles with a little foam.
    "brush_teeth.mp3": {
        "layers": [
            (0, "synth 0.7 whitenoise bandpass 4500 1q highpass 1500 tremolo 11 90 fade q 0.02 0.7 0.1"),
            (0, "synth 0.7 brownnoise lowpass 600 tremolo 11 90 fade q 0.02 0.7 0.1 gain -10"),
        ],
    },
    # The shower, played looped while the shower tool is held.
    "spa_shower.mp3": {
        "layers": [
            (0, "synth 3.4 whitenoise highpass 1200 lowpass 9000"),
            (0, "synth 3.4 pinknoise bandpass 3000 0.8q tremolo 0.5 30 gain -6"),
            (0, "synth 3.4 brownnoise lowpass 500 gain -12"),
        ],
        "post": "lowpass 8000",
        "length": 3.0, "loop": 0.4,
    },
    # The alarm watch: three rings of a small two-tone bell.
    "alarm.mp3": {
        "layers": [(t, "synth 0.7 sine 1760 synth 0.7 sine mix 2349 tremolo 15 100 "
                       "fade h 0.005 0.7 0.05") for t in (0, 0.85, 1.7)],
    },
    # A cartoon "ouch!": a voice gliding down from "ah" to "oo", then a soft "ch".
    "male_ouch_1.mp3": {
        "layers": _formant(0, 0.28, 320, 250, [(800, 160, 0), (1200, 200, -5), (2500, 300, -14)], 0.02, 0.08)
        + _formant(0.2, 0.26, 255, 185, [(380, 120, 0), (850, 160, -6), (2400, 300, -16)], 0.08, 0.1)
        + [(0.42, "synth 0.14 whitenoise highpass 2500 bandpass 3500 1q fade h 0.01 0.14 0.1 gain -8")],
        "post": "lowpass 5000",
    },
    # The photo: a shutter, open and close.
    "camera.mp3": {
        "layers": [
            (0, "synth 0.025 whitenoise bandpass 3000 0.7q fade h 0.001 0.025 0.02"),
            (0, "synth 0.04 sine 180/90 fade h 0.001 0.04 0.035 gain -4"),
            (0.02, "synth 0.08 whitenoise bandpass 6000 2q fade h 0.005 0.08 0.05 gain -16"),
            (0.11, "synth 0.035 whitenoise bandpass 2200 0.7q fade h 0.001 0.035 0.03"),
            (0.11, "synth 0.05 sine 160/80 fade h 0.001 0.05 0.045 gain -4"),
        ],
        "fade_out": 0.02,
    },
    # A wax strip pressed on: a soft wet plop.
    "PlacingWaxSFX.mp3": {
        "layers": [
            (0, "synth 0.18 sine 520/110 fade h 0.002 0.18 0.12"),
            (0, "synth 0.25 brownnoise lowpass 1200 fade h 0.002 0.25 0.22 gain -3"),
            (0.05, "synth 0.12 sine 300/600 fade h 0.002 0.12 0.1 gain -8"),
        ],
        "post": "lowpass 3000",
    },
    # A wax strip ripped off: a quick crackling rip.
    "RipOffStrip2.mp3": {
        "layers": [
            (0, "synth 0.45 whitenoise bandpass 2800 0.6q tremolo 47 100 fade h 0.12 0.45 0.25"),
            (0, "synth 0.4 sawtooth 180:700 lowpass 1500 tremolo 47 100 fade h 0.1 0.4 0.2 gain -10"),
        ],
    },
    # The wax cream: a squishy squeeze with little bubbles.
    "yellow cream.mp3": {
        "layers": [(0, "synth 1.0 brownnoise lowpass 700 tremolo 4 80 fade q 0.05 1.0 0.2")]
        + [(t, "synth 0.06 sine 400/900 fade h 0.002 0.06 0.05 gain -6") for t in (0.1, 0.35, 0.6, 0.8)],
    },
    # Tool sounds: each is replayed every 0.65 to 1.12 s while the tool moves, so each lasts
    # about that long and joins its next start without a click.
    "A_ShavingCream_Loop.mp3": {
        "layers": [
            (0, "synth 0.9 whitenoise highpass 2500 lowpass 9000"),
            (0, "synth 0.9 pinknoise bandpass 5000 1q gain -6"),
        ],
        "length": 0.7, "loop": 0.15,
    },
    "A_Scissor_Loop.mp3": {
        "layers": _snip(0.05) + _snip(0.43),
        "length": 0.76,
    },
    # 126 Hz: a whole number of periods (350 samples) in the loop keeps the hum in phase.
    "A_ElectricShavers_Loop.mp3": {
        "layers": [
            (0, "synth 0.82 sawtooth 126 lowpass 1400"),
            (0, "synth 0.82 square 252 lowpass 2500 gain -12"),
            (0, "synth 0.82 pinknoise highpass 3000 gain -22"),
        ],
        "length": 33600 / 44100, "loop": 0.05,
    },
    "A_Razor_Loop.mp3": {
        "layers": [layer for t in (0.0, 0.29, 0.58, 0.87) for layer in _scrape(t)],
        "length": 1.16,
    },
    # The powder puff, played looped: a soft airy whoosh with a few twinkles.
    "particle sound.wav": {
        "layers": [(0, "synth 2.3 pinknoise highpass 400 lowpass 3500 tremolo 1.5 35")]
        + [(t, _ping(f, 0.2, -14)) for t, f in [(0.2, 3520), (0.7, 4186), (1.15, 3136), (1.6, 4699)]],
        "length": 2.0, "loop": 0.3,
    },
}

# Accompaniment chords: bass root, bass fifth, chord tones.
CHORDS = {
    "C": ("C3", "G2", ["C4", "E4", "G4"]),
    "F": ("F2", "C3", ["C4", "F4", "A4"]),
    "G": ("G2", "D3", ["B3", "D4", "G4"]),
    "Am": ("A2", "E3", ["C4", "E4", "A4"]),
    "D": ("D3", "A2", ["D4", "F#4", "A4"]),
    "Em": ("E3", "B2", ["B3", "E4", "G4"]),
}

# Instruments: sox chains with {len} (samples), {f} (Hz) and {f2} (twice {f}) filled in.
INSTRUMENTS = {
    "pluck": "synth {len}s pluck {f} fade h 0.004 {len}s 0.04",
    "flute": "synth {len}s sine {f} synth {len}s sine mix {f2} tremolo 5.5 18 fade h 0.02 {len}s 0.05",
    "musicbox": "synth {len}s sine {f} fade l 0.002 {len}s {len}s",
    "bass": "synth {len}s triangle {f} lowpass 700 fade h 0.006 {len}s 0.06",
    "pad": "synth {len}s sine {f} fade h 0.015 {len}s 0.06",
}

TUNES = {
    # Title screen: a bouncy tune in C major, 8 bars of 4/4.
    "bg.mp3": {
        "bpm": 120, "beats": 4,
        "bars": ["C", "G", "Am", "F", "C", "F", "G", "C"],
        "pattern": [("root", 2), ("chord", 2), ("fifth", 2), ("chord", 2)],
        "voices": [
            ("pluck", 1.0,
             "E5:2 G5:2 C6:2 G5:2 | D5:2 G5:2 B5:3 A5:1 | C6:2 A5:2 E5:2 A5:2 | F5:2 A5:2 G5:2 F5:2 |"
             "E5:1 F5:1 G5:2 E5:2 C5:2 | F5:1 G5:1 A5:2 C6:2 A5:2 | G5:2 F5:2 D5:2 B4:2 | C5:4 r:2 G4:2"),
        ],
        "accompaniment": (0.55, 0.3),  # bass and chord volumes
        "post": "gain -6 reverb 30",
    },
    # After a video: a gentle waltz in G major, 12 bars of 3/4, flute with a music box above.
    "bg_new.mp3": {
        "bpm": 105, "beats": 3,
        "bars": ["G", "D", "Em", "C", "G", "C", "D", "D", "G", "C", "D", "G"],
        "pattern": [("root", 2), ("chord", 2), ("chord", 2)],
        "voices": [
            ("flute", 1.0,
             "B4:2 D5:2 G5:2 | F#5:3 E5:1 D5:2 | E5:2 G5:2 B5:2 | A5:4 G5:2 | G5:2 B5:2 D6:2 | C6:2 B5:2 A5:2 |"
             "A5:3 G5:1 F#5:2 | D5:4 r:2 | B5:2 A5:2 G5:2 | E5:2 G5:2 C6:2 | D6:2 C6:2 A5:1 F#5:1 | G5:4 r:2"),
            ("musicbox", 0.22,
             "B5:2 D6:2 G6:2 | F#6:3 E6:1 D6:2 | E6:2 G6:2 B6:2 | A6:4 G6:2 | G6:2 B6:2 D7:2 | C7:2 B6:2 A6:2 |"
             "A6:3 G6:1 F#6:2 | D6:4 r:2 | B6:2 A6:2 G6:2 | E6:2 G6:2 C7:2 | D7:2 C7:2 A6:1 F#6:1 | G6:4 r:2"),
        ],
        "accompaniment": (0.5, 0.25),
        "post": "gain -6 reverb 40",
    },
}

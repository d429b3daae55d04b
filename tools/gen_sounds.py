"""Sound effects and the two music loops, synthesised with sox, MP3 by lame.

Every sox call runs with -R, so its noise and dither are seeded and the same
notes give the same bytes. A loop is played three times through the reverb
and the middle pass kept: its start then carries the tail of its own end, so
it restarts without a seam, and 30 ms fades at both ends keep the MP3's
padding from clicking.
"""

import os
import shutil
import subprocess
import tempfile

RATE = 44100


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def sox(*args):
    subprocess.run(["sox", "-R", *map(str, args)], check=True, stderr=subprocess.PIPE)


def _chain(kind, seconds, midi, vol, attack=0.004, release=None):
    release = seconds * 0.8 if release is None else release
    if midi is None:
        return ["synth", f"{seconds:.5f}", "sine", "100", "vol", "0"]
    return [
        "synth", f"{seconds:.5f}", kind, f"{hz(midi):.3f}",
        "fade", "q", f"{attack}", f"{seconds:.5f}", f"{min(release, seconds - attack):.5f}",
        "vol", f"{vol}",
    ]


def render_track(path, notes, beat, beats, kind="pluck", attack=0.004, release=None, post=()):
    """One voice: `notes` are (start beat, length in beats, midi, volume), not overlapping."""
    pieces, t = [], 0.0
    for start, length, midi, vol in sorted(notes):
        if start > t + 1e-9:
            pieces.append(_chain(kind, (start - t) * beat, None, 0))
        pieces.append(_chain(kind, length * beat, midi, vol, attack, None if release is None else release * beat))
        t = start + length
    if beats > t + 1e-9:
        pieces.append(_chain(kind, (beats - t) * beat, None, 0))
    raw = path + ".raw.wav" if post else path
    args = ["-n", "-r", RATE, "-c", 1, "-b", 16, raw]
    for i, piece in enumerate(pieces):
        if i:
            args.append(":")
        args.extend(piece)
    sox(*args)
    if post:
        sox(raw, path, *post)
        os.remove(raw)


def noise_track(path, hits, beat, beats, colour="whitenoise", band=("highpass", "5000")):
    """Percussion: short noise bursts at the given (beat, length, volume)."""
    notes = sorted(hits)
    pieces, t = [], 0.0
    for start, length, vol in notes:
        if start > t + 1e-9:
            pieces.append(["synth", f"{(start - t) * beat:.5f}", "sine", "100", "vol", "0"])
        d = length * beat
        pieces.append(["synth", f"{d:.5f}", colour, *band, "fade", "q", "0.001", f"{d:.5f}", f"{d * 0.9:.5f}", "vol", f"{vol}"])
        t = start + length
    if beats > t:
        pieces.append(["synth", f"{(beats - t) * beat:.5f}", "sine", "100", "vol", "0"])
    args = ["-n", "-r", RATE, "-c", 1, "-b", 16, path]
    for i, piece in enumerate(pieces):
        if i:
            args.append(":")
        args.extend(piece)
    sox(*args)


def _repeat(notes, beats, times=3):
    return [(s + k * beats, *rest) for k in range(times) for s, *rest in notes]


def mix_loop(out_path, tracks, seconds, work, reverb=40, tail=0.0):
    """Mixes three passes of the tracks and keeps the seamless middle one."""
    mixed = os.path.join(work, "mix.wav")
    args = ["-m"]
    for path, vol in tracks:
        args += ["-v", vol, path]
    sox(*args, mixed, "reverb", reverb, "50", "60")
    sox(mixed, "-b", 16, out_path, "trim", f"{seconds:.5f}", f"{seconds:.5f}",
        "fade", "q", "0.03", "-0", "0.03", "norm", "-1", "pad", "0", f"{tail}")


CHORDS_NOIR = [  # D minor, one chord a bar: root and three upper voices (midi)
    (38, (62, 65, 69)), (43, (62, 65, 70)), (45, (61, 64, 67)), (38, (60, 65, 69)), (46, (62, 65, 69)),
    (43, (62, 65, 70)), (40, (62, 64, 67)), (38, (60, 65, 69)), (43, (62, 65, 70)), (45, (61, 64, 67)),
]


def home_music(path, work):
    beat, bars = 60 / 84, len(CHORDS_NOIR)
    beats = bars * 4
    bass, voices, ride, brush, vibes = [], [[], [], []], [], [], []
    for b, (root, upper) in enumerate(CHORDS_NOIR):
        nxt = CHORDS_NOIR[(b + 1) % bars][0]
        for i, m in enumerate((root, root + 7, root + 12, nxt + (1 if nxt < root + 6 else -1))):
            bass.append((b * 4 + i, 1, m, 0.9))
        for v, m in enumerate(upper):
            voices[v].append((b * 4, 4, m, 0.22))
        for i in range(4):
            ride.append((b * 4 + i, 0.3, 0.16))
            if i % 2:
                brush.append((b * 4 + i + 0.66, 0.2, 0.12))
    motif = [(0, 1.5, 74), (1.5, 0.5, 72), (2, 1, 69), (3, 1, 67)]
    for bar in (0, 1, 4, 5, 7):
        shift = 0 if bar in (0, 4) else -2
        vibes += [(bar * 4 + s, length, m + shift, 0.5) for s, length, m in motif]
    tracks = []
    parts = [("bass", bass, "pluck", 0.9, ("lowpass", "700")), ("vibes", vibes, "pluck", 0.5, ("lowpass", "3500"))]
    parts += [(f"pad{v}", notes, "sine", 0.9, ("tremolo", "5", "25")) for v, notes in enumerate(voices)]
    for name, notes, kind, vol, post in parts:
        p = os.path.join(work, name + ".wav")
        render_track(p, _repeat(notes, beats), beat, beats * 3, kind, attack=0.3 if kind == "sine" else 0.004,
                     release=1.0 if kind == "sine" else None, post=post)
        tracks.append((p, vol))
    for name, hits, band, vol in (("ride", ride, ("highpass", "7000"), 0.5), ("brush", brush, ("bandpass", "3000", "2000"), 0.5)):
        p = os.path.join(work, name + ".wav")
        noise_track(p, _repeat(hits, beats), beat, beats * 3, "pinknoise", band)
        tracks.append((p, vol))
    mix_loop(path, tracks, beats * beat, work)


CHORDS_SUSPENSE = [57, 57, 53, 52, 57, 57, 50, 52, 53, 52, 57, 52]  # A minor roots, one a bar


def play_music(wav_path, mp3_path, work):
    beat, bars = 60 / 108, len(CHORDS_SUSPENSE)
    beats = bars * 4
    ostinato, drone, tick, celesta = [], [], [], []
    for b, root in enumerate(CHORDS_SUSPENSE):
        third = 4 if root == 52 else 3
        for i, step in enumerate((0, 7, 12, 7, third + 12, 7, 12, 7)):
            ostinato.append((b * 4 + i * 0.5, 0.5, root + step, 0.55))
        drone.append((b * 4, 4, root - 24, 0.5))
        for i in range(4):
            tick.append((b * 4 + i, 0.08, 0.35 if i == 0 else 0.2))
    for bar, m in ((1, 76), (3, 75), (5, 76), (7, 80), (9, 77), (11, 76)):
        celesta += [(bar * 4 + 2, 1, m, 0.4), (bar * 4 + 3, 1, m - 3, 0.35)]
    tracks = []
    for name, notes, kind, vol, attack, release, post in (
        ("ostinato", ostinato, "pluck", 0.8, 0.004, None, ("lowpass", "2500")),
        ("drone", drone, "sine", 0.8, 0.4, 1.2, ("tremolo", "3", "30")),
        ("celesta", celesta, "pluck", 0.6, 0.004, None, ()),
    ):
        p = os.path.join(work, name + ".wav")
        render_track(p, _repeat(notes, beats), beat, beats * 3, kind, attack, release, post)
        tracks.append((p, vol))
    p = os.path.join(work, "tick.wav")
    noise_track(p, _repeat(tick, beats), beat, beats * 3, "whitenoise", ("bandpass", "2500", "800"))
    tracks.append((p, 0.5))
    # The encoder rounds the end up to a whole frame; a little silence there
    # keeps its ringing out of the loop's last samples.
    mix_loop(wav_path, tracks, beats * beat - 0.03, work, reverb=30, tail=0.03)
    subprocess.run(
        ["lame", "--quiet", "--noreplaygain", "-b", "128", "--cbr", "-q", "2", "-m", "m", wav_path, mp3_path],
        check=True,
    )


def effect(path, work, notes, kind="pluck", beat=1.0, reverb=None, extra=(), peak=-2):
    raw = os.path.join(work, "raw.wav")
    total = max(s + length for s, length, _, _ in notes) + (0.4 if reverb else 0.02)
    render_track(raw, notes, beat, total / beat, kind)
    chain = ["reverb", reverb, "50", "40"] if reverb else []
    sox(raw, "-b", 16, path, *chain, *extra, "fade", "q", "0.002", "-0", "0.05", "norm", peak)


def write_effects(out, work):
    # Each effect is normalised by its peak. The dense ones peak lower, so that
    # over a tenth of a second they sound about as loud as a find: the hint's
    # held sine at -4 dBFS, the miss's square buzz at -9.
    effect(os.path.join(work, "Button Tap.wav"), work, [(0, 0.07, 84, 1.0)], extra=("highpass", "300"))
    effect(os.path.join(work, "Correct_tap.wav"), work, [(0, 0.1, 88, 0.9), (0.1, 0.35, 95, 1.0)], reverb=30)
    effect(os.path.join(work, "Hints.wav"), work,
           [(i * 0.07, 0.07, m, 0.8) for i, m in enumerate((84, 88, 91, 96))] + [(0.28, 0.4, 100, 0.6)],
           kind="sine", reverb=50, peak=-4)
    effect(os.path.join(work, "level_end.wav"), work,
           [(0, 0.3, 62, 0.8), (0.3, 0.3, 69, 0.8), (0.6, 0.3, 73, 0.8), (0.9, 0.8, 74, 1.0)], reverb=50)
    wrong = os.path.join(work, "Wrong_tap.wav")
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, wrong, "synth", "0.3", "square", "150:95",
        "lowpass", "900", "fade", "q", "0.005", "0.3", "0.12", "norm", "-9")
    for name in ("Button Tap.wav", "Correct_tap.wav", "Hints.wav", "level_end.wav", "Wrong_tap.wav"):
        os.replace(os.path.join(work, name), os.path.join(out, name))


def write_sound(name, out):
    """Writes one job's files; jobs: 'effects', 'home', 'play'."""
    work = tempfile.mkdtemp(prefix=".tmp-sound-", dir=out)
    try:
        if name == "effects":
            write_effects(out, work)
        elif name == "home":
            tmp = os.path.join(work, "Lunch_Music.wav")
            home_music(tmp, work)
            os.replace(tmp, os.path.join(out, "Lunch_Music.wav"))
        elif name == "play":
            wav, mp3 = os.path.join(work, "start.wav"), os.path.join(work, "Start.mp3")
            play_music(wav, mp3, work)
            os.replace(mp3, os.path.join(out, "Start.mp3"))
    finally:
        shutil.rmtree(work, ignore_errors=True)

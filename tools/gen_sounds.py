#!/usr/bin/env python3
"""Synthesises every sound clip of the game into assets/sounds/.

Standard library only, deterministic (fixed seeds): running it again gives
byte-identical files. Everything is mono 22050 Hz 16-bit. Effects peak near
-3 dBFS, the music near -14 dBFS so it sits under the effects.

Usage: gen_sounds.py [output_dir]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- helpers

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buf, sig, start_s=0.0, gain=1.0, wrap=False):
    """Adds sig into buf at start_s. With wrap, what runs past the end
    continues at the start, which is how the music loops without a seam."""
    start = int(round(start_s * RATE))
    n = len(buf)
    for i, v in enumerate(sig):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def fade(sig, fade_in=0.004, fade_out=0.012):
    """Short ramps at both ends so no clip starts or stops with a click."""
    n = len(sig)
    a = min(n // 2, int(fade_in * RATE))
    b = min(n // 2, int(fade_out * RATE))
    for i in range(a):
        sig[i] *= i / a
    for i in range(b):
        sig[n - 1 - i] *= i / b
    return sig


def normalise(sig, peak_dbfs):
    peak = max(abs(v) for v in sig) or 1.0
    g = 10 ** (peak_dbfs / 20.0) / peak
    return [v * g for v in sig]


def lowpass(sig, cutoff):
    """One-pole low-pass; enough to take the edge off noise and buzz."""
    x = math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for v in sig:
        y = (1 - x) * v + x * y
        out.append(y)
    return out


def highpass(sig, cutoff):
    low = lowpass(sig, cutoff)
    return [a - b for a, b in zip(sig, low)]


def tone(freq, seconds, partials=((1, 1.0),), decay=None, attack=0.005,
         vibrato=0.0, vib_rate=5.0, vib_delay=0.0, glide_to=None):
    """A note made of harmonic (or inharmonic) partials with an envelope.
    decay: seconds for the level to fall by 1/e (None = flat)."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    top = max(freq, glide_to or freq) * (1 + vibrato)
    partials = [(r, a) for r, a in partials if top * r < 0.45 * RATE]  # no aliasing
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (t / seconds)
        if vibrato and t > vib_delay:
            ramp = min(1.0, (t - vib_delay) / 0.3)
            f *= 1.0 + vibrato * ramp * math.sin(TAU * vib_rate * t)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        s = 0.0
        for k, (ratio, amp) in enumerate(partials):
            phases[k] += TAU * f * ratio / RATE
            s += amp * math.sin(phases[k])
        out[i] = s * env
    return out


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(int(round(seconds * RATE)))]


def envelope(sig, points):
    """Piecewise-linear gain through (time, level) points."""
    out = []
    for i, v in enumerate(sig):
        t = i / RATE
        for (t0, l0), (t1, l1) in zip(points, points[1:]):
            if t0 <= t <= t1:
                g = l0 + (l1 - l0) * (t - t0) / ((t1 - t0) or 1)
                break
        else:
            g = points[-1][1]
        out.append(v * g)
    return out


def write_wav(path, sig):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for v in sig:
            frames += struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
        w.writeframes(bytes(frames))


def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.2), (3, 0.06))


# ---------------------------------------------------------------- effects

def blup():
    # A water-drop pop: a quick downward glide with a fast decay.
    s = tone(880, 0.13, partials=((1, 1.0), (2, 0.15)), decay=0.035,
             attack=0.002, glide_to=360)
    return normalise(fade(s, 0.002, 0.02), -3)


def start():
    # Rising major-pentatonic arpeggio, bell-like, notes overlapping.
    buf = silence(0.62)
    for k, semi in enumerate((3, 7, 10, 15)):  # C5 E5 G5 C6
        mix_into(buf, tone(note_hz(semi), 0.32, BELL, decay=0.12), k * 0.075)
    return normalise(fade(buf), -3)


def wrong():
    # Dull low thud: a muffled buzz with a falling pitch and a noise knock.
    buzz = tone(130, 0.26, partials=((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14)),
                decay=0.08, attack=0.003, glide_to=95)
    buzz = lowpass(buzz, 700)
    knock = lowpass(noise(0.06, 3), 400)
    knock = envelope(knock, [(0, 1.0), (0.06, 0.0)])
    buf = silence(0.3)
    mix_into(buf, buzz)
    mix_into(buf, knock, gain=0.6)
    return normalise(fade(buf, 0.002, 0.03), -3)


def delete():
    # Soft swish: band-limited noise that swells and fades.
    n = highpass(lowpass(noise(0.2, 5), 3500), 600)
    n = envelope(n, [(0, 0.0), (0.06, 1.0), (0.2, 0.0)])
    return normalise(fade(n), -6)


def wrong_ans():
    # Two descending tones: "uh-oh".
    buf = silence(0.58)
    tri = ((1, 1.0), (3, 0.11), (5, 0.04))
    mix_into(buf, fade(tone(note_hz(-2), 0.2, tri, decay=0.5, attack=0.01)), 0.0)
    mix_into(buf, fade(tone(note_hz(-7), 0.34, tri, decay=0.35, attack=0.01,
                            vibrato=0.01, vib_rate=6)), 0.2)
    return normalise(fade(buf), -5)  # sustained, so a little lower


def reward():
    # Cheerful fanfare of about a second: a quick run up and a held chord.
    buf = silence(1.15)
    brass = ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15), (5, 0.08))
    for k, semi in enumerate((3, 7, 10)):  # C5 E5 G5
        mix_into(buf, fade(tone(note_hz(semi), 0.16, brass, decay=0.25)), k * 0.1)
    for semi in (15, 10, 19):  # C6 with G5 and E6 under it
        mix_into(buf, fade(tone(note_hz(semi), 0.8, brass, decay=0.45,
                                attack=0.015, vibrato=0.006, vib_delay=0.15),
                           fade_out=0.2), 0.3, gain=0.6)
    mix_into(buf, tone(note_hz(27), 0.6, BELL, decay=0.2), 0.3, gain=0.25)  # sparkle
    return normalise(fade(lowpass(buf, 6000), 0.003, 0.1), -3)


def coins():
    # Very short bright clink with inharmonic (metallic) partials.
    metal = ((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.9, 0.1))
    s = tone(2100, 0.11, metal, decay=0.03, attack=0.001)
    s2 = tone(2650, 0.09, metal, decay=0.025, attack=0.001)
    buf = silence(0.12)
    mix_into(buf, s)
    mix_into(buf, s2, 0.018, gain=0.6)
    return normalise(fade(buf, 0.001, 0.015), -4)


def freeprize():
    # Wheel ratchet: clicks that speed up over a low whirr.
    length = 1.1
    buf = silence(length)
    t, k = 0.0, 0
    while t < length - 0.05:
        click = tone(1800 + 300 * (k % 2), 0.025, ((1, 1.0), (2.3, 0.4)),
                     decay=0.006, attack=0.0005)
        mix_into(buf, click, t, gain=0.8)
        rate = 7 + 18 * (t / length)  # clicks per second
        t += 1.0 / rate
        k += 1
    whirr = lowpass(noise(length, 9), 500)
    whirr = envelope(whirr, [(0, 0.0), (0.3, 0.5), (length, 0.3)])
    mix_into(buf, whirr, gain=0.5)
    return normalise(fade(buf, 0.005, 0.06), -3)


# ---------------------------------------------------------------- music

def tanpura_pluck(freq, seconds, seed):
    """A plucked drone string: many harmonics whose levels swell and shimmer
    at their own slow rates, the buzzing bridge of a tanpura in miniature."""
    rnd = random.Random(seed)
    harmonics = []
    for n in range(1, 11):
        harmonics.append((n * freq * (1 + rnd.uniform(-0.0004, 0.0004)),
                          1.0 / n ** 0.9,
                          0.25 + 0.11 * n + rnd.uniform(0, 0.1),
                          rnd.uniform(0, TAU),
                          0.05 * n))  # higher harmonics bloom a little later
    total = int(seconds * RATE)
    out = [0.0] * total
    for f, amp, rate, ph, bloom in harmonics:
        step = TAU * f / RATE
        wob = TAU * rate / RATE
        p = 0.0
        for i in range(total):
            t = i / RATE
            env = math.exp(-t / 1.6) * min(1.0, t / (0.01 + bloom))
            shimmer = 0.65 + 0.35 * math.sin(wob * i + ph)
            out[i] += amp * env * shimmer * math.sin(p)
            p += step
    return out


def flute(freq, seconds, seed):
    """Breathy bansuri-like note: soft attack, gentle vibrato, a little air."""
    body = tone(freq, seconds, ((1, 1.0), (2, 0.18), (3, 0.05)), attack=0.09,
                vibrato=0.006, vib_rate=5.2, vib_delay=0.25)
    air = highpass(lowpass(noise(seconds, seed), 2500), 800)
    return fade([b + 0.04 * a for b, a in zip(body, air)], 0.0, 0.25)  # a soft release


def music():
    # Key of D. One tanpura cycle (Pa, Sa', Sa', Sa) is 4 s; 5 cycles loop.
    bar = 4.0
    bars = 5
    length = bar * bars
    buf = silence(length)
    sa = 146.83  # D3
    cycle = ((sa * 1.5 / 2, 0.0), (sa, 1.0), (sa, 2.0), (sa / 2, 3.0))
    for b in range(bars):
        for k, (f, at) in enumerate(cycle):
            mix_into(buf, tanpura_pluck(f, 3.8, seed=b * 10 + k), b * bar + at,
                     gain=0.55, wrap=True)
    # Sparse pentatonic melody over the drone (Sa Re Ga Pa Dha).
    D4, E4, FS4, A4, B4, D5 = 293.66, 329.63, 369.99, 440.0, 493.88, 587.33
    phrase = [
        (0.5, A4, 1.2), (1.8, B4, 0.6), (2.5, A4, 1.4),
        (4.6, FS4, 0.9), (5.6, E4, 0.6), (6.3, D4, 1.6),
        (9.0, D5, 1.0), (10.1, B4, 0.7), (10.9, A4, 1.8),
        (13.2, FS4, 0.8), (14.1, A4, 0.6), (14.8, E4, 1.0), (15.9, D4, 2.4),
    ]
    for k, (at, f, dur) in enumerate(phrase):
        mix_into(buf, flute(f, dur, seed=100 + k), at, gain=0.22, wrap=True)
    # Prime the filter with the tail so its state at the start matches the
    # end: the loop point then has no seam.
    tail = buf[-2000:]
    buf = lowpass(tail + buf, 5000)[len(tail):]
    return normalise(buf, -14)


CLIPS = {
    "blup.wav": blup,
    "start.wav": start,
    "wrong.wav": wrong,
    "delete.wav": delete,
    "WrongAns.wav": wrong_ans,
    "reward.wav": reward,
    "coins.wav": coins,
    "freeprize.wav": freeprize,
    "music.wav": music,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        sig = make()
        write_wav(os.path.join(out_dir, name), sig)
        print("%-14s %6.2f s" % (name, len(sig) / RATE))


if __name__ == "__main__":
    main()

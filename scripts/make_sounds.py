#!/usr/bin/env python3
"""Synthesises the game's sound effects as Ogg Vorbis files in content/sounds/.

Every effect is built from sine waves, simple waveforms and filtered noise with envelopes, using
only the standard library, so the files can be made again on any machine:
    python3 scripts/make_sounds.py
The output is mono at 22050 Hz, 16-bit samples encoded by oggenc (Debian's vorbis-tools) at a
quality that keeps the effects clean at a tenth of the WAV size; the game decodes and converts
them to its mixer's format when it loads.
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


def seconds(s):
    return int(s * RATE)


def env(t, attack, decay):
    """A fast rise over `attack` seconds, then an exponential fall with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def tone(freq_at, n, shape=math.sin):
    """A tone whose frequency may change over time: freq_at(t) in Hz."""
    phase, out = 0.0, []
    for i in range(n):
        phase += 2.0 * math.pi * freq_at(i / RATE) / RATE
        out.append(shape(phase))
    return out


def saw(phase):
    return (phase / math.pi) % 2.0 - 1.0


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def button_press(rng):
    n = seconds(0.09)
    pop = tone(lambda t: 900 - 4000 * t, n)
    return [0.7 * s * env(i / RATE, 0.002, 0.025) for i, s in enumerate(pop)]


def step(rng):
    n = seconds(0.16)
    thud = tone(lambda t: 110 - 250 * t, n)
    scuff = lowpass(noise(n, rng), 900)
    return [(0.8 * thud[i] + 1.2 * scuff[i]) * env(i / RATE, 0.003, 0.04) for i in range(n)]


def car_pass(rng):
    n = seconds(1.4)
    # An engine's buzz that drops in pitch as it goes by, swelling and fading.
    buzz = tone(lambda t: 95 - 25 * math.tanh((t - 0.7) * 5), n, saw)
    buzz = lowpass(buzz, 700)
    rumble = lowpass(noise(n, rng), 300)
    out = []
    for i in range(n):
        t = i / RATE
        swell = math.exp(-((t - 0.7) / 0.35) ** 2)
        out.append((0.9 * buzz[i] + 0.6 * rumble[i]) * swell)
    return out


def car_hit(rng):
    n = seconds(0.6)
    crash = lowpass(noise(n, rng), 3000)
    thump = tone(lambda t: 70 - 40 * t, n)
    return [(0.9 * crash[i] * env(i / RATE, 0.002, 0.12) + 0.9 * thump[i] * env(i / RATE, 0.004, 0.15))
            for i in range(n)]


def splash(rng):
    n = seconds(0.9)
    wash = lowpass(noise(n, rng), 2200)
    out = [0.9 * wash[i] * env(i / RATE, 0.02, 0.2) for i in range(n)]
    # Bubbles: short rising chirps scattered over the tail.
    for _ in range(14):
        start = seconds(rng.uniform(0.05, 0.6))
        length = seconds(rng.uniform(0.03, 0.07))
        f0 = rng.uniform(500, 1100)
        bubble = tone(lambda t, f0=f0: f0 * (1 + 6 * t), length)
        for j, s in enumerate(bubble):
            if start + j < n:
                out[start + j] += 0.25 * s * env(j / RATE, 0.003, 0.02)
    return out


def coins(rng):
    n = seconds(1.1)
    out = [0.0] * n
    for k in range(12):
        start = seconds(k * 0.085)
        ding = mix(tone(lambda t: 1318.5, seconds(0.18)), [0.6 * s for s in tone(lambda t: 1975.5, seconds(0.18))])
        for j, s in enumerate(ding):
            if start + j < n:
                out[start + j] += 0.35 * s * env(j / RATE, 0.001, 0.05)
    return out


def voice(pitch_at, n, formants, rng):
    """A buzzing voice: a sawtooth at the pitch, shaped by a few resonances (formants)."""
    source = tone(pitch_at, n, saw)
    breath = noise(n, rng)
    source = [source[i] + 0.15 * breath[i] for i in range(n)]
    out = [0.0] * n
    for f, gain in formants:
        # A two-pole resonator at each formant.
        r = math.exp(-math.pi * 120.0 / RATE)
        c1, c2 = 2 * r * math.cos(2 * math.pi * f / RATE), -r * r
        y1 = y2 = 0.0
        for i in range(n):
            y = (1 - r) * source[i] + c1 * y1 + c2 * y2
            y2, y1 = y1, y
            out[i] += gain * y
    peak = max(abs(s) for s in out) or 1.0
    return [s / peak for s in out]


def laugh(rng):
    n = seconds(1.3)
    ha = voice(lambda t: 240 - 40 * t, n, [(750, 1.0), (1250, 0.6), (2600, 0.2)], rng)
    out = []
    for i in range(n):
        t = i / RATE
        syllable = (t % 0.2) / 0.2  # "ha" five or six times
        gate = math.sin(math.pi * min(syllable / 0.6, 1.0)) if syllable < 0.6 else 0.0
        out.append(0.75 * ha[i] * gate * min(1.0, (1.3 - t) / 0.3))
    return out


def fright(rng):
    n = seconds(0.9)
    # A rising "aah!" with a tremble in it.
    cry = voice(lambda t: 330 + 220 * min(t / 0.25, 1.0) + 18 * math.sin(t * 2 * math.pi * 9), n,
                [(900, 1.0), (1400, 0.7), (2900, 0.3)], rng)
    return [0.8 * cry[i] * env(i / RATE, 0.03, 0.35) for i in range(n)]


def arpeggio(notes, note_length, rng, slide=False):
    out = []
    for k, f in enumerate(notes):
        length = seconds(note_length * (2.5 if k == len(notes) - 1 else 1.0))
        if slide:
            f_next = notes[k + 1] if k + 1 < len(notes) else f * 0.94
            freq = lambda t, f=f, g=f_next, d=length / RATE: f + (g - f) * t / d
        else:
            freq = lambda t, f=f: f
        body = mix(tone(freq, length), [0.4 * s for s in tone(lambda t, q=freq: 2 * q(t), length)])
        out += [0.45 * s * env(j / RATE, 0.01, note_length * 1.5) for j, s in enumerate(body)]
    return out


def level_won(rng):
    return arpeggio([523.25, 659.25, 783.99, 1046.5], 0.11, rng)


def level_lost(rng):
    return arpeggio([392.0, 369.99, 349.23, 329.63], 0.22, rng, slide=True)


def game_over(rng):
    n = seconds(1.0)
    low = tone(lambda t: 220 - 90 * t, n, saw)
    return [0.5 * s * env(i / RATE, 0.01, 0.4) for i, s in enumerate(lowpass(low, 1200))]


def whoosh(rng):
    # Air torn by the flying victim: noise swept down through a resonance, swelling and fading.
    n = seconds(0.55)
    src = noise(n, rng)
    out, y1, y2 = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        f = 1800 - 1400 * (t / 0.55)
        r = math.exp(-math.pi * 350.0 / RATE)
        c1, c2 = 2 * r * math.cos(2 * math.pi * f / RATE), -r * r
        y = (1 - r) * src[i] + c1 * y1 + c2 * y2
        y2, y1 = y1, y
        swell = math.sin(math.pi * min(t / 0.55, 1.0)) ** 1.5
        out.append(y * swell)
    return out


def gauge_tick(rng):
    # A short bright tick; the game raises its pitch as the gauge fills.
    n = seconds(0.06)
    body = mix(tone(lambda t: 1100, n), [0.5 * s for s in tone(lambda t: 2200, n)])
    return [s * env(i / RATE, 0.001, 0.012) for i, s in enumerate(body)]


def snore(rng):
    # A sleeper's breath in, rattling low, and a soft whistle out.
    n = seconds(1.7)
    rattle = lowpass(tone(lambda t: 60 + 25 * t, n, saw), 500)
    breath = lowpass(noise(n, rng), 700)
    whistle = tone(lambda t: 700 - 150 * t, n)
    out = []
    for i in range(n):
        t = i / RATE
        inhale = math.sin(math.pi * min(t / 0.9, 1.0)) if t < 0.9 else 0.0
        flutter = 0.6 + 0.4 * math.sin(2 * math.pi * 28 * t)
        exhale = math.sin(math.pi * (t - 1.0) / 0.7) if 1.0 <= t < 1.7 else 0.0
        out.append(inhale * (0.9 * rattle[i] * flutter + 0.3 * breath[i]) + exhale * (0.12 * whistle[i] + 0.35 * breath[i]))
    return out


def add_circular(out, start, samples):
    """Adds samples into a loop, the tail past its end wrapping round to its start."""
    for j, s in enumerate(samples):
        out[(start + j) % len(out)] += s


def music(rng):
    # A light loop of four bars (C, A minor, F, G): plucked arpeggios over a soft bass, 8 s.
    bar = 2.0
    n = seconds(4 * bar)
    out = [0.0] * n
    chords = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    pattern = [0, 1, 2, 1, 0, 2, 1, 2]  # eighth notes of a bar
    for b, chord in enumerate(chords):
        bass_len = seconds(bar)
        bass = tone(lambda t, f=chord[0] / 2: f, bass_len)
        add_circular(out, seconds(b * bar), [0.35 * s * env(j / RATE, 0.02, 0.6) for j, s in enumerate(bass)])
        for k, idx in enumerate(pattern):
            f = chord[idx] * 2
            length = seconds(0.5)
            pluck = mix(tone(lambda t, f=f: f, length), [0.3 * s for s in tone(lambda t, f=f: 2 * f, length)])
            add_circular(out, seconds(b * bar + k * bar / 8), [0.25 * s * env(j / RATE, 0.004, 0.13) for j, s in enumerate(pluck)])
    return out


def ambience(rng):
    # Outdoors: a soft wind that rises and falls, and a few birds, 12 s that loop without a seam.
    n = seconds(12.0)
    overlap = seconds(1.0)
    wind = lowpass(lowpass(noise(n + overlap, rng), 400), 600)
    # The extra second fades into the start, so the end runs on into the beginning.
    for j in range(overlap):
        a = j / overlap
        wind[j] = wind[j] * a + wind[n + j] * (1 - a)
    out = []
    for i in range(n):
        t = i / RATE
        gust = 0.6 + 0.4 * math.sin(2 * math.pi * t / 6.0) * math.sin(2 * math.pi * t / 4.0)
        out.append(2.5 * wind[i] * gust)
    for _ in range(7):
        start = seconds(rng.uniform(0.3, 11.0))
        for c in range(rng.randint(2, 4)):
            length = seconds(0.07)
            f0 = rng.uniform(2600, 3600)
            chirp = tone(lambda t, f0=f0: f0 + 9000 * t, length)
            add_circular(out, start + c * seconds(0.11), [0.12 * s * env(j / RATE, 0.005, 0.02) for j, s in enumerate(chirp)])
    return out


EFFECTS = {
    "button_press": button_press,
    "step": step,
    "car_pass": car_pass,
    "car_hit": car_hit,
    "splash": splash,
    "coins": coins,
    "laugh": laugh,
    "fright": fright,
    "level_won": level_won,
    "level_lost": level_lost,
    "game_over": game_over,
    "whoosh": whoosh,
    "gauge_tick": gauge_tick,
    "snore": snore,
    "music": music,
    "ambience": ambience,
}
# Loops: written without the fades at their ends, which would be heard at every turn.
LOOPS = {"music", "ambience"}


def write_wav(path, samples, loop=False):
    # Every effect peaks at the same level; the game sets each one's loudness when it plays it.
    peak = max(abs(s) for s in samples) / 0.9
    # A few milliseconds of fade at both ends, so no effect starts or stops with a click.
    fade = seconds(0.004)
    data = bytearray()
    for i, s in enumerate(samples):
        g = 1.0 if loop else min(1.0, i / fade, (len(samples) - 1 - i) / fade)
        data += struct.pack("<h", int(max(-1.0, min(1.0, s / peak * g)) * 32000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def write_ogg(path, samples, loop=False):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "effect.wav")
        write_wav(wav, samples, loop)
        # A fixed stream serial number: the same file every run.
        subprocess.run(["oggenc", "--quiet", "--quality", "3", "--serial", "1", "--discard-comments",
                        "-o", path, wav], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in EFFECTS.items():
        rng = random.Random(name)  # the same file every run
        path = os.path.join(OUT, name + ".ogg")
        write_ogg(path, make(rng), loop=name in LOOPS)
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()

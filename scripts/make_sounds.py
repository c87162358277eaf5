#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/ as mono 22,050 Hz 16-bit WAV files.

Regenerate after editing this script (Python 3, standard library only):
    python3 scripts/make_sounds.py           # writes every sound
    python3 scripts/make_sounds.py --check   # names any committed sound it would change
The .wav files it writes are content and are committed; the script is their source.

Everything is made from sines, a few shaped waves and our own seeded noise, so a run gives the
same bytes every time. Loops hold a whole number of cycles of every partial and run their
filters round the loop twice, so they join without a click. Each sound is scaled to its own
peak below full scale; the game's sources set the mix on top of that.
"""
import math
import os
import struct
import sys

RATE = 22050
TAU = 2.0 * math.pi
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")

# The engine loop's firing rate at playback rate 1: 105 Hz is 210 samples a cycle exactly.
# The game's gear model knows it as the loop's rpm (3150 for a four-cylinder's two firings
# a turn).
ENGINE_HZ = 105


class Noise:
    """A small linear congruential generator: the same numbers on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def seconds(n):
    return int(round(n * RATE))


def silence(count):
    return [0.0] * count


def lowpass(samples, cutoff, loop=False):
    """One-pole low-pass; round a loop twice so its end leads into its start."""
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    out = list(samples)
    y = 0.0
    passes = 2 if loop else 1
    for _ in range(passes):
        for i, x in enumerate(samples):
            y += a * (x - y)
            out[i] = y
    return out


def highpass(samples, cutoff, loop=False):
    low = lowpass(samples, cutoff, loop)
    return [x - y for x, y in zip(samples, low)]


def mix_into(target, source, at=0, gain=1.0, wrap=False):
    n = len(target)
    for i, x in enumerate(source):
        j = at + i
        if wrap:
            j %= n
        elif j >= n:
            break
        target[j] += gain * x


def normalise(samples, peak):
    top = max(abs(x) for x in samples)
    return [x * peak / top for x in samples] if top > 0 else samples


def fade_ends(samples, start=0.003, end=0.02):
    a, b = seconds(start), seconds(end)
    out = list(samples)
    for i in range(min(a, len(out))):
        out[i] *= i / a
    for i in range(min(b, len(out))):
        out[-1 - i] *= i / b
    return out


def note_hz(name):
    """'A4' -> 440; sharps as '#'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    step = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        step += 1
        rest = rest[1:]
    return 440.0 * 2.0 ** ((step + 12 * (int(rest) - 4)) / 12.0)


def bell(hz, length, decay, partials=((1, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.06))):
    out = []
    for i in range(seconds(length)):
        t = i / RATE
        env = math.exp(-t / decay) * min(1.0, t / 0.002)
        out.append(env * sum(a * math.sin(TAU * hz * k * t) for k, a in partials))
    return out


def brass(hz, length, attack=0.03):
    """A bright held note: harmonics falling off, opening up over the attack."""
    out = []
    n = seconds(length)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * min(1.0, (n - i) / seconds(0.06))
        bright = min(1.0, t / (attack * 3))
        s = 0.0
        for k in range(1, 9):
            s += math.sin(TAU * hz * k * t) / k * (bright ** (k - 1) if k > 1 else 1.0)
        vibrato = 1.0 + 0.02 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.3)
        out.append(env * s * vibrato)
    return out


# --- the car ---------------------------------------------------------------------------------


def engine():
    """A four-cylinder's firing pulses: a rounded harmonic stack, a touch of uneven firing and
    combustion noise that rides on each pulse. 50 cycles of 105 Hz."""
    period = RATE // ENGINE_HZ
    cycles = 50
    n = period * cycles
    noise = Noise(11)
    grit = lowpass([noise.next() for _ in range(n)], 1800, loop=True)
    out = []
    for i in range(n):
        phase = (i % period) / period
        t = i / RATE
        s = 0.0
        for k, a in ((1, 1.0), (2, 0.55), (3, 0.42), (4, 0.22), (5, 0.16), (6, 0.09), (8, 0.05)):
            s += a * math.sin(TAU * ENGINE_HZ * k * t + 0.4 * k)
        # Every other firing a shade weaker: the rumble of a real crank (two cycles a turn).
        s += 0.12 * math.sin(TAU * ENGINE_HZ * 0.5 * t)
        pulse = math.exp(-phase * 5.0)
        out.append(s + 0.5 * pulse * grit[i])
    return normalise(out, 0.85)


def tyre_squeal():
    """A rubber howl wobbling round 1.1 kHz over scrubbing noise; half a second, every
    partial a whole number of cycles in it."""
    n = seconds(0.5)
    noise = Noise(23)
    scrub = highpass(lowpass([noise.next() for _ in range(n)], 3000, True), 600, True)
    out = []
    for i in range(n):
        t = i / RATE
        howl = math.sin(TAU * 1100 * t + 2.5 * math.sin(TAU * 6 * t))
        howl += 0.45 * math.sin(TAU * 1650 * t + 3.0 * math.sin(TAU * 8 * t + 1.0))
        howl += 0.2 * math.sin(TAU * 2420 * t + 1.5 * math.sin(TAU * 14 * t))
        swell = 0.8 + 0.2 * math.sin(TAU * 4 * t)
        out.append(swell * howl + 0.9 * scrub[i])
    return normalise(out, 0.85)


def impact(hard):
    """A body thump; the hard one adds a sheet-metal clang and a longer crunch."""
    length = 0.6 if hard else 0.3
    n = seconds(length)
    noise = Noise(31 if hard else 37)
    crunch = lowpass([noise.next() for _ in range(n)], 2500 if hard else 900)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        hz = 45 + 90 * math.exp(-t / 0.04)
        phase += TAU * hz / RATE
        s = math.sin(phase) * math.exp(-t / (0.12 if hard else 0.07))
        s += crunch[i] * math.exp(-t / (0.09 if hard else 0.03)) * (1.6 if hard else 0.9)
        if hard:
            for hz_k, a, d in ((430, 0.35, 0.15), (1170, 0.25, 0.1), (2210, 0.15, 0.06)):
                s += a * math.sin(TAU * hz_k * t) * math.exp(-t / d)
        out.append(s)
    return normalise(fade_ends(out, 0.0005, 0.05), 0.9)


def engine_start():
    """The starter's whirr, then the engine catching and settling to idle."""
    n = seconds(1.1)
    out = silence(n)
    catch = seconds(0.55)
    for i in range(catch):
        t = i / RATE
        whirr = math.sin(TAU * 210 * t) * (0.6 + 0.4 * math.sin(TAU * 11 * t))
        out[i] = 0.45 * whirr * min(1.0, t / 0.03)
    phase = 0.0
    for i in range(catch, n):
        t = (i - catch) / RATE
        # Catches and flares up, then falls back to a steady idle.
        hz = 30 + 60 * t / 0.12 if t < 0.12 else 35 + 55 * math.exp(-(t - 0.12) / 0.15)
        phase += TAU * hz / RATE
        s = sum(a * math.sin(k * phase) for k, a in ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.2)))
        out[i] = s * min(1.0, t / 0.02)
    return normalise(fade_ends(out, 0.003, 0.15), 0.8)


def nitro():
    """The boost's hiss and roar: bright noise over a low rush, half a second."""
    n = seconds(0.5)
    noise = Noise(41)
    white = [noise.next() for _ in range(n)]
    hiss = highpass(white, 2500, True)
    rush = lowpass(white, 300, True)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(0.6 * hiss[i] * (0.85 + 0.15 * math.sin(TAU * 10 * t)) + 2.5 * rush[i])
    return normalise(out, 0.8)


# --- the game's chimes -----------------------------------------------------------------------


def coin():
    """Two quick bell notes, a fourth apart."""
    out = silence(seconds(0.45))
    mix_into(out, bell(note_hz("B5"), 0.12, 0.05), 0)
    mix_into(out, bell(note_hz("E6"), 0.35, 0.11), seconds(0.07))
    return normalise(fade_ends(out), 0.85)


def checkpoint():
    """A rising major arpeggio, the last note ringing."""
    out = silence(seconds(0.7))
    for k, name in enumerate(("C6", "E6", "G6")):
        mix_into(out, bell(note_hz(name), 0.6 - 0.08 * k, 0.08 + 0.08 * k), seconds(0.06 * k))
    return normalise(fade_ends(out), 0.85)


def click():
    """A short dry tick for the buttons."""
    n = seconds(0.04)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(math.sin(TAU * 2000 * t) * math.exp(-t / 0.006) +
                   0.5 * math.sin(TAU * 3100 * t) * math.exp(-t / 0.003))
    return normalise(fade_ends(out, 0.0003, 0.01), 0.8)


def fanfare():
    """The finish: a rising call on bright horns, then the major chord held."""
    out = silence(seconds(2.4))
    beat = 0.15
    call = (("G4", 0, 1), ("C5", 1, 1), ("E5", 2, 1), ("G5", 3, 2), ("E5", 5, 1), ("G5", 6, 4))
    for name, start, length in call:
        mix_into(out, brass(note_hz(name), beat * length), seconds(beat * start), 0.8)
    chord_at = seconds(beat * 6)
    for name in ("C4", "E4", "G4", "C5"):
        mix_into(out, brass(note_hz(name), 2.4 - beat * 6, 0.08), chord_at, 0.35)
    for i in range(len(out)):
        t = i / RATE
        if t > 1.6:
            out[i] *= max(0.0, 1.0 - (t - 1.6) / 0.8)
    return normalise(fade_ends(out), 0.85)


# --- music -----------------------------------------------------------------------------------


def pluck(hz, length, decay=0.25):
    """A soft plucked string: a few harmonics, the upper ones dying first."""
    out = []
    for i in range(seconds(length)):
        t = i / RATE
        s = 0.0
        for k, a in ((1, 1.0), (2, 0.4), (3, 0.2), (4, 0.1)):
            s += a * math.sin(TAU * hz * k * t) * math.exp(-t * k / decay)
        out.append(s * min(1.0, t / 0.004))
    return out


def pad(hz, length):
    """A warm chord tone: two slightly detuned sines with a slow swell."""
    n = seconds(length)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.4) * min(1.0, (n - i) / seconds(0.4))
        s = math.sin(TAU * hz * t) + math.sin(TAU * hz * 1.004 * t) + 0.3 * math.sin(
            TAU * hz * 2 * t)
        out.append(env * s)
    return out


def bass(hz, length):
    n = seconds(length)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.005) * math.exp(-t / 0.35) * min(1.0, (n - i) / seconds(0.02))
        out.append(env * (math.sin(TAU * hz * t) + 0.25 * math.sin(TAU * hz * 2 * t)))
    return out


def kick():
    out = []
    phase = 0.0
    for i in range(seconds(0.25)):
        t = i / RATE
        phase += TAU * (50 + 110 * math.exp(-t / 0.03)) / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.09))
    return out


def hat(noise):
    n = seconds(0.05)
    white = highpass([noise.next() for _ in range(n)], 6000)
    return [x * math.exp(-i / seconds(0.012)) for i, x in enumerate(white)]


def chord(root, kind):
    steps = (0, 4, 7) if kind == "maj" else (0, 3, 7)
    base = note_hz(root)
    return [base * 2.0 ** (s / 12.0) for s in steps]


def music_menu():
    """Four easy bars at 96 beats a minute: a pad, a walking bass and a plucked arpeggio."""
    beat = 60.0 / 96
    out = silence(seconds(beat * 16))
    progression = (("C4", "maj"), ("A3", "min"), ("F3", "maj"), ("G3", "maj"))
    for bar, (root, kind) in enumerate(progression):
        at = bar * 4 * beat
        tones = chord(root, kind)
        for hz in tones:
            mix_into(out, pad(hz, 4 * beat), seconds(at), 0.12, wrap=True)
        for b, mul in enumerate((0.5, 0.5, 0.75, 0.5)):
            mix_into(out, bass(tones[0] * mul, beat), seconds(at + b * beat), 0.5, wrap=True)
        for e, index in enumerate((0, 1, 2, 1, 0, 2, 1, 2)):
            hz = tones[index] * 2
            mix_into(out, pluck(hz, 0.8), seconds(at + e * beat / 2), 0.22, wrap=True)
    return normalise(out, 0.8)


def music_level():
    """Four bars at 128 beats a minute: kick on the beat, hats between, an eighth-note bass
    and a short bell riff over A minor, F, C and G."""
    beat = 60.0 / 128
    out = silence(seconds(beat * 16))
    noise = Noise(53)
    progression = (("A3", "min"), ("F3", "maj"), ("C4", "maj"), ("G3", "maj"))
    riff = (2, None, 1, 2, None, 0, 1, None)
    thump = kick()
    for bar, (root, kind) in enumerate(progression):
        at = bar * 4 * beat
        tones = chord(root, kind)
        for b in range(4):
            mix_into(out, thump, seconds(at + b * beat), 0.7, wrap=True)
            mix_into(out, hat(noise), seconds(at + (b + 0.5) * beat), 0.18, wrap=True)
        for e in range(8):
            mul = 0.25 if e % 2 == 0 else 0.5
            mix_into(out, bass(tones[0] * mul * 2, beat / 2), seconds(at + e * beat / 2), 0.45,
                     wrap=True)
        for e, index in enumerate(riff):
            if index is not None:
                mix_into(out, bell(tones[index] * 2, 0.4, 0.12), seconds(at + e * beat / 2),
                         0.2, wrap=True)
        for hz in tones:
            mix_into(out, pad(hz, 4 * beat), seconds(at), 0.05, wrap=True)
    return normalise(out, 0.8)


SOUNDS = {
    "engine": engine,
    "tyre_squeal": tyre_squeal,
    "impact_soft": lambda: impact(False),
    "impact_hard": lambda: impact(True),
    "engine_start": engine_start,
    "nitro": nitro,
    "coin": coin,
    "checkpoint": checkpoint,
    "click": click,
    "fanfare": fanfare,
    "music_menu": music_menu,
    "music_level": music_level,
}


def wav_bytes(samples):
    pcm = bytearray()
    for x in samples:
        pcm += struct.pack("<h", max(-32767, min(32767, int(round(x * 32767)))))
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(pcm))
    return header + bytes(pcm)


def main(argv):
    check = "--check" in argv
    changed = []
    os.makedirs(ROOT, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(ROOT, name + ".wav")
        data = wav_bytes(make())
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                changed.append(name + ".wav")
            continue
        with open(path, "wb") as f:
            f.write(data)
    if changed:
        print("would change: " + ", ".join(changed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

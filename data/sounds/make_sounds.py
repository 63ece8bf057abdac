#!/usr/bin/env python3
"""Makes Zelvori's default sounds from nothing but arithmetic.

    connect.wav     a rising three-note chime, played when a session starts
    disconnect.wav  the same chime falling, played when a session ends
    alerta.mp3      a two-tone bell rung twice, the money warning
    click.wav       a short soft tick, the click of the strip's buttons

Every sound is synthesised here (sine partials under a bell envelope), so the
output is the same on every machine. alerta.mp3 is encoded with LAME's
command-line encoder (Debian package "lame"); without it only the WAV files
are made and the script says so.

    python3 make_sounds.py [OUTPUT_FOLDER]     (default: this script's folder)
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050  # Hz, mono, 16 bits: small files, enough for chimes


def note(freq, start, length, volume, partials=((1, 1.0), (2, 0.35), (3, 0.12)), decay=5.0):
    """A struck note: a few harmonics, a 6 ms attack and an exponential decay."""
    return (freq, start, length, volume, partials, decay)


def render(notes, seconds):
    n = int(RATE * seconds)
    out = [0.0] * n
    for freq, start, length, volume, partials, decay in notes:
        first = int(start * RATE)
        count = min(int(length * RATE), n - first)
        attack = int(0.006 * RATE)
        for i in range(count):
            t = i / RATE
            env = math.exp(-decay * t)
            if i < attack:
                env *= i / attack
            # The last 20 ms fade to nothing, so no note ends with a click.
            tail = count - i
            if tail < int(0.02 * RATE):
                env *= tail / (0.02 * RATE)
            s = 0.0
            for multiple, weight in partials:
                s += weight * math.sin(2 * math.pi * freq * multiple * t)
            out[first + i] += volume * env * s
    return out


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.8 * 32767 / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


C5, E5, G5, C6 = 523.25, 659.26, 783.99, 1046.50


def connect():
    return render([note(C5, 0.00, 0.6, 1.0), note(E5, 0.12, 0.6, 0.9),
                   note(G5, 0.24, 0.6, 0.85), note(C6, 0.36, 0.7, 0.7)], 1.1)


def disconnect():
    return render([note(C6, 0.00, 0.6, 0.7), note(G5, 0.12, 0.6, 0.85),
                   note(E5, 0.24, 0.6, 0.9), note(C5, 0.36, 0.8, 1.0)], 1.2)


def alert():
    bell = ((1, 1.0), (2.76, 0.3), (5.4, 0.1))  # the inharmonic partials of a small bell
    notes = []
    for start in (0.0, 0.5):
        notes.append(note(880.0, start, 0.45, 1.0, bell, 6.0))
        notes.append(note(1174.66, start + 0.18, 0.45, 0.9, bell, 6.0))
    return render(notes, 1.2)


def click():
    # A very short high tick with a softer body under it.
    return render([note(2400.0, 0.0, 0.03, 0.6, ((1, 1.0),), 180.0),
                   note(1200.0, 0.0, 0.03, 0.5, ((1, 1.0),), 120.0)], 0.035)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    write_wav(os.path.join(folder, "connect.wav"), connect())
    write_wav(os.path.join(folder, "disconnect.wav"), disconnect())
    write_wav(os.path.join(folder, "click.wav"), click())
    lame = shutil.which("lame")
    if not lame:
        print("make_sounds: lame is not installed, alerta.mp3 was not made", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "alerta.wav")
        write_wav(source, alert())
        # Constant bit rate, no tags: the same input gives the same bytes.
        subprocess.run([lame, "--quiet", "-m", "m", "-b", "64", "--noreplaygain", "-t",
                        source, os.path.join(folder, "alerta.mp3")], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

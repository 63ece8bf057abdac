#!/usr/bin/env python3
"""The delivered sounds are the generator's: made again, they come out byte for
byte the same (alerta.mp3 only where LAME is installed), and each is a short
mono sound that never reaches full scale."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.join(HERE, "..", "..", "data", "sounds")
WAVS = {"connect.wav": 1.5, "disconnect.wav": 1.5, "click.wav": 0.1}  # longest allowed, s


def main():
    faults = []
    with tempfile.TemporaryDirectory() as out:
        made = subprocess.run([sys.executable, os.path.join(SOUNDS, "make_sounds.py"), out],
                              capture_output=True, text=True)
        names = list(WAVS)
        if shutil.which("lame"):
            names.append("alerta.mp3")
            if made.returncode != 0:
                faults.append(f"make_sounds.py failed: {made.stderr}")
        for name in names:
            if not filecmp.cmp(os.path.join(out, name), os.path.join(SOUNDS, name), shallow=False):
                faults.append(f"{name}: the generator makes another file than the one delivered")
    for name, longest in WAVS.items():
        with wave.open(os.path.join(SOUNDS, name)) as w:
            seconds = w.getnframes() / w.getframerate()
            frames = w.readframes(w.getnframes())
            peak = max(abs(int.from_bytes(frames[i:i + 2], "little", signed=True))
                       for i in range(0, len(frames), 2))
            if w.getnchannels() != 1 or w.getsampwidth() != 2:
                faults.append(f"{name}: not 16-bit mono")
            if not 0 < seconds <= longest:
                faults.append(f"{name}: {seconds:.2f} s, longer than {longest} s")
            if not 1000 < peak < 32767:
                faults.append(f"{name}: peak {peak}, silent or clipped")
    with open(os.path.join(SOUNDS, "alerta.mp3"), "rb") as mp3:
        head = mp3.read(2)
        if len(head) < 2 or head[0] != 0xFF or (head[1] & 0xE0) != 0xE0:
            faults.append("alerta.mp3: does not begin with an MPEG audio frame")
    for f in faults:
        print(f)
    print("default sounds: " + ("faults found" if faults else "as the generator makes them"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the store watch agent's event sounds into data/Sound/Vendwatch/.

Each sound is a few short sine tones with soft edges, 16-bit mono at 22050 Hz,
so the files stay small and sound alike on every machine. Run it again after
changing a tune; the files are kept in the repository.
"""
import math
import os
import struct
import wave

RATE = 22050
FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Sound", "Vendwatch")

# Event name -> list of (frequency in Hz, seconds); frequency 0 is a pause.
TUNES = {
    "Start": [(523.25, 0.09), (659.25, 0.09), (783.99, 0.16)],   # rising chord: watching begins
    "NewUser": [(880.0, 0.07)],                                     # a light tick
    "BuyGoods": [(659.25, 0.08), (0, 0.03), (987.77, 0.10)],        # two bright notes
    "MakeOrder": [(783.99, 0.10), (987.77, 0.10), (1174.66, 0.10), (1567.98, 0.22)],  # fanfare
}


def samples(tune):
    for frequency, seconds in tune:
        count = int(RATE * seconds)
        fade = max(1, int(RATE * 0.01))
        for i in range(count):
            if frequency == 0:
                yield 0
                continue
            edge = min(1.0, i / fade, (count - 1 - i) / fade)
            yield int(0.45 * 32767 * edge * math.sin(2 * math.pi * frequency * i / RATE))


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for event, tune in TUNES.items():
        path = os.path.join(FOLDER, event + ".wav")
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", s) for s in samples(tune)))
        print(path)


if __name__ == "__main__":
    main()

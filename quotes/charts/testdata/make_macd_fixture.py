#!/usr/bin/env python3
"""Writes macd_1000.csv: 1,000 closing prices with their EMA12, EMA26, DIF,
DEA and MACD bar, computed here independently of the C++ code.

The EMA is written in its textbook form, E = a*x + (1 - a)*E' with
a = 2 / (n + 1), seeded with the first value. Closes are a seeded random walk
rounded to cents and then to single precision, as a K-line bar stores them.

Run from anywhere: python3 make_macd_fixture.py  (rewrites the file beside it)
"""
import os
import struct


def to_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def closes(count, seed=20240517):
    # A small linear congruential generator, so the series never depends on
    # the Python version's random module.
    state = seed
    price = 12.34
    out = []
    for _ in range(count):
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        step = ((state >> 33) / float(1 << 31) - 0.5) * 0.04  # +-2 % a bar
        price = max(0.5, price * (1.0 + step))
        out.append(to_float32(round(price, 2)))
    return out


def ema(values, n):
    a = 2.0 / (n + 1)
    out = []
    for i, x in enumerate(values):
        out.append(x if i == 0 else a * x + (1.0 - a) * out[-1])
    return out


def main():
    c = closes(1000)
    e12 = ema(c, 12)
    e26 = ema(c, 26)
    dif = [f - s for f, s in zip(e12, e26)]
    dea = ema(dif, 9)
    bar = [2.0 * (d - e) for d, e in zip(dif, dea)]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "macd_1000.csv")
    with open(path, "w") as f:
        f.write("close,ema12,ema26,dif,dea,macd\n")
        for row in zip(c, e12, e26, dif, dea, bar):
            f.write(",".join(repr(v) for v in row) + "\n")


if __name__ == "__main__":
    main()

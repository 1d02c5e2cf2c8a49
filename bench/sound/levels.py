#!/usr/bin/env python3
"""Levels of a play-through rendered by SDL's disk audio driver, beside its trace.

    levels.py MIX.raw TRACE.jsonl

MIX.raw is what the game's sound device put out: 32-bit float stereo at 44.1 kHz. The trace's
"sound" events say when each clip started (game time, which in a window is real time, give or
take the disk driver's own pacing: the meow is taken as the loudest 0.8 s from 1 s before to 3 s
after its trace time). For every meow it prints the mix's peak and RMS over the meow and, for the
music alone, over the 1.5 s before it; then the whole mix's peak and RMS.
"""
import json
import math
import struct
import sys

RATE = 44100
MEOW_SECONDS = 0.8
BEFORE_SECONDS = 1.5


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def read_mix(path):
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 8
    frames = struct.unpack("<%df" % (count * 2), data[: count * 8])
    # A frame's level is its louder channel: the game plays mono clips on both.
    return [max(abs(frames[2 * i]), abs(frames[2 * i + 1])) for i in range(count)]


def stats(mix, start, seconds):
    a, b = max(0, int(start * RATE)), min(len(mix), int((start + seconds) * RATE))
    if b <= a:
        return None
    part = mix[a:b]
    return max(part), math.sqrt(sum(x * x for x in part) / len(part))


def loudest(mix, start, end):
    """Start of the loudest MEOW_SECONDS window between start and end, in 50 ms steps."""
    best, best_at, at = -1.0, max(0.0, start), max(0.0, start)
    while at <= end:
        s = stats(mix, at, MEOW_SECONDS)
        if s and s[1] > best:
            best, best_at = s[1], at
        at += 0.05
    return best_at


def sounds(trace_path):
    out = []
    with open(trace_path) as f:
        for line in f:
            event = json.loads(line)
            if event.get("kind") == "sound" and event.get("event") == "play":
                out.append((event["t"], event.get("clip", "?")))
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: levels.py MIX.raw TRACE.jsonl")
    mix = read_mix(sys.argv[1])
    played = sounds(sys.argv[2])
    print("# %.1f s of mix, %d sounds started" % (len(mix) / RATE, len(played)))
    print("%-8s %8s %12s %12s %14s %14s" % ("clip", "t_s", "peak_dBFS", "rms_dBFS", "music_peak", "music_rms"))
    rises = []
    for t, clip in played:
        if not clip.startswith("meow"):
            continue
        others = [u for u, c in played if c != "music" and t - BEFORE_SECONDS - 0.5 < u < t + MEOW_SECONDS and u != t]
        at = loudest(mix, t - 1.0, t + 3.0)
        meow, before = stats(mix, at, MEOW_SECONDS), stats(mix, at - BEFORE_SECONDS, BEFORE_SECONDS)
        if not meow or not before:
            continue
        note = "  (other sounds near)" if others else ""
        print("%-8s %8.2f %12.1f %12.1f %14.1f %14.1f%s" % (clip, t, db(meow[0]), db(meow[1]), db(before[0]), db(before[1]), note))
        if not others:
            rises.append((db(meow[0]) - db(before[0]), db(meow[1]) - db(before[1])))
    whole = stats(mix, 0, len(mix) / RATE)
    if whole:
        print("whole mix: peak %.1f dBFS, rms %.1f dBFS" % (db(whole[0]), db(whole[1])))
    if rises:
        print("meow over music alone (median of %d): peak +%.1f dB, rms +%.1f dB" % (
            len(rises), sorted(r[0] for r in rises)[len(rises) // 2], sorted(r[1] for r in rises)[len(rises) // 2]))


if __name__ == "__main__":
    main()

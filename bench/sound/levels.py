#!/usr/bin/env python3
"""Levels of a play-through rendered by SDL's disk audio driver, beside its trace.

    levels.py MIX.raw TRACE.jsonl [SOUNDS_DIR]

MIX.raw is what the game's sound device put out: 32-bit float stereo at 44.1 kHz. The trace's
"sound" events say when each clip started (game time, which in a window is real time, give or
take the disk driver's own pacing: the meow is taken as the loudest 0.8 s from 1 s before to 3 s
after its trace time). For every meow it prints the mix's peak and RMS over the meow and, for the
music alone, over the 1.5 s before it; then the whole mix's peak and RMS.

With SOUNDS_DIR (the WAV sources of the built sounds, BUILD/sound-sources), it also sets the rewards and the kitten's voice
beside the tool sounds. The mix runs later than the trace by the sound buffer and, on a loaded
machine, by what the disk driver's pacing gains on the game (seconds over a visit), so the two
are lined up first: the clips' own envelopes, placed at their trace times, are slid along the
mix's envelope, 10 s of trace at a time. Then each start of a tool sound (soap, shower, towel,
dryer, snip, spray), a chime, a fanfare, a voice line, the kitten's giggle or purr ("kitten") or
a "not yet" is measured where it plays with no other
sound but the music: the gain it has there (the mix's power less the music's just before or
after it, over the clip's own power in the same blocks) applied to the whole clip, as an RMS. It prints each group's median and how far the chimes, the fanfare,
the voice, the kitten and the "not yet" lie from the tool sounds, in dB.
"""
import os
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


BLOCK = 0.01  # seconds of the envelopes
TOOLS = ("soap", "shower", "towel", "dryer", "snip", "spray")


def group_of(clip):
    if clip in TOOLS:
        return "tools"
    if clip in ("chime", "fanfare", "not_yet"):
        return clip
    if clip in ("giggle", "purr"):
        return "kitten"
    return "voice" if clip.split("/")[-1].startswith("voice_") else None  # "es/voice_..." too


def envelope(samples, rate):
    n = int(BLOCK * rate)
    return [sum(x * x for x in samples[i:i + n]) / n for i in range(0, len(samples) - n + 1, n)]


def read_clip(path):
    """Mono samples and rate of a 16-bit WAV file that sp_synth wrote."""
    import wave
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        rate, channels = w.getframerate(), w.getnchannels()
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [values[i] / 32768.0 for i in range(0, len(values), channels)], rate


def intervals(trace_path, sounds_dir):
    """(start, end, clip) in trace time for every sound but the music, loops until their stop."""
    events = []
    with open(trace_path) as f:
        for line in f:
            e = json.loads(line)
            if e.get("kind") == "sound" and e.get("clip") != "music":
                events.append(e)
    clips, out = {}, []
    for i, e in enumerate(events):
        if e.get("event") != "play":
            continue
        name = e.get("clip", "?")
        if name not in clips:
            path = os.path.join(sounds_dir, name + ".wav")
            clips[name] = read_clip(path) if os.path.exists(path) else ([], RATE)
        samples, rate = clips[name]
        end = e["t"] + len(samples) / rate
        if name in ("soap", "shower", "towel", "dryer"):
            stops = [x["t"] for x in events[i + 1:] if x.get("event") == "stop" and x.get("source") == e.get("source")]
            end = stops[0] if stops else e["t"]
        out.append((e["t"], end, name))
    return out, clips


def model(spans, clips, blocks):
    """The envelope the mix would have without the music: each clip's own, at its trace time."""
    env = [0.0] * blocks
    for start, end, name in spans:
        samples, rate = clips[name]
        own = envelope(samples, rate) if samples else []
        k0, k1 = int(start / BLOCK), min(blocks, int(end / BLOCK))
        for k in range(k0, k1):
            if own:
                env[k] += own[(k - k0) % len(own)]
    return env


def lags(mix_env, model_env, segment=10.0, most=8.0):
    """For each `segment` seconds of trace, the lag (s) at which the model best fits the mix."""
    out, per = [], int(segment / BLOCK)
    for a in range(0, len(model_env), per):
        part = model_env[a:a + per]
        if sum(part) <= 0:
            out.append(out[-1] if out else 0.0)
            continue
        best, best_lag = None, 0
        for lag in range(0, int(most / BLOCK)):
            seg = mix_env[a + lag:a + lag + len(part)]
            if len(seg) < len(part):
                break
            score = sum(m * x for m, x in zip(part, seg)) / math.sqrt(sum(x * x for x in seg) + 1e-30)
            if best is None or score > best:
                best, best_lag = score, lag
        out.append(best_lag * BLOCK)
    return out


def rewards_beside_tools(mix, trace_path, sounds_dir):
    mix_env = envelope(mix, RATE)
    spans, clips = intervals(trace_path, sounds_dir)
    lag = lags(mix_env, model(spans, clips, len(mix_env)))
    at = lambda t: t + lag[min(len(lag) - 1, int(t / 10.0))]
    busy = [(at(s), at(e)) for s, e, _ in spans]

    def quiet(k, skip):
        t = k * BLOCK
        return all(not (s <= t < e) for i, (s, e) in enumerate(busy) if i != skip)

    def music_near(k0, k1):
        for direction in (-1, 1):
            got, k = [], k0 - 5 if direction < 0 else k1 + 5
            while 0 <= k < len(mix_env) and len(got) < 40 and abs(k - k0) < 300:
                if quiet(k, -1):
                    got.append(mix_env[k])
                elif got:
                    break
                k += direction
            if len(got) >= 20:
                return sorted(got)[len(got) // 2]
        return None

    levels = {}
    for i, (start, end, name) in enumerate(spans):
        group = group_of(name)
        samples, rate = clips[name]
        if not group or not samples:
            continue
        own_env = envelope(samples, rate)
        whole = sum(own_env) / len(own_env)
        s, e = busy[i]
        k0 = int(round(s / BLOCK))
        # Blocks where only this sound and the music play, and the sound itself is not near silent.
        own = [k for k in range(k0 + 2, int(e / BLOCK))
               if quiet(k, i) and own_env[(k - k0) % len(own_env)] > 0.25 * whole][:80]
        if len(own) < 15:
            continue
        music = music_near(own[0], own[-1])
        if music is None:
            continue
        heard = sum(mix_env[k] for k in own) / len(own) - music
        made = sum(own_env[(k - k0) % len(own_env)] for k in own) / len(own)
        if heard > 0:
            # The gain the sound had in the mix, applied to the whole clip's own power.
            levels.setdefault(group, []).append(10 * math.log10(heard / made * whole))
    print("%-8s %6s %16s" % ("group", "count", "own_rms_dBFS"))
    medians = {}
    for group in ("tools", "chime", "fanfare", "voice", "kitten", "not_yet"):
        if group in levels:
            values = sorted(levels[group])
            medians[group] = values[len(values) // 2]
            print("%-8s %6d %16.1f   (%.1f to %.1f)" % (group, len(values), medians[group], values[0], values[-1]))
    for group in ("chime", "fanfare", "voice", "kitten", "not_yet"):
        if group in medians and "tools" in medians:
            print("%s against the tool sounds: %+.1f dB" % (group, medians[group] - medians["tools"]))


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: levels.py MIX.raw TRACE.jsonl [SOUNDS_DIR]")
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
    if len(sys.argv) == 4:
        rewards_beside_tools(mix, sys.argv[2], sys.argv[3])


if __name__ == "__main__":
    main()

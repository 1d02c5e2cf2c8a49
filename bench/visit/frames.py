#!/usr/bin/env python3
"""The frames of a traced visit (--trace T --profile) that matter for hitches.

    python3 bench/visit/frames.py TRACE [TRACE...]

For each trace: the longest frame after the first five (start-up is the cold start's), the frames
over 33 ms with what happened in them, the snapshot frames, the frame of each sound's first play
and the frames that load a scene. A frame's wall time is the wall_us of the profile event after it
(the time from its start to the next frame's start, the 60 Hz pacing's sleep included); its work
is the sum of its phases (Engine.h's eleven, in microseconds).
"""
import json
import sys

LONG_MS = 33.4  # two 60 Hz periods


def read(path):
    wall, work, phases, events = {}, {}, {}, {}
    with open(path) as f:
        for line in f:
            try:
                e = json.loads(line)
            except ValueError:
                continue
            frame = e.get("frame", 0)
            if e.get("kind") == "profile":
                phases[frame] = e["us"]
                work[frame] = sum(e["us"]) / 1000
                if frame > 0:
                    wall[frame - 1] = e.get("wall_us", 0) / 1000
            else:
                events.setdefault(frame, []).append(e)
    return wall, work, phases, events


def what(events):
    out = []
    for e in events:
        kind = e.get("kind")
        if kind == "scene" and e.get("event") == "loaded":
            out.append("load " + e.get("name", "?"))
        elif kind == "snapshot":
            out.append("snapshot")
        elif kind == "share":
            out.append("share")
        elif kind == "sound" and e.get("event") == "play" and e.get("first"):
            out.append("first " + e.get("clip", "?"))
    return ", ".join(out)


def report(path):
    wall, work, phases, events = read(path)
    seen = set()
    for frame in sorted(events):
        for e in events[frame]:
            if e.get("kind") == "sound" and e.get("event") == "play" and e.get("clip") not in seen:
                seen.add(e.get("clip"))
                e["first"] = True
    timed = {f: w for f, w in wall.items() if f >= 5}
    longest = max(timed, key=timed.get)
    print(f"# {path}: {len(timed)} frames, longest {timed[longest]:.1f} ms at frame {longest} "
          f"({what(events.get(longest, [])) or 'nothing of note'})")
    over = sorted(f for f, w in timed.items() if w > LONG_MS)
    print(f"frames over {LONG_MS} ms: {len(over)}")
    for f in over:
        print(f"  frame {f}: wall {wall[f]:.1f} ms, work {work.get(f, 0):.1f} ms, phases {phases.get(f)} "
              f"{what(events.get(f, []))}")
    print("snapshot, share and scene-load frames, first plays of sounds (wall / work ms):")
    for f in sorted(events):
        w = what(events[f])
        if w and f in wall:
            print(f"  frame {f}: {wall[f]:.1f} / {work.get(f, 0):.1f}  {w}")


if __name__ == "__main__":
    for p in sys.argv[1:]:
        report(p)

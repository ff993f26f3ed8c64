#!/usr/bin/env python3
"""What the resident set is made of, from a copy of /proc/PID/smaps (a run with
ORVANDEL_PEAK_SMAPS=FILE writes one at each new peak of its anonymous memory): the file-backed
part by file, the anonymous part by kind of mapping (the heap, thread stacks, big blocks by
size), largest first. Given two copies, it prints them side by side with the difference.

    ORVANDEL_PEAK_SMAPS=peak.smaps taskset -c 2,3 build-rel/orvandel --headless --monkey 1000 --draw
    tools/memory/smaps_summary.py peak.smaps [other.smaps] [--top 20]
"""
import argparse
import collections
import re
import sys

HEADER = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$")


def mappings(path):
    """Each mapping: (name, size KiB, resident KiB, anonymous KiB, resident file KiB)."""
    out = []
    current = None
    with open(path) as f:
        for line in f:
            m = HEADER.match(line)
            if m:
                start, end = int(m.group(1), 16), int(m.group(2), 16)
                current = {"name": m.group(4).strip(), "perms": m.group(3), "size": (end - start) // 1024,
                           "rss": 0, "anon": 0}
                out.append(current)
                continue
            key, _, value = line.partition(":")
            if current is not None and key in ("Rss", "Anonymous"):
                current["rss" if key == "Rss" else "anon"] = int(value.split()[0])
    return out


def kind(m):
    name = m["name"]
    if name.startswith("/"):
        return "file " + name.rsplit("/", 1)[-1]
    if name in ("[heap]", "[stack]", "[vdso]", "[vvar]"):
        return name
    if name:
        return "anon " + name
    # Unnamed anonymous mappings: thread stacks are 8 MiB (+ a guard page) by default; the
    # rest grouped by size, where the picture-sized blocks of textures and targets show.
    if m["size"] in (8192, 8196):
        return "anon thread stacks (8 MiB mappings)"
    mib = m["size"] / 1024
    for bound in (0.25, 1, 2, 4, 8, 16, 64):
        if mib <= bound:
            return f"anon mappings <= {bound:g} MiB"
    return "anon mappings > 64 MiB"


def summary(path):
    groups = collections.defaultdict(lambda: [0, 0, 0])  # resident, anonymous, count
    totals = {"file": 0, "anon": 0}
    for m in mappings(path):
        g = groups[kind(m)]
        g[0] += m["rss"]
        g[1] += m["anon"]
        g[2] += 1
        totals["anon"] += m["anon"]
        totals["file"] += m["rss"] - m["anon"]
    return groups, totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("smaps", nargs="+")
    parser.add_argument("--top", type=int, default=20)
    args = parser.parse_args()
    if len(args.smaps) > 2:
        parser.error("one copy, or two to compare")
    results = [summary(p) for p in args.smaps]
    for (_, totals), path in zip(results, args.smaps):
        print(f"{path}: resident {sum(totals.values()) / 1024:.1f} MiB = file-backed {totals['file'] / 1024:.1f}"
              f" + anonymous {totals['anon'] / 1024:.1f}")
    names = set().union(*(groups.keys() for groups, _ in results))
    resident = lambda groups, n: groups[n][0] if n in groups else 0
    order = sorted(names, key=lambda n: -max(resident(g, n) for g, _ in results))
    print(f"{'resident MiB':>12}" + (f" {'second':>8} {'diff':>7}" if len(results) == 2 else "") + "  mappings  kind")
    for name in order[:args.top]:
        first = results[0][0]
        line = f"{resident(first, name) / 1024:12.2f}"
        if len(results) == 2:
            second = results[1][0]
            line += f" {resident(second, name) / 1024:8.2f} {(resident(second, name) - resident(first, name)) / 1024:+7.2f}"
        count = max(g[name][2] if name in g else 0 for g, _ in results)
        print(f"{line}  {count:8}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

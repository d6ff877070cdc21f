#!/usr/bin/env python3
"""Include arrows between the tools plug-in's folders, and those that run back.

Layers, top to bottom: plugin/ (and forms/, the window, where it still stands), the tool folders,
core/. An arrow runs back when it climbs a layer, or when it joins two tool folders that reach
each other (a cycle). tests/ is left out.

  scripts/include-graph.py [--root tools] [--list]
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
TOP = {"plugin", "forms"}
GROUND = {"core"}


def layer(folder):
    if folder in TOP:
        return 2
    if folder in GROUND:
        return 0
    return 1


def folders(root):
    return sorted(d for d in os.listdir(root)
                  if os.path.isdir(os.path.join(root, d)) and d != "tests")


def headers(root, dirs):
    """Bare name -> folder, in the order the folders stand on the include path."""
    by_name = {}
    for d in dirs:
        for f in sorted(os.listdir(os.path.join(root, d))):
            by_name.setdefault(f, d)
    return by_name


def resolve(root, folder, name, by_name):
    own = os.path.normpath(os.path.join(root, folder, name))
    if os.path.isfile(own):
        return os.path.relpath(own, root).split(os.sep)[0]
    # Includes name their library's folder ("tools/core/..."), from the folder above the root.
    for base in (os.path.join(root, os.pardir), root):
        rooted = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(rooted) and not os.path.relpath(rooted, root).startswith(os.pardir):
            return os.path.relpath(rooted, root).split(os.sep)[0]
    if "/" not in name:
        return by_name.get(name)
    return None


def arrows(root):
    dirs = folders(root)
    by_name = headers(root, dirs)
    edges = defaultdict(list)
    for d in dirs:
        for f in sorted(os.listdir(os.path.join(root, d))):
            if not f.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(root, d, f), encoding="utf-8", errors="replace") as src:
                for line in src:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    to = resolve(root, d, m.group(1), by_name)
                    if to and to != d:
                        edges[(d, to)].append(f"{d}/{f} -> {m.group(1)}")
    return dirs, edges


def reach(edges, dirs):
    out = defaultdict(set)
    for a, b in edges:
        out[a].add(b)
    seen = {}
    for d in dirs:
        stack, got = [d], set()
        while stack:
            for n in out[stack.pop()]:
                if n not in got:
                    got.add(n)
                    stack.append(n)
        seen[d] = got
    return seen


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", "tools"))
    ap.add_argument("--list", action="store_true", help="print each back-arrow with its includes")
    args = ap.parse_args()
    dirs, edges = arrows(args.root)
    reached = reach(edges, dirs)
    back = []
    for (a, b), why in sorted(edges.items()):
        if layer(b) > layer(a):
            back.append((a, b, "climbs", why))
        elif layer(a) == layer(b) and a in reached[b]:
            back.append((a, b, "cycle", why))
    print(f"{len(dirs)} folders, {len(edges)} arrows, {len(back)} back-arrows")
    if args.list:
        for a, b, kind, why in back:
            print(f"  {a} -> {b} ({kind})")
            for w in why:
                print(f"      {w}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

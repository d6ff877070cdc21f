#!/usr/bin/env python3
"""Checks that every quoted include names its library's folder, that the stand-ins under platform/
include nothing of the deliverables or the shared code above them, and that message boxes are shown
through the box family (vcl/vq_boxes.h) only.

Include roots, the first that holds a header names it: platform/numerix/include, platform/, include/,
the repository's top. So "win/msgbox.h", "vqad/intf/vqadintf.h", "vqshared/vq_boxes.h",
"raster/core/georef.h", "tools/core/tool_options.h", "numerix/numerix.h". A header beside its
includer may be named bare. Headers from outside the repository are included with <...>.

  scripts/include-check.py [--fix] [TOP]

Prints one line a fault and exits 1 when there is one; --fix rewrites the includes it can.
"""
import os
import re
import sys

ROOTS = ["platform/numerix/include", "platform", "include"]
SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hpp|hxx|inc)$")
HEADER = re.compile(r"\.(h|hpp|hxx|inc)$")
INCLUDE = re.compile(r'^(\s*#\s*include\s+)"([^"]+)"(.*)$')
SKIP_DIRS = {".git", ".cache", "node_modules"}
ABOVE_PLATFORM = ("include/", "tools/", "raster/", "menu/", "vqdgn/", "layers/")
BOX_CALL = re.compile(r"\bwin::MessageBox\s*\(")
BOX_PLACES = ("platform/win/", "platform/vcl/vq_boxes.cpp")


def walk(top):
    for base, dirs, names in os.walk(top):
        rel = os.path.relpath(base, top)
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith(".")
                   and not (rel == "." and d.startswith("build"))]
        for n in names:
            if SOURCE.search(n):
                yield os.path.normpath(os.path.join(rel, n))


def canonical(path):
    for root in ROOTS:
        if path.startswith(root + "/"):
            return path[len(root) + 1:]
    return path


def library(path):
    parts = path.split("/")
    if parts[0] in ("platform", "include") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def generated(name):
    base = os.path.basename(name)
    return name.endswith(".moc") or base.startswith(("moc_", "ui_", "qrc_"))


def resolve(path, name, by_suffix):
    """The project header an include names, or None for an outside or unknown one."""
    here = os.path.normpath(os.path.join(os.path.dirname(path), name))
    if here in by_suffix.get(here, ()):
        return here
    found = by_suffix.get(name, [])
    if not found and "/" in name:
        # A header that moved: known by its file name when that is unique.
        found = by_suffix.get(os.path.basename(name), [])
    if len(found) > 1:
        own = [f for f in found if library(f) == library(path)]
        if len(own) == 1:
            return own[0]
        host = [f for f in found if f.startswith("platform/")]
        if len(host) == 1:
            return host[0]
        return None
    return found[0] if found else None


def main(argv):
    fix = "--fix" in argv
    args = [a for a in argv if not a.startswith("--")]
    top = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
    os.chdir(top)
    files = sorted(walk("."))
    by_suffix = {}
    for h in files:
        if HEADER.search(h):
            parts = h.split("/")
            for i in range(len(parts)):
                by_suffix.setdefault("/".join(parts[i:]), []).append(h)
    faults = []
    for path in files:
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        dirty = False
        for n, line in enumerate(lines):
            if BOX_CALL.search(line) and not path.startswith(BOX_PLACES):
                faults.append("%s:%d: a message box outside the box family (vcl/vq_boxes.h)" % (path, n + 1))
            m = INCLUDE.match(line)
            if not m or generated(m.group(2)):
                continue
            lead, name, rest = m.groups()
            target = resolve(path, name, by_suffix)
            if target is None:
                faults.append('%s:%d: "%s" is no header of this repository: write <%s>'
                              % (path, n + 1, name, name))
                if "/" not in name:
                    lines[n] = "%s<%s>%s" % (lead, name, rest)
                    dirty = True
                continue
            if path.startswith("platform/") and target.startswith(ABOVE_PLATFORM):
                faults.append('%s:%d: "%s": a stand-in reaches up into %s' % (path, n + 1, name, target))
            if "/" not in name and os.path.dirname(target) == os.path.dirname(path):
                continue
            want = canonical(target)
            if want != name:
                faults.append('%s:%d: "%s" is included as "%s"' % (path, n + 1, name, want))
                lines[n] = '%s"%s"%s' % (lead, want, rest)
                dirty = True
        if fix and dirty:
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write("\n".join(lines))
    for line in faults:
        print(line)
    return 1 if faults and not fix else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

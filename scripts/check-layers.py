#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first. A file may include headers of its own layer and of
the layers below it. Folders on one line are peers: each sits above the lines
before it, and peers do not include one another. A folder missing here fails
the check, so a new subsystem has to be given its place.

Files outside ui/ and qt/ folders include no Qt header: the logic core builds
without Qt.
"""
import os
import re
import sys

LAYERS = [
    ["common"],
    ["platform"],
    ["legacy"],
    ["settings"],
    ["values"],
    ["tariff"],
    ["invoice"],
    ["billing"],
    ["dialup"],
    ["extras"],
    ["monitor"],
    ["prober", "clocksync", "linesim", "cli"],
    ["common/ui"],
    ["billing/ui"],
    ["monitor/ui", "prober/ui", "clocksync/ui"],
]

RANK = {name: rank for rank, names in enumerate(LAYERS) for name in names}
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED_QT = re.compile(r'^\s*#\s*include\s+<(Q[A-Za-z]*|Qt[A-Za-z]+/[^>]*)>')


def layer_of(path_in_src):
    parts = path_in_src.split("/")
    if len(parts) > 2 and parts[1] == "ui":
        return parts[0] + "/ui"
    return parts[0]


def allows_qt(path_in_src):
    return "ui" in path_in_src.split("/")[:-1] or "qt" in path_in_src.split("/")[:-1]


def check(src_root):
    faults = []
    for folder, _, files in os.walk(src_root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src_root).replace(os.sep, "/")
            own = layer_of(rel)
            if own not in RANK:
                faults.append(f"{rel}: folder '{own}' has no place in the layer order")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    if ANGLED_QT.match(line) and not allows_qt(rel):
                        faults.append(f"{rel}:{number}: Qt header outside a ui/ or qt/ folder")
                    match = QUOTED.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    target = layer_of(match.group(1))
                    if target == own:
                        continue
                    if target not in RANK:
                        faults.append(f"{rel}:{number}: includes '{match.group(1)}' of no known layer")
                    elif RANK[target] >= RANK[own]:
                        kind = "a peer" if RANK[target] == RANK[own] else "a layer above"
                        faults.append(f"{rel}:{number}: {own} includes {kind}: {match.group(1)}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    faults = check(os.path.normpath(root))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layer check: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("layer check: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

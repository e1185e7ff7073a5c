#!/usr/bin/env python3
"""The include graph of velbrin/src by top-level folder.

Run from anywhere inside the checkout: scripts/include_graph.py [--all]
Prints each arrow (including folder -> included folder) with its number of include lines and
flags the arrows that run up: below the features sit the other areas and the runtime (`app/`),
above them the Qt host (`app_qt/`) and on top the entry (`cli/`, main.cpp). With --all the
arrows that do not run up are listed too. The runtime's composition root (the files of `app/`
that join every feature, as velbrin/CMakeLists.txt names them in `app_composition_root`)
includes each feature by design; its lines are counted apart. Last, the pairs of features that
include each other.
"""

import collections
import os
import re
import subprocess
import sys

APP_SRC = "velbrin/src"
TOP = {"cli", "main.cpp"}
HOST = {"app_qt"}
RUNTIME = {"app"}
FEATURES = {
    "live_share", "agents", "project_catalog", "settings_dialog", "panes", "workspace", "orchestrator",
    "bridge", "model_providers", "scheduled_input", "self_update", "native_surface", "palette", "test_loop",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ROOT_LIST = re.compile(r"set\(app_composition_root([^)]*)\)")
LEVELS = {"area": 0, "runtime": 1, "feature": 2, "host": 3, "top": 4}


def level_of(folder):
    if folder in TOP:
        return "top"
    if folder in HOST:
        return "host"
    if folder in FEATURES:
        return "feature"
    if folder in RUNTIME:
        return "runtime"
    return "area"


def composition_root(top):
    with open(os.path.join(top, "velbrin", "CMakeLists.txt"), encoding="utf-8") as f:
        names = ROOT_LIST.search(f.read()).group(1).split()
    return {f"app/{name}" for name in names}


def folder_of(relative):
    return relative.split("/", 1)[0] if "/" in relative else relative


def main():
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True, capture_output=True,
                         text=True).stdout.strip()
    src = os.path.join(top, APP_SRC)
    root_files = composition_root(top)
    arrows = collections.Counter()
    from_root = collections.Counter()
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src)
            here = folder_of(relative)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                beside = os.path.normpath(os.path.join(folder, included))
                target = beside if os.path.isfile(beside) else os.path.join(src, included)
                if not os.path.isfile(target) or not target.startswith(src + os.sep):
                    continue
                there = folder_of(os.path.relpath(target, src))
                if there != here:
                    arrows[(here, there)] += 1
                    if relative in root_files:
                        from_root[(here, there)] += 1
    up = {arrow for arrow in arrows if LEVELS[level_of(arrow[0])] < LEVELS[level_of(arrow[1])]}
    show_all = "--all" in sys.argv[1:]
    for (here, there), lines in sorted(arrows.items()):
        if show_all or (here, there) in up:
            mark = "UP " if (here, there) in up else "   "
            root = f" ({from_root[(here, there)]} from the composition root)" if from_root[(here, there)] else ""
            print(f"{mark}{here} ({level_of(here)}) -> {there} ({level_of(there)}): {lines}{root}")
    folders = {folder for arrow in arrows for folder in arrow}
    print(f"folders {len(folders)}, arrows {len(arrows)}, include lines {sum(arrows.values())}, "
          f"upward arrows {len(up)} ({sum(arrows[a] for a in up)} lines)")
    beyond_root = {arrow for arrow in up if arrows[arrow] > from_root[arrow]}
    print(f"upward arrows beyond the composition root {len(beyond_root)} "
          f"({sum(arrows[a] - from_root[a] for a in beyond_root)} lines)")
    ties = sorted((here, there) for here, there in arrows
                  if here < there and level_of(here) == level_of(there) == "feature" and (there, here) in arrows)
    print(f"two-way ties between features {len(ties)}: "
          + ", ".join(f"{a} <-> {b} ({arrows[(a, b)]}/{arrows[(b, a)]})" for a, b in ties))


if __name__ == "__main__":
    main()

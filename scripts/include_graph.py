#!/usr/bin/env python3
"""The include graph of velbrin/src by top-level folder.

Run from anywhere inside the checkout: scripts/include_graph.py [--all]
Prints each arrow (including folder -> included folder) with its number of include lines and flags
the arrows that run up: below the features sit the other areas and, above them, the runtime
(`runtime/`), then the features' slices that stand on the runtime (`agent_state/`,
`schedule_state/`); above the features the composition root (`app/`), then the Qt host (`app_qt/`)
and on top the entry (`cli/`, main.cpp). With --all the arrows that do not run up are listed too. The features' includes of the
composition root are the pieces still bound to the application's state and its update: their count
is the debt left. Of `app/`, only the files velbrin/CMakeLists.txt names in `app_composition_root`
should include a feature; the lines of the others are counted. Last, the pairs of features that
include each other. With --floors the features are printed in floors instead: each feature one
floor above the highest feature it includes, the features of a tie sharing one floor.
"""

import collections
import os
import re
import subprocess
import sys

APP_SRC = "velbrin/src"
TOP = {"cli", "main.cpp"}
HOST = {"app_qt"}
ROOT = {"app"}
RUNTIME = {"runtime"}
SLICES = {"agent_state", "schedule_state"}
FEATURES = {
    "live_share", "agents", "project_catalog", "settings_dialog", "panes", "workspace", "orchestrator",
    "bridge", "model_providers", "scheduled_input", "self_update", "native_surface", "palette", "test_loop",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ROOT_LIST = re.compile(r"set\(app_composition_root([^)]*)\)")
LEVELS = {"area": 0, "runtime": 1, "slices": 2, "feature": 3, "root": 4, "host": 5, "top": 6}


def level_of(folder):
    if folder in TOP:
        return "top"
    if folder in HOST:
        return "host"
    if folder in ROOT:
        return "root"
    if folder in FEATURES:
        return "feature"
    if folder in RUNTIME:
        return "runtime"
    if folder in SLICES:
        return "slices"
    return "area"


def composition_root(top):
    with open(os.path.join(top, "velbrin", "CMakeLists.txt"), encoding="utf-8") as f:
        names = ROOT_LIST.search(f.read()).group(1).split()
    return {f"app/{name}" for name in names}


def folder_of(relative):
    return relative.split("/", 1)[0] if "/" in relative else relative


def feature_floors(arrows):
    """Floors of the features, lowest first; the features that reach each other share one."""
    features = sorted({f for arrow in arrows for f in arrow if level_of(f) == "feature"})
    includes = {f: {t for (h, t) in arrows if h == f and level_of(t) == "feature"} for f in features}

    def reach(start):
        seen, todo = set(), [start]
        while todo:
            for there in includes[todo.pop()]:
                if there not in seen:
                    seen.add(there)
                    todo.append(there)
        return seen

    reaches = {f: reach(f) for f in features}
    group = {f: frozenset({f} | {g for g in reaches[f] if f in reaches[g]}) for f in features}
    floor = {}

    def floor_of(g):
        if g not in floor:
            below = {group[t] for f in g for t in includes[f]} - {g}
            floor[g] = 1 + max((floor_of(b) for b in below), default=-1)
        return floor[g]

    rows = collections.defaultdict(list)
    for g in set(group.values()):
        rows[floor_of(g)].append(g)
    return [sorted(rows[k], key=sorted) for k in sorted(rows)]


def print_floors(arrows):
    for number, groups in enumerate(feature_floors(arrows)):
        names = [f"({', '.join(sorted(g))}: these reach each other)" if len(g) > 1 else next(iter(g))
                 for g in groups]
        print(f"floor {number}: " + ", ".join(names))


def main():
    top = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True, capture_output=True,
                         text=True).stdout.strip()
    src = os.path.join(top, APP_SRC)
    root_files = composition_root(top)
    arrows = collections.Counter()
    outside_root = collections.Counter()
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
                    if here in ROOT and level_of(there) == "feature" and relative not in root_files:
                        outside_root[relative] += 1
    if "--floors" in sys.argv[1:]:
        print_floors(arrows)
        return
    up = {arrow for arrow in arrows if LEVELS[level_of(arrow[0])] < LEVELS[level_of(arrow[1])]}
    show_all = "--all" in sys.argv[1:]
    for (here, there), lines in sorted(arrows.items()):
        if show_all or (here, there) in up:
            mark = "UP " if (here, there) in up else "   "
            print(f"{mark}{here} ({level_of(here)}) -> {there} ({level_of(there)}): {lines}")
    folders = {folder for arrow in arrows for folder in arrow}
    print(f"folders {len(folders)}, arrows {len(arrows)}, include lines {sum(arrows.values())}, "
          f"upward arrows {len(up)} ({sum(arrows[a] for a in up)} lines)")
    into_root = {arrow for arrow in up if level_of(arrow[0]) == "feature" and level_of(arrow[1]) == "root"}
    print(f"features including the composition root {len(into_root)} "
          f"({sum(arrows[a] for a in into_root)} lines)")
    print(f"files of the composition root's folder outside its list that include a feature "
          f"{len(outside_root)} ({sum(outside_root.values())} lines)"
          + "".join(f"\n  {name}" for name in sorted(outside_root)))
    ties = sorted((here, there) for here, there in arrows
                  if here < there and level_of(here) == level_of(there) == "feature" and (there, here) in arrows)
    print(f"two-way ties between features {len(ties)}: "
          + ", ".join(f"{a} <-> {b} ({arrows[(a, b)]}/{arrows[(b, a)]})" for a, b in ties))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Moves the application's files into feature folders, as mapping.txt says.

Run once from the root of a clean checkout: scripts/feature-layout/apply.py
Every file is moved with `git mv`, every include of a moved file is rewritten across the whole
repository (rooted and relative includes), the build files and the README follow, and the
touched sources are clang-formatted. Nothing is committed. A file of a moved folder that the
mapping does not name stops the run before anything changes; add its line and run again.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
APP_SRC = "velbrin/src"
APP_DIR = "velbrin"
# Folders whose every file must have a line in the mapping (whole trees).
MOVED_TREES = [f"{APP_SRC}/{d}" for d in ("handlers", "view", "family_updates", "app", "actions", "tasks",
                                          "live_share", "agent_bridge", "manager_browser", "provider_ctrl")]
# Folders whose direct files must have a line (their sub-folders hold fixtures that stay).
MOVED_FOLDERS = ["velbrin/tests/unit"]
SOURCE_SUFFIXES = (".h", ".cpp", ".hpp", ".cc", ".inc", ".in")
INCLUDE = re.compile(r'^(\s*#\s*include\s*)([<"])([^">]+)([">])', re.M)
PATH_TOKEN = re.compile(r"(?<![\w/.])([\w][\w/]*\.(?:h|cpp))(?![\w])")
# The unit suite's files sit in one folder per feature after the move.
UNIT_SUITE_OLD = "velbrin_test_suite(velbrin_app_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit LIBS"
UNIT_SUITE_NEW = "velbrin_test_suite(velbrin_app_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit RECURSE LIBS"
# Prose that names a folder which no longer exists: (file, old text, new text).
TEXT_EDITS = [
    (f"{APP_SRC}/app/app_message.h", "families by feature (app/messages/)",
     "families by feature (each feature's messages.h)"),
]


def fail(lines, why):
    print(f"feature-layout: {why}:", file=sys.stderr)
    for line in lines:
        print(f"  {line}", file=sys.stderr)
    sys.exit(1)


def git(*args):
    return subprocess.run(["git", *args], check=True, capture_output=True, text=True).stdout


def read_mapping():
    mapping = {}
    problems = []
    with open(os.path.join(HERE, "mapping.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(" -> ")
            if len(parts) != 2:
                problems.append(f"mapping.txt:{number}: not 'old -> new': {line}")
                continue
            old, new = parts
            if old in mapping:
                problems.append(f"mapping.txt:{number}: {old} named twice")
            mapping[old] = new
    if problems:
        fail(problems, "the mapping does not read")
    return mapping


def check(mapping, tracked):
    problems = [f"{old}: no such file" for old in mapping if old not in tracked]
    targets = {}
    for old, new in mapping.items():
        if new in targets:
            problems.append(f"{new}: target of both {targets[new]} and {old}")
        targets[new] = old
        if new != old and new in tracked and mapping.get(new, new) == new:
            problems.append(f"{new}: already exists and stays")
    if problems:
        fail(problems, "the mapping does not fit this tree")
    unnamed = [path for path in sorted(tracked) if path not in mapping and
               (any(path.startswith(tree + "/") for tree in MOVED_TREES) or
                os.path.dirname(path) in MOVED_FOLDERS)]
    if unnamed:
        fail(unnamed, "files of moved folders that mapping.txt does not name (add a line for each)")


def include_roots(tracked):
    return sorted({path.split("/src/")[0] + "/src" for path in tracked if "/src/" in path})


def rewrite_includes(path, text, mapping, tracked, other_roots):
    """The text of `path` with every include of a moved file (or from a moved file) rewritten."""
    old_dir = os.path.dirname(path)
    new_dir = os.path.dirname(mapping.get(path, path))

    def rooted_new(name):
        target = f"{APP_SRC}/{name}"
        if target in mapping and mapping[target] != target:
            clash = [root for root in other_roots if f"{root}/{name}" in tracked]
            if clash:
                fail([f"{path}: {name} is also {clash[0]}/{name}"], "an include names two files")
            return mapping[target][len(APP_SRC) + 1:]
        return None

    def replace(match):
        lead, open_mark, name, close_mark = match.groups()
        relative = os.path.normpath(os.path.join(old_dir, name))
        if open_mark == '"' and relative in tracked and old_dir != APP_SRC:
            # Found beside the including file first, as the compiler looks.
            if relative not in mapping and path not in mapping:
                return match.group(0)
            moved = os.path.relpath(mapping.get(relative, relative), new_dir)
        else:
            moved = rooted_new(name)
        return f"{lead}{open_mark}{moved}{close_mark}" if moved else match.group(0)

    return INCLUDE.sub(replace, text)


def rewrite_path_mentions(text, rooted):
    """Prose paths of moved files (`handlers/x.h` in a comment) follow the files."""

    def replace(match):
        return rooted.get(match.group(1), match.group(1))

    lines = text.split("\n")
    return "\n".join(line if INCLUDE.match(line) else PATH_TOKEN.sub(replace, line) for line in lines)


def rewrite_build_files(text, mapping):
    for old, new in mapping.items():
        if old != new and old.startswith(APP_DIR + "/"):
            text = text.replace("${CMAKE_CURRENT_SOURCE_DIR}/" + old[len(APP_DIR) + 1:],
                                "${CMAKE_CURRENT_SOURCE_DIR}/" + new[len(APP_DIR) + 1:])
            text = text.replace("${PROJECT_SOURCE_DIR}/" + old, "${PROJECT_SOURCE_DIR}/" + new)
    return text


def rewrite_readme(text):
    with open(os.path.join(HERE, "readme_velbrin_row.md"), encoding="utf-8") as f:
        row = f.read().strip()
    with open(os.path.join(HERE, "readme_message_flow.md"), encoding="utf-8") as f:
        flow = f.read().strip()
    text, rows = re.subn(r"^\| `velbrin/` \|.*$", lambda _: row, text, count=1, flags=re.M)
    anchor = "\nEach library keeps its sources under `src/`"
    if rows != 1 or anchor not in text:
        fail(["README.md"], "the README's layout table is not where it was")
    return text.replace(anchor, f"\n{flow}\n{anchor}", 1)


def main():
    top = git("rev-parse", "--show-toplevel").strip()
    os.chdir(top)
    if git("status", "--porcelain", "--untracked-files=no").strip():
        fail(["git status"], "the checkout has changes; run on a clean tree")
    tracked = set(git("ls-files").splitlines())
    mapping = read_mapping()
    check(mapping, tracked)
    other_roots = [root for root in include_roots(tracked) if root != APP_SRC]
    rooted = {old[len(APP_SRC) + 1:]: new[len(APP_SRC) + 1:] for old, new in mapping.items()
              if old != new and old.startswith(APP_SRC + "/")}

    # Every text is read and rewritten before anything moves, from the old layout.
    edited = {}
    for path in sorted(tracked):
        if not os.path.isfile(path):
            continue
        name = os.path.basename(path)
        if not (path.endswith(SOURCE_SUFFIXES) or name == "CMakeLists.txt" or path.endswith(".cmake")
                or name == "README.md" and path == "README.md"):
            continue
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
        new_text = text
        if path.endswith(SOURCE_SUFFIXES):
            new_text = rewrite_includes(path, new_text, mapping, tracked, other_roots)
            if path.startswith(APP_DIR + "/"):
                new_text = rewrite_path_mentions(new_text, rooted)
        else:
            new_text = rewrite_build_files(new_text, mapping)
        if path == f"{APP_DIR}/CMakeLists.txt":
            if UNIT_SUITE_OLD not in new_text:
                fail([path], "the unit suite's line is not as expected")
            new_text = new_text.replace(UNIT_SUITE_OLD, UNIT_SUITE_NEW)
        if path == "README.md":
            new_text = rewrite_readme(new_text)
        for edit_path, old, new in TEXT_EDITS:
            if edit_path == path:
                if old not in new_text:
                    fail([f"{path}: {old}"], "a text to edit is not there")
                new_text = new_text.replace(old, new)
        if new_text != text:
            edited[mapping.get(path, path)] = new_text

    for old, new in sorted(mapping.items()):
        if old != new:
            os.makedirs(os.path.dirname(new), exist_ok=True)
            git("mv", old, new)
    for path, text in edited.items():
        with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write(text)
    for tree in MOVED_TREES:
        for folder, _, _ in os.walk(tree, topdown=False):
            if not os.listdir(folder):
                os.rmdir(folder)

    sources = sorted(path for path in edited if path.endswith((".h", ".cpp")))
    for start in range(0, len(sources), 200):
        subprocess.run(["clang-format", "-i", *sources[start:start + 200]], check=True)
    git("add", "-A", "--", *sorted(set(edited) | set(mapping.values())))
    moved = sum(1 for old, new in mapping.items() if old != new)
    print(f"feature-layout: moved {moved} files, rewrote {len(edited)}; review and commit")


if __name__ == "__main__":
    main()

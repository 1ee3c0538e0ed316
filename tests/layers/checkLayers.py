#!/usr/bin/env python3
"""Fails on any #include that reaches a folder its layer may not reach.

Two rules, both from the folder of the including file to the folder of the included one:
  1. The fixed layers: platform < core < store < camera/live < camera/wifi, camera/usb < widgets < screens < app.
     A folder never includes a higher layer, and two folders of one layer below the screens never include each
     other (Wi-Fi never reaches USB). Every folder not named here is a screen.
  2. The links the build declares (layers.txt, written by CMake): a library folder includes only its own headers and
     those of the libraries it links, directly or through them.
usage: checkLayers.py <src folder> <layers.txt>
"""
import os
import re
import sys

RANKS = {"platform": 0, "core": 1, "store": 2, "camera/live": 3, "camera/wifi": 4, "camera/usb": 4, "widgets": 5,
         "app": 7}
SCREEN_RANK = 6
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_links(path):
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            folder, _, deps = line.partition(":")
            if folder.strip():
                links[folder.strip()] = deps.split()
    return links


def reachable(links, folder):
    seen, todo = set(), [folder]
    while todo:
        for dep in links.get(todo.pop(), []):
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def folder_of(relpath, folders):
    best = None
    for folder in folders:
        if relpath == folder or relpath.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def rank(folder):
    return RANKS.get(folder, SCREEN_RANK)


def check(src, links):
    folders = set(links) | set(RANKS)
    problems = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            here = folder_of(os.path.relpath(path, src), folders)
            if here is None:
                continue
            allowed = reachable(links, here) | {here}
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = None
                    for base in (root, src):
                        candidate = os.path.normpath(os.path.join(base, m.group(1)))
                        if os.path.isfile(candidate):
                            target = candidate
                            break
                    if target is None or not target.startswith(os.path.normpath(src) + os.sep):
                        continue
                    there = folder_of(os.path.relpath(target, src), folders)
                    if there is None or there == here:
                        continue
                    where = f"{os.path.relpath(path, src)}:{number}: {here} includes {m.group(1)}"
                    if rank(there) > rank(here):
                        problems.append(f"{where} ({there} is a higher layer)")
                    elif rank(there) == rank(here) and rank(here) < SCREEN_RANK:
                        problems.append(f"{where} ({there} is a sibling of the same layer)")
                    elif here in links and there not in allowed:
                        problems.append(f"{where} ({here} does not link {there})")
    return problems


def main():
    src, layers = sys.argv[1], sys.argv[2]
    problems = check(os.path.abspath(src), read_links(layers))
    for p in problems:
        print(p)
    print(f"{len(problems)} forbidden include(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

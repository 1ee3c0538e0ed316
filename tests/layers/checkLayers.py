#!/usr/bin/env python3
"""Fails on any #include that reaches a folder its layer may not reach, and on any dialog run in a loop of its own.

Two rules, both from the folder of the including file to the folder of the included one:
  1. The fixed layers: platform < core < store < camera/protocol, camera/live < camera/wifi, camera/usb < widgets
     < screens < app.
     A folder never includes a higher layer, and two folders of one layer below the screens never include each
     other (Wi-Fi never reaches USB). Every folder not named here is a screen.
  2. The links the build declares (layers.txt, written by CMake): a library folder includes only its own headers and
     those of the libraries it links, directly or through them.
  3. The live window's wing: each tool of the live window has a folder of its own (TOOLS) and includes nothing from
     another tool's folder; the tools meet through the host library (livehost). The host library knows neither the
     tile nor a camera kind, and neither it, the window nor a tool reaches the media library's screens (FORBIDDEN).
A third rule keeps the UI thread free of nested event loops: no dialog's exec() (a QDialog, a QMessageBox or a class of
src/ derived from one), and none of the static helpers that run one (QMessageBox::warning, QFileDialog::getOpenFileName
...). Dialogs are opened with open() and answer through a completion.
usage: checkLayers.py <src folder> <layers.txt>
"""
import os
import re
import sys

RANKS = {"platform": 0, "core": 1, "store": 2, "camera/protocol": 3, "camera/live": 3, "camera/wifi": 4, "camera/usb": 4, "widgets": 5,
         "app": 7}
SCREEN_RANK = 6
TOOLS = {"capture", "recording", "annotation", "classtimer", "cameracontrol", "visioncontrol", "camerasettings"}
LIBRARY_WING = ["library", "viewers", "files"]
FORBIDDEN = {"livehost": ["display", "camera/wifi", "camera/usb"] + LIBRARY_WING,
             "liveview": LIBRARY_WING}
FORBIDDEN.update({tool: LIBRARY_WING for tool in TOOLS})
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
                    if here in TOOLS and there in TOOLS:
                        problems.append(f"{where} ({there} is another tool's folder: tools meet through livehost)")
                    elif there in FORBIDDEN.get(here, []):
                        problems.append(f"{where} ({here} may not reach {there})")
                    elif rank(there) > rank(here):
                        problems.append(f"{where} ({there} is a higher layer)")
                    elif rank(there) == rank(here) and rank(here) < SCREEN_RANK:
                        problems.append(f"{where} ({there} is a sibling of the same layer)")
                    elif here in links and there not in allowed:
                        problems.append(f"{where} ({here} does not link {there})")
    return problems


DIALOG_BASES = {"QDialog", "QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog", "QFontDialog",
                "QProgressDialog", "QErrorMessage", "QWizard", "QPrintDialog", "QPageSetupDialog"}
DERIVED = re.compile(r"\bclass\s+(\w+)\s*(?:final\s*)?:\s*(?:public|protected|private)?\s*(\w+)")
STATIC_LOOP = re.compile(r"\b(?:QMessageBox::(?:information|warning|critical|question|about|aboutQt)"
                         r"|Q(?:File|Input|Color|Font)Dialog::get\w+)\s*\(")
COMMENT = re.compile(r"//.*$")


def source_files(src):
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(root, name)


def dialog_types(src):
    """QDialog's family plus every class of src/ derived from one of them, however deep."""
    bases = {}
    for path in source_files(src):
        with open(path, encoding="utf-8", errors="replace") as f:
            for m in DERIVED.finditer(f.read()):
                bases[m.group(1)] = m.group(2)
    types = set(DIALOG_BASES)
    grew = True
    while grew:
        grew = False
        for cls, base in bases.items():
            if base in types and cls not in types:
                types.add(cls)
                grew = True
    return types


def modal_loops(path, text, types):
    """The lines of one file that run a dialog in a loop of its own."""
    names = "|".join(sorted(types))
    declared = re.compile(r"\b(?:%s)\b\s*[*&]?\s*(\w+)\s*[({=;,)]" % names)
    made = re.compile(r"\b(?:auto|const auto)\s*[*&]?\s*(\w+)\s*=\s*new\s+(?:%s)\b" % names)
    lines = [COMMENT.sub("", line) for line in text.splitlines()]
    variables = set()
    for line in lines:
        variables.update(m.group(1) for m in declared.finditer(line))
        variables.update(m.group(1) for m in made.finditer(line))
    in_dialog = any(m.group(2) in types for m in DERIVED.finditer(text))
    problems = []
    for number, line in enumerate(lines, 1):
        calls = re.findall(r"(\w+)\s*(?:\.|->)\s*exec\s*\(", line)
        bad = [c for c in calls if c in variables] + STATIC_LOOP.findall(line)
        if in_dialog and re.search(r"(?:^|[^\w.>])exec\s*\(\s*\)", line):
            bad.append("exec()")
        if bad:
            problems.append(f"{path}:{number}: a dialog runs a loop of its own ({line.strip()})")
    return problems


def check_modal_loops(src):
    types = dialog_types(src)
    problems = []
    for path in source_files(src):
        with open(path, encoding="utf-8", errors="replace") as f:
            problems += modal_loops(os.path.relpath(path, src), f.read(), types)
    return problems


def main():
    src, layers = sys.argv[1], sys.argv[2]
    problems = check(os.path.abspath(src), read_links(layers))
    loops = check_modal_loops(os.path.abspath(src))
    for p in loops:
        print(p)
    print(f"{len(loops)} dialog(s) run in a loop of their own: open them and answer through a completion")
    problems += loops
    for p in problems:
        print(p)
    print(f"{len(problems)} forbidden include(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

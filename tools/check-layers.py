#!/usr/bin/python3
"""Fails when a folder includes a header of a layer above it, or another folder's internal header.

Every library has the repository root as an include folder, so the compiler accepts such an include; this
check does not. tests/, bench/ and fuzz/ may include anything. The public headers of each folder are the
list in docs/ARCHITECTURE.md ("Public headers"); a header of a folder not in that list is internal to the
folder. Usage: tools/check-layers.py [repository root]
"""
import os
import re
import sys

# The layer folders, lowest first; a folder may include itself and the folders before it.
LAYERS = ["platform", "support", "model", "core", "dialogs", "tailwindow"]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl", ".h.in", ".cpp.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
PUBLIC_HEADING = "### Public headers"
PUBLIC_LINE = re.compile(r"^- `([^`]+)/`: (.*)$")


def folder_of(path):
    """The layer folder that holds path, or None."""
    return next((folder for folder in LAYERS if path.startswith(folder + "/")), None)


def rank_of(folder):
    return LAYERS.index(folder)


def included_path(root, source, quote, name):
    """The included file as a path from the root, the way the compiler finds it: a quoted name first
    beside the including file, then from the root (or the generated folder, which mirrors the root)."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
        if os.path.exists(os.path.join(root, beside)):
            return beside
    return os.path.normpath(name)


def public_headers(root):
    """Layer rank -> set of public header names, or None for "all"."""
    path = os.path.join(root, "docs", "ARCHITECTURE.md")
    with open(path, encoding="utf-8") as doc:
        text = doc.read()
    start = text.find(PUBLIC_HEADING)
    if start < 0:
        sys.exit(f"check-layers: {path} has no '{PUBLIC_HEADING}' section")
    items = []
    for line in text[start:].splitlines()[1:]:
        if line.startswith("#"):
            break
        if line.startswith("  ") and items:
            items[-1] += " " + line.strip()  # an item continued on the next line
        elif line.startswith("- "):
            items.append(line)
    public = {}
    for item in items:
        match = PUBLIC_LINE.match(item)
        if not match:
            sys.exit(f"check-layers: {path}: not a list of public headers: {item}")
        names = re.findall(r"`([^`]+)`", match.group(2).split("(")[0])
        if folder_of(match.group(1) + "/") is None:
            sys.exit(f"check-layers: {path} lists public headers of {match.group(1)}/, which is no layer")
        for name in names:
            if not os.path.exists(os.path.join(root, match.group(1), name)):
                sys.exit(f"check-layers: {path} lists {match.group(1)}/{name} as public, which does not exist")
        public[rank_of(folder_of(match.group(1) + "/"))] = None if match.group(2).startswith("all") else set(names)
    return public


def layer_sources(root):
    for folder in LAYERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(directory, name), root)


def faults(root):
    public = public_headers(root)
    found = []
    for source in layer_sources(root):
        own = folder_of(source)
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            target = included_path(root, source, match.group(1), match.group(2))
            folder = folder_of(target)
            if folder is None or rank_of(folder) == rank_of(own):
                continue
            where = f"{source}:{line}: includes {target}"
            allowed = public.get(rank_of(folder), set())
            if rank_of(folder) > rank_of(own):
                found.append(f"{where}, a layer above {own}/")
            elif allowed is not None and os.path.basename(target) not in allowed:
                found.append(f"{where}, internal to {folder}/ (see the public headers in docs/ARCHITECTURE.md)")
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = faults(root)
    for fault in found:
        print(fault, file=sys.stderr)
    if found:
        order = " < ".join(LAYERS)
        print(f"check-layers: {len(found)} include(s) against the layer order {order}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

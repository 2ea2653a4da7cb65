#!/usr/bin/env python3
"""Checks the editor's includes against the layers of src/layers.txt.

Every editor source file must belong to a layer, have its own header (a .cpp includes it first),
include only files of its own layer or below, and no two modules may include each other through
a circle. Exits 1 and names every wrong arrow otherwise.

usage: check_layers.py SRC_DIR
"""
import os
import re
import sys

EDITOR_DIRS = ("core", "files", "screen", "commands", "blocks", "search", "automation", "print", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Where a quoted include is looked for, after the including file's own folder (as the compiler does).
INCLUDE_ROOTS = ("", "platform", "platform/terminal", "platform/headless", "platform/window")


def read_layers(src):
    layers = []
    with open(os.path.join(src, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                name, *patterns = line.split()
                layers.append((name, patterns))
    return layers


def matches(path, pattern):
    """A pattern of layers.txt: "*" stands for any characters within one folder."""
    return re.fullmatch("[^/]*".join(map(re.escape, pattern.split("*"))), path) is not None


def layer_of(path, layers):
    for rank, (name, patterns) in enumerate(layers):
        if any(matches(path, p) for p in patterns):
            return rank, name
    return None


def editor_files(src):
    files = ["main.cpp"] if os.path.exists(os.path.join(src, "main.cpp")) else []
    for d in EDITOR_DIRS:
        folder = os.path.join(src, d)
        if os.path.isdir(folder):
            files += sorted(f"{d}/{n}" for n in os.listdir(folder) if n.endswith((".h", ".cpp")))
    return files


def resolve(src, including, name):
    for root in (os.path.dirname(including),) + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(root, name))
        if os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def module(path):
    return os.path.splitext(path)[0]


def circles(graph):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def check(src):
    layers = read_layers(src)
    errors, graph = [], {}
    for path in editor_files(src):
        own = layer_of(path, layers)
        if own is None:
            errors.append(f"{path}: in no layer of layers.txt")
            continue
        with open(os.path.join(src, path), encoding="utf-8") as f:
            text = f.read()
        includes = INCLUDE.findall(text)
        if path.endswith(".cpp") and path != "main.cpp":
            header = module(path) + ".h"
            if not os.path.isfile(os.path.join(src, header)):
                errors.append(f"{path}: has no header {header}")
            elif not includes or resolve(src, path, includes[0]) != header:
                errors.append(f"{path}: does not include its header {header} first")
        for name in includes:
            target = resolve(src, path, name)
            if target is None:
                errors.append(f'{path}: includes "{name}", which is no file of the source tree')
                continue
            theirs = layer_of(target, layers)
            if theirs is None:
                errors.append(f"{path}: includes {target}, which is in no layer")
            elif theirs[0] > own[0]:
                errors.append(f"{path} ({own[1]}) includes {target} ({theirs[1]}): an arrow up the layers")
            if module(target) != module(path) and not target.startswith("platform/"):
                graph.setdefault(module(path), set()).add(module(target))
    for component in circles(graph):
        errors.append("modules include each other in a circle: " + ", ".join(component))
    return errors


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    errors = check(sys.argv[1])
    for e in errors:
        print(f"layers: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

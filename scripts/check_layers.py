#!/usr/bin/env python3
"""Checks the editor's includes against the layers of src/layers.txt.

Every source folder must belong to a layer; every source file must have its own header (a .cpp
includes it first), include files by their path from src/, and include only files of its own
folder or of the layers below that its layer may use; no two of the editor's modules may include
each other through a circle. Exits 1 and names every wrong arrow otherwise.

usage: check_layers.py SRC_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


class Layer:
    """A line of layers.txt: a name, its folders (or single files), and the layers below it that
    it may include (None: all of them)."""

    def __init__(self, rank, name, folders, on):
        self.rank, self.name, self.folders, self.on = rank, name, folders, on


def read_layers(src):
    layers = []
    with open(os.path.join(src, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                name, *rest = line.split()
                on = None
                if "on" in rest:
                    at = rest.index("on")
                    rest, on = rest[:at], set(rest[at + 1:])
                layers.append(Layer(len(layers), name, rest, on))
    return layers


def place_of(path, layers):
    """The layer and folder a file belongs to: the deepest folder of layers.txt that holds it."""
    best = None
    for layer in layers:
        for folder in layer.folders:
            if path == folder or os.path.dirname(path) == folder:
                if best is None or len(folder) > len(best[1]):
                    best = (layer, folder)
    return best


def layered_files(src, layers):
    files = []
    for layer in layers:
        for folder in layer.folders:
            full = os.path.join(src, folder)
            if os.path.isfile(full):
                files.append(folder)
            elif os.path.isdir(full):
                files += sorted(f"{folder}/{n}" for n in os.listdir(full) if n.endswith((".h", ".cpp")))
    return files


def resolve(src, including, name):
    for root in (os.path.dirname(including), ""):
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


def arrow_error(path, own, target, theirs):
    """Why an include from path (in own) of target (in theirs) is wrong, or None."""
    (layer, folder), (their_layer, their_folder) = own, theirs
    if their_layer.rank > layer.rank:
        return f"{path} ({layer.name}) includes {target} ({their_layer.name}): an arrow up the layers"
    if their_layer is layer and their_folder != folder:
        return f"{path} ({folder}) includes {target} ({their_folder}): folders of one layer stand side by side"
    if their_layer is not layer and layer.on is not None and their_layer.name not in layer.on:
        return f"{path} ({layer.name}) includes {target} ({their_layer.name}): {layer.name} stands on {', '.join(sorted(layer.on))} alone"
    return None


def check(src):
    layers = read_layers(src)
    errors, graph = [], {}
    for folder in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, folder)) and place_of(folder + "/x.h", layers) is None:
            errors.append(f"{folder}/: a folder of no layer of layers.txt")
    for path in layered_files(src, layers):
        own = place_of(path, layers)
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
            if "/" in path and name != target:
                errors.append(f'{path}: includes "{name}" by a path relative to its folder: write "{target}"')
            theirs = place_of(target, layers)
            if theirs is None:
                errors.append(f"{path}: includes {target}, which is in no layer")
                continue
            error = arrow_error(path, own, target, theirs)
            if error:
                errors.append(error)
            # The emulated PC's devices are one machine and may know each other; the circles are
            # looked for among the editor's modules.
            if module(target) != module(path) and not path.startswith("platform/"):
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

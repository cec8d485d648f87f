#!/usr/bin/env python3
"""Fails when a file of platform/ or src/ includes a header of a layer its own layer does not
use (layer-map.txt says which layer uses which), or when the map itself is broken."""

import fnmatch
import os
import re
import sys

CHECKED = ("platform", "src")
# The app and its platform never reach into these.
OUTSIDE = ("tests/", "tools/", "bench/", "fuzz/")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_map(path):
    """Layers in the order written: name -> (file patterns, used layer names)."""
    layers = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            where = f"{path}:{number}"
            if words[0] == "layer" and len(words) >= 2:
                current = words[1]
                if current in layers:
                    sys.exit(f"{where}: layer {current} named twice")
                layers[current] = (words[2:], [])
            elif words[0] == "uses" and current:
                layers[current][1].extend(words[1:])
            else:
                sys.exit(f"{where}: expected 'layer NAME [FILES...]' or 'uses LAYER...'")
    for name, (_, uses) in layers.items():
        for used in uses:
            if used not in layers:
                sys.exit(f"{path}: layer {name} uses {used}, which is no layer")
    return layers


def reachable(layers):
    """Each layer's own name and every layer it uses, directly or through others; a cycle fails."""
    closure = {}

    def visit(name, trail):
        if name in trail:
            sys.exit("the layers use each other in a circle: " + " -> ".join(trail + [name]))
        if name not in closure:
            found = {name}
            for used in layers[name][1]:
                found |= visit(used, trail + [name])
            closure[name] = found
        return closure[name]

    for name in layers:
        visit(name, [])
    return closure


def layer_of(path, layers):
    """The layer a file belongs to: one that names it (or a pattern matching it), else the
    deepest layer whose folder holds it."""
    best = None
    for name, (patterns, _) in layers.items():
        if patterns:
            if any(fnmatch.fnmatchcase(path, p) for p in patterns):
                return name
        elif path.startswith(name + "/") and (best is None or len(name) > len(best)):
            best = name
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    map_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "tests/layers/layer-map.txt")
    layers = read_map(map_path)
    closure = reachable(layers)
    faults = []
    for top in CHECKED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(folder, file), root)
                own = layer_of(path, layers)
                if own is None:
                    faults.append(f"{path}: in no layer")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        if m.group(1).startswith(OUTSIDE):
                            faults.append(f"{path}:{number}: includes {m.group(1)}, outside the app")
                            continue
                        if not m.group(1).startswith(tuple(t + "/" for t in CHECKED)):
                            # A path from the file's own folder would pass by the map unseen.
                            faults.append(f"{path}:{number}: includes \"{m.group(1)}\"; write it "
                                          "from the source root")
                            continue
                        target = layer_of(m.group(1), layers)
                        if target is None:
                            faults.append(f"{path}:{number}: includes {m.group(1)}, which is in no layer")
                            continue
                        if target not in closure[own]:
                            faults.append(f"{path}:{number}: {own} -> {target}: includes "
                                          f"{m.group(1)}, and {own} does not use {target}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer map {map_path}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

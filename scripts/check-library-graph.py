#!/usr/bin/env python3
"""Checks the library graph that CMake writes with --graphviz.

    check-library-graph.py GRAPH.dot [FOLDER...]

FOLDER... are the subsystem folders, lowest first (by default the list
VELK_SUBSYSTEMS of the top CMakeLists.txt). Fails (exit 1) when
  - the program's libraries link each other in a cycle,
  - a core library (one whose name has no "_ui") links Qt Widgets, directly
    or through another library,
  - a library links a library of a folder after its own, or a core library
    links the "_ui" library of its own folder.
The test-only libraries (velk_*) are left out.
"""
import os
import re
import sys


def subsystems():
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    with open(top, encoding="utf-8") as f:
        m = re.search(r"set\(VELK_SUBSYSTEMS([^)]*)\)", f.read())
    return m.group(1).split() if m else []


def read_graph(path):
    labels, edges = {}, {}
    node = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"')
    edge = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = node.match(line)
            if m:
                labels[m.group(1)] = m.group(2)
                continue
            m = edge.match(line)
            if m:
                edges.setdefault(m.group(1), set()).add(m.group(2))
    graph = {}
    for n, name in labels.items():
        graph.setdefault(name, set())
        for d in edges.get(n, ()):
            graph[name].add(labels[d])
    return graph


def folder_of(name):
    return name[:-3] if name.endswith("_ui") else name


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    graph = read_graph(argv[1])
    folders = argv[2:] or subsystems()
    order = {f: i for i, f in enumerate(folders)}
    ours = {n for n in graph if folder_of(n) in order}
    errors = []

    # cycles among our libraries (depth-first search, colours)
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for d in sorted(graph[n] & ours):
            if state.get(d) == 1:
                cycle = stack[stack.index(d):] + [d]
                errors.append("cycle: " + " -> ".join(cycle))
            elif d not in state:
                visit(d)
        stack.pop()
        state[n] = 2

    for n in sorted(ours):
        if n not in state:
            visit(n)

    # what each library reaches
    def reach(n, seen):
        for d in graph.get(n, ()):
            if d not in seen:
                seen.add(d)
                reach(d, seen)
        return seen

    for n in sorted(ours):
        if not n.endswith("_ui") and "Qt6::Widgets" in reach(n, set()):
            errors.append(f"core library {n} links Qt6::Widgets")
        for d in sorted(graph[n] & ours):
            fn, fd = folder_of(n), folder_of(d)
            if order[fd] > order[fn]:
                errors.append(f"{n} links {d}, a library of a folder above its own ({fd} comes after {fn})")
            elif fd == fn and d.endswith("_ui") and not n.endswith("_ui"):
                errors.append(f"core library {n} links {d}")

    for e in errors:
        print("library graph: " + e, file=sys.stderr)
    if errors:
        return 1
    print(f"library graph: {len(ours)} libraries, no cycle, no core library on Qt Widgets")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

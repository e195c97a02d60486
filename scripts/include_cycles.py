#!/usr/bin/env python3
"""Include circles in the product: strongly connected components of the
graph of `#include "..."` edges between the repository's own files, once by
file and once by folder.  Exit status 1 when a circle between files exists.

  scripts/include_cycles.py [root]        (root defaults to the repository)
"""
import os
import re
import sys

SKIP = {"build", ".git", "fuzz/corpus"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def files(root):
    for top, dirs, names in os.walk(root):
        rel = os.path.relpath(top, root)
        dirs[:] = sorted(d for d in dirs
                         if os.path.normpath(os.path.join(rel, d)) not in SKIP
                         and not d.startswith(("build", ".")))
        for n in sorted(names):
            if n.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.normpath(os.path.join(rel, n))


def edges(root):
    known = set(files(root))
    graph = {f: set() for f in known}
    for f in known:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for inc in INCLUDE.findall(text):
            # Includes are written from the repository root, or beside the file.
            for cand in (os.path.normpath(inc),
                         os.path.normpath(os.path.join(os.path.dirname(f), inc))):
                if cand in known and cand != f:
                    graph[f].add(cand)
                    break
    return graph


def tarjan(graph):
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative to stay clear of the recursion limit.
        work = [(v, iter(sorted(graph[v])))]
        index[v] = low[v] = counter[0]; counter[0] += 1
        stack.append(v); on.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]; counter[0] += 1
                    stack.append(w); on.add(w)
                    work.append((w, iter(sorted(graph[w]))))
                    advanced = True
                    break
                if w in on:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop(); on.discard(w); comp.append(w)
                    if w == node:
                        break
                if len(comp) > 1:
                    out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..")
    graph = edges(root)
    # A header and its source are one unit (x.h + x.cpp -> x): a circle runs
    # through a source that includes a header whose source includes back.
    units = {}
    for f, deps in graph.items():
        u = os.path.splitext(f)[0]
        units.setdefault(u, set())
        units[u] |= {os.path.splitext(d)[0] for d in deps} - {u}
    by_file = tarjan(units)
    # A .cpp and its .h are one unit; folders are compared among themselves.
    folders = {}
    for f, deps in units.items():
        a = os.path.dirname(f) or "."
        folders.setdefault(a, set())
        for d in deps:
            b = os.path.dirname(d) or "."
            if a != b:
                folders[a].add(b)
    for deps in list(folders.values()):
        for d in deps:
            folders.setdefault(d, set())
    by_folder = tarjan(folders)
    print("circles between files (header + source as one):", len(by_file))
    for c in by_file:
        print("  " + " ".join(c))
    print("circles between folders:", len(by_folder))
    for c in by_folder:
        print("  " + " ".join(c))
    return 1 if by_file else 0


if __name__ == "__main__":
    sys.exit(main())

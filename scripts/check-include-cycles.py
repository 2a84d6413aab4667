#!/usr/bin/env python3
"""Checks the product's include structure.

A unit is a header with its source (Foo.h and Foo.cpp in one folder count as one). The product
is the folders given (turtle, script, core, window, tools). Fails (exit status 1) when

- units include each other in a cycle (A includes B, B includes ... A), or
- a file outside the window's folder includes a Qt Widgets header (the names of the headers in
  the QtWidgets include folder given with --widgets), so only the window needs widgets.

Usage: check-include-cycles.py [--widgets QTWIDGETS_DIR] [--window window] SOURCE_DIR FOLDER...
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def units(source_dir, folders):
    """Maps unit name (folder/stem) to its files, and header name to unit."""
    files_of = {}
    unit_of_header = {}
    for folder in folders:
        path = os.path.join(source_dir, folder)
        for name in sorted(os.listdir(path)):
            stem, ext = os.path.splitext(name)
            if ext not in ('.h', '.cpp'):
                continue
            unit = folder + '/' + stem
            files_of.setdefault(unit, []).append(os.path.join(path, name))
            if ext == '.h':
                unit_of_header[name] = unit
    return files_of, unit_of_header


def cycles(graph):
    """The strongly connected components of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--widgets', help='the QtWidgets include folder')
    parser.add_argument('--window', default='window', help='the one folder that may use widgets')
    parser.add_argument('source_dir')
    parser.add_argument('folders', nargs='+')
    args = parser.parse_args()

    widget_headers = set()
    if args.widgets and os.path.isdir(args.widgets):
        widget_headers = {n for n in os.listdir(args.widgets) if n.startswith('Q') and '.' not in n}

    files_of, unit_of_header = units(args.source_dir, args.folders)
    graph = {}
    problems = []
    for unit, files in files_of.items():
        for path in files:
            with open(path, encoding='utf-8') as f:
                text = f.read()
            for kind, name in INCLUDE.findall(text):
                if kind == '"':
                    target = unit_of_header.get(os.path.basename(name))
                    if target and target != unit:
                        graph.setdefault(unit, set()).add(target)
                elif name in widget_headers and not unit.startswith(args.window + '/'):
                    problems.append('%s includes the widget header <%s>' % (os.path.relpath(path, args.source_dir), name))
    for component in cycles(graph):
        problems.append('include cycle between units: ' + ', '.join(component))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print('%d units, no include cycle%s' % (len(files_of), ', widgets only in %s/' % args.window if widget_headers else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())

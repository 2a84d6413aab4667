"""Reads quelmo's accessibility tree over AT-SPI and checks names and Tab order.

Usage: accessibility_tree.py WINDOW_ID  (the X window, for the Tab presses by xdotool)
"""
import subprocess
import sys
import time

import pyatspi

# Tab order from the first control, with the name each control is read out by. An editable
# list is read out by its text ("weiß", "Koch-Kurve") and labelled by the label before it.
EXPECTED = [
    "gesamte Grafik löschen", "Startpunkt x", "Startpunkt y", "Turtle zeigen", "Zeichenverzögerung in ms",
    "weiß", "Move", "Move: Länge", "Turn", "Turn und TurnTo: Winkel", "TurnTo", "Repeat", "Repeat: Anzahl",
    "MoveTo", "Towards", "MoveTo und Towards: x", "MoveTo und Towards: y", "PenUp", "PenDown", "Home", "Kreis",
    "Kreis: Radius", "gefüllt", "Text unter Startpunkt setzen", "Text", "Koch-Kurve", "Start", "Rektiefe",
    "Länge", "Winkel",
]


def application():
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == "quelmo":
                return app
        time.sleep(0.2)
    sys.exit("quelmo does not show in the accessibility tree")


def walk(node, found):
    if node is None:
        return
    found.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found)


def focused(app):
    nodes = []
    walk(app, nodes)
    for node in nodes:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def main():
    window = sys.argv[1]
    app = application()
    nodes = []
    walk(app, nodes)
    focusable = [n for n in nodes
                 if n.getState().contains(pyatspi.STATE_FOCUSABLE) and n.getState().contains(pyatspi.STATE_SHOWING)]
    unnamed = [n.getRoleName() for n in focusable if not n.name.strip()]
    print(f"{len(focusable)} focusable controls showing")
    if unnamed:
        sys.exit(f"focusable controls without a name: {unnamed}")

    areas = [n for n in nodes if n.name == "Zeichenfläche"]
    if not areas or "Startpunkt" not in areas[0].description:
        sys.exit("the drawing area has no name or no description")
    lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX and n.name == "weiß"]
    labels = [t.getTarget(0).name for r in (lists[0].getRelationSet() if lists else [])
              for t in [r] if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labels != ["Hintergrund"]:
        sys.exit(f"the background list is labelled {labels}, not by 'Hintergrund'")

    # Tab from the first control round the panel, reading the focused control's name each time.
    visited = []
    for step in range(len(EXPECTED)):
        node = None
        for _ in range(50):
            node = focused(app)
            if node is not None and (not visited or node.name != visited[-1]):
                break
            time.sleep(0.1)
        if node is None:
            sys.exit(f"nothing has the focus after {step} presses of Tab")
        visited.append(node.name)
        subprocess.run(["xdotool", "key", "Tab"], check=True)
    if visited != EXPECTED:
        sys.exit(f"Tab visits {visited}\nexpected {EXPECTED}")
    print("Tab visits every control in the panel's order, each with its name")


if __name__ == "__main__":
    main()

"""Reads quelmo's accessibility tree over AT-SPI: roles, names, Tab order, Shift+F10, and what a
run says.

Usage: accessibility_tree.py WINDOW_ID  (the main window, for the key presses by xdotool)
The program was started with a program file, so the editor is open beside the main window.
"""
import subprocess
import sys
import time

import pyatspi

# Tab order from the first control, with the name each control is read out by.
EXPECTED = [
    "gesamte Grafik löschen", "Startpunkt x", "Startpunkt y", "Turtle zeigen", "Zeichenverzögerung in ms",
    "Hintergrund", "Move", "Move: Länge", "Turn", "Turn und TurnTo: Winkel", "TurnTo", "Repeat", "Repeat: Anzahl",
    "MoveTo", "Towards", "MoveTo und Towards: x", "MoveTo und Towards: y", "PenUp", "PenDown", "Home", "Kreis",
    "Kreis: Radius", "gefüllt", "Text unter Startpunkt setzen", "Text", "rekursive Beispiele", "Start", "Rektiefe",
    "Länge", "Winkel", "Zeichnung in die Zwischenablage kopieren",
]

# Controls that must carry a name wherever they show.
NAMED_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SPLIT_PANE,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
}
# Entries of the window's lists: a list named by one of them is named by its entry.
LIST_ENTRIES = {"weiß", "schwarz", "Koch-Kurve", "Sofort", "Schnell", "Langsam", "Einzelschritt"}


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


def everything(app):
    nodes = []
    walk(app, nodes)
    return nodes


def focused(app):
    for node in everything(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def check_windows(app):
    windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
    windows = [w for w in windows if w is not None and showing(w)]
    roles = {w.name: w.getRoleName() for w in windows}
    print(f"windows: {roles}")
    if len(windows) < 2:
        sys.exit(f"the main window and the editor do not both show: {roles}")
    odd = {name: role for name, role in roles.items() if role not in ("frame", "dialog")}
    if odd:
        sys.exit(f"windows that are no frame or dialog: {odd}")
    panels = [n for n in everything(app) if n.name == "Bedienfeld"]
    if not panels or panels[0].getRole() != pyatspi.ROLE_PANEL:
        sys.exit(f"the panel is no panel: {[p.getRoleName() for p in panels]}")


def check_names(app):
    nodes = [n for n in everything(app) if showing(n) and n.getRole() in NAMED_ROLES]
    unnamed = [f"{n.getRoleName()} in {n.parent.name or n.parent.getRoleName()}" for n in nodes if not n.name.strip()]
    print(f"{len(nodes)} buttons, fields, lists, check boxes, spin boxes, splitters and list views showing")
    if unnamed:
        sys.exit(f"showing without a name: {unnamed}")
    for node in nodes:
        if node.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        entries = set(LIST_ENTRIES)
        inner = []
        walk(node, inner)
        entries.update(text_of(n) for n in inner[1:] if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))
        entries.discard("")
        if node.name in entries:
            sys.exit(f"a list is named by its entry: {node.name!r}")
    spin = [n for n in everything(app) if n.getRole() == pyatspi.ROLE_SPIN_BUTTON and n.name == "Zeitlupe bis Tiefe"]
    if not spin or "alle" not in spin[0].description:
        sys.exit("the Zeitlupe spin box does not say it shows 'alle'")

    areas = [n for n in everything(app) if n.name == "Zeichenfläche"]
    if not areas or "Startpunkt" not in areas[0].description:
        sys.exit("the drawing area has no name or no description")
    lists = [n for n in everything(app) if n.getRole() == pyatspi.ROLE_COMBO_BOX and n.name == "Hintergrund"]
    labels = [r.getTarget(0).name for r in (lists[0].getRelationSet() if lists else [])
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    if labels != ["Hintergrund"]:
        sys.exit(f"the background list is labelled {labels}, not by 'Hintergrund'")


def check_tab_order(app, window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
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


def shown_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "quelmo"], capture_output=True, text=True)
    return set(out.stdout.split())


def check_context_menu_key(app):
    """Shift+F10 on a panel button (the focus is back on the first after the round) opens the
    panel's menu: a popup window of the panel's menu's size appears. (Qt's AT-SPI tree does not
    list popup menus; which menu opens is the offscreen tests' part.)"""
    node = focused(app)
    if node is None or node.getRole() != pyatspi.ROLE_PUSH_BUTTON:
        sys.exit(f"no panel button has the focus for Shift+F10: {node.name if node else None}")
    before = shown_windows()
    subprocess.run(["xdotool", "key", "shift+F10"], check=True)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        for new in shown_windows() - before:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", new], capture_output=True,
                                      text=True).stdout
            size = dict(line.split("=", 1) for line in geometry.split())
            # The panel's menu: ten commands and a figure's values, wider and taller than a field's.
            if int(size.get("WIDTH", 0)) > 200 and int(size.get("HEIGHT", 0)) > 150:
                print(f"Shift+F10 on '{node.name}' opens a menu of {size['WIDTH']} x {size['HEIGHT']}")
                subprocess.run(["xdotool", "key", "Escape"], check=True)
                time.sleep(0.3)
                return
        time.sleep(0.2)
    sys.exit("Shift+F10 on a panel button opens no menu")


def check_run_is_told(app):
    editor = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Quelmo-Programm$"],
                            capture_output=True, text=True).stdout.split()
    if not editor:
        sys.exit("the editor's window is not found")
    subprocess.run(["xdotool", "windowactivate", "--sync", editor[0]], check=False)
    subprocess.run(["xdotool", "windowfocus", "--sync", editor[0]], check=False)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--window", editor[0], "F5"], check=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        told = [n.name for n in everything(app) if n.name.startswith("fertig:")]
        if told:
            print(f"after F5 the editor reads: {told[0]!r}")
            return
        time.sleep(0.2)
    sys.exit("after F5 no accessible object reads 'fertig: …'")


def main():
    window = sys.argv[1]
    app = application()
    check_windows(app)
    check_names(app)
    check_tab_order(app, window)
    check_context_menu_key(app)
    check_run_is_told(app)


if __name__ == "__main__":
    main()

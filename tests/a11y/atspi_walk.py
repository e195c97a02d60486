"""The program's window as a screen reader sees it over AT-SPI.

Started by run_atspi.sh inside a private D-Bus session on a private X
server: starts the program with the virtual sensor, walks its accessible
tree, and works it through the Action, Value and EditableText interfaces as
a screen reader does.  Prints every failure and exits 1 if there was one.

    atspi_walk.py PROGRAM PANEL_FILE
"""
import json
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Interactive roles: the operator works these, so each needs a name.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_TABLE,
}
# Words that say what kind of control it is: the role's business, not the name's.
ROLE_WORDS = ("button", "push button", "toggle button", "check box", "radio button",
              "combo box", "ring", "slider", "field", "switch", "text", "toggle")

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


def wait_for(predicate, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def walk(node, out):
    out.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, out)
    return out


def relation_targets(node, kind):
    names = []
    for rel in node.getRelationSet():
        if rel.getRelationType() == kind:
            names += [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return names


def states(node):
    return node.getState()


def find_app(program_name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == program_name:
            return app
    return None


def by_name(nodes, name, role=None):
    found = [n for n in nodes if n.name == name and (role is None or n.getRole() == role)]
    return found[0] if found else None


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "Toggle", "toggle", "click"):
        if wanted in names:
            return action.doAction(names.index(wanted))
    return action.doAction(0)


def pump(seconds):
    """Runs the event loop so that listeners hear what the program sent."""
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()


def main():
    program, panel_file = sys.argv[1], sys.argv[2]
    with open(panel_file, encoding="utf-8") as f:
        panels = json.load(f)["panels"]
    app_process = subprocess.Popen([program, "--demo"], stdout=subprocess.DEVNULL)
    try:
        run(os.path.basename(program), panels)
    finally:
        app_process.terminate()
        app_process.wait(10)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("every check passed")
    return 0


def run(program_name, panels):
    app = wait_for(lambda: find_app(program_name), 30, 0.3)
    if not check(app is not None, "the program shows on the accessibility bus"):
        return
    nodes = lambda: walk(app, [])
    run_button = wait_for(lambda: by_name(nodes(), "RUN", pyatspi.ROLE_PUSH_BUTTON), 20)
    if not check(run_button is not None, "a push button named RUN"):
        return
    # The demo sensor is connected once RUN can be pressed.
    wait_for(lambda: states(run_button).contains(pyatspi.STATE_ENABLED), 20)

    all_nodes = nodes()
    names_and_roles(all_nodes)
    labels(all_nodes)
    panel_names(all_nodes, panels)
    transfer_targets(all_nodes)
    run_and_stop(all_nodes)
    values(all_nodes)
    status_events(all_nodes)
    large_view(app, all_nodes, panels)


def names_and_roles(nodes):
    """Every control the operator works has a name, and the name is not its role."""
    seen = {}
    for n in nodes:
        role = n.getRole()
        if role not in INTERACTIVE:
            continue
        name = (n.name or "").strip()
        role_name = n.getRoleName()
        if not check(name != "", f"a {role_name} without a name (description {n.description!r})"):
            continue
        lower = name.lower()
        check(not any(lower == w or lower.endswith(" " + w) for w in ROLE_WORDS + (role_name,)),
              f"{name!r} ({role_name}) repeats its role in its name")
        if role != pyatspi.ROLE_COMBO_BOX:  # a ring is read as its item, told by its label
            seen.setdefault(name, []).append(role_name)
    for name, roles in seen.items():
        check(len(roles) == 1, f"{name!r} names {len(roles)} controls ({', '.join(roles)})")


def labels(nodes):
    """Rings and fields are labelled by the label beside them."""
    for n in nodes:
        role = n.getRole()
        # Qt calls a read-only line editable too: a field takes input.
        editable = (role == pyatspi.ROLE_TEXT and states(n).contains(pyatspi.STATE_EDITABLE)
                    and not states(n).contains(pyatspi.STATE_READ_ONLY))
        if role != pyatspi.ROLE_COMBO_BOX and not editable:
            continue
        if role == pyatspi.ROLE_TEXT and n.parent and n.parent.getRole() == pyatspi.ROLE_COMBO_BOX:
            continue
        by = relation_targets(n, pyatspi.RELATION_LABELLED_BY)
        check(by and all(by), f"{n.getRoleName()} {n.name!r} has no label (labelled-by)")
    ring = [n for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX
            and "EVALUATION-MODE" in relation_targets(n, pyatspi.RELATION_LABELLED_BY)]
    check(len(ring) == 1, "the EVALUATION-MODE ring is labelled EVALUATION-MODE")
    ebeg = by_name(nodes, "E-BEG")
    check(ebeg is not None and "E-BEG" in relation_targets(ebeg, pyatspi.RELATION_LABELLED_BY),
          "the E-BEG field is labelled E-BEG")
    for slider_name in ("V-THD", "POWER"):
        check(by_name(nodes, slider_name, pyatspi.ROLE_SLIDER) is not None,
              f"the slider itself is named {slider_name}")


def panel_names(nodes, panels):
    """Every panel is named by its title; no framed area with controls is nameless."""
    names = {n.name for n in nodes}
    for p in panels:
        if p["script"] == "large":  # a window of its own, on the bus once shown
            continue
        check(p["title"] in names, f"panel {p['script']} is named {p['title']!r}")
    for n in nodes:
        if n.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_PANEL) and n.childCount > 0:
            kids = [n.getChildAtIndex(i) for i in range(n.childCount)]
            if any(k is not None and k.getRole() != pyatspi.ROLE_TABLE_CELL for k in kids):
                check(bool(n.name), f"a {n.getRoleName()} with {n.childCount} children has no name")


def transfer_targets(nodes):
    """RAM, EEPROM and FILE are radio buttons, and one choice."""
    targets = [by_name(nodes, t) for t in ("RAM", "EEPROM", "FILE")]
    for name, t in zip(("RAM", "EEPROM", "FILE"), targets):
        check(t is not None and t.getRole() == pyatspi.ROLE_RADIO_BUTTON,
              f"{name} is a radio button (is {t.getRoleName() if t else 'missing'})")
    if None in targets:
        return
    ram, eeprom, _ = targets
    press(eeprom)
    chosen = wait_for(lambda: states(eeprom).contains(pyatspi.STATE_CHECKED)
                      and not states(ram).contains(pyatspi.STATE_CHECKED), 5)
    check(chosen, "choosing EEPROM through the Action interface unchooses RAM")
    press(ram)
    check(wait_for(lambda: states(ram).contains(pyatspi.STATE_CHECKED)
                   and not states(eeprom).contains(pyatspi.STATE_CHECKED), 5),
          "choosing RAM again unchooses EEPROM")


def count_of(node):
    try:
        return int(float(text_of(node) or "0"))
    except ValueError:
        return 0


def run_and_stop(nodes):
    """RUN and STOP pressed as a screen reader presses them."""
    run = by_name(nodes, "RUN", pyatspi.ROLE_PUSH_BUTTON)
    stop = by_name(nodes, "STOP", pyatspi.ROLE_PUSH_BUTTON)
    count = by_name(nodes, "measurement count")
    if not check(None not in (run, stop, count), "RUN, STOP and the measurement count are there"):
        return
    check(by_name(nodes, "STOP recording", pyatspi.ROLE_PUSH_BUTTON) is not None,
          "the recorder's STOP is told apart: STOP recording")
    press(run)
    check(wait_for(lambda: count_of(count) >= 5, 10), "RUN counts measured values")
    press(stop)
    time.sleep(0.5)
    stopped = count_of(count)
    time.sleep(0.5)
    check(count_of(count) == stopped, "STOP stops the count")
    check(wait_for(lambda: states(run).contains(pyatspi.STATE_ENABLED), 5), "RUN can be pressed again")


def values(nodes):
    """A field set through EditableText and a slider through Value reach the program;
    a marked field keeps its help text."""
    ebeg = by_name(nodes, "E-BEG")
    if check(ebeg is not None, "the E-BEG field is there"):
        help_text = "Set pixel-value of evaluation-begin"
        check(help_text in (ebeg.description or ""), f"E-BEG's description is its help ({ebeg.description!r})")
        old = text_of(ebeg)
        new = "120" if old.strip() != "120" else "121"
        ebeg.queryEditableText().setTextContents(new)
        check(wait_for(lambda: text_of(ebeg).strip() == new, 5), f"E-BEG shows {new} (shows {text_of(ebeg)!r})")
        marked = wait_for(lambda: "changed, not sent" in (ebeg.description or ""), 5)
        check(marked, f"E-BEG is marked as changed, not sent ({ebeg.description!r})")
        check(help_text in (ebeg.description or ""), f"the marked E-BEG keeps its help ({ebeg.description!r})")
    vthd = by_name(nodes, "V-THD", pyatspi.ROLE_SLIDER)
    if check(vthd is not None, "the V-THD slider is there"):
        value = vthd.queryValue()
        target = 55.0 if value.currentValue != 55.0 else 45.0
        value.currentValue = target
        check(wait_for(lambda: vthd.queryValue().currentValue == target, 5), "V-THD moves through Value")
        marked = wait_for(lambda: "changed, not sent" in (vthd.description or ""), 5)
        check(marked and "video-threshold" in vthd.description,
              f"V-THD is marked and keeps its help ({vthd.description!r})")


def status_events(nodes):
    """A status change reaches the bus as an event a screen reader announces."""
    heard = []

    def listener(event):
        data = event.any_data if isinstance(event.any_data, str) else ""
        heard.append((event.type, event.source.name if event.source else "", data))

    kinds = ("object:text-changed:insert", "object:property-change:accessible-name",
             "object:property-change:accessible-description", "object:announcement")
    for kind in kinds:
        pyatspi.Registry.registerEventListener(listener, kind)
    get = by_name(nodes, "GET", pyatspi.ROLE_PUSH_BUTTON)
    if check(get is not None, "the GET button is there"):
        press(get)
        pump(3)
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(listener, kind)
    said = [h for h in heard if "Line Ok!" in h[2] and h[1] == "status"]
    check(said, "the status field tells 'Line Ok!' on the bus (heard: "
          + "; ".join(f"{t} {s!r} {d!r}" for t, s, d in heard[:8]) + ")")


def large_view(app, nodes, panels):
    """The large measured value: a window named by its title, shown by its toggle,
    with the value and the tolerance state as text."""
    title = [p["title"] for p in panels if p["script"] == "large"][0]
    toggle = by_name(nodes, "large value")
    if not check(toggle is not None, "the large value toggle is there"):
        return
    press(toggle)
    window = wait_for(lambda: by_name([app.getChildAtIndex(i) for i in range(app.childCount)], title), 5)
    if not check(window is not None, f"the large value toggle shows a window named {title!r}"):
        return
    inside = walk(window, [])
    value, state = by_name(inside, "measured value"), by_name(inside, "tolerance state")
    if check(None not in (value, state), "the window holds the measured value and the tolerance state"):
        check(text_of(value).strip().isdigit(), f"the measured value reads as digits ({text_of(value)!r})")
        check(text_of(state) in ("OK", "NOK - ABOVE", "NOK - BELOW", "-"),
              f"the tolerance state reads as a word ({text_of(state)!r})")
    close = by_name(inside, "CLOSE LARGE VALUE", pyatspi.ROLE_PUSH_BUTTON)
    if check(close is not None, "the window has its CLOSE button"):
        press(close)
        check(wait_for(lambda: not states(toggle).contains(pyatspi.STATE_CHECKED), 5),
              "CLOSE lets the toggle up")


if __name__ == "__main__":
    sys.exit(main())

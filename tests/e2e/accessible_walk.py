#!/usr/bin/python3
"""The settings program on the accessibility bus, as a screen reader sees it.

Runs inside a private X session with a private session bus and at-spi2's
bus (AccessibleTest.sh). Starts the program, walks its accessible tree with
pyatspi and checks every control of the form; performs actions and sets text
through AT-SPI and checks what the form and the settings file make of them;
then walks the native GTK 3 form the same way and prints both side by side.

    accessible_walk.py PROGRAM PEER WORK_DIR      (PEER "": the program only)
"""
import os
import subprocess
import sys
import time

import pyatspi

PROGRAM, PEER, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
TIMEOUT = 30.0

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def wait_for(predicate, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception:  # the bus may not have the object yet
            pass
        time.sleep(0.02)
    check(False, "timed out waiting for " + what)
    return None


def walk(accessible, out, depth=0):
    """Every node below accessible: (role name, name, states, object)."""
    if accessible is None or depth > 64:
        return out
    accessible.clear_cache()
    states = set(accessible.getState().getStates())
    out.append((accessible.getRoleName(), accessible.name or "", states,
                accessible))
    for i in range(accessible.childCount):
        walk(accessible.getChildAtIndex(i), out, depth + 1)
    return out


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(nodes, role, name):
    for node in nodes:
        if node[0] == role and node[1] == name:
            return node
    return None


def state_of(node_object, state):
    node_object.clear_cache()
    return node_object.getState().contains(state)


CONTROL_ROLES = {"push button", "check box", "text", "entry", "combo box",
                 "spin button", "radio button", "toggle button", "menu",
                 "menu item", "radio menu item", "check menu item", "link",
                 "password text", "slider"}


def summary(nodes):
    """Nodes, controls on the screen, and those of them with a name."""
    showing = [n for n in nodes if n[0] in CONTROL_ROLES
               and pyatspi.STATE_SHOWING in n[2]]
    named = [n for n in showing if n[1].strip()]
    return len(nodes), len(showing), len(named)


# The 19 controls that hold settings, the path field's button, the hot key
# controls' buttons, the buttons along the bottom and the two menus.
FORM = [
    ("text", "Image path"),
    ("text", "Activation delay (10th/sec)"),
    ("text", "Hotkey"),
    ("check box", "Activate on title only"),
    ("check box", "Always on top"),
    ("check box", "Pointer to deskbar"),
    ("check box", "Activate on corner only"),
    ("check box", "Auto back"),
    ("check box", "Activate menu key"),
    ("combo box", "Switch"),
    ("text", "Tip or switch delay (10th/sec)"),
    ("text", "Row size"),
    ("combo box", "First"),
    ("combo box", "Second"),
    ("combo box", "Third"),
    ("text", "Next"),
    ("text", "Previous"),
    ("combo box", "Workspace"),
    ("text", "Name"),
    ("push button", "Select"),
    ("push button", "Install"),
    ("push button", "Default"),
    ("push button", "Revert"),
    ("push button", "Save"),
    ("menu", "Project"),
    ("menu", "Help"),
]
CHECKS = ["Activate on title only", "Always on top", "Pointer to deskbar",
          "Activate on corner only", "Auto back", "Activate menu key"]


def start(argv):
    env = dict(os.environ)
    env.update({
        "BEOS_BOOT_VOLUME": os.path.join(WORK, "boot"),
        "XDG_CONFIG_HOME": os.path.join(WORK, "config"),
        "XDG_DATA_HOME": os.path.join(WORK, "data"),
    })
    return subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(WORK, "stderr.log"), "a"))


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def program_tree(process):
    """The program's nodes once its form is on the bus."""
    def ready():
        app = application(process.pid)
        if app is None:
            return None
        nodes = walk(app, [])
        return nodes if find(nodes, "push button", "Save") else None
    return wait_for(ready, "the settings form on the bus")


SETTINGS = os.path.join(WORK, "boot/home/config/settings/KestraneSettings")

# --- The program, first run: the form as built. ---------------------------
program = start([PROGRAM])
nodes = program_tree(program)
if nodes is None:
    stop(program)
    sys.exit(1)
app = application(program.pid)
frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
check(any(f.getRoleName() == "frame" and f.name == "Kestrane Settings"
          for f in frames), "a frame named Kestrane Settings")
for role, name in FORM:
    check(find(nodes, role, name) is not None, f"{role} {name!r}")
clears = [n for n in nodes if n[0] == "push button" and n[1] == "Clear"]
check(len(clears) == 3, f"three Clear buttons, found {len(clears)}")
for name in CHECKS:
    node = find(nodes, "check box", name)
    if node:
        check(pyatspi.STATE_CHECKED not in node[2], f"{name} unchecked")
for name in ["Tip or switch delay (10th/sec)", "Row size"]:
    node = find(nodes, "text", name)
    if node:
        check(pyatspi.STATE_SENSITIVE not in node[2], f"{name} insensitive")
        check(pyatspi.STATE_EDITABLE not in node[2], f"{name} not editable")
node = find(nodes, "text", "Name")
if node:
    check(pyatspi.STATE_SENSITIVE in node[2], "Name sensitive")
node = find(nodes, "text", "Row size")
if node:
    value = node[3].queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue)
          == (4, 1, 32), "Row size's value 4 within 1 to 32")
save = find(nodes, "push button", "Save")
if save:
    description = save[3].description
    check(description == "Save all changes and update replicant.",
          f"Save's help as description: {description!r}")

# Tab from the keyboard: the focus changes are announced on the bus.
announced = []


def focus_events():
    from gi.repository import GLib

    def heard(event):
        if event.detail1 == 1:
            try:
                announced.append((event.source.getRoleName(),
                                  event.source.name))
            except Exception:  # gone before it was asked
                pass
        if ("push button", "Select") in announced:
            pyatspi.Registry.stop()

    def press():
        for _ in range(2):
            subprocess.run(["xdotool", "key", "Tab"], check=False)
        return False

    pyatspi.Registry.registerEventListener(
        heard, "object:state-changed:focused")
    GLib.idle_add(press)
    GLib.timeout_add_seconds(int(TIMEOUT), lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(
        heard, "object:state-changed:focused")


frame = next(f for f in frames if f.name == "Kestrane Settings")
wait_for(lambda: state_of(frame, pyatspi.STATE_ACTIVE), "the window active")
focus_events()
check(announced[:2] == [("text", "Image path"), ("push button", "Select")],
      f"Tab announced Image path, then Select: {announced}")

# "click" on a check box toggles it; the exclusive pair follows.
title = find(nodes, "check box", "Activate on title only")[3]
corner = find(nodes, "check box", "Activate on corner only")[3]
action = title.queryAction()
check(action.getName(0) == "click", "the check box's action is click")
action.doAction(0)
wait_for(lambda: state_of(title, pyatspi.STATE_CHECKED),
         "Activate on title only checked")
corner.queryAction().doAction(0)
wait_for(lambda: state_of(corner, pyatspi.STATE_CHECKED),
         "Activate on corner only checked")
wait_for(lambda: not state_of(title, pyatspi.STATE_CHECKED),
         "Activate on title only unchecked by its pair")

# Text set through EditableText, then Save, reaches the settings file.
image = find(nodes, "text", "Image path")[3]
image.queryEditableText().setTextContents("/boot/home/spoken.png")
wait_for(lambda: image.queryText().getText(0, -1) == "/boot/home/spoken.png",
         "the path field showing the new text")
save[3].queryAction().doAction(0)
wait_for(lambda: os.path.exists(SETTINGS)
         and b"/boot/home/spoken.png" in open(SETTINGS, "rb").read(),
         "the new path in the settings file")
# The focus moved through AT-SPI shows as the field's focused state.
name = find(nodes, "text", "Name")[3]
name.queryComponent().grabFocus()
wait_for(lambda: state_of(name, pyatspi.STATE_FOCUSED), "Name focused")
ours = summary(walk(app, []))

# The About window, opened through the menu bar's item: the logo is named
# after what it shows, the links are links to their addresses.
about_item = find(nodes, "menu item", "About…")
if check(about_item is not None, "an About… menu item"):
    about_item[3].queryAction().doAction(0)
    about = wait_for(lambda: next(
        f for f in (app.getChildAtIndex(i) for i in range(app.childCount))
        if f.name == "About KestraneSettings"), "the About window")
    if about is not None:
        parts = walk(about, [])
        check(find(parts, "image", "Kestrane") is not None,
              "the logo named: "
              + repr([n[1] for n in parts if n[0] == "image"]))
        for address in ["http://www.example.com/kestrane/",
                        "kestrane-support@example.com"]:
            link = find(parts, "link", address)
            if check(link is not None, f"a link {address!r}"):
                check(link[3].queryAction().getName(0) == "activate",
                      f"{address!r} activates")
        check(find(parts, "label", "Version 2.2.1") is not None,
              "the version line")
stop(program)

# --- Second run: the stored states show on the bus. -----------------------
# Without the root window's property this time: the program finds the bus
# by its launcher's socket, as in a session without X.
subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=False)
program = start([PROGRAM])
nodes = program_tree(program)
if nodes is not None:
    for name in CHECKS:
        node = find(nodes, "check box", name)
        expected = name == "Activate on corner only"
        check(node is not None
              and (pyatspi.STATE_CHECKED in node[2]) == expected,
              f"{name} {'checked' if expected else 'unchecked'} as saved")
    node = find(nodes, "text", "Image path")
    check(node is not None and node[3].queryText().getText(0, -1)
          == "/boot/home/spoken.png", "the saved path in its field")
stop(program)

# --- The native GTK 3 form, walked the same way. --------------------------
if not PEER:
    print("(no native form to compare with)")
    print("FAILED: %d" % len(failures) if failures else "PASSED")
    sys.exit(1 if failures else 0)
peer = start([PEER])


def peer_tree():
    app = application(peer.pid)
    if app is None:
        return None
    found = walk(app, [])
    return found if find(found, "push button", "Save") else None


peer_nodes = wait_for(peer_tree, "the native form on the bus")
stop(peer)
if peer_nodes is not None:
    theirs = summary(peer_nodes)
    print()
    print("| | program | native GTK 3 form |")
    print("|---|---|---|")
    print(f"| accessible nodes | {ours[0]} | {theirs[0]} |")
    print(f"| controls on the screen | {ours[1]} | {theirs[1]} |")
    print(f"| named controls | {ours[2]} | {theirs[2]} |")
    check(ours[2] >= theirs[2], "at least as many named controls as the peer")

print()
print("FAILED: %d" % len(failures) if failures else "PASSED")
sys.exit(1 if failures else 0)

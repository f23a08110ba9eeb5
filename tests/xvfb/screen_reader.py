#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader's view of the game, over the desktop's accessibility bus: the language picker,
# the dialogue box and the quit question show their texts and buttons, the control that has the
# keyboard is focused and its moves are announced, and presses asked through the bus play on.
# Usage: screen_reader.py TRACE READY: it listens to the bus, then makes the file READY; the game,
# started then, traces into TRACE.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

trace_path, ready_path = sys.argv[1:3]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def pump(seconds=0.1):
    """Lets pyatspi deliver the events that arrived."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(what, find, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # an object that went away while it was read: look again
            found = None
        if found:
            return found
        pump()
    fail("no " + what + " within %d s" % seconds)


def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "tobi-game":
            return app
    return None


def shown(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window(name, roles=(pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW)):
    # The game's top-level windows, and the scenes and boxes drawn inside the stage, one of them.
    def candidates():
        for w in game() or []:
            if w is None:
                continue
            yield w
            for inside in w:
                if inside is not None and inside.getRole() in roles:
                    yield inside
    for w in candidates():
        if w.name == name and w.getRole() in roles and shown(w):
            return w
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def of_role(node, role):
    return [c for c in descendants(node) if c.getRole() == role and shown(c)]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names or names[0].lower() != "press":
        fail("%s %r offers %s, not a press" % (node.getRoleName(), node.name, names))
    action.doAction(0)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def trace_has(line_part):
    with open(trace_path, encoding="utf-8") as f:
        return any(line_part in line for line in f)


focus_events = []


def on_focus(event):
    if event.detail1 == 1:
        focus_events.append((event.source.getRoleName(), event.source.name))


# Listening before the game starts: its bridge asks the bus what is listened to as it starts.
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
open(ready_path, "w").close()

# The picker: its prompt, its list of languages with Italiano chosen and the keyboard, OK, Cancel.
wait_for("game on the accessibility bus", game, 20)
picker = wait_for("picker window 'Language'", lambda: window("Language"))
texts = [t.name for t in of_role(picker, pyatspi.ROLE_LABEL)]
if texts != ["Select language :"]:
    fail("the picker reads %r" % texts)
lists = of_role(picker, pyatspi.ROLE_LIST)
if len(lists) != 1:
    fail("the picker has %d lists" % len(lists))
languages = lists[0]
items = [i for i in languages if i is not None]
names = [i.name for i in items]
if names != ["Italiano", "Français", "English", "Español"]:
    fail("the list offers %r" % names)
selected = [i.name for i in items if i.getState().contains(pyatspi.STATE_SELECTED)]
if selected != ["Italiano"]:
    fail("selected in the list: %r" % selected)
buttons = of_role(picker, pyatspi.ROLE_PUSH_BUTTON)
if [b.name for b in buttons] != ["OK", "Cancel"]:
    fail("the picker's buttons read %r" % [b.name for b in buttons])
wait_for("keyboard on the list", lambda: focused(languages))
if any(focused(b) for b in buttons):
    fail("a button is focused while the list has the keyboard")

# Tab moves the keyboard to OK, and the bus hears it; Shift+Tab brings it back.
subprocess.run(["xdotool", "key", "Tab"], check=True)
wait_for("focus event for OK after Tab", lambda: ("push button", "OK") in focus_events, 5)
if not focused(buttons[0]) or focused(languages):
    fail("after Tab OK is not the one focused control")
focus_events.clear()
subprocess.run(["xdotool", "key", "shift+Tab"], check=True)
wait_for("focus event for the list after Shift+Tab", lambda: any(r == "list" for r, _ in focus_events), 5)
# Down chooses the next language, and the screen reader follows to it.
focus_events.clear()
subprocess.run(["xdotool", "key", "Down"], check=True)
wait_for("focus event for Français after Down", lambda: ("list item", "Français") in focus_events, 5)
if languages.name != "Français":
    fail("the list reads %r after Down" % languages.name)

# English chosen through its item, then OK pressed: the story starts in English.
press(items[2])
wait_for("English chosen", lambda: [i.name for i in items if i.getState().contains(pyatspi.STATE_SELECTED)] == ["English"], 5)
if languages.name != "English":
    fail("the list reads %r after English was chosen" % languages.name)
press(buttons[0])

# The dialogue box: the speaker is its name, the line its text, OK its one shown button.
line = "I have to go to the stadium for training!"
box = wait_for("dialogue box 'Tobi Lanzetti'", lambda: window("Tobi Lanzetti"))
if box.getRole() != pyatspi.ROLE_DIALOG:
    fail("the dialogue box is a %s" % box.getRoleName())
texts = [t.name for t in of_role(box, pyatspi.ROLE_LABEL)]
if texts != [line]:
    fail("the box reads %r" % texts)
box_buttons = of_role(box, pyatspi.ROLE_PUSH_BUTTON)
if [b.name for b in box_buttons] != ["OK"]:
    fail("the box's shown buttons read %r" % [b.name for b in box_buttons])
hidden = [c.name for c in descendants(box) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and not shown(c)]
if sorted(hidden) != ["No", "Yes"]:
    fail("the box's hidden buttons are %r" % hidden)
wait_for("keyboard on the box's OK", lambda: focused(box_buttons[0]), 5)
if not trace_has('dialog title="Tobi Lanzetti" text="%s"' % line):
    fail("the trace has no line for the box")
press(box_buttons[0])
wait_for("the answer in the trace", lambda: trace_has("answer Niente"), 5)
wait_for("the box gone", lambda: window("Tobi Lanzetti") is None, 5)


# The quit question (the desktop's message box): its question and its buttons; No goes on.
def question_box():
    for w in game() or []:
        if w is not None and w.name.startswith("Are you Sure?") and shown(w):
            return w
    return None


def ask_to_quit():
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    return wait_for("quit question", question_box, 5)


question = ask_to_quit()
words = [c.name for c in descendants(question) if c.getRole() == pyatspi.ROLE_LABEL and c.name]
if "Exit?" not in words and "Exit?" not in question.description:
    fail("the quit question does not read 'Exit?': %r" % words)
answers = {b.name: b for b in of_role(question, pyatspi.ROLE_PUSH_BUTTON)}
if sorted(answers) != ["No", "Yes"]:
    fail("the quit question's buttons read %r" % sorted(answers))
press(answers["No"])
wait_for("No in the trace", lambda: trace_has('prompt="Exit?" -> 7'), 5)
wait_for("the question gone", lambda: question_box() is None, 5)

# Asked again and answered Yes through the bus: the game ends (the caller checks its status).
question = ask_to_quit()
press({b.name: b for b in of_role(question, pyatspi.ROLE_PUSH_BUTTON)}["Yes"])
wait_for("Yes in the trace", lambda: trace_has('prompt="Exit?" -> 6'), 5)
print("the picker, the dialogue box and the quit question read and answer through the bus")

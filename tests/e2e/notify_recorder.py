#!/usr/bin/python3
# A test-only notification service: owns org.freedesktop.Notifications on the session bus, says it
# reads markup in bodies and shows actions (as most desktop services do), and writes each
# notification it receives as one JSON line to the file given, the body as a service would show
# it, and the id of each one closed by its sender as a line of <log-file>.closed. SIGUSR1 clicks
# the last notification received; SIGUSR2 chooses on it the action whose key <log-file>.action
# holds; SIGHUP takes the actions capability away, or gives it back.
# Usage: notify_recorder.py <log-file>
import json
import signal
import sys
import time
import xml.etree.ElementTree as ET

from gi.repository import Gio, GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """<node><interface name="org.freedesktop.Notifications">
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
<arg type="u" direction="out"/></method>
<method name="CloseNotification"><arg type="u" direction="in"/></method>
<method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
<arg type="s" direction="out"/><arg type="s" direction="out"/></method>
<signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
<signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>"""

log = open(sys.argv[1], "a", encoding="utf-8")
closed = open(sys.argv[1] + ".closed", "a", encoding="utf-8")
state = {"last": 0, "bus": None, "actions": True}


def shown(markup):
    # The text a markup-reading service shows; a tag in it would be taken as formatting.
    root = ET.fromstring("<m>" + markup + "</m>")
    return root.text or "", len(root) > 0


def on_call(bus, sender, path, iface, method, params, invocation):
    if method == "GetCapabilities":
        caps = ["body", "body-markup"] + (["actions"] if state["actions"] else [])
        invocation.return_value(GLib.Variant("(as)", (caps,)))
    elif method == "Notify":
        app, _, icon, summary, body, actions, hints, _ = params.unpack()
        state["last"] += 1
        text, tags = shown(body)
        log.write(json.dumps({"at": time.time(), "app": app, "icon": icon, "summary": summary,
                              "body": text, "tags": tags, "actions": actions,
                              "image": "image-data" in hints,
                              "desktop_entry": hints.get("desktop-entry", "")},
                             ensure_ascii=False) + "\n")
        log.flush()
        invocation.return_value(GLib.Variant("(u)", (state["last"],)))
    elif method == "CloseNotification":
        closed.write("%d\n" % params.unpack()[0])
        closed.flush()
        invocation.return_value(None)
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("recorder", "tavelo", "1", "1.2")))
    else:
        invocation.return_value(None)


def invoke(action):
    state["bus"].emit_signal(None, PATH, NAME, "ActionInvoked",
                             GLib.Variant("(us)", (state["last"], action)))
    return GLib.SOURCE_CONTINUE


def choose():
    with open(sys.argv[1] + ".action", encoding="utf-8") as f:
        return invoke(f.read().strip())


def toggle_actions():
    state["actions"] = not state["actions"]
    return GLib.SOURCE_CONTINUE


def on_bus(bus, _name):
    state["bus"] = bus
    bus.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], on_call)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, None,
                 lambda *_: loop.quit())
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, lambda: invoke("default"))
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, choose)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGHUP, toggle_actions)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
loop.run()

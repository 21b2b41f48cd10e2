#!/usr/bin/env python3
"""Asks a window's program whether its main loop answers: sends the window manager's ping
(_NET_WM_PING) to the window and waits for the program's reply on the root window.
Usage: window_ping.py <window id> [seconds]; exits 0 when the reply came within the limit."""
import ctypes
import ctypes.util
import select
import sys
import time

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY = 1 << 19


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


window = int(sys.argv[1], 0)
limit = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
dpy = x.XOpenDisplay(None)
if not dpy:
    sys.exit("no display")
root = x.XDefaultRootWindow(dpy)
protocols = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
ping = x.XInternAtom(dpy, b"_NET_WM_PING", 0)
x.XSelectInput(dpy, root, SUBSTRUCTURE_NOTIFY)
event = Event()
event.xclient.type = CLIENT_MESSAGE
event.xclient.window = window
event.xclient.message_type = protocols
event.xclient.format = 32
event.xclient.data[0] = ping
event.xclient.data[1] = 0
event.xclient.data[2] = window
x.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
x.XFlush(dpy)
deadline = time.monotonic() + limit
reply = Event()
while True:
    while x.XPending(dpy):
        x.XNextEvent(dpy, ctypes.byref(reply))
        c = reply.xclient
        if (reply.type == CLIENT_MESSAGE and c.message_type == protocols and c.data[0] == ping
                and c.data[2] == window):
            x.XCloseDisplay(dpy)
            sys.exit(0)
    left = deadline - time.monotonic()
    if left <= 0:
        sys.exit("no answer within %g s" % limit)
    select.select([x.XConnectionNumber(dpy)], [], [], left)

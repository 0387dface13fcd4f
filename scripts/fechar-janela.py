#!/usr/bin/env python3
"""Asks an X11 window to close, as a window manager does when its close button is clicked
(a WM_DELETE_WINDOW message). Usage: fechar-janela.py <window id>"""
import ctypes
import ctypes.util
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def main():
    janela = int(sys.argv[1], 0)
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    tela = x11.XOpenDisplay(None)
    if not tela:
        sys.exit("sem display")
    evento = XEvent()
    evento.xclient.type = 33  # ClientMessage
    evento.xclient.window = janela
    evento.xclient.message_type = x11.XInternAtom(tela, b"WM_PROTOCOLS", 0)
    evento.xclient.format = 32
    evento.xclient.data[0] = x11.XInternAtom(tela, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(tela, janela, 0, 0, ctypes.byref(evento))
    x11.XFlush(tela)
    x11.XCloseDisplay(tela)


main()

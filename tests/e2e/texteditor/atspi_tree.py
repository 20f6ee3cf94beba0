#!/usr/bin/python3
"""Reads Vimble's windows through the accessibility tree (AT-SPI), as a screen
reader would. Waits up to --timeout seconds for what it is asked for.

  atspi_tree.py extents TITLE ROLE NAME
                                    screen x y width height of a showing object
                                    in window TITLE
  atspi_tree.py text TITLE          the text of the first text box in window TITLE
  atspi_tree.py label TITLE LINE    succeeds once a label in a window TITLE
                                    holds LINE as one of its lines
  atspi_tree.py windows             the titles of the application's windows
  atspi_tree.py buttons TITLE       the names of the showing push buttons in
                                    windows TITLE, one a line, once there is one
  --prefix                          TITLE matches the titles that begin with it
"""
import argparse
import sys
import time

import pyatspi


def apps():
    desktop = pyatspi.Registry.getDesktop(0)
    return [a for a in desktop if a is not None and a.name == "vimble"]


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def windows():
    return [w for a in apps() for w in a if w is not None]


PREFIX = False


def titled(win, title):
    name = win.name or ""
    return name.startswith(title) if PREFIX else name == title


def find_showing(title, role, name):
    for win in windows():
        if not titled(win, title):
            continue
        for node in walk(win):
            try:
                if node.getRoleName() == role and node.name == name and \
                        node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
            except Exception:  # an object that went away while walking
                continue
    return None


def text_of(title):
    for win in windows():
        if not titled(win, title):
            continue
        for node in walk(win):
            if node.getRoleName() == "text":
                t = node.queryText()
                return t.getText(0, t.characterCount)
    return None


def label_with(title, line):
    for win in windows():
        if not titled(win, title):
            continue
        for node in walk(win):
            if node.getRoleName() == "label" and line in (node.name or "").splitlines():
                return node
    return None


def buttons_of(title):
    names = []
    for win in windows():
        if not titled(win, title):
            continue
        for node in walk(win):
            try:
                if node.getRoleName() == "push button" and \
                        node.getState().contains(pyatspi.STATE_SHOWING):
                    names.append(node.name or "")
            except Exception:  # an object that went away while walking
                continue
    return names or None


def wait_for(fn, timeout):
    deadline = time.monotonic() + timeout
    while True:
        result = fn()
        if result is not None:
            return result
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=20)
    parser.add_argument("--prefix", action="store_true")
    sub = parser.add_subparsers(dest="cmd", required=True)
    e = sub.add_parser("extents")
    e.add_argument("title")
    e.add_argument("role")
    e.add_argument("name")
    t = sub.add_parser("text")
    t.add_argument("title")
    lab = sub.add_parser("label")
    lab.add_argument("title")
    lab.add_argument("line")
    sub.add_parser("windows")
    b = sub.add_parser("buttons")
    b.add_argument("title")
    args = parser.parse_args()
    global PREFIX
    PREFIX = args.prefix

    if args.cmd == "extents":
        node = wait_for(lambda: find_showing(args.title, args.role, args.name), args.timeout)
        if node is None:
            sys.exit(f"atspi: no showing {args.role} {args.name!r}")
        r = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(r.x, r.y, r.width, r.height)
    elif args.cmd == "text":
        text = wait_for(lambda: text_of(args.title), args.timeout)
        if text is None:
            sys.exit(f"atspi: no text box in a window {args.title!r}")
        sys.stdout.write(text)
    elif args.cmd == "label":
        if wait_for(lambda: label_with(args.title, args.line), args.timeout) is None:
            sys.exit(f"atspi: no label with {args.line!r} in a window {args.title!r}")
    elif args.cmd == "buttons":
        names = wait_for(lambda: buttons_of(args.title), args.timeout)
        if names is None:
            sys.exit(f"atspi: no push button in a window {args.title!r}")
        print("\n".join(names))
    else:
        for w in windows():
            print(w.name)


if __name__ == "__main__":
    main()

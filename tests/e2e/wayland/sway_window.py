#!/usr/bin/env python3
"""Where sway shows a window, from its tree (swaymsg -t get_tree).

Usage: sway_window.py FIELD=VALUE...   (e.g. shell=xwayland name=Vimble, or
app_id=vimble-click-target). Prints, for the first window whose fields all
match: "floating|tiled X Y WIDTH HEIGHT FRAME_WIDTH FRAME_HEIGHT", X Y and
WIDTH HEIGHT its content's, the FRAME ones its container's. Nothing printed
(exit 1) when sway lists no such window.
"""
import json
import subprocess
import sys

wanted = dict(arg.split("=", 1) for arg in sys.argv[1:])


def walk(node, floating):
    if wanted and all(str(node.get(k)) == v for k, v in wanted.items()):
        r, w = node["rect"], node["window_rect"]
        print("floating" if floating else "tiled", r["x"] + w["x"], r["y"] + w["y"],
              w["width"], w["height"], r["width"], r["height"])
        return True
    return any(walk(c, floating) for c in node.get("nodes", [])) or \
        any(walk(c, True) for c in node.get("floating_nodes", []))


tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, check=True).stdout)
sys.exit(0 if walk(tree, False) else 1)

#!/usr/bin/python3
"""sway_tree.py TITLE: the first window whose title is TITLE in sway's tree
(swaymsg -t get_tree on stdin), as one line of shell assignments:
shell, app_id, x, y, w, h (its rect, in logical pixels), fullscreen and
focused; nothing when there is no such window. `output` gives the first
output's rect instead, as x, y, w, h and scale."""
import json
import sys


def nodes(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from nodes(child)


def main():
    tree = json.load(sys.stdin)
    want = sys.argv[1]
    for node in nodes(tree):
        if want == "output" and node.get("type") == "output" and node.get("name") != "__i3":
            r = node["rect"]
            print(f"x={r['x']} y={r['y']} w={r['width']} h={r['height']}")
            return
        if want != "output" and node.get("type") in ("con", "floating_con") and node.get("name") == want:
            r = node["rect"]
            print(f"shell={node.get('shell')} app_id={node.get('app_id')} x={r['x']} y={r['y']} "
                  f"w={r['width']} h={r['height']} fullscreen={node.get('fullscreen_mode', 0)} "
                  f"focused={int(bool(node.get('focused')))}")
            return


main()

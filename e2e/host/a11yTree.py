#!/usr/bin/python3
"""Prints, as JSON, the accessibility tree that the application named on the command line
shows a screen reader over AT-SPI: for every object its role, name, states, live-region
setting, description, text (where it has some) and children."""
import json
import sys

import pyatspi


def node(acc, depth=0):
    try:
        states = sorted(pyatspi.stateToString(s) for s in acc.getState().getStates())
    except Exception:
        states = []
    try:
        attrs = dict(a.split(':', 1) for a in acc.getAttributes() if ':' in a)
    except Exception:
        attrs = {}
    out = {'role': acc.getRoleName(), 'name': acc.name or '', 'states': states}
    if acc.description:
        out['description'] = acc.description
    for key in ('live', 'container-live', 'level', 'xml-roles'):
        if key in attrs:
            out[key] = attrs[key]
    try:
        text = acc.queryText()
        words = text.getText(0, min(text.characterCount, 1000))
        if words.strip():
            out['text'] = words
    except Exception:
        pass
    if depth < 80:
        kids = []
        for i in range(acc.childCount):
            try:
                kids.append(node(acc.getChildAtIndex(i), depth + 1))
            except Exception:
                pass
        if kids:
            out['children'] = kids
    return out


desktop = pyatspi.Registry.getDesktop(0)
wanted = sys.argv[1] if len(sys.argv) > 1 else None
apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
print(json.dumps([node(a) for a in apps if a is not None and (wanted is None or a.name == wanted)]))

#!/usr/bin/env python3
"""Writes the settings screen (assets/templates/menu/Settings.json): tabs for its four pages, a row per setting
with a button to step it down and one to step it up, a button per key and gamepad binding, the line that says
what the screen waits for, and the Defaults and Back buttons. The rows follow the order of the settings and of
the key and pad actions in the game code.

usage: tools/menu/make_settings_menu.py [OUTPUT]"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CREAM, GOLD, DIM = "#f1e6c8", "#c9a34a", "#9a93b0"
RED, RED_LIT, SLATE, SLATE_LIT = "#7a2a22", "#b3452f", "#44506a", "#5d6b8c"

PAGES = [
    ("Sound & look", ["Effects volume", "Voices volume", "Music volume", "Look sensitivity", "Invert look Y",
                      "Subtitles"]),
    ("Screen", ["Touch controls size", "Touch controls opacity", "Left-handed controls", "Display", "Window size",
                "Graphics quality"]),
]
KEY_ACTIONS = ["Jump", "Punch", "Kick", "Change weapon", "Climb", "Throw", "Camera control", "First-person view",
               "Orbit view", "Third-person view", "Move left", "Move right", "Move forward", "Move back"]
PAD_ACTIONS = ["Jump", "Punch", "Kick", "Climb", "Change weapon", "Throw", "Camera control"]


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax or amin),
                                                "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def fill():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def text(s, size=28, color=CREAM, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": s, "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False}}


def call(method, arg=None):
    c = {"target": {"ref": "settings"}, "component": "SettingsMenu", "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def textbox(name, s, pos, size, font=28, color=CREAM, align="MiddleCenter", oid=None):
    o = {"name": name, "components": [rect(pos, size), text(s, font, color, align)]}
    if oid:
        o["id"] = oid
    return o


def button(name, caption, calls, pos, size, color=SLATE, pressed=SLATE_LIT, font=28, label_id=None):
    label = {"name": "Label", "components": [fill(), text(caption, font)]}
    if label_id:
        label["id"] = label_id
    return {"name": name, "components": [rect(pos, size), {"type": "Image", "fields": {"color": "#ffffff"}},
                                         {"type": "Button", "fields": {"normalColor": color, "pressedColor": pressed,
                                                                       "onClick": calls}}],
            "children": [label]}


def page(name, rows, oid):
    return {"id": oid, "name": name, "active": False, "components": [fill()], "children": rows}


def value_rows(first, labels):
    rows = []
    for i, caption in enumerate(labels):
        n, y = first + i, 150 - 62 * i
        rows.append({"name": "Row%d" % n, "components": [rect((0, y), (1100, 56))], "children": [
            textbox("Name", caption, (-270, 0), (480, 56), align="MiddleLeft"),
            button("Down", "<", [call("Decrease", n)], (90, 0), (64, 52), font=34),
            textbox("Value", "", (230, 0), (200, 56), color=GOLD, oid="value%d" % n),
            button("Up", ">", [call("Increase", n)], (370, 0), (64, 52), font=34)]})
    return rows


def binding_rows(labels, method, prefix):
    rows = []
    for i, caption in enumerate(labels):
        column, line = divmod(i, 7)
        x, y = -290 + 570 * column, 150 - 56 * line
        rows.append({"name": "%s%d" % (prefix, i), "components": [rect((x, y), (540, 50))], "children": [
            textbox("Name", caption, (-120, 0), (300, 50), 26, align="MiddleLeft"),
            button("Bind", "", [call(method, i)], (150, 0), (200, 46), RED, RED_LIT, 26,
                   label_id="%s%d" % (prefix, i))]})
    return rows


def screen():
    tabs = [caption for caption, _ in PAGES] + ["Keys", "Gamepad"]
    pages = [page("General", value_rows(0, PAGES[0][1]), "page0"),
             page("Screen", value_rows(len(PAGES[0][1]), PAGES[1][1]), "page1"),
             page("Keys", binding_rows(KEY_ACTIONS, "RebindKey", "key"), "page2"),
             page("Gamepad", binding_rows(PAD_ACTIONS, "RebindPad", "pad"), "page3")]
    frame = {"name": "Frame", "components": [rect((0, 0), (1180, 680)), {"type": "Image", "fields": {
        "color": "#1d1830"}}], "children": [
        textbox("Title", "Settings", (0, 300), (600, 60), 44, GOLD),
        {"name": "Tabs", "components": [rect((0, 228), (1100, 56))], "children": [
            dict(button("Tab%d" % i, caption, [call("ShowPage", i)], (-405 + 270 * i, 0), (250, 52), font=26),
                 id="tab%d" % i)
            for i, caption in enumerate(tabs)]}] + pages + [
        textbox("Message", "", (0, -232), (1100, 34), 24, DIM, oid="message"),
        button("Defaults", "Defaults", [call("Defaults")], (-160, -290), (240, 58)),
        button("Back", "Back", [call("Close")], (160, -290), (240, 58), RED, RED_LIT)]}
    return {"id": "settings", "name": "Settings", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 70}},
        {"type": "SettingsMenu", "fields": {
            "pages": [{"ref": "page%d" % i} for i in range(4)],
            "tabs": [{"ref": "tab%d" % i} for i in range(4)],
            "tabColor": SLATE, "selectedTabColor": "#8a6d2a",
            "valueTexts": [{"ref": "value%d" % i} for i in range(sum(len(rows) for _, rows in PAGES))],
            "keyTexts": [{"ref": "key%d" % i} for i in range(len(KEY_ACTIONS))],
            "padTexts": [{"ref": "pad%d" % i} for i in range(len(PAD_ACTIONS))],
            "message": {"ref": "message"}}}],
        "children": [{"name": "Shade", "components": [fill(), {"type": "Image", "fields": {"color": "#000000c8"}}],
                      "children": [frame]}]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "templates", "menu", "Settings.json")
    with open(out, "w") as f:
        json.dump(screen(), f, indent=1)
        f.write("\n")
    print("settings screen in", out)


main()

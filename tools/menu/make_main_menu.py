#!/usr/bin/env python3
"""Writes the main menu scene (assets/scenes/MainMenu.json): the lit hall with the menu ninja and the priest,
and the menu's canvas with its panels at the child indices the menu code addresses, the level buttons with
their lock and selection marks, the equipment dialogs, the rating dialog, the consent dialog, the daily
reminder and the daily-reward screen.

usage: tools/menu/make_main_menu.py [OUTPUT]"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CREAM, GOLD, RED, RED_LIT = "#f1e6c8", "#c9a34a", "#7a2a22", "#b3452f"
GREEN, SLATE, SHADE = "#3f7a2a", "#44506a", "#000000b4"


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def fill():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def image(color="#ffffff", sprite=None, raycast=True):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    return {"type": "Image", "fields": f}


def text(s, size=30, color=CREAM, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": s, "fontSize": size, "color": color, "alignment": align}}


def call(method, arg=None, target="menu", component="MainMenu"):
    c = {"target": {"ref": target}, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def label(s, size=30, color=CREAM):
    return {"name": "Label", "components": [fill(), text(s, size, color)]}


def button(name, caption, calls, pos, size, color=RED, pressed=RED_LIT, size_text=30, extra=None, amin=(0.5, 0.5),
           active=True):
    o = {"name": name, "components": [rect(pos, size, amin), image(),
                                       {"type": "Button", "fields": {"normalColor": color, "pressedColor": pressed,
                                                                     "onClick": calls}}],
         "children": [label(caption, size_text)] + (extra or [])}
    if not active:
        o["active"] = False
    return o


def textbox(name, s, pos, size, font=30, color=CREAM, align="MiddleCenter", amin=(0.5, 0.5), oid=None):
    o = {"name": name, "components": [rect(pos, size, amin), text(s, font, color, align)]}
    if oid:
        o["id"] = oid
    return o


def panel(name, children, active=False, color=None, oid=None):
    comps = [fill()]
    if color:
        comps.append(image(color))
    o = {"name": name, "components": comps, "children": children}
    if not active:
        o["active"] = False
    if oid:
        o["id"] = oid
    return o


def frame(name, size, children, pos=(0, 0), color="#1d1830f0", oid=None):
    o = {"name": name, "components": [rect(pos, size), image(color)], "children": children}
    if oid:
        o["id"] = oid
    return o


# ---- The hall in 3D


def solid(name, pos, scale, color, mesh="cube", rot=(0, 0, 0), emissive=None):
    m = {"color": color}
    if emissive:
        m["emissive"] = emissive
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": m}}]}


def hall():
    pillars = []
    for i, x in enumerate((-4.2, -2.1, 2.1, 4.2)):
        pillars.append(solid("Pillar%d" % i, (x, 1.8, 3.2), (0.5, 3.6, 0.5), "#6d6258"))
    # The torches flank the banner on the back wall, clear of the title and the buttons down the left.
    torches = [solid("Flame%d" % i, (x, 3.3, 5.15), (0.18, 0.26, 0.18), "#ffb347", "sphere",
                     emissive="#ff9a2eff") for i, x in enumerate((-1.05, 1.05))]
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": [-0.55, 1.45, -4.3], "rotation": [6, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 42, "farClipPlane": 60,
                                                      "backgroundColor": "#141226"}}]},
        {"name": "Sun", "rotation": [38, 32, 0], "components": [{"type": "Light", "fields": {
            "color": "#ffe2bc", "intensity": 1.15, "shadows": True, "shadowStrength": 0.75, "shadowDistance": 20}}]},
        {"name": "Render Settings", "components": [{"type": "RenderSettings", "fields": {
            "ambientSkyColor": "#5a5f7e", "ambientGroundColor": "#2e2620", "fog": True, "fogColor": "#141226",
            "fogStartDistance": 8, "fogEndDistance": 26}}]},
        {"name": "Hall", "children": [
            solid("Floor", (0, -0.05, 2), (14, 0.1, 12), "#4b4038"),
            solid("Carpet", (0, 0.01, 0.6), (1.6, 0.02, 6), "#6b1f1c"),
            solid("BackWall", (0, 3, 5.5), (14, 6, 0.4), "#3a3344"),
            solid("Dais", (0, 0.08, 0), (2.4, 0.16, 2.0), "#5c5048"),
            solid("Banner", (0, 3.1, 5.25), (1.4, 2.6, 0.05), "#7a2a22"),
        ] + pillars + torches},
    ]


def ninja_live():
    priest = {"id": "priest", "template": "anim/characters/Priest.json", "name": "Priest", "active": False,
              "position": [4.8, 0, 0.4], "rotation": [0, -90, 0],
              "components": [
                  {"type": "Animation", "fields": {"clip": "anim/clips/walking.clip.json"}},
                  {"type": "PriestMenuController", "fields": {
                      "target": {"ref": "priestTarget"}, "speed": 1.1, "mMainMenu": {"ref": "menu"},
                      "animations": [{"ref": "blessA"}, {"ref": "blessB"}]}}]}
    return {"id": "ninjaLive", "name": "NinjaLive", "children": [
        {"id": "menuNinja", "template": "anim/characters/MenuNinja.json", "name": "MenuNinja",
         "position": [0, 0.16, 0], "rotation": [0, 180, 0]},
        priest,
        {"id": "priestTarget", "name": "PriestTarget", "position": [0.25, 0, 0.1]},
        solid("BlessingLight", (0.0, 2.35, 0), (0.22, 0.22, 0.22), "#fff2a8", "sphere", emissive="#ffe27aff")
        | {"id": "blessA", "active": False},
        {"id": "blessB", "name": "BlessingSparks", "active": False, "position": [0, 1.0, 0],
         "children": [{"template": "templates/civilians/Blessing.json", "name": "Sparks"}]},
    ]}


# ---- The canvas


def top_bar():
    return panel("TopBar", [
        button("Coins", "", [call("OpenStore")], (-150, -50), (250, 64), "#2a2140", "#3b2f5a",
               amin=(1, 1), extra=[
                   {"name": "Coin", "components": [rect((-92, 0), (40, 40)), image(GOLD, raycast=False)]},
                   {"id": "coinsTxt", "name": "CoinsTxt",
                    "components": [rect((20, 0), (170, 60)), text("0", 34, CREAM, "MiddleLeft")]},
                   {"name": "Plus", "components": [rect((100, 0), (36, 36)), text("+", 36, GOLD)]}]),
    ], active=True)


def main_screen():
    links = [("RateUs", "Rate Us", "RateUs"), ("Privacy", "Privacy", "PrivacyPolicy"),
             ("MoreGames", "More Games", "MoreGames")]
    # The smaller entries two to a row below the practice ones; the settings screen is there when the game
    # has one.
    small = [button("DailyReward", "Daily Reward", [call("OpenDailyRewards")], (0, 0), (205, 60), GREEN,
                    "#5a9a40", 24)]
    if SETTINGS:
        small.append(button("Settings", "Settings", [call("OpenSettings")], (0, 0), (205, 60), SLATE, "#5d6b8c",
                            24))
    small.append(button("GiveStars", "Give Stars", [call("OpenRatingDialog")], (0, 0), (205, 60), SLATE,
                        "#5d6b8c", 24) | {"id": "giveStars"})
    for i, b in enumerate(small):
        b["components"][0]["fields"]["anchoredPosition"] = [-437.5 + 215 * (i % 2), -165 - 70 * (i // 2)]
    return panel("MainScreen", [
        textbox("Title", "VANTEROTH", (-330, 240), (620, 110), 84),
        textbox("Tagline", "Shadows keep their own counsel.", (-330, 175), (620, 40), 26, GOLD),
        button("Play", "Play", [call("Play")], (-330, 85), (420, 92), size_text=44),
        button("TrainingYard", "Practice: Training Yard", [call("LoadScene", 6, component="HUB")],
               (-330, -15), (420, 70), SLATE, "#5d6b8c", 28),
        button("Arena", "Practice: Arena", [call("LoadScene", 7, component="HUB")],
               (-330, -90), (420, 70), SLATE, "#5d6b8c", 28),
    ] + small + [button(n, c, [call(m)], (-540 + 140 * i, 40), (130, 48), "#2a2140", "#3b2f5a", 20, amin=(0.5, 0))
         for i, (n, c, m) in enumerate(links)], active=True)


def rating_dialog():
    stars = [{"name": "Star%d" % i, "components": [
        rect((-220 + 110 * i, 0), (96, 90)), image(sprite="textures/menu/starOff.png"),
        {"type": "Button", "fields": {"onClick": [call("starCliked", i + 1, "rating", "handleRateUs")]}}]}
        for i in range(5)]
    rate_box = frame("RateUsBox", (700, 400), [
        textbox("Question", "How do you like Vanteroth?", (0, 130), (640, 60), 36),
        {"id": "stars", "name": "Stars", "components": [rect((0, 20), (600, 100))], "children": stars},
        button("Submit", "Submit", [call("RateUsSubmit", target="rating", component="handleRateUs")],
               (90, -130), (200, 64), GREEN, "#5a9a40", active=False) | {"id": "submit"},
        button("Later", "Later", [call("CloseActiveDialog", 2)], (-130, -130), (200, 64)),
    ], oid="rateBox")
    thanks = frame("ThanksBox", (700, 300), [
        textbox("Thanks", "Thank you for rating the game!", (0, 50), (640, 60), 36),
        button("Close", "Close", [call("CloseActiveDialog", 2)], (0, -80), (200, 64)),
    ], oid="thanksBox")
    thanks["active"] = False
    p = panel("RateDialog", [rate_box, thanks], color=SHADE, oid="rating")
    p["components"].append({"type": "handleRateUs", "fields": {
        "ClickedStar": "textures/menu/starOn.png", "UnclickedStar": "textures/menu/starOff.png",
        "Stars": {"ref": "stars"}, "RateUsBox": {"ref": "rateBox"}, "ThanksBox": {"ref": "thanksBox"},
        "RateUsButton": {"ref": "giveStars"}, "SubmitButton": {"ref": "submit"}, "RateUs": "RateUS"}})
    return p


def level_button(i):
    col, row = i % 5, i // 5
    return {"name": "Level%d" % i, "components": [
        rect((-300 + 150 * col, 70 - 140 * row), (120, 120)), image(sprite="textures/menu/level%d.png" % i),
        {"type": "Button", "fields": {"normalColor": "#ffffff", "pressedColor": "#b0b0b0",
                                      "onClick": [call("setLevelAsCurrent", i)]}}],
        "children": [
            {"name": "Label", "components": [rect((0, -72), (140, 28)), text("Level %d" % (i + 1), 20)]},
            # The word sits on a band below the number, which stays readable through the dimming.
            {"name": "Lock", "components": [fill(), image("#000000a0", raycast=False)], "children": [
                {"name": "Band", "components": [rect((0, -43), (120, 26)), image("#000000d0", raycast=False)]},
                textbox("Padlock", "LOCKED", (0, -43), (120, 26), 18, GOLD)]},
            {"name": "Selected", "active": False, "components": [rect((0, 0), (136, 136)),
                                                                 image("#c9a34a70", raycast=False)]},
        ]}


def selection_screen():
    character = panel("CharacterCenter", [
        button("Previous", "<", [call("showPreviousNinjaCharacter")], (-520, 0), (90, 120), size_text=60),
        button("Next", ">", [call("showNextNinjaCharacter")], (420, 0), (90, 120), size_text=60),
        button("LockButton", "Unlock Ninja", [call("UnlockNinja")], (-50, -190), (300, 70), "#8a6a1a",
               "#b08a2a", active=False) | {"id": "lockButton"},
        button("Equipment", "Equipment", [call("ShowWeaponStore")], (-430, -190), (260, 70), SLATE, "#5d6b8c"),
        button("ChooseLevel", "Choose Mission", [call("LevelSelected")], (450, -280), (300, 76), GREEN,
               "#5a9a40"),
    ], active=True, oid="centerCharacter")
    levels = panel("LevelCenter", [
        {"name": "Backdrop", "components": [rect((0, -20), (1180, 470)), image("#120e20c8", raycast=False)]},
        {"id": "levels", "name": "Levels", "components": [rect((0, 40), (800, 320))],
         "children": [level_button(i) for i in range(10)]},
        {"id": "lvlIndexImage", "name": "LevelNumber", "components": [
            rect((-470, -180), (90, 90)), image(sprite="textures/menu/level0.png", raycast=False)]},
        textbox("Objective", "", (40, -180), (820, 90), 26, CREAM, "MiddleLeft", oid="objTxt"),
        button("PlayLevel", "Play", [call("LevelSelected")], (450, -280), (300, 76), GREEN, "#5a9a40",
               size_text=40),
    ], oid="centerLevels")
    return panel("SelectionScreen", [
        {"id": "menuTopBar", "name": "TopBarImage", "components": [
            # Short of the right edge, where the coin label stays in sight.
            rect((-150, 0), (-300, 96), (0, 1), (1, 1), (0.5, 1)), image(sprite="textures/menu/topBarNinja.png",
                                                                    raycast=False)]},
        character, levels,
        button("UnlockAll", "Unlock All", [call("UnlockAllNinjasOrLevels")], (110, -280), (260, 76), "#8a6a1a",
               "#b08a2a") | {"id": "unlockAll"},
        button("Back", "Back", [call("Back")], (-520, -280), (200, 76)),
    ], oid="selection")


def close_button(index, pos):
    return button("Close", "Close", [call("CloseActiveDialog", index)], pos, (180, 60))


def equipment_dialog():
    return panel("EquipmentDialog", [frame("Frame", (640, 360), [
        textbox("Title", "Equipment", (0, 130), (600, 60), 40),
        button("ClawAndMasks", "Claw & Masks", [call("OpenClawAndMaskBuyDialog", 5)], (-150, 20), (260, 90),
               SLATE, "#5d6b8c"),
        button("Swords", "Swords", [call("OpenSwordBuyDialog", 5)], (150, 20), (260, 90), SLATE, "#5d6b8c"),
        close_button(5, (0, -120)),
    ])], color=SHADE)


def claw_and_mask_dialog():
    offers = [("Claw", "Claw +20\n1000 coins", 15), ("Hood", "Head Mask +15\n1000 coins", 16),
              ("Bandage", "Mouth Mask +10\n666 coins", 17)]
    return panel("ClawAndMaskDialog", [frame("Offers", (820, 380), [
        textbox("Title", "Claw & Masks", (0, 140), (780, 60), 40)] + [
        button(n, c, [call("BuyExtraWeaponFromStore", k)], (-260 + 260 * i, 10), (230, 130), "#8a6a1a",
               "#b08a2a", 26) for i, (n, c, k) in enumerate(offers)] + [
        textbox("Owned", "Owned parts show on your ninja.", (0, -90), (780, 40), 22, GOLD),
        close_button(6, (0, -145))])], color=SHADE)


def sword_dialog():
    prices = [None, 960, 1080, 1200]
    bonus = [0, 15, 20, 30]
    entries = []
    for i in range(4):
        caption = "Sword %d" % (i + 1) + ("\n+%d" % bonus[i] if bonus[i] else "\nbasic")
        kids = [{"name": "Price", "components": [rect((0, -22), (180, 30)),
                                                 text("owned" if not prices[i] else "%d coins" % prices[i], 22,
                                                      GOLD)]}]
        if prices[i]:
            # The offer covers the whole entry, so that a sword not yet bought cannot be chosen, but only as a
            # light veil: the name and the price read through it above its Buy strip.
            strip = {"name": "Strip", "components": [rect((0, -70), (170, 44)), image("#8a6a1a", raycast=False)],
                     "children": [label("Buy", 26)]}
            kids.append({"name": "Buy", "components": [
                fill(), image(), {"type": "Button", "fields": {
                    "normalColor": "#8a6a1a30", "pressedColor": "#b08a2a70", "highlightedColor": "#cc6b1460",
                    "onClick": [call("BuySwordFromStore", i)]}}], "children": [strip]})
        else:
            kids.append({"name": "NoLock", "active": False})
        entry = button("Sword%d" % i, caption, [call("SelectCurrentSword", i)], (-330 + 220 * i, 10), (190, 200),
                       SLATE, "#5d6b8c", 28, extra=kids)
        entry["children"][0]["components"][0] = rect((0, 50), (190, 90))
        entries.append(entry)
    return panel("SwordDialog", [
        {"name": "Entries", "components": [rect((0, 0), (940, 440)), image("#1d1830f0")], "children": entries},
        textbox("Title", "Swords", (0, 175), (800, 60), 40),
        close_button(7, (0, -170))], color=SHADE)


def priest_overlay():
    return panel("PriestOverlay", [
        panel("Arrival", [textbox("Line", "A priest comes to bless your ninja...", (0, 220), (1000, 60), 34)],
              active=True, color="#0a081470"),
        panel("Blessing", [textbox("Line", "The priest's blessing shields you in battle.", (0, 220), (1000, 60),
                                   34, GOLD)], color="#c9a34a30"),
    ])


def footer():
    return panel("Footer", [textbox("Keys", "Arrows or WASD move  -  Space or Enter choose  -  Esc back",
                                    (0, 16), (900, 28), 18, "#9a93b0", amin=(0.5, 0))], active=True)


def canvas():
    return {"id": "menu", "name": "MainMenu", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 10}},
        {"type": "MainMenu", "fields": {
            "coinsTxt": {"ref": "coinsTxt"}, "objTxt": {"ref": "objTxt"}, "lvlIndexImage": {"ref": "lvlIndexImage"},
            "Levels": {"ref": "levels"}, "unlockAllLevels": {"ref": "unlockAll"},
            "lvelIndexImgSprites": ["textures/menu/level%d.png" % i for i in range(10)],
            "menuTopBar": {"ref": "menuTopBar"},
            "menuTopBarSprite": ["textures/menu/topBarNinja.png", "textures/menu/topBarLevel.png"],
            "ninjaCloth": ["anim/characters/ninjaCloth%d.png" % i for i in range(5)],
            "ninjaClothMaterial": {"ref": "menuNinja"},
            "centerMenu": [{"ref": "centerCharacter"}, {"ref": "centerLevels"}],
            "ninjaLive": {"ref": "ninjaLive"}, "lockButton": {"ref": "lockButton"},
            "ninjaSwords": {"ref": "menuNinja/NinjaSwords"},
            "moreGamesLink": "https://play.google.com/store/apps/developer?id=Quillfen",
            "dailyRewardsScreen": {"template": "templates/menu/DailyRewards.json"}}
                                     | ({"settingsScreen": {"template": SETTINGS}} if SETTINGS else {})},
        {"type": "HUB"}, {"type": "UI_Back"}, {"type": "MenuFocus"}],
        "children": [top_bar(), main_screen(), rating_dialog(), footer(), selection_screen(), equipment_dialog(),
                     claw_and_mask_dialog(), sword_dialog(), priest_overlay()]}


SETTINGS = "templates/menu/Settings.json"
if not os.path.exists(os.path.join(ROOT, "assets", SETTINGS)):
    SETTINGS = ""


def scene():
    return {"objects": [
        {"template": "templates/store/CoinStore.json"},
        {"template": "templates/services/AdMediationManager.json"},
        {"template": "templates/services/Consent.json"},
        {"name": "DailyNotification", "components": [{"type": "DailyNotification", "fields": {
            "Hours": 24, "MessageText": "The castle guards grow careless. Come back and strike from the shadows!"}}]},
    ] + hall() + [ninja_live(), canvas()]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets", "scenes", "MainMenu.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("main menu scene in", out)


main()

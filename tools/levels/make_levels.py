#!/usr/bin/env python3
"""Writes the castle levels 0 to 4 (assets/templates/levels/LevelN.json) and their cut-scene camera clips
(assets/anim/cutscenes/LevelN.clip.json and .controller.json) from the level kit. The pieces that repeat (floor grids,
bounding walls, corner towers, the outer land, cameras, sky and light) come from the helpers below; each
level's own layout is its function. The output is the same on every run.

    python3 tools/levels/make_levels.py [ASSET_FOLDER]

ASSET_FOLDER defaults to the game's assets/; the test suite writes elsewhere and compares.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
KIT = "templates/kit/"
# Guards and townsfolk stand on layer 10 (their own crowd layer); the plan's markers keep to the last one.
MAP_LAYER = 31
# Every layer but the map's: its markers are drawn only by the map camera.
WORLD_LAYERS = [layer for layer in range(32) if layer != MAP_LAYER]
# The map camera's vertical field of view, in degrees.
MAP_FOV = 55


def piece(name, kit, pos, rot=None, scale=None, **extra):
    o = {"name": name, "template": KIT + kit + ".json", "position": list(pos)}
    if rot is not None:
        o["rotation"] = [0, rot, 0]
    if scale is not None:
        o["scale"] = list(scale)
    o.update(extra)
    return o


def group(name, children):
    return {"name": name, "children": children}


def floor(x0, x1, z0, z1, holes=()):
    """Cobble tiles on the 4-unit grid covering [x0, x1] x [z0, z1], leaving out the tile centres in holes."""
    tiles = []
    x = x0 + 2
    while x < x1:
        z = z0 + 2
        while z < z1:
            if (x, z) not in holes:
                tiles.append({"template": KIT + "FloorTile.json", "position": [x, 0, z]})
            z += 4
        x += 4
    return tiles


def wall_line(name, a, b, axis):
    """High walls along one side, in 6-unit pieces from a to b (a multiple of 6 long), x-aligned or z-aligned."""
    walls = []
    (ax, az), (bx, bz) = a, b
    if axis == "x":
        x = min(ax, bx) + 3
        while x < max(ax, bx):
            walls.append(piece(name, "HighWall", [x, 0, az]))
            x += 6
    else:
        z = min(az, bz) + 3
        while z < max(az, bz):
            walls.append(piece(name, "HighWall", [ax, 0, z], rot=90))
            z += 6
    return walls


def enclosure(hx, hz, gap_north=False):
    """Bounding walls of the area [-hx, hx] x [-hz, hz] (sides multiples of 6) and a tower at each corner;
    with gap_north the north side leaves its middle 4 units for a gate."""
    w = hx + 0.3
    d = hz + 0.3
    walls = wall_line("SouthWall", (-hx, -d), (hx, -d), "x")
    walls += wall_line("WestWall", (-w, -hz), (-w, hz), "z")
    walls += wall_line("EastWall", (w, -hz), (w, hz), "z")
    if gap_north:
        walls += wall_line("NorthWall", (-hx, d), (-6, d), "x")
        walls += wall_line("NorthWall", (6, d), (hx, d), "x")
        walls.append(piece("NorthWall", "HighWall", [-4, 0, d], scale=[0.667, 1, 1]))
        walls.append(piece("NorthWall", "HighWall", [4, 0, d], scale=[0.667, 1, 1]))
    else:
        walls += wall_line("NorthWall", (-hx, d), (hx, d), "x")
    towers = [piece("Tower", "Tower", [sx * w, 0, sz * d]) for sx in (-1, 1) for sz in (-1, 1)]
    return [group("Walls", walls), group("Towers", towers)]


def land(hx, hz, color):
    """Grass beyond the walls, so that a view over the battlements meets ground until the fog hides it."""
    far = 120
    def plane(name, cx, cz, sx, sz):
        return {"name": name, "position": [cx, -0.03, cz], "scale": [sx / 10.0, 1, sz / 10.0],
                "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "material": {"color": color}}}]}
    return group("Land", [
        plane("North", 0, (hz + far) / 2.0, 2 * far, far - hz),
        plane("South", 0, -(hz + far) / 2.0, 2 * far, far - hz),
        plane("West", -(hx + far) / 2.0, 0, far - hx, 2 * hz),
        plane("East", (hx + far) / 2.0, 0, far - hx, 2 * hz),
    ])


def look(sky, fog, fog_start, fog_end, sun_rot, sun_color, sun_intensity, amb_sky, amb_ground):
    """The level's time of day: the sky behind everything, the sun and the fog that hides the far edge."""
    return [
        {"name": "Sun", "rotation": sun_rot,
         "components": [{"type": "Light", "fields": {"color": sun_color, "intensity": sun_intensity,
                                                      "shadows": True, "shadowStrength": 0.75,
                                                      "shadowDistance": 60}}]},
        {"name": "Render Settings",
         "components": [{"type": "RenderSettings", "fields": {"ambientSkyColor": amb_sky,
                                                               "ambientGroundColor": amb_ground, "fog": True,
                                                               "fogColor": fog, "fogStartDistance": fog_start,
                                                               "fogEndDistance": fog_end}}]},
    ]


def hero_and_cameras(spawn, facing, sky, hx, hz, ring_at, arrows=5, stars=5):
    """The hero at his spawn, the main camera behind him, the map camera with the map environment it alone
    shows (a beacon over the goal ring) and the sound manager; the on-screen controls are the HUD's. The
    hero carries the arrows and throwing stars the story has given him by this level."""
    main = {"name": "Main Camera", "tag": "MainCamera", "position": [spawn[0], 3, spawn[2] - 5],
            "rotation": [15, facing, 0],
            "components": [{"type": "Camera", "fields": {"fieldOfView": 55, "farClipPlane": 200,
                                                          "backgroundColor": sky, "cullingMask": WORLD_LAYERS}}]}
    # The HUD shows it for its map view and takes it by its tag: the level is built after the HUD starts.
    # It starts high over the middle of the level, north up, high enough for the whole length of the yard
    # to fit its view; the hero's camera carries it along once he moves. From up there the fog would hide
    # everything, so it draws without it.
    height = round((hz + 3) / math.tan(math.radians(MAP_FOV / 2)), 1)
    map_cam = {"id": "mapCam", "name": "MapCamera", "tag": "MapCamera", "position": [0, height, 0],
               "rotation": [90, 0, 0],
               "components": [{"type": "Camera",
                               "fields": {"fieldOfView": MAP_FOV, "depth": 1, "clearFlags": "SolidColor",
                                          "backgroundColor": sky, "fog": False,
                                          "farClipPlane": height + 40}}]}
    beacon = {"name": "GoalBeacon", "layer": MAP_LAYER, "position": [ring_at[0], ring_at[1] + 5, ring_at[2]],
              "scale": [2.4, 0.2, 2.4],
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder", "castShadows": False,
                                                                  "material": {"color": "#f2c94c",
                                                                               "emissive": "#c09020"}}}]}
    map_env = {"name": "MapEnvironment", "tag": "MapEnvironment", "layer": MAP_LAYER, "children": [beacon]}
    ninja = {"template": "templates/hero/Ninja.json", "position": list(spawn), "rotation": [0, facing, 0],
             "id": "ninja", "components": [
                 {"type": "HeroCamera", "fields": {"mapCam": {"ref": "mapCam"}}},
                 {"type": "HeroCtrl", "fields": {"maxArrowContains": arrows, "maxSurrikenContains": stars}}]}
    return [
        main, map_cam, map_env,
        {"name": "HeroStart", "position": list(spawn), "rotation": [0, facing, 0]},
        {"template": "templates/SoundManager.json"},
        ninja,
    ]


def cut_scene(level, keys, steps, guards, sky, townsfolk=False):
    """The wave-controller object with the cut-scene camera as its child. The camera waits switched off, so
    that the objective is read over the map view; once it is closed the cut-scene text component switches
    the camera on above the others and enables its animator, whose one state flies the level's clip. The clip's
    events call showText for the steps that have a line and BackToPlay at the end, which puts the camera
    away. A wave controller clears the level of its townsfolk when it starts, so a level with townsfolk
    hangs its camera on a plain object instead. Returns the object and the clip and controller files."""
    clip_path = "anim/cutscenes/Level%d.clip.json" % level
    controller_path = "anim/cutscenes/Level%d.controller.json" % level
    length = keys[-1][0]
    clip = {"length": length, "loop": False, "interpolation": "cubic",
            "bones": {".": {"position": [[k[0]] + list(k[1]) for k in keys],
                            "rotation": [[k[0]] + list(k[2]) for k in keys]}},
            "events": [{"time": t, "function": "showText", "argument": s} for t, s in steps] +
                      [{"time": length, "function": "BackToPlay"}]}
    controller = {"parameters": [], "layers": [{"name": "Flight", "states": [{"name": "Flight",
                                                                              "clip": clip_path}]}]}
    first = keys[0]
    camera = {"name": "CutSceneCamera", "tag": "CutSceneCamera", "position": list(first[1]),
              "rotation": list(first[2]),
              "components": [{"type": "Camera", "enabled": False,
                              "fields": {"fieldOfView": 50, "depth": 2, "farClipPlane": 200,
                                         "backgroundColor": sky, "cullingMask": WORLD_LAYERS}},
                             {"type": "Animator", "enabled": False, "fields": {"controller": controller_path}},
                             {"type": "CutSceneText"}]}
    if townsfolk:
        waves = {"name": "CutScene", "children": [camera]}
    else:
        waves = {"name": "EnemyWaves",
                 "components": [{"type": "EnemyWaveController",
                                 "fields": {"enemies": [{"ref": g} for g in guards]}}],
                 "children": [camera]}
    return waves, {clip_path: clip, controller_path: controller}


def guard(name, kind, pos, rot, gid, **ai):
    g = {"id": gid, "name": name, "template": "templates/guards/%s.json" % kind, "position": list(pos),
         "rotation": [0, rot, 0]}
    if ai:
        g["components"] = [{"type": "EnemyAI", "fields": ai}]
    return g


def ring(pos, name="Ring", rid=None):
    """The goal ring: a glowing hoop the hero walks into."""
    r = {"name": name, "position": list(pos),
         "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "center": [0, 1, 0],
                                                               "radius": 1.2}},
                        {"type": "Ring"}],
         "children": [
             {"name": "Hoop", "position": [0, 1.2, 0], "rotation": [90, 0, 0], "scale": [1.6, 0.04, 1.6],
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "cylinder", "castShadows": False,
                                                                  "material": {"color": "#ffd24a",
                                                                               "emissive": "#a07000"}}}]},
             # Wherever on the glow he stands, his capsule reaches into the trigger: the glow's corners lie
             # 1.4 m out, within the sphere's 1.2 m and his own 0.3 m.
             {"name": "Glow", "position": [0, 0.02, 0], "scale": [0.2, 1, 0.2],
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "plane", "castShadows": False,
                                                                  "material": {"color": "#ffe9a0",
                                                                               "emissive": "#806000"}}}]}]}
    if rid:
        r["id"] = rid
    return r


# The lines of each level's cut scene: when the flight calls showText, and with which step.
LINES = [(0.5, 0), (4.0, 1), (7.5, 2)]


def castle(n, size, time_of_day, land_color, spawn, flight, guards, content, ring_at, holes=(), gate=False,
           townsfolk=False, arrows=5, stars=5):
    """The frame every castle level shares: its time of day (the arguments of look), the hero at his spawn
    with his cameras, grass beyond the walls, the cobbled ground less the tiles in holes, the walls and
    corner towers (with a gateway gap in the north side if gate), then the level's own content, its goal
    ring and its cut scene."""
    hx, hz = size
    waves, files = cut_scene(n, flight, LINES, guards, time_of_day[0], townsfolk)
    parts = look(*time_of_day) + hero_and_cameras(spawn, 0, time_of_day[0], hx, hz, ring_at, arrows, stars) + [
        land(hx + 0.6, hz + 0.6, land_color),
        group("Ground", floor(-hx, hx, -hz, hz, holes=holes)),
    ] + enclosure(hx, hz, gap_north=gate) + content + [ring(ring_at), waves]
    return parts, files


def level_template(n, parts):
    return {"name": "Level%d" % n, "children": parts}


# ---------------------------------------------------------------------------------------------------------
# Level 0: the gate yard. The hero has slipped in by the outer gate; two gate keepers stand at the passage
# into the inner yard, the captain watches the inner yard from its far side, and the quiver lies in the ring
# by the inner gate's west corner, out of the captain's reach.

def level0():
    return castle(
        0, (18, 24), ("#9fb8d2", "#a9bccf", 25, 75, [48, -30, 0], "#fff1d8", 1.15, "#7584a0", "#3e3629"),
        "#5d6b47", [0, 0, -20],
        [
            (0.0, (0, 12, -30), (25, 0, 0)),
            (3.0, (0, 6, -8), (18, 0, 0)),
            (6.0, (-6, 8, -7), (28, 35, 0)),
            (9.0, (6, 9, -2), (32, 30, 0)),
            (12.0, (2, 4, -16), (12, 0, 0)),
        ],
        ["gk1", "gk2", "captain0"],
        [
        piece("InnerGate", "Gate", [0, 0, 24.3]),
        group("InnerWall", [
            piece("InnerWall", "HighWall", [-15, 0, 2]), piece("InnerWall", "HighWall", [-9, 0, 2]),
            piece("InnerWall", "HighWall", [-4.5, 0, 2], scale=[0.5, 1, 1]),
            piece("InnerWall", "HighWall", [15, 0, 2]), piece("InnerWall", "HighWall", [9, 0, 2]),
            piece("InnerWall", "HighWall", [4.5, 0, 2], scale=[0.5, 1, 1]),
            piece("Tower", "Tower", [-3.4, 0, 2], scale=[0.6, 0.8, 0.6]),
            piece("Tower", "Tower", [3.4, 0, 2], scale=[0.6, 0.8, 0.6]),
        ]),
        group("Vault", [piece("LowWall", "LowWall", [-7, 0, -11]), piece("LowWall", "LowWall", [7, 0, -11])]),
        group("WallRun", [piece("RunWall", "HighWall", [-12, 0, -4], rot=90)]),
        group("Climbing", [
            piece("Platform", "Platform", [12.5, 0, -18]),
            piece("ClimbingWall", "ClimbingWall", [15.5, 0, -6], rot=90),
            piece("Stairs", "Stairs", [12.5, 0, -14], rot=180),
        ]),
        piece("WaterPool", "WaterPool", [12, 0, 16]),
        group("Props", [
            piece("Crate", "Crate", [-15, 0, -21]), piece("Crate", "Crate", [-13.8, 0, -21.3], rot=20),
            piece("Crate", "Crate", [-14.5, 1, -21.1], rot=-10),
            piece("Crate", "Crate", [15, 0, 6]), piece("Chest", "Chest", [-16, 0, 20], rot=90),
            piece("Banner", "Banner", [-3, 3.6, -23.9]), piece("Banner", "Banner", [3, 3.6, -23.9]),
            piece("Banner", "Banner", [-8, 3.6, 1.6]), piece("Banner", "Banner", [8, 3.6, 1.6]),
            piece("Banner", "Banner", [-8, 3.6, 23.9], rot=180), piece("Banner", "Banner", [8, 3.6, 23.9], rot=180),
        ]),
        group("Torches", [
            piece("Torch", "Torch", [-2.5, 0, -3]), piece("Torch", "Torch", [2.5, 0, -3]),
            piece("Torch", "Torch", [-2.5, 0, 21]), piece("Torch", "Torch", [2.5, 0, 21]),
            piece("WallTorch", "WallTorch", [-18, 2.6, -12], rot=-90),
            piece("WallTorch", "WallTorch", [18, 2.6, -12], rot=90),
            piece("WallTorch", "WallTorch", [-18, 2.6, 12], rot=-90),
        ]),
        group("WayPoints", [
            {"id": "capA", "name": "CaptainA", "position": [10, 0, 8]},
            {"id": "capB", "name": "CaptainB", "position": [4, 0, 12]},
        ]),
        group("Guards", [
            # The first keeper sits by the crates of the outer yard, unarmed: a fight for fists and feet.
            # The yard is the first fight of the story: its keepers are the weakest of the castle's guards.
            # Two unblocked blows on his fists fell him; the sword keeper falls to one on his blade and one
            # more. The hero comes to the second fight with what the first left him, and half of his blows
            # are blocked.
            guard("GateKeeper1", "Guard", [-9, 0, -16], 60, "gk1", isSitting=True, currentHealth=40),
            # The second holds the passage with a sword.
            guard("GateKeeper2", "GuardSword", [0, 0, -1], 180, "gk2", currentHealth=50),
            guard("Captain", "Captain", [10, 0, 8], -90, "captain0", isLevelFailWhenCaught=True,
                  rangeDistance=7, isDelayedRequired=True, atTargetWaitTime=2,
                  patrolWayPoints=[{"ref": "capA"}, {"ref": "capB"}]),
        ]),
        ],
        [-12, 0, 19], holes={(10, 14), (14, 14), (10, 18), (14, 18)}, gate=True, arrows=0, stars=0)


def block(name, pos, size, color="#9a8f7d", texture="textures/kit/stone.png"):
    """A solid stone mass of the given size standing on pos (terraces, cell blocks, chamber walls)."""
    return {"name": name, "position": [pos[0], pos[1] + size[1] / 2.0, pos[2]], "scale": list(size),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "cube",
                                                                "material": {"color": color, "texture": texture}}},
                           {"type": "BoxCollider"}]}


def ledges(name, start, count, rot, step):
    """A row of climbable ledge stones along a top edge, one metre apart, each with its "Climb" zone."""
    x, y, z = start
    return [piece(name, "LedgeTop", [x + i * step[0], y, z + i * step[1]], rot=rot) for i in range(count)]


def help_us(pos, size=(3, 2, 2)):
    """A "HelpUs" zone before the cells: the prisoners call out as the hero passes."""
    return {"name": "HelpUs", "position": list(pos),
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, size[1] / 2.0, 0],
                                                               "size": list(size)}}]}


def props(crates=(), banners=(), torches=(), wall_torches=(), chests=()):
    out = [piece("Crate", "Crate", p, rot=r) for p, r in crates]
    out += [piece("Chest", "Chest", p, rot=r) for p, r in chests]
    out += [piece("Banner", "Banner", p, rot=r) for p, r in banners]
    lights = [piece("Torch", "Torch", p) for p in torches]
    lights += [piece("WallTorch", "WallTorch", p, rot=r) for p, r in wall_torches]
    return [group("Props", out), group("Torches", lights)]


# ---------------------------------------------------------------------------------------------------------
# Level 1: the archers' yard at dusk. A line of low walls crosses the yard; the two captains stand guard on
# its far side, each in line with a gap in the cover, out of reach of a hero who stays behind it. Two more
# guards keep the side yards, so a ring entered too early only shows the objective again.

def level1():
    return castle(
        1, (18, 24), ("#d9a57a", "#c89c82", 22, 70, [18, 60, 0], "#ffc58a", 1.05, "#8a6e70", "#3a2c24"),
        "#6b6a45", [0, 0, -20],
        [
            (0.0, (0, 14, -32), (28, 0, 0)),
            (3.5, (-10, 5, -8), (14, 20, 0)),
            (7.0, (10, 5, -8), (14, -20, 0)),
            (10.5, (0, 9, 4), (30, 180, 0)),
            (13.0, (0, 4, -26), (10, 0, 0)),
        ],
        ["cap1a", "cap1b", "g1a", "g1b"],
        [
        piece("InnerGate", "Gate", [0, 0, 24.3]),
        group("Cover", [piece("LowWall", "LowWall", [x, 0, -4]) for x in (-13, -9, 9, 13)] +
              [piece("LowWall", "LowWall", [x, 0, -4]) for x in (-3, 3)]),
        group("WallRun", [piece("RunWall", "HighWall", [-14, 0, 10], rot=90)]),
        group("Climbing", [piece("Platform", "Platform", [14, 0, 18]),
                           piece("Stairs", "Stairs", [14, 0, 14.5], rot=180)]),
    ] + props(crates=[([-15, 0, -21], 0), ([-13.8, 0, -21.3], 20), ([15, 0, -20], -15), ([-2, 0, 12], 10),
                      ([2, 0, 12.4], -5)],
              banners=[([-4, 3.6, 23.9], 180), ([4, 3.6, 23.9], 180), ([-17.9, 3.6, 0], 90),
                       ([17.9, 3.6, 0], -90)],
              torches=[[-2.5, 0, 21], [2.5, 0, 21], [-6, 0, -1], [6, 0, -1]],
              wall_torches=[([-18, 2.6, -12], -90), ([18, 2.6, -12], 90), ([18, 2.6, 12], 90)]) + [
        group("WayPoints", [
            {"id": "g1aA", "name": "SidePatrolA", "position": [-14, 0, -12]},
            {"id": "g1aB", "name": "SidePatrolB", "position": [-14, 0, -18]},
        ]),
        group("Guards", [
            guard("CaptainWest", "Captain", [-6, 0, 5], 180, "cap1a", isLevelFailWhenCaught=True,
                  rangeDistance=5),
            guard("CaptainEast", "Captain", [6, 0, 5], 180, "cap1b", isLevelFailWhenCaught=True,
                  rangeDistance=5),
            guard("SideGuard", "Guard", [-14, 0, -12], 0, "g1a", isDelayedRequired=True, atTargetWaitTime=3,
                  patrolWayPoints=[{"ref": "g1aA"}, {"ref": "g1aB"}]),
            guard("GateGuard", "GuardSword", [14, 0, 4], -90, "g1b", isTalking=True),
        ]),
        ],
        [0, 0, 19], gate=True, arrows=10, stars=0)


# ---------------------------------------------------------------------------------------------------------
# Level 2: the terrace in the morning. The surrikens lie on a raised terrace; its stairs are held by a
# captain, and the east face can be climbed by its ledges instead. A shield guard and a swordsman keep the
# west yard.

def level2():
    return castle(
        2, (18, 24), ("#bcd6ee", "#cfdce6", 28, 80, [35, 120, 0], "#fffaf0", 1.2, "#8a9cb5", "#4a4234"),
        "#5f7a48", [0, 0, -20],
        [
            (0.0, (0, 12, -30), (24, 0, 0)),
            (3.5, (-3, 3, -2), (8, 15, 0)),
            (7.0, (11, 5, 8), (20, -60, 0)),
            (10.5, (0, 10, 2), (35, 0, 0)),
            (13.0, (0, 4, -26), (10, 0, 0)),
        ],
        ["cap2", "g2a", "g2b"],
        [
        group("Terrace", [
            block("TerraceBody", [0, 0, 15], [12, 1.5, 10]),
            piece("Stairs", "Stairs", [0, 0, 8.5]),
        ] + ledges("climbObjectTop", [6, 1.5, 12.5], 5, -90, (0, 1))),
        group("Vault", [piece("LowWall", "LowWall", [-10, 0, -8]), piece("LowWall", "LowWall", [10, 0, -8])]),
        group("WallRun", [piece("RunWall", "HighWall", [-12, 0, 2], rot=90)]),
        piece("WaterPool", "WaterPool", [12, 0, -14]),
    ] + props(crates=[([-15, 0, 20], 0), ([-13.8, 0, 20.3], 20), ([8, 0, 21], -15), ([-7, 0, 11], 10)],
              banners=[([-3, 3.6, -23.9], 0), ([3, 3.6, -23.9], 0), ([-17.9, 3.6, 12], 90)],
              torches=[[-1.8, 0, 6.2], [1.8, 0, 6.2], [-5.5, 1.5, 19.5], [5.5, 1.5, 19.5]],
              wall_torches=[([-18, 2.6, -12], -90), ([18, 2.6, 4], 90)]) + [
        group("WayPoints", [
            {"id": "g2aA", "name": "WestPatrolA", "position": [-13, 0, -4]},
            {"id": "g2aB", "name": "WestPatrolB", "position": [-13, 0, 16]},
        ]),
        group("Guards", [
            # A single star must end him: a wounded captain would raise the alarm.
            guard("StairCaptain", "Captain", [0, 0, 5], 180, "cap2", isLevelFailWhenCaught=True,
                  rangeDistance=4, currentHealth=50),
            guard("ShieldGuard", "GuardShield", [-13, 0, -4], 0, "g2a", isDelayedRequired=True,
                  atTargetWaitTime=2, patrolWayPoints=[{"ref": "g2aA"}, {"ref": "g2aB"}]),
            guard("SwordGuard", "GuardSword", [-15, 0, -18], 45, "g2b", isSitting=True),
        ]),
        ],
        [0, 1.5, 16], holes={(10, -16), (14, -16), (10, -12), (14, -12)})


# ---------------------------------------------------------------------------------------------------------
# Level 3: the long ward at night. Five guards stand between the gate and the keep; the cell keys lie in a
# walled chamber beside the keep whose only way in is up its climbing wall. Its other walls stand higher
# than the climbing wall and the castle's own, so that its top leads nowhere but down: onto the landing and
# the stairs inside, or back into the ward. Ledges on the inner face of the climbing wall let a hero who got
# in too early climb out again.

def level3():
    return castle(
        3, (12, 30), ("#2c3550", "#39425c", 18, 60, [55, -140, 0], "#b8c6ff", 0.75, "#4a5272", "#241f22"),
        "#3f4a34", [0, 0, -26],
        [
            (0.0, (0, 16, -36), (30, 0, 0)),
            (3.5, (-6, 5, -10), (14, 25, 0)),
            (7.0, (6, 6, 8), (18, -25, 0)),
            (10.5, (-2, 10, 16), (40, 60, 0)),
            (13.0, (0, 4, -32), (10, 0, 0)),
        ],
        ["g3a", "g3b", "g3c", "g3d", "g3e"],
        [
        piece("Keep", "Keep", [-5.5, 0, 24], scale=[0.9, 0.8, 1]),
        group("Chamber", [
            # Walls of the key chamber (x 4 to 12, z 18 to 30): its face to the ward is the climbing wall.
            piece("ClimbingWall", "ClimbingWall", [6, 0, 18]),
            # Two metres over the climbing wall's top: nobody jumps or runs up onto them from there, and
            # they keep it apart from the battlements, which would lead out of the castle.
            block("ChamberFront", [10, 0, 18], [4, 7, 0.6]),
            block("ChamberWest", [4.3, 0, 24.15], [0.6, 7, 11.7]),
            # The way down inside: a landing three metres under the wall's top, low enough for the ledges
            # above it to be within reach, then two short flights of stairs with a half landing between.
            block("Landing", [6.3, 0, 19.3], [3.4, 2, 2]),
            block("HalfLanding", [5.6, 0, 21.8], [2, 1, 3]),
            piece("Stairs", "Stairs", [5.6, 1, 21.3], rot=180, scale=[1, 2 / 3.0, 2 / 3.0]),
            piece("Stairs", "Stairs", [5.6, 0, 24.3], rot=180, scale=[1, 2 / 3.0, 2 / 3.0]),
        ] + ledges("climbObjectTop", [5.5, 5, 18.3], 2, 180, (1, 0))),
        group("Vault", [piece("LowWall", "LowWall", [-6, 0, -12]), piece("LowWall", "LowWall", [6, 0, 2])]),
        group("WallRun", [piece("RunWall", "HighWall", [0, 0, -4], rot=90)]),
    ] + props(crates=[([-10, 0, -27], 0), ([-9, 0, -27.3], 20), ([10, 0, -10], -15), ([-10, 0, 8], 10)],
              chests=[([10, 0, 28], -90)],
              banners=[([-3, 3.6, -29.9], 0), ([3, 3.6, -29.9], 0), ([-11.9, 3.6, -10], 90), ([11.9, 3.6, 10], -90)],
              torches=[[-6, 0, -20], [6, 0, -20], [-7, 0, 2], [8, 0, 4]],
              wall_torches=[([-12, 2.6, -16], -90), ([12, 2.6, -16], 90), ([-12, 2.6, 6], -90),
                            ([12, 2.6, 6], 90), ([4.5, 2.6, 17.7], 0), ([8, 2.6, 30], 0)]) + [
        group("Guards", [
            guard("WardGuard1", "Guard", [-3, 0, -18], 180, "g3a"),
            guard("WardGuard2", "Guard", [4, 0, -12], -90, "g3b", isSitting=True),
            guard("WardGuard3", "GuardSword", [5, 0, -3], 180, "g3c"),
            guard("WardGuard4", "GuardSword", [-4, 0, 8], 90, "g3d", isTalking=True),
            guard("WardGuard5", "Guard", [-2.5, 0, 8], -90, "g3e", isTalking=True),
        ]),
        ],
        [9, 0, 24], arrows=10, stars=10)


# ---------------------------------------------------------------------------------------------------------
# Level 4: the jail and the town square at sunset. The cells line the east wall behind their lock-up gate,
# whose key the hero has brought; the prisoners make for the south gate once it opens. Townsfolk and the
# priest cross the square on the west; a captain watches the square from the north.

def level4():
    return castle(
        4, (18, 24), ("#e0b48c", "#d2ad92", 24, 72, [20, -70, 0], "#ffd6a0", 1.0, "#8c7a78", "#3c3028"),
        "#66604a", [-4, 0, -20],
        [
            (0.0, (0, 14, -32), (26, 0, 0)),
            (3.5, (-10, 5, -6), (15, 40, 0)),
            (7.0, (6, 4, -2), (12, 60, 0)),
            (10.5, (2, 9, 14), (32, 150, 0)),
            (13.0, (-4, 4, -24), (10, 10, 0)),
        ],
        ["cap4", "g4a", "g4b"],
        [
        group("Jail", [
            # The cell block: x 10 to 18, z -2 to 14, opening west through the lock-up gate at z 6.
            piece("CellWall", "HighWall", [10.3, 0, 11], rot=90),
            piece("CellWall", "HighWall", [10.3, 0, 1], rot=90),
            piece("CellWall", "HighWall", [14, 0, 14.3], scale=[1.333, 1, 1]),
            piece("CellWall", "HighWall", [14, 0, -2.3], scale=[1.333, 1, 1]),
            piece("CellDivider", "HighWall", [15, 0, 6], scale=[1, 1, 1]),
            {"id": "jailGate", "name": "PrisonGate", "template": "templates/civilians/PrisonGate.json",
             "position": [10.3, 0, 6], "rotation": [0, 90, 0]},
            help_us([8, 0, 6], (2.5, 2, 5)),
            {"id": "jailExit1", "name": "PrisonExit1", "position": [4, 0, -17]},
            {"id": "jailExit2", "name": "PrisonExit2", "position": [8, 0, -17]},
        ]),
        group("Town", [
            piece("Well", "LowWall", [-10, 0, 0], scale=[0.5, 1, 2]),
            block("Stall", [-14, 0, -8], [3, 1, 1.5], color="#8b5a36", texture="textures/kit/timber.png"),
            block("Stall", [-14, 0, 8], [3, 1, 1.5], color="#8b5a36", texture="textures/kit/timber.png"),
        ]),
        group("Vault", [piece("LowWall", "LowWall", [0, 0, -6])]),
        group("WallRun", [piece("RunWall", "HighWall", [4, 0, 16], rot=90)]),
    ] + props(crates=[([-15, 0, -21], 0), ([-13.8, 0, -21.3], 20), ([8, 0, -20], -15), ([8, 0, 18], 10)],
              banners=[([-4, 3.6, 23.9], 180), ([4, 3.6, 23.9], 180), ([-17.9, 3.6, 0], 90)],
              torches=[[-6, 0, -4], [-6, 0, 4], [7.5, 0, 3], [7.5, 0, 9]],
              wall_torches=[([-18, 2.6, -12], -90), ([18, 2.6, -12], 90), ([-18, 2.6, 12], -90)]) + [
        group("CivilianWayPoints", [
            {"id": "town", "name": "Square", "children": [
                {"name": "Square1", "position": [-12, 0, -4]},
                {"name": "Square2", "position": [-8, 0, 6]},
                {"name": "Square3", "position": [-14, 0, 12]},
                {"name": "Square4", "position": [-15, 0, 0]},
            ]},
            {"id": "capW1", "name": "CaptainWatch1", "position": [-6, 0, 18]},
            {"id": "capW2", "name": "CaptainWatch2", "position": [-12, 0, 18]},
        ]),
        {"name": "Civillions", "children": [
            {"name": "Townsman", "template": "templates/civilians/CivilianMan.json", "position": [-12, 0, -4],
             "components": [{"type": "CivillionAI", "fields": {"patrolWayPoints": {"ref": "town"}}}]},
            {"name": "Townswoman", "template": "templates/civilians/CivilianWoman.json", "position": [-8, 0, 6],
             "components": [{"type": "CivillionAI", "fields": {"patrolWayPoints": {"ref": "town"}}}]},
            {"name": "Priest", "template": "templates/civilians/Priest.json", "position": [-15, 0, 0],
             "components": [{"type": "CivillionAI", "fields": {"patrolWayPoints": {"ref": "town"}}}]},
            {"name": "Prisoner1", "template": "templates/civilians/Prisoner.json", "position": [13, 0, 9],
             "components": [{"type": "CivillionAI", "fields": {"mDoor": {"ref": "jailGate/LockupGate"},
                                                               "mExitPoint": {"ref": "jailExit1"}}}]},
            {"name": "Prisoner2", "template": "templates/civilians/Prisoner.json", "position": [13, 0, 3],
             "components": [{"type": "CivillionAI", "fields": {"mDoor": {"ref": "jailGate/LockupGate"},
                                                               "mExitPoint": {"ref": "jailExit2"}}}]},
        ]},
        group("Guards", [
            guard("SquareCaptain", "Captain", [-6, 0, 18], 180, "cap4", isLevelFailWhenCaught=True,
                  rangeDistance=5, isDelayedRequired=True, atTargetWaitTime=3,
                  patrolWayPoints=[{"ref": "capW1"}, {"ref": "capW2"}]),
            guard("JailGuard", "GuardSword", [6, 0, 12], -90, "g4a", isTalking=True),
            guard("JailGuard2", "Guard", [6, 0, 13.5], 90, "g4b", isTalking=True),
        ]),
        ],
        [6, 0, -16], townsfolk=True)


LEVELS = [level0, level1, level2, level3, level4]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    for n, make in enumerate(LEVELS):
        parts, files = make()
        write(os.path.join(assets, "templates", "levels", "Level%d.json" % n), level_template(n, parts))
        for path, data in files.items():
            write(os.path.join(assets, path), data)


if __name__ == "__main__":
    main()

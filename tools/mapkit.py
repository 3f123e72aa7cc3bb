"""Map builder for Quillmarsh level designers.

A map is described in a few lines of Python (the road's profile, ledges, flags, hazards,
cars) and written out as the prefab JSON the game loads, together with its winning stroke.
The builder adds what every map needs the same way: the 14 x 14 field, the start object,
ground that reaches below the screen, and the off-screen bowls at both road ends.

    from mapkit import Map, line
    m = Map("00", "First Gap", "a short gap over a spiked pit: bridge it", "M1")
    m.start(-5.5, 0)
    m.road([(-1, 0), (-1, -5), (1, -5), (1, 0)])
    m.spikes(0, -4.65, 2, 0.7)
    m.flag(4.5, 0)
    m.solution(line((-1.8, 0.5), (1.8, 0.5)))
    m.write()

Coordinates are metres, y up; see docs/levels.md for the field, the car and the rules.
"""

import json
import math
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP_DIR = os.path.join(ROOT, "assets", "Models", "Maps_New")
SOLUTION_DIR = os.path.join(ROOT, "assets", "solutions")

BOTTOM = -14.0  # every ground piece reaches below the screen
ROAD_END = 30.0  # the road runs this far past the field's centre before the bowl
STROKE_STEP = 0.065  # a brisk, human drawing speed: one point per frame


def bowl(x_sign, y_road):
    """Outline points of the off-screen bowl at one road end, going outwards."""
    pts = []
    for d in range(1, 13):
        pts.append((x_sign * (ROAD_END + d), y_road + round(0.03 * d * d, 3)))
    pts += [(x_sign * 43.0, y_road + 5.6), (x_sign * 43.6, y_road + 7.2), (x_sign * 44.0, y_road + 12.0)]
    return pts


def _r(v):
    return round(float(v), 4)


# ---- strokes ---------------------------------------------------------------------------


def line(*corners, step=STROKE_STEP):
    """A stroke through the corners, drawn at an even speed (one point per frame)."""
    out = []
    for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
        n = max(2, int(math.hypot(x1 - x0, y1 - y0) / step) + 1)
        seg = [[_r(x0 + (x1 - x0) * i / (n - 1)), _r(y0 + (y1 - y0) * i / (n - 1))] for i in range(n)]
        out += seg if not out else seg[1:]
    return out


def arc(cx, cy, w, h, step=STROKE_STEP):
    """A parabolic arc from (cx - w/2, cy) over a top h higher (h < 0: a cup)."""
    n = max(8, int((w + 2 * abs(h)) / step))
    return [[_r(cx - w / 2 + w * i / n), _r(cy + 4 * h * (i / n) * (1 - i / n))] for i in range(n + 1)]


# ---- maps ------------------------------------------------------------------------------


class Map:
    def __init__(self, number, title, idea, mechanics, require=1):
        self.number = number
        self.title = title
        self.idea = idea
        self.require = require
        self.children = []
        self.info = {"type": "MapInfo", "_idea": idea, "_mechanics": mechanics, "_bound": "#field", "_startPos": "#start", "_finishRequire": require}
        self._start = None
        self._solution = None
        self._names = {}

    def _name(self, base):
        n = self._names.get(base, 0) + 1
        self._names[base] = n
        return base if n == 1 else "%s %d" % (base, n)

    # -- the road and other ground --

    def start(self, x, y):
        self._start = (x, y)

    def road(self, profile, style="grass", left_y=None, right_y=None, name="Ground"):
        """The main road: `profile` is its surface from left to right inside the field (pits
        are dips in it). The road runs on flat to both bowls at the heights of its ends."""
        profile = [(float(x), float(y)) for x, y in profile] or [(0.0, 0.0)]
        ly = profile[0][1] if left_y is None else left_y
        ry = profile[-1][1] if right_y is None else right_y
        top = [(-ROAD_END, ly)] + profile + [(ROAD_END, ry)]
        outline = [(44.0, BOTTOM)] + list(reversed(bowl(1, ry))) + list(reversed(top))
        outline += bowl(-1, ly) + [(-44.0, BOTTOM)]
        cleaned = []
        for p in outline:
            if not cleaned or (abs(cleaned[-1][0] - p[0]) > 1e-6 or abs(cleaned[-1][1] - p[1]) > 1e-6):
                cleaned.append(p)
        self.ground(cleaned, style=style, name=name)

    def ground(self, points, style="grass", name="Ground", friction=None):
        comp = {"type": "Ground", "points": [[_r(x), _r(y)] for x, y in points], "style": style}
        if friction is not None:
            comp["friction"] = friction
        self.children.append({"name": self._name(name), "components": [comp]})

    def block(self, x0, y0, x1, y1, style="stone", name="Block"):
        """A rectangular piece of ground (a wall, a ledge, a pillar)."""
        self.ground([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], style=style, name=name)

    # -- things on the map --

    def flag(self, x, y, green=False):
        prefab = "Prefabs/FlagGreen" if green else "Prefabs/FlagRed"
        self.children.append({"name": self._name("Green Flag" if green else "Flag"), "prefab": prefab, "position": [_r(x), _r(y)]})

    def person(self, x, y):
        self.children.append({"name": self._name("Person"), "prefab": "Prefabs/Person", "position": [_r(x), _r(y)]})

    def saw(self, x, y):
        self.children.append({"name": self._name("Saw"), "prefab": "Prefabs/Saw", "position": [_r(x), _r(y)]})

    def spikes(self, cx, cy, w, h):
        """A death zone, placed by its centre."""
        self.children.append({"name": self._name("Spikes"), "prefab": "Prefabs/DeathZone", "position": [_r(cx), _r(cy)], "scale": [_r(w), _r(h)]})

    def car(self, x, y_road, tag, model, facing_left):
        """A green or bot car standing on the road at (x, y_road)."""
        obj = {"name": self._name("Green Car" if tag == "GreenCar" else "Bot Car"), "prefab": "Models/Cars/" + model,
               "tag": tag, "position": [_r(x), _r(y_road + 0.47)], "scale": [0.4, 0.4, 0.4]}
        if facing_left:
            obj["rotation"] = [0, 180, 0]
        if tag == "BotCar":
            # The car prefabs are the shop's cars: a bot is marked so that it wears no trail.
            obj["overrides"] = [{"type": "Car", "_isBotCar": True}]
        self.children.append(obj)

    def green_car(self, x, y_road, model="Car1"):
        self.car(x, y_road, "GreenCar", model, True)

    def bot_car(self, x, y_road, facing_left=False, model="Car2"):
        self.car(x, y_road, "BotCar", model, facing_left)

    # -- switches and mechanisms --

    def switch(self, x, y, receiver):
        """A pressure switch standing at (x, y) that drives the object with id `receiver`."""
        self.children.append({"name": self._name("Switch"), "prefab": "Prefabs/Switch", "position": [_r(x), _r(y)],
                              "components": [{"type": "Trigger", "_receiverObj": "#" + receiver}]})

    def elevator(self, ident, x, top_raised, one_way=False, raised=False):
        """An elevator whose deck top is at `top_raised` when up and 0.795 m lower when down;
        it starts down unless `raised`."""
        comp = {"type": "Elevator", "_extenValue": 1 if raised else 0, "_isOneWay": one_way}
        self.children.append({"id": ident, "name": self._name("Elevator"), "prefab": "Prefabs/Elevator",
                              "position": [_r(x), _r(top_raised - 0.795)], "components": [comp]})

    def platform_pair(self, ident, x, y):
        """Two platforms 3 m apart around x whose bases are at height y: the left one starts
        0.829 m above its base, the right one as far below; a press levels both (0.07 m off)."""
        self.children.append({"id": ident, "name": self._name("Platform Pair"), "prefab": "Prefabs/PlatformPair",
                              "position": [_r(x), _r(y)]})

    def cannon(self, ident, x, y, angle, auto=False):
        """A cannon at (x, y) firing along its up direction turned by `angle` degrees (0: up,
        90: left, -90: right); self-firing cannons shoot when the cars start."""
        self.children.append({"id": ident, "name": self._name("Cannon"), "prefab": "Prefabs/Canon", "position": [_r(x), _r(y)],
                              "rotation": angle, "components": [{"type": "Canon", "_isAutoTrigger": auto}]})
        self.info.setdefault("_listCanon", []).append("#" + ident)

    def block_draw(self, ident, x0, y0, x1, y1):
        """A zone where no stroke may be drawn; it is lifted when the stroke is released."""
        self.children.append({"id": ident, "name": self._name("No Drawing"), "layer": "BlockDraw",
                              "position": [_r((x0 + x1) / 2), _r((y0 + y1) / 2)],
                              "components": [{"type": "BoxCollider", "size": [_r(x1 - x0), _r(y1 - y0)]},
                                             {"type": "ShapeRenderer", "box": [_r(x1 - x0), _r(y1 - y0)], "fillColor": [1, 1, 1, 0.13],
                                              "outlineWidth": 0.04, "outlineColor": [1, 1, 1, 0.35], "sortingOrder": -5}]})
        self.info.setdefault("_listBlockDraw", []).append("#" + ident)

    def tutorial(self, x, y):
        self.info["_tutorialPoint"] = "#tutorial"
        self.children.append({"id": "tutorial", "name": "Tutorial Point", "position": [_r(x), _r(y)]})

    def add(self, obj):
        """Any other object (a mechanism prefab, a decoration), as prefab JSON."""
        self.children.append(obj)

    def solution(self, points):
        self._solution = points

    # -- output --

    def prefab(self):
        if self._start is None:
            raise ValueError("map %s: no start position" % self.number)
        head = [
            {"id": "field", "name": "Field", "position": [0, 1],
             "components": [{"type": "ShapeRenderer", "box": [14, 14], "fillColor": [0, 0, 0, 0], "sortingOrder": -50}]},
            {"id": "start", "name": "Start", "position": [_r(self._start[0]), _r(self._start[1])]},
        ]
        return {"name": "Map %s %s" % (self.number, self.title), "id": "root",
                "components": [self.info], "children": head + self.children}

    def write(self, map_dir=MAP_DIR, solution_dir=SOLUTION_DIR):
        if not self._solution:
            raise ValueError("map %s: no solution stroke" % self.number)
        with open(os.path.join(map_dir, self.number + ".json"), "w") as f:
            f.write(dumps(self.prefab()))
        with open(os.path.join(solution_dir, self.number + ".json"), "w") as f:
            f.write('{"points": [' + ", ".join("[%s, %s]" % (_fmt(x), _fmt(y)) for x, y in self._solution) + "]}\n")


def _fmt(v):
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


_PAIR = re.compile(r"\[\s*(-?[0-9.eE+-]+),\s*(-?[0-9.eE+-]+)(?:,\s*(-?[0-9.eE+-]+))?(?:,\s*(-?[0-9.eE+-]+))?\s*\]")


def dumps(obj):
    """JSON with one object key per line and short number lists kept on one line."""
    text = json.dumps(obj, indent=1)
    text = _PAIR.sub(lambda m: "[" + ", ".join(g for g in m.groups() if g is not None) + "]", text)
    return text + "\n"


def lift_pit(m, ident, x, one_way=True, y=0.0):
    """The elevator `ident` lowered in a spiked pit of its width at x in a road at height y;
    returns the pit's profile points."""
    m.spikes(x, y - 2.65, 1.7, 0.7)
    m.elevator(ident, x, y, one_way=one_way)
    return [(x - 0.85, y), (x - 0.85, y - 3), (x + 0.85, y - 3), (x + 0.85, y)]


def shelf_switch(m, x, y, w, receiver):
    m.block(x - w / 2, y - 0.4, x + w / 2, y, name="Shelf")
    m.switch(x, y, receiver)

"""The curriculum's middle bands as puzzles: two switch maps, most of the cannon band, and
maps 60 to 79.

38 and 44 belong to the switch band (reversible versus one-way elevators), the maps from 46
to 59 here to the cannon band (self-firing cannons to shield against, switch-fired ones, a
cannon as a tool; the others are in build_maps.py),
60 to 79 mix two cars, several flags and bot cars with everything before, where the
stroke's fall time decides the order of events.
"""

import json

from map_registry import map_
from mapkit import Map, lift_pit, line, shelf_switch


# ---- switches: held versus once ---------------------------------------------------------


@map_("38")
def bridge_and_hold():
    m = Map("38", "Bridge And Hold", "a gap, then a switch on the road before a reversible elevator: the car presses the switch itself, but the lift sinks as soon as it rolls off, so the bridge must run on and lie on the switch", "M1 M5")
    m.start(-6.2, 0)
    m.road([(-4.9, 0), (-4.9, -5), (-3.3, -5), (-3.3, 0.3)] + lift_pit(m, "lift", 1.6, y=0.3, one_way=False))
    m.spikes(-4.1, -4.65, 1.6, 0.7)
    m.switch(-1.4, 0.3, "lift")
    m.block_draw("nodraw", 0.1, -1.0, 7.5, 8.5)
    m.flag(3.8, 0.3)
    m.solution(line((-5.7, 0.3), (-3.4, 0.6), (-0.9, 0.62)))
    return m


@map_("44")
def lift_me_up():
    m = Map("44", "Lift Me Up", "a one-way elevator carries the car up to the high road, but risen too early it is a wall: drop the line from high above the switch so it lands once the car is on the deck", "M5")
    m.start(-6.2, 0)
    m.road([(-4.35, 0), (-4.35, -2.0), (-2.65, -2.0), (-2.65, 0.795)])
    m.elevator("lift", -3.5, 0.795, one_way=True)
    m.block_draw("nodraw", -7.5, -1.0, -1.2, 3.0)
    m.switch(1.4, 0.795, "lift")
    m.flag(4.4, 0.795)
    m.solution(line((0.8, 7.8), (2.0, 7.8)))
    return m


# ---- cannons: shields, shots fired by switches, a cannon as a tool -----------------------


@map_("51")
def two_cannons_behind():
    m = Map("51", "Two Cannons Behind", "two cannons behind the car fire as the cars start, one along the road and one from high up: one tall shield between them and the car stops both shots", "M4")
    m.start(-3.6, 0)
    m.road([])
    m.block(-7.5, 2.2, -5.9, 2.6, name="Ledge")
    m.cannon("cannonLow", -6.5, 0.5, -90, auto=True)
    m.cannon("cannonHigh", -6.5, 3.05, -110, auto=True)
    m.flag(3.0, 0)
    m.solution(line((-5.0, 0.1), (-4.85, 3.4), (-4.7, 0.1)))
    return m


@map_("50")
def hold_fire():
    m = Map("50", "The Ball Holds It", "a reversible elevator whose switch lies in a well no stroke can reach: drop the line on the shelf switch, the cannon fires down the well and the bullet resting on the switch keeps the elevator up", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.6, one_way=False) + [(3.4, 0), (3.4, -2.2), (4.6, -2.2), (4.6, 0)])
    m.block_draw("nodraw", -3.1, -1.0, 7.5, 8.5)
    m.switch(4.0, -2.2, "lift")
    m.block(3.3, 4.3, 4.7, 4.7, name="Beam")
    m.cannon("cannon", 4.0, 3.8, 180)
    shelf_switch(m, -4.6, 4.65, 1.2, "cannon")
    m.flag(1.4, 0)
    m.solution(line((-5.1, 5.15), (-4.1, 5.15)))
    return m


@map_("55")
def shoot_in_time():
    m = Map("55", "Shoot In Time", "the cannon fires straight down when the line lands on its switch, and the bot car that would push the red car back is under the barrel for a moment only: drop the line from high up so the shot comes just then", "M5 M7")
    m.start(-6.2, 0)
    m.road([(3.20, 0), (4.52, -0.5), (4.52, -1.5), (5.07, -1.5), (5.07, -0.5)])
    m.bot_car(6.4, -0.5, facing_left=True)
    m.block(4.07, 2.9, 5.52, 3.3, name="Beam")
    m.cannon("cannon", 4.80, 2.4, 180)
    shelf_switch(m, -4.2, 2.6, 1.4, "cannon")
    m.block_draw("nodrawLeft", -7.5, -1.0, -5.0, 8.5)
    m.block_draw("nodrawRight", -3.4, -1.0, 7.5, 8.5)
    m.block_draw("nodrawBelow", -5.0, -1.0, -3.4, 2.2)
    m.flag(6.00, -0.5)
    m.solution(line((-4.7, 7), (-3.7, 7)))
    return m


@map_("54")
def bridge_fires_the_well():
    m = Map("54", "Bridge Fires The Well", "the bridge over the gap must run on onto the road switch: it fires the cannon down the well, and the bullet presses the switch that raises the elevator ahead", "M1 M5")
    m.start(-6.2, 0)
    m.road([(-5.0, 0), (-5.0, -5), (-3.4, -5), (-3.4, 0)] + lift_pit(m, "lift", 0.6) + [(3.6, 0), (3.6, -2.2), (4.8, -2.2), (4.8, 0)])
    m.spikes(-4.2, -4.65, 1.6, 0.7)
    m.switch(-1.7, 0, "cannon")
    m.switch(4.2, -2.2, "lift")
    m.block(3.5, 4.3, 4.9, 4.7, name="Beam")
    m.cannon("cannon", 4.2, 3.8, 180)
    m.block_draw("nodraw", -1.0, -1.0, 7.5, 8.5)
    m.flag(2.6, 0)
    m.solution(line((-5.7, 0.35), (-1.2, 0.35)))
    return m


@map_("53")
def held_and_fired():
    m = Map("53", "Held And Fired", "two reversible elevators: the line must stay on the shelf switch of the first, and the car itself drives over the switch that fires the cannon down the well, whose bullet then rests on the second elevator's switch", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift1", -3.0, one_way=False) + lift_pit(m, "lift2", 2.2, one_way=False) + [(4.6, 0), (4.6, -2.6), (5.8, -2.6), (5.8, 0)])
    m.switch(-0.5, 0, "cannon")
    # The cannon hangs in the well under a lid the cars drive over.
    m.block(4.5, -0.35, 5.9, 0, name="Lid")
    m.switch(5.2, -2.6, "lift2")
    m.cannon("cannon", 5.2, -0.85, 180)
    m.block_draw("nodraw", -3.6, -1.0, 7.5, 8.5)
    shelf_switch(m, -4.3, 4.6, 1.2, "lift1")
    m.flag(3.9, 0)
    m.solution(line((-4.8, 5.1), (-3.8, 5.1)))
    return m


@map_("58")
def bridge_for_the_bullet():
    m = Map("58", "Bridge For The Bullet", "the cannon on the high shelf fires as the cars start, but its bullet drops into the notch in the shelf: a bridge over the notch lets it roll on to the switch that raises the elevator in the car's way", "M5 M1")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.5))
    # The shelf, high above the flag: a stop at its left end, the switch, then the notch
    # that swallows the bullet.
    m.ground([(-0.8, 3.4), (7.5, 3.4), (7.5, 5.0), (2.6, 5.0), (2.6, 4.0), (1.0, 4.0), (1.0, 5.0), (-0.2, 5.0), (-0.2, 5.6), (-0.8, 5.6)], style="stone", name="Shelf")
    m.switch(0.4, 5.0, "lift")
    m.cannon("cannon", 6.6, 5.45, 90, auto=True)
    # A roof over the switch: only the bullet, rolling under it, can press it.
    m.block(-0.8, 5.85, 1.0, 6.15, name="Roof")
    m.block_draw("nodraw", -7.5, -1.0, -0.2, 8.5)
    m.block_draw("nodrawLow", -0.2, -1.0, 7.5, 3.4)
    m.block_draw("nodrawSwitch", -0.2, 3.4, 0.95, 5.85)
    m.flag(1.6, 0)
    m.solution(line((0.6, 5.35), (3.0, 5.35)))
    return m




@map_("46")
def shield_then_topple():
    m = Map("46", "Shield, Then Topple", "a cannon behind the car fires along the road as the cars start: stand a shield between them, and the car drives on over the switch of the cannon that knocks the plank across the pit ahead", "M4 M5")
    m.start(-4.3, 0)
    m.road(plank_pit(m, 3.2))
    m.cannon("cannonBehind", -6.6, 0.5, -90, auto=True)
    m.switch(-3.0, 0, "cannon")
    m.block_draw("nodraw", -3.2, -1.0, 7.5, 8.5)
    m.flag(5.0, 0)
    m.solution(line((-6.0, 0.1), (-5.55, 1.5), (-5.1, 0.1)))
    return m


@map_("59")
def arch_for_two():
    m = Map("59", "The Arch", "a cannon on the road behind the car and one on the ledge above the flag fire as the cars start: one long arch over the car, a leg before each cannon, shields from both", "M4")
    m.start(-4.4, 0)
    m.road([(5.0, 0), (5.0, 1.6), (7.5, 1.6)])
    m.cannon("cannonLeft", -6.6, 0.5, -90, auto=True)
    m.cannon("cannonRight", 6.6, 2.1, 90, auto=True)
    m.flag(2.4, 0)
    m.solution(line((-5.6, 0.2), (-5.6, 2.6), (5.8, 2.6), (5.8, 1.8)))
    return m


def crate(m, x, y, w, h, mass=3.0):
    """A loose wooden crate standing on the ground at (x, y), the middle of its base."""
    m.add({"name": m._name("Crate"), "position": [x, y + h / 2],
           "components": [{"type": "Rigidbody", "bodyType": "Dynamic", "mass": mass},
                          {"type": "BoxCollider", "size": [w, h], "friction": 0.5},
                          {"type": "ShapeRenderer", "box": [w, h], "fillColor": "#b5835a", "outlineWidth": 0.06,
                           "outlineColor": "#1d1b2a", "cornerRadius": 0.05, "sortingOrder": 2}]})


@map_("52")
def knock_it_over():
    m = Map("52", "Knock It Over", "no stroke can bridge the pit, but the tall plank standing on its far side is long enough: drop the line on the switch, the cannon knocks the plank over and it falls across the pit", "M5")
    m.start(-6.2, 0)
    # A low lip at the pit's far edge keeps the plank's foot from sliding in.
    m.road([(-2.0, 0), (-2.0, -5), (-0.3, -5), (-0.3, 0.1), (-0.1, 0.1), (-0.1, 0), (0.35, 0), (0.35, -1.0), (0.9, -1.0), (0.9, 0)])
    m.spikes(-1.15, -4.65, 1.7, 0.7)
    crate(m, 0.0, 0, 0.18, 3.0, mass=2.0)
    m.cannon("cannon", 2.6, 2.0, 90)
    shelf_switch(m, -4.4, 3.7, 1.4, "cannon")
    m.block_draw("nodraw", -3.6, -1.0, 7.5, 8.5)
    m.flag(3.6, 0)
    m.solution(line((-4.9, 4.2), (-3.9, 4.2)))
    return m


@map_("57")
def bridge_then_topple():
    m = Map("57", "Bridge, Then Topple", "bridge the first gap and the car drives on over the switch that fires the cannon: its shot knocks the plank across the second pit just before the car gets there", "M1 M5")
    m.start(-6.4, 0)
    m.road([(-5.2, 0), (-5.2, -5), (-4.2, -5), (-4.2, 0)] + plank_pit(m, 2.8))
    m.spikes(-4.7, -4.65, 1.0, 0.7)
    m.switch(-3.0, 0, "cannon")
    m.block_draw("nodraw", -3.65, -1.0, 7.5, 8.5)
    m.flag(4.6, 0)
    m.solution(line((-5.75, 0.35), (-3.75, 0.35)))
    return m



@map_("47")
def shield_on_the_switch():
    m = Map("47", "Shield On The Switch", "a cannon behind the car fires along the road as the cars start, and the switch of the cannon that knocks the plank across the pit lies between them: a tent standing on the switch shields the car and fires the shot", "M4 M5")
    m.start(-4.3, 0)
    m.road(plank_pit(m, 2.4))
    m.cannon("cannonBehind", -6.6, 0.5, -90, auto=True)
    m.switch(-5.55, 0, "cannon")
    m.block_draw("nodraw", -3.2, -1.0, 7.5, 8.5)
    m.flag(4.2, 0)
    m.solution(line((-6.0, 0.1), (-5.55, 1.5), (-5.1, 0.1)))
    return m

def plank_pit(m, x, y=0.0):
    """A spiked pit whose right edge is at x, a tall plank standing on its far side behind a
    low lip, the cannon that knocks it across (id "cannon", not self-firing) and a notch
    beyond the plank that catches the spent bullet. Returns the road's profile points."""
    m.spikes(x - 0.85, y - 4.65, 1.7, 0.7)
    crate(m, x + 0.3, y, 0.15, 3.0, mass=2.0)
    m.cannon("cannon", x + 2.9, y + 2.0, 90)
    return [(x - 1.7, y), (x - 1.7, y - 5), (x, y - 5), (x, y + 0.1), (x + 0.2, y + 0.1), (x + 0.2, y),
            (x + 0.65, y), (x + 0.65, y - 1.0), (x + 1.2, y - 1.0), (x + 1.2, y)]


# ---- two cars, several flags, bot cars: the order of events ------------------------------

# A hill between the two cars' halves, steepening to its top: each car rolls back from it,
# so the cars do not meet.
HILL = [(-0.6, 0), (-0.1, 0.2), (0.3, 0.55), (0.55, 1.2), (0.95, 1.2), (1.2, 0.55), (1.6, 0.2), (2.0, 0)]


@map_("61")
def bridge_holds_for_green():
    m = Map("61", "Bridge Holds For Green", "the red car has a gap, and the switch of the green car's reversible elevator lies on the red car's road beyond it: the bridge must run on and stay on the switch until the green car is across", "M1 M5 M6", require=2)
    m.start(-6.3, 0)
    m.road([(-5.2, 0), (-5.2, -5), (-4.0, -5), (-4.0, 0)] + lift_pit(m, "lift", 4.2, one_way=False))
    m.spikes(-4.6, -4.65, 1.2, 0.7)
    m.switch(-1.6, 0, "lift")
    m.block_draw("nodraw", -0.8, -1.0, 7.5, 8.5)
    m.flag(-3.3, 0)
    m.flag(2.5, 0, green=True)
    m.green_car(6.3, 0)
    m.solution(line((-5.75, 0.35), (-1.1, 0.35)))
    return m


@map_("76")
def arch_for_two_cars():
    m = Map("76", "Two Cannons, Two Cars", "each car has a cannon behind it that fires as the cars start: one long arch over both cars, a leg before each cannon", "M4 M6", require=2)
    m.start(-4.4, 0)
    m.road([])
    m.cannon("cannonRed", -6.7, 0.5, -90, auto=True)
    m.cannon("cannonGreen", 6.7, 0.5, 90, auto=True)
    m.flag(-2.6, 0)
    m.flag(2.6, 0, green=True)
    m.green_car(4.4, 0)
    m.solution(line((-5.6, 0.2), (-5.6, 2.6), (5.6, 2.6), (5.6, 0.2)))
    return m


@map_("60")
def the_bot_holds_it():
    m = Map("60", "The Bot Holds It", "the red car's reversible elevator needs its switch held, and the switch lies in a trough on the bot car's road: bridge the bot's gap, so the bot drives into the trough and stays on the switch", "M7 M1 M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.2, one_way=False) + [(1.5, 0), (1.5, -0.45), (2.9, -0.45), (2.9, 0),
                                                         (3.6, 0), (3.6, -5), (5.3, -5), (5.3, 1.1)])
    m.switch(2.2, -0.45, "lift")
    m.spikes(4.45, -4.65, 1.7, 0.7)
    m.bot_car(6.4, 1.1, facing_left=True)
    m.block_draw("nodraw", -7.5, -1.0, 3.1, 8.5)
    m.flag(0.5, 0)
    m.solution(line((3.2, 0.3), (5.45, 1.4), (6.0, 1.42)))
    return m



def plank_pit_facing_left(m, x, y=0.0):
    """`plank_pit` for a car driving left: the pit's left edge at x, the plank on its far
    (left) side, the cannon to the left firing right. Returns the road's profile points."""
    m.spikes(x + 0.85, y - 4.65, 1.7, 0.7)
    crate(m, x - 0.3, y, 0.15, 3.0, mass=2.0)
    m.cannon("cannon", x - 2.9, y + 2.0, -90)
    return [(x - 1.2, y), (x - 1.2, y - 1.0), (x - 0.65, y - 1.0), (x - 0.65, y), (x - 0.2, y), (x - 0.2, y + 0.1),
            (x, y + 0.1), (x, y - 5), (x + 1.7, y - 5), (x + 1.7, y)]


@map_("65")
def hold_both_aslant():
    m = Map("65", "Hold Both, Aslant", "each car has a reversible elevator that sinks when its switch is freed, and the two switches sit on shelves at different heights: one slanting line must rest on both until both cars are across", "M5 M6", require=2)
    m.start(-6.3, 0)
    m.road(lift_pit(m, "liftRed", -4.2, one_way=False) + lift_pit(m, "liftGreen", 4.2, one_way=False))
    m.block_draw("nodrawLeft", -7.5, -1.0, -2.6, 8.5)
    m.block_draw("nodrawRight", 2.6, -1.0, 7.5, 8.5)
    shelf_switch(m, -1.5, 3.7, 1.2, "liftRed")
    shelf_switch(m, 1.5, 4.5, 1.2, "liftGreen")
    m.flag(-2.2, 0)
    m.flag(2.2, 0, green=True)
    m.green_car(6.3, 0)
    m.solution(line((-2.2, 4.2), (2.2, 5.0)))
    return m


@map_("63")
def green_fires_for_red():
    m = Map("63", "Green Fires For Red", "the red car's elevator switch lies in a well under a lid: bridge the green car's gap, and the green car drives over the switch that fires the cannon down the well, raising the red car's elevator", "M1 M5 M6", require=2)
    m.start(-6.3, 0)
    hill = [(x - 0.8, y) for x, y in HILL]
    m.road(lift_pit(m, "lift", -3.8) + hill + [(1.2, 0), (1.2, -2.6), (2.2, -2.6), (2.2, 0), (4.1, 0), (4.1, -5), (5.1, -5), (5.1, 0)])
    # The cannon hangs in the well under a lid the green car drives over.
    m.block(1.1, -0.35, 2.3, 0, name="Lid")
    m.switch(1.7, -2.6, "lift")
    m.cannon("cannon", 1.7, -0.85, 180)
    m.spikes(4.6, -4.65, 1.0, 0.7)
    m.switch(3.3, 0, "cannon")
    m.block_draw("nodraw", -7.5, -1.0, 3.95, 8.5)
    m.flag(-2.0, 0)
    m.flag(2.6, 0, green=True)
    m.green_car(6.6, 0)
    m.solution(line((5.5, 0.35), (4.05, 0.35)))
    return m


@map_("75")
def green_bridges_red_plank():
    m = Map("75", "Early Shot For Red", "the green car has a gap and drives over the switch that fires the cannon, too late to knock the plank across the red car's pit: lay the green car's bridge on over the switch, so the shot comes at once", "M1 M5 M6", require=2)
    m.start(-6.3, 0)
    hill = [(x + 0.8, y) for x, y in HILL]
    m.road(plank_pit(m, -2.2) + hill + [(4.3, 0), (4.3, -5), (5.3, -5), (5.3, 0)])
    m.spikes(4.8, -4.65, 1.0, 0.7)
    m.switch(3.4, 0, "cannon")
    m.block_draw("nodraw", -7.5, -1.0, 2.9, 8.5)
    m.flag(-0.6, 0)
    m.flag(3.2, 0, green=True)
    m.green_car(6.6, 0)
    m.solution(line((5.7, 0.35), (3.2, 0.35)))
    return m


@map_("79")
def arch_on_the_switch():
    m = Map("79", "Arch On The Switch", "a cannon behind the red car fires as the cars start, and the green car's reversible elevator needs its shelf switch held: one arch with a leg before the cannon and its far end lying on the switch does both", "M4 M5 M6", require=2)
    m.start(-4.4, 0)
    # A notch before the cannon catches its bullet once the arch's leg has stopped it.
    m.road([(-6.35, 0), (-6.35, -0.8), (-5.85, -0.8), (-5.85, 0)] + lift_pit(m, "lift", 3.0, one_way=False))
    m.cannon("cannon", -6.7, 0.5, -90, auto=True)
    shelf_switch(m, -0.2, 3.6, 1.2, "lift")
    m.block_draw("nodraw", 1.6, -1.0, 7.5, 8.5)
    m.flag(-3.2, 0)
    m.flag(1.6, 0, green=True)
    m.green_car(6.3, 0)
    m.solution(line((-5.55, 0.2), (-5.55, 4.0), (0.3, 4.0)))
    return m


# ---- the same puzzles with the cars' roles swapped ---------------------------------------


def swap_cars(m, number, title, idea):
    """Mirrors a two-car map about x = 0 and swaps the cars' roles: the green car takes the
    red car's side of the puzzle and the red car the green car's. Everything is mirrored
    (ground, mechanisms, draw-blocked zones, cannons' aim, the stroke); flags change colour."""
    out = Map(number, title, idea, m.info["_mechanics"], require=m.require)
    green = [c for c in m.children if c.get("tag") == "GreenCar"]
    if len(green) != 1 or m._start is None:
        raise ValueError("map %s: swapping cars needs one red and one green car" % m.number)
    gx, gy = green[0]["position"]
    out.start(-gx, round(gy - 0.47, 4))
    for key, value in m.info.items():
        if key.startswith("_list"):
            out.info[key] = list(value)
    for child in m.children:
        child = json.loads(json.dumps(child))
        if child is not None and child.get("tag") == "GreenCar":
            continue
        if "position" in child:
            child["position"][0] = -child["position"][0]
        prefab = child.get("prefab", "")
        if prefab == "Prefabs/FlagRed":
            child["prefab"], child["name"] = "Prefabs/FlagGreen", child["name"].replace("Flag", "Green Flag")
        elif prefab == "Prefabs/FlagGreen":
            child["prefab"], child["name"] = "Prefabs/FlagRed", child["name"].replace("Green Flag", "Flag")
        if prefab == "Prefabs/Canon":
            child["rotation"] = -child["rotation"]
        if child.get("tag") == "BotCar":
            if "rotation" in child:
                del child["rotation"]
            else:
                child["rotation"] = [0, 180, 0]
        for comp in child.get("components", []):
            if comp.get("type") == "Ground":
                comp["points"] = [[-x, y] for x, y in reversed(comp["points"])]
        out.add(child)
    sx, sy = m._start
    out.green_car(-sx, sy)
    out.solution([[-x, y] for x, y in m._solution])
    return out


# HILL raised by 0.3 m: the red car comes off the bridge faster than the green car does.
TALL_HILL = [(x, y * 1.25) for x, y in HILL]


@map_("78")
def red_bridges_green_plank():
    m = Map("78", "", "", "M1 M5 M6", require=2)
    m.start(-6.3, 0)
    hill = [(x + 0.8, y) for x, y in TALL_HILL]
    m.road(plank_pit(m, -2.2) + hill + [(4.3, 0), (4.3, -5), (5.3, -5), (5.3, 0)])
    m.spikes(4.8, -4.65, 1.0, 0.7)
    m.switch(3.4, 0, "cannon")
    m.block_draw("nodraw", -7.5, -1.0, 2.9, 8.5)
    m.flag(-0.6, 0)
    m.flag(3.2, 0, green=True)
    m.green_car(6.6, 0)
    m.solution(line((5.7, 0.35), (3.2, 0.35)))
    return swap_cars(m, "78", "Early Shot For Green", "the red car has a gap and drives over the switch that fires the cannon, too late to knock the plank across the green car's pit: lay the red car's bridge on over the switch, so the shot comes at once")


@map_("72")
def red_fires_for_green():
    # Map 63's layout with the cannon's switch and the draw-blocked zone 0.2 m further
    # from the gap, so the bridge may overlap the near bank by more.
    m = Map("72", "", "", "M1 M5 M6", require=2)
    m.start(-6.3, 0)
    hill = [(x - 0.8, y) for x, y in TALL_HILL]
    m.road(lift_pit(m, "lift", -3.8) + hill + [(1.2, 0), (1.2, -2.6), (2.2, -2.6), (2.2, 0), (4.1, 0), (4.1, -5), (5.1, -5), (5.1, 0)])
    m.block(1.1, -0.35, 2.3, 0, name="Lid")
    m.switch(1.7, -2.6, "lift")
    m.cannon("cannon", 1.7, -0.85, 180)
    m.spikes(4.6, -4.65, 1.0, 0.7)
    m.switch(3.1, 0, "cannon")
    m.block_draw("nodraw", -7.5, -1.0, 3.75, 8.5)
    m.flag(-2.0, 0)
    m.flag(2.6, 0, green=True)
    m.green_car(6.6, 0)
    m.solution(line((5.6, 0.35), (3.85, 0.35)))
    return swap_cars(m, "72", "Red Fires For Green", "the green car's elevator switch lies in a well under a lid: bridge the red car's gap, and the red car drives over the switch that fires the cannon down the well, raising the green car's elevator")


@map_("62")
def arch_on_the_red_switch():
    # Map 79's layout with a hill between the cars, so that the green car cannot push the
    # red car back into the elevator's pit once the arch is gone.
    m = Map("62", "", "", "M4 M5 M6", require=2)
    m.start(-4.4, 0)
    hill = [(x - 1.8, y) for x, y in TALL_HILL]
    m.road([(-6.35, 0), (-6.35, -0.8), (-5.85, -0.8), (-5.85, 0)] + hill + lift_pit(m, "lift", 3.0, one_way=False))
    m.cannon("cannon", -6.7, 0.5, -90, auto=True)
    shelf_switch(m, -0.2, 3.6, 1.2, "lift")
    m.block_draw("nodraw", 1.6, -1.0, 7.5, 8.5)
    m.flag(-3.2, 0)
    m.flag(1.6, 0, green=True)
    m.green_car(6.3, 0)
    m.solution(line((-5.55, 0.2), (-5.55, 4.0), (0.3, 4.0)))
    return swap_cars(m, "62", "Arch On The Red Switch", "a cannon behind the green car fires as the cars start, and the red car's reversible elevator needs its shelf switch held: one arch with a leg before the cannon and its far end lying on the switch does both")



@map_("71")
def hold_both_other_slant():
    return swap_cars(hold_both_aslant(), "71", "Hold Both, Other Slant", "each car has a reversible elevator that sinks when its switch is freed, and the switch of the red car's elevator sits high, the green car's low: one line slanting down to the right must rest on both until both cars are across")


# ---- two cars and the stroke's fall time -------------------------------------------------


@map_("68")
def both_bots_first():
    m = Map("68", "Both Bots First", "two bot cars start back to back between the cars' gaps and drive out at them: drop the long bridge from high up, so it lands across both gaps only after both bots have fallen in", "M1 M6 M7", require=2)
    m.start(-6.5, 0)
    # Shallow pits: a bot that tips in touches the spikes at once and is gone.
    m.road([(-4.3, 0), (-4.3, -1.4), (-2.5, -1.4), (-2.5, 0), (2.5, 0), (2.5, -1.4), (4.3, -1.4), (4.3, 0)])
    m.spikes(-3.4, -1.1, 1.8, 0.6)
    m.spikes(3.4, -1.1, 1.8, 0.6)
    m.bot_car(-2.25, 0, facing_left=True)
    m.bot_car(2.25, 0)
    m.flag(-2.2, 0)
    m.flag(2.2, 0, green=True)
    m.green_car(6.5, 0)
    m.solution(line((-4.8, 2.3), (4.8, 2.3)))
    return m


def under_the_saw_after_the_bot():
    m = Map("70", "", "", "M1 M4 M6 M7", require=2)
    m.start(-6.5, 0)
    # Shallow pits: a bot that tips in touches the spikes at once and is gone.
    m.road([(-4.3, 0), (-4.3, -1.4), (-2.5, -1.4), (-2.5, 0), (2.5, 0), (2.5, -1.4), (4.3, -1.4), (4.3, 0)])
    m.spikes(-3.4, -1.1, 1.8, 0.6)
    m.spikes(3.4, -1.1, 1.8, 0.6)
    m.bot_car(-2.25, 0, facing_left=True)
    m.saw(3.4, 2.0)
    m.flag(-2.2, 0)
    m.flag(2.2, 0, green=True)
    m.green_car(6.5, 0)
    m.solution(line((-4.0, 2.3), (5.7, 0.3)))
    return m


@map_("70")
def the_bot_goes_first():
    # Built with the bot on the red car's side, then the cars' roles are swapped: once both
    # are home, the car under the saw's side pushes the other back, and that must be the
    # green car, so that the red car stays on the map.
    return swap_cars(under_the_saw_after_the_bot(), "70", "Under The Saw, After The Bot", "a bot car waits at the green car's gap, ready to drive across at it, and a saw hangs over the red car's gap: draw the bridge low under the blade and high over the green car's side, so it swings down there after the bot has fallen in")


@map_("66")
def held_under_fire():
    m = Map("66", "Held Under Fire", "the red car's elevator sinks when its switch is freed, and the switch lies on the green car's road before a gap, with a cannon behind it that fires along the road as the cars start: one bridge over the gap that lies on the switch, dropped from high enough to land after the shot has fallen in", "M1 M4 M5 M6", require=2)
    m.start(-6.5, 0)
    m.road(lift_pit(m, "lift", -3.05, one_way=False))
    # The green car drives on a stone shelf over the red car's road: the red car passes
    # under it and the two cars never meet. The gap is a spiked pit in the shelf.
    h = 2.4
    m.ground([(0.1, 0.95), (10.0, 0.95), (10.0, h), (4.9, h), (4.9, h - 1.3), (3.1, h - 1.3), (3.1, h), (0.1, h)], style="stone", name="Shelf")
    m.spikes(4.0, h - 1.1, 1.8, 0.4)
    # The cannon stands on a plinth that stops the green car once it is home.
    m.block(0.1, h - 0.02, 0.9, h + 0.45, name="Plinth")
    m.cannon("cannon", 0.5, h + 0.95, -90, auto=True)
    m.switch(1.7, h, "lift")
    m.block_draw("nodraw", -7.5, -1.0, -1.2, 8.5)
    m.flag(-1.9, 0)
    m.flag(3.0, h, green=True)
    m.green_car(6.5, h)
    m.solution(line((1.0, 4.1), (5.15, 4.1)))
    return m


@map_("64")
def shield_holds_for_green():
    m = Map("64", "Shield Holds For Green", "a cannon behind the red car fires along the road as the cars start, and the switch of the green car's reversible elevator lies between them: a tent standing on the switch shields the red car and holds the elevator up until the green car is across", "M4 M5 M6", require=2)
    m.start(-4.3, 0)
    m.road([])
    # The green car drives on a stone shelf over the red car's road: the red car passes
    # under it and the two cars never meet. The elevator fills a pit in the shelf.
    h = 2.4
    m.ground([(0.6, 0.95), (10.0, 0.95), (10.0, h), (3.85, h), (3.85, 1.1), (2.15, 1.1), (2.15, h), (0.6, h)], style="stone", name="Shelf")
    m.elevator("lift", 3.0, h, one_way=False)
    m.cannon("cannon", -6.6, 0.5, -90, auto=True)
    m.switch(-5.55, 0, "lift")
    m.block_draw("nodraw", -3.2, -1.0, 7.5, 8.5)
    m.flag(-2.0, 0)
    m.flag(1.4, h, green=True)
    m.green_car(6.5, h)
    m.solution(line((-6.1, 0.1), (-5.55, 1.5), (-5.0, 0.1)))
    return m


@map_("69")
def hold_after_the_bot():
    m = Map("69", "Hold After The Bot", "the red car's elevator sinks when its switch is freed, and the switch lies on the green car's shelf before a pit where a bot car waits to drive across at the green car: one bridge from the switch over the pit, dropped to land after the bot has fallen in and before the red car gets to the elevator", "M1 M5 M6 M7", require=2)
    m.start(-6.5, 0)
    m.road(lift_pit(m, "lift", -2.0, one_way=False))
    # The green car drives on a stone shelf over the red car's road: the red car passes
    # under it and the two cars never meet. The pit in the shelf is shallow: a bot that
    # tips in touches the spikes at once and is gone.
    h = 2.4
    m.ground([(-0.4, 0.95), (10.0, 0.95), (10.0, h), (4.2, h), (4.2, h - 1.3), (2.4, h - 1.3), (2.4, h), (-0.4, h)], style="stone", name="Shelf")
    m.spikes(3.3, h - 1.0, 1.8, 0.6)
    m.switch(0.4, h, "lift")
    m.bot_car(2.05, h)
    m.block_draw("nodraw", -7.5, -1.0, -0.6, 8.5)
    m.block_draw("nodrawBelow", -0.6, -1.0, 7.5, h - 0.1)
    m.flag(-0.9, 0)
    m.flag(2.3, h, green=True)
    m.green_car(6.5, h)
    m.solution(line((-0.1, 5.9), (4.6, 5.9)))
    return m


@map_("73")
def cup_on_the_sunken_switch():
    m = Map("73", "Cup On The Sunken Switch", "the red car's elevator sinks when its switch is freed, and the switch lies at the bottom of the pocket in the green car's shelf, too deep for a flat bridge to press: draw a cup under the saw that rests on the switch and on both banks, and the green car drives through it", "M1 M5 M6", require=2)
    m.start(-6.5, 0)
    m.road(lift_pit(m, "lift", -2.4, one_way=False))
    # The green car drives on a stone shelf over the red car's road: the red car passes
    # under it and the two cars never meet. The pocket in the shelf holds the switch
    # between two spike beds; the shelf ends in a bank, steepening to its top, that the green car rolls back from.
    h, floor = 2.4, 1.7
    m.ground([(-1.6, 0.95), (10.0, 0.95), (10.0, h), (4.9, h), (4.9, floor), (1.3, floor), (1.3, h), (-0.2, h), (-0.7, h + 0.2), (-1.1, h + 0.55), (-1.35, h + 1.2), (-1.6, h + 1.2)], style="stone", name="Shelf")
    m.spikes(1.9, floor + 0.15, 1.2, 0.3)
    m.spikes(4.3, floor + 0.15, 1.2, 0.3)
    m.switch(3.1, floor, "lift")
    # The saw over the pocket stops a cup dropped from high up: it is drawn under the blade.
    m.saw(3.1, h + 1.2)
    m.block_draw("nodraw", -7.5, -1.0, -1.7, 8.5)
    m.block_draw("nodrawBelow", -1.7, -1.0, 7.5, floor - 0.1)
    m.flag(-2.0, 0)
    m.flag(0.8, h, green=True)
    m.green_car(6.5, h)
    m.solution(line((-0.1, h + 0.13), (1.3, h + 0.13), (3.1, floor + 0.2), (4.9, h + 0.13), (5.6, h + 0.13)))
    return m


@map_("77")
def shield_and_bridge_above():
    m = Map("77", "Shield Below, Bridge Above", "a cannon behind the red car fires along the road as the cars start, and the green car's shelf above the road has a gap: one line that stands before the cannon as a shield and climbs to lie across the green car's gap", "M1 M4 M6", require=2)
    m.start(-3.9, 0)
    # A notch before the cannon catches its bullet once the line has stopped it; it is
    # deep and narrower than a wheel, so the green car, coming down the line once home,
    # rolls over the spent bullet. The cannon stands on a bank, steepening to its top,
    # that the green car rolls back from.
    m.road([(-6.8, 1.0), (-6.55, 1.0), (-6.35, 0.45), (-6.05, 0.15), (-5.75, 0), (-5.75, -1.2), (-5.35, -1.2), (-5.35, 0)])
    m.cannon("cannon", -6.75, 1.5, -90, auto=True)
    # The green car drives on a stone shelf over the red car's road: the red car passes
    # under it. The gap is a spiked pit in the shelf.
    h = 2.4
    m.ground([(0.1, 0.95), (10.0, 0.95), (10.0, h), (4.9, h), (4.9, h - 1.3), (3.1, h - 1.3), (3.1, h), (0.1, h)], style="stone", name="Shelf")
    m.spikes(4.0, h - 1.1, 1.8, 0.4)
    m.flag(-1.0, 0)
    m.flag(2.2, h, green=True)
    m.green_car(6.5, h)
    m.solution(line((-5.1, 0.15), (-2.1, h + 0.2), (5.4, h + 0.2)))
    return m


@map_("74")
def cup_fires_the_plank():
    m = Map("74", "Cup Fires The Plank", "the switch of the cannon that knocks the plank across the green car's pit lies at the bottom of a pocket in the red car's road, too deep for a flat bridge to press: draw a cup that rests on the switch and on both banks, the red car drives through it and the shot comes at once", "M1 M5 M6", require=2)
    m.start(-6.5, 0)
    m.road([(-5.2, 0), (-5.2, -0.7), (-1.6, -0.7), (-1.6, 0)])
    m.spikes(-4.6, -0.55, 1.2, 0.3)
    m.spikes(-2.2, -0.55, 1.2, 0.3)
    m.switch(-3.4, -0.7, "cannon")
    # The green car drives on a stone shelf over the red car's road: the red car passes
    # under it. In the shelf, from the right: the spiked pit, the lip that holds the
    # plank's foot, the notch that catches the spent bullet, and a bank, steepening to its
    # top, that the green car rolls back from once home.
    h = 2.4
    m.ground([(-2.2, h + 1.2), (-2.2, 0.95), (9.4, 0.95), (9.4, h), (3.3, h), (3.3, h - 1.3), (1.6, h - 1.3), (1.6, h + 0.1),
              (1.4, h + 0.1), (1.4, h), (0.95, h), (0.95, h - 1.0), (0.4, h - 1.0), (0.4, h), (-1.0, h), (-1.5, h + 0.2),
              (-1.9, h + 0.55), (-2.15, h + 1.2)], style="stone", name="Shelf")
    m.spikes(2.45, h - 1.1, 1.7, 0.4)
    crate(m, 1.3, h, 0.15, 3.0, mass=2.0)
    m.cannon("cannon", -1.5, h + 2.0, -90)
    m.block_draw("nodraw", -2.9, 1.0, 7.5, 8.5)
    m.flag(-0.8, 0)
    m.flag(-0.2, h, green=True)
    m.green_car(6.7, h)
    m.solution(line((-5.75, 0.13), (-5.2, 0.13), (-3.4, -0.5), (-1.6, 0.13), (-0.9, 0.13)))
    return m


@map_("67")
def lift_in_time_for_two():
    m = Map("67", "Lift In Time For Two", "the red car's one-way elevator carries it up to the high road, but risen too early it is a wall, and its switch lies on the green car's shelf before a gap: drop the line from high up, so it lands on the switch once the red car is on the deck and across the gap before the green car gets there", "M1 M5 M6", require=2)
    m.start(-5.2, 0)
    m.road([(-4.35, 0), (-4.35, -2.0), (-2.65, -2.0), (-2.65, 0.795)])
    m.elevator("lift", -3.5, 0.795, one_way=True)
    # The green car drives on a stone shelf over the red car's high road: the red car
    # passes under it. The gap is a spiked pit in the shelf; the shelf ends in a bank,
    # steepening to its top, that the green car rolls back from once home.
    h = 3.4
    m.ground([(-3.1, 1.95), (10.0, 1.95), (10.0, h), (3.2, h), (3.2, h - 1.3), (1.4, h - 1.3), (1.4, h), (-1.8, h), (-2.3, h + 0.2),
              (-2.7, h + 0.55), (-2.95, h + 1.2), (-3.05, h + 1.8), (-3.1, h + 1.8)], style="stone", name="Shelf")
    m.spikes(2.3, h - 1.1, 1.8, 0.4)
    m.switch(0.0, h, "lift")
    m.block_draw("nodraw", -7.5, -1.0, -3.2, 8.5)
    m.block_draw("nodrawBelow", -3.2, -1.0, 7.5, h - 1.5)
    m.flag(-1.5, 0.795)
    m.flag(-1.2, h, green=True)
    m.green_car(5.5, h)
    m.solution(line((-0.4, 6.7), (3.6, 6.7)))
    return m

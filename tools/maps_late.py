"""The curriculum's late bands as puzzles: maps 80 to 129.

80 to 99 are long maps built on chains of mechanisms (the line presses one switch, the
mechanism it drives lets the car press the next), each with one idea; 100 to 129 are the
master levels, the hardest combinations of everything before, and 129 is the finale.
"""

from map_registry import map_
from mapkit import ROAD_END, Map, bowl, lift_pit, line, shelf_switch


def cannon_cup(m, x, receiver, y=3.8, drop=2.4, beam=True):
    """A stone cup hanging over the road with a switch on its floor at height y, and a cannon
    above that fires straight down into it: the cannon's shot presses the switch. Hung above
    the road rather than sunk in it, the cup's spent bullet never lies in the car's way."""
    m.ground([(x - 0.8, y - 0.4), (x + 0.8, y - 0.4), (x + 0.8, y + 0.6), (x + 0.55, y + 0.6), (x + 0.55, y),
              (x - 0.55, y), (x - 0.55, y + 0.6), (x - 0.8, y + 0.6)], style="stone", name="Cup")
    m.switch(x, y, receiver)
    if beam:  # else the cannon hangs under something the map provides, such as a shelf
        m.block(x - 0.7, y + drop + 0.5, x + 0.7, y + drop + 0.9, name="Beam")
    m.cannon("cannon", x, y + drop, 180)


def car_shelf(m, x1, y, notch=None, thickness=1.0, style="stone"):
    """A high road for a car driving left: a shelf with its top at y from x1 on to the left,
    with an optional notch (left x, right x, depth) in it. Like the main road it runs on past
    the field and ends in a bowl off screen, so the car stays on the map after the win."""
    top = [(x1, y)]
    bottom = [(-44.0, y - thickness), (x1, y - thickness)]
    if notch:
        nl, nr, depth = notch
        top += [(nr, y), (nr, y - depth), (nl, y - depth), (nl, y)]
        floor = y - depth - 0.4
        if floor < y - thickness:  # a deep notch hangs below the shelf, with a floor under it
            bottom = [(-44.0, y - thickness), (nl - 0.2, y - thickness), (nl - 0.2, floor), (nr + 0.2, floor),
                      (nr + 0.2, y - thickness), (x1, y - thickness)]
    top += [(-ROAD_END, y)] + bowl(-1, y)
    m.ground(bottom + top, style=style, name="Shelf")


def car_shelf_dips(m, x1, y, dips, thickness=1.0, style="stone"):
    """Like car_shelf, with several shallow notches (left x, right x, depth), each less deep
    than the shelf is thick: a gap to bridge and a pocket with a sunk switch, say."""
    top = [(x1, y)]
    for nl, nr, depth in sorted(dips, key=lambda d: -d[1]):
        top += [(nr, y), (nr, y - depth), (nl, y - depth), (nl, y)]
    top += [(-ROAD_END, y)] + bowl(-1, y)
    m.ground([(-44.0, y - thickness), (x1, y - thickness)] + top, style=style, name="Shelf")


# ---- chains: one press leads to the next ------------------------------------------------


@map_("80")
def step_then_fire():
    m = Map("80", "Up, Then Fire", "a chain: a long ramp up the tall step, and on top the car drives over the switch that fires the cannon; its bullet drops into the cup above the ramp onto the switch that raises the elevator ahead", "M2 M5")
    m.start(-6.2, 0)
    h = 1.55
    m.road([(-0.4, 0), (-0.4, h)] + lift_pit(m, "lift", 3.3, y=h))
    m.switch(0.95, h, "cannon")
    cannon_cup(m, -2.9, "lift", y=4.4)
    m.block_draw("nodrawCup", -3.8, 3.8, -2.0, 8.5)
    m.block_draw("nodraw", 0.3, -1.0, 7.5, 8.5)
    m.flag(5.4, h)
    m.solution(line((-5.3, 0.25), (-0.5, 1.8), (0.2, 1.82)))
    return m


@map_("81")
def the_bot_presses_it():
    m = Map("81", "The Bot Presses It", "a chain: no stroke may reach the elevator pit or the switch, but the bot car up on the shelf drives onto the switch and stays there, holding the red car's reversible elevator up, if the line bridges the wide notch in its way", "M1 M5 M7")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 2.6, one_way=False))
    # A wide notch with its floor hung far down: a short stick dropped in lies deep and
    # fills nothing, so the bridge must be long and rest on both lips.
    m.ground([(0.4, 3.2), (2.7, 3.2), (2.7, 2.2), (5.3, 2.2), (5.3, 3.2), (7.5, 3.2), (7.5, 4.2), (5.1, 4.2),
              (5.1, 2.6), (2.9, 2.6), (2.9, 4.2), (0.4, 4.2)], style="stone", name="Shelf")
    m.block(0.4, 4.2, 0.7, 4.8, name="Stop")
    m.switch(1.5, 4.2, "lift")
    m.bot_car(6.1, 4.2, facing_left=True)
    m.block_draw("nodraw", -7.5, -1.0, 2.4, 8.5)
    m.block_draw("nodrawLow", 2.4, -1.0, 7.5, 2.2)
    m.flag(5.9, 0)
    m.solution(line((2.65, 4.45), (5.35, 4.45)))
    return m


@map_("82")
def the_bot_lowers_the_wall():
    m = Map("82", "The Bot Lowers The Wall", "a chain: the platform pair's switch lies far back along the bot car's shelf, out of the stroke's reach; one long level line bridges both notches in the bot's road and it drives onto the switch, lowering the wall and raising the floor for the red car", "M1 M5 M7")
    m.start(-6.2, 0)
    m.road([(1.65, 0), (1.65, -3), (3.35, -3), (3.35, 0)])
    m.spikes(2.5, -2.65, 1.7, 0.7)
    m.platform_pair("pair", 1.0, 0)
    # Two notches in the bot's shelf, their floors hung low so that a short stick dropped
    # in fills nothing: one long level line must bridge both, and the switch lies far back.
    m.ground([(-2.2, 3.4), (1.8, 3.4), (1.8, 2.4), (3.5, 2.4), (3.5, 3.4), (4.1, 3.4), (4.1, 2.4), (5.8, 2.4),
              (5.8, 3.4), (7.5, 3.4), (7.5, 4.4), (5.6, 4.4), (5.6, 2.8), (4.3, 2.8), (4.3, 4.4), (3.3, 4.4),
              (3.3, 2.8), (2.0, 2.8), (2.0, 4.4), (-2.2, 4.4)], style="stone", name="Shelf")
    m.block(-2.2, 4.4, -1.9, 5.0, name="Stop")
    m.switch(-1.0, 4.4, "pair")
    m.bot_car(6.5, 4.4, facing_left=True)
    m.block_draw("nodraw", -7.5, -1.0, 1.55, 8.5)
    m.block_draw("nodrawLow", 1.55, -1.0, 7.5, 2.4)
    m.flag(4.6, 0)
    m.solution(line((1.75, 4.65), (5.85, 4.65)))
    return m


@map_("83")
def roof_for_the_bot():
    m = Map("83", "Roof For The Bot", "a chain: a saw stands up out of a notch in the bot car's shelf, out of the red car's reach; roof it over so the bot drives on to the switch and stays there, holding the red car's reversible elevator up", "M4 M5 M7")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 1.7, one_way=False))
    m.ground([(0.4, 3.0), (7.5, 3.0), (7.5, 4.2), (4.7, 4.2), (4.7, 3.2), (3.1, 3.2), (3.1, 4.2), (0.4, 4.2)], style="stone", name="Shelf")
    m.saw(3.9, 4.0)
    m.block(0.4, 4.2, 0.7, 4.8, name="Stop")
    m.switch(1.6, 4.2, "lift")
    m.bot_car(6.4, 4.2, facing_left=True)
    m.block_draw("nodraw", -7.5, -1.0, 2.3, 8.5)
    m.block_draw("nodrawLow", 2.3, -1.0, 7.5, 3.0)
    m.flag(5.0, 0)
    m.solution(line((2.4, 4.45), (3.9, 5.0), (6.2, 4.45)))
    return m


@map_("86")
def the_long_chain():
    m = Map("86", "The Long Chain", "a chain of three: bridge the wide notch in the bot car's shelf, the bot drives on to the switch far back that fires the cannon, and its bullet drops into the cup onto the switch that raises the red car's elevator", "M1 M5 M7")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 2.2))
    # A wide notch with its floor hung far down (a short stick dropped in fills nothing),
    # and the switch far back along the shelf from the only place the stroke may be drawn.
    m.ground([(-1.4, 3.4), (2.8, 3.4), (2.8, 2.4), (5.4, 2.4), (5.4, 3.4), (7.5, 3.4), (7.5, 4.4), (5.2, 4.4),
              (5.2, 2.8), (3.0, 2.8), (3.0, 4.4), (-1.4, 4.4)], style="stone", name="Shelf")
    m.block(-1.4, 4.4, -1.1, 5.0, name="Stop")
    m.switch(-0.3, 4.4, "cannon")
    m.bot_car(6.3, 4.4, facing_left=True)
    cannon_cup(m, -3.6, "lift", y=3.6)
    m.block_draw("nodraw", -7.5, -1.0, 2.6, 8.5)
    m.block_draw("nodrawRight", 5.6, -1.0, 7.5, 8.5)
    m.block_draw("nodrawLow", 2.6, -1.0, 5.6, 2.4)
    m.flag(6.0, 0)
    m.solution(line((2.7, 4.65), (5.5, 4.65)))
    return m


@map_("87")
def the_car_fires_it():
    m = Map("87", "Ramp, Dip, Fire", "a chain: a ramp up across the gap that runs on with a dip into the pocket beyond, onto the sunken switch that fires the cannon; its bullet drops into the cup onto the switch that raises the elevator ahead", "M1 M2 M5")
    m.start(-6.2, 0)
    h = 1.05
    pocket = [(-1.6, h), (-1.6, h - 0.7), (-0.2, h - 0.7), (-0.2, h)]
    m.road([(-3.9, 0), (-3.9, -5), (-1.9, -5), (-1.9, h)] + pocket + lift_pit(m, "lift", 2.2, y=h))
    m.spikes(-2.9, -4.65, 2.0, 0.7)
    m.switch(-0.9, h - 0.7, "cannon")
    cannon_cup(m, 5.7, "lift")
    m.block_draw("nodraw", 0.6, -1.0, 7.5, 8.5)
    m.flag(3.7, h)
    m.solution(line((-5.4, 0.25), (-2.0, 1.3), (-1.7, 1.3), (-0.9, 1.0), (-0.1, 1.4), (0.4, 1.4)))
    return m


@map_("88")
def the_car_fires_the_pair():
    m = Map("88", "Over Her, Then Fire", "a chain: the person's head stands above the road in the shallow pit: arch the bridge over her, and the car drives over the switch that fires the cannon; its bullet drops into the cup onto the switch of the platform pair, which lowers the wall and raises the floor ahead", "M1 M5")
    m.start(-6.2, 0)
    pair_pit = [(3.25, 0), (3.25, -3), (4.95, -3), (4.95, 0)]
    # The pit is shallow enough that her head stands above the road: a flat bridge touches
    # her, the bridge must arch over her head.
    m.road([(-4.6, 0), (-4.6, -1.5), (-1.6, -1.5), (-1.6, 0)] + pair_pit)
    m.person(-3.1, -1.5)
    m.spikes(4.1, -2.65, 1.7, 0.7)
    m.switch(-0.6, 0, "cannon")
    m.platform_pair("pair", 2.6, 0)
    cannon_cup(m, 6.1, "pair")
    m.block_draw("nodraw", 0.1, -1.0, 7.5, 8.5)
    m.flag(5.2, 0)
    m.solution(line((-5.4, 0.3), (-3.1, 0.8), (-0.8, 0.3)))
    return m


@map_("89")
def cliff_saw_hold():
    m = Map("89", "Down Past The Saw", "the road ends at a high cliff with a saw at its foot, and the switch of a reversible elevator lies sunk in a pocket beyond: one slide that lets the car down past the blade and runs on with a dip onto the switch, holding the elevator up", "M3 M4 M5")
    m.start(-6.2, 3.0)
    pocket = [(0.0, 0), (0.0, -0.7), (1.4, -0.7), (1.4, 0)]
    m.road([(-4.4, 3.0), (-4.4, 0)] + pocket + lift_pit(m, "lift", 3.3, one_way=False))
    m.saw(-3.4, -0.1)
    m.switch(0.7, -0.7, "lift")
    m.block_draw("nodraw", 2.3, -1.0, 7.5, 8.5)
    m.flag(5.4, 0)
    m.solution(line((-4.2, 3.25), (-0.2, 0.35), (0.7, -0.05), (1.6, 0.35), (2.1, 0.35)))
    return m


@map_("90")
def roof_then_fire():
    m = Map("90", "Roof, Then Fire", "a chain: a roof over the saw standing up out of the road, and the car drives over the switch that fires the cannon; its bullet drops into the cup onto the switch that raises the elevator ahead", "M4 M5")
    m.start(-6.2, 0)
    m.road([(-3.8, 0), (-3.8, -1.2), (-2.2, -1.2), (-2.2, 0)] + lift_pit(m, "lift", 2.4))
    m.saw(-3.0, 0.0)
    m.switch(-0.2, 0, "cannon")
    cannon_cup(m, 5.9, "lift")
    m.block_draw("nodraw", 0.6, -1.0, 7.5, 8.5)
    m.flag(4.3, 0)
    m.solution(line((-5.5, 0.3), (-3.0, 1.05), (-0.6, 0.3)))
    return m


@map_("92")
def down_and_hold():
    m = Map("92", "Down And Hold", "a chain: a bridge down across the gap that runs on with a dip into the pocket beyond, onto the sunken switch of the reversible elevator, holding it up, and then the car presses the switch that lowers the wall and raises the floor of the platform pair", "M1 M5")
    m.start(-6.3, 1.2)
    pocket = [(-3.2, 0), (-3.2, -0.7), (-1.8, -0.7), (-1.8, 0)]
    m.road([(-4.9, 1.2), (-4.9, -5), (-3.5, -5), (-3.5, 0)] + pocket + lift_pit(m, "lift", -0.4, one_way=False) + [(3.75, 0), (3.75, -3), (5.45, -3), (5.45, 0)])
    m.spikes(-4.2, -4.65, 1.4, 0.7)
    m.spikes(4.6, -2.65, 1.7, 0.7)
    m.switch(-2.5, -0.7, "lift")
    m.switch(0.8, 0, "pair")
    m.platform_pair("pair", 3.1, 0)
    m.block_draw("nodraw", -1.3, -1.0, 7.5, 8.5)
    m.flag(6.0, 0)
    m.solution(line((-5.6, 1.45), (-4.9, 1.45), (-3.4, 0.3), (-2.5, -0.05), (-1.7, 0.35), (-1.4, 0.35)))
    return m


@map_("93")
def lift_then_fire():
    m = Map("93", "Lift, Then Fire", "a chain: the line on the shelf switch raises the first elevator, and the car, once across, drives over the switch that fires the cannon; its bullet drops into the cup onto the switch of the second elevator", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift1", -2.6) + lift_pit(m, "lift2", 3.0))
    shelf_switch(m, -4.7, 5.0, 1.2, "lift1")
    m.switch(-0.5, 0, "cannon")
    cannon_cup(m, 5.9, "lift2")
    m.block_draw("nodraw", -4.0, -1.0, 7.5, 8.5)
    m.flag(4.7, 0)
    m.solution(line((-5.2, 5.5), (-4.2, 5.5)))
    return m


@map_("94")
def roof_that_holds():
    m = Map("94", "Roof That Holds", "a chain: a roof over the saw in the road whose far leg lies on the switch of the reversible elevator and holds it up; beyond it the car fires the cannon, whose bullet drops into the cup onto the switch of the second elevator", "M4 M5")
    m.start(-6.3, 0)
    m.road([(-4.5, 0), (-4.5, -1.2), (-2.9, -1.2), (-2.9, 0)] + lift_pit(m, "lift1", 0.75, one_way=False) + lift_pit(m, "lift2", 4.5))
    m.saw(-3.7, -0.25)
    m.switch(-1.55, 0, "lift1")
    m.switch(2.7, 0, "cannon")
    cannon_cup(m, 6.3, "lift2")
    m.block_draw("nodraw", -0.6, -1.0, 7.5, 8.5)
    m.flag(5.95, 0)
    m.solution(line((-5.8, 0.25), (-3.7, 0.95), (-1.6, 0.3), (-0.95, 0.28)))
    return m


@map_("95")
def three_presses():
    m = Map("95", "Three Presses", "a chain of three: the line on the shelf switch fires the cannon, its bullet drops into the cup onto the switch that raises the elevator, and the car, once across, drives over the switch that lowers the wall and raises the floor of the platform pair", "M5")
    m.start(-6.2, 0)
    pair_pit = [(2.65, 0), (2.65, -3), (4.35, -3), (4.35, 0)]
    m.road(lift_pit(m, "lift", -2.5) + pair_pit)
    m.spikes(3.5, -2.65, 1.7, 0.7)
    shelf_switch(m, -4.6, 5.2, 1.2, "cannon")
    cannon_cup(m, 5.9, "lift")
    m.switch(-0.3, 0, "pair")
    m.platform_pair("pair", 2.0, 0)
    m.block_draw("nodraw", -3.9, -1.0, 7.5, 8.5)
    m.flag(4.9, 0)
    m.solution(line((-5.1, 5.7), (-4.1, 5.7)))
    return m


@map_("96")
def green_lowers_the_wall():
    m = Map("96", "Green Lowers The Wall", "a chain for two: the green car on the high shelf drives over the switch of the red car's platform pair; the stroke may reach neither car's road but the notch in the green car's shelf, which it must bridge", "M1 M5 M6", require=2)
    m.start(-6.2, 0)
    m.road([(1.65, 0), (1.65, -3), (3.35, -3), (3.35, 0)])
    m.spikes(2.5, -2.65, 1.7, 0.7)
    m.platform_pair("pair", 1.0, 0)
    car_shelf(m, 7.5, 4.4, notch=(3.1, 4.5, 0.8))
    m.switch(2.0, 4.4, "pair")
    m.green_car(6.0, 4.4)
    m.flag(-1.4, 4.4, green=True)
    m.block_draw("nodraw", -2.2, -1.0, 2.65, 8.5)
    m.block_draw("nodrawLow", 2.65, -1.0, 7.5, 3.4)
    m.flag(4.6, 0)
    m.solution(line((2.7, 4.65), (5.0, 4.65)))
    return m


@map_("97")
def let_the_bot_down():
    m = Map("97", "Let The Bot Down", "a chain: the bot car's shelf ends at a high drop above the ledge with the switch of the red car's reversible elevator, and a bot that drives off it flips; a slide lets it down onto the switch, where it stays and holds the elevator up", "M3 M5 M7")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 3.0, one_way=False))
    m.ground([(3.3, 4.2), (7.5, 4.2), (7.5, 6.4), (3.3, 6.4)], style="stone", name="High Shelf")
    m.ground([(-1.2, 2.9), (3.3, 2.9), (3.3, 3.7), (-1.2, 3.7)], style="stone", name="Ledge")
    m.block(-1.2, 3.7, -0.9, 4.3, name="Stop")
    m.switch(0.3, 3.7, "lift")
    m.bot_car(5.6, 6.4, facing_left=True)
    m.block_draw("nodraw", -7.5, -1.0, 1.2, 8.5)
    m.block_draw("nodrawLow", 1.2, -1.0, 7.5, 4.1)
    m.flag(5.6, 0)
    m.solution(line((4.4, 6.62), (1.3, 3.95)))
    return m


@map_("98")
def green_under_the_roof():
    m = Map("98", "Green Under The Roof", "a chain for two: a saw stands up out of a notch in the green car's high shelf; roof it over so the green car drives on over the switch that raises the red car's elevator below", "M4 M5 M6", require=2)
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 1.8))
    car_shelf(m, 7.5, 4.2, notch=(2.9, 4.5, 1.0), thickness=1.2)
    m.saw(3.7, 4.0)
    m.switch(1.8, 4.2, "lift")
    m.green_car(6.6, 4.2)
    m.flag(-1.6, 4.2, green=True)
    m.block_draw("nodraw", -7.5, -1.0, 2.45, 8.5)
    m.block_draw("nodrawLow", 2.45, -1.0, 7.5, 3.0)
    m.flag(4.6, 0)
    m.solution(line((2.5, 4.45), (3.7, 5.0), (5.6, 4.45)))
    return m


@map_("99")
def slide_and_hold():
    m = Map("99", "Slide And Hold", "a chain: a slide from the ledge down past the spike bed that runs on with a dip into the pocket beyond, onto the sunken switch of the reversible elevator, and holds it up; beyond it the car presses the switch that lowers the wall and raises the floor of the platform pair", "M5 M9")
    m.start(-6.3, 2.6)
    pocket = [(-2.45, 0), (-2.45, -0.7), (-1.05, -0.7), (-1.05, 0)]
    m.road([(-4.6, 2.6), (-4.6, 0)] + pocket + lift_pit(m, "lift", 0.6, one_way=False) + [(4.15, 0), (4.15, -3), (5.85, -3), (5.85, 0)])
    m.spikes(-3.55, 0.25, 2.1, 0.5)
    m.spikes(5.0, -2.65, 1.7, 0.7)
    m.switch(-1.75, -0.7, "lift")
    m.switch(2.0, 0, "pair")
    m.platform_pair("pair", 3.5, 0)
    m.block_draw("nodraw", -0.3, -1.0, 7.5, 8.5)
    m.flag(6.4, 0)
    m.solution(line((-4.4, 2.85), (-2.6, 0.35), (-1.75, 0.05), (-0.8, 0.3), (-0.5, 0.35)))
    return m


# ---- master levels: the hardest combinations --------------------------------------------


@map_("100")
def under_the_blade_and_hold():
    m = Map("100", "Under The Blade, Held", "a wide gap down to a lower bank under a hanging saw, then the switch of a reversible elevator sunk in a pocket: the sloping bridge passes below the blade and runs on with a dip onto the switch, holding the elevator up", "M1 M4 M5")
    m.start(-6.2, 1.2)
    pocket = [(0.0, 0), (0.0, -0.7), (1.4, -0.7), (1.4, 0)]
    m.road([(-3.9, 1.2), (-3.9, -5), (-0.5, -5), (-0.5, 0)] + pocket + lift_pit(m, "lift", 3.6, one_way=False))
    m.spikes(-2.2, -4.65, 3.4, 0.7)
    m.saw(-1.6, 2.55)
    m.switch(0.7, -0.7, "lift")
    m.block_draw("nodraw", 2.6, -1.0, 7.5, 8.5)
    m.flag(5.6, 0)
    m.solution(line((-5.0, 1.45), (-3.9, 1.45), (-0.3, 0.35), (0.7, -0.05), (1.6, 0.35), (2.1, 0.35)))
    return m


@map_("101")
def over_her_head_and_into_the_cup():
    m = Map("101", "Her Head, The Cup", "the switch on the shelf above the person's head fires the cannon, whose bullet drops into the cup onto the elevator's switch: draw the line in the slot between the blade and the shelf, a stroke that slips off touches her", "M4 M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.6))
    m.person(3.1, 0)
    shelf_switch(m, 3.1, 2.75, 1.2, "cannon")
    cannon_cup(m, 5.6, "lift")
    m.saw(3.1, 4.0)
    m.block_draw("nodraw", -7.5, -1.0, 2.2, 8.5)
    m.block_draw("nodrawRight", 4.0, -1.0, 7.5, 8.5)
    m.block_draw("nodrawAbove", 2.2, 3.4, 4.0, 8.5)
    m.flag(0.5, 0)
    m.solution(line((2.5, 3.06), (3.7, 3.06)))
    return m


@map_("102")
def hold_over_her_under_the_blade():
    m = Map("102", "Over Her, Under The Blade", "the person waits in a wide pit, and the switch of the reversible elevator beyond is sunk in a pocket under a low saw: one bridge over her head that runs on under the blade with a dip onto the switch", "M1 M4 M5")
    m.start(-6.3, 0)
    pocket = [(-1.3, 0), (-1.3, -0.7), (0.1, -0.7), (0.1, 0)]
    m.road([(-5.0, 0), (-5.0, -1.9), (-1.8, -1.9), (-1.8, 0)] + pocket + lift_pit(m, "lift", 2.3, one_way=False))
    m.person(-3.4, -1.9)
    m.switch(-0.6, -0.7, "lift")
    m.saw(-0.6, 1.75)
    m.block_draw("nodraw", 1.2, -1.0, 7.5, 8.5)
    m.flag(4.6, 0)
    m.solution(line((-5.7, 0.3), (-1.5, 0.3), (-0.6, -0.05), (0.3, 0.35), (0.75, 0.35)))
    return m


@map_("103")
def over_her_then_fire():
    m = Map("103", "Under The Saw, Over Her", "the person stands at the foot of a tall bank: a ramp over her head and under the low hanging saw, and up on the bank the car drives over the switch that fires the cannon; its bullet drops into the cup onto the switch that raises the elevator ahead", "M2 M4 M5")
    m.start(-6.0, 1.0)
    h = 2.15
    m.road([(-3.0, 1.0), (-2.6, 0), (0.95, 0), (0.95, h)] + lift_pit(m, "lift", 4.2, y=h))
    m.person(0.6, 0)
    m.saw(-1.0, 3.48)
    m.switch(2.2, h, "cannon")
    cannon_cup(m, -1.4, "lift", y=5.2)
    m.block_draw("nodrawCup", -2.3, 4.6, -0.5, 8.5)
    m.block_draw("nodraw", 1.6, -1.0, 7.5, 8.5)
    m.flag(6.1, h)
    m.solution(line((-3.6, 1.35), (0.9, 2.45), (1.5, 2.47)))
    return m


@map_("104")
def slide_hold_fire():
    m = Map("104", "Slide, Hold, Fire", "a slide from the ledge past the spike bed that dips onto the switch sunk in a pocket beyond, holding the reversible elevator up; across it the car fires the cannon, whose bullet drops into the cup onto the switch of the second elevator", "M5 M9")
    m.start(-6.3, 2.6)
    pocket = [(-2.45, 0), (-2.45, -0.7), (-1.05, -0.7), (-1.05, 0)]
    m.road([(-4.6, 2.6), (-4.6, 0)] + pocket + lift_pit(m, "lift1", 1.0, one_way=False) + lift_pit(m, "lift2", 4.6))
    m.spikes(-3.55, 0.25, 2.1, 0.5)
    m.switch(-1.75, -0.7, "lift1")
    m.switch(2.6, 0, "cannon")
    cannon_cup(m, 6.3, "lift2")
    m.block_draw("nodraw", -0.2, -1.0, 7.5, 8.5)
    m.flag(6.1, 0)
    m.solution(line((-4.4, 2.85), (-2.6, 0.35), (-1.75, 0.05), (-0.8, 0.3), (-0.4, 0.35)))
    return m


@map_("105")
def cliff_then_fire():
    m = Map("105", "Cliff, Her Pit, Fire", "the road ends at a high cliff that flips a car driving off it, and the person waits in a pit at its foot: one slide that leans on the cliff's edge and reaches over her to the far bank without sagging onto her, and the car drives over the switch that fires the cannon; its bullet drops into the cup onto the switch of the platform pair, which lowers the wall and raises the floor ahead", "M1 M3 M5")
    m.start(-6.3, 2.8)
    m.road([(-4.9, 2.8), (-4.9, -2.0), (-2.2, -2.0), (-2.2, 0), (3.65, 0), (3.65, -3), (5.35, -3), (5.35, 0)])
    m.person(-3.55, -2.0)
    m.spikes(4.5, -2.65, 1.7, 0.7)
    m.switch(1.0, 0, "cannon")
    cannon_cup(m, -2.4, "pair", y=4.6)
    m.block_draw("nodrawCup", -3.3, 4.0, -1.5, 8.5)
    m.platform_pair("pair", 3.0, 0)
    m.block_draw("nodraw", 0.5, -1.0, 7.5, 8.5)
    m.flag(6.0, 0)
    m.solution(line((-4.7, 3.05), (0.2, 0.3)))
    return m


@map_("106")
def roof_bridge_hold():
    m = Map("106", "Roof, Bridge, Hold", "a saw in a notch and a gap right after it, then a reversible elevator: one stroke that roofs the saw, bridges the gap and runs on to lie on the switch", "M1 M4 M5")
    m.start(-6.3, 0)
    m.road([(-4.4, 0), (-4.4, -1.2), (-2.8, -1.2), (-2.8, 0), (-2.2, 0), (-2.2, -5), (-0.9, -5), (-0.9, 0)] + lift_pit(m, "lift", 2.7, one_way=False))
    m.saw(-3.6, -0.25)
    m.spikes(-1.55, -4.65, 1.3, 0.7)
    m.switch(0.0, 0, "lift")
    m.block_draw("nodraw", 0.75, -1.0, 7.5, 8.5)
    m.flag(5.1, 0)
    m.solution(line((-5.6, 0.25), (-3.6, 0.95), (-2.4, 0.4), (0.6, 0.35)))
    return m


@map_("107")
def roof_for_the_bot_pair():
    m = Map("107", "The Bot Under The Roof", "a chain: a saw in a notch in the bot car's shelf; roof it over and the bot drives on to the switch of the platform pair, which lowers the wall and raises the floor for the red car below", "M4 M5 M7")
    m.start(-6.2, 0)
    m.road([(1.65, 0), (1.65, -3), (3.35, -3), (3.35, 0)])
    m.spikes(2.5, -2.65, 1.7, 0.7)
    m.platform_pair("pair", 1.0, 0)
    m.ground([(1.0, 3.0), (7.5, 3.0), (7.5, 4.4), (4.7, 4.4), (4.7, 3.4), (3.1, 3.4), (3.1, 4.4), (1.0, 4.4)], style="stone", name="Shelf")
    m.saw(3.9, 3.75)
    m.block(1.0, 4.4, 1.3, 5.0, name="Stop")
    m.switch(2.0, 4.4, "pair")
    m.bot_car(6.2, 4.4, facing_left=True)
    m.block_draw("nodraw", -1.0, -1.0, 2.65, 8.5)
    m.block_draw("nodrawLow", 2.65, -1.0, 7.5, 3.0)
    m.flag(4.6, 0)
    m.solution(line((2.7, 4.6), (3.9, 4.9), (5.3, 4.6)))
    return m


@map_("108")
def bridge_and_hold_for_red():
    m = Map("108", "Green Holds For Red", "a chain for two: the red car's elevator sinks when its switch is freed, and the switch is sunk in a pocket up on the green car's shelf beyond a notch: one line that bridges the notch for the green car and runs on with a dip onto the switch", "M1 M5 M6", require=2)
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 2.4, one_way=False))
    car_shelf_dips(m, 7.5, 4.2, [(3.9, 5.3, 0.8), (1.9, 3.3, 0.7)], thickness=1.0)
    m.switch(2.6, 3.5, "lift")
    m.green_car(6.6, 4.2)
    m.flag(-1.4, 4.2, green=True)
    m.block_draw("nodraw", -2.2, -1.0, 1.6, 8.5)
    m.block_draw("nodrawLow", 1.6, -1.0, 7.5, 3.2)
    m.flag(5.0, 0)
    m.solution(line((1.75, 4.55), (2.6, 4.15), (3.5, 4.5), (5.6, 4.5)))
    return m


@map_("109")
def under_the_blade_then_fire():
    m = Map("109", "Under The Blade, Then Fire", "a wide gap under a low hanging saw, with spikes on the far bank's lip: the bridge must pass below the blade and reach past the spikes; across it the car drives over the switch that fires the cannon, whose bullet drops into the cup onto the switch that raises the elevator ahead", "M1 M4 M5")
    m.start(-6.2, 0)
    m.road([(-5.0, 0), (-5.0, -5), (-2.4, -5), (-2.4, 0)] + lift_pit(m, "lift", 2.6))
    m.spikes(-3.7, -4.65, 2.6, 0.7)
    m.spikes(-1.6, 0.12, 1.6, 0.24)
    m.saw(-3.4, 1.66)
    m.switch(0.1, 0, "cannon")
    cannon_cup(m, 5.8, "lift")
    m.block_draw("nodraw", -0.5, -1.0, 7.5, 8.5)
    m.flag(4.6, 0)
    m.solution(line((-5.6, 0.3), (-0.55, 0.3)))
    return m


@map_("110")
def cliff_hold_once():
    m = Map("110", "Cliff, Hold, Once", "the road ends at a high cliff above a spike bed, and the switch of the reversible elevator is sunk in a pocket beyond: a slide down past the spikes that dips onto the switch and holds the elevator up; beyond it the car's own pass over the second switch is enough for the one-way elevator after it", "M3 M5 M9")
    m.start(-6.3, 2.4)
    pocket = [(-2.2, 0), (-2.2, -0.7), (-0.8, -0.7), (-0.8, 0)]
    m.road([(-5.0, 2.4), (-5.0, 0)] + pocket + lift_pit(m, "lift1", 1.0, one_way=False) + lift_pit(m, "lift2", 5.0))
    m.spikes(-3.8, 0.25, 2.2, 0.5)
    m.switch(-1.5, -0.7, "lift1")
    m.switch(2.9, 0, "lift2")
    m.block_draw("nodraw", 0.05, -1.0, 7.5, 8.5)
    m.flag(6.5, 0)
    m.solution(line((-4.8, 2.65), (-2.3, 0.4), (-1.5, -0.05), (-0.7, 0.35), (-0.35, 0.35)))
    return m


@map_("111")
def green_fires_for_red():
    m = Map("111", "Green Fires For Red", "a chain for two: the green car on the high shelf drives over the switch that fires the cannon, whose bullet drops into the cup onto the switch of the red car's elevator; the stroke may only bridge the notch in the green car's shelf", "M1 M5 M6", require=2)
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 2.3))
    car_shelf(m, 7.5, 4.0, notch=(3.1, 4.5, 0.8))
    m.switch(2.0, 4.0, "cannon")
    cannon_cup(m, -2.6, "lift", y=1.5, drop=1.0, beam=False)
    m.green_car(6.3, 4.0)
    m.flag(-0.8, 4.0, green=True)
    m.block_draw("nodraw", -7.5, -1.0, 2.65, 8.5)
    m.block_draw("nodrawLow", 2.65, -1.0, 7.5, 3.0)
    m.flag(5.0, 0)
    m.solution(line((2.7, 4.35), (5.0, 4.35)))
    return m


@map_("112")
def two_cars_two_holds():
    m = Map("112", "Two Cars, Two Holds", "each car has a reversible elevator that sinks when its switch is freed, and the two switches stand on shelves of different heights in the middle: one sloping line must lie on both until both cars are across", "M5 M6", require=2)
    m.start(-6.3, 0)
    m.road(lift_pit(m, "liftRed", -4.2, one_way=False) + lift_pit(m, "liftGreen", 4.2, one_way=False))
    m.block_draw("nodrawLeft", -7.5, -1.0, -2.6, 8.5)
    m.block_draw("nodrawRight", 2.6, -1.0, 7.5, 8.5)
    shelf_switch(m, -1.35, 4.2, 1.3, "liftRed")
    shelf_switch(m, 1.35, 5.3, 1.3, "liftGreen")
    m.flag(-2.2, 0)
    m.flag(2.2, 0, green=True)
    m.green_car(6.3, 0)
    m.solution(line((-1.95, 4.55), (1.95, 5.65)))
    return m


@map_("113")
def late_bridge_that_holds():
    m = Map("113", "Late Bridge, Held", "a heavy bot car drives at the red car across the wide gap: draw the bridge high so it lands after the bot has fallen in, and long enough that its end lies on the switch of the reversible elevator beyond", "M1 M5 M7")
    m.start(-6.2, 0)
    m.road([(-2.0, 0), (-2.0, -5), (0.4, -5), (0.4, 0)] + lift_pit(m, "lift", 5.4, one_way=False))
    m.spikes(-0.8, -4.65, 2.4, 0.7)
    m.switch(2.3, 0, "lift")
    m.bot_car(3.75, 0, facing_left=True)
    m.block_draw("nodraw", 3.0, -1.0, 7.5, 8.5)
    m.block_draw("nodrawLow", -7.5, -1.0, 3.0, 3.0)
    m.flag(6.8, 0)
    m.solution(line((-2.7, 6.0), (2.85, 6.0)))
    return m


@map_("114")
def slide_then_fire():
    m = Map("114", "Slide, Then Fire", "a slide from the ledge down past the long spike bed and under the saw hanging over it, and the car drives over the switch that fires the cannon; its bullet drops into the cup onto the switch that raises the elevator ahead", "M4 M5 M9")
    m.start(-6.3, 2.6)
    m.road([(-4.6, 2.6), (-4.6, 0)] + lift_pit(m, "lift", 2.9))
    m.spikes(-3.1, 0.25, 3.0, 0.5)
    m.saw(-2.1, 2.75)
    m.switch(0.5, 0, "cannon")
    cannon_cup(m, -2.6, "lift", y=5.0)
    m.block_draw("nodrawCup", -3.5, 4.4, -1.7, 8.5)
    m.block_draw("nodraw", -0.1, -1.0, 7.5, 8.5)
    m.flag(5.2, 0)
    m.solution(line((-4.4, 2.85), (-0.9, 0.3)))
    return m


@map_("115")
def two_cars_two_dips():
    m = Map("115", "Two Cars, Two Dips", "each car has a reversible elevator on its side, and the two switches are sunk side by side in the middle of the road: one line with two dips holds both while each car crosses its pit", "M5 M6", require=2)
    m.start(-6.4, 0)
    pockets = [(-2.3, 0), (-2.3, -0.7), (-0.5, -0.7), (-0.5, 0), (0.5, 0), (0.5, -0.7), (2.3, -0.7), (2.3, 0)]
    m.road(lift_pit(m, "liftRed", -4.6, one_way=False) + pockets + lift_pit(m, "liftGreen", 4.6, one_way=False))
    m.switch(-1.4, -0.7, "liftRed")
    m.switch(1.4, -0.7, "liftGreen")
    m.block_draw("nodrawLeft", -7.5, -1.0, -3.6, 8.5)
    m.block_draw("nodrawRight", 3.6, -1.0, 7.5, 8.5)
    m.flag(-3.2, 0)
    m.flag(3.2, 0, green=True)
    m.green_car(6.4, 0)
    m.solution(line((-2.5, 0.3), (-2.25, 0.3), (-1.4, -0.05), (-0.55, 0.3), (0.55, 0.3), (1.4, -0.05), (2.25, 0.3), (2.5, 0.3)))
    return m


@map_("116")
def saw_spikes_hold():
    m = Map("116", "Saw, Spikes, Hold", "the road ends at a high cliff with a saw at its foot and a spike bed beyond, and the switch of a reversible elevator is sunk in a pocket after the spikes: one long slide past the blade and over the spikes that dips onto the switch and holds the elevator up", "M3 M4 M5 M9")
    m.start(-6.3, 3.2)
    pocket = [(0.25, 0), (0.25, -0.7), (1.65, -0.7), (1.65, 0)]
    m.road([(-4.9, 3.2), (-4.9, 0)] + pocket + lift_pit(m, "lift", 3.5, one_way=False))
    m.saw(-4.1, -0.1)
    m.spikes(-2.2, 0.25, 2.4, 0.5)
    m.switch(0.95, -0.7, "lift")
    m.block_draw("nodraw", 2.55, -1.0, 7.5, 8.5)
    m.flag(5.6, 0)
    m.solution(line((-4.7, 3.45), (-0.3, 0.4), (0.95, -0.05), (1.85, 0.35), (2.3, 0.35)))
    return m


@map_("117")
def saw_cliff_then_fire():
    m = Map("117", "Saw Cliff, Then Fire", "down a high cliff past the saw at its foot and the spike bed beyond, with a gap right after the spikes: one slide that turns into a bridge, and the car drives over the switch that fires the cannon; its bullet drops into the cup onto the switch of the platform pair, which lowers the wall and raises the floor ahead", "M1 M3 M4 M5")
    m.start(-6.3, 2.8)
    m.road([(-4.9, 2.8), (-4.9, 0), (-1.1, 0), (-1.1, -5), (0.3, -5), (0.3, 0), (3.85, 0), (3.85, -3), (5.55, -3), (5.55, 0)])
    m.saw(-3.9, -0.1)
    m.spikes(-2.3, 0.25, 1.6, 0.5)
    m.spikes(-0.4, -4.65, 1.4, 0.7)
    m.spikes(4.7, -2.65, 1.7, 0.7)
    m.switch(1.3, 0, "cannon")
    cannon_cup(m, -2.2, "pair", y=4.8)
    m.block_draw("nodrawCup", -3.1, 4.2, -1.3, 8.5)
    m.platform_pair("pair", 3.2, 0)
    m.block_draw("nodraw", 0.8, -1.0, 7.5, 8.5)
    m.flag(6.2, 0)
    m.solution(line((-4.7, 3.05), (-1.4, 0.35), (0.7, 0.35)))
    return m


@map_("118")
def down_over_her_and_hold():
    m = Map("118", "Down Over Her", "the person stands at the foot of a high ledge and the switch of a reversible elevator is sunk in a pocket beyond: a slide from the ledge that passes over her head, lands the car gently and dips onto the switch to hold the elevator up", "M3 M5")
    m.start(-6.3, 3.0)
    pocket = [(0.2, 0), (0.2, -0.7), (1.6, -0.7), (1.6, 0)]
    m.road([(-4.9, 3.0), (-4.9, 0)] + pocket + lift_pit(m, "lift", 3.5, one_way=False))
    m.person(-4.3, 0)
    m.switch(0.9, -0.7, "lift")
    m.block_draw("nodraw", 2.55, -1.0, 7.5, 8.5)
    m.flag(5.5, 0)
    m.solution(line((-4.7, 3.25), (-0.2, 0.35), (0.9, -0.05), (1.8, 0.35), (2.25, 0.35)))
    return m


@map_("119")
def the_sunken_switch():
    m = Map("119", "The Sunken Switch", "a gap, then the switch of a reversible elevator sunk in a pocket in the road, out of reach of a flat line: the bridge must run on over the pocket with a dip that reaches down to the switch and holds it", "M1 M5")
    m.start(-6.2, 0)
    pocket = [(-1.6, 0), (-1.6, -0.7), (-0.2, -0.7), (-0.2, 0)]
    m.road([(-4.8, 0), (-4.8, -5), (-3.3, -5), (-3.3, 0)] + pocket + lift_pit(m, "lift", 1.9, one_way=False))
    m.spikes(-4.05, -4.65, 1.5, 0.7)
    m.switch(-0.9, -0.7, "lift")
    m.block_draw("nodraw", 1.0, -1.0, 7.5, 8.5)
    m.flag(4.2, 0)
    m.solution(line((-5.5, 0.3), (-1.8, 0.3), (-0.9, -0.05), (0.0, 0.3), (0.5, 0.3)))
    return m


@map_("120")
def ramp_that_holds():
    m = Map("120", "Ramp That Holds", "a gap up to a high bank, and on the bank the switch of a reversible elevator sunk in a pocket: the car's own pass is not enough, the ramp across the gap must run on along the bank and dip onto the switch to hold the elevator up", "M1 M2 M5")
    m.start(-6.2, 0)
    h = 1.0
    pocket = [(0.0, h), (0.0, h - 0.7), (1.4, h - 0.7), (1.4, h)]
    m.road([(-3.2, 0), (-3.2, -5), (-1.4, -5), (-1.4, h)] + pocket + lift_pit(m, "lift", 3.4, y=h, one_way=False))
    m.spikes(-2.3, -4.65, 1.8, 0.7)
    m.switch(0.7, h - 0.7, "lift")
    m.block_draw("nodraw", 2.45, -1.0, 7.5, 8.5)
    m.flag(5.4, h)
    m.solution(line((-5.4, 0.25), (-1.5, h + 0.25), (-0.2, h + 0.3), (0.7, h - 0.05), (1.6, h + 0.35), (2.05, h + 0.35)))
    return m


@map_("121")
def the_green_car_presses_it():
    m = Map("121", "Green Over Red", "the green car drives along the high shelf over its switch, which raises the red car's elevator below; no stroke may reach either, so the line must bridge the notch in the green car's shelf in time", "M1 M5 M6", require=2)
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 1.7))
    car_shelf(m, 7.5, 4.2, notch=(3.0, 4.4, 0.8))
    m.switch(1.95, 4.2, "lift")
    m.green_car(6.2, 4.2)
    m.flag(-1.2, 4.2, green=True)
    m.block_draw("nodraw", -2.0, -1.0, 2.55, 8.5)
    m.block_draw("nodrawLow", 2.55, -1.0, 7.5, 3.2)
    m.flag(4.4, 0)
    m.solution(line((2.6, 4.55), (4.9, 4.55)))
    return m


@map_("122")
def green_over_her():
    m = Map("122", "Green Over Her", "a chain for two: the person waits in a pit in the green car's high shelf; bridge it without sagging onto her and the green car drives on over the switch that raises the red car's elevator below", "M1 M5 M6", require=2)
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 2.0))
    car_shelf(m, 7.5, 4.4, notch=(2.9, 5.4, 2.0))
    m.person(4.15, 2.4)
    m.switch(1.6, 4.4, "lift")
    m.green_car(6.6, 4.4)
    m.flag(-1.6, 4.4, green=True)
    m.block_draw("nodraw", -2.4, -1.0, 2.3, 8.5)
    m.block_draw("nodrawLow", 2.3, -1.0, 7.5, 3.4)
    m.flag(6.3, 0)
    m.solution(line((2.4, 4.7), (5.9, 4.7)))
    return m


@map_("123")
def slide_then_fire_the_pair():
    m = Map("123", "Slide, Fire, Lower", "a slide from the ledge down past the spike bed, and the switch that fires the cannon is sunk in a pocket at its foot: the slide must dip onto it; the bullet drops into the cup onto the switch of the platform pair, which lowers the wall and raises the floor ahead", "M5 M9")
    m.start(-6.3, 2.3)
    pocket = [(-1.4, 0), (-1.4, -0.7), (0.0, -0.7), (0.0, 0)]
    m.road([(-4.6, 2.3), (-4.6, 0)] + pocket + [(3.65, 0), (3.65, -3), (5.35, -3), (5.35, 0)])
    m.spikes(-3.5, 0.25, 2.2, 0.5)
    m.spikes(4.5, -2.65, 1.7, 0.7)
    m.switch(-0.7, -0.7, "cannon")
    cannon_cup(m, -2.6, "pair", y=4.6)
    m.block_draw("nodrawCup", -3.5, 4.0, -1.7, 8.5)
    m.platform_pair("pair", 3.0, 0)
    m.block_draw("nodraw", 0.9, -1.0, 7.5, 8.5)
    m.flag(6.0, 0)
    m.solution(line((-4.4, 2.55), (-1.8, 0.4), (-0.7, -0.05), (0.3, 0.35), (0.6, 0.35)))
    return m


@map_("124")
def roof_hold_once():
    m = Map("124", "Roof, Hold, Once", "a roof over the saw whose far leg dips onto the switch of the reversible elevator, sunk in a pocket; beyond it the car's own pass over the second switch is enough for the one-way elevator after it", "M4 M5")
    m.start(-6.3, 0)
    pocket = [(-1.9, 0), (-1.9, -0.7), (-0.5, -0.7), (-0.5, 0)]
    m.road([(-4.1, 0), (-4.1, -1.2), (-2.5, -1.2), (-2.5, 0)] + pocket + lift_pit(m, "lift1", 1.55, one_way=False) + lift_pit(m, "lift2", 5.2))
    m.saw(-3.3, -0.25)
    m.switch(-1.2, -0.7, "lift1")
    m.switch(3.3, 0, "lift2")
    m.block_draw("nodraw", 0.55, -1.0, 7.5, 8.5)
    m.flag(6.6, 0)
    m.solution(line((-5.4, 0.25), (-3.3, 0.95), (-2.05, 0.4), (-1.2, -0.05), (-0.35, 0.35), (0.1, 0.35)))
    return m


@map_("125")
def over_her_and_hold():
    m = Map("125", "Over Her, Then Hold", "the person stands at the foot of a high bank and the switch of a reversible elevator is sunk in a pocket up on the bank: a ramp over her head and under the hanging saw that runs on along the bank with a dip onto the switch, holding the elevator up", "M2 M4 M5")
    m.start(-6.0, 1.0)
    h = 1.85
    pocket = [(1.7, h), (1.7, h - 0.7), (3.1, h - 0.7), (3.1, h)]
    m.road([(-3.0, 1.0), (-2.6, 0), (0.95, 0), (0.95, h)] + pocket + lift_pit(m, "lift", 5.1, y=h, one_way=False))
    m.person(0.6, 0)
    m.saw(-1.3, 3.45)
    m.switch(2.4, h - 0.7, "lift")
    m.block_draw("nodraw", 4.15, -1.0, 7.5, 8.5)
    m.flag(6.5, h)
    m.solution(line((-3.6, 1.25), (0.9, 2.12), (1.5, 2.14), (2.4, 1.8), (3.3, 2.2), (3.75, 2.2)))
    return m


@map_("126")
def saw_step_hold():
    m = Map("126", "Saw, Step, Hold", "a saw at the foot of a tall step, and on top the switch of a reversible elevator sunk in a pocket: the ramp starts well back, passes over the blade and runs on along the top with a dip onto the switch", "M2 M4 M5")
    m.start(-6.3, 0)
    h = 1.4
    pocket = [(0.4, h), (0.4, h - 0.7), (1.8, h - 0.7), (1.8, h)]
    m.road([(0.1, 0), (0.1, h)] + pocket + lift_pit(m, "lift", 3.85, y=h, one_way=False))
    m.saw(-0.6, 0.1)
    m.switch(1.1, h - 0.7, "lift")
    m.block_draw("nodraw", 2.75, -1.0, 7.5, 8.5)
    m.flag(5.5, h)
    m.solution(line((-4.6, 0.25), (0.0, 1.65), (0.3, 1.65), (1.1, 1.35), (1.9, 1.75), (2.5, 1.75)))
    return m


@map_("127")
def hold_over_her():
    m = Map("127", "Hold Over Her", "the person waits in a wide pit and the switch of the reversible elevator beyond is sunk in a pocket: one bridge over her head and under the saw that dips down onto the switch and holds the elevator up", "M1 M5")
    m.start(-6.3, 0)
    pocket = [(-1.2, 0), (-1.2, -0.7), (0.2, -0.7), (0.2, 0)]
    m.road([(-5.0, 0), (-5.0, -1.9), (-1.6, -1.9), (-1.6, 0)] + pocket + lift_pit(m, "lift", 2.3, one_way=False))
    m.person(-3.3, -1.9)
    m.switch(-0.5, -0.7, "lift")
    m.saw(-3.3, 2.2)
    m.block_draw("nodraw", 1.2, -1.0, 7.5, 8.5)
    m.flag(4.6, 0)
    m.solution(line((-5.7, 0.35), (-1.4, 0.35), (-0.5, -0.05), (0.4, 0.35), (0.9, 0.35)))
    return m


@map_("128")
def two_dips():
    m = Map("128", "Two Dips", "two reversible elevators, and both their switches are sunk in pockets in the road before them: one line with two dips must hold both switches while the car crosses both pits", "M5")
    m.start(-6.2, 0)
    pocket1 = [(-4.5, 0), (-4.5, -0.7), (-2.7, -0.7), (-2.7, 0)]
    pocket2 = [(-2.3, 0), (-2.3, -0.7), (-0.5, -0.7), (-0.5, 0)]
    m.road(pocket1 + pocket2 + lift_pit(m, "lift1", 1.4, one_way=False) + lift_pit(m, "lift2", 4.2, one_way=False))
    m.switch(-3.6, -0.7, "lift1")
    m.switch(-1.4, -0.7, "lift2")
    m.block_draw("nodraw", 0.4, -1.0, 7.5, 8.5)
    m.flag(6.1, 0)
    m.solution(line((-5.1, 0.3), (-4.4, 0.3), (-3.6, -0.05), (-2.8, 0.3), (-2.2, 0.3), (-1.4, -0.05), (-0.6, 0.3), (-0.05, 0.3)))
    return m


# ---- the finale -------------------------------------------------------------------------


@map_("129")
def the_finale():
    m = Map("129", "The Grand Run", "the finale, a chain of three: a ramp across the gap under the saw that dips onto the switch sunk in the bank, holding the first elevator up while the car crosses; the car then fires the cannon, and its bullet drops into the cup onto the switch that raises the second elevator", "M1 M2 M4 M5")
    m.start(-6.4, 0)
    h = 0.5
    pocket = [(-3.4, h), (-3.4, h - 0.7), (-1.6, h - 0.7), (-1.6, h)]
    m.road([(-5.0, 0), (-5.0, -5), (-3.8, -5), (-3.8, h)] + pocket + lift_pit(m, "lift1", 0.0, one_way=False, y=h) + lift_pit(m, "lift2", 4.9, y=h))
    m.spikes(-4.4, -4.65, 1.2, 0.7)
    m.saw(-4.4, 2.25)
    m.switch(-2.5, h - 0.7, "lift1")
    m.switch(1.5, h, "cannon")
    cannon_cup(m, 0.0, "lift2", y=4.8)
    m.block_draw("nodrawCup", -0.9, 4.2, 0.9, 8.5)
    m.block_draw("nodraw", -0.95, -1.0, 7.5, 8.5)
    m.flag(6.5, h)
    m.solution(line((-5.9, 0.25), (-3.8, 0.8), (-3.4, 0.82), (-2.5, 0.45), (-1.6, 0.85), (-1.2, 0.85)))
    return m

#!/usr/bin/env python3
"""Writes the shipped maps and their winning strokes from the descriptions below.

    python3 tools/build_maps.py          # every map
    python3 tools/build_maps.py 03 17    # only these

Each map is one function named after its number; its docstring-free body reads top to
bottom as the map does, left to right. See tools/mapkit.py for the building blocks.
"""

import sys

import maps_late  # noqa: F401  registers the rest of the maps from 80
import maps_middle  # noqa: F401  registers the rest of the maps up to 79
from map_registry import MAPS, map_
from mapkit import Map, arc, lift_pit, line, shelf_switch

# ---- opening set: gaps, a step, a wall, the person, a saw, spikes, two flags ------------


@map_("00")
def first_gap():
    m = Map("00", "First Gap", "a short gap over a spiked pit: draw a bridge across it (tutorial hand over the gap)", "M1")
    m.start(-5.5, 0)
    m.tutorial(0, 0.6)
    m.road([(-1, 0), (-1, -5), (1, -5), (1, 0)])
    m.spikes(0, -4.65, 2, 0.7)
    m.flag(4.5, 0)
    m.solution(line((-1.8, 0.5), (1.8, 0.5)))
    return m


@map_("01")
def wider_gap():
    m = Map("01", "Wider Gap", "the gap is wider: a longer bridge", "M1")
    m.start(-5.8, 0)
    m.road([(-1.8, 0), (-1.8, -5), (1.8, -5), (1.8, 0)])
    m.spikes(0, -4.65, 3.6, 0.7)
    m.flag(5.0, 0)
    m.solution(line((-2.6, 0.5), (2.6, 0.5)))
    return m


@map_("02")
def down_the_gap():
    m = Map("02", "Down The Gap", "a wide gap whose far bank is lower: the bridge slopes down", "M1")
    m.start(-5.8, 1.5)
    m.road([(-2.2, 1.5), (-2.2, -5), (2.0, -5), (2.0, -0.5)])
    m.spikes(-0.1, -4.65, 4.2, 0.7)
    m.flag(5.0, -0.5)
    m.solution(line((-2.6, 2.1), (3.0, 0.1)))
    return m


@map_("03")
def first_step():
    m = Map("03", "First Step", "a step too tall to drive up or wedge over: a long ramp leaning on its corner", "M2")
    m.start(-6.0, 0)
    m.road([(0.6, 0), (0.6, 1.45)])
    m.flag(4.0, 1.45)
    m.solution(line((-4.2, 0.2), (0.45, 1.7), (1.0, 1.72)))
    return m


@map_("04")
def up_across():
    m = Map("04", "Up Across", "a gap up to a bank well above the road: a long ramp from the near bank to the far corner", "M1 M2")
    m.start(-6.0, 0)
    m.road([(-1.6, 0), (-1.6, -5), (1.4, -5), (1.4, 1.7)])
    m.spikes(-0.1, -4.65, 3.0, 0.7)
    m.flag(3.8, 1.7)
    m.solution(line((-3.8, 0.25), (1.25, 1.95), (1.8, 1.97)))
    return m


@map_("05")
def the_wall():
    m = Map("05", "The Wall", "a stone wall too tall to wedge over: a tent over it", "M2")
    m.start(-6.2, 0)
    m.road([])
    m.block(-0.4, -0.02, 0.4, 1.35, name="Wall")
    m.flag(4.6, 0)
    m.solution(line((-4.5, 0.3), (-0.3, 1.75), (0.7, 1.75), (3.6, 0.3)))
    return m


@map_("06")
def mind_the_person():
    m = Map("06", "Mind The Person", "the person stands at the foot of a high bank: a ramp that lifts the car over them without touching them", "M2")
    m.start(-6.0, 1.0)
    m.tutorial(-1.0, 1.9)
    m.road([(-3.0, 1.0), (-2.6, 0), (0.95, 0), (0.95, 1.85)])
    m.person(0.6, 0)
    m.flag(3.4, 1.85)
    m.solution(line((-3.6, 1.25), (0.9, 2.12), (1.5, 2.14)))
    return m


@map_("07")
def first_saw():
    m = Map("07", "First Saw", "a saw in a notch in the road: a roof over it (tutorial hand above the saw)", "M4")
    sx, sy = -0.6, 0.25  # the blade stands 0.87 m out of its notch, left of centre
    m.start(-6.2, 0)
    m.tutorial(sx, 1.2)
    m.road([(sx - 0.8, 0), (sx - 0.8, -0.9), (sx + 0.8, -0.9), (sx + 0.8, 0)])
    m.saw(sx, sy)
    m.flag(5.2, 0)
    m.solution(line((sx - 3.0, 0.3), (sx, 1.25), (sx + 3.0, 0.3)))
    return m


@map_("08")
def spike_bed():
    m = Map("08", "Spike Bed", "a ledge above a spike bed: a slide from the ledge's face down past the spikes", "M9")
    m.start(-6.2, 3.0)
    m.road([(-3.0, 3.0), (-3.0, 0)])
    m.spikes(-0.8, 0.3, 4.4, 0.6)
    m.flag(5.0, 0)
    m.solution(line((-2.7, 3.22), (2.6, 0.3)))
    return m


@map_("09")
def two_flags():
    m = Map("09", "Two Flags", "a gap, the first flag, then a tall step with the second flag on top: one stroke that is a bridge and a ramp", "M1 M2 M8", require=2)
    m.start(-6.2, 0)
    m.road([(-4.6, 0), (-4.6, -5), (-3.2, -5), (-3.2, 0), (1.8, 0), (1.8, 1.3)])
    m.spikes(-3.9, -4.65, 1.4, 0.7)
    m.flag(-2.4, 0)
    m.flag(4.8, 1.3)
    m.solution(line((-5.3, 0.35), (-2.0, 0.3), (1.7, 1.55), (2.3, 1.57)))
    return m


# ---- holding the car up, two cars, bot cars ---------------------------------------------


@map_("10")
def the_drop():
    m = Map("10", "The Drop", "the road ends at a high cliff and a car that drives off it flips over: a slide that lets it down gently past the saw at the foot", "M3 M4")
    m.start(-6.0, 3.0)
    m.road([(-3.4, 3.0), (-3.4, 0)])
    m.saw(-2.2, -0.1)
    m.flag(4.2, 0)
    m.solution(line((-3.2, 3.25), (2.8, 0.3)))
    return m


@map_("11")
def saw_gap():
    m = Map("11", "Saw Over The Gap", "a saw hangs over the middle of a gap: the bridge must pass under it", "M1 M4")
    m.start(-6.2, 0)
    m.road([(-2.0, 0), (-2.0, -5), (2.0, -5), (2.0, 0)])
    m.spikes(0, -4.65, 4.0, 0.7)
    m.saw(0, 1.9)
    m.flag(4.8, 0)
    m.solution(line((-2.8, 0.35), (2.8, 0.35)))
    return m


@map_("12")
def two_cars():
    m = Map("12", "Two Cars", "a green car drives left to its own flag: one long bridge over both gaps carries the two cars at once", "M1 M6", require=2)
    m.start(-6.2, 0)
    m.road([(-4.6, 0), (-4.6, -5), (-3.3, -5), (-3.3, 0), (3.3, 0), (3.3, -5), (4.6, -5), (4.6, 0)])
    m.spikes(-3.95, -4.65, 1.3, 0.7)
    m.spikes(3.95, -4.65, 1.3, 0.7)
    m.flag(-2.3, 0)
    m.flag(2.3, 0, green=True)
    m.green_car(6.2, 0)
    m.solution(line((-5.2, 0.35), (5.2, 0.35)))
    return m


@map_("13")
def saw_at_the_step():
    m = Map("13", "Saw At The Step", "a saw sits at the foot of a tall step: the ramp must start well back and pass over the blade", "M2 M4")
    h, sx = 1.6, 0.1  # the step's height, the blade's place at its foot
    m.start(-6.2, 0)
    m.road([(0.8, 0), (0.8, h)])
    m.saw(sx, 0.1)
    m.flag(3.2, h)
    m.solution(line((-4.2, 0.35), (0.7, h + 0.35), (1.3, h + 0.37)))
    return m


@map_("14")
def cliff_for_two():
    m = Map("14", "Cliff For Two", "the green car must come down a high cliff without flipping, the red car must cross a gap: a bridge that ends in a slide", "M1 M3 M6", require=2)
    m.start(-6.4, 0)
    m.road([(-5.3, 0), (-5.3, -5), (-4.2, -5), (-4.2, 0), (2.4, 0), (2.4, 2.4)])
    m.spikes(-4.75, -4.65, 1.1, 0.7)
    m.flag(-3.3, 0)
    m.flag(-0.9, 0, green=True)
    m.green_car(6.3, 2.4)
    m.solution(line((-5.9, 0.4), (-3.7, 0.4), (-1.8, 0.35), (2.4, 2.7), (3.0, 2.72)))
    return m


@map_("15")
def let_it_pass():
    m = Map("15", "Let It Pass", "a heavy bot car drives at the red car across a gap: draw the bridge high so it lands after the bot has fallen in", "M7 M1")
    m.start(-6.2, 0)
    m.road([(-0.2, 0), (-0.2, -5), (1.8, -5), (1.8, 0)])
    m.spikes(0.8, -4.65, 2.0, 0.7)
    m.bot_car(4.6, 0, facing_left=True)
    m.flag(5.4, 0)
    m.solution(line((-1.0, 6.5), (2.6, 6.5)))
    return m


@map_("16")
def person_and_gap():
    m = Map("16", "Person At The Gap", "the person stands on the far side of a gap: a bridge that rises over them onto the bank behind", "M1 M2")
    m.start(-6.0, 0)
    m.road([(-2.4, 0), (-2.4, -5), (-0.6, -5), (-0.6, 0), (1.3, 0), (1.3, 1.85)])
    m.spikes(-1.5, -4.65, 1.8, 0.7)
    m.person(0.95, 0)
    m.flag(3.5, 1.85)
    m.solution(line((-4.3, 0.3), (1.25, 2.1), (1.9, 2.12)))
    return m


@map_("17")
def late_ramp():
    m = Map("17", "Late Ramp", "the bot car comes down the far bank at the red car: draw the ramp high up so it lands only after the bot has fallen into the gap", "M7 M1 M2")
    m.start(-6.2, 0)
    m.road([(-0.4, 0), (-0.4, -5), (1.6, -5), (1.6, 1.1)])
    m.spikes(0.6, -4.65, 2.0, 0.7)
    m.bot_car(4.8, 1.1, facing_left=True)
    m.flag(5.6, 1.1)
    m.solution(line((-3.2, 6.5), (1.5, 7.9), (2.6, 7.92)))
    return m


@map_("18")
def gap_and_slide_for_two():
    m = Map("18", "Bridge And Slide", "the red car has a gap, the green car a bank above a spike bed: one stroke that is a bridge and then a slide", "M1 M6 M9", require=2)
    m.start(-6.3, 0)
    m.road([(-4.8, 0), (-4.8, -5), (-3.5, -5), (-3.5, 0), (3.3, 0), (3.3, 1.4)])
    m.spikes(-4.15, -4.65, 1.3, 0.7)
    m.spikes(2.3, 0.25, 2.0, 0.5)
    m.flag(-2.4, 0)
    m.flag(0.6, 0, green=True)
    m.green_car(6.3, 1.4)
    m.solution(line((-5.4, 0.35), (-2.9, 0.35), (0.9, 0.3), (3.3, 1.65), (3.9, 1.67)))
    return m


@map_("19")
def two_heights():
    m = Map("19", "Two Heights", "the green car's road is higher than the red car's: one long sloping bridge over both gaps", "M1 M6", require=2)
    m.start(-6.2, 0)
    m.road([(-4.6, 0), (-4.6, -5), (-3.3, -5), (-3.3, 0), (3.3, 1.3), (3.3, -5), (4.6, -5), (4.6, 1.3)])
    m.spikes(-3.95, -4.65, 1.3, 0.7)
    m.spikes(3.95, -4.65, 1.3, 0.7)
    m.flag(-2.3, 0.2)
    m.flag(2.3, 1.1, green=True)
    m.green_car(6.2, 1.3)
    m.solution(line((-5.2, 0.35), (-3.3, 0.35), (3.3, 1.65), (5.2, 1.65)))
    return m


# ---- combinations without switches ------------------------------------------------------


@map_("20")
def under_the_saw():
    m = Map("20", "Under The Saw", "a gap up to a slightly higher bank with a saw hanging above it: draw the bridge low, under the blade", "M1 M4")
    far, rise, sx, sy = 2.2, 0.8, 0.2, 2.2  # the far bank's edge and height; the blade
    m.start(-6.2, 0)
    m.road([(-1.8, 0), (-1.8, -5), (far, -5), (far, rise)])
    m.spikes((far - 1.8) / 2, -4.65, far + 1.8, 0.7)
    m.saw(sx, sy)
    m.flag(far + 3.2, rise)
    m.solution(line((-2.8, 0.35), (far - 0.1, rise + 0.3), (far + 0.6, rise + 0.32)))
    return m


@map_("21")
def gap_then_wall():
    m = Map("21", "Gap Then Wall", "a gap and then a tall wall: one stroke that bridges the gap and tents over the wall", "M1 M2")
    m.start(-6.3, 0)
    m.road([(-5.0, 0), (-5.0, -5), (-3.7, -5), (-3.7, 0)])
    m.spikes(-4.35, -4.65, 1.3, 0.7)
    m.block(0.9, -0.02, 1.4, 1.35, name="Wall")
    m.flag(5.0, 0)
    m.solution(line((-5.6, 0.35), (-3.2, 0.35), (0.9, 1.75), (1.5, 1.75), (4.2, 0.3)))
    return m


@map_("22")
def person_in_the_pit():
    m = Map("22", "Person In The Pit", "the person waits in a wide pit: a bridge across that must not sag onto them", "M1")
    half, depth = 2.8, 2.0  # a pit 5.6 m wide: a bridge must be long to rest on both banks
    m.start(-6.0, 0)
    m.road([(-half, 0), (-half, -depth), (half, -depth), (half, 0)])
    m.person(0, -depth)
    m.flag(4.8, 0)
    m.solution(line((-half - 0.8, 0.35), (half + 0.8, 0.35)))
    return m


@map_("23")
def down_and_under():
    m = Map("23", "Down And Under", "a gap down to a lower bank under a hanging saw: the sloping bridge must pass below the blade", "M1 M4")
    far, sx, sy = 2.25, 0.3, 2.2  # the far bank's edge; the blade hangs over the gap's middle
    m.start(-6.0, 1.2)
    m.road([(-2.0, 1.2), (-2.0, -5), (far, -5), (far, -0.6)])
    m.spikes((far - 2.0) / 2, -4.65, far + 2.0, 0.7)
    m.saw(sx, sy)
    m.flag(far + 2.8, -0.6)
    m.solution(line((-3.2, 1.6), (-2.0, 1.6), (far + 0.8, -0.15)))
    return m


@map_("24")
def saw_cliff():
    m = Map("24", "Saw Cliff", "down a high cliff past a saw at its foot and over a gap: one long slide that turns into a bridge", "M1 M3 M4")
    sx, g0, g1 = -2.4, 1.0, 3.6  # the blade at the cliff's foot; the gap's banks
    m.start(-6.3, 2.8)
    m.road([(-3.4, 2.8), (-3.4, 0), (g0, 0), (g0, -5), (g1, -5), (g1, 0)])
    m.saw(sx, 0)
    m.spikes((g0 + g1) / 2, -4.65, g1 - g0, 0.7)
    m.flag(5.2, 0)
    m.solution(line((-3.6, 3.05), (0.6, 0.35), (g1 + 0.6, 0.35)))
    return m


@map_("25")
def wide_pair():
    m = Map("25", "Wide Pair", "two cars, two wide gaps: one long bridge, drawn low enough to rest on all four banks", "M1 M6", require=2)
    m.start(-6.4, 0)
    m.road([(-5.2, 0), (-5.2, -5), (-3.0, -5), (-3.0, 0), (3.0, 0), (3.0, -5), (5.2, -5), (5.2, 0)])
    m.spikes(-4.1, -4.65, 2.2, 0.7)
    m.spikes(4.1, -4.65, 2.2, 0.7)
    m.flag(-1.9, 0)
    m.flag(1.9, 0, green=True)
    m.green_car(6.4, 0)
    m.solution(line((-5.8, 0.5), (5.8, 0.5)))
    return m


@map_("26")
def two_gaps_two_flags():
    m = Map("26", "Gap, Flag, Gap Up", "two flags: a flat gap, the first flag, then a gap up to a higher bank: one stroke that bridges and climbs", "M1 M2 M8", require=2)
    m.start(-6.3, 0)
    m.road([(-5.0, 0), (-5.0, -5), (-3.7, -5), (-3.7, 0), (0.0, 0), (0.0, -5), (2.0, -5), (2.0, 1.1)])
    m.spikes(-4.35, -4.65, 1.3, 0.7)
    m.spikes(1.0, -4.65, 2.0, 0.7)
    m.flag(-2.7, 0)
    m.flag(5.0, 1.1)
    m.solution(line((-5.6, 0.35), (-3.2, 0.35), (-1.9, 0.3), (1.9, 1.35), (2.5, 1.37)))
    return m


@map_("27")
def saw_then_person():
    m = Map("27", "Saw, Then The Person", "a roof over the saw that goes on rising as a ramp over the person at the foot of the bank", "M2 M4")
    m.start(-6.3, 0)
    m.road([(-3.5, 0), (-3.5, -0.9), (-2.1, -0.9), (-2.1, 0), (2.0, 0), (2.0, 1.85)])
    m.saw(-2.8, 0)
    m.person(1.65, 0)
    m.flag(4.6, 1.85)
    m.solution(line((-5.4, 0.2), (-2.8, 0.95), (1.95, 2.15), (2.6, 2.17)))
    return m


# ---- switches and elevators -------------------------------------------------------------


def switch_pit(m, pit_x, shelf, one_way=True, flag_x=None, spikes=True):
    """A pit of the elevator's width that no stroke may be drawn over; a switch on a shelf
    raises the elevator. `shelf` is (x, y, width) of the stone shelf carrying the switch."""
    m.road([(pit_x - 0.85, 0), (pit_x - 0.85, -3), (pit_x + 0.85, -3), (pit_x + 0.85, 0)])
    if spikes:
        m.spikes(pit_x, -2.65, 1.7, 0.7)
    m.elevator("lift", pit_x, 0, one_way=one_way)
    sx, sy, sw = shelf
    # No stroke may be drawn from the field's edge to just past the pit on the side away
    # from the switch, so no bridge can rest on both banks.
    if sx > pit_x:
        m.block_draw("nodraw", -7.5, -1.0, pit_x + 1.6, 8.5)
    else:
        m.block_draw("nodraw", pit_x - 1.6, -1.0, 7.5, 8.5)
    m.block(sx - sw / 2, sy - 0.4, sx + sw / 2, sy, name="Shelf")
    m.switch(sx, sy, "lift")
    m.flag(pit_x + 2.6 if flag_x is None else flag_x, 0)


@map_("28")
def first_switch():
    m = Map("28", "First Switch", "no stroke can bridge the pit: drop the line on the switch up on the shelf and the elevator rises to fill it (tutorial hand at the switch)", "M5")
    sx, sy, sw = 4.2, 4.45, 2.0  # the switch's shelf: high enough that a line drawn low does not reach it
    m.start(-6.2, 0)
    switch_pit(m, -1.0, (sx, sy, sw))
    m.tutorial(sx, sy + 0.6)
    m.solution(line((sx - 0.7, sy + 0.5), (sx + 0.7, sy + 0.5)))
    return m


@map_("29")
def switch_behind():
    m = Map("29", "Switch Behind", "the switch is up above the start: drop the line on it, the elevator fills the pit ahead", "M5")
    m.start(-6.2, 0)
    switch_pit(m, -0.6, (-4.6, 3.4, 2.0))
    m.solution(line((-5.2, 3.9), (-4.0, 3.9)))
    return m


@map_("43")
def hold_it_down():
    m = Map("43", "Hold It Down", "this elevator sinks again when the switch is freed: the line must stay on the narrow pillar's switch while the car crosses", "M5")
    m.start(-6.2, 0)
    switch_pit(m, -1.8, (4.6, 4.6, 1.3), one_way=False, flag_x=1.4)
    m.solution(line((4.0, 5.05), (5.2, 5.05)))
    return m


@map_("33")
def two_switches():
    m = Map("33", "Two Switches", "two pits, two elevators, two switches on two shelves: one long line must press both", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift1", -3.2) + lift_pit(m, "lift2", -0.6))
    m.block_draw("nodraw", -7.5, -1.0, 1.0, 8.5)
    shelf_switch(m, 2.4, 3.95, 1.6, "lift1")
    shelf_switch(m, 5.6, 3.95, 1.6, "lift2")
    m.flag(1.8, 0)
    m.solution(line((1.9, 4.45), (6.1, 4.45)))
    return m


@map_("31")
def the_well():
    m = Map("31", "The Well", "the switch sits at the bottom of a narrow well under a stone lid: draw a short stroke inside the well", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.2) + [(3.4, 0), (3.4, -2.2), (4.6, -2.2), (4.6, 0)])
    m.block_draw("nodraw", -7.5, -1.0, 0.4, 8.5)
    m.switch(4.0, -2.2, "lift")
    m.block(2.9, 0.7, 5.1, 1.1, name="Lid")
    m.flag(1.6, 0)
    m.solution(line((4.0, -0.4), (4.0, -1.4)))
    return m


@map_("32")
def platform_pair():
    m = Map("32", "Platform Pair", "a platform stands up as a wall and its twin lies sunk in a pit: one press of the switch levels both", "M5")
    m.start(-6.2, 0)
    m.road([(-0.35, 0), (-0.35, -3), (1.35, -3), (1.35, 0)])
    m.spikes(0.5, -2.65, 1.7, 0.7)
    m.platform_pair("pair", -1.0, 0)
    m.block_draw("nodraw", -7.5, -1.0, 2.2, 8.5)
    shelf_switch(m, 3.9, 4.4, 1.8, "pair")
    m.flag(3.0, 0)
    m.solution(line((3.3, 4.9), (4.5, 4.9)))
    return m


@map_("34")
def hold_it_behind():
    m = Map("34", "Hold It Behind", "a reversible elevator whose switch is on a small ledge above the start: the line must stay on it until the car is across", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", 0.8, one_way=False))
    m.block_draw("nodraw", -0.8, -1.0, 7.5, 8.5)
    shelf_switch(m, -3.4, 4.2, 1.6, "lift")
    m.flag(3.8, 0)
    m.solution(line((-4.0, 4.7), (-2.8, 4.7)))
    return m


@map_("36")
def switch_under_the_saw():
    m = Map("36", "Switch Under The Saw", "a saw hangs just above the switch: the line must be drawn low, between the blade and the switch", "M5 M4")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.4))
    m.block_draw("nodraw", -7.5, -1.0, 0.2, 8.5)
    shelf_switch(m, 3.8, 3.6, 2.4, "lift")
    m.saw(3.8, 4.7)
    m.flag(1.4, 0)
    m.solution(line((2.9, 3.85), (4.7, 3.85)))
    return m


@map_("35")
def two_cars_two_switches():
    m = Map("35", "Two Cars, Two Switches", "each car has an elevator pit on its side: one line across both switches in the middle serves the two cars", "M5 M6", require=2)
    m.start(-6.3, 0)
    m.road(lift_pit(m, "liftRed", -4.2) + lift_pit(m, "liftGreen", 4.2))
    m.block_draw("nodrawLeft", -7.5, -1.0, -2.6, 8.5)
    m.block_draw("nodrawRight", 2.6, -1.0, 7.5, 8.5)
    shelf_switch(m, -1.3, 4.0, 1.4, "liftRed")
    shelf_switch(m, 1.3, 4.0, 1.4, "liftGreen")
    m.flag(-2.2, 0)
    m.flag(2.2, 0, green=True)
    m.green_car(6.3, 0)
    m.solution(line((-1.9, 4.5), (1.9, 4.5)))
    return m


@map_("41")
def pair_then_gap():
    m = Map("41", "Pair Then Gap", "the switch is back on a ledge behind the platform pair: press it to lower the wall and raise the floor", "M5")
    m.start(-6.2, 0)
    m.road([(1.45, 0), (1.45, -3), (3.15, -3), (3.15, 0)])
    m.spikes(2.3, -2.65, 1.7, 0.7)
    m.platform_pair("pair", 0.8, 0)
    m.block_draw("nodraw", -2.0, -1.0, 7.5, 8.5)
    shelf_switch(m, -3.3, 4.6, 1.4, "pair")
    m.flag(4.8, 0)
    m.solution(line((-3.8, 5.1), (-2.8, 5.1)))
    return m


@map_("30")
def ramp_onto_the_switch():
    m = Map("30", "The Car Presses It", "a tall step with a switch on top and an elevator pit just beyond: no stroke can reach the switch's pit, but the car presses the switch itself once a ramp gets it up the step", "M2 M5")
    m.start(-6.2, 0)
    m.road([(-0.6, 0), (-0.6, 1.45)] + lift_pit(m, "lift", 1.9, y=1.45))
    m.block_draw("nodraw", 1.1, -1.0, 7.5, 8.5)
    m.switch(0.25, 1.45, "lift")
    m.flag(3.7, 1.45)
    m.solution(line((-5.0, 0.25), (-0.7, 1.7), (0.8, 1.72)))
    return m


@map_("40")
def over_the_persons_head():
    m = Map("40", "Over Her Head", "the switch's shelf is just above the person's head: drop the line squarely on it, a stroke that slips off touches her", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -1.6))
    m.block_draw("nodraw", -7.5, -1.0, 0.0, 8.5)
    m.person(4.2, 0)
    shelf_switch(m, 4.2, 3.3, 1.2, "lift")
    m.flag(1.6, 0)
    m.solution(line((3.7, 3.8), (4.7, 3.8)))
    return m


@map_("39")
def hold_both_down():
    m = Map("39", "Hold Both Down", "two reversible elevators and two switches: the one line must stay on both switches until the car has crossed both pits", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift1", -3.4, one_way=False) + lift_pit(m, "lift2", -0.4, one_way=False))
    m.block_draw("nodraw", -7.5, -1.0, 1.2, 8.5)
    shelf_switch(m, 2.8, 4.2, 1.4, "lift1")
    shelf_switch(m, 5.4, 4.2, 1.4, "lift2")
    m.flag(2.0, 0)
    m.solution(line((2.3, 4.7), (5.9, 4.7)))
    return m


@map_("37")
def held_then_once():
    m = Map("37", "Held, Then Once", "two kinds of elevator: the first sinks when its switch is freed, so the line must stay on the shelf switch; the second is one-way, and the car's own pass over its switch on the road is enough", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift1", -1.4, one_way=False) + lift_pit(m, "lift2", 3.6))
    m.block_draw("nodraw", -3.0, -1.0, 7.5, 8.5)
    shelf_switch(m, -4.6, 4.1, 1.4, "lift1")
    m.switch(1.2, 0, "lift2")
    m.flag(5.4, 0)
    m.solution(line((-5.1, 4.6), (-4.1, 4.6)))
    return m


@map_("42")
def bridge_to_the_pair():
    m = Map("42", "Bridge To The Pair", "the platform pair's switch lies on the road beyond a gap: bridge the gap and the car presses the switch itself, levelling the wall and the sunk platform ahead", "M1 M5")
    m.start(-6.2, 0)
    m.road([(-4.6, 0), (-4.6, -5), (-2.8, -5), (-2.8, 0), (1.45, 0), (1.45, -3), (3.15, -3), (3.15, 0)])
    m.spikes(-3.7, -4.65, 1.8, 0.7)
    m.spikes(2.3, -2.65, 1.7, 0.7)
    m.platform_pair("pair", 0.8, 0)
    m.block_draw("nodraw", -1.3, -1.0, 7.5, 8.5)
    m.switch(-1.9, 0, "pair")
    m.flag(4.8, 0)
    m.solution(line((-5.3, 0.35), (-2.1, 0.35)))
    return m


# ---- cannons ----------------------------------------------------------------------------


@map_("45")
def first_cannon():
    m = Map("45", "First Cannon", "a cannon behind the car fires as the cars start: stand the line up between them as a shield", "M4")
    m.start(-3.9, 0)
    m.road([])
    m.cannon("cannon", -6.45, 0.5, -90, auto=True)
    m.flag(3.0, 0)
    m.solution(line((-5.35, 0.1), (-5.05, 1.4), (-4.75, 0.1)))
    return m


@map_("48")
def bridge_under_fire():
    m = Map("48", "Bridge Under Fire", "a cannon across the gap fires along the road as the cars start: a bridge already in place would carry the bullet to the car, so the bridge is drawn high and lands after the bullet has dropped into the gap", "M1 M4")
    m.start(-6.2, 0)
    m.road([(-0.4, 0), (-0.4, -5), (1.6, -5), (1.6, 0)])
    m.spikes(0.6, -4.65, 2.0, 0.7)
    m.cannon("cannon", 6.4, 0.45, 90, auto=True)
    m.block_draw("nodraw", -7.5, -1.0, 2.6, 4.4)
    m.flag(4.0, 0)
    m.solution(line((-1.2, 5.0), (2.4, 5.0)))
    return m

@map_("49")
def bullet_on_the_switch():
    m = Map("49", "Bullet On The Switch", "the elevator's switch lies in a well no stroke may reach: drop the line on the shelf switch above the start, the cannon fires down the well and its bullet presses the switch", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -0.9) + [(3.4, 0), (3.4, -2.2), (4.6, -2.2), (4.6, 0)])
    m.block_draw("nodraw", -2.4, -1.0, 7.5, 8.5)
    m.switch(4.0, -2.2, "lift")
    m.block(3.3, 4.3, 4.7, 4.7, name="Beam")
    m.cannon("cannon", 4.0, 3.8, 180)
    shelf_switch(m, -4.4, 4.8, 1.4, "cannon")
    m.flag(1.8, 0)
    m.solution(line((-5.0, 5.3), (-3.8, 5.3)))
    return m


@map_("56")
def clear_the_road():
    m = Map("56", "Clear The Road", "a heavy bot car drives at the red car and pushes it back: drop the line on the switch and the cannon behind the bot shoots it; a notch in the road catches the spent bullet", "M5 M7")
    m.start(-6.2, 0)
    m.road([(2.3, 0), (2.3, -1.0), (2.85, -1.0), (2.85, 0)])
    m.bot_car(3.2, 0, facing_left=True)
    m.block(4.7, 2.3, 6.1, 2.7, name="Beam")
    m.cannon("cannon", 5.4, 1.9, 120)
    shelf_switch(m, -4.4, 4.6, 1.4, "cannon")
    # Drawing is allowed only just above the switch: a line anywhere on the road would
    # trip the bot as well as any bullet does.
    m.block_draw("nodrawLeft", -7.5, -1.0, -5.2, 8.5)
    m.block_draw("nodrawRight", -3.6, -1.0, 7.5, 8.5)
    m.block_draw("nodrawBelow", -5.2, -1.0, -3.6, 4.2)
    m.flag(3.4, 0)
    m.solution(line((-5.0, 5.1), (-3.8, 5.1)))
    return m


@map_("85")
def chain_of_lifts():
    m = Map("85", "Chain Of Lifts", "a chain: the line on the shelf switch raises the first elevator, and the car itself drives over the second switch, which raises the elevator in the next pit", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift1", -1.4) + lift_pit(m, "lift2", 3.6))
    m.block_draw("nodraw", -3.0, -1.0, 7.5, 8.5)
    shelf_switch(m, -4.6, 5.0, 1.8, "lift1")
    m.switch(1.0, 0, "lift2")
    m.flag(5.4, 0)
    m.solution(line((-5.2, 5.5), (-4.0, 5.5)))
    return m


@map_("84")
def cannon_chain():
    m = Map("84", "Cannon Chain", "a chain: the line on the shelf switch fires the cannon down the well, its bullet presses the switch that raises the first elevator, and the car drives over the switch of the second", "M5")
    m.start(-6.2, 0)
    well = [(5.2, 0), (5.2, -2.2), (6.2, -2.2), (6.2, 0)]
    m.road(lift_pit(m, "lift1", -2.5) + lift_pit(m, "lift2", 2.1) + well)
    m.block_draw("nodraw", -3.9, -1.0, 7.5, 8.5)
    shelf_switch(m, -4.6, 5.2, 1.2, "cannon")
    m.switch(5.7, -2.2, "lift1")
    m.block(5.0, 4.3, 6.4, 4.7, name="Beam")
    m.cannon("cannon", 5.7, 3.8, 180)
    m.switch(-0.3, 0, "lift2")
    m.flag(3.9, 0)
    m.solution(line((-5.1, 5.7), (-4.1, 5.7)))
    return m


@map_("91")
def lift_then_pair():
    m = Map("91", "Lift, Then The Pair", "a chain: the line on the shelf switch raises the elevator, and the car, once across, drives over the switch that lowers the wall and raises the floor of the platform pair", "M5")
    m.start(-6.2, 0)
    m.road(lift_pit(m, "lift", -2.5) + [(3.05, 0), (3.05, -3), (4.75, -3), (4.75, 0)])
    m.spikes(3.9, -2.65, 1.7, 0.7)
    m.platform_pair("pair", 2.4, 0)
    m.block_draw("nodraw", -3.9, -1.0, 7.5, 8.5)
    shelf_switch(m, -4.6, 5.2, 1.2, "lift")
    m.switch(0.0, 0, "pair")
    m.flag(5.3, 0)
    m.solution(line((-5.1, 5.7), (-4.1, 5.7)))
    return m


if __name__ == "__main__":
    wanted = sys.argv[1:] or sorted(MAPS, key=int)
    for number in wanted:
        MAPS[number]().write()
        print("wrote map", number)

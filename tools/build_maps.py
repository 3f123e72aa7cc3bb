#!/usr/bin/env python3
"""Writes the shipped maps and their winning strokes from the descriptions below.

    python3 tools/build_maps.py          # every map
    python3 tools/build_maps.py 03 17    # only these

Each map is one function named after its number; its docstring-free body reads top to
bottom as the map does, left to right. See tools/mapkit.py for the building blocks.
"""

import sys

from mapkit import Map, arc, line

MAPS = {}


def map_(number):
    def register(fn):
        MAPS[number] = fn
        return fn
    return register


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
    m.block(-0.25, -0.5, 0.25, 1.35, name="Wall")
    m.flag(4.6, 0)
    m.solution(line((-4.5, 0.3), (-0.1, 1.75), (0.6, 1.75), (3.5, 0.3)))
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
    m.start(-6.2, 0)
    m.tutorial(0, 1.2)
    m.road([(-0.8, 0), (-0.8, -0.9), (0.8, -0.9), (0.8, 0)])
    m.saw(0, 0)
    m.flag(5.2, 0)
    m.solution(line((-3.0, 0.3), (0, 1.25), (3.0, 0.3)))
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
def two_cars():
    m = Map("11", "Two Cars", "a green car drives left to its own flag: one long bridge over both gaps carries the two cars at once", "M1 M6", require=2)
    m.start(-6.2, 0)
    m.road([(-4.6, 0), (-4.6, -5), (-3.3, -5), (-3.3, 0), (3.3, 0), (3.3, -5), (4.6, -5), (4.6, 0)])
    m.spikes(-3.95, -4.65, 1.3, 0.7)
    m.spikes(3.95, -4.65, 1.3, 0.7)
    m.flag(-2.3, 0)
    m.flag(2.3, 0, green=True)
    m.green_car(6.2, 0)
    m.solution(line((-5.2, 0.35), (5.2, 0.35)))
    return m


@map_("12")
def two_heights():
    m = Map("12", "Two Heights", "the green car's road is higher than the red car's: one long sloping bridge over both gaps", "M1 M6", require=2)
    m.start(-6.2, 0)
    m.road([(-4.6, 0), (-4.6, -5), (-3.3, -5), (-3.3, 0), (3.3, 1.3), (3.3, -5), (4.6, -5), (4.6, 1.3)])
    m.spikes(-3.95, -4.65, 1.3, 0.7)
    m.spikes(3.95, -4.65, 1.3, 0.7)
    m.flag(-2.3, 0.2)
    m.flag(2.3, 1.1, green=True)
    m.green_car(6.2, 1.3)
    m.solution(line((-5.2, 0.35), (-3.3, 0.35), (3.3, 1.65), (5.2, 1.65)))
    return m


@map_("13")
def saw_at_the_step():
    m = Map("13", "Saw At The Step", "a saw sits at the foot of a tall step: the ramp must start well back and pass over the blade", "M2 M4")
    m.start(-6.2, 0)
    m.road([(0.8, 0), (0.8, 1.45)])
    m.saw(0.1, 0.1)
    m.flag(4.2, 1.45)
    m.solution(line((-4.2, 0.25), (0.7, 1.7), (1.3, 1.72)))
    return m


@map_("14")
def person_and_gap():
    m = Map("14", "Person At The Gap", "the person stands on the far side of a gap: a bridge that rises over them onto the bank behind", "M1 M2")
    m.start(-6.0, 0)
    m.road([(-2.4, 0), (-2.4, -5), (-0.6, -5), (-0.6, 0), (1.3, 0), (1.3, 1.85)])
    m.spikes(-1.5, -4.65, 1.8, 0.7)
    m.person(0.95, 0)
    m.flag(3.5, 1.85)
    m.solution(line((-4.3, 0.3), (1.25, 2.1), (1.9, 2.12)))
    return m


@map_("15")
def saw_gap():
    m = Map("15", "Saw Over The Gap", "a saw hangs over the middle of a gap: the bridge must pass under it", "M1 M4")
    m.start(-6.2, 0)
    m.road([(-2.0, 0), (-2.0, -5), (2.0, -5), (2.0, 0)])
    m.spikes(0, -4.65, 4.0, 0.7)
    m.saw(0, 1.9)
    m.flag(4.8, 0)
    m.solution(line((-2.8, 0.35), (2.8, 0.35)))
    return m


if __name__ == "__main__":
    wanted = sys.argv[1:] or sorted(MAPS, key=int)
    for number in wanted:
        MAPS[number]().write()
        print("wrote map", number)

"""The curriculum's middle bands as puzzles: maps 41 to 79.

41 and 44 close the switch band (reversible versus one-way elevators), 49 to 59 are the
cannon band (self-firing cannons to shield against, switch-fired ones, a cannon as a tool),
60 to 79 mix two cars, several flags and bot cars with everything before, where the
stroke's fall time decides the order of events.
"""

import sys

if "build_maps" not in sys.modules:  # the builder runs as a script: register in its table
    sys.modules["build_maps"] = sys.modules["__main__"]

from build_maps import lift_pit, map_, shelf_switch  # noqa: E402
from mapkit import Map, line  # noqa: E402


# ---- switches: held versus once ---------------------------------------------------------


@map_("41")
def bridge_and_hold():
    m = Map("41", "Bridge And Hold", "a gap, then a switch on the road before a reversible elevator: the car presses the switch itself, but the lift sinks as soon as it rolls off, so the bridge must run on and lie on the switch", "M1 M5")
    m.start(-6.2, 0)
    m.road([(-4.9, 0), (-4.9, -5), (-3.3, -5), (-3.3, 0.5)] + lift_pit(m, "lift", 1.6, y=0.5, one_way=False))
    m.spikes(-4.1, -4.65, 1.6, 0.7)
    m.switch(-0.9, 0.5, "lift")
    m.block_draw("nodraw", 0.1, -1.0, 7.5, 8.5)
    m.flag(3.8, 0.5)
    m.solution(line((-5.7, 0.25), (-3.4, 0.78), (-0.4, 0.8)))
    return m


@map_("44")
def lift_me_up():
    m = Map("44", "Lift Me Up", "a one-way elevator carries the car up to the high road, but risen too early it is a wall: drop the line from high above the switch so it lands once the car is on the deck", "M5")
    m.start(-6.2, 0)
    m.road([(-4.35, 0), (-4.35, -1.4), (-2.65, -1.4), (-2.65, 0.795)])
    m.elevator("lift", -3.5, 0.795, one_way=True)
    m.block_draw("nodraw", -7.5, -1.0, -1.2, 3.0)
    m.switch(1.0, 0.795, "lift")
    m.flag(4.4, 0.795)
    m.solution(line((0.4, 7.8), (1.6, 7.8)))
    return m

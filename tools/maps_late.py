"""The curriculum's late bands as puzzles: maps 80 to 129.

80 to 99 are long maps built on chains of mechanisms (the line presses one switch, the
mechanism it drives lets the car press the next), each with one idea; 100 to 129 are the
master levels, the hardest combinations of everything before, and 129 is the finale.
"""

import sys

if "build_maps" not in sys.modules:  # the builder runs as a script: register in its table
    sys.modules["build_maps"] = sys.modules["__main__"]

from build_maps import lift_pit, map_, shelf_switch  # noqa: E402
from mapkit import Map, line  # noqa: E402


# ---- the finale -------------------------------------------------------------------------


@map_("129")
def the_finale():
    m = Map("129", "The Grand Run", "the finale: a ramp across the gap under the saw whose end holds the switch up on the bank, so the elevator stays up while the car crosses; the car itself then presses the switch that lowers the wall and raises the floor of the platform pair", "M1 M2 M4 M5")
    m.start(-6.4, 0)
    h = 0.5
    pit = lift_pit(m, "lift", -1.1, one_way=False, y=h)
    pair_pit = [(3.75, h), (3.75, h - 3), (5.45, h - 3), (5.45, h)]
    m.road([(-4.7, 0), (-4.7, -5), (-3.5, -5), (-3.5, h)] + pit + pair_pit)
    m.spikes(-4.1, -4.65, 1.2, 0.7)
    m.spikes(4.6, h - 2.65, 1.7, 0.7)
    m.saw(-4.1, 2.4)
    m.switch(-2.5, h, "lift")
    m.switch(0.7, h, "pair")
    m.platform_pair("pair", 3.1, h)
    m.block_draw("nodraw", -1.9, -1.0, 7.5, 8.5)
    m.flag(6.0, h)
    m.solution(line((-5.6, 0.25), (-3.6, 0.75), (-1.95, 0.77)))
    return m

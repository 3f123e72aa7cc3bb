"""The table of map builders: each builder function registers under its map's number with
`@map_("NN")`; `tools/build_maps.py` runs them."""

MAPS = {}


def map_(number):
    def register(fn):
        MAPS[number] = fn
        return fn

    return register

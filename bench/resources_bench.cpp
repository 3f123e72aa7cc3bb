// Costs of the prefab loader on a map-sized file:
//   - reading and checking it (what the first LoadPrefab of a path pays)
//   - building one instance of it (what every level start pays)
// The map has `objects` children, each with a 24-point polygon renderer, a box collider and
// a reference to the previous child, like a busy level of saws and ground pieces.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/resources/engine_components.h"
#include "engine/setup/setup.h"
#include "platform/resources.h"

namespace {

using namespace qm;

// Links each object to the one before it, so a map's references are resolved too.
class Link : public Component {
 public:
  Ref<GameObject> previous;
};

std::string MapJson(int objects) {
  nlohmann::json polygon = nlohmann::json::array();
  for (int i = 0; i < 24; ++i) {
    float a = static_cast<float>(i) * 6.2831853f / 24;
    polygon.push_back({0.75f * std::cos(a), 0.75f * std::sin(a)});
  }
  nlohmann::json children = nlohmann::json::array();
  for (int i = 0; i < objects; ++i) {
    nlohmann::json child = {
        {"id", "o" + std::to_string(i)},
        {"name", "Piece " + std::to_string(i)},
        {"position", {i * 0.5f, (i % 7) * 0.3f}},
        {"components",
         {{{"type", "ShapeRenderer"},
           {"polygon", polygon},
           {"fillColor", "#adb5bd"},
           {"outlineWidth", 0.05},
           {"sortingOrder", 4}},
          {{"type", "BoxCollider"}, {"size", {1.0, 0.4}}, {"friction", 0.6}},
          {{"type", "Link"}, {"previous", i > 0 ? "#o" + std::to_string(i - 1) : "#root"}}}}};
    children.push_back(child);
  }
  nlohmann::json root = {{"name", "Map"}, {"id", "root"}, {"children", children}};
  return root.dump();
}

struct MapFixture {
  explicit MapFixture(int objects) {
    assets = std::filesystem::temp_directory_path() /
             ("qm-bench-resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "Maps");
    std::ofstream(assets / "Maps" / "big.json") << MapJson(objects);
    RuntimeOptions options;
    options.assetDir = assets;
    options.dataDir = assets / "data";
    runtime = CreateEngineRuntime(options);
    RegisterEngineComponents(Components());
    Components().Register<Link>("Link").Field("previous", &Link::previous);
  }
  ~MapFixture() {
    runtime.reset();
    std::filesystem::remove_all(assets);
  }
  std::filesystem::path assets;
  std::unique_ptr<Runtime> runtime;
};

void BM_LoadMap(benchmark::State& state) {
  MapFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    resources::ClearCache();
    PrefabPtr map = resources::LoadPrefab("Maps/big");
    if (!map) state.SkipWithError("the map did not load");
    benchmark::DoNotOptimize(map);
  }
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadMap)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The JSON parse alone, for comparison: what any loader of the same file pays.
void BM_ParseJsonOnly(benchmark::State& state) {
  std::string text = MapJson(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseJsonOnly)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_InstantiateMap(benchmark::State& state) {
  MapFixture f(static_cast<int>(state.range(0)));
  PrefabPtr map = resources::LoadPrefab("Maps/big");
  if (!map) {
    state.SkipWithError("the map did not load");
    return;
  }
  for (auto _ : state) {
    GameObject& root = map->Instantiate();
    benchmark::DoNotOptimize(&root);
    state.PauseTiming();
    // A frame after the destruction lets the runtime drop its bookkeeping of the old
    // instance, as it does between levels.
    DestroyImmediate(root);
    f.runtime->Frame();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_InstantiateMap)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

// Fuzz target: a map file as the game meets it. The input becomes the first map; the game
// scene loads it (checking, instantiating, nested prefabs), runs a few frames, then the same
// file is instantiated once more as a plain prefab and run. Any crash, hang or sanitizer
// report is a fault: a broken map must only ever be logged.
#include "app/level_session.h"
#include "fuzz_support.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qm::fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  static const std::filesystem::path assets = fuzz::LinkedAssets();
  fuzz::WriteBytes(assets / "Models" / "Maps_New" / "00.json", data, size);
  static const std::filesystem::path saves = fuzz::ProcessFolder() / "data";
  LevelSession session(1, saves, 1, assets);
  for (int i = 0; i < 3; ++i) session.runtime().Frame();
  if (PrefabPtr prefab = resources::LoadPrefab("Models/Maps_New/00")) {
    prefab->Instantiate({1, 2, 0}, 30);
    for (int i = 0; i < 2; ++i) session.runtime().Frame();
  }
  return 0;
}

// Fuzz target: opening the player's save. The input is the save file as found on disk. The
// store must open without crashing whatever the bytes; a save it sets aside must be kept
// byte for byte; a write it reports as done must be there when the save is opened again.
#include <regex>

#include "engine/store/key_value_store.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qm::fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::filesystem::path dir = fuzz::ProcessFolder() / "save";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = StoreFileIn(dir);
  fuzz::WriteBytes(file, data, size);
  const std::string input(reinterpret_cast<const char*>(data), size);
  bool wrote = false;
  {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
    store->List();
    store->GetInt("current_Level", 1);
    store->GetString("car_Skin_Data");
    wrote = store->SetInt("fuzz_written", 7);
    if (wrote && store->GetInt("fuzz_written") != 7)
      fuzz::Broken("a written value reads back wrong");
  }
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The save itself, not its -wal or -shm companions set aside beside it.
    static const std::regex kSetAside(R"(.*\.broken-[0-9]+)");
    if (std::regex_match(name, kSetAside) && fuzz::ReadBytes(e.path()) != input)
      fuzz::Broken("the save set aside as " + name + " differs from the file that was found");
  }
  if (wrote) {
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
    if (store->GetInt("fuzz_written", -1) != 7) fuzz::Broken("a committed write was lost");
  }
  return 0;
}

/*
 * Lets a test write JSON assets, load them as prefabs and inspect the built objects. Set-up points
 * the runtime's options at the temporary folder, starts the runtime and then registers the
 * component types, so tests can go straight to writing, loading and instantiating. The
 * registrations tie JSON keys to members, setters or custom readers. Awake, OnEnable, the setter
 * and the after-load hooks leave counters and copies behind, from which tests read both the values
 * and the order of the steps.
 */
#pragma once
// A runtime whose asset folder is a fresh temporary folder, and small components that load
// every kind of field.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "support/runtime_fixture.h"

namespace qm::test {

enum class Mode { Idle, Drive, Fly };

class Wheel : public Component {
 public:
  std::string TypeName() const override { return "Wheel"; }
  float radius = 0;
};

// RegisterTestComponents gives a type name to Derived but not to Base, so a Ref<Base> filled from
// its JSON must accept a subtype.
class Base : public Component {};
class Derived : public Base {};

/// One field of every value type; Awake copies what it sees.
class Probe : public Component {
 public:
  void Awake() override {
    awoken = true;
    speedAtAwake = speed;
    afterLoadRanBeforeAwake = afterLoadCalls > 0;
  }
  void OnEnable() override { enabledCalls++; }
  // Counting calls lets a test tell one call from none or several, which the stored size alone
  // would not show.
  void SetSize(Vec2 s) {
    size = s;
    sizeCalls++;
  }

  bool flag = false;
  int count = 0;
  uint8_t small = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Vec2 offset;
  Vec3 where;
  Color tint;
  Mode mode = Mode::Idle;
  std::vector<Vec2> points;
  std::vector<int> numbers;
  Vec2 size;
  int sizeCalls = 0;
  std::string shape;
  int afterLoadCalls = 0;

  bool awoken = false;
  // A value no test loads as speed, so it marks an Awake that has not run.
  float speedAtAwake = -1;
  bool afterLoadRanBeforeAwake = false;
  int enabledCalls = 0;
};

/// References of every kind; Awake notes the radius its wheel had by then.
class Holder : public Component {
 public:
  // An empty reference gives -1, apart from the starting -2, so a test can tell "no wheel" from
  // "not awoken".
  void Awake() override { wheelRadiusAtAwake = wheel ? wheel->radius : -1; }

  Ref<Wheel> wheel;
  Ref<Wheel> second;
  std::vector<Ref<Wheel>> wheels;
  Ref<GameObject> target;
  // A plain pointer, which unlike the Ref fields does not turn to none when its target is
  // destroyed. Read it while the target lives.
  Transform* anchor = nullptr;
  Ref<Base> base;
  Ref<Holder> peer;
  PrefabPtr spawn;
  std::vector<PrefabPtr> spawns;

  float wheelRadiusAtAwake = -2;
  float wheelRadiusAfterLoad = -2;
};

// Takes the registry as a parameter so that a test which replaces the runtime can fill the new one
// too.
inline void RegisterTestComponents(ComponentRegistry& r) {
  r.Register<Wheel>("Wheel").Field("radius", &Wheel::radius);
  r.Register<Derived>("Derived");
  r.RegisterEnum<Mode>({{"Idle", Mode::Idle}, {"Drive", Mode::Drive}, {"Fly", Mode::Fly}});
  r.Register<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("small", &Probe::small)
      .Field("speed", &Probe::speed)
      .Field("precise", &Probe::precise)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("where", &Probe::where)
      .Field("tint", &Probe::tint)
      .Field("mode", &Probe::mode)
      .Field("points", &Probe::points)
      .Field("numbers", &Probe::numbers)
      .Field<Vec2>("size", &Probe::SetSize)
      .Custom(
          "shape", [](Probe& p, const nlohmann::json& v) { p.shape = v.get<std::string>(); },
          [](const nlohmann::json& v) -> std::optional<std::string> {
            // JSON that is not a string compares unequal to both names, so a value such as 7 gets
            // the message below and does not reach get<std::string>(), which would throw.
            if (v == "box" || v == "circle") return std::nullopt;
            return "the shape must be \"box\" or \"circle\"";
          })
      .AfterLoad([](Probe& p) { p.afterLoadCalls++; });
  r.Register<Holder>("Holder")
      .Field("wheel", &Holder::wheel)
      .Field("second", &Holder::second)
      .Field("wheels", &Holder::wheels)
      .Field("target", &Holder::target)
      .Field("anchor", &Holder::anchor)
      .Field("base", &Holder::base)
      .Field("peer", &Holder::peer)
      .Field("spawn", &Holder::spawn)
      .Field("spawns", &Holder::spawns)
      .AfterLoad([](Holder& h) { h.wheelRadiusAfterLoad = h.wheel ? h.wheel->radius : -1; });
}

class PrefabTest : public RuntimeTest {
 protected:
  // The order matters: the options must name the folder before the runtime is made from them, and
  // the registry belongs to the runtime, so types are registered last.
  void SetUp() override {
    options_.assetDir = assets_.path();
    RuntimeTest::SetUp();
    RegisterTestComponents(Components());
  }
  /// Writes <assets>/<path>.json.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::path file = File(path);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so a Load right after it reads
    // the whole text. An existing file is replaced.
    std::ofstream(file) << text;
  }
  // The extension is appended to the text, so "Maps_New/07" gives <assets>/Maps_New/07.json and a
  // dot in the name is kept.
  std::filesystem::path File(const std::string& path) const {
    return assets_.path() / (path + ".json");
  }
  /// Loads a prefab that must load.
  PrefabPtr Load(const std::string& path) {
    PrefabPtr p = resources::LoadPrefab(path);
    // A fatal ASSERT can't be used in a function that returns a value. After a failure the null
    // pointer is still returned.
    EXPECT_NE(p, nullptr) << path;
    return p;
  }
  TempDir assets_;
};

}  // namespace qm::test

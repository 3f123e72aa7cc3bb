#pragma once
// A headless runtime with the tween engine installed, on frames of 1/64 s so that sums of
// frame times are exact and durations land on frame boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/tween_engine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "support/runtime_fixture.h"

namespace qm::tween::test {

constexpr double kFrame = 1.0 / 64;

/// A component with an opacity, as UI images and groups have.
class Fader : public Component, public Fadable {
 public:
  float alpha() const override { return alpha_; }
  void SetAlpha(float a) override { alpha_ = a; }

 private:
  float alpha_ = 1;
};

class TweenTest : public qm::test::RuntimeTest {
 protected:
  void SetUp() override {
    options_.frameSeconds = kFrame;
    RuntimeTest::SetUp();
    InstallTweens(*runtime_);
    engine_ = runtime_->Service<TweenEngine>();
    ASSERT_NE(engine_, nullptr);
  }

  /// Runs frames covering `seconds` (a multiple of the frame length).
  void Advance(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  GameObject& Make(const std::string& name = "Target") { return CreateObject(name); }

  static float X(GameObject& o) { return o.transform().localPosition().x; }

  TweenEngine* engine_ = nullptr;
};

}  // namespace qm::tween::test

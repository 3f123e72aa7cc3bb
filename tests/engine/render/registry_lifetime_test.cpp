// A runtime kept in a static (as a test harness or a fuzz target may keep one) is destroyed
// after the statics that were made after it. Its renderers still leave the renderer list
// then; run under AddressSanitizer this catches a list that was already freed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/scene_draw.h"
#include "platform/log.h"
#include "platform/render.h"
#include "support/runtime_fixture.h"

namespace qm {
namespace {

std::unique_ptr<Runtime>& KeptRuntime() {
  static std::unique_ptr<Runtime> kept;
  return kept;
}

TEST(RendererRegistry, OutlivesARuntimeKeptInAStatic) {
  log::Debug("registry lifetime test");  // the logger's statics first: they must outlive it
  static test::TempDir data;
  std::unique_ptr<Runtime>& kept = KeptRuntime();  // made before the renderer list
  RuntimeOptions options;
  options.dataDir = data.path();
  kept = std::make_unique<Runtime>(options);
  auto& shape = CreateObject("Kept").AddComponent<ShapeRenderer>();
  shape.SetBox({1, 1});
  EXPECT_EQ(render::AllRenderers().size(), 1u);
  // The runtime and its renderer go at exit, after the list's own static.
}

}  // namespace
}  // namespace qm

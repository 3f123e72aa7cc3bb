/*
 * Gives one test its surroundings: a log sink that gathers lines, a folder of its own on disk, and
 * a Runtime pointed at that folder.
 */
#include "support/runtime_fixture.h"

#include <unistd.h>

#include <atomic>

namespace qm::test {

LogCapture::LogCapture() {
  // The sink keeps this object's address, so the destructor has to clear it before lines_ goes
  // away.
  log::SetCaptureSink([this](log::Level, std::string_view m) { lines_.emplace_back(m); });
}
LogCapture::~LogCapture() { log::SetCaptureSink(nullptr); }
bool LogCapture::Contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, the counter the folders within
  // one.
  path_ = std::filesystem::temp_directory_path() /
          ("qm-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void RuntimeTest::SetUp() {
  options_.dataDir = data_.path();
  runtime_ = std::make_unique<Runtime>(options_);
}
void RuntimeTest::TearDown() { runtime_.reset(); }
void RuntimeTest::Frames(int n) {
  for (int i = 0; i < n; ++i) runtime_->Frame();
}

}  // namespace qm::test

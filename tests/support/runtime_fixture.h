#pragma once
// A fresh headless runtime per test: manual clock, temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/log.h"

namespace qm::test {

/// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;

 private:
  std::vector<std::string> lines_;
};

/// A unique empty folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// Runs n frames of 1/60 s.
  void Frames(int n);
  TempDir data_;
  std::unique_ptr<Runtime> runtime_;
  RuntimeOptions options_;
};

}  // namespace qm::test

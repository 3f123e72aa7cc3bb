#pragma once
// A one-line progress bar for long tool runs. It draws only when its stream is a terminal,
// so piped or logged output stays clean.
#include <cstdio>
#include <string>

namespace qm {

class ProgressBar {
 public:
  /// Draws on stdout when stdout is a terminal; otherwise does nothing.
  explicit ProgressBar(std::string label);
  ProgressBar(std::string label, std::FILE* stream, bool enabled);
  ~ProgressBar() { Finish(); }
  void Update(size_t done, size_t total);
  /// Clears the bar's line (so the next output starts on a clean line).
  void Finish();
  bool enabled() const { return enabled_; }

 private:
  std::string label_;
  std::FILE* stream_;
  bool enabled_;
  bool drawn_ = false;
  int lastPermille_ = -1;
};

}  // namespace qm

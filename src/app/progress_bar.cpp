#include "app/progress_bar.h"

#include <unistd.h>

namespace qm {

ProgressBar::ProgressBar(std::string label)
    : ProgressBar(std::move(label), stdout, isatty(STDOUT_FILENO) != 0) {}

ProgressBar::ProgressBar(std::string label, std::FILE* stream, bool enabled)
    : label_(std::move(label)), stream_(stream), enabled_(enabled) {}

void ProgressBar::Update(size_t done, size_t total) {
  if (!enabled_ || total == 0) return;
  const int permille = static_cast<int>(done * 1000 / total);
  if (permille == lastPermille_) return;
  lastPermille_ = permille;
  constexpr int kWidth = 30;
  const int filled = permille * kWidth / 1000;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  std::fprintf(stream_, "\r%s [%s] %zu/%zu (%d%%)", label_.c_str(), bar.c_str(), done, total,
               permille / 10);
  std::fflush(stream_);
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (!drawn_) return;
  std::fprintf(stream_, "\r\033[2K");
  std::fflush(stream_);
  drawn_ = false;
  lastPermille_ = -1;
}

}  // namespace qm

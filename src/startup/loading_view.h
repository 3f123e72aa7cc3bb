#pragma once
// The loading view over the first level. Its animation comes with start-up; the level flow
// only asks whether it has finished.
#include "core/singleton.h"

namespace qm {

class LoadingView : public Singleton<LoadingView> {
 public:
  std::string TypeName() const override { return "LoadingView"; }
  bool _isDoneLoading = false;
};

}  // namespace qm

#pragma once
// The medium rectangle of the mobile-ads network, loaded by the facade in one of two unit
// pairs ("is_mrec_admob" 1 or 2; 0 turns every operation off) and always kept hidden in this
// game. A failed load is retried at once with the same unit.
#include <string>

#include "platform/mobile_ads.h"
#include "platform/scene.h"

namespace qm {

class Mrec : public Component {
 public:
  std::string TypeName() const override { return "Mrec"; }

  void LoadAd(const std::string& mrecId, services::AdPosition position);
  /// Remembers the wish when isCache; the view stays hidden whatever is asked.
  void ShowMrec(bool isEnable, bool isCache);
  bool IsShow() const { return cacheShow; }
  void ReloadAd() { LoadAd(mrecId, cachePosition); }
  void DestroyBannerView();
  bool HasBannerView() const { return _hasBannerView; }

  bool cacheShow = false;
  /// Position used for reloads; nothing assigns it, so it stays at the top.
  services::AdPosition cachePosition = services::AdPosition::Top;
  std::string mrecId;

 private:
  void LogAdImpression(const services::PaidEvent& paid);
  bool _hasBannerView = false;
};

}  // namespace qm

#pragma once
// The install-attribution service: named funnel events and ad-revenue reports.
#include <map>
#include <string>

namespace qm::services {

class Attribution {
 public:
  virtual ~Attribution() = default;
  /// Where events are sent: a prefix and a host name (settings of the service).
  virtual void SetHost(const std::string& prefix, const std::string& host) = 0;
  virtual void SendEvent(const std::string& name,
                         const std::map<std::string, std::string>& values) = 0;
  /// Starts the module that receives ad-revenue reports.
  virtual void StartAdRevenue() = 0;
  /// One paid advert: revenue in the currency's units (not micros).
  virtual void LogAdRevenue(const std::string& network, const std::string& networkType,
                            double revenue, const std::string& currency,
                            const std::map<std::string, std::string>& extra) = 0;
};

Attribution& AttributionService();

}  // namespace qm::services

/*
 * Keeps the state probes in a flat list searched by key, so a snapshot runs them in order of first
 * registration.
 */
#include "platform/core/Automation.hpp"

namespace pw {

void Automation::AddStateProbe(const std::string& key, StateProbe probe) {
  for (auto& [k, p] : probes_)
    if (k == key) {
      p = std::move(probe);
      return;
    }
  probes_.emplace_back(key, std::move(probe));
}

Json Automation::StateSnapshot() const {
  Json s = Json::MakeObject();
  for (const auto& [k, p] : probes_) s.Set(k, p());
  return s;
}

}  // namespace pw

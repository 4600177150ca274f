/*
 * Builds events as JSON objects, "type" first, and counts them by type and field.
 */
#include "platform/core/EventLog.hpp"

namespace pw {

void EventLog::Emit(const char* type, const Json::Object& fields) {
  Json e = Json::MakeObject();
  e.Set("type", type);
  for (const auto& [k, v] : fields) e.Set(k, v);
  events_.push_back(std::move(e));
}

int EventLog::Count(const std::string& type, const std::string& field, const Json& value) const {
  int n = 0;
  for (const auto& e : events_) {
    if (e["type"].AsString() != type) continue;
    // Compares dumped text: 1 matches 1.0, and a missing field matches null.
    if (!field.empty() && e[field].Dump() != value.Dump()) continue;
    ++n;
  }
  return n;
}

}  // namespace pw

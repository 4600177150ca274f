// What happened in a frame, in order: the trace's "events". The app clears it after each frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.hpp"

namespace pw {

class EventLog {
 public:
  void Emit(Json event) { events_.push_back(std::move(event)); }
  void Emit(const char* type, const Json::Object& fields);
  const std::vector<Json>& Events() const { return events_; }
  void Clear() { events_.clear(); }
  // Tests: how many events of this type (and, optionally, this value of one field) were seen.
  int Count(const std::string& type, const std::string& field = {}, const Json& value = {}) const;

 private:
  std::vector<Json> events_;
};

}  // namespace pw

// The advertising client: initialise, readiness, show a placement with an optional result.
// Results arrive later on the main thread (World::Post), exactly one per show.
#pragma once

#include <functional>
#include <string>

namespace pw {

enum class AdResult { Failed, Skipped, Finished };
const char* AdResultName(AdResult result);  // "failed", "skipped", "finished"

class AdsClient {
 public:
  virtual ~AdsClient() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsReady() const = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Show(const std::string& placement) = 0;
  virtual void Show(const std::string& placement, std::function<void(AdResult)> done) = 0;
  virtual bool Showing() const = 0;
};

}  // namespace pw

// The HTTP client of a build without network support (the browser build, a build without
// cpp-httplib): every request goes unanswered. Such a build plays with the local leaderboard.
#include "platform/core/HttpClient.hpp"

namespace pw {

namespace {

class OfflineHttpClient final : public HttpClient {
 public:
  HttpResponse Send(const std::string&, const std::string&, const std::string&,
                    const std::string&) override {
    return {0, {}, "this build has no network support"};
  }
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient(const std::string&) {
  return std::make_unique<OfflineHttpClient>();
}

bool NetworkAvailable() {
  return false;
}

}  // namespace pw

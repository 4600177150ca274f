// The HTTP client of a build without network support: every request goes unanswered, so the
// online games service stays offline and keeps its scores queued.
#include "platform/services/HttpClient.hpp"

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

}  // namespace pw

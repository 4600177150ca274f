// The HTTP client over cpp-httplib.
#include <httplib.h>

#include "platform/core/HttpClient.hpp"

namespace pw {

namespace {

constexpr int kConnectSeconds = 2;
constexpr int kReadSeconds = 10;

class HttplibClient final : public HttpClient {
 public:
  explicit HttplibClient(const std::string& baseUrl) : client_(baseUrl) {
    // The second argument is in microseconds. The read limit applies to each wait for data, so a
    // response that keeps trickling in can take longer than 10 seconds in total.
    client_.set_connection_timeout(kConnectSeconds, 0);
    client_.set_read_timeout(kReadSeconds, 0);
    client_.set_write_timeout(kReadSeconds, 0);
  }
  HttpResponse Send(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& bearer) override {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    // The match is exact and case-sensitive: any string other than "GET" or "PUT" goes out as a
    // POST. A GET ignores `body`.
    httplib::Result r = method == "GET"   ? client_.Get(path, headers)
                        : method == "PUT" ? client_.Put(path, headers, body, "application/json")
                                          : client_.Post(path, headers, body, "application/json");
    HttpResponse out;
    // A false result means no usable response arrived, so only `error` is filled. A 404 or 500 is
    // an answer: it returns with its status and body.
    if (!r) {
      out.error = httplib::to_string(r.error());
      return out;
    }
    out.status = r->status;
    out.body = r->body;
    return out;
  }

 private:
  httplib::Client client_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient(const std::string& baseUrl) {
  return std::make_unique<HttplibClient>(baseUrl);
}

bool NetworkAvailable() {
  return true;
}

}  // namespace pw

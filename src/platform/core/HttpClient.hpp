// A blocking HTTP client for the online games service's worker thread (never the main thread).
// JSON bodies; a bearer token when given. The build picks the implementation (platform/net over
// cpp-httplib, or platform/net_offline where the build has no network support).
#pragma once

#include <memory>
#include <string>

namespace pw {

struct HttpResponse {
  int status = 0;     // 0: no answer (unreachable, timed out)
  std::string body;   // the response body
  std::string error;  // why there was no answer
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // method: GET, POST or PUT; path: "/v1/…" with its query.
  virtual HttpResponse Send(const std::string& method, const std::string& path,
                            const std::string& body, const std::string& bearer) = 0;
};

// A client for baseUrl ("http://host:port"); short timeouts, since a player is waiting.
std::unique_ptr<HttpClient> MakeHttpClient(const std::string& baseUrl);
// Whether this build reaches the network (false in the browser build and in builds without
// cpp-httplib, whose client answers nothing: those play with the local leaderboard).
bool NetworkAvailable();

}  // namespace pw

#pragma once
// A small JSON-over-HTTPS client.
//
// The requests run on the Qt application's GUI thread, through one
// QNetworkAccessManager that lives there (Qt objects stay on that thread).
// PostJson may be called from any thread: from a worker it hands the request
// to the GUI thread and waits until the reply, a time-out or Cancel ends the
// wait; on the GUI thread itself it runs the event loop while it waits.
//
// Only https addresses are taken, with Qt's certificate checks; plain http
// only for a loopback host (a service on this machine).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/utils_exceptions.h"

namespace vc {

// Transport failures: no connection, a time-out, a refused address, Cancel.
VC_DECLARE_EXCEPTION(EHttpJsonClientException, Exception)

// aValue as JSON text in which every character below U+0020 or above U+007F
// is a \u escape (UTF-16 code units, lower-case hex; characters above U+FFFF
// as surrogate pairs); object members keep their order. Bytes that are not
// UTF-8 count as U+FFFD.
std::string JsonAsciiText(const nlohmann::ordered_json& aValue);

// True for an https address with a host, and for an http address whose host
// is a loopback address ("localhost", 127.0.0.0/8, ::1).
bool IsAdmissibleServiceUrl(const std::string& aUrl);

struct THttpJsonTimeouts {
  uint32_t Connect = 10000;   // ms until the request is sent
  uint32_t Response = 20000;  // ms from the sent request to the whole answer
};

class THttpJsonClient {
public:
  static constexpr const char* kUserAgent = "Quillmark Client/1.0";

  // Trailing "/" characters of aBaseUrl are removed.
  explicit THttpJsonClient(const std::string& aBaseUrl, THttpJsonTimeouts aTimeouts = {});
  ~THttpJsonClient();
  THttpJsonClient(const THttpJsonClient&) = delete;
  THttpJsonClient& operator=(const THttpJsonClient&) = delete;

  // Posts aPayload (JsonAsciiText, UTF-8) to the base address followed by
  // aPath ("/" put between when aPath does not begin with one) and returns
  // the HTTP status with the answer's body (UTF-8). Records the status, its
  // text and Retry-After. Transport failures raise EHttpJsonClientException.
  int PostJson(const std::string& aPath, const nlohmann::ordered_json& aPayload, std::string& aResponseText);

  // Any thread: ends a PostJson under way (it raises) and refuses later ones.
  void Cancel();

  const std::string& BaseUrl() const { return FBaseUrl; }
  int32_t LastStatusCode() const { return FLastStatusCode; }
  const std::string& LastStatusText() const { return FLastStatusText; }
  // Seconds of the last Retry-After header; 0 when missing or no integer.
  int32_t LastRetryAfter() const { return FLastRetryAfter; }

  struct TRequestState;

private:
  std::string FBaseUrl;
  THttpJsonTimeouts fTimeouts;
  int32_t FLastStatusCode = 0;
  std::string FLastStatusText;
  int32_t FLastRetryAfter = 0;

  std::mutex fLock;
  bool fCancelled = false;
  std::shared_ptr<TRequestState> fCurrent;
};

}  // namespace vc

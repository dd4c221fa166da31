/*
 * Posts JSON to the service host and blocks the caller until an answer, a failure or a
 * cancellation. PostJson checks the address, shares a TRequestState with the GUI thread and has
 * StartRequest send the request there, since the network objects live on that thread. The reply's
 * finished signal fills the state through Finish, which wakes the caller; PostJson then returns
 * the status or throws. Cancel may come from another thread: it marks the state and queues the
 * abort to the GUI thread. Both sides hold the state by shared pointer, so it outlives a caller
 * that has given up.
 */
#include "app/qm_utils_http_json.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>

namespace vc {

// What a request's two sides share: the GUI thread fills it, the caller
// waits for it. Reply is touched on the GUI thread only.
struct THttpJsonClient::TRequestState {
  // Guards the results and both flags; Changed is signalled after either flag is set.
  std::mutex Lock;
  std::condition_variable Changed;
  bool Done = false;
  bool Cancelled = false;
  std::string Error;  // a transport failure when not empty
  int Status = 0;
  std::string StatusText;
  std::string Body;
  std::string RetryAfter;
  // Becomes null by itself when the reply is deleted, so an abort that arrives late finds nothing
  // to do.
  QPointer<QNetworkReply> Reply;
};

namespace {

using TRequestState = THttpJsonClient::TRequestState;

void AppendEscape(std::string& aOut, unsigned aUnit) {
  char buf[8];
  // The escape takes six characters and the terminator, which fit the buffer; the mask keeps the
  // number at four digits.
  std::snprintf(buf, sizeof buf, "\\u%04x", aUnit & 0xFFFFu);
  aOut += buf;
}

// The next code point of aText at aPos (advanced); U+FFFD for a byte that
// does not start a well-formed UTF-8 sequence.
char32_t NextCodePoint(const std::string& aText, size_t& aPos) {
  // Read as unsigned because a plain char may be negative, which would spoil the comparisons and
  // shifts below. The caller must pass a position inside the text.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(aText[i]); };
  const unsigned char b0 = byte(aPos);
  if (b0 < 0x80) {
    ++aPos;
    return b0;
  }
  int length = 0;
  char32_t cp = 0, minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, cp = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, cp = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, cp = b0 & 0x07, minimum = 0x10000;
  } else {
    ++aPos;
    return 0xFFFD;
  }
  if (aPos + static_cast<size_t>(length) > aText.size()) {
    // A failure steps over one byte only, so the bytes after it are looked at afresh: E2 followed
    // by "A" gives U+FFFD and then "A", and the letter is not lost.
    ++aPos;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char b = byte(aPos + static_cast<size_t>(i));
    if ((b & 0xC0) != 0x80) {
      ++aPos;
      return 0xFFFD;
    }
    // Each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Turns away overlong forms, values past the Unicode range and surrogates. C0 80 would decode to
  // 0, below the minimum of 0x80 for two bytes.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++aPos;
    return 0xFFFD;
  }
  aPos += static_cast<size_t>(length);
  return cp;
}

void AppendString(std::string& aOut, const std::string& aText) {
  aOut += '"';
  for (size_t i = 0; i < aText.size();) {
    const char32_t cp = NextCodePoint(aText, i);
    if (cp == '"') {
      aOut += "\\\"";
    } else if (cp == '\\') {
      aOut += "\\\\";
    } else if (cp < 0x20 || (cp > 0x7F && cp <= 0xFFFF)) {
      AppendEscape(aOut, static_cast<unsigned>(cp));
    } else if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      AppendEscape(aOut, static_cast<unsigned>(0xD800 + (v >> 10)));
      AppendEscape(aOut, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    } else {
      aOut += static_cast<char>(cp);
    }
  }
  aOut += '"';
}

// Walks the value itself instead of dumping it whole, because the library's dump throws by default
// on a string that is not valid UTF-8, while AppendString replaces the bad bytes. Object members
// come out in insertion order.
void AppendValue(std::string& aOut, const nlohmann::ordered_json& aValue) {
  switch (aValue.type()) {
    case nlohmann::ordered_json::value_t::object: {
      aOut += '{';
      bool first = true;
      for (auto it = aValue.begin(); it != aValue.end(); ++it) {
        if (!first) aOut += ',';
        first = false;
        AppendString(aOut, it.key());
        aOut += ':';
        AppendValue(aOut, it.value());
      }
      aOut += '}';
      break;
    }
    case nlohmann::ordered_json::value_t::array: {
      aOut += '[';
      bool first = true;
      for (const auto& item : aValue) {
        if (!first) aOut += ',';
        first = false;
        AppendValue(aOut, item);
      }
      aOut += ']';
      break;
    }
    case nlohmann::ordered_json::value_t::string:
      AppendString(aOut, aValue.get_ref<const std::string&>());
      break;
    default:
      // Numbers, booleans and null are ASCII already.
      aOut += aValue.dump();
      break;
  }
}

// The GUI thread's network access, made on first use, freed with the
// application.
QNetworkAccessManager* NetworkManager() {
  // The guarded pointer turns null when the application deletes the manager, and the next call
  // then makes a new one.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return manager;
}

// The first result wins; a later call changes nothing. aFill runs under the state's lock and so
// must not take it again.
void Finish(TRequestState& aState, const std::function<void(TRequestState&)>& aFill) {
  {
    std::lock_guard<std::mutex> guard(aState.Lock);
    if (aState.Done) return;
    aFill(aState);
    aState.Done = true;
  }
  aState.Changed.notify_all();
}

// GUI thread: sends the request and fills aState when it ends.
void StartRequest(const std::shared_ptr<TRequestState>& aState, const QUrl& aUrl, const QByteArray& aBody,
                  THttpJsonTimeouts aTimeouts) {
  {
    std::lock_guard<std::mutex> guard(aState->Lock);
    // The caller may have cancelled while this call was still queued; then nothing is sent.
    if (aState->Cancelled || aState->Done) return;
  }
  QNetworkRequest request(aUrl);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(THttpJsonClient::kUserAgent));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setRawHeader("Accept", "application/json");
  request.setRawHeader("Cache-Control", "no-cache");
  request.setRawHeader("Pragma", "no-cache");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  QNetworkReply* reply = NetworkManager()->post(request, aBody);
  aState->Reply = reply;

  // The connection time-out runs until the request is out, the response
  // time-out from then on.
  auto* connectTimer = new QTimer(reply);
  connectTimer->setSingleShot(true);
  auto* responseTimer = new QTimer(reply);
  responseTimer->setSingleShot(true);
  // Shared by the timer handlers and the finished handler. The text is set before abort() because
  // aborting makes the reply finish, and the finished handler tells a time-out from other aborts
  // by this text.
  auto timedOut = std::make_shared<std::string>();
  QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = "The connection timed out.";
    reply->abort();
  });
  QObject::connect(responseTimer, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = "The server did not answer in time.";
    reply->abort();
  });
  // Several signals can report that the request is out. The active check lets only the first one
  // switch the timers, so later ones cannot restart the response time.
  auto sent = [connectTimer, responseTimer] {
    if (!connectTimer->isActive()) return;
    connectTimer->stop();
    responseTimer->start();
  };
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [sent](qint64 aSent, qint64 aTotal) {
    // The test for more than zero leaves out a progress report of 0 of 0, which does not show that
    // anything was sent.
    if (aSent > 0 && aSent >= aTotal) sent();
  });
  // Response headers also prove that the request went out, in case no final upload progress was
  // reported.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, sent);
  connectTimer->setInterval(static_cast<int>(aTimeouts.Connect));
  responseTimer->setInterval(static_cast<int>(aTimeouts.Response));
  connectTimer->start();

  QObject::connect(reply, &QNetworkReply::finished, reply, [aState, reply, timedOut] {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    const QString error = reply->errorString();
    Finish(*aState, [&](TRequestState& s) {
      if (!timedOut->empty()) {
        s.Error = *timedOut;
      } else if (status.isValid() && reply->error() != QNetworkReply::OperationCanceledError) {
        s.Status = status.toInt();
        s.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
        s.Body = QString::fromUtf8(body).toStdString();
        s.RetryAfter = reply->rawHeader("Retry-After").toStdString();
      } else {
        s.Error = error.isEmpty() ? std::string("The request failed.") : error.toStdString();
      }
    });
    // Deleted later because this handler is running inside a signal of the reply.
    reply->deleteLater();
  });
}

// Takes the header's form in whole seconds: "120" gives 120. A date, a missing header or other
// text gives 0.
int32_t RetryAfterSeconds(const std::string& aValue) {
  bool ok = false;
  const int v = QString::fromStdString(aValue).trimmed().toInt(&ok);
  return ok ? v : 0;
}

bool IsLoopbackHost(const QString& aHost) {
  if (aHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  return address.setAddress(aHost) && address.isLoopback();
}

}  // namespace

std::string JsonAsciiText(const nlohmann::ordered_json& aValue) {
  std::string out;
  AppendValue(out, aValue);
  return out;
}

bool IsAdmissibleServiceUrl(const std::string& aUrl) {
  const QUrl url(QString::fromStdString(aUrl), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

THttpJsonClient::THttpJsonClient(const std::string& aBaseUrl, THttpJsonTimeouts aTimeouts)
    : FBaseUrl(aBaseUrl), fTimeouts(aTimeouts) {
  while (!FBaseUrl.empty() && FBaseUrl.back() == '/') FBaseUrl.pop_back();
}

THttpJsonClient::~THttpJsonClient() { Cancel(); }

// Final for this client: fCancelled is never cleared, so later PostJson calls throw. The state is
// copied out under fLock and locked only afterwards, so the two locks are never held together
// here.
void THttpJsonClient::Cancel() {
  std::shared_ptr<TRequestState> current;
  {
    std::lock_guard<std::mutex> guard(fLock);
    fCancelled = true;
    current = fCurrent;
  }
  if (!current) return;
  {
    std::lock_guard<std::mutex> guard(current->Lock);
    current->Cancelled = true;
  }
  current->Changed.notify_all();
  // The reply lives on the GUI thread: it is aborted there.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app,
        [current] {
          // The queued call owns a share of the state, so it may run after the client is gone.
          if (current->Reply) current->Reply->abort();
        },
        Qt::QueuedConnection);
}

int THttpJsonClient::PostJson(const std::string& aPath, const nlohmann::ordered_json& aPayload,
                              std::string& aResponseText) {
  aResponseText.clear();
  const std::string address = FBaseUrl + (!aPath.empty() && aPath[0] == '/' ? aPath : "/" + aPath);
  if (!IsAdmissibleServiceUrl(address))
    throw EHttpJsonClientException("The address " + address + " is not an https address.");
  const QUrl url(QString::fromStdString(address));
  const QByteArray body = QByteArray::fromStdString(JsonAsciiText(aPayload));
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) throw EHttpJsonClientException("There is no application to send the request.");

  auto state = std::make_shared<TRequestState>();
  {
    std::lock_guard<std::mutex> guard(fLock);
    // Tested under the same lock that publishes the state: a Cancel before this point is seen
    // here, and a later one finds fCurrent.
    if (fCancelled) throw EHttpJsonClientException("The request was cancelled.");
    fCurrent = state;
  }
  // Withdraws the state on each way out, the throws included, so Cancel does not reach for a
  // request that is over.
  struct TForget {
    THttpJsonClient& Client;
    ~TForget() {
      std::lock_guard<std::mutex> guard(Client.fLock);
      Client.fCurrent.reset();
    }
  } forget{*this};

  const THttpJsonTimeouts timeouts = fTimeouts;
  // On the GUI thread a blocking wait would stop the very events that finish the request, so local
  // event loops run instead. Other events are handled meanwhile, and the 10 ms timer bounds how
  // long a Cancel goes unnoticed.
  if (QThread::currentThread() == app->thread()) {
    StartRequest(state, url, body, timeouts);
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(state->Lock);
        if (state->Done || state->Cancelled) break;
      }
      // Waits for events (the reply's among them) without spinning.
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
  } else {
    QMetaObject::invokeMethod(
        app, [state, url, body, timeouts] { StartRequest(state, url, body, timeouts); }, Qt::QueuedConnection);
    // The GUI thread ends the request by its time-outs; this limit only
    // guards against a GUI thread that never runs it.
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int64_t>(timeouts.Connect) + timeouts.Response + 5000);
    // With 10000 ms to connect and 30000 ms to respond, the limit is 45 seconds after queueing.
    std::unique_lock<std::mutex> lock(state->Lock);
    if (!state->Changed.wait_until(lock, limit, [&] { return state->Done || state->Cancelled; })) {
      // Released first because Cancel locks the same mutex, which cannot be taken twice by one
      // thread.
      lock.unlock();
      Cancel();
      throw EHttpJsonClientException("The request was not sent in time.");
    }
  }

  std::lock_guard<std::mutex> guard(state->Lock);
  // A request that finished before the cancellation was noticed still delivers its result.
  if (state->Cancelled && !state->Done) throw EHttpJsonClientException("The request was cancelled.");
  if (!state->Error.empty()) throw EHttpJsonClientException(state->Error);
  // Reached only with an answer, so after a throw these members keep the values of the answer
  // before it.
  FLastStatusCode = state->Status;
  FLastStatusText = state->StatusText;
  FLastRetryAfter = RetryAfterSeconds(state->RetryAfter);
  aResponseText = state->Body;
  return state->Status;
}

}  // namespace vc

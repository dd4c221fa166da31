// The error-report upload against a stand-in service on 127.0.0.1 (a Python
// http.server whose answers each case sets), and the JSON client under it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/main_frm.h"
#include "app/qm_utils_exception_uploader.h"
#include "app/qm_utils_http_json.h"
#include "app_test_environment.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_system.h"
#include "runtime/qm_utils_process_lock.h"
#include "runtime/qt/dm_unit.h"
#include "support/temp_folder.h"

extern char** environ;

namespace vc {
namespace {

using nlohmann::json;
using testing::TTempFolder;
using Clock = std::chrono::steady_clock;

const std::string kBom = "\xEF\xBB\xBF";

std::string ReadFile(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Base64Decode(const std::string& aText) {
  return QByteArray::fromBase64(QByteArray::fromStdString(aText)).toStdString();
}

// Runs the GUI thread's events (the requests live there) until aDone or
// aMilliseconds passed; returns aDone().
bool RunUntil(const std::function<bool()>& aDone, int aMilliseconds = 30000) {
  const auto end = Clock::now() + std::chrono::milliseconds(aMilliseconds);
  while (!aDone()) {
    if (Clock::now() > end) return aDone();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void RunFor(int aMilliseconds) {
  RunUntil([] { return false; }, aMilliseconds);
}

// A child process with a pipe on its standard input; closing the pipe ends
// the stand-ins used here.
class TChild {
public:
  TChild(std::vector<std::string> aArgv, bool aReadLine) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& a : aArgv) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&fPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    fIn = in[1];
    fOut = out[0];
    if (aReadLine && fPid > 0) {
      char c;
      while (read(fOut, &c, 1) == 1 && c != '\n') fLine += c;
    }
  }
  ~TChild() { Stop(); }
  void Stop() {
    if (fIn >= 0) close(fIn);
    fIn = -1;
    if (fOut >= 0) close(fOut);
    fOut = -1;
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
    fPid = -1;
  }
  const std::string& Line() const { return fLine; }
  bool Running() const { return fPid > 0; }

private:
  pid_t fPid = -1;
  int fIn = -1, fOut = -1;
  std::string fLine;
};

// The stand-in service: answers from a configuration, logs every request.
class TStubServer {
public:
  explicit TStubServer(const std::string& aFolder)
      : fConfig(aFolder + "/stub-config.json"), fLog(aFolder + "/stub-log.jsonl") {
    Configure({{"accept", {{"status", 200}, {"body", R"({"ok": true, "data": {"status": "accept"}})"}}},
               {"upload", {{"status", 200}, {"body", R"({"ok": true})"}}}});
    std::ofstream(fLog).flush();
    fChild = std::make_unique<TChild>(
        std::vector<std::string>{"/usr/bin/python3", std::string(VC_SOURCE_DIR) + "/tests/app/oracle/report_stub_server.py",
                                 fConfig, fLog},
        true);
    if (fChild->Line().rfind("PORT ", 0) == 0) fPort = std::stoi(fChild->Line().substr(5));
  }
  bool Started() const { return fPort > 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(fPort); }
  void Configure(const json& aConfig) {
    const std::string temp = fConfig + ".new";
    std::ofstream(temp) << aConfig.dump();
    std::rename(temp.c_str(), fConfig.c_str());
  }
  std::vector<json> Requests() const {
    std::vector<json> requests;
    std::ifstream in(fLog);
    std::stringstream text;
    text << in.rdbuf();
    // Only lines the server has finished: the last may be under way.
    const std::string log = text.str();
    for (size_t from = 0, end; (end = log.find('\n', from)) != std::string::npos; from = end + 1)
      if (end > from) requests.push_back(json::parse(log.substr(from, end - from)));
    return requests;
  }
  std::vector<json> Uploads() const {
    std::vector<json> uploads;
    for (const json& r : Requests())
      if (!r["content"].is_null()) uploads.push_back(r);
    return uploads;
  }

private:
  std::string fConfig, fLog;
  std::unique_ptr<TChild> fChild;
  int fPort = 0;
};

json Answer(int aStatus, const std::string& aBody, int aDelay = 0) {
  return {{"status", aStatus}, {"body", aBody}, {"delay_ms", aDelay}};
}

const std::vector<std::string> kBaseKeys = {"actor_type", "actor_id", "os",       "os_version",  "os_architecture",
                                            "product",    "app_ver",  "device_id", "build_target"};

std::vector<std::string> Keys(std::vector<std::string> aKeys, std::initializer_list<const char*> aMore) {
  for (const char* k : aMore) aKeys.emplace_back(k);
  return aKeys;
}

// ---- decisions without a network --------------------------------------------

TEST(UploadDecisions, TheAcceptCheckReadsJsonOrText) {
  using S = TServerAcceptInfo;
  const struct {
    int Status;
    const char* Body;
    S Expected;
  } kCases[] = {
      {200, R"({"ok": true, "data": {"status": "Accept"}})", S::saiAccept},
      {200, R"({"ok": true, "data": {"status": "DISCARD"}})", S::saiDiscard},
      {200, R"({"ok": true, "data": {"status": "not_this_session"}})", S::saiNotThisSession},
      {200, R"({"ok": true, "data": {"status": "NotThisSession"}})", S::saiNotThisSession},
      {200, R"({"ok": false, "data": {"status": "accept"}})", S::saiUnknown},
      {200, R"({"ok": "true", "data": {"status": "accept"}})", S::saiUnknown},
      {200, R"({"ok": true})", S::saiUnknown},
      {200, R"({"ok": true, "data": {"state": "accept"}})", S::saiUnknown},
      {200, R"({"ok": true, "data": "accept"})", S::saiUnknown},
      // Not a JSON object: the text decides, in this order.
      {200, "ACCEPT", S::saiAccept},
      {200, "  we Accept reports\r\n", S::saiAccept},
      {200, "\"not_this_session\"", S::saiNotThisSession},
      {200, "NotThisSession", S::saiNotThisSession},
      {200, "discard", S::saiDiscard},
      {200, "[\"accept\"]", S::saiAccept},
      {200, "", S::saiUnknown},
      {200, "maybe", S::saiUnknown},
      {500, "accept", S::saiUnknown},
      {0, "No connection", S::saiUnknown},
  };
  for (const auto& c : kCases) EXPECT_EQ(AcceptStateFromResponse(c.Status, c.Body), c.Expected) << c.Body;
}

TEST(UploadDecisions, OnlyTurnedOnUploadsToHttpsOrLoopbackStart) {
  const struct {
    bool On;
    const char* Url;
    bool Wanted;
  } kCases[] = {
      {false, "https://reports.vellumcraft.example", false},
      {true, "", false},
      {true, "https://reports.vellumcraft.example", true},
      {true, "HTTPS://reports.vellumcraft.example/api/", true},
      {true, "http://reports.vellumcraft.example", false},
      {true, "http://127.0.0.1:8080", true},
      {true, "http://127.3.4.5", true},
      {true, "http://localhost:9", true},
      {true, "http://[::1]:9", true},
      {true, "http://127.0.0.1.reports.example", false},
      {true, "http://10.0.0.1", false},
      {true, "ftp://127.0.0.1", false},
      {true, "file:///etc/passwd", false},
      {true, "https://user:secret@reports.vellumcraft.example", false},
      {true, "https://", false},
      {true, "reports.vellumcraft.example", false},
  };
  TAppSettings settings;
  for (const auto& c : kCases) {
    settings.ErrorReportUpload = c.On;
    settings.ErrorReportServiceUrl = c.Url;
    EXPECT_EQ(TExceptionUploader::UploadWanted(settings), c.Wanted) << c.On << " " << c.Url;
  }
}

TEST(UploadJson, EveryCharacterOutsidePrintableAsciiIsAnEscapeAndMembersKeepTheirOrder) {
  const struct {
    std::string Text;
    std::string Expected;
  } kCases[] = {
      {"plain / text", R"("plain / text")"},
      {"quote \" back \\", R"("quote \" back \\")"},
      {"line\nbreak\ttab\r\x01", R"("line\u000abreak\u0009tab\u000d\u0001")"},
      {"\x7f", "\"\x7f\""},
      {"\xC3\xA9", R"("\u00e9")"},
      {"\xE2\x82\xAC", R"("\u20ac")"},
      {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
      {"\xFF", R"("\ufffd")"},
      {"\xC3", R"("\ufffd")"},
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
  };
  for (const auto& c : kCases) EXPECT_EQ(JsonAsciiText(c.Text), c.Expected) << c.Expected;
  nlohmann::ordered_json j;
  j["z"] = "1";
  j["a"] = true;
  j["m"] = nlohmann::ordered_json::array({1, nullptr, "x"});
  EXPECT_EQ(JsonAsciiText(j), R"({"z":"1","a":true,"m":[1,null,"x"]})");
}

TEST(UploadJson, TheBasePayloadDescribesThisInstallationWithoutTheRawMachineId) {
  TTempFolder folder;
  TExceptionUploaderOptions options;
  options.ErrorFolder = folder.Path();
  options.Timings.StartDelay = 600000;
  TExceptionUploaderInstance uploader(options);
  const nlohmann::ordered_json base = uploader.BuildBasePayload();
  std::vector<std::string> keys;
  for (auto it = base.begin(); it != base.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, kBaseKeys);
  for (const auto& item : base) EXPECT_TRUE(item.is_string());
  EXPECT_EQ(base["os"], "linux");
  EXPECT_EQ(base["product"], "Vellumcraft");
  EXPECT_EQ(base["app_ver"], TSystemUtils::AppVersion());
  EXPECT_EQ(base["build_target"], "x64");
  EXPECT_EQ(base["os_architecture"], TSystemUtils::GetOSArchitecture());
  const std::string version = base["os_version"];
  int major = -1, minor = -1;
  char rest = 0;
  EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d%c", &major, &minor, &rest), 2) << version;
  EXPECT_EQ(base["device_id"], GetMachineGuidText());
  std::string machineId = ReadFile("/etc/machine-id");
  while (!machineId.empty() && machineId.back() == '\n') machineId.pop_back();
  if (!machineId.empty()) {
    EXPECT_EQ(std::string(base["device_id"]).find(machineId), std::string::npos);
  }
}

// ---- the JSON client ----------------------------------------------------------

class HttpJsonClient : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fServer.Started()); }
  TTempFolder fFolder;
  TStubServer fServer{fFolder.Path()};
};

TEST_F(HttpJsonClient, PostsWithItsHeadersAndRecordsStatusTextAndRetryAfter) {
  const struct {
    const char* RetryAfter;  // null: no header
    int Expected;
  } kCases[] = {{" 120 ", 120}, {"7", 7}, {"soon", 0}, {"Wed, 21 Oct 2026 07:28:00 GMT", 0}, {nullptr, 0}};
  for (const auto& c : kCases) {
    json config = {{"upload", Answer(503, R"({"ok": false})")}};
    if (c.RetryAfter) config["headers"] = {{"Retry-After", c.RetryAfter}};
    fServer.Configure(config);
    // Trailing slashes of the base go; a path without "/" gets one.
    THttpJsonClient client(fServer.Url() + "//");
    EXPECT_EQ(client.BaseUrl(), fServer.Url());
    std::string text;
    EXPECT_EQ(client.PostJson("error.php", nlohmann::ordered_json{{"content", "x"}}, text), 503);
    EXPECT_EQ(text, R"({"ok": false})");
    EXPECT_EQ(client.LastStatusCode(), 503);
    EXPECT_EQ(client.LastStatusText(), "Service Unavailable");
    EXPECT_EQ(client.LastRetryAfter(), c.Expected) << (c.RetryAfter ? c.RetryAfter : "(none)");
  }
  const std::vector<json> requests = fServer.Requests();
  ASSERT_EQ(requests.size(), std::size(kCases));
  const json& headers = requests[0]["headers"];
  EXPECT_EQ(requests[0]["path"], "/error.php");
  EXPECT_EQ(headers["User-Agent"], "Quillmark Client/1.0");
  EXPECT_EQ(headers["Content-Type"], "application/json");
  EXPECT_EQ(headers["Accept"], "application/json");
  EXPECT_EQ(headers["Cache-Control"], "no-cache");
  EXPECT_EQ(headers["Pragma"], "no-cache");
  EXPECT_EQ(Base64Decode(requests[0]["raw"]), R"({"content":"x"})");
}

TEST_F(HttpJsonClient, TransportFailuresRaiseAndRefusedAddressesSendNothing) {
  // A port nobody listens on.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  const int closedPort = ntohs(a.sin_port);
  close(s);

  fServer.Configure({{"upload", Answer(200, R"({"ok": true})", 1500)}});
  const struct {
    std::string Url;
    THttpJsonTimeouts Timeouts;
    const char* Why;
  } kCases[] = {
      {"http://127.0.0.1:" + std::to_string(closedPort), {}, "refused"},
      {fServer.Url(), {2000, 300}, "answer too slow"},
      {"http://reports.vellumcraft.example", {}, "plain http off loopback"},
      {"ftp://127.0.0.1", {}, "no web address"},
  };
  for (const auto& c : kCases) {
    THttpJsonClient client(c.Url, c.Timeouts);
    std::string text = "stale";
    const auto start = Clock::now();
    EXPECT_THROW(client.PostJson("/error.php", nlohmann::ordered_json{{"content", "x"}}, text),
                 EHttpJsonClientException)
        << c.Why;
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1400)) << c.Why;
    EXPECT_EQ(text, "") << c.Why;
  }
  // Only the slow answer's request reached the service.
  EXPECT_EQ(fServer.Requests().size(), 1u);
  // A slow answer inside the time-outs is taken.
  fServer.Configure({{"upload", Answer(200, R"({"ok": true})", 600)}});
  THttpJsonClient client(fServer.Url(), {300, 3000});
  std::string text;
  EXPECT_EQ(client.PostJson("/error.php", nlohmann::ordered_json{{"content", "x"}}, text), 200);
}

TEST_F(HttpJsonClient, AWorkerWaitsForTheGuiThreadAndCancelEndsItsWaitAtOnce) {
  fServer.Configure({{"upload", Answer(200, "{\"ok\": true, \"n\": \"\xC3\xA9\"}")}});
  int status = -1;
  std::string text;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    THttpJsonClient client(fServer.Url());
    status = client.PostJson("/error.php", nlohmann::ordered_json{{"content", "x"}}, text);
    done = true;
  });
  EXPECT_TRUE(RunUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(status, 200);
  EXPECT_EQ(text, "{\"ok\": true, \"n\": \"\xC3\xA9\"}");

  fServer.Configure({{"upload", Answer(200, R"({"ok": true})", 5000)}});
  THttpJsonClient slow(fServer.Url());
  std::atomic<bool> raised{false};
  done = false;
  std::thread waiting([&] {
    try {
      std::string ignored;
      slow.PostJson("/error.php", nlohmann::ordered_json{{"content", "x"}}, ignored);
    } catch (const EHttpJsonClientException&) {
      raised = true;
    }
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] { return fServer.Requests().size() == 2; }));
  const auto start = Clock::now();
  slow.Cancel();
  EXPECT_TRUE(RunUntil([&] { return done.load(); }, 1000));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  waiting.join();
  EXPECT_TRUE(raised);
  RunFor(50);  // the abort runs on the GUI thread
}

// ---- the uploader ---------------------------------------------------------------

class Uploader : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(fServer.Started()); }
  // A stopped uploader may leave a request in flight: its abort and the
  // reply's deletion are queued on the GUI thread and run here, not after
  // the test's end where nothing runs them.
  void TearDown() override {
    RunFor(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TExceptionUploaderOptions Options() const {
    TExceptionUploaderOptions options;
    options.ServiceUrl = fServer.Url();
    options.ErrorFolder = fReports.Path();
    options.Timings = {0, 0, 400, 150};
    return options;
  }
  std::unique_ptr<TExceptionUploaderInstance> Start() { return Start(Options()); }
  std::unique_ptr<TExceptionUploaderInstance> Start(const TExceptionUploaderOptions& aOptions) {
    return std::make_unique<TExceptionUploaderInstance>(aOptions);
  }
  std::string Report(const std::string& aName, const std::string& aText) {
    return fReports.Write(aName + ".error", aText);
  }
  std::string Result(const std::string& aName) const { return fReports.Path() + "/" + aName + ".prd"; }
  bool HasResult(const std::string& aName) const { return TExceptionUploaderInstance::EntryExists(Result(aName)); }
  std::string ResultText(const std::string& aName) const { return ReadFile(Result(aName)); }

  TTempFolder fReports{"vc-reports"};
  TTempFolder fServerFolder{"vc-stub"};
  TStubServer fServer{fServerFolder.Path()};
};

TEST_F(Uploader, WithoutReportsNothingIsSent) {
  auto uploader = Start();
  RunFor(600);  // several passes
  uploader.reset();
  EXPECT_TRUE(fServer.Requests().empty());
}

TEST_F(Uploader, ReportsUpToTheLimitAreUploadedLargerAndEmptyOnesOnlyMarked) {
  const struct {
    const char* Name;
    std::string Text;
    const char* Result;
    bool Sent;
  } kCases[] = {
      {"exact", std::string(524288, 'a'), "Uploaded OK", true},
      {"bom", kBom + std::string(524287, 'b') + "\xC3\xA9", "Ignored - Too Large", false},
      {"bom-exact", kBom + std::string(524288, 'c'), "Uploaded OK", true},
      {"over", std::string(524289, 'd'), "Ignored - Too Large", false},
      {"empty", "", "Ignored - Empty", false},
      {"bom-only", kBom, "Ignored - Empty", false},
  };
  for (const auto& c : kCases) Report(c.Name, c.Text);
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& c : kCases)
      if (!HasResult(c.Name)) return false;
    return true;
  }));
  uploader.reset();
  for (const auto& c : kCases) EXPECT_EQ(ResultText(c.Name), kBom + c.Result) << c.Name;
  std::vector<size_t> sent;
  for (const json& upload : fServer.Uploads()) sent.push_back(std::string(upload["content"]).size());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<size_t>{524288, 524288}));
  // One accept check before them, asked once for the run.
  const std::vector<json> requests = fServer.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["keys"], Keys(kBaseKeys, {"size", "accept_check"}));
}

TEST_F(Uploader, RequestBodiesKeepTheMemberOrderAndEscapeOutsidePrintableAscii) {
  const std::string text = "first line\nU+007F:\x7f \xC3\xA9 \xF0\x9F\x98\x80 \"quoted\" back\\slash";
  Report("one", text);
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return HasResult("one"); }));
  uploader.reset();
  const std::vector<json> requests = fServer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string check = Base64Decode(requests[0]["raw"]);
  EXPECT_NE(check.find(R"("size":"0","accept_check":true})"), std::string::npos) << check;
  const std::string raw = Base64Decode(requests[1]["raw"]);
  EXPECT_NE(raw.find(R"("content":"first line\u000aU+007F:)" "\x7f" R"( \u00e9 \ud83d\ude00 \"quoted\" back\\slash"})"),
            std::string::npos)
      << raw;
  for (unsigned char c : raw) EXPECT_TRUE(c >= 0x20 && c <= 0x7F) << int(c);
  // Python's json reads the members in the order sent, and the text as written.
  EXPECT_EQ(requests[1]["keys"], Keys(kBaseKeys, {"content"}));
  EXPECT_EQ(requests[1]["content"], text);
  EXPECT_EQ(requests[1]["device_id"], GetMachineGuidText());
  EXPECT_EQ(ResultText("one"), kBom + "Uploaded OK");
}

TEST_F(Uploader, AnAcceptAsJsonInAnyCaseOrAsPlainTextLeadsToUploads) {
  for (const char* accept : {R"({"ok": true, "data": {"status": "Accept"}})", "ACCEPT"}) {
    TTempFolder reports;
    fServer.Configure({{"accept", Answer(200, accept)}, {"upload", Answer(200, R"({"ok": true})")}});
    reports.Write("r.error", "report");
    auto options = Options();
    options.ErrorFolder = reports.Path();
    auto uploader = Start(options);
    EXPECT_TRUE(RunUntil([&] { return TExceptionUploaderInstance::EntryExists(reports.Path() + "/r.prd"); })) << accept;
    uploader.reset();
    EXPECT_EQ(ReadFile(reports.Path() + "/r.prd"), kBom + "Uploaded OK") << accept;
  }
  EXPECT_EQ(fServer.Uploads().size(), 2u);
}

TEST_F(Uploader, AnUnknownAnswerAsksAgainForTheNextReportAndSendsNothing) {
  fServer.Configure({{"accept", Answer(200, R"({"ok": false})")}});
  for (const char* name : {"a", "b", "c"}) Report(name, "report");
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return fServer.Requests().size() >= 3; }));
  uploader.reset();
  for (const json& r : fServer.Requests()) EXPECT_EQ(r["keys"], Keys(kBaseKeys, {"size", "accept_check"}));
  for (const char* name : {"a", "b", "c"}) EXPECT_FALSE(HasResult(name)) << name;
}

TEST_F(Uploader, DiscardMarksEveryPendingReportAtOnceAndLaterOnesInTheNextPass) {
  fServer.Configure({{"accept", Answer(200, R"({"ok": true, "data": {"status": "discard"}})")}});
  for (const char* name : {"a", "b", "c"}) Report(name, "report");
  fReports.Write("done.error", "report");
  fReports.Write("done.prd", kBom + "Uploaded OK");
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return HasResult("a") && HasResult("b") && HasResult("c"); }));
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(ResultText(name), kBom + "Ignored - Server Discard") << name;
  EXPECT_EQ(ResultText("done"), kBom + "Uploaded OK");
  Report("later", "report");
  ASSERT_TRUE(RunUntil([&] { return HasResult("later"); }));
  uploader.reset();
  EXPECT_EQ(ResultText("later"), kBom + "Ignored - Server Discard");
  // The answer holds for the run: asked once, nothing uploaded.
  EXPECT_EQ(fServer.Requests().size(), 1u);
}

TEST_F(Uploader, TenOfElevenReportsAreHandledInARun) {
  for (int i = 0; i < 11; ++i) Report("r" + std::to_string(i), "report " + std::to_string(i));
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return uploader->HandledCount() == 10; }));
  RunFor(500);  // more passes would upload the last one
  EXPECT_TRUE(uploader->Finished());
  uploader.reset();
  int results = 0;
  for (int i = 0; i < 11; ++i) results += HasResult("r" + std::to_string(i));
  EXPECT_EQ(results, 10);
  EXPECT_EQ(fServer.Uploads().size(), 10u);
}

TEST_F(Uploader, AFailedUploadKeepsNoResultWaitsAndIsTriedAgainInTheNextPass) {
  fServer.Configure({{"accept", Answer(200, "accept")},
                     {"upload", Answer(200, R"({"ok": true})")},
                     {"rules", json::array({{{"contains", "boom"}, {"status", 500}, {"body", "oops"}, {"times", 1}}})}});
  Report("a", "boom");
  Report("b", "fine");
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return HasResult("a") && HasResult("b"); }));
  uploader.reset();
  EXPECT_EQ(ResultText("a"), kBom + "Uploaded OK");
  std::vector<json> uploads = fServer.Uploads();
  ASSERT_EQ(uploads.size(), 3u);
  // The failure is followed by the shortened failure wait, then the walk
  // goes on; the failed report comes again in a later pass.
  size_t failed = 0;
  while (failed < uploads.size() && uploads[failed]["content"] != "boom") ++failed;
  ASSERT_LT(failed, 2u);
  EXPECT_EQ(uploads.back()["content"], "boom");
  const double gap = uploads[failed + 1]["time"].get<double>() - uploads[failed]["time"].get<double>();
  EXPECT_GE(gap, 0.38);
}

TEST_F(Uploader, NotThisSessionEndsTheThreadAndFreesTheLock) {
  fServer.Configure({{"accept", Answer(200, R"({"ok": true, "data": {"status": "not_this_session"}})")}});
  Report("a", "report");
  Report("b", "report");
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return uploader->Finished(); }));
  EXPECT_EQ(fServer.Requests().size(), 1u);
  EXPECT_FALSE(HasResult("a"));
  TFileProcessLock other(fReports.Path(), "error_uploader.lock", "test");
  EXPECT_TRUE(other.TryLock());
}

TEST_F(Uploader, StoppingDuringAnyWaitOrRequestReturnsAtOnce) {
  const struct {
    const char* Stage;
    TExceptionUploaderTimings Timings;
    json Upload;
    bool WithReport;
  } kCases[] = {
      {"start", {60000, 0, 0, 0}, Answer(200, R"({"ok": true})"), true},
      {"after upload", {0, 60000, 0, 0}, Answer(200, R"({"ok": true})"), true},
      {"after failure", {0, 0, 60000, 0}, Answer(500, "no"), true},
      {"between passes", {0, 0, 0, 60000}, Answer(200, R"({"ok": true})"), false},
      {"request", {0, 0, 0, 0}, Answer(200, R"({"ok": true})", 8000), true},
  };
  for (const auto& c : kCases) {
    TTempFolder reports;
    if (c.WithReport) reports.Write("r.error", "report");
    fServer.Configure({{"accept", Answer(200, "accept")}, {"upload", c.Upload}});
    const size_t before = fServer.Requests().size();
    auto options = Options();
    options.ErrorFolder = reports.Path();
    options.Timings = c.Timings;
    auto uploader = Start(options);
    // Into the wait: the upload was asked for (or nothing is to do).
    if (c.WithReport && c.Timings.StartDelay == 0)
      ASSERT_TRUE(RunUntil([&] { return fServer.Requests().size() == before + 2; })) << c.Stage;
    else
      RunFor(200);
    const auto start = Clock::now();
    uploader.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << c.Stage;
  }
  RunFor(50);
}

TEST_F(Uploader, LinksAtReportOrResultNamesAreLeftAloneAndNotUploaded) {
  const std::string secret = fServerFolder.Write("secret.txt", "not a report");
  Report("linked", "report behind a link");
  ASSERT_EQ(symlink(secret.c_str(), Result("linked").c_str()), 0);
  Report("dangling", "report behind a dangling link");
  const std::string nowhere = fServerFolder.Path() + "/nowhere.txt";
  ASSERT_EQ(symlink(nowhere.c_str(), Result("dangling").c_str()), 0);
  ASSERT_EQ(symlink(secret.c_str(), (fReports.Path() + "/planted.error").c_str()), 0);
  Report("plain", "an ordinary report");
  auto uploader = Start();
  ASSERT_TRUE(RunUntil([&] { return HasResult("plain"); }));
  RunFor(400);  // further passes
  uploader.reset();
  const std::vector<json> uploads = fServer.Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["content"], "an ordinary report");
  EXPECT_EQ(ReadFile(secret), "not a report");
  EXPECT_FALSE(TExceptionUploaderInstance::EntryExists(nowhere));
  char target[512] = {};
  ASSERT_GT(readlink(Result("dangling").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), nowhere);
  EXPECT_FALSE(HasResult("planted"));
}

TEST_F(Uploader, WhileAnotherProcessHoldsTheLockThisOneWaits) {
  Report("a", "report");
  const std::string lockFile = fReports.Path() + "/error_uploader.lock";
  TChild holder({"/usr/bin/python3", "-c",
                 "import fcntl, sys\n"
                 "f = open(sys.argv[1], 'a')\n"
                 "fcntl.flock(f, fcntl.LOCK_EX)\n"
                 "print('locked', flush=True)\n"
                 "sys.stdin.read()\n",
                 lockFile},
                true);
  ASSERT_EQ(holder.Line(), "locked");
  auto uploader = Start();
  RunFor(600);  // several passes
  EXPECT_TRUE(fServer.Requests().empty());
  EXPECT_FALSE(HasResult("a"));
  holder.Stop();
  EXPECT_TRUE(RunUntil([&] { return HasResult("a"); }));
  uploader.reset();
  EXPECT_EQ(fServer.Uploads().size(), 1u);
}

TEST_F(Uploader, TheMainWindowStartsItOnlyWhenTheUserTurnedItOn) {
  testing::TPrivateUserFolders folders;
  Tdm dm;
  for (const bool on : {false, true}) {
    TAppSettings settings;
    settings.ErrorReportUpload = on;
    settings.ErrorReportServiceUrl = fServer.Url();
    {
      TMainFormVellumcraft window(settings);
      EXPECT_EQ(TExceptionUploader::GetState() == TSingletonState::ssCreated, on);
    }
  }
  // The program's uploader waits its first 20 s; stopping it is at once.
  const auto start = Clock::now();
  TExceptionUploader::Stop();
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(TExceptionUploader::GetState(), TSingletonState::ssFreed);
  EXPECT_TRUE(fServer.Requests().empty());
}

}  // namespace
}  // namespace vc

/*
 * Checks the error reporter: the text of a report, the rules for writing it to a folder, the
 * context collected for it, and the reports left by failures that end the process. The handler and
 * the clock are shared by the whole process, so the fixture sets a fixed time, environment and
 * folder before each of its tests and puts the normal ones back afterwards. Fatal failures cannot
 * happen in the test process itself. RunChild therefore starts this same program again, restricted
 * to ExceptionHandlerChild.Fail, and the parent reads the report the child left in the folder.
 */
#include "runtime/utils_exceptionhandler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/threading_threadlist.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_format.h"
#include "runtime_test_support.h"

extern char** environ;

namespace vc {
namespace {

using test::ReadFile;
using test::TTempFolder;

// kStart is passed to the handler as the start of the run; kNow, 8 minutes and 9.123 seconds
// later, is what the clock shows.
const TDateTime kStart = TClock::EncodeDateTime(2026, 5, 6, 7, 0, 0, 0);
const TDateTime kNow = TClock::EncodeDateTime(2026, 5, 6, 7, 8, 9, 123);

// Every value that would otherwise depend on the machine is a constant, since the golden report is
// compared with the whole text. Changing one may mean changing that report too.
TReportEnvironment FixedEnvironment(const std::string& aErrorFolder) {
  TReportEnvironment env;
  env.OS = "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64)";
  env.Architecture = "IntelX64";
  env.SystemLanguageId = 1033;
  env.SystemLanguageName = "English (United States)";
  env.UserLanguageId = 1031;
  env.UserLanguageName = "German (Germany)";
  env.DiskKnown = true;
  env.DiskTotal = 500ull << 30;
  env.DiskFree = 123456789012ull;
  env.AppName = "Vellumcraft";
  env.AppVersion = "16.0.0.0";
  env.AppPath = "/opt/vellumcraft/bin/vellumcraft";
  env.ModulePath = "/opt/vellumcraft/bin/vellumcraft";
  env.ModuleHash = "0123456789abcdef0123456789abcdef";
  env.Params = {"/home/user/Fonts/Sample.ttf", "--second"};
  // Five days before kStart, recent enough for reports to be written.
  env.BuildDate = TClock::EncodeDateTime(2026, 5, 1, 0, 0, 0, 0);
  env.ErrorFolder = aErrorFolder;
  env.ReportBaseName = "Vellumcraft";
  return env;
}

// A fixed clock, environment and empty context; the error folder is private
// to the test.
class ExceptionHandlerTest : public ::testing::Test {
protected:
  // The clock is replaced first, so whatever the following calls record already carries the fixed
  // time.
  void SetUp() override {
    TClock::SetNowProvider([] { return kNow; });
    TExceptionHandler::ResetForTesting(kStart);
    TExceptionHandler::SetEnvironment(FixedEnvironment(fFolder.Path()));
    TExceptionHandler::SetHooks({});
  }
  // Runs before fFolder is destroyed, so the handler no longer points at the folder when it is
  // removed.
  void TearDown() override {
    TClock::SetNowProvider({});
    TExceptionHandler::SetHooks({});
    TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
  }

  TTempFolder fFolder;
};

// Replaces what differs between runs (the main thread's id and the time of
// its registry record) with placeholders.
std::string Normalize(std::string aText) {
  TThreadObject main;
  EXPECT_TRUE(TThreadList::GetThreadObject(MainThreadId(), main));
  auto replaceAll = [&](const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contained the searched
    // text could not cause an endless loop.
    for (size_t pos = aText.find(from); pos != std::string::npos; pos = aText.find(from, pos + to.size()))
      aText.replace(pos, from.size(), to);
  };
  replaceAll(Format("%.8x", {MainThreadId()}), "{TID}");
  // The decimal id is replaced just inside its brackets; the bare digits might also occur within
  // another number.
  replaceAll("[tid=" + std::to_string(MainThreadId()) + "]", "[tid={TID}]");
  replaceAll(TClock::Format("yyyy-mm-dd hh:nn:ss:zzz", main.LastStateChange), "{REGISTERED}");
  // Of the threads, only the main thread's line (other tests of the same
  // run leave records of their threads).
  const size_t threads = aText.find("Threads:\r\n");
  if (threads != std::string::npos) {
    // Skips the heading: "Threads:" and its CR LF are 10 characters. The loop then goes line by
    // line up to the blank line that closes the section.
    size_t line = threads + 10;
    while (line < aText.size() && aText.compare(line, 2, "\r\n") != 0) {
      const size_t end = aText.find("\r\n", line) + 2;
      // find may hit a later line or nothing at all. Both give a position at or past end, so the
      // comparison means "in this line". After an erase, line stays put because the next line has
      // moved up to it.
      if (aText.find(" : MainVCL - ", line) < end)
        line = end;
      else
        aText.erase(line, end - line);
    }
  }
  return aText;
}

TEST_F(ExceptionHandlerTest, ReportTextMatchesGolden) {
  TExceptionHandler::StoreInfo("Vellumcraft", "Initialize");
  TExceptionHandler::StoreInfo("Stage", "Loading");
  TExceptionHandler::StoreInfo("Vellumcraft", "Done");
  TExceptionHandler::StoreTrail("File", "Open", "Sample.ttf");
  TExceptionHandler::StoreTrail("Edit", "Move points", "");
  // One lock stays open and the other is ended, so the report is built with both kinds present.
  TExceptionHandler::BeginDBLock("glyph store", true);
  TExceptionHandler::BeginDBLock("kerning", false);
  EXPECT_TRUE(TExceptionHandler::EndDBLock("kerning"));
  TExceptionHandler::RegisterError();
  // A fixed text, because a real call stack would bring other addresses in each run.
  const std::string stack = "GetCallStackMadExcept:\r\n"
                            "./vellumcraft(_ZN2vc11TFontLoader4LoadEv+0x2a) [0x55d0c0ffee10]\r\n"
                            "./vellumcraft(main+0x10) [0x55d0c0ffee20]";
  const std::string text =
      TExceptionHandler::BuildReport(TReportSource::rsStoredException, "Exception EReadException\r\nTable too short", stack);

  // Every line ends in CR LF.
  for (size_t pos = text.find('\n'); pos != std::string::npos; pos = text.find('\n', pos + 1))
    ASSERT_TRUE(pos > 0 && text[pos - 1] == '\r') << "bare line feed at " << pos;
  std::string lf = Normalize(text);
  // The golden text uses plain line feeds. Just the CR is erased, and the search goes on from the
  // same place, which now holds the LF.
  for (size_t pos = lf.find("\r\n"); pos != std::string::npos; pos = lf.find("\r\n", pos)) lf.erase(pos, 1);
  EXPECT_EQ(lf, ReadFile(std::string(VC_TEST_DATA_DIR) + "/runtime/error_report.golden"));
}

TEST_F(ExceptionHandlerTest, WritesAtMostTenReportsPerRun) {
  // The clock moves one millisecond per report, so every file has its name.
  int tick = 0;
  // Times count in days, and a day has 86400000 milliseconds.
  TClock::SetNowProvider([&] { return kNow + tick / 86400000.0; });
  std::string tenth;
  for (int i = 1; i <= 11; ++i) {
    tick = i;
    const std::string path = TExceptionHandler::WriteReport(TReportSource::rsStoredException, "failure " + std::to_string(i));
    // Kept apart because the eleventh call returns an empty path.
    if (i == 10) tenth = path;
    if (i == 11) {
      EXPECT_EQ(path, "");
    }
  }
  EXPECT_EQ(fFolder.Files().size(), 10u);
  // The eleventh error is still counted, although no report was written for it.
  EXPECT_EQ(TExceptionHandler::ErrorCount(), 11);
  const std::string text = ReadFile(tenth);
  // The report begins with the UTF-8 byte order mark, directly followed by the first heading.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Runtime:\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nError count  : 10\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nMessage:\r\nfailure 10\r\n"), std::string::npos);
  // The tenth report is made at tick 10, so 123 ms + 10 ms gives 133 in its name.
  EXPECT_EQ(fFolder.Files()[9], "Vellumcraft 20260506 070809 133.error");
  struct stat st {};
  ASSERT_EQ(stat(tenth.c_str(), &st), 0);
  // Readable and writable by the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ExceptionHandlerTest, SameMillisecondGivesTwoFiles) {
  // The first name is taken already; the writer forms it again with a later
  // time.
  std::atomic<int> calls{0};
  // The first 41 readings (calls 0 to 40) give 123 ms and the later ones 124. The writer thus
  // finds its first name taken and has to read the clock again until the name is free.
  TClock::SetNowProvider([&] { return kNow + (calls++ > 40 ? 1.0 / 86400000.0 : 0.0); });
  { std::ofstream(fFolder.Path() + "Vellumcraft 20260506 070809 123.error") << "older"; }
  const std::string path = TExceptionHandler::WriteReport(TReportSource::rsFrozen, "frozen");
  EXPECT_EQ(path, fFolder.Path() + "Vellumcraft 20260506 070809 124.error");
  // The existing report must keep its content.
  EXPECT_EQ(ReadFile(fFolder.Path() + "Vellumcraft 20260506 070809 123.error"), "older");
  EXPECT_NE(ReadFile(path).find("Source       : 6\r\n"), std::string::npos);
}

TEST_F(ExceptionHandlerTest, NothingWrittenOrCountedLongAfterTheBuild) {
  TReportEnvironment env = FixedEnvironment(fFolder.Path());
  // 101 days before the start is too old, while the fixture's five days are accepted.
  env.BuildDate = kStart - 101.0;
  TExceptionHandler::SetEnvironment(env);
  TExceptionHandler::StoreException("late");
  EXPECT_TRUE(fFolder.Files().empty());
  EXPECT_EQ(TExceptionHandler::ErrorCount(), 0);
}

TEST_F(ExceptionHandlerTest, NeverWritesThroughALink) {
  TTempFolder elsewhere;
  const std::string name = "Vellumcraft 20260506 070809 123.error";
  // The link has the exact name the next report would get and points to a target that does not
  // exist. Opening it for writing in the ordinary way would create that target in the other
  // folder.
  ASSERT_EQ(symlink((elsewhere.Path() + "target").c_str(), (fFolder.Path() + name).c_str()), 0);
  const std::string path = TExceptionHandler::WriteReport(TReportSource::rsStoredException, "linked");
  EXPECT_TRUE(elsewhere.Files().empty());
  // Two outcomes are accepted: no report at all, or one under another name.
  EXPECT_TRUE(path.empty() || path != fFolder.Path() + name);
  // Removes the link itself, not what it points to.
  std::remove((fFolder.Path() + name).c_str());
}

TEST_F(ExceptionHandlerTest, TrailKeepsTheFiftyMostRecent) {
  for (int i = 1; i <= 60; ++i) TExceptionHandler::StoreTrail("Cat", "event " + std::to_string(i), "");
  TReportLines lines;
  TExceptionHandler::ExportTrail(lines);
  // One heading and 50 entries. Of the 60 events the first ten were pushed out, so the list runs
  // from event 11 to event 60.
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "Trail (most recent last, capacity 50, 50 entries):");
  EXPECT_NE(lines[1].find("  Cat  event 11"), std::string::npos) << lines[1];
  EXPECT_NE(lines[50].find("  Cat  event 60"), std::string::npos) << lines[50];

  TExceptionHandler::ResetForTesting(kStart);
  lines.clear();
  TExceptionHandler::ExportTrail(lines);
  EXPECT_EQ(lines, TReportLines{"Trail: (empty)"});
}

TEST_F(ExceptionHandlerTest, InfoValuesKeepCreationAndCountChanges) {
  TExceptionHandler::StoreInfo("Stage", "one");
  // Two seconds later, so a first time of 07:08:09 and a change at 07:08:11 can be told apart.
  TClock::SetNowProvider([] { return kNow + 2.0 / 86400.0; });
  TExceptionHandler::StoreInfo("Stage", "two");
  TExceptionHandler::StoreInfo("stage", "other case");
  // Adds a further entry, even though the name exists, instead of updating the first one.
  TExceptionHandler::StoreInfoAlways("Stage", "again");
  TReportLines lines;
  TExceptionHandler::ExportInfo(lines);
  // A value stored twice shows its first time, the count and the last time; one stored once shows
  // a single time. Names differ by case, so "stage" is an entry of its own.
  EXPECT_EQ(lines, (TReportLines{"Info:", "Stage: two (2026-05-06 07:08:09 - [2] - 2026-05-06 07:08:11)",
                                 "stage: other case (2026-05-06 07:08:11)", "Stage: again (2026-05-06 07:08:11)", ""}));
}

TEST_F(ExceptionHandlerTest, DBLocksMatchOnlyTheCallingThreadsOpenLocks) {
  EXPECT_FALSE(TExceptionHandler::EndDBLock("never begun"));
  TExceptionHandler::BeginDBLock("store", false);
  // Starts as true, so the check fails if the other thread's call does not return false. The
  // thread is joined before the value is read.
  bool otherThread = true;
  std::thread([&] { otherThread = TExceptionHandler::EndDBLock("store"); }).join();
  EXPECT_FALSE(otherThread);
  EXPECT_TRUE(TExceptionHandler::EndDBLock("store"));
  EXPECT_FALSE(TExceptionHandler::EndDBLock("store"));  // already marked
}

TEST_F(ExceptionHandlerTest, ThreadLineOnlyForRegisteredThreads) {
  const std::string mainText = TExceptionHandler::BuildReport(TReportSource::rsStoredException, "m", "");
  EXPECT_NE(mainText.find("Thread       : MainVCL " + Format("%.8x", {MainThreadId()}) + "\r\n"), std::string::npos);
  std::string workerText;
  // A plain std::thread is not in the registry, so the report leaves the line out and the blank
  // line follows the source directly.
  std::thread([&] { workerText = TExceptionHandler::BuildReport(TReportSource::rsStoredException, "w", ""); }).join();
  EXPECT_EQ(workerText.find("Thread       :"), std::string::npos);
  EXPECT_NE(workerText.find("Source       : 1\r\n\r\nMessage:\r\nw\r\n"), std::string::npos);
}

// A reader polling the folder (the uploader, a test) sees each report whole
// from the moment it has its name, and only reports: nothing else is left.
TEST_F(ExceptionHandlerTest, AReportAppearsOnlyWhenComplete) {
  int tick = 0;
  TClock::SetNowProvider([&] { return kNow + tick / 86400000.0; });
  // Four MiB of text make each write last long enough for the reader to catch a report that got
  // its name too early.
  const std::string big(4 << 20, 'x');
  std::atomic<bool> done{false};
  // Filled by the reader and read after join, so it needs no lock.
  std::vector<std::pair<std::string, std::string>> seen;
  std::thread reader([&] {
    std::set<std::string> read;
    while (!done.load()) {
      // Each name is read once, when it is first seen, as that is when missing content would show.
      // The insert stands last in the condition, so names with another ending are not remembered.
      for (const std::string& name : fFolder.Files())
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".error") == 0 && read.insert(name).second)
          seen.emplace_back(name, ReadFile(fFolder.Path() + name));
    }
  });
  std::vector<std::string> written;
  for (int i = 1; i <= 5; ++i) {
    tick = i;
    written.push_back(TExceptionHandler::WriteReport(TReportSource::rsStoredException, big + std::to_string(i)));
  }
  done = true;
  reader.join();
  for (const auto& [name, text] : seen) EXPECT_EQ(text, ReadFile(fFolder.Path() + name)) << name;
  std::vector<std::string> names;
  for (const std::string& path : written) names.push_back(path.substr(fFolder.Path().size()));
  // The folder holds exactly the reports whose paths were returned, so no working file stays
  // behind.
  EXPECT_EQ(fFolder.Files(), names);
}

TEST_F(ExceptionHandlerTest, CrashReporterWritesTheExceptionFromAWorker) {
  // The exception is carried as a pointer and reported on another thread; class name and message
  // must both survive this.
  std::thread([] { TExceptionHandler::HandleException(std::make_exception_ptr(EWriteException("disk full"))); }).join();
  ASSERT_EQ(fFolder.Files().size(), 1u);
  const std::string text = ReadFile(fFolder.Path() + fFolder.Files()[0]);
  EXPECT_NE(text.find("Message:\r\nException EWriteException\r\ndisk full\r\n"), std::string::npos);
  EXPECT_NE(text.find("Additional Call Stack Information:\r\nGetCallStackMadExcept:\r\n"), std::string::npos);
}

TEST_F(ExceptionHandlerTest, ApplicationStateAndSectionsFromHooks) {
  TExceptionHandlerHooks hooks;
  hooks.ApplicationState = [] { return std::string("Terminated"); };
  // This hook throws. The exception must not reach the caller, and the next section must still be
  // exported.
  hooks.Monitors = []() -> TReportLines { throw std::runtime_error("no screens"); };
  hooks.ActiveForm = [] { return TReportLines{"Form         : TMainForm (MainForm)"}; };
  TExceptionHandler::SetHooks(hooks);
  TReportLines lines;
  TExceptionHandler::ExportMonitors(lines);
  TExceptionHandler::ExportActiveForm(lines);
  EXPECT_EQ(lines, (TReportLines{"", "Active form:", "Form         : TMainForm (MainForm)", ""}));
  // A terminating application drops the crash reporter's reports.
  TExceptionHandler::HandleException(EWriteException("at exit"));
  EXPECT_TRUE(fFolder.Files().empty());
}

TEST(ExceptionHandlerBasics, InstallsItsHandlersAndNamesExceptions) {
  TExceptionHandler::ReInit();
  EXPECT_NO_THROW(TExceptionHandler::CheckCorrectExceptionHandlers());
  // The program's own exception classes are named without their namespace, standard ones with
  // "std::".
  EXPECT_EQ(TExceptionHandler::ExceptionClassName(EConvertError("x")), "EConvertError");
  EXPECT_EQ(TExceptionHandler::ExceptionClassName(std::runtime_error("x")), "std::runtime_error");
  const TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  EXPECT_FALSE(env.OS.empty());
  EXPECT_EQ(env.AppName, "Vellumcraft");
  EXPECT_EQ(env.ReportBaseName, "Vellumcraft");
}

// --- Failures that end the process, run in a child process -------------------

// The child: installs the handlers with the error folder given by the parent
// and then fails as asked.
TEST(ExceptionHandlerChild, Fail) {
  const char* mode = std::getenv("VC_CHILD_FAILURE");
  const char* folder = std::getenv("VC_CHILD_ERROR_FOLDER");
  // In a normal run the variables are not set and the test is skipped.
  if (!mode || !folder) GTEST_SKIP() << "runs only as the child of a fatal-failure test";
  TReportEnvironment env = FixedEnvironment(folder);
  // The child runs with the real clock, so the constant build date would one day be too old and
  // the report would be dropped. One day before now stays recent.
  env.BuildDate = TClock::Now() - 1.0;
  TExceptionHandler::SetEnvironment(env);
  TExceptionHandler::ReInit();
  TExceptionHandler::StoreInfo("Vellumcraft", "Done");
  if (std::string(mode) == "signal") raise(SIGSEGV);
  // Gets out of the test body because RunChild switches off the catching of exceptions by the test
  // framework.
  if (std::string(mode) == "throw") throw EReadException("unhandled in main");
  FAIL() << "unknown mode";
}

// Runs this test program as a child with the failure mode; returns its wait
// status.
int RunChild(const std::string& aMode, const std::string& aFolder) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back("VC_CHILD_FAILURE=" + aMode);
  env.push_back("VC_CHILD_ERROR_FOLDER=" + aFolder);
  // Matters in builds with AddressSanitizer: a leak check at exit could change the child's exit
  // code.
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> envp;
  // envp points into the strings of env, so it is filled after the last push_back; a growing
  // vector would move the strings and leave the pointers dangling.
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // On Linux this path leads to the running program itself, whatever its name or folder.
  std::string self = "/proc/self/exe", filter = "--gtest_filter=ExceptionHandlerChild.Fail",
              uncaught = "--gtest_catch_exceptions=0";
  char* argv[] = {self.data(), filter.data(), uncaught.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and error output are discarded, so the child's expected failure does not appear in the
  // parent's log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error code directly. As a wait status, -1 does not count as a normal
  // exit, so it cannot pass for success.
  if (rc != 0) return -1;
  int status = 0;
  // Returns once the child has ended, so the folder can be examined without polling.
  waitpid(pid, &status, 0);
  return status;
}

TEST(ExceptionHandlerFatal, FatalSignalLeavesAReport) {
  TTempFolder folder;
  const int status = RunChild("signal", folder.Path());
  // Death by the signal and a non-zero exit code are both accepted; a normal exit with 0 is not.
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto files = folder.Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].rfind("Vellumcraft ", 0), 0u);
  const std::string text = ReadFile(folder.Path() + files[0]);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF" "Runtime:\r\nCrashed at   : ", 0), 0u);
  // Source 3 marks a failure that ended the process, in contrast to 1 for a stored exception.
  EXPECT_NE(text.find("Source       : 3\r\n"), std::string::npos);
  EXPECT_NE(text.find("Message:\r\nFatal signal 11 (SIGSEGV)\r\n"), std::string::npos);
}

TEST(ExceptionHandlerFatal, UnhandledExceptionLeavesAReportAndExitCodeOne) {
  TTempFolder folder;
  const int status = RunChild("throw", folder.Path());
  // The child must exit by itself; the default for an unhandled exception would be an abort, which
  // is death by a signal.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const auto files = folder.Files();
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadFile(folder.Path() + files[0]);
  EXPECT_NE(text.find("Source       : 3\r\n"), std::string::npos);
  EXPECT_NE(text.find("Message:\r\nEReadException: unhandled in main\r\n"), std::string::npos);
  // Info stored before the failure has to be part of the report.
  EXPECT_NE(text.find("Vellumcraft: Done ("), std::string::npos);
}

}  // namespace
}  // namespace vc

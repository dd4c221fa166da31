/*
 * Checks the system helpers: file name cleaning, user folders, file operations, launching,
 * registry values and date conversion. Tests that touch user folders or files work below a
 * ScopedUserFolders or TempDir object and build the expected paths from it. LaunchCapture stands
 * between the helpers and the desktop: while one is alive, launches and error dialogs end up in
 * its vectors. One test leaves it out on purpose and starts a real program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/file_io.h"
#include "platform/process.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/test_helpers.h"

namespace vc {
namespace {

using testing::ScopedUserFolders;
using testing::TempDir;

// Captures what would be launched and the error messages shown.
class LaunchCapture {
public:
  // Both callbacks capture this, so the object must stay where it is and outlive any launch or
  // message. aResult is what the hook reports as the outcome of a launch, so false plays a failed
  // start.
  LaunchCapture(bool aResult = true) {
    TSystemUtils::SetLaunchHook([this, aResult](const std::vector<std::string>& argv) {
      fLaunched.push_back(argv);
      return aResult;
    });
    SetMessageDlgFunction([this](const std::string& m, TMsgDlgType t, TMsgDlgButtons b, int) {
      EXPECT_EQ(t, TMsgDlgType::mtError);
      EXPECT_EQ(b, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
      fMessages.push_back(m);
      return static_cast<int>(mrOk);
    });
  }
  // The hooks are global. Left in place, they would write into a destroyed object and also keep
  // later tests from really starting programs.
  ~LaunchCapture() {
    TSystemUtils::SetLaunchHook(nullptr);
    SetMessageDlgFunction(nullptr);
  }
  std::vector<std::vector<std::string>> fLaunched;
  std::vector<std::string> fMessages;
};

TEST(MakeValidFileName, CleansNames) {
  // Name and extension share a limit of 255 bytes: 300 x with .ttf keeps 255 - 4 = 251, and an
  // extension of 300 leaves no room, which gives the fallback "file". Trimming also follows the
  // cut: 250 x and two spaces are cut at 251, and the space left at the end goes. A device name
  // gets its underscore when no extension is passed. The literal after \x7f is split because the c
  // would otherwise count as another hex digit.
  struct Case {
    std::string text, ext, expected;
  } cases[] = {
      {"  a:b?.  ", "", "ab"},
      {"con", "", "con_"},
      {"CoN", "", "CoN_"},
      {"LPT1", "", "LPT1_"},
      {"COM0", "", "COM0"},
      {"con", ".ttf", "con"},
      {"...", "", "file"},
      {"", "", "file"},
      {"a\tb\x7f" "c|d<e>f*g\"h/i\\j", "", "abcdefghij"},
      {"Grüße \xe2\x80\x93 Bold", "", "Grüße \xe2\x80\x93 Bold"},
      {std::string(300, 'x'), ".ttf", std::string(251, 'x')},
      {std::string(300, 'x'), std::string(300, 'e'), "file"},
      {std::string(250, 'x') + "  . y", ".otf", std::string(250, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeValidFileName(c.text, c.ext), c.expected) << c.text;
  // A cut never splits a character: 200 two-byte characters cut to 255 bytes
  // keep 127 whole characters.
  std::string umlauts;
  for (int i = 0; i < 200; ++i) umlauts += "\xc3\xbc";
  EXPECT_EQ(MakeValidFileName(umlauts).size(), 254u);
  EXPECT_EQ(TSystemUtils::GetValidFileName(" x/y "), "xy");
}

TEST(SystemUtils, VersionAndNames) {
  EXPECT_EQ(TSystemUtils::AppName(), "Vellumcraft");
  EXPECT_EQ(TSystemUtils::AppNameVersion(16, 0), "Vellumcraft 16");
  EXPECT_EQ(TSystemUtils::AppNameVersion(16, 2), "Vellumcraft 16.2");
  EXPECT_EQ(TSystemUtils::AppNameVersion(), "Vellumcraft 16");
  EXPECT_EQ(TSystemUtils::AppVersion(), "16.0.0.0");
  // The start values differ from the expected 16, 0 and 0, so an output left unwritten shows in
  // the sum: a skipped mi, for instance, gives 1610.
  int ma = 0, mi = 1, b = 1;
  TSystemUtils::AppVersion(ma, mi, b);
  EXPECT_EQ(ma * 100 + mi * 10 + b, 1600);
  EXPECT_EQ(TSystemUtils::GetOSPlatform(), "linux");
  EXPECT_NE(TSystemUtils::GetOSArchitecture(), "");
  EXPECT_EQ(TSystemUtils::AppPath().back(), '/');
  EXPECT_EQ(TSystemUtils::ModuleHash().size(), 32u);
  EXPECT_GT(TSystemUtils::LinkerTimestamp(), 45000.0);  // after 2023
  EXPECT_EQ(TSystemUtils::ExtractFileNameFromURL("https://example.org/files/x.zip"), "x.zip");
  EXPECT_EQ(TSystemUtils::ExtractFileNameFromURL("plain"), "plain");
  EXPECT_TRUE(TSystemUtils::IncludesCtrlCommand(ShiftBit(TShiftStateItem::ssCtrl) | ShiftBit(TShiftStateItem::ssShift)));
  EXPECT_FALSE(TSystemUtils::IncludesCtrlCommand(ShiftBit(TShiftStateItem::ssAlt)));
}

TEST(SystemUtils, FoldersFollowTheUserFoldersAndArePrivate) {
  ScopedUserFolders u;
  EXPECT_EQ(TSystemUtils::GetSettingsFolder(), u / "config/Quillmark/Vellumcraft/16.0");
  EXPECT_EQ(TSystemUtils::GetPublicSettingsFolder(), u / "data/Quillmark/Vellumcraft/16.0");
  EXPECT_EQ(TSystemUtils::PersonalFontsFolder(), u / "data/fonts");
  const std::string errors = TSystemUtils::ErrorFolder();
  EXPECT_EQ(errors, u / "data/Quillmark/Errors/");
  struct stat st;
  ASSERT_EQ(stat(errors.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: full access for the owner, none
  // for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string run = TSystemUtils::GetRuntimeFolder();
  EXPECT_EQ(run, u / "run/Vellumcraft");
  ASSERT_EQ(stat(run.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string path;
  EXPECT_TRUE(TSystemUtils::GetDataPath("Unicode", "Blocks.txt", path));
  EXPECT_EQ(path, u / "config/Quillmark/Vellumcraft/16.0/Unicode/Blocks.txt");
  // With the last argument true the result depends on the file being there; without it, the call
  // above succeeded for a missing file.
  EXPECT_FALSE(TSystemUtils::GetDataPath("Unicode", "Blocks.txt", path, true));
  // An output stream creates no folders, so this needs the Unicode folder to exist after the calls
  // above. The temporary closes the file at the end of the statement, before the next check.
  std::ofstream(path) << "x";
  EXPECT_TRUE(TSystemUtils::GetDataPath("Unicode", "Blocks.txt", path, true));
  EXPECT_TRUE(TSystemUtils::GetBestDataPath("Unicode", "Blocks.txt", path));
  EXPECT_EQ(path, u / "config/Quillmark/Vellumcraft/16.0/Unicode/Blocks.txt");
  EXPECT_FALSE(TSystemUtils::GetBestDataPath("Unicode", "Missing.txt", path));
}

TEST(SystemUtils, FontsFolderHelpers) {
  ScopedUserFolders u;
  // A bare name gets the system fonts folder in front, a name with a path keeps its own, and
  // trailing spaces go in both cases. Empty stays empty rather than turning into the folder.
  EXPECT_EQ(TSystemUtils::IncludeFontsFolder("arial.ttf  "), "/usr/share/fonts/arial.ttf");
  EXPECT_EQ(TSystemUtils::IncludeFontsFolder("/home/x/a.ttf "), "/home/x/a.ttf");
  EXPECT_EQ(TSystemUtils::IncludeFontsFolder(""), "");
  EXPECT_EQ(TSystemUtils::ExcludeFontsFolder("/usr/share/fonts/a.ttf"), "a.ttf");
  EXPECT_EQ(TSystemUtils::ExcludeFontsFolder("/USR/share/Fonts/a.ttf"), "a.ttf");
  // Just the folder itself is stripped. For a file in a subfolder the short name would no longer
  // lead back to it, so the full path stays.
  EXPECT_EQ(TSystemUtils::ExcludeFontsFolder("/usr/share/fonts/truetype/a.ttf"), "/usr/share/fonts/truetype/a.ttf");
  EXPECT_TRUE(TSystemUtils::InFontsFolder("/usr/share/fonts/truetype"));
  EXPECT_TRUE(TSystemUtils::InFontsFolder(u / "data/fonts"));
  // A common prefix is not enough; the match has to end at a folder boundary.
  EXPECT_FALSE(TSystemUtils::InFontsFolder("/usr/share/fontsextra"));
}

TEST(SystemUtils, UniqueNamesTempFilesAndDeleting) {
  TempDir t;
  std::ofstream(t / "a.ttf") << "a";
  EXPECT_EQ(TSystemUtils::ForceUniqueFileName(t / "b.ttf"), t / "b.ttf");
  EXPECT_EQ(TSystemUtils::ForceUniqueFileName(t / "a.ttf"), t / "a(1).ttf");
  std::ofstream(t / "a(1).ttf") << "a";
  EXPECT_EQ(TSystemUtils::ForceUniqueFileName(t / "a.ttf"), t / "a(2).ttf");
  EXPECT_EQ(TSystemUtils::GetFileSize(t / "a.ttf"), 1);
  EXPECT_THROW(TSystemUtils::GetFileSize(t / "none"), EInOutError);

  std::string tmp1, tmp2;
  ASSERT_TRUE(TSystemUtils::TryGetTempFileName(tmp1));
  // The first file already exists on disk at this point, so the second call has to find another
  // name.
  ASSERT_TRUE(TSystemUtils::TryGetTempFileName(tmp2));
  EXPECT_NE(tmp1, tmp2);
  EXPECT_TRUE(platform::FileExists(tmp1));
  TSystemUtils::DeleteFile(tmp1);
  // A missing file is a false result here but an exception from DeleteFile below.
  EXPECT_FALSE(TSystemUtils::TryDeleteFile(tmp1));
  EXPECT_THROW(TSystemUtils::DeleteFile(tmp1), EInOutError);
  TSystemUtils::DeleteFileEx(tmp2);
  EXPECT_FALSE(platform::FileExists(tmp2));

  // A file that cannot be deleted: five pauses (1.5 s in all), then a raise.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(TSystemUtils::DeleteFileEx(t / "never-there"), EInOutError);
  // The bound lies 50 ms under the nominal 1.5 s to leave room for timer inaccuracy.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1450));
}

TEST(SystemUtils, ReplaceFileSwapsTheTargetInOneStep) {
  TempDir t;
  std::ofstream(t / "new") << "new";
  std::ofstream(t / "old") << "old";
  TSystemUtils::ReplaceFile(t / "new", t / "old");
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(t / "old", bytes));
  EXPECT_EQ(bytes, "new");
  EXPECT_FALSE(platform::FileExists(t / "new"));

  std::ofstream(t / "src") << "src";
  TSystemUtils::ReplaceFileEx(t / "src", t / "fresh");
  ASSERT_TRUE(platform::ReadFileBytes(t / "fresh", bytes));
  EXPECT_EQ(bytes, "src");
  // The move above took src away, so the same call now fails on its source. The file is written
  // again below so that the next failure comes from the destination.
  EXPECT_THROW(TSystemUtils::ReplaceFileEx(t / "src", t / "fresh"), EFileNotFoundException);
  // A destination whose folder is missing: the error names both sides.
  std::ofstream(t / "src") << "src";
  try {
    TSystemUtils::ReplaceFileEx(t / "src", t / "missing/dest");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find("\r\nMove source: [" + t / "src" + "]\r\nMove destination: [" + t / "missing/dest" + "]"),
              std::string::npos)
        << e.Message();
  }
}

TEST(SystemUtils, LaunchingBuildsArgumentVectorsAndFiltersSchemes) {
  TempDir t;
  LaunchCapture cap;
  EXPECT_TRUE(TSystemUtils::ExecuteApplication("sh", "-c 'echo $HOME' \"a b\""));
  ASSERT_EQ(cap.fLaunched.size(), 1u);
  // Quotes group words and are removed, and $HOME stays as written because no shell expands it.
  // The program name is resolved to its full path.
  EXPECT_EQ(cap.fLaunched[0], (std::vector<std::string>{platform::FindProgram("sh"), "-c", "echo $HOME", "a b"}));

  cap.fLaunched.clear();
  EXPECT_TRUE(TSystemUtils::LaunchFile("https://example.org/x"));
  EXPECT_TRUE(TSystemUtils::LaunchFile("mailto:a@b.c"));
  EXPECT_FALSE(TSystemUtils::LaunchFile("javascript:alert(1)"));
  EXPECT_FALSE(TSystemUtils::LaunchFile("smb://host/share"));
  EXPECT_FALSE(TSystemUtils::LaunchFile(t / "missing.pdf"));
  std::ofstream(t / "doc.pdf") << "%PDF";
  EXPECT_TRUE(TSystemUtils::LaunchFile(t / "doc.pdf"));
  // Three of the six calls reach the hook: https, mailto and the existing file. The refused
  // schemes and the missing file return false before any launch.
  ASSERT_EQ(cap.fLaunched.size(), 3u);
  EXPECT_EQ(cap.fLaunched[2], (std::vector<std::string>{"xdg-open", t / "doc.pdf"}));

  TSystemUtils::LaunchExternal(t / "nothing.exe", "");
  TSystemUtils::OpenUserManualPDF();
  ASSERT_EQ(cap.fMessages.size(), 2u);
  EXPECT_EQ(cap.fMessages[0], "Can not open external application. File not found. " + t / "nothing.exe");
  // A match at position 0 tests for a prefix; the path that follows depends on the installation.
  EXPECT_EQ(cap.fMessages[1].rfind("Can not open user manual. File not found. ", 0), 0u);
}

TEST(SystemUtils, LaunchFailureIsReportedNotRaised) {
  TempDir t;
  LaunchCapture cap(false);
  // The file has to exist, or the message would be the one for a missing file instead of the
  // failed launch.
  std::ofstream(t / "tool") << "x";
  TSystemUtils::LaunchExternal(t / "tool", "the tool");
  ASSERT_EQ(cap.fMessages.size(), 1u);
  EXPECT_EQ(cap.fMessages[0], "Can not open the tool.");
}

TEST(SystemUtils, ExecuteApplicationStartsWithoutAShell) {
  // The second word joins an unquoted path and a quoted part into one argument, so a file
  // literally named $HOME shows that nothing was expanded.
  TempDir t;
  // No hook: the program really runs. touch gets the words literally.
  ASSERT_TRUE(TSystemUtils::ExecuteApplication("/usr/bin/touch", "'" + t / "a b" + "' " + t.Path() + "/'$HOME'"));
  // The program runs on its own, so the test polls for up to 3000 * 10 ms = 30 s. It waits for the
  // last argument, since touch handles them in order and "a b" is then there too.
  for (int i = 0; i < 3000 && !platform::FileExists(t / "$HOME"); ++i) usleep(10000);
  EXPECT_TRUE(platform::FileExists(t / "a b"));
  EXPECT_TRUE(platform::FileExists(t / "$HOME"));
  EXPECT_FALSE(TSystemUtils::ExecuteApplication(t / "not-a-program", "x"));
}

TEST(SystemUtils, RegistryValuesRoundTrip) {
  ScopedUserFolders u;
  // The old content shows that a failed read empties the output instead of leaving it alone.
  std::string v = "stale";
  const std::string key = "\\Software\\Quillmark\\Vellumcraft\\16.0\\Forms\\Main";
  EXPECT_FALSE(TSystemUtils::GetRegValue(platform::TRegRootKey::HKEY_CURRENT_USER, key, "Placement", v));
  EXPECT_EQ(v, "");
  // The explicit length keeps the zero byte inside the value; as a plain C string it would end
  // after one byte.
  TSystemUtils::SetRegValue(platform::TRegRootKey::HKEY_CURRENT_USER, key, "Placement", std::string("\x01\x00\x02", 3));
  EXPECT_TRUE(TSystemUtils::GetRegValue(platform::TRegRootKey::HKEY_CURRENT_USER, key, "Placement", v));
  EXPECT_EQ(v, std::string("\x01\x00\x02", 3));
  EXPECT_TRUE(platform::FileExists(u / "config/Quillmark/Vellumcraft/16.0/registry.json"));
  EXPECT_EQ(TSystemUtils::GetVellumcraftExeFileName(), "");
}

TEST(DateTimeConversions, UnixSecondsAndDays) {
  // Day 0 is 30 December 1899, which puts 1 January 1970 at day 25569. Below, 86400 + 43200
  // seconds are one and a half days.
  EXPECT_EQ(UnixToDateTimeDays(0), 25569.0);
  EXPECT_EQ(UnixToDateTimeDays(86400 + 43200), 25570.5);
  EXPECT_EQ(DateTimeToUnixSeconds(25570.5), 86400 + 43200);
  // This time is no exact fraction of a day in binary, so the way back has to absorb the rounding
  // error to hit the same second.
  EXPECT_EQ(DateTimeToUnixSeconds(UnixToDateTimeDays(1700000000)), 1700000000);
  {
    testing::ScopedEnv tz("TZ", "UTC-2");  // two hours east of UTC
    // The C library keeps the zone it has read, so it must be told to read TZ again, here and once
    // more after the variable's scope ends.
    tzset();
    EXPECT_DOUBLE_EQ(UnixToLocalDateTime(0), 25569.0 + 2.0 / 24.0);
  }
  tzset();
}

}  // namespace
}  // namespace vc

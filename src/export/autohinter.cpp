/*
 * Turns ini settings into a ttfautohint command line, runs it on the base class's thread and reads
 * progress out of its output. HintFont fills fParameters in a fixed order, settings before file
 * names, and then starts the thread. Output chunks arrive in DataAvailable, which gathers them in
 * fWriteData until a blank chunk closes the text. AppTerminated ends the run with the last
 * progress value and the done event.
 */
#include "export/autohinter.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/file_io.h"
#include "runtime/kbl_system.h"
#include "runtime/mem_ini_file.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

constexpr const char* kSection = "autohinting";
// A settings file larger than this is not read (the defaults hold).
constexpr int64_t kMaxSettingsSize = 1 << 20;

// Only the word "true", in upper or lower case, counts; "1" or "yes" reads as false.
bool IsTrue(const TMemIniFile& aIni, const char* aKey, const char* aDefault) {
  std::string value = aIni.ReadString(kSection, aKey, aDefault);
  for (char& c : value) c = char(std::tolower(static_cast<unsigned char>(c)));
  return value == "true";
}

}  // namespace

TTTFAutoHintRunner::TTTFAutoHintRunner() {
  fFileName = platform::FindProgram("ttfautohint");
  if (fFileName.empty()) fFileName = "ttfautohint";
  TSystemUtils::GetBestDataPath("ttfautohint", "ttfautohint.ini", fCFGName);
}

TTTFAutoHintRunner::~TTTFAutoHintRunner() {
  // The thread has to end here and not in a base destructor, because it calls this class's
  // overrides and uses fWriteData, which are gone once this destructor is done.
  Terminate();
  WaitFor(INFINITE);
  DestroyThread();
}

std::vector<std::string> TTTFAutoHintRunner::ParametersOf(const TMemIniFile& aIni) {
  auto number = [&](const char* aKey, int32_t aDefault) {
    // The cast fits the %u formats; a negative setting such as -1 would come out as 4294967295.
    return static_cast<uint32_t>(aIni.ReadInteger(kSection, aKey, aDefault));
  };
  std::vector<std::string> p;
  p.push_back("--verbose");
  // ttfautohint 1.8 refuses the old --latin-fallback; this is its successor.
  if (IsTrue(aIni, "latin-fallback", "false")) p.push_back("--fallback-script=latn");
  p.push_back(Format("--hinting-limit=%u", {number("hinting-limit", 200)}));
  if (IsTrue(aIni, "ignore-restrictions", "true")) p.push_back("--ignore-restrictions");
  p.push_back(Format("--hinting-range-min=%u", {number("hinting-range-min", 8)}));
  p.push_back(Format("--hinting-range-max=%u", {number("hinting-range-max", 50)}));
  if (IsTrue(aIni, "no-info", "true")) p.push_back("--no-info");
  p.push_back(Format("--stem-width-mode=%s", {aIni.ReadString(kSection, "stem-width-mode", "qsq")}));
  p.push_back(Format("--increase-x-height=%u", {number("increase-x-height", 14)}));
  const std::string extra = Trim(aIni.ReadString(kSection, "extraparams", ""));
  // Added as one entry, however many options the text holds.
  if (!extra.empty()) p.push_back(extra);
  return p;
}

void TTTFAutoHintRunner::ReadParameters() {
  TMemIniFile ini;
  struct stat st;
  std::string text;
  // The size is checked before the read, so an oversized file is never loaded; ini then stays
  // empty and each key takes its default.
  if (stat(fCFGName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsSize &&
      platform::ReadFileBytes(fCFGName, text))
    ini.SetText(text);
  const std::vector<std::string> parameters = ParametersOf(ini);
  fParameters.insert(fParameters.end(), parameters.begin(), parameters.end());
}

void TTTFAutoHintRunner::HintFont(const std::string& aInputFileName, const std::string& aOutputFileName) {
  ReadParameters();
  fParameters.push_back(AbsolutePath(aInputFileName));
  fParameters.push_back(AbsolutePath(aOutputFileName));
  Start();
}

void TTTFAutoHintRunner::DataAvailable(const std::string& aChunk) {
  if (!Trim(aChunk).empty()) {
    fWriteData += aChunk;
    if (fWriteData.size() > kWriteDataLimit) fWriteData.erase(0, fWriteData.size() - kWriteDataLimit);
    return;
  }
  if (fWriteData.empty()) return;
  if (fWriteComplete) fWriteComplete(fWriteData);
  // "42%" reports 42 and "ab%" reports 0. "100%" has four characters and reports nothing here; the
  // final 100 comes from AppTerminated.
  if (fWriteData.size() == 3 && fWriteData[2] == '%') {
    const std::string digits = fWriteData.substr(0, 2);
    int32_t value = 0;
    const bool decimal = std::isdigit(static_cast<unsigned char>(digits[0])) != 0 &&
                         std::isdigit(static_cast<unsigned char>(digits[1])) != 0;
    if (decimal) value = StrToIntDef(digits, 0);
    DoHintingProgress(static_cast<uint8_t>(value));
  }
  fWriteData.clear();
}

void TTTFAutoHintRunner::AppTerminated(uint32_t aExitCode, const std::string& aMessage) {
  TThreadedConsoleAppRunner::AppTerminated(aExitCode, aMessage);
  if (aExitCode == 0) DoHintingProgress(100);
  DoHintingDone(aExitCode, aMessage);
}

void TTTFAutoHintRunner::DoHintingDone(uint32_t aCode, const std::string& aMessage) {
  if (fOnHintingDone) fOnHintingDone(aCode, aMessage);
}

void TTTFAutoHintRunner::DoHintingProgress(uint8_t aProgress) {
  if (fOnHintingProgress) fOnHintingProgress(aProgress);
}

}  // namespace vc

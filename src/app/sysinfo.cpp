/*
 * Collects the program's version data and facts about the Linux machine it runs on. Version data
 * comes from build constants and is handed out only when the asked path resolves to the running
 * executable; a summary is then derived from those texts and cached for the process. The machine
 * side has two modules, reached through a class factory by name: one parses os-release and uname,
 * the other combines sysinfo, /proc and the address space limit. Both gather their data in the
 * constructor, and ToIni writes the stored values without reading the system again.
 */
#include "app/sysinfo.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/mem_ini_file.h"
#include "runtime/utils_format.h"
#include "vc_build_info.h"

namespace vc {
namespace {

// Empty text gives no parts, and a trailing dot adds none, so callers must not index the result
// before checking or fixing its size.
std::vector<std::string> SplitDots(const std::string& aText) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(aText);
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

std::string ReadTextFile(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  if (!in) return {};
  std::ostringstream out;
  // Copies the stream to its end instead of asking for the size first, because files under /proc
  // report a size of 0.
  out << in.rdbuf();
  return out.str();
}

// A "Key:   1234 kB" line of a /proc status file, in bytes; 0 when missing.
uint64_t ProcKiloBytes(const std::string& aText, const std::string& aKey) {
  std::istringstream in(aText);
  std::string line;
  while (std::getline(in, line)) {
    // Including the colon in the comparison keeps a key from matching a longer one that starts
    // with the same letters.
    if (line.compare(0, aKey.size() + 1, aKey + ":") != 0) continue;
    unsigned long long kb = 0;
    // sscanf skips the padding before the number; "MemAvailable:   2048 kB" gives 2048 * 1024 =
    // 2097152.
    if (std::sscanf(line.c_str() + aKey.size() + 1, "%llu", &kb) == 1) return static_cast<uint64_t>(kb) * 1024;
  }
  return 0;
}

std::string BuildYear() {
  const std::string date = VC_BUILD_DATE;
  return date.size() >= 4 ? date.substr(0, 4) : std::string("2026");
}

std::string DateText(TDateTime aValue) {
  using namespace std::chrono;
  // Day 0 is 30 December 1899 and the fraction is the time of day, so 45000.75 becomes day 45000,
  // 15 March 2023, written "15-03-23".
  const sys_days day = sys_days(year{1899} / December / 30) + days(static_cast<int64_t>(std::floor(aValue)));
  const year_month_day ymd(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%02d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()) % 100);
  return text;
}

// Each size is written twice, as a plain byte count and as a text with its unit; the percentage
// keeps two decimals, so 37.5 is written as "37.50".
void WriteMemory(TMemIniFile& aIni, const std::string& aSection, const TMemoryInfo& aInfo) {
  aIni.WriteInt64(aSection, "total", static_cast<int64_t>(aInfo.Total));
  aIni.WriteInt64(aSection, "free", static_cast<int64_t>(aInfo.Free));
  aIni.WriteInt64(aSection, "used", static_cast<int64_t>(aInfo.Used));
  aIni.WriteString(aSection, "totalstr", BytesToUnitText(aInfo.Total, 2, 2) + "B");
  aIni.WriteString(aSection, "freestr", BytesToUnitText(aInfo.Free, 2, 2) + "B");
  aIni.WriteString(aSection, "usedstr", BytesToUnitText(aInfo.Used, 2, 2) + "B");
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f", static_cast<double>(aInfo.Percent));
  aIni.WriteString(aSection, "percent", percent);
}

}  // namespace

std::string TVersionRec::ToString() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release) + "." +
         std::to_string(Build);
}

bool ReadVersionInfo(const std::string& aFileName, TVersionInfo& aInfo) {
  // Cleared before the first possible return, so a caller that reuses a record never sees old
  // values after a false result.
  aInfo = TVersionInfo{};
  try {
    const std::string self = TSystemUtils::AppFileName();
    if (aFileName.empty() || self.empty()) return false;
    std::error_code e1, e2;
    // Both paths are resolved before comparing, so a relative path or a symbolic link to the
    // executable still matches. The error_code overloads report file system errors without
    // throwing; the catch covers what can still be thrown, such as a failed allocation.
    const auto a = std::filesystem::weakly_canonical(aFileName, e1);
    const auto b = std::filesystem::weakly_canonical(self, e2);
    if (e1 || e2 || a != b) return false;
  } catch (...) {
    return false;
  }
  TVersionRec v;
  v.Major = VC_VERSION_MAJOR;
  v.Minor = VC_VERSION_MINOR;
  v.Release = VC_VERSION_PATCH;
  v.Build = 0;
  aInfo.FileVersionEx = v;
  aInfo.ProductVersionEx = v;
  aInfo.FileVersion = v.ToString();
  aInfo.ProductVersion = v.ToString();
  aInfo.FileType = 1;  // an application
  aInfo.FileFlagsMask = 0x3F;
#ifndef NDEBUG
  aInfo.FileFlags |= 0x01;
  aInfo.FileFlagsEx.DebugBuild = true;
#endif
  aInfo.CompanyName = "Quillmark";
  aInfo.ProductName = TSystemUtils::AppName();
  aInfo.FileDescription = "Vellumcraft font editor";
  aInfo.InternalName = "vellumcraft";
  aInfo.OriginalFilename = "vellumcraft";
  aInfo.LegalCopyright = "Copyright \xC2\xA9 " + BuildYear() + " Quillmark";
  return true;
}

TFileVersionInfo MakeFileVersionInfo(const TVersionInfo& aInfo) {
  TFileVersionInfo r;
  r.CompanyName = aInfo.CompanyName;
  r.ProductName = aInfo.ProductName;
  r.FileVersion = aInfo.FileVersion;
  r.Version = aInfo.ProductVersion;
  r.Copyright = aInfo.LegalCopyright;
  r.Comments = aInfo.Comments;
  r.FullProductName = aInfo.ProductName + " " + aInfo.ProductVersion;
  if (!aInfo.FileVersion.empty()) {
    std::vector<std::string> parts = SplitDots(aInfo.FileVersion);
    // Guarantees that parts[0] to parts[3] exist for the indexing below, and drops anything after
    // the fourth.
    parts.resize(4);
    r.FileVersionWithoutBuild = parts[0] + "." + parts[1];
    if (parts[2] != "0") r.FileVersionWithoutBuild += "." + parts[2];
    r.FileBuildVersion = parts[3];
  }
  return r;
}

TFileVersionInfo ReadFileVersionInfo(const std::string& aFileName) {
  TVersionInfo info;
  // Returning here keeps every field empty; MakeFileVersionInfo would join two empty texts into a
  // FullProductName of a single space.
  if (!ReadVersionInfo(aFileName, info)) return {};
  return MakeFileVersionInfo(info);
}

const TVersionInfo& ProgramVersionInfo() {
  // The static is initialised once, even when several threads arrive together. The result of the
  // read is not checked, so a failed read leaves an empty record for the rest of the process.
  static const TVersionInfo info = [] {
    TVersionInfo i;
    ReadVersionInfo(TSystemUtils::AppFileName(), i);
    return i;
  }();
  return info;
}

const TFileVersionInfo& ProgramFileVersionInfo() {
  static const TFileVersionInfo info = ReadFileVersionInfo(TSystemUtils::AppFileName());
  return info;
}

// ---------------------------------------------------------------------------

void RegisterSystemInfoSections() {
  // Checked by name, so a repeated call does nothing and a class already registered under that
  // name stays in place.
  if (!TSystemInfoFactory::Registered("os")) TSystemInfoFactory::RegisterClass("os", &TSysInfoOS::Class);
  if (!TSystemInfoFactory::Registered("memory")) TSystemInfoFactory::RegisterClass("memory", &TSysInfoMemory::Class);
}

void UnRegisterSystemInfoSections() {
  // Looks the classes up by the address of their Class object, not by name, so another class
  // registered as "os" or "memory" is left alone.
  for (TSystemInfoModuleClass c : {&TSysInfoOS::Class, &TSysInfoMemory::Class})
    if (TSystemInfoFactory::Registered(c)) TSystemInfoFactory::UnRegisterClass(c);
}

// OS ------------------------------------------------------------------------

const TClassFactoryClass<TSystemInfoModule> TSysInfoOS::Class{
    "TSysInfoOS", []() -> std::unique_ptr<TSystemInfoModule> { return std::make_unique<TSysInfoOS>(); }};

// The first line that starts with the key and "=" wins, so VERSION does not match VERSION_ID. The
// value is unquoted one character at a time: NAME="A \"B\"" gives A "B". Inside single quotes a
// backslash is an ordinary character, a quote of the other kind is kept as text, and a backslash
// at the very end is kept too.
std::string OsReleaseValue(const std::string& aText, const std::string& aKey) {
  std::istringstream in(aText);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, aKey.size() + 1, aKey + "=") != 0) continue;
    std::string raw = line.substr(aKey.size() + 1), value;
    char quote = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (quote == 0 && (c == '"' || c == '\'')) {
        quote = c;
      } else if (quote != 0 && c == quote) {
        quote = 0;
      } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
        value += raw[++i];
      } else {
        value += c;
      }
    }
    return value;
  }
  return {};
}

TSysInfoOS::TSysInfoOS() {
  utsname u{};
  std::string release, version, machine;
  // When uname fails the three texts stay empty, and Fill turns them into "N/A", build number 0
  // and the program's own pointer width.
  if (uname(&u) == 0) {
    release = u.release;
    version = u.version;
    machine = u.machine;
  }
  std::string osRelease = ReadTextFile("/etc/os-release");
  // The second path is tried when the first file is missing, unreadable or empty.
  if (osRelease.empty()) osRelease = ReadTextFile("/usr/lib/os-release");
  Fill(osRelease, release, version, machine);
}

TSysInfoOS::TSysInfoOS(const std::string& aOsRelease, const std::string& aRelease, const std::string& aVersion,
                       const std::string& aMachine) {
  Fill(aOsRelease, aRelease, aVersion, aMachine);
}

void TSysInfoOS::Fill(const std::string& aOsRelease, const std::string& aRelease, const std::string& aVersion,
                      const std::string& aMachine) {
  fMajorName = "Unknown";
  fMinorName.clear();
  fManufacturer = "Linux";
  // The defaults above are replaced only by values that are present and not empty; MinorName has
  // no default and may stay empty.
  if (const std::string id = OsReleaseValue(aOsRelease, "ID"); !id.empty()) fManufacturer = id;
  if (const std::string name = OsReleaseValue(aOsRelease, "NAME"); !name.empty()) fMajorName = name;
  fMinorName = OsReleaseValue(aOsRelease, "VERSION");
  fBuildInfo = aRelease.empty() ? std::string("N/A") : (aVersion.empty() ? aRelease : aRelease + " " + aVersion);
  unsigned major = 0, minor = 0, patch = 0;
  // Scanning stops at the first thing that doesn't fit, leaving the remaining numbers at 0:
  // "6.8-rc1" gives 6, 8 and 0.
  std::sscanf(aRelease.c_str(), "%u.%u.%u", &major, &minor, &patch);
  // The limits keep a large part from spilling into the next one. "6.8.0" gives 393216 + 2048 + 0
  // = 395264; in "5.15.300" the patch counts as 255, giving 331775.
  fBuildNumber = (std::min(major, 0xFFFFu) << 16) + (std::min(minor, 0xFFu) << 8) + std::min(patch, 0xFFu);
  fServicePack = "(default)";
  const bool wide = aMachine == "x86_64" || aMachine == "aarch64" || aMachine == "ppc64le" || aMachine == "s390x" ||
                    aMachine == "riscv64" || aMachine == "ia64";
  // Without a machine name the width of the program's own pointers is used; a name not listed
  // above counts as 32 bits.
  fArchitecture = aMachine.empty() ? static_cast<uint8_t>(sizeof(void*) * 8) : (wide ? 64 : 32);
  fInstallDate = 0;
}

std::string TSysInfoOS::FullOSName() const {
  std::string r = fManufacturer;
  // Empty parts are skipped so that no double or trailing space appears: "debian", "Debian" and an
  // empty minor name give "debian Debian".
  for (const std::string* s : {&fMajorName, &fMinorName})
    if (!s->empty()) r += (r.empty() ? "" : " ") + *s;
  return r;
}

void TSysInfoOS::ToIni(TMemIniFile& aIni) const {
  const std::string s = "os";
  aIni.WriteString(s, "class", "linux");
  aIni.WriteString(s, "manufacturer", fManufacturer);
  aIni.WriteString(s, "majorname", fMajorName);
  aIni.WriteString(s, "minorname", fMinorName);
  aIni.WriteString(s, "servicepack", fServicePack);
  aIni.WriteInt64(s, "build", fBuildNumber);
  aIni.WriteString(s, "buildinfo", fBuildInfo);
  aIni.WriteString(s, "fullname", FullOSName());
  aIni.WriteString(s, "architecture", fArchitecture == 32 ? "x86" : fArchitecture == 64 ? "x64" : "N/A");
  aIni.WriteString(s, "installdate", DateText(fInstallDate));
}

// Memory --------------------------------------------------------------------

const TClassFactoryClass<TSystemInfoModule> TSysInfoMemory::Class{
    "TSysInfoMemory", []() -> std::unique_ptr<TSystemInfoModule> { return std::make_unique<TSysInfoMemory>(); }};

TSysInfoMemory::TSysInfoMemory() { Update(); }

TMemoryInfo TSysInfoMemory::MakeInfo(uint64_t aTotal, uint64_t aFree) {
  TMemoryInfo m;
  m.Total = aTotal;
  // Free is capped at the total, because Used is unsigned and would otherwise wrap to a huge
  // number. A total of 8000 with 2000 free gives 6000 used and 75 percent; with 9000 free it gives
  // 0 used.
  m.Free = std::min(aFree, aTotal);
  m.Used = m.Total - m.Free;
  m.Percent = m.Total == 0 ? 0.0f : static_cast<float>(static_cast<double>(m.Used) / static_cast<double>(m.Total) * 100.0);
  return m;
}

void TSysInfoMemory::Update() {
  struct sysinfo si {};
  // Thrown before any field is assigned, so a failed refresh leaves the earlier figures intact.
  // The constructor calls Update too, so creating the module can raise the same exception.
  if (sysinfo(&si) != 0) throw Exception("Update: Failed to retrieve memory info");
  // sysinfo counts its sizes in blocks of mem_unit bytes; a unit of 0 is taken as 1 so the totals
  // don't collapse to 0.
  const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  const uint64_t total = static_cast<uint64_t>(si.totalram) * unit;
  // What programs can still have: the kernel's estimate when it gives one.
  uint64_t available = ProcKiloBytes(ReadTextFile("/proc/meminfo"), "MemAvailable");
  // Reached when /proc/meminfo can't be read or has no MemAvailable line; free and buffer memory
  // then stand in for the estimate.
  if (available == 0) available = (static_cast<uint64_t>(si.freeram) + si.bufferram) * unit;
  fPhysical = MakeInfo(total, available);
  fPaged = MakeInfo(static_cast<uint64_t>(si.totalswap) * unit, static_cast<uint64_t>(si.freeswap) * unit);
  uint64_t space = uint64_t{1} << 47;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) space = limit.rlim_cur;
  const uint64_t used = ProcKiloBytes(ReadTextFile("/proc/self/status"), "VmSize");
  // The comparison prevents an unsigned wrap when more is mapped than the limit allows. If VmSize
  // can't be read, used is 0 and the whole space counts as free.
  fVirtual = MakeInfo(space, space > used ? space - used : 0);
}

void TSysInfoMemory::ToIni(TMemIniFile& aIni) const {
  WriteMemory(aIni, "memory.paged", fPaged);
  WriteMemory(aIni, "memory.physical", fPhysical);
  WriteMemory(aIni, "memory.virtual", fVirtual);
}

}  // namespace vc

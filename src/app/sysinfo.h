#pragma once
// The program's own version information and descriptions of the machine.
//
// Version: Linux executables carry no version resource; the program's
// numbers and texts are the build's constants (vc_build_info.h). Reading
// the program's own file gives them; any other file has none.
//
// System information: sections that describe the operating system ("os")
// and the memory ("memory") and write themselves into an ini file, kept in
// a class factory by name.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/kbl_system.h"
#include "runtime/oop_patterns_classfactory.h"

namespace vc {

class TMemIniFile;

struct TVersionRec {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
  std::string ToString() const;  // "%u.%u.%u.%u"
};

struct TFileFlagsEx {
  bool DebugBuild = false, Patched = false, PreRelease = false, PrivateBuild = false, SpecialBuild = false;
};

struct TVersionInfo {
  uint32_t FileType = 0, FileSubType = 0, FileFlagsMask = 0, FileFlags = 0, FileOS = 0;
  std::string Comments, CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademakrs,
      OriginalFilename, PrivateBuild, ProductName, ProductVersion, SpecialBuild;
  TFileFlagsEx FileFlagsEx;
  TVersionRec FileVersionEx, ProductVersionEx;
};

struct TFileVersionInfo {
  std::string FullProductName, CompanyName, ProductName, FileVersion, Version, Copyright, Comments,
      FileVersionWithoutBuild, FileBuildVersion;
};

// True with aInfo filled for the program's own executable; false with aInfo
// emptied for any other file. Never raises.
bool ReadVersionInfo(const std::string& aFileName, TVersionInfo& aInfo);
// The summary of a file's version information (every field empty when it
// has none).
TFileVersionInfo ReadFileVersionInfo(const std::string& aFileName);
// The summary of read version texts: "16.0.0.1234" gives 16.0 and 1234,
// "16.0.2.1234" 16.0.2 and 1234; parts past the fourth are ignored.
TFileVersionInfo MakeFileVersionInfo(const TVersionInfo& aInfo);

// The program-wide records, read once at first use.
const TVersionInfo& ProgramVersionInfo();
const TFileVersionInfo& ProgramFileVersionInfo();

// ---------------------------------------------------------------------------

class TSystemInfoModule {
public:
  virtual ~TSystemInfoModule() = default;
  virtual void ToIni(TMemIniFile& aIniFile) const = 0;
  virtual void Update() {}
};

using TSystemInfoModuleClass = const TClassFactoryClass<TSystemInfoModule>*;
using TSystemInfoFactory = TClassFactory<TSystemInfoModule>;

// Registers "os" and "memory" unless they are (the program does so once).
void RegisterSystemInfoSections();
void UnRegisterSystemInfoSections();

// The operating system, from /etc/os-release (ID, NAME, VERSION) and uname.
class TSysInfoOS : public TSystemInfoModule {
public:
  TSysInfoOS();
  // From the text of an os-release file and uname's release, version and
  // machine (tests give their own).
  TSysInfoOS(const std::string& aOsRelease, const std::string& aRelease, const std::string& aVersion,
             const std::string& aMachine);
  static const TClassFactoryClass<TSystemInfoModule> Class;

  void ToIni(TMemIniFile& aIniFile) const override;

  uint8_t Architecture() const { return fArchitecture; }
  // The kernel release as (major << 16) + (minor << 8) + patch.
  uint32_t BuildNumber() const { return fBuildNumber; }
  const std::string& BuildInfo() const { return fBuildInfo; }
  const std::string& MajorName() const { return fMajorName; }
  const std::string& Manufacturer() const { return fManufacturer; }
  const std::string& MinorName() const { return fMinorName; }
  const std::string& ServicePack() const { return fServicePack; }
  TDateTime InstallDate() const { return fInstallDate; }
  std::string FullOSName() const;

private:
  void Fill(const std::string& aOsRelease, const std::string& aRelease, const std::string& aVersion,
            const std::string& aMachine);
  uint8_t fArchitecture = 64;
  uint32_t fBuildNumber = 0;
  std::string fBuildInfo, fMajorName, fManufacturer, fMinorName, fServicePack;
  TDateTime fInstallDate = 0;
};

// The value of aKey in an os-release text (quotes and escapes removed);
// empty when missing.
std::string OsReleaseValue(const std::string& aText, const std::string& aKey);

struct TMemoryInfo {
  uint64_t Free = 0, Total = 0, Used = 0;
  float Percent = 0;  // 0 when Total is 0
};

// Memory: physical and swap ("paged") from sysinfo, the address space
// ("virtual") from RLIMIT_AS (2^47 when unlimited) and VmSize.
class TSysInfoMemory : public TSystemInfoModule {
public:
  TSysInfoMemory();  // calls Update
  static const TClassFactoryClass<TSystemInfoModule> Class;

  void ToIni(TMemIniFile& aIniFile) const override;
  // Raises "Update: Failed to retrieve memory info" when the system does not
  // answer.
  void Update() override;
  // Used and Percent from Total and Free.
  static TMemoryInfo MakeInfo(uint64_t aTotal, uint64_t aFree);

  const TMemoryInfo& Paged() const { return fPaged; }
  const TMemoryInfo& Physical() const { return fPhysical; }
  const TMemoryInfo& Virtual() const { return fVirtual; }
  void SetPaged(const TMemoryInfo& aInfo) { fPaged = aInfo; }

private:
  TMemoryInfo fPaged, fPhysical, fVirtual;
};

}  // namespace vc

#pragma once
// The program's environment: where it and its data live, its version, the
// font folders, file helpers and launching other programs.
//
// Folders follow the per-user XDG scheme (each overridable through its
// environment variable):
//   user application data   $XDG_CONFIG_HOME
//   settings folder         $XDG_CONFIG_HOME/Quillmark/Vellumcraft/16.0
//   "all users" data        $XDG_DATA_HOME (per user: nothing is shared)
//   error folder            $XDG_DATA_HOME/Quillmark/Errors/
//   runtime folder          $XDG_RUNTIME_DIR/Vellumcraft
//   personal fonts folder   $XDG_DATA_HOME/fonts (the user's font folder)
//   fonts folder            /usr/share/fonts (the system's fonts, read only)
// Paths of folders that carry a trailing separator use "/".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "runtime/utils_exceptions.h"

namespace vc {

// Date-time values: days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

// Input/output failures of file operations (the message is the system's).
VC_DECLARE_EXCEPTION(EInOutError, Exception)
VC_DECLARE_EXCEPTION(EFileNotFoundException, EInOutError)

// Keyboard and mouse state of an input event.
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = uint16_t;  // bit n for the n-th member of TShiftStateItem
constexpr TShiftState ShiftBit(TShiftStateItem aItem) { return static_cast<TShiftState>(1u << static_cast<int>(aItem)); }

class TSystemUtils {
public:
  TSystemUtils() = delete;

  // Program and version.
  static std::string AppFileName();
  static std::string AppPath();  // with a trailing "/"
  static std::string AppName();  // "Vellumcraft"
  // The maker's web domain, as texts of the program name it.
  static std::string MakerWebAddress();  // "vellumcraft.example"
  static std::string AppVersion();  // "16.0.0.0"
  static void AppVersion(int& aMajor, int& aMinor, int& aBuild);
  static std::string AppNameVersion();  // "Vellumcraft 16" / "Vellumcraft 16.2"
  static std::string AppNameVersion(int aMajor, int aMinor);
  // Linux executables carry no version resource: always false.
  static bool GetFileVersionEx(const std::string& aFileName, int& aMajor, int& aMinor, int& aRelease,
                               int& aBuild);
  static std::string ModuleFileName();
  static std::string ModuleHash();
  // The build time of the program (its build date at 00:00 UTC).
  static TDateTime LinkerTimestamp();
  static std::string GetOSPlatform();
  static std::string GetOSArchitecture();

  // Folders.
  static std::string GetUserAppDataFolder();
  static std::string GetSettingsFolder();
  static std::string GetProductDataFolder();
  static std::string GetPublicPath();
  static std::string GetPublicSettingsFolder();
  // The per-user error folder with a trailing "/"; created private (0700)
  // when missing. Empty when it cannot be made private.
  static std::string ErrorFolder();
  // The per-user folder for locks and sockets of running instances, created
  // private (0700); empty when it cannot be.
  static std::string GetRuntimeFolder();
  static std::string PersonalFontsFolder();
  static std::string FontsFolderEx();
  static std::string FontsFolderPath(const std::string& aFileName);
  // No Windows or system folder exists here: both are empty.
  static std::string GetWindowsDirectory();
  static std::string GetSystemDirectory();
  static bool GetAppResourceFolder(const std::string& aFolder, std::string& aPath);
  static bool GetDataPath(const std::string& aFolder, const std::string& aFileName, std::string& aPath,
                          bool aCheck = false);
  static bool GetBestSourceDataPath(const std::string& aFolder, const std::string& aFileName,
                                    std::string& aPath);
  static bool GetBestDataPath(const std::string& aFolder, const std::string& aFileName, std::string& aPath);

  // Files.
  static std::string GetValidFileName(const std::string& aFileName);
  static int64_t GetFileSize(const std::string& aFileName);
  static std::string ForceUniqueFileName(const std::string& aFileName);
  static bool TryGetTempFileName(std::string& aFileName);
  static void DeleteFile(const std::string& aPath);
  static bool TryDeleteFile(const std::string& aPath);
  static void DeleteFileEx(const std::string& aPath);
  static void ReplaceFile(const std::string& aFrom, const std::string& aTo);
  static void ReplaceFileEx(const std::string& aFrom, const std::string& aTo);
  static std::string ExtractFileNameFromURL(const std::string& aURL);
  static bool InFontsFolder(const std::string& aFolder);
  static std::string IncludeFontsFolder(const std::string& aValue);
  static std::string ExcludeFontsFolder(const std::string& aValue);

  // Launching. Files and folders open with the desktop's opener
  // (xdg-open); web addresses only with the http, https, file and mailto
  // schemes.
  static bool LaunchFile(const std::string& aFilePath);
  // Starts a program with parameters split by shell-like quoting (no shell,
  // no expansion).
  static bool ExecuteApplication(const std::string& aFilePath, const std::string& aParams);
  static void LaunchExternal(const std::string& aFileName, const std::string& aTitle = "external application");
  static void LaunchCharMap();
  static void LaunchWindowsFontsFolder();
  static void LaunchShelfkeeper();
  static void OpenUserManualPDF();

  // Registry look-ups of sibling programs: nothing is installed that way here.
  static std::string GetVellumcraftExeFileName();
  static std::string GetShelfkeeperExeFileName();
  // Binary values of the per-user registry store. GetRegValue empties
  // aRegValue, opens the key (creating it when missing) and copies the
  // value's bytes; true when the value exists. SetRegValue writes the bytes
  // and raises ERegistryException when the store cannot be written.
  static bool GetRegValue(platform::TRegRootKey aRootKey, const std::string& aBaseRegKey,
                          const std::string& aRegName, std::string& aRegValue);
  static void SetRegValue(platform::TRegRootKey aRootKey, const std::string& aBaseRegKey,
                          const std::string& aRegName, const std::string& aRegValue);
  static bool IncludesCtrlCommand(TShiftState aShift);

  // The launch hook, when set, replaces starting programs and opening files
  // (tests, sandboxes): it receives the argument vector and says whether the
  // start succeeded.
  using TLaunchHook = std::function<bool(const std::vector<std::string>& aArgv)>;
  static void SetLaunchHook(TLaunchHook aHook);
  // Error messages of the launchers: through the hook when one is set,
  // otherwise as the translated error dialog of runtime/kbl_dialogs.h.
  using TErrorMessageHook = std::function<void(const std::string& aMessage)>;
  static void SetErrorMessageHook(TErrorMessageHook aHook);
  static void ShowErrorMessage(const std::string& aMessage);
};

// Removes what a file name cannot hold (see the unit's notes); aExtension
// only reserves room for an extension and is not added.
std::string MakeValidFileName(const std::string& aText, const std::string& aExtension = "");

TDateTime UnixToLocalDateTime(int64_t aSeconds);
TDateTime UnixToDateTimeDays(int64_t aSeconds);
int64_t DateTimeToUnixSeconds(TDateTime aValue);

}  // namespace vc

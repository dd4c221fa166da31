#pragma once
// A per-user key/value store in place of the Windows registry. Keys keep the
// registry's paths ("Software\Quillmark\Vellumcraft\16.0\Forms") under a root
// key; names of keys and values compare without ASCII case, as in the
// registry. Everything lives in one JSON file ("registry.json" in the
// product's settings folder unless a file is given), which every write
// re-reads, changes and replaces atomically under an exclusive lock, so
// several running instances do not lose each other's values.
//
// File form:
//   { "HKEY_CURRENT_USER": {
//       "Software\\Quillmark\\Vellumcraft\\16.0\\Forms": {
//          "Left": {"type": "integer", "data": 120},
//          "Name": {"type": "string", "data": "text"},
//          "Blob": {"type": "binary", "data": "00ff10"} } } }

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(ERegistryException, Exception)

namespace platform {

enum class TRegRootKey {
  HKEY_CLASSES_ROOT,
  HKEY_CURRENT_USER,
  HKEY_LOCAL_MACHINE,
  HKEY_USERS,
  HKEY_CURRENT_CONFIG
};

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

const char* RootKeyName(TRegRootKey aRoot);

class TRegistry {
public:
  // A registry on the default store file, positioned at HKEY_CURRENT_USER.
  TRegistry();
  // A registry on the given store file (tests, tools).
  explicit TRegistry(std::string aStoreFile);

  // <product settings folder>/registry.json.
  static std::string DefaultStoreFile();

  TRegRootKey RootKey() const { return fRootKey; }
  void SetRootKey(TRegRootKey aRoot);
  const std::string& StoreFile() const { return fStoreFile; }

  // Opens a key: a path starting with "\" is taken from the root, otherwise
  // below the current key. With aCanCreate, a missing key is created (and
  // stored); without it, false when the key does not exist.
  bool OpenKey(const std::string& aKey, bool aCanCreate);
  // Opens an existing key for reading only; writes through it raise.
  bool OpenKeyReadOnly(const std::string& aKey);
  void CloseKey();
  // The open key's path (no leading backslash); empty when none is open.
  const std::string& CurrentPath() const { return fCurrentPath; }
  bool HasCurrentKey() const { return fKeyOpen; }

  bool KeyExists(const std::string& aKey);
  // Deletes the key with its values and sub-keys. False when it did not exist.
  bool DeleteKey(const std::string& aKey);
  // Names of the direct sub-keys / the values of the open key.
  std::vector<std::string> GetKeyNames() const;
  std::vector<std::string> GetValueNames() const;

  bool ValueExists(const std::string& aName) const;
  bool DeleteValue(const std::string& aName);
  TRegDataType GetDataType(const std::string& aName) const;
  // Size of the value's data in bytes (strings: UTF-8 bytes plus one for the
  // terminator, as the registry counts them); -1 when the value is missing.
  int GetDataSize(const std::string& aName) const;

  // A missing value reads as the empty text; a value of another type raises.
  std::string ReadString(const std::string& aName) const;
  void WriteString(const std::string& aName, const std::string& aValue);
  void WriteExpandString(const std::string& aName, const std::string& aValue);
  // Missing values and values of another type raise ERegistryException.
  int32_t ReadInteger(const std::string& aName) const;
  void WriteInteger(const std::string& aName, int32_t aValue);
  bool ReadBool(const std::string& aName) const;
  void WriteBool(const std::string& aName, bool aValue);
  // Stored as eight bytes of binary data (IEEE double, little-endian).
  double ReadFloat(const std::string& aName) const;
  void WriteFloat(const std::string& aName, double aValue);
  std::string ReadBinaryData(const std::string& aName) const;
  void WriteBinaryData(const std::string& aName, const std::string& aBytes);

private:
  using json = nlohmann::json;

  std::string AbsolutePath(const std::string& aKey) const;
  void Reload();
  const json* FindKey(const std::string& aPath) const;
  const json* FindValue(const std::string& aName) const;
  // Re-reads the store under its lock, applies aChange to the fresh document
  // and writes it back atomically. aChange returns false to write nothing.
  template <class F>
  bool Modify(F&& aChange);
  void WriteValue(const std::string& aName, const char* aType, json aData);

  std::string fStoreFile;
  TRegRootKey fRootKey = TRegRootKey::HKEY_CURRENT_USER;
  std::string fCurrentPath;
  bool fKeyOpen = false;
  bool fReadOnly = false;
  json fDoc;  // the store as last read
};

}  // namespace platform
}  // namespace vc

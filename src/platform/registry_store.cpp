/*
 * Keeps each key as one flat member of its root object, named by the key's full path, with the
 * key's values as members below it; a tree exists only through common path prefixes. Reads answer
 * from fDoc, the copy taken at the last load, and so do not see later writes by other instances.
 * Changes are passed as lambdas to Modify, which works on a freshly read document and makes it the
 * new fDoc. A key must be open before values can be reached, and the typed readers and writers
 * meet in FindValue and WriteValue.
 */
#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/file_io.h"
#include "platform/user_folders.h"

namespace vc::platform {
namespace {

using json = nlohmann::json;

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 sequences stay as they
// are and "É" and "é" remain different names.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The size test comes first because lowering ASCII never changes a length; it spares two string
// copies for most mismatches.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

// Drops empty components: "\A\\B\" -> "A\B".
std::string NormalizePath(const std::string& aPath) {
  std::string r, part;
  auto flush = [&] {
    if (part.empty()) return;
    if (!r.empty()) r += '\\';
    r += part;
    part.clear();
  };
  for (char c : aPath) {
    if (c == '\\')
      flush();
    else
      part += c;
  }
  // The last component has no backslash after it, so it is still waiting in part here.
  flush();
  return r;
}

// A linear scan is needed because the JSON object's own lookup is case-sensitive: find("left")
// would miss "Left".
json::iterator FindMember(json& aObject, const std::string& aName) {
  for (auto it = aObject.begin(); it != aObject.end(); ++it)
    if (SameName(it.key(), aName)) return it;
  return aObject.end();
}

json::const_iterator FindMember(const json& aObject, const std::string& aName) {
  for (auto it = aObject.begin(); it != aObject.end(); ++it)
    if (SameName(it.key(), aName)) return it;
  return aObject.end();
}

// With parent "A\B", "A\B\C" is below it, but "A\BCD" is not, since its character at index 3 is no
// backslash. The size test also keeps that index in range and rules out the parent itself.
bool IsBelow(const std::string& aPath, const std::string& aParent) {
  if (aParent.empty()) return !aPath.empty();
  return aPath.size() > aParent.size() + 1 && aPath[aParent.size()] == '\\' &&
         SameName(aPath.substr(0, aParent.size()), aParent);
}

std::string HexEncode(const std::string& aBytes) {
  static const char digits[] = "0123456789abcdef";
  std::string r;
  r.reserve(aBytes.size() * 2);
  // The bytes are taken as unsigned, since a negative char would give a negative index into
  // digits. 0xff becomes "ff".
  for (unsigned char c : aBytes) {
    r += digits[c >> 4];
    r += digits[c & 15];
  }
  return r;
}

// Accepts both cases of hex digits: "1F" gives 1 * 16 + 15 = 31. On false, aBytes may hold the
// part decoded so far and must not be used.
bool HexDecode(const std::string& aText, std::string& aBytes) {
  if (aText.size() % 2 != 0) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  aBytes.clear();
  for (size_t i = 0; i < aText.size(); i += 2) {
    int h = nibble(aText[i]), l = nibble(aText[i + 1]);
    if (h < 0 || l < 0) return false;
    aBytes += static_cast<char>(h * 16 + l);
  }
  return true;
}

// Reads the store; a missing file is an empty store. aDamaged tells that the
// file exists but holds no valid store.
json LoadDocument(const std::string& aFile, bool& aDamaged) {
  aDamaged = false;
  std::string text;
  if (!FileExists(aFile) || !ReadFileBytes(aFile, text)) return json::object();
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test treats like a document that is no object.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    aDamaged = true;
    return json::object();
  }
  return doc;
}

[[noreturn]] void RaiseInvalidType(const std::string& aName) {
  throw ERegistryException("Invalid data type for '" + aName + "'");
}

[[noreturn]] void RaiseGetFailed(const std::string& aName) {
  throw ERegistryException("Failed to get data for '" + aName + "'");
}

}  // namespace

// The texts are also the names of the top-level members in the file, so changing one would cut
// existing stores off from their keys.
const char* RootKeyName(TRegRootKey aRoot) {
  switch (aRoot) {
    case TRegRootKey::HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case TRegRootKey::HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case TRegRootKey::HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case TRegRootKey::HKEY_USERS: return "HKEY_USERS";
    case TRegRootKey::HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
  }
  return "HKEY_CURRENT_USER";
}

TRegistry::TRegistry() : TRegistry(DefaultStoreFile()) {}

TRegistry::TRegistry(std::string aStoreFile) : fStoreFile(std::move(aStoreFile)) { Reload(); }

std::string TRegistry::DefaultStoreFile() { return JoinPath(ProductConfigFolder(), "registry.json"); }

void TRegistry::SetRootKey(TRegRootKey aRoot) {
  // The current path is relative to the root key, so it may not outlive a change of root.
  CloseKey();
  fRootKey = aRoot;
}

// The damage flag is dropped here because loading changes nothing on disk; such a store just reads
// as empty until Modify has something to write.
void TRegistry::Reload() {
  bool damaged = false;
  fDoc = LoadDocument(fStoreFile, damaged);
}

// With "A\B" open, "C" gives "A\B\C" and "\C" gives "C"; an empty key gives the open key itself.
// The result never starts with a backslash.
std::string TRegistry::AbsolutePath(const std::string& aKey) const {
  if (!aKey.empty() && aKey[0] == '\\') return NormalizePath(aKey);
  if (!fKeyOpen || fCurrentPath.empty()) return NormalizePath(aKey);
  return NormalizePath(fCurrentPath + "\\" + aKey);
}

// Finds only keys with an entry of their own. For a key known just as the parent of a stored path
// it returns null, although KeyExists accepts it.
const json* TRegistry::FindKey(const std::string& aPath) const {
  auto root = fDoc.find(RootKeyName(fRootKey));
  if (root == fDoc.end() || !root->is_object()) return nullptr;
  auto key = FindMember(*root, aPath);
  if (key == root->end() || !key->is_object()) return nullptr;
  return &*key;
}

// The pointer leads into fDoc and is valid only until Reload or Modify replaces that document.
const json* TRegistry::FindValue(const std::string& aName) const {
  if (!fKeyOpen) return nullptr;
  const json* key = FindKey(fCurrentPath);
  if (key == nullptr) return nullptr;
  auto v = FindMember(*key, aName);
  if (v == key->end() || !v->is_object()) return nullptr;
  return &*v;
}

// True means that no step failed, not that something changed: when aChange returns false, nothing
// is written and the result is still true. Callers that need to know more set their own flag in
// the lambda.
template <class F>
bool TRegistry::Modify(F&& aChange) {
  const std::string folder = ExtractFolder(fStoreFile);
  if (!folder.empty() && !DirectoryExists(folder) && !ForcePrivateFolder(folder)) return false;
  // The lock sits on a file of its own because the store file is replaced on writing; a lock on
  // the old file would not hold back an instance that opens the new one.
  const std::string lockName = fStoreFile + ".lock";
  int lockFd = open(lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lockFd < 0) return false;
  // Waits until the other holder is done; a signal can interrupt the wait, which is then simply
  // taken up again.
  while (flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(lockFd);
      return false;
    }
  }
  // Closes the descriptor on each way out from here on, also when aChange or dump throws.
  struct CloseOnExit {
    int fd;
    ~CloseOnExit() { close(fd); }  // releases the lock
  } closer{lockFd};
  bool damaged = false;
  json doc = LoadDocument(fStoreFile, damaged);
  bool ok = true;
  if (aChange(doc)) {
    // The damaged file is dealt with before the write puts a new one under its name, and only when
    // there is something to write.
    if (damaged) KeepAside(fStoreFile);
    // The replace handler substitutes invalid UTF-8 in names and strings, where the default
    // handler would throw.
    ok = WriteFileAtomic(fStoreFile, doc.dump(2, ' ', false, json::error_handler_t::replace), 0600);
  }
  // After a failed write fDoc stays as it was, so later reads do not show a change that was not
  // stored.
  if (ok) fDoc = std::move(doc);
  return ok;
}

// Reloads first, to see what other instances have written. When it returns false, the key that was
// open before stays open.
bool TRegistry::OpenKey(const std::string& aKey, bool aCanCreate) {
  Reload();
  const std::string path = AbsolutePath(aKey);
  // The path is already absolute; without the leading backslash the open key would be put before
  // it a second time, turning "A\B" into "A\A\B" while "A" is open.
  if (!KeyExists("\\" + path)) {
    if (!aCanCreate) return false;
    const char* rootName = RootKeyName(fRootKey);
    bool ok = Modify([&](json& doc) {
      json& root = doc[rootName];
      if (!root.is_object()) root = json::object();
      // Another instance may have created the key between the reload and the lock; that counts as
      // success with nothing to write.
      if (FindMember(root, path) != root.end()) return false;
      root[path] = json::object();
      return true;
    });
    if (!ok) return false;
  }
  // Keep the stored spelling when the key exists under another case.
  fCurrentPath = path;
  // Modify has refreshed fDoc, so a new key is found here too. A key known only through its
  // sub-keys has no entry, and the caller's spelling stays.
  auto root = fDoc.find(RootKeyName(fRootKey));
  if (root != fDoc.end() && root->is_object()) {
    auto it = FindMember(*root, path);
    if (it != root->end()) fCurrentPath = it.key();
  }
  fKeyOpen = true;
  fReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& aKey) {
  if (!OpenKey(aKey, false)) return false;
  // Must follow OpenKey, which resets the flag.
  fReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  fKeyOpen = false;
  fReadOnly = false;
  fCurrentPath.clear();
}

// Parents exist implicitly: a store with only "A\B\C" also has "A\B" and "A". The root itself
// exists even in an empty store.
bool TRegistry::KeyExists(const std::string& aKey) {
  const std::string path = AbsolutePath(aKey);
  auto root = fDoc.find(RootKeyName(fRootKey));
  if (root == fDoc.end() || !root->is_object()) return path.empty();
  if (path.empty()) return true;
  for (auto it = root->begin(); it != root->end(); ++it)
    if (SameName(it.key(), path) || IsBelow(it.key(), path)) return true;
  return false;
}

bool TRegistry::DeleteKey(const std::string& aKey) {
  const std::string path = AbsolutePath(aKey);
  // An empty path is the root, and every key lies below it; refusing it keeps one call from
  // emptying the whole root.
  if (path.empty()) return false;
  const char* rootName = RootKeyName(fRootKey);
  bool found = false;
  bool ok = Modify([&](json& doc) {
    auto root = doc.find(rootName);
    if (root == doc.end() || !root->is_object()) return false;
    for (auto it = root->begin(); it != root->end();) {
      if (SameName(it.key(), path) || IsBelow(it.key(), path)) {
        // erase returns the next element, so the iterator advances by itself only in the other
        // branch.
        it = root->erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    return found;
  });
  return ok && found;
}

// With "A" open, "A\B\C", "A\B\D" and "A\E" give "B" and "E": the prefix and its backslash are cut
// off, then everything after the first component. Names that differ only in case count once.
std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> names;
  if (!fKeyOpen) return names;
  auto root = fDoc.find(RootKeyName(fRootKey));
  if (root == fDoc.end() || !root->is_object()) return names;
  for (auto it = root->begin(); it != root->end(); ++it) {
    const std::string& p = it.key();
    if (!IsBelow(p, fCurrentPath)) continue;
    std::string rest = fCurrentPath.empty() ? p : p.substr(fCurrentPath.size() + 1);
    std::string child = rest.substr(0, rest.find('\\'));
    bool dup = false;
    for (const auto& n : names) dup = dup || SameName(n, child);
    if (!dup) names.push_back(child);
  }
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (!fKeyOpen) return names;
  if (const json* key = FindKey(fCurrentPath))
    for (auto it = key->begin(); it != key->end(); ++it) names.push_back(it.key());
  return names;
}

bool TRegistry::ValueExists(const std::string& aName) const { return FindValue(aName) != nullptr; }

bool TRegistry::DeleteValue(const std::string& aName) {
  if (!fKeyOpen || fReadOnly) return false;
  const char* rootName = RootKeyName(fRootKey);
  bool found = false;
  bool ok = Modify([&](json& doc) {
    auto root = doc.find(rootName);
    if (root == doc.end() || !root->is_object()) return false;
    auto key = FindMember(*root, fCurrentPath);
    if (key == root->end() || !key->is_object()) return false;
    auto v = FindMember(*key, aName);
    if (v == key->end()) return false;
    key->erase(v);
    found = true;
    return true;
  });
  return ok && found;
}

// The texts must match those the Write methods pass to WriteValue; a text not listed here reads as
// rdUnknown.
TRegDataType TRegistry::GetDataType(const std::string& aName) const {
  const json* v = FindValue(aName);
  if (v == nullptr) return TRegDataType::rdUnknown;
  const std::string type = v->value("type", "");
  if (type == "string") return TRegDataType::rdString;
  if (type == "expandstring") return TRegDataType::rdExpandString;
  if (type == "integer") return TRegDataType::rdInteger;
  if (type == "binary") return TRegDataType::rdBinary;
  return TRegDataType::rdUnknown;
}

// "abc" counts 3 + 1 = 4, and binary data counts decoded bytes, so "00ff10" gives 3.
int TRegistry::GetDataSize(const std::string& aName) const {
  const json* v = FindValue(aName);
  if (v == nullptr) return -1;
  switch (GetDataType(aName)) {
    case TRegDataType::rdString:
    case TRegDataType::rdExpandString: {
      auto d = v->find("data");
      return d != v->end() && d->is_string() ? static_cast<int>(d->get_ref<const std::string&>().size()) + 1 : -1;
    }
    case TRegDataType::rdInteger: return 4;
    case TRegDataType::rdBinary: return static_cast<int>(ReadBinaryData(aName).size());
    case TRegDataType::rdUnknown: break;
  }
  return -1;
}

// Text of type "expandstring" is returned as stored, with its variables not expanded.
std::string TRegistry::ReadString(const std::string& aName) const {
  const json* v = FindValue(aName);
  if (v == nullptr) return {};
  TRegDataType t = GetDataType(aName);
  auto d = v->find("data");
  if ((t != TRegDataType::rdString && t != TRegDataType::rdExpandString) || d == v->end() || !d->is_string())
    RaiseInvalidType(aName);
  return d->get<std::string>();
}

int32_t TRegistry::ReadInteger(const std::string& aName) const {
  const json* v = FindValue(aName);
  if (v == nullptr) RaiseGetFailed(aName);
  auto d = v->find("data");
  if (GetDataType(aName) != TRegDataType::rdInteger || d == v->end() || !d->is_number_integer())
    RaiseInvalidType(aName);
  const int64_t n = d->get<int64_t>();
  // JSON integers can be wider than the result: 3000000000 is above 2147483647 and raises instead
  // of being cut to 32 bits.
  if (n < INT32_MIN || n > INT32_MAX) RaiseInvalidType(aName);
  return static_cast<int32_t>(n);
}

bool TRegistry::ReadBool(const std::string& aName) const { return ReadInteger(aName) != 0; }

double TRegistry::ReadFloat(const std::string& aName) const {
  const std::string bytes = ReadBinaryData(aName);
  // The size must be checked before the copy, which reads eight bytes whatever the string holds.
  if (bytes.size() != sizeof(double)) RaiseInvalidType(aName);
  double d;
  std::memcpy(&d, bytes.data(), sizeof d);
  return d;
}

std::string TRegistry::ReadBinaryData(const std::string& aName) const {
  const json* v = FindValue(aName);
  if (v == nullptr) RaiseGetFailed(aName);
  auto d = v->find("data");
  std::string bytes;
  if (GetDataType(aName) != TRegDataType::rdBinary || d == v->end() || !d->is_string() ||
      !HexDecode(d->get<std::string>(), bytes))
    RaiseInvalidType(aName);
  return bytes;
}

void TRegistry::WriteValue(const std::string& aName, const char* aType, json aData) {
  if (!fKeyOpen || fReadOnly) throw ERegistryException("Failed to set data for '" + aName + "'");
  const char* rootName = RootKeyName(fRootKey);
  bool ok = Modify([&](json& doc) {
    json& root = doc[rootName];
    if (!root.is_object()) root = json::object();
    auto key = FindMember(root, fCurrentPath);
    json* keyObj;
    // The open key may have no entry, being known only through sub-keys or deleted since it was
    // opened; writing a value then creates one.
    if (key == root.end() || !key->is_object()) {
      root[fCurrentPath] = json::object();
      keyObj = &root[fCurrentPath];
    } else {
      keyObj = &*key;
    }
    auto v = FindMember(*keyObj, aName);
    // Writing "left" over a stored "Left" keeps the old spelling; a second member would leave two
    // values that compare as the same name.
    const std::string name = v == keyObj->end() ? aName : v.key();
    (*keyObj)[name] = json{{"type", aType}, {"data", std::move(aData)}};
    return true;
  });
  if (!ok) throw ERegistryException("Failed to set data for '" + aName + "'");
}

void TRegistry::WriteString(const std::string& aName, const std::string& aValue) {
  WriteValue(aName, "string", aValue);
}

void TRegistry::WriteExpandString(const std::string& aName, const std::string& aValue) {
  WriteValue(aName, "expandstring", aValue);
}

void TRegistry::WriteInteger(const std::string& aName, int32_t aValue) { WriteValue(aName, "integer", aValue); }

// Stored as an integer, so ReadInteger can read the value as well.
void TRegistry::WriteBool(const std::string& aName, bool aValue) { WriteInteger(aName, aValue ? 1 : 0); }

void TRegistry::WriteFloat(const std::string& aName, double aValue) {
  std::string bytes(sizeof aValue, '\0');
  std::memcpy(bytes.data(), &aValue, sizeof aValue);
  WriteBinaryData(aName, bytes);
}

void TRegistry::WriteBinaryData(const std::string& aName, const std::string& aBytes) {
  WriteValue(aName, "binary", HexEncode(aBytes));
}

}  // namespace vc::platform

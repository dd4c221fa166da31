/*
 * Turns a settings object into JSON text on disk and back. GetFields supplies a getter and a
 * setter per field; ToJson walks the getters and AssignFromJson the setters, so both directions
 * share one list. Loading decodes, parses, assigns and then calls AfterLoad, while saving calls
 * BeforeSave first so that its changes reach the file. A setter checks the value before it writes,
 * so a refused value leaves the field untouched.
 */
#include "runtime/base_application_settings.h"

#include <climits>

#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

using nlohmann::json;

bool IntegerIn(const json& v, int64_t aMin, int64_t aMax, int64_t& aOut) {
  if (!v.is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned, and one above INT64_MAX would turn
  // negative if read as int64_t, so the upper bound is tested unsigned. aMin is not tested here,
  // which holds only while callers pass an aMin of zero or less.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(aMax)) return false;
    aOut = static_cast<int64_t>(u);
    return true;
  }
  const int64_t n = v.get<int64_t>();
  if (n < aMin || n > aMax) return false;
  aOut = n;
  return true;
}

// The file's text as UTF-8: a byte-order mark chooses UTF-8 or UTF-16;
// without one the text is taken as UTF-8.
std::string DecodeText(const std::string& aBytes) {
  auto starts = [&](const char* bom, size_t n) { return aBytes.size() >= n && aBytes.compare(0, n, bom, n) == 0; };
  if (starts("\xEF\xBB\xBF", 3)) return aBytes.substr(3);
  const bool le = starts("\xFF\xFE", 2), be = starts("\xFE\xFF", 2);
  if (!le && !be) return aBytes;
  std::u16string units;
  // Starts after the two mark bytes and joins byte pairs: 41 00 in little-endian order gives
  // 0x0041. An odd last byte is dropped.
  for (size_t i = 2; i + 1 < aBytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(aBytes[i]), b = static_cast<unsigned char>(aBytes[i + 1]);
    units += static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
  }
  return Utf16ToUtf8(units);
}

}  // namespace

// The returned closures hold a reference to aField, so they must not be used after the settings
// object is gone.
TSettingsField SettingsField(const char* aName, std::string& aField) {
  return {aName, [&aField] { return json(aField); },
          [&aField](const json& v) {
            if (!v.is_string()) return false;
            aField = v.get<std::string>();
            return true;
          }};
}

TSettingsField SettingsField(const char* aName, int32_t& aField) {
  return {aName, [&aField] { return json(aField); },
          [&aField](const json& v) {
            int64_t n;
            if (!IntegerIn(v, INT32_MIN, INT32_MAX, n)) return false;
            aField = static_cast<int32_t>(n);
            return true;
          }};
}

TSettingsField SettingsField(const char* aName, bool& aField) {
  return {aName, [&aField] { return json(aField); },
          [&aField](const json& v) {
            if (!v.is_boolean()) return false;
            aField = v.get<bool>();
            return true;
          }};
}

TSettingsField SettingsField(const char* aName, double& aField) {
  return {aName, [&aField] { return json(aField); },
          [&aField](const json& v) {
            // Whole numbers are accepted too, so 2 loads as 2.0. A NaN or infinity is dumped as
            // null, which AssignFromJson skips.
            if (!v.is_number()) return false;
            aField = v.get<double>();
            return true;
          }};
}

TSettingsField SettingsField(const char* aName, char16_t& aField) {
  return {aName, [&aField] { return json(Utf16ToUtf8(std::u16string(1, aField))); },
          [&aField](const json& v) {
            if (!v.is_string()) return false;
            const std::u16string units = Utf8ToUtf16(v.get<std::string>());
            // Refuses an empty string and a character outside the BMP, which takes two units.
            if (units.size() != 1) return false;
            aField = units[0];
            return true;
          }};
}

TSettingsField SettingsField(const char* aName, TAlphaColor& aField) {
  // Opaque black, 0xFF000000, is written as -16777216; the cast through uint32_t in the setter
  // restores the same bits.
  return {aName, [&aField] { return json(static_cast<int32_t>(aField)); },
          [&aField](const json& v) {
            // Written as signed; the unsigned form of the same 32 bits is
            // accepted too.
            int64_t n;
            if (!IntegerIn(v, INT32_MIN, UINT32_MAX, n)) return false;
            aField = static_cast<TAlphaColor>(static_cast<uint32_t>(n));
            return true;
          }};
}

std::string TBaseAppSettings::GetSettingsFolder() const { return TSystemUtils::GetSettingsFolder(); }

std::string TBaseAppSettings::GetFileName() const { return platform::JoinPath(GetSettingsFolder(), "settings.json"); }

nlohmann::ordered_json TBaseAppSettings::ToJson() {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& f : GetFields()) j[f.Name] = f.Get();
  return j;
}

void TBaseAppSettings::AssignFromJson(const json& aObject) {
  if (!aObject.is_object()) return;
  for (const auto& f : GetFields()) {
    auto it = aObject.find(f.Name);
    if (it == aObject.end() || it->is_null()) continue;
    f.Set(*it);  // a misfit keeps the field's value
  }
}

void TBaseAppSettings::LoadFromFile() {
  try {
    const std::string file = GetFileName();
    std::string bytes;
    if (platform::FileExists(file) && platform::ReadFileBytes(file, bytes)) {
      // With exceptions turned off, bad syntax yields a discarded value, so a damaged file reaches
      // KeepAside instead of the catch block.
      const json doc = json::parse(DecodeText(bytes), nullptr, false);
      if (doc.is_discarded() || !doc.is_object())
        platform::KeepAside(file);
      else
        AssignFromJson(doc);
    }
  } catch (...) {
    // Whatever was assigned stays; the rest keeps its defaults.
  }
  // A separate try block, so AfterLoad still runs when reading or assigning raised.
  try {
    AfterLoad();
  } catch (...) {
  }
}

bool TBaseAppSettings::SaveToFile() {
  try {
    const std::string folder = GetSettingsFolder();
    if (!platform::DirectoryExists(folder) && !platform::ForcePrivateFolder(folder)) return false;
    BeforeSave();
    // DecodeText strips this mark on load. The replace handler substitutes invalid UTF-8 in a
    // string, where the default handler would throw and fail the whole save.
    const std::string text =
        "\xEF\xBB\xBF" + ToJson().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return platform::WriteFileAtomic(GetFileName(), text, 0600);
  } catch (...) {
    return false;
  }
}

}  // namespace vc

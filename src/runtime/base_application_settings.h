#pragma once
// Loading and saving of a settings object as one JSON object whose members
// are the object's fields, named exactly like them.
//
// A derived class lists its fields (GetFields); each field knows how to put
// its value into JSON and how to take it back. Loading never raises: a member
// of the wrong type or out of its range keeps the field's value, members
// without a field are ignored, and a file that is not a JSON object leaves
// every field as it is and is moved aside ("settings.json.damaged") so the
// next save does not destroy it. Saving writes a temporary file in the same
// folder and renames it over the file, so an interrupted save keeps the
// previous file.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/utils_exceptions.h"

namespace vc {

// A colour as 32-bit ARGB.
using TAlphaColor = uint32_t;

// One field of a settings object: its JSON value and how to take one back
// (false when the value has the wrong type or is out of range).
struct TSettingsField {
  std::string Name;
  std::function<nlohmann::json()> Get;
  std::function<bool(const nlohmann::json&)> Set;
};

// Fields by type. Enumerations need EnumCount(E) (found by overload) for the
// range check and are stored by ordinal.
TSettingsField SettingsField(const char* aName, std::string& aField);
TSettingsField SettingsField(const char* aName, int32_t& aField);
TSettingsField SettingsField(const char* aName, bool& aField);
TSettingsField SettingsField(const char* aName, double& aField);
TSettingsField SettingsField(const char* aName, char16_t& aField);   // one UTF-16 code unit
TSettingsField SettingsField(const char* aName, TAlphaColor& aField);  // signed 32-bit number

template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
TSettingsField SettingsField(const char* aName, E& aField) {
  const int64_t count = static_cast<int64_t>(EnumCount(E{}));
  return TSettingsField{
      aName, [&aField] { return nlohmann::json(static_cast<int64_t>(aField)); },
      [&aField, count](const nlohmann::json& v) {
        if (!v.is_number_integer()) return false;
        const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX ? -1 : v.get<int64_t>();
        if (n < 0 || n >= count) return false;
        aField = static_cast<E>(n);
        return true;
      }};
}

class TBaseAppSettings : public TObjectEx {
public:
  TBaseAppSettings() = default;
  TBaseAppSettings(const TBaseAppSettings&) = delete;
  TBaseAppSettings& operator=(const TBaseAppSettings&) = delete;
  ~TBaseAppSettings() override = default;

  // Loads the file (when it exists), then calls AfterLoad. Never raises.
  void LoadFromFile();
  // Calls BeforeSave and writes every field. Never raises; false when the
  // file could not be written (the previous file is then unchanged).
  bool SaveToFile();

  // The settings folder joined with "settings.json".
  std::string GetFileName() const;
  virtual std::string GetSettingsFolder() const;

  // The fields as one JSON object (in field order), and assigning the
  // members of one.
  nlohmann::ordered_json ToJson();
  void AssignFromJson(const nlohmann::json& aObject);

protected:
  // Called at the end of every load, also when there was no file.
  virtual void AfterLoad() {}
  // Called before the fields are serialized.
  virtual void BeforeSave() {}
  // The persisted fields, in the order they are written.
  virtual std::vector<TSettingsField> GetFields() = 0;
};

}  // namespace vc

/*
 * Links the preference fields to their stored form: the field list is expanded into name and field
 * pairs, AfterLoad completes what was read, and BeforeSave prepares what is to be written. The
 * recent files live in fRecents while the program runs and in the text field Recents64B in the
 * file, so the two hooks must run after reading and before writing.
 */
#include "runtime/application_settings.h"

#include <climits>

#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/kbl_system.h"

namespace vc {

TAppSettings::TAppSettings() : fRecents(std::make_unique<TRecentFiles>()) {}

TAppSettings::~TAppSettings() = default;

std::vector<TSettingsField> TAppSettings::GetFields() {
  std::vector<TSettingsField> fields;
#define VC_SETTINGS_FIELD_ENTRY(Type, Name, Default) fields.push_back(SettingsField(#Name, Name));
  VC_APP_SETTINGS_FIELDS(VC_SETTINGS_FIELD_ENTRY)
#undef VC_SETTINGS_FIELD_ENTRY
  return fields;
}

std::vector<std::string> TAppSettings::FieldNames() {
  std::vector<std::string> names;
#define VC_SETTINGS_FIELD_NAME(Type, Name, Default) names.push_back(#Name);
  VC_APP_SETTINGS_FIELDS(VC_SETTINGS_FIELD_NAME)
#undef VC_SETTINGS_FIELD_NAME
  return names;
}

void TAppSettings::AfterLoad() {
  // Folder defaults, created on first use; all of them per-user folders.
  auto defaultFolder = [](std::string& aField, const std::string& aFolder) {
    if (!aField.empty()) return;
    aField = aFolder;
    // A folder that cannot be made leaves the field empty, so the next load tries the default
    // again.
    if (!platform::ForceFolders(aField, 0700)) aField.clear();
  };
  const std::string fonts = TSystemUtils::PersonalFontsFolder();
  defaultFolder(SaveDialogInitialDirNew, fonts);
  defaultFolder(OpenDialogInitialDir, fonts);
  defaultFolder(OpenDialogInitialDirUVS, fonts);
  defaultFolder(OpenDialogInitialDirTransform, platform::JoinPath(TSystemUtils::GetPublicSettingsFolder(), "Transform"));

  // Stops at the largest value, since going past it would overflow a signed integer.
  if (SessionCount < INT32_MAX) ++SessionCount;

  if (!Recents64B.empty()) {
    try {
      std::vector<uint8_t> bytes;
      if (!DecodeBase64(Recents64B, bytes)) throw EReadException("Recent files: invalid Base64 text");
      TBytesStream stream(std::move(bytes));
      // The old lists are cleared before reading and again after a failure, so bad text costs only
      // the recent files, not the other settings.
      fRecents->Clear();
      fRecents->LoadFromStream(stream);
    } catch (...) {
      fRecents->Clear();
    }
  }
}

void TAppSettings::BeforeSave() {
  TMemoryStream stream;
  fRecents->SaveToStream(stream);
  Recents64B = EncodeBase64(stream.Bytes(), 76);
}

}  // namespace vc

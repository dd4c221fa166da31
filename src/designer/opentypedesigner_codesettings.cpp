/*
 * Keeps the code editor's font, line options and colours, and moves them to and from INI text held
 * in one string of the application settings. Loading reads the options first and then lets the
 * quick pick choose the colours: a fixed light or dark set, or custom colours read from the same
 * text. Saving writes a fresh INI text and stores colours only for the custom pick.
 */
#include "designer/opentypedesigner_codesettings.h"

#include <cctype>
#include <vector>

#include "runtime/application_settings.h"
#include "runtime/mem_ini_file.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {

// These names are part of the stored text. After a rename, values saved earlier are no longer
// found and the defaults apply.
constexpr const char* kOptions = "options";
constexpr const char* kEditorColors = "colors.editor";
constexpr const char* kLineColors = "colors.linenumbers";

struct TColorSet {
  TColor EditorFore, EditorBack, LineFore, LineBack;
};
// Given as RGB; stored with red in the low byte.
const TColorSet kLight = {MakeRGB(0, 0, 0), MakeRGB(0xFF, 0xFF, 0xFF), MakeRGB(0x80, 0x80, 0x80),
                          MakeRGB(0xF4, 0xF4, 0xF4)};
const TColorSet kDark = {MakeRGB(0xC0, 0xC0, 0xC0), MakeRGB(0, 0, 0), MakeRGB(0, 0, 0), MakeRGB(0xC0, 0xC0, 0xC0)};

// Parses the stored text anew on each call. The result is separate from aSettings, so a change
// reaches the settings only by writing the text back, as SaveToSettings does.
TMemIniFile IniOf(const TAppSettings& aSettings) {
  TMemIniFile ini;
  ini.SetText(aSettings.OTLFEditorSettings);
  return ini;
}

}  // namespace

std::string EditorFontToText(const TEditorFont& aFont) {
  return SafeFormat("%s, %d", {aFont.Name, aFont.Size});
}

// Changes only what the text supplies: empty text leaves aFont alone, text without a comma sets
// just the name, and a size that is not a number keeps the old size.
void EditorFontFromText(const std::string& aText, TEditorFont& aFont) {
  if (aText.empty()) return;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = aText.find(',', start);
    parts.push_back(aText.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  aFont.Name = parts[0];
  if (parts.size() < 2) return;
  std::string size = parts[1];
  // EditorFontToText puts a blank after the comma, so "Courier New, 8" splits into "Courier New"
  // and " 8", and the blank is skipped before the number is read.
  size_t blanks = 0;
  while (blanks < size.size() && std::isspace(static_cast<unsigned char>(size[blanks]))) ++blanks;
  int32_t value = 0;
  if (TryStrToInt(size.substr(blanks), value)) aFont.Size = value;
}

// Also replaces the four current colours. For the custom pick they come from aSettings, so colours
// not yet saved there are lost.
void TOpenTypeFeatureEditorSettings::SetQuickPick(uint8_t aValue, const TAppSettings& aSettings) {
  fQuickPick = aValue;
  LoadQuickPick(aValue, aSettings);
}

void TOpenTypeFeatureEditorSettings::LoadQuickPick(uint8_t aValue, const TAppSettings& aSettings) {
  // Every value other than dark starts from the light set, including custom and unknown numbers.
  const TColorSet& set = aValue == static_cast<uint8_t>(TQuickPickSetting::qpsDark) ? kDark : kLight;
  fEditorForeColor = set.EditorFore;
  fEditorBackColor = set.EditorBack;
  fLineForeColor = set.LineFore;
  fLineBackColor = set.LineBack;
  if (aValue != static_cast<uint8_t>(TQuickPickSetting::qpsCustom)) return;
  const TMemIniFile ini = IniOf(aSettings);
  auto read = [&](const char* aSection, const char* aKey, TColor aDefault) {
    // Colours are stored as signed integers, and the casts here and in SaveToSettings mirror each
    // other.
    return static_cast<TColor>(ini.ReadInteger(aSection, aKey, static_cast<int32_t>(aDefault)));
  };
  // The light colour already in the field is the default, so a custom setting that lacks a key
  // keeps the light value for it.
  fEditorForeColor = read(kEditorColors, "foreground", fEditorForeColor);
  fEditorBackColor = read(kEditorColors, "background", fEditorBackColor);
  fLineForeColor = read(kLineColors, "foreground", fLineForeColor);
  fLineBackColor = read(kLineColors, "background", fLineBackColor);
}

void TOpenTypeFeatureEditorSettings::LoadFromSettings(const TAppSettings& aSettings) {
  const TMemIniFile ini = IniOf(aSettings);
  EditorFontFromText(ini.ReadString(kOptions, "editorfont", "Courier New, 8"), fEditorFont);
  fShowLineNumbers = ini.ReadBool(kOptions, "showlinenumbers", true);
  fUseLineWrapping = ini.ReadBool(kOptions, "uselinewrapping", true);
  // The cast keeps the low eight bits, so a stored 257 would count as 1.
  SetQuickPick(static_cast<uint8_t>(ini.ReadInteger(kOptions, "quickpick", 1)), aSettings);
}

void TOpenTypeFeatureEditorSettings::SaveToSettings(TAppSettings& aSettings) const {
  // Starts empty instead of from the stored text, so whatever is not written below disappears from
  // the settings, including custom colours once another pick is saved.
  TMemIniFile ini;
  ini.WriteInteger(kOptions, "quickpick", fQuickPick);
  ini.WriteString(kOptions, "editorfont", EditorFontToText(fEditorFont));
  ini.WriteBool(kOptions, "showlinenumbers", fShowLineNumbers);
  ini.WriteBool(kOptions, "uselinewrapping", fUseLineWrapping);
  if (fQuickPick == static_cast<uint8_t>(TQuickPickSetting::qpsCustom)) {
    ini.WriteInteger(kEditorColors, "foreground", static_cast<int32_t>(fEditorForeColor));
    ini.WriteInteger(kEditorColors, "background", static_cast<int32_t>(fEditorBackColor));
    ini.WriteInteger(kLineColors, "foreground", static_cast<int32_t>(fLineForeColor));
    ini.WriteInteger(kLineColors, "background", static_cast<int32_t>(fLineBackColor));
  }
  aSettings.OTLFEditorSettings = ini.GetText();
}

}  // namespace vc

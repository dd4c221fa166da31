#pragma once
// How the feature code editor shows text: the editor font (name and size),
// the text and background colours of the code area and of the line-number
// gutter, line numbers, line wrapping and a quick pick of colours. Stored as
// ini text in the OTLFEditorSettings field of the application settings:
//
//   [options]            quickpick, editorfont ("Courier New, 8"),
//                        showlinenumbers, uselinewrapping
//   [colors.editor]      foreground, background      (custom pick only)
//   [colors.linenumbers] foreground, background      (custom pick only)
//
// Colours are user-interface colours (red in the low byte). The code editor
// and the settings dialog each hold one instance and exchange values
// through LoadFromSettings, SaveToSettings and Assign.

#include <cstdint>
#include <string>

#include "fontdata/color_utils.h"

namespace vc {

class TAppSettings;

enum class TQuickPickSetting : uint8_t { qpsCustom = 0, qpsLight = 1, qpsDark = 2 };

// The editor font as the settings carry it; the user interface maps it onto
// a fixed-pitch font of the platform.
struct TEditorFont {
  std::string Name;
  int Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool operator==(const TEditorFont&) const = default;
};

// "Name, Size".
std::string EditorFontToText(const TEditorFont& aFont);
// Splits at commas (blanks are no separators): the first part, when there
// is one, becomes the name; the second, when it reads as an integer
// (leading blanks allowed), the size. Further parts are ignored; what is
// missing or unreadable stays as it was.
void EditorFontFromText(const std::string& aText, TEditorFont& aFont);

class TOpenTypeFeatureEditorSettings {
public:
  // The stored pick; values other than 0 and 2 show the Light colours and
  // are stored back as they are.
  uint8_t QuickPick() const { return fQuickPick; }
  // Stores the pick and loads its colours (LoadQuickPick).
  void SetQuickPick(uint8_t aValue, const TAppSettings& aSettings);
  // Stores the pick without touching a colour.
  void ForceQuickPick(uint8_t aValue) { fQuickPick = aValue; }
  // Sets the four colours of a pick: Dark, Light for every other non-zero
  // value, and for Custom the colours stored in aSettings (Light where one
  // is missing).
  void LoadQuickPick(uint8_t aValue, const TAppSettings& aSettings);

  const TEditorFont& EditorFont() const { return fEditorFont; }
  void SetEditorFont(const TEditorFont& aValue) { fEditorFont = aValue; }
  void SetTextSize(int aValue) { fEditorFont.Size = aValue; }

  TColor EditorForeColor() const { return fEditorForeColor; }
  TColor EditorBackColor() const { return fEditorBackColor; }
  TColor LineForeColor() const { return fLineForeColor; }
  TColor LineBackColor() const { return fLineBackColor; }
  void SetEditorForeColor(TColor aValue) { fEditorForeColor = aValue; }
  void SetEditorBackColor(TColor aValue) { fEditorBackColor = aValue; }
  void SetLineForeColor(TColor aValue) { fLineForeColor = aValue; }
  void SetLineBackColor(TColor aValue) { fLineBackColor = aValue; }
  bool ShowLineNumbers() const { return fShowLineNumbers; }
  bool UseLineWrapping() const { return fUseLineWrapping; }
  void SetShowLineNumbers(bool aValue) { fShowLineNumbers = aValue; }
  void SetUseLineWrapping(bool aValue) { fUseLineWrapping = aValue; }

  // Reads OTLFEditorSettings; an empty or unreadable text gives every
  // default (Courier New 8, line numbers and wrapping on, Light).
  void LoadFromSettings(const TAppSettings& aSettings);
  // Replaces OTLFEditorSettings with a new text (the colour sections only
  // for the Custom pick, so other picks drop stored custom colours).
  void SaveToSettings(TAppSettings& aSettings) const;
  // Copies the pick, the font, the four colours and the two switches.
  void Assign(const TOpenTypeFeatureEditorSettings& aSource) { *this = aSource; }

private:
  uint8_t fQuickPick = 0;
  // The platform's default font until settings are loaded.
  TEditorFont fEditorFont{"", 8};
  TColor fEditorForeColor = 0;
  TColor fEditorBackColor = 0;
  bool fShowLineNumbers = false;
  bool fUseLineWrapping = false;
  TColor fLineForeColor = 0;
  TColor fLineBackColor = 0;
};

}  // namespace vc

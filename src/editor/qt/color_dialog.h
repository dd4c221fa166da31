#pragma once
// The colour dialog with the program's one list of custom colours: every
// colour picker offers the same custom colours and keeps the user's
// changes. The list is lines "ColorA=..." to "ColorP=..." with the colour
// in hexadecimal (0x00BBGGRR, as the settings value CustomColors holds
// them); the main window loads it at start and stores it when it closes.
// Main thread only.

#include <QColorDialog>

#include <string>
#include <vector>

#include "fontdata/color_utils.h"

namespace vc {

constexpr int kCustomColorCount = 16;

// The program-wide list (16 lines once set; empty before).
const std::vector<std::string>& CustomColors();
// The list as text, one line each.
std::string CustomColorsText();
// Replaces the list from text; lines that are not "ColorX=hex" with X in
// A ... P are skipped, missing entries are white.
void SetCustomColorsText(const std::string& aText);
// The entry at aIndex (0 ... 15) as a user-interface colour; white when
// the list does not hold it.
TColor CustomColor(int aIndex);

// Runs aDialog modally with aColor and a copy of the custom colours. When
// the user confirms, the dialog's custom colours become the program's list
// and the answer is true; on cancel the list stays and the answer is
// false. The caller reads the chosen colour from the dialog.
bool ExecuteColorDialog(QColorDialog& aDialog, TColor aColor);

}  // namespace vc

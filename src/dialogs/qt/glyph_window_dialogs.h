#pragma once
// The glyph window's dialogs that live in this library, behind the glyph
// window's IGlyphWindowDialogs. The main window registers one instance at
// start-up (RegisterGlyphWindowDialogs) and unregisters it when it goes.
//
// EditSvgText opens the text editor captioned "Edit SVG" with SVG file
// filters; ModifyGuideline runs the Guideline dialog (EditGuideline) and
// EditGuidelines the Guidelines Settings dialog on the document's project.

#include <string>

#include "views/qt/frame_glyph.h"

class QWidget;

namespace vc {

class TAppSettings;

class TGlyphWindowDialogs : public IGlyphWindowDialogs {
public:
  // aOwner: the window the dialogs are centred on (may be null); aSettings:
  // where "&Load..." keeps its folder (may be null). Neither is owned.
  TGlyphWindowDialogs(QWidget* aOwner, TAppSettings* aSettings);

  TGuideline* ModifyGuideline(TGuideLineSettings& aSettings, TGuideline* aGuideline) override;
  bool EditGuidelines(TTrueTypeFontManager& aDocument) override;
  // Modal "Edit SVG" on aSvg; on OK aSvg becomes the edited text and the
  // answer is true; Cancel leaves it unchanged.
  bool EditSvgText(std::string& aSvg) override;

private:
  QWidget* fOwner;
  TAppSettings* fSettings;
};

}  // namespace vc

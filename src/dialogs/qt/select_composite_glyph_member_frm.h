#pragma once
// The glyph picker: a zoomable glyph grid of the font, filtered by name
// text, glyph tag and anchor class, from which the user picks one glyph
// (composite member to replace) or several (members, colour members,
// class members, glyphs for the metrics run or the text tool). Glyphs in
// the hidden list are never offered: the document hides every user of the
// glyph being edited, so no component can refer to itself.
//
// Use: construct, set the fields, Initialize, exec; on OK Finalize and
// GetMultiGlyphSelection. The placement is loaded when the window is first
// shown and saved when it is destroyed, through the hooks the program
// gives; the zooms and the caption type are kept in the settings.

#include <functional>
#include <string>

#include "fontdata/font_data_types.h"
#include "model/glyph_container_list.h"
#include "runtime/qt/forms_placement.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vc {

class TAppSettings;
class TBaseLayer;
class TFontContainer;
class TGlyphListView;
class TSelectedGlyphList;


class TSelectCompositeGlyphMemberForm : public TQMBaseDialog {
public:
  TSelectCompositeGlyphMemberForm(TAppSettings& aSettings, TFormPlacementHooks aPlacement = {},
                                  QWidget* aOwner = nullptr);
  ~TSelectCompositeGlyphMemberForm() override;

  TFontContainer* fFontContainer = nullptr;
  TBaseLayer* fLayer = nullptr;
  TOpenContours fOpenContours = TOpenContours::ocClose;
  TGlyphMemberFormStyle fStyle = TGlyphMemberFormStyle::gmfsCompositeMemberSingle;
  std::string fNameFilter;
  TGlyphContainerList& HiddenGlyphs() { return fHiddenGlyphs; }

  void Initialize();
  void Finalize() {}
  // aGlyphs := the glyph indexes of the selected cells.
  void GetMultiGlyphSelection(TSelectedGlyphList& aGlyphs) const;
  // Runs the name, tag and anchor filter and selects the first cell.
  void Filter();

  TGlyphListView* fGlyphListView;
  QMenu* pmCaption;
  QLabel* lblFilter;
  QLineEdit* cbPostscriptName;
  QComboBox* cbTags;
  QComboBox* cbAnchors;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  TAppSettings& fSettings;
  TFormPlacementHooks fPlacement;
  TGlyphContainerList fHiddenGlyphs;
  bool fPlaced = false;

  void ApplyViewSettings();
  void SetCaptionType(TGlyphCaptionType aType);
  void ZoomChanged();
};

}  // namespace vc

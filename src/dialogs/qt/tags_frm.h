#pragma once
// The "Tags Settings" dialog: edits the colour and name of each glyph tag
// on a working copy. The caller creates it, calls Initialize with the font
// and the tag list to edit, shows it modally and after OK calls Finalize,
// which writes the working copy into that list (Cancel leaves it as it
// was).

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>

#include "fontdata/color_utils.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QAction;
class QComboBox;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace vc {

class TFontContainer;
class TTagSettings;

struct TTagsFormRow {
  TAlphaColor Color = 0;
  std::string Name;
};

class TTagsForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TTagsForm(QWidget* aOwner = nullptr);

  void Initialize(TFontContainer& aFont, TTagSettings& aTags);
  // Writes the working copy into the list given to Initialize.
  void Finalize();
  const std::vector<TTagsFormRow>& Rows() const { return fTags; }
  // The colour picker's answer: the first selected tag takes it (opaque).
  void ColorChosen(const QColor& aColor);

  QToolBar* tbTags;
  QAction* actAdd;
  QAction* actDelete;
  QAction* actMoveUp;
  QAction* actMoveDown;
  QTreeWidget* vstTags;
  QToolButton* btnColor;
  QComboBox* cbTagName;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  std::vector<int> SelectedRows() const;
  void FillTree(int aSelect);
  void UpdateControls();
  void Move(int aDirection);
  void DeleteSelected();
  void NameEdited(const QString& aText);

  TFontContainer* fFontContainer = nullptr;
  TTagSettings* fTarget = nullptr;
  std::vector<TTagsFormRow> fTags;
  int fSelectedTag = -1;
  bool fUpdating = false;
};

// The documents' tags slot: true after OK, with aTags changed.
bool ExecuteTags(QWidget* aOwner, TFontContainer& aFont, TTagSettings& aTags);

}  // namespace vc

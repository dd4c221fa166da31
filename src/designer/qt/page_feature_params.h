#pragma once
// The designer's pages for feature parameters: the optical size (size
// values and subfamily names), the names of the stylistic sets, and a
// character variant's label, tooltip, sample text, variant names and code
// points. They edit the working copy's feature parameters directly; their
// lists are filled anew whenever the tree selects such a feature, and
// every row refers to the record it shows.

#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>

class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vc {

class TCharacterSelection;
class TCharacterVariant;
class TNameInfo;
class TNameInfoList;
class TOpenTypeDesignerForm;

// A read-only report list of whole rows, sorted by the first column's text
// (aNatural: in natural order, so "Stylistic Set 2" before "Stylistic Set
// 10"). Each row refers to a record (a name record, a condition...), or
// to a language.
class TNamingList : public QTreeWidget {
  Q_OBJECT
public:
  TNamingList(QWidget* aParent, const char* aName, const QStringList& aColumns, bool aNatural);

  QTreeWidgetItem* AddRow(const QStringList& aTexts, void* aRecord, int aLanguage = -1);
  // The record aRow refers to (nullptr without a row).
  template <class T = TNameInfo>
  static T* Record(const QTreeWidgetItem* aRow) {
    return static_cast<T*>(RecordOf(aRow));
  }
  static int Language(const QTreeWidgetItem* aRow);
  QTreeWidgetItem* SelectedRow() const;
  void SelectRow(QTreeWidgetItem* aRow);
  // The first row shown selected, when there is one.
  void SelectFirst();
  // Removes the selected row; the row shown before it (the first one when
  // it was first) becomes selected.
  void DeleteSelected();
  // The selected row's name record: its text edited in the naming dialog
  // (captioned aTitle of the record), shown in aColumn after OK; or
  // removed from aNames (and freed) with its row.
  void ModifySelectedText(QWidget* aOwner, const std::function<std::string(const TNameInfo&)>& aTitle, int aColumn);
  void DeleteSelectedRecord(TNameInfoList& aNames);

private:
  static void* RecordOf(const QTreeWidgetItem* aRow);
  bool fNatural;
};

// The buttons "&Add...", "&Modify..." and "&Delete" of a list: Modify and
// Delete are enabled exactly while the list has a selected row, and a
// double click is Modify.
struct TNamingButtons {
  QPushButton *Add, *Modify, *Delete;
  void Bind(QWidget& aPage, TNamingList& aList, const char* aPrefix, std::function<void()> aAdd,
            std::function<void()> aModify, std::function<void()> aDelete);
  void Update(const TNamingList& aList) const;
};

// A group box captioned aCaption holding aList above its buttons ("&Add...",
// then "&Modify..." and "&Delete", or with aDeleteBeforeModify "&Delete"
// first).
QGroupBox* NamingListGroup(QWidget* aParent, const char* aCaption, TNamingList* aList, const TNamingButtons& aButtons,
                           bool aDeleteBeforeModify = false);

// tsFPSZ.
class TSizeParamPage : public QWidget {
  Q_OBJECT
public:
  TSizeParamPage(TOpenTypeDesignerForm& aForm, QWidget* aParent);
  // The four values and the subfamily names of the working copy.
  void Fill();
  // The four values written back (unless the window is being created or a
  // feature is being loaded).
  void ValuesChanged();

  QDoubleSpinBox *seFPSZDesignSize, *seFPSZSubfamilyValue, *seFPSZRangeStartAfter, *seFPSZRangeEndAt;
  TNamingList* lvFPSizeNamingFields;
  TNamingButtons Buttons;

private:
  void AddName();
  void ModifyName();
  void DeleteName();
  TOpenTypeDesignerForm& fForm;
};

// tsFPSS.
class TStylisticSetParamPage : public QWidget {
  Q_OBJECT
public:
  TStylisticSetParamPage(TOpenTypeDesignerForm& aForm, QWidget* aParent);
  void Fill();

  TNamingList* lvFPSSNamingFields;
  TNamingButtons Buttons;

private:
  void AddName();
  void ModifyName();
  void DeleteName();
  TOpenTypeDesignerForm& fForm;
};

// tsFPCV, over the window's active character variant.
class TCharacterVariantParamPage : public QWidget {
  Q_OBJECT
public:
  TCharacterVariantParamPage(TOpenTypeDesignerForm& aForm, QWidget* aParent);
  void Fill();
  // The variant's characters in the edit.
  void ShowCodePoints();
  // The edit's text, cleaned (repeats and code points without a glyph
  // dropped), becomes the variant's characters. Raises
  // ECharacterSelectionException when the text does not parse (the
  // variant is unchanged then).
  void ApplyCodePoints();
  // "Validate and clean-up code-points".
  void ValidateCodePoints();

  TNamingList *lvFPCVNamingFieldsLabelTooltipSample, *lvFPCVNamingFieldsVariants;
  TNamingButtons TextButtons, VariantButtons;
  QLineEdit* edFPCVCodepoints;
  QPushButton* btnValidateCodepoints;

private:
  void FillVariantTexts();
  void FillVariantNames();
  // The label, tooltip and sample of aLanguage as row texts.
  QStringList TextRow(int aLanguage) const;
  // The edit's text parsed and cleaned; raises on a parse fault.
  void CleanedCodePoints(TCharacterSelection& aResult) const;
  void AddTexts();
  void ModifyTexts();
  void DeleteTexts();
  void AddVariantName();
  void ModifyVariantName();
  void DeleteVariantName();
  TCharacterVariant* Variant() const;
  TOpenTypeDesignerForm& fForm;
};

}  // namespace vc

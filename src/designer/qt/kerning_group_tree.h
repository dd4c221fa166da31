#pragma once
// The class tree of the class manager: one row per named glyph class of a
// feature set (one-glyph classes are left out), in class-list order or
// sorted by name in natural order, optionally only the classes holding the
// glyph a filter names. Each row shows "name (glyph count)", marked
// "<- not used!" when no lookup refers to the class, and a hint with the
// class's source and first glyphs.
//
// The rows refer to classes only by pointer: whoever frees a listed class
// clears the tree (Clear) before and rebuilds it afterwards, so no row
// outlives its class.

#include <functional>
#include <string>
#include <vector>

#include <QTreeView>

namespace vc {

class TClassTreeModel;
class TGlyphClass;
class TGlyphClassReferenceList;
class TOpenTypeFeatureSet;
enum class TGlyphClassSource : uint8_t;

// "Auto", "Font" (font and GDEF classes), "User", "Single", else "Unknown".
std::string ClassSourceName(TGlyphClassSource aSource);
// The row's caption and its multi-line hint (see above).
std::string ClassNodeCaption(const TGlyphClass& aClass);
std::string ClassNodeHint(const TGlyphClass& aClass);

// What a row stands for.
class TClassNodeData {
public:
  explicit TClassNodeData(TGlyphClass* aClass) : fClass(aClass) {}
  TGlyphClass* GlyphClass() const { return fClass; }

private:
  TGlyphClass* fClass;
};

class TKerningSetGroupTree : public QTreeView {
  Q_OBJECT
public:
  using TOnGroupChange = std::function<void(TKerningSetGroupTree& aTree, TGlyphClass* aClass)>;

  TKerningSetGroupTree(QWidget* aOwner, TOpenTypeFeatureSet* aFeatureSet);
  ~TKerningSetGroupTree() override;

  // Rebuilds the rows. With aKeepSelection the selected and the focused
  // classes stay so where they are listed again (when none of several
  // selected is, the first row is selected); otherwise the row of the class
  // named like aClassToSelect (may belong to another set) is.
  void Rebuild(bool aKeepSelection, const TGlyphClass* aClassToSelect = nullptr);
  // Drops every row (before classes are freed).
  void Clear();
  // Appends the classes of the selected rows, in row order.
  void GetSelection(TGlyphClassReferenceList& aList) const;
  std::vector<TGlyphClass*> Selection() const;
  // nullptr outside the rows.
  const TClassNodeData* GetNodeData(int aRow) const;
  int RowCount() const;
  // The row of aClass, or -1.
  int RowOf(const TGlyphClass* aClass) const;
  // Selects and focuses the row alone.
  void SelectRow(int aRow);
  // Repaints the captions (after a class changed).
  void RepaintNodes();

  // The class of the only selected row; nullptr for none or several.
  TGlyphClass* ActiveGroup() const { return fActiveGroup; }
  bool KeepSortedByName() const { return fKeepSortedByName; }
  // A change rebuilds keeping the selection.
  void SetKeepSortedByName(bool aValue);
  const std::string& Filter() const { return fFilter; }
  void SetFilter(const std::string& aFilter) { fFilter = aFilter; }
  TOnGroupChange OnGroupChange;

private:
  void SelectionChanged();

  TOpenTypeFeatureSet* fFeatureSet;
  TClassTreeModel* fModel;
  TGlyphClass* fActiveGroup = nullptr;
  bool fKeepSortedByName = false;
  std::string fFilter;
};

}  // namespace vc

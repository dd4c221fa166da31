#pragma once
// The rows of the anchors panel, free of widgets: one row per set anchor
// of a glyph's anchor sets at a layer (the anchor class, its kind, the slot
// as ligature component, and the position), what each column shows, and
// how an in-place edit of X or Y is read.
//
// An anchor is named by (class index, mark side, component index) as the
// glyph's anchor selection names it; the class index is the class's id in
// the feature set (-1 for the cursive class).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontdata/font_data_types_geometry.h"

namespace vc {

class TBaseLayer;
class TVarAnchorSetList;

struct TAnchorViewEntry {
  int32_t AnchorClassIndex = 0;
  bool Mark = false;
  int32_t ComponentIndex = 0;
  friend bool operator==(const TAnchorViewEntry&, const TAnchorViewEntry&) = default;
};

// Icons of the shared 16-px list.
constexpr int kAnchorIconMissing = 220;
constexpr int kAnchorIconFree = 221;
constexpr int kAnchorIconReferenced = 222;
constexpr int kAnchorIconAutoFree = 223;
constexpr int kAnchorIconAutoReferenced = 224;

struct TAnchorViewRow {
  TAnchorViewEntry Entry;
  bool Found = false;
  std::string ClassName;
  std::string TypeName;  // "Base", "Mark", "Entry" or "Exit"
  bool Interpolated = false;
  bool AutoAttach = false;
  int32_t RefCount = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

// The rows of every set anchor of the sets at aLayer (interpolated where
// the layer is no master of a set), set by set, slot by slot.
std::vector<TAnchorViewRow> BuildAnchorRows(const TVarAnchorSetList& aSets, TBaseLayer& aLayer);

// The text of column 0 ("Name"), 1 ("Type"), 2 ("X") or 3 ("Y"); empty for
// a missing anchor. The name is the class name, a space and the component
// index above 0, and " (+)" when the position is interpolated.
std::string AnchorCellText(const TAnchorViewRow& aRow, int aColumn);
int AnchorRowIcon(const TAnchorViewRow& aRow);
// X and Y may be edited on a master layer, for a found anchor that was not
// auto-attached.
bool AnchorCellEditable(const TAnchorViewRow& aRow, int aColumn, bool aMasterLayer);
// The position after typing aText into column 2 or 3: the text read as an
// integer, the current value standing in for other text; none when nothing
// changes.
std::optional<TPoint> AnchorCellEdit(const TAnchorViewRow& aRow, int aColumn, const std::string& aText);
// By class index, then the mark flag, then the component index.
int CompareAnchorEntries(const TAnchorViewEntry& a, const TAnchorViewEntry& b);

}  // namespace vc

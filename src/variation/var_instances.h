#pragma once
// The named instances of a variable font: predefined styles of the design
// space, each a location in design coordinates with the subfamily and
// PostScript names its `fvar` record points to, plus per-instance texts and
// OS/2-style values (TVarInstance). TVarInstances is the font's owned list of
// them, built over the font's axes: it streams the list in the project file,
// keeps the members' coordinates in step with axis edits, registers and
// collects their names in the `name` table, and derives axis maps from the
// members' weight and width classes.
//
// Every member holds one coordinate per axis in use, in the axes' location
// order; the callers keep that so (AddVariationAxis, DeleteVariationAxis and
// MoveVariationAxis follow the axis edits).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/combinedproperties.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TIntegerList;
class TNameList;
class TStream;
class TVariationAxes;

class TVarInstance : public TObjectEx {
public:
  // The id PostScriptNameID holds when the instance has no PostScript name.
  static constexpr int32_t kNoPostScriptName = 0xFFFF;

  TVarInstance() = default;
  TVarInstance(const TVarInstance&) = delete;
  TVarInstance& operator=(const TVarInstance&) = delete;

  // Copies the name ids, flags, Include, the coordinates, the thirteen texts,
  // the classes, Panose and Selection; ItemIndex and Selected stay.
  void Assign(const TVarInstance& aSource);

  // The instance record of the newest version (TVarInstances::kProjectVersion).
  void SaveToProjectStream(TStream& aStream) const;
  // Reads a record of version aVersion (1 ... 4). Raises EReadException on a
  // short or damaged record; the instance is unchanged then. The name ids
  // and Selection, which the record does not hold, stay.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);

  // Registers the style name (subfamily id rule) and, when its default text
  // is not empty, the PostScript name (PostScript id rule) in the table and
  // keeps the ids; without a PostScript text PostScriptNameID becomes
  // kNoPostScriptName.
  void AddToName(TNameList& aNameTable);
  // Stores the text for aLanguageID in the style name when aNameID is
  // SubfamilyNameID, in the PostScript name when it is PostScriptNameID;
  // true when either matched.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString);

  int32_t ItemIndex = 0;
  bool Include = false;
  bool Selected = false;
  TVarCoordinates Coordinates;
  TSingleNameList StyleName;  // the subfamily name of the fvar record
  TSingleNameList NamePostScript;
  TSingleNameList NameTypographicFamily;
  TSingleNameList NameTypographicSubfamily;
  TSingleNameList NameFontFamily;
  TSingleNameList NameFontSubfamily;
  TSingleNameList NameUniqueFontID;
  TSingleNameList NameFullFontName;
  TSingleNameList NameVersion;
  TSingleNameList NameCompatibleFull;
  TSingleNameList NamePostScriptCIDFindfontName;
  TSingleNameList NameWWSFamily;
  TSingleNameList NameWWSSubfamily;
  int32_t WeightClass = 400;
  int32_t WidthClass = 5;
  int32_t FamilyClass = 0;  // class in the high byte, subclass in the low byte
  TPanose Panose;
  int32_t Selection = 0;  // copied by Assign, not streamed
  int32_t SubfamilyNameID = -1;
  int32_t PostScriptNameID = -1;
  uint16_t flags = 0;  // the fvar record's flag word, kept unchanged

private:
  void ReadRecord(TStream& aStream, int32_t aVersion);
};

class TVarInstances : public TObjectEx {
public:
  // The list version SaveToProjectStream writes and the newest one read.
  static constexpr int32_t kProjectVersion = 4;

  // An empty list over the font's axes (not owned; they must outlive it).
  explicit TVarInstances(TVariationAxes& aVariationAxes) : fVariationAxes(aVariationAxes) {}
  TVarInstances(const TVarInstances&) = delete;
  TVarInstances& operator=(const TVarInstances&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TVarInstance& Items(int aIndex) const;
  TVarInstance& operator[](int aIndex) const { return Items(aIndex); }
  // A spare instance with the default values; not a member of the list.
  const TVarInstance& Dummy() const { return fDummy; }
  // The spare instance, for the font container's design-space edits.
  TVarInstance& MutableDummy() { return fDummy; }
  // The number of members with Include set.
  int IncludesCount() const;

  // Appends a new instance with the default values.
  TVarInstance* AddInstance();
  // Raises EListError outside the list.
  void DeleteInstance(int aIndex);
  // Takes aInstance into the list at aIndex (0 ... Count); raises EListError
  // for another position, with the list unchanged.
  TVarInstance* InsertInstance(int aIndex, std::unique_ptr<TVarInstance> aInstance);
  void Clear() { fItems.clear(); }
  // Clears the list and appends a copy of each source member.
  void Assign(const TVarInstances& aSource);
  // ItemIndex := position, for every member.
  void RebuildIds();

  // Version 4, the count, then every instance record.
  void SaveToProjectStream(TStream& aStream) const;
  // Replaces the list by the stored one and runs RebuildIds. Raises
  // EReadException on a version above 4, a count beyond the bytes or a
  // damaged record; the list is unchanged then.
  void LoadFromProjectStream(TStream& aStream);
  // Every member's coordinate list in list order, without a member count.
  void SaveToUndoStreamAxis(TStream& aStream) const;
  // Reads one coordinate list into each member in list order (the list must
  // have the members it had when the stream was written). Raises
  // EReadException on a short or damaged stream; nothing changes then.
  void LoadFromUndoStreamAxis(TStream& aStream);

  // Index of the first member at those coordinates (same count, each within
  // 1e-4), -1 when none.
  int FindByCoordinates(const TVarCoordinates& aCoordinates) const;
  // The same, with the member (or null) in aVarInstance.
  bool FindByCoordinates(const TVarCoordinates& aCoordinates, TVarInstance*& aVarInstance) const;
  // The member at those coordinates, else a new member at a copy of them.
  TVarInstance* ForceInstance(const TVarCoordinates& aCoordinates);
  // The first member whose default style name is exactly aName; null when
  // none.
  TVarInstance* FindBySubfamilyName(const std::string& aName) const;
  // Some included member has a PostScript name id other than 6 and other
  // than kNoPostScriptName.
  bool IncludesPostScriptNames() const;

  // AddToName of every included member, in list order.
  void AddToName(TNameList& aNameTable);
  // Offers the name to every member; true when any took it.
  bool ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString);

  // Every member gets a coordinate 0, appended for a negative index, else
  // inserted there. Raise EListError for an index beyond a member's list
  // (Delete and Move: outside it); nothing changes then.
  void AddVariationAxis(int aIndex);
  void DeleteVariationAxis(int aIndex);
  void MoveVariationAxis(int aIndexFrom, int aIndexTo);

  // Builds the map of a used "wght" axis without one from the members'
  // weight classes (input) and coordinates (output), the same for a used
  // "wdth" axis from their width classes as percentages; each built map is
  // optimised. Axes with a map are left alone.
  void ForceAxisMappings();
  // Orders the members by their coordinates, axis by axis (lower first);
  // members at equal coordinates keep their order.
  void SortByTags();

  void ClearSelection();
  // RebuildIds first. aToList: aSelection gets the item index of every
  // selected member; else the members at the listed positions become the
  // selection (EListError for a position outside the list, before anything
  // changes).
  void SyncSelection(TIntegerList& aSelection, bool aToList);
  // The selected members' values combined, for the property view.
  TCombinedInstanceProperties CalcCombinedProperties() const;

private:
  TVariationAxes& fVariationAxes;
  TVarInstance fDummy;
  std::vector<std::unique_ptr<TVarInstance>> fItems;
};

}  // namespace vc

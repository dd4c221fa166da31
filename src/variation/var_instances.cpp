/*
 * Manages the named instances of a variable font: storing, finding, sorting and selecting them,
 * exchanging their names with the name table and keeping their coordinates in step with the axes.
 * The list owns each instance through its own heap object, so a pointer to one survives additions
 * and sorting but not its deletion, an Assign to the list or a project load. Loads and axis edits
 * read or check everything first and change the list afterwards, so a failed read or a bad index
 * leaves it as it was. ItemIndex is not kept up to date by inserting, deleting or sorting;
 * RebuildIds must run before it is relied on.
 */
#include "variation/var_instances.h"

#include <algorithm>

#include "fontdata/font_data_types.h"
#include "fontdata/table_name.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"
#include "variation/variation_axes.h"

namespace vc {

namespace {

// Flags, an empty coordinate list and two empty name lists.
constexpr int64_t kSmallestRecord = 2 + 4 + 4 + 4;

void RaiseIndex(int aIndex) { throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")"); }

// aValues must not be the list's own storage, because Clear empties that before the loop reads it.
// The axis edits below therefore work on a copy.
void SetCoordinateValues(TVarCoordinates& aCoordinates, const std::vector<float>& aValues) {
  aCoordinates.Clear();
  for (float v : aValues) aCoordinates.Add(v);
}

}  // namespace

// ---- TVarInstance

void TVarInstance::Assign(const TVarInstance& aSource) {
  // Selected and ItemIndex are not copied: the target keeps its own selection state and position.
  if (&aSource == this) return;
  SubfamilyNameID = aSource.SubfamilyNameID;
  PostScriptNameID = aSource.PostScriptNameID;
  flags = aSource.flags;
  Include = aSource.Include;
  Coordinates.Assign(aSource.Coordinates);
  StyleName.Assign(aSource.StyleName);
  NamePostScript.Assign(aSource.NamePostScript);
  NameTypographicFamily.Assign(aSource.NameTypographicFamily);
  NameTypographicSubfamily.Assign(aSource.NameTypographicSubfamily);
  NameFontFamily.Assign(aSource.NameFontFamily);
  NameFontSubfamily.Assign(aSource.NameFontSubfamily);
  NameUniqueFontID.Assign(aSource.NameUniqueFontID);
  NameFullFontName.Assign(aSource.NameFullFontName);
  NameVersion.Assign(aSource.NameVersion);
  NameCompatibleFull.Assign(aSource.NameCompatibleFull);
  NamePostScriptCIDFindfontName.Assign(aSource.NamePostScriptCIDFindfontName);
  NameWWSFamily.Assign(aSource.NameWWSFamily);
  NameWWSSubfamily.Assign(aSource.NameWWSSubfamily);
  WeightClass = aSource.WeightClass;
  WidthClass = aSource.WidthClass;
  FamilyClass = aSource.FamilyClass;
  Panose = aSource.Panose;
  Selection = aSource.Selection;
}

// The order of the fields is the file format and must match ReadRecord step by step. The two name
// IDs and Selection are not written. A new field needs a higher project version and a matching
// version test in ReadRecord, or older streams would be read out of step.
void TVarInstance::SaveToProjectStream(TStream& aStream) const {
  WriteUInt16BE(aStream, flags);
  Coordinates.SaveToStreamVL14(aStream);
  StyleName.SaveToStream(aStream);
  NamePostScript.SaveToStream(aStream);
  WriteBoolean(aStream, Include);
  NameTypographicFamily.SaveToStream(aStream);
  NameTypographicSubfamily.SaveToStream(aStream);
  NameFontFamily.SaveToStream(aStream);
  NameFontSubfamily.SaveToStream(aStream);
  NameUniqueFontID.SaveToStream(aStream);
  NameFullFontName.SaveToStream(aStream);
  NameVersion.SaveToStream(aStream);
  NameCompatibleFull.SaveToStream(aStream);
  NamePostScriptCIDFindfontName.SaveToStream(aStream);
  NameWWSFamily.SaveToStream(aStream);
  NameWWSSubfamily.SaveToStream(aStream);
  WriteInteger(aStream, WeightClass);
  WriteInteger(aStream, WidthClass);
  WritePanose(aStream, Panose);
  WriteInteger(aStream, FamilyClass);
}

// Reads what the given version holds and leaves the other fields untouched, so on a fresh instance
// they keep their initial values.
void TVarInstance::ReadRecord(TStream& aStream, int32_t aVersion) {
  flags = ReadUInt16BE(aStream);
  Coordinates.LoadFromStreamVL14(aStream);
  // The second argument is true for versions 0 and 1, which selects the older way of reading these
  // two names.
  StyleName.LoadFromStream(aStream, aVersion < 2);
  NamePostScript.LoadFromStream(aStream, aVersion < 2);
  // Records up to version 2 end here.
  if (aVersion < 3) return;
  // These three fields sit in the middle of the record from version 4 on. In a version 3 record
  // the font family name follows directly, so reading them there would shift all that comes after.
  if (aVersion > 3) {
    Include = ReadBoolean(aStream);
    NameTypographicFamily.LoadFromStream(aStream);
    NameTypographicSubfamily.LoadFromStream(aStream);
  }
  NameFontFamily.LoadFromStream(aStream);
  NameFontSubfamily.LoadFromStream(aStream);
  NameUniqueFontID.LoadFromStream(aStream);
  NameFullFontName.LoadFromStream(aStream);
  NameVersion.LoadFromStream(aStream);
  NameCompatibleFull.LoadFromStream(aStream);
  NamePostScriptCIDFindfontName.LoadFromStream(aStream);
  NameWWSFamily.LoadFromStream(aStream);
  NameWWSSubfamily.LoadFromStream(aStream);
  WeightClass = ReadInteger(aStream);
  WidthClass = ReadInteger(aStream);
  Panose = ReadPanose(aStream);
  FamilyClass = ReadInteger(aStream);
}

// The record goes into a temporary first, so an exception halfway through leaves this instance
// unchanged.
void TVarInstance::LoadFromProjectStream(TStream& aStream, int32_t aVersion) {
  TVarInstance read;
  read.ReadRecord(aStream, aVersion);
  // These three are not in the stream. They are carried over because Assign would otherwise
  // replace them with the temporary's initial values.
  read.SubfamilyNameID = SubfamilyNameID;
  read.PostScriptNameID = PostScriptNameID;
  read.Selection = Selection;
  Assign(read);
}

void TVarInstance::AddToName(TNameList& aNameTable) {
  SubfamilyNameID = aNameTable.ForceNameString(StyleName, TValidNameIds::vniSubfamily);
  // Without a default PostScript name no name entry is requested, and the ID becomes the marker
  // that IncludesPostScriptNames skips.
  if (!NamePostScript.DefaultName().empty())
    PostScriptNameID = aNameTable.ForceNameString(NamePostScript, TValidNameIds::vniPostScript);
  else
    PostScriptNameID = kNoPostScriptName;
}

// Matches against the IDs the instance already holds, so these must be set before names are fed
// in. The two tests are independent: when both IDs are equal, the string goes into both names.
bool TVarInstance::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString) {
  bool matched = false;
  if (aNameID == SubfamilyNameID) {
    StyleName.ForceName(aLanguageID, aNameString);
    matched = true;
  }
  if (aNameID == PostScriptNameID) {
    NamePostScript.ForceName(aLanguageID, aNameString);
    matched = true;
  }
  return matched;
}

// ---- TVarInstances

TVarInstance& TVarInstances::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndex(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

int TVarInstances::IncludesCount() const {
  return static_cast<int>(std::count_if(fItems.begin(), fItems.end(), [](const auto& i) { return i->Include; }));
}

TVarInstance* TVarInstances::AddInstance() {
  fItems.push_back(std::make_unique<TVarInstance>());
  return fItems.back().get();
}

void TVarInstances::DeleteInstance(int aIndex) {
  // Called only for its range check, which raises before erase could get an invalid position.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

TVarInstance* TVarInstances::InsertInstance(int aIndex, std::unique_ptr<TVarInstance> aInstance) {
  // An index equal to Count() is allowed and appends; any other index must be that of an existing
  // instance. In an empty list only 0 works.
  if (aIndex != Count()) Items(aIndex);
  return fItems.insert(fItems.begin() + aIndex, std::move(aInstance))->get();
}

void TVarInstances::Assign(const TVarInstances& aSource) {
  if (&aSource == this) return;
  fItems.clear();
  // Makes deep copies, so the two lists share no instances. The copies start with a fresh Selected
  // and ItemIndex, as the instance's Assign skips both.
  for (const auto& source : aSource.fItems) AddInstance()->Assign(*source);
}

void TVarInstances::RebuildIds() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->ItemIndex = static_cast<int32_t>(i);
}

void TVarInstances::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kProjectVersion);
  WriteInteger(aStream, Count());
  for (const auto& instance : fItems) instance->SaveToProjectStream(aStream);
}

void TVarInstances::LoadFromProjectStream(TStream& aStream) {
  // Read as unsigned, so a stored -1 becomes 4294967295 and is rejected as an unknown version
  // instead of passing as a small one.
  const uint32_t version = ReadCardinal(aStream);
  if (version > static_cast<uint32_t>(kProjectVersion))
    throw EReadException(Format("Unknown instance list version %d", {int64_t{version}}));
  const uint32_t count = ReadCardinal(aStream);
  // Tests the count against the remaining bytes before reserve sizes memory from it. A record
  // takes at least 2 + 4 + 4 + 4 = 14 bytes, so 1000 instances need 14000. The 64-bit product
  // cannot overflow.
  aStream.CheckRemaining(int64_t{count} * kSmallestRecord);
  std::vector<std::unique_ptr<TVarInstance>> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    read.push_back(std::make_unique<TVarInstance>());
    read.back()->LoadFromProjectStream(aStream, static_cast<int32_t>(version));
  }
  // Replaces the list only once every record has been read. The old instances are freed here, so
  // pointers to them end.
  fItems = std::move(read);
  RebuildIds();
}

// Writes coordinates alone, with no count or version. Loading relies on the list having the same
// number of instances in the same order as when this was saved.
void TVarInstances::SaveToUndoStreamAxis(TStream& aStream) const {
  for (const auto& instance : fItems) instance->Coordinates.SaveToStreamVL14(aStream);
}

void TVarInstances::LoadFromUndoStreamAxis(TStream& aStream) {
  // All coordinate lists are read before the first is assigned, so a read error cannot leave old
  // and new positions mixed.
  std::vector<TVarCoordinates> read(fItems.size());
  for (auto& coordinates : read) coordinates.LoadFromStreamVL14(aStream);
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->Coordinates.Assign(read[i]);
}

// With duplicate coordinates the first instance in list order wins.
int TVarInstances::FindByCoordinates(const TVarCoordinates& aCoordinates) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i]->Coordinates.Equals(&aCoordinates)) return static_cast<int>(i);
  return -1;
}

bool TVarInstances::FindByCoordinates(const TVarCoordinates& aCoordinates, TVarInstance*& aVarInstance) const {
  const int index = FindByCoordinates(aCoordinates);
  aVarInstance = index >= 0 ? fItems[static_cast<size_t>(index)].get() : nullptr;
  return aVarInstance != nullptr;
}

// A second call with equal coordinates returns the same instance. A new one has nothing but its
// coordinates set, and the list keeps ownership either way.
TVarInstance* TVarInstances::ForceInstance(const TVarCoordinates& aCoordinates) {
  TVarInstance* instance = nullptr;
  if (FindByCoordinates(aCoordinates, instance)) return instance;
  instance = AddInstance();
  instance->Coordinates.Assign(aCoordinates);
  return instance;
}

TVarInstance* TVarInstances::FindBySubfamilyName(const std::string& aName) const {
  for (const auto& instance : fItems)
    if (instance->StyleName.DefaultName() == aName) return instance.get();
  return nullptr;
}

// Looks at the IDs and not at the name text, so after a name has changed the answer is current
// only once AddToName has run. One included instance with an ID other than 6 and the marker is
// enough.
bool TVarInstances::IncludesPostScriptNames() const {
  return std::any_of(fItems.begin(), fItems.end(), [](const auto& i) {
    return i->Include && i->PostScriptNameID != 6 && i->PostScriptNameID != TVarInstance::kNoPostScriptName;
  });
}

void TVarInstances::AddToName(TNameList& aNameTable) {
  for (const auto& instance : fItems)
    if (instance->Include) instance->AddToName(aNameTable);
}

bool TVarInstances::ProcessNaming(int32_t aLanguageID, int32_t aNameID, const std::string& aNameString) {
  bool taken = false;
  // Does not stop at the first match, because several instances may hold the same name ID and each
  // needs the string.
  for (const auto& instance : fItems)
    if (instance->ProcessNaming(aLanguageID, aNameID, aNameString)) taken = true;
  return taken;
}

void TVarInstances::AddVariationAxis(int aIndex) {
  // An index equal to an instance's coordinate count is valid and appends. A negative index
  // appends to every instance and needs no check.
  if (aIndex >= 0)
    for (const auto& instance : fItems)
      if (aIndex > instance->Coordinates.Count()) RaiseIndex(aIndex);
  for (const auto& instance : fItems) {
    std::vector<float> values = instance->Coordinates.Items();
    // Inserting at index 1 turns {400, 100} into {400, 0, 100}.
    values.insert(aIndex < 0 ? values.end() : values.begin() + aIndex, 0.0f);
    SetCoordinateValues(instance->Coordinates, values);
  }
}

void TVarInstances::DeleteVariationAxis(int aIndex) {
  // Every instance is checked before any is changed; otherwise an error midway would leave
  // instances with different numbers of axes.
  for (const auto& instance : fItems)
    if (!instance->Coordinates.ValidIndex(aIndex)) RaiseIndex(aIndex);
  for (const auto& instance : fItems) instance->Coordinates.Delete(aIndex);
}

void TVarInstances::MoveVariationAxis(int aIndexFrom, int aIndexTo) {
  for (const auto& instance : fItems) {
    if (!instance->Coordinates.ValidIndex(aIndexFrom)) RaiseIndex(aIndexFrom);
    if (!instance->Coordinates.ValidIndex(aIndexTo)) RaiseIndex(aIndexTo);
  }
  for (const auto& instance : fItems) {
    std::vector<float> values = instance->Coordinates.Items();
    const float moved = values[static_cast<size_t>(aIndexFrom)];
    values.erase(values.begin() + aIndexFrom);
    // aIndexTo is the position in the finished list, counted after the removal: moving 0 to 2
    // turns {1, 2, 3} into {2, 3, 1}. The earlier check keeps it at or below the shortened length,
    // so the insert position is valid.
    values.insert(values.begin() + aIndexTo, moved);
    SetCoordinateValues(instance->Coordinates, values);
  }
}

void TVarInstances::ForceAxisMappings() {
  // Skips an axis that is not in use or already has maps, so existing mappings are never
  // overwritten. Otherwise each instance supplies one pair, from its class value to its
  // coordinate: weight class 700 at coordinate 650 maps 700 to 650.
  auto build = [this](const char* aTag, auto aInputOf) {
    TVariationAxis* axis = nullptr;
    if (!fVariationAxes.FindUsedByTag(TTag(aTag), axis) || axis->AxisValueMaps.Count() != 0) return;
    for (const auto& instance : fItems)
      axis->AddMap(aInputOf(*instance), instance->Coordinates.Get(axis->LocationIndex()));
    axis->AxisValueMaps.Optimize();
  };
  build("wght", [](const TVarInstance& i) { return static_cast<double>(i.WeightClass); });
  build("wdth", [](const TVarInstance& i) { return WidthClassToPercent(i.WidthClass); });
}

// Compares coordinates from the first axis on: {400, 75} comes before {400, 100}, and both before
// {700, 50}. Instances with equal coordinates keep their order.
void TVarInstances::SortByTags() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(a->Coordinates.Items().begin(), a->Coordinates.Items().end(),
                                        b->Coordinates.Items().begin(), b->Coordinates.Items().end());
  });
}

void TVarInstances::ClearSelection() {
  for (const auto& instance : fItems) instance->Selected = false;
}

void TVarInstances::SyncSelection(TIntegerList& aSelection, bool aToList) {
  // Needed in both directions of the sync, since positions may have shifted since the last
  // numbering and the list is filled from ItemIndex.
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& instance : fItems)
      if (instance->Selected) aSelection.Add(instance->ItemIndex);
    return;
  }
  // Checks every position first, so one outside the list raises before the present selection is
  // cleared.
  for (int32_t position : aSelection.Items()) Items(position);
  ClearSelection();
  for (int32_t position : aSelection.Items()) Items(position).Selected = true;
}

TCombinedInstanceProperties TVarInstances::CalcCombinedProperties() const {
  TCombinedInstanceProperties result;
  result.Init(fVariationAxes.Used());
  for (const auto& instance : fItems) {
    if (!instance->Selected) continue;
    // Coordinates are stored for used axes only, so they need a counter of their own. With axes
    // used, unused, used, the third axis reads coordinate 1, not 2.
    int used = 0;
    for (int a = 0; a < fVariationAxes.Count(); ++a) {
      if (!fVariationAxes.Items(a).axisUsed) continue;
      result.AddAxisValue(used, instance->Coordinates.Get(used));
      ++used;
    }
    result.fInclude.Add(instance->Include);
    result.fName.Add(instance->StyleName);
    result.fNamePostscript.Add(instance->NamePostScript);
    result.fNameTypographicFamily.Add(instance->NameTypographicFamily);
    result.fNameTypographicSubfamily.Add(instance->NameTypographicSubfamily);
    result.fNameFontFamily.Add(instance->NameFontFamily);
    result.fNameFontSubfamily.Add(instance->NameFontSubfamily);
    result.fNameUniqueFontID.Add(instance->NameUniqueFontID);
    result.fNameFullFontName.Add(instance->NameFullFontName);
    result.fNameVersion.Add(instance->NameVersion);
    result.fNameCompatibleFull.Add(instance->NameCompatibleFull);
    result.fNamePostScriptCIDFindfontName.Add(instance->NamePostScriptCIDFindfontName);
    result.fNameWWSFamily.Add(instance->NameWWSFamily);
    result.fNameWWSSubfamily.Add(instance->NameWWSSubfamily);
    result.fWeightClass.Add(instance->WeightClass);
    result.fWidthClass.Add(instance->WidthClass);
    result.fPanose.Add(instance->Panose);
    // Splits the family class into its high and low byte: 2050 gives 8 and 2.
    result.fFamilyClass.Add(instance->FamilyClass / 256, instance->FamilyClass % 256);
  }
  return result;
}

}  // namespace vc

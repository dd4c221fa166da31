/*
 * Loads the naming section of an older project into the two objects that hold the names now. The
 * stream carries texts without keys, so TextLists turns the version into an ordered list of
 * targets and LoadFromStream pairs texts and targets by position. Default names go in first;
 * FillFromCustom then lays the per-language records over them.
 */
#include "model/vellumcraft_project_properties.h"

#include <string>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/font_name_lists.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

// The lists of the stored texts, in stream order, by the first version that
// holds them.
std::vector<TSingleNameList*> TextLists(int32_t aVersion, TGlobalMetrics& g, TVarInstance& i) {
  // Position is the only key to a text, so moving or dropping an entry shifts the later texts to
  // wrong names. Version 1 gives 3 targets, versions 2 to 6 give 22, version 7 gives 25.
  std::vector<TSingleNameList*> lists;
  if (aVersion > 0) lists.insert(lists.end(), {&i.NameFullFontName, &i.NameFontFamily, &g.fNameCopyright});
  if (aVersion > 1)
    lists.insert(lists.end(),
                 {&i.NameFontSubfamily, &g.fFontName, &i.StyleName, &i.NameWWSFamily, &i.NameWWSSubfamily,
                  &i.NameVersion, &i.NameUniqueFontID, &i.NamePostScript, &i.NamePostScriptCIDFindfontName,
                  &i.NameCompatibleFull, &g.fNameSample, &g.fNameTrademark, &g.fNameLicense, &g.fNameLicenseURL,
                  &g.fNameVendor, &g.fNameVendorURL, &g.fNameDesigner, &g.fNameDesignerURL, &g.fNameDescription});
  if (aVersion > 6)
    lists.insert(lists.end(),
                 {&g.fNamePaletteBackgroundLight, &g.fNamePaletteBackgroundDark, &g.fNameVarPostScriptPrefix});
  return lists;
}

}  // namespace

void TFontNaming::LoadFromStream(TStream& aStream, TGlobalMetrics& aGlobalMetrics, TVarInstance& aVarInstance) {
  // Everything is read aside first; the model changes only once the whole
  // section has been read.
  const int32_t version = ReadInt32(aStream);
  TNameInfoList records;
  if (version > 2) {
    records.LoadFromStream(aStream);
    if (version <= 4) records.UpdateTagsToV5();
  }
  // The byte must be consumed, or the texts after it would be read one byte off.
  if (version > 3) ReadByte(aStream);
  const std::vector<TSingleNameList*> lists = TextLists(version, aGlobalMetrics, aVarInstance);
  std::vector<std::string> texts;
  texts.reserve(lists.size());
  for (size_t k = 0; k < lists.size(); ++k) texts.push_back(ReadUnicodeString(aStream));

  // FillFromCustom reads the member, so the records must be in place before the last loop.
  fNameInfoList = std::move(records);
  for (size_t k = 0; k < lists.size(); ++k) lists[k]->SetDefaultName(texts[k]);
  for (const auto& [nameID, list] : SingleNameListsByNameID(aGlobalMetrics, aVarInstance)) FillFromCustom(*list, nameID);
}

void TFontNaming::FillFromCustom(TSingleNameList& aSingleNameList, int32_t aNameID) const {
  for (int k = 0; k < fNameInfoList.Count(); ++k) {
    const TNameInfo& record = fNameInfoList.Items(k);
    if (record.NameID == aNameID) aSingleNameList.ForceName(record.LanguageID, record.NameString);
  }
}

}  // namespace vc

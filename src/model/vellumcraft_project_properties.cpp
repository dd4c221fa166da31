#include "model/vellumcraft_project_properties.h"

#include <string>
#include <utility>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

// The lists of the stored texts, in stream order, by the first version that
// holds them.
std::vector<TSingleNameList*> TextLists(int32_t aVersion, TGlobalMetrics& g, TVarInstance& i) {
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

// The list that takes the records of each name table ID (15 has none).
std::vector<std::pair<int32_t, TSingleNameList*>> ListsByNameID(TGlobalMetrics& g, TVarInstance& i) {
  return {{0, &g.fNameCopyright},
          {1, &i.NameFontFamily},
          {2, &i.NameFontSubfamily},
          {3, &i.NameUniqueFontID},
          {4, &i.NameFullFontName},
          {5, &i.NameVersion},
          {6, &i.NamePostScript},
          {7, &g.fNameTrademark},
          {8, &g.fNameVendor},
          {9, &g.fNameDesigner},
          {10, &g.fNameDescription},
          {11, &g.fNameVendorURL},
          {12, &g.fNameDesignerURL},
          {13, &g.fNameLicense},
          {14, &g.fNameLicenseURL},
          {16, &g.fFontName},
          {17, &i.StyleName},
          {18, &i.NameCompatibleFull},
          {19, &g.fNameSample},
          {20, &i.NamePostScriptCIDFindfontName},
          {21, &i.NameWWSFamily},
          {22, &i.NameWWSSubfamily},
          {23, &g.fNamePaletteBackgroundLight},
          {24, &g.fNamePaletteBackgroundDark},
          {25, &g.fNameVarPostScriptPrefix}};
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
  if (version > 3) ReadByte(aStream);
  const std::vector<TSingleNameList*> lists = TextLists(version, aGlobalMetrics, aVarInstance);
  std::vector<std::string> texts;
  texts.reserve(lists.size());
  for (size_t k = 0; k < lists.size(); ++k) texts.push_back(ReadUnicodeString(aStream));

  fNameInfoList = std::move(records);
  for (size_t k = 0; k < lists.size(); ++k) lists[k]->SetDefaultName(texts[k]);
  for (const auto& [nameID, list] : ListsByNameID(aGlobalMetrics, aVarInstance)) FillFromCustom(*list, nameID);
}

void TFontNaming::FillFromCustom(TSingleNameList& aSingleNameList, int32_t aNameID) const {
  for (int k = 0; k < fNameInfoList.Count(); ++k) {
    const TNameInfo& record = fNameInfoList.Items(k);
    if (record.NameID == aNameID) aSingleNameList.ForceName(record.LanguageID, record.NameString);
  }
}

}  // namespace vc

/*
 * Maps name-table IDs to the fields that hold them, font-wide ones first and then those of an
 * instance. The full listing asks the single lookup for each ID in turn, so the switches are the
 * one place to extend. The pointers refer to fields of the objects passed in and stay valid only
 * as long as those do.
 */
#include "model/font_name_lists.h"

#include "fontdata/fontglobalmetrics.h"
#include "variation/var_instances.h"

namespace vc {

TSingleNameList* SingleNameListByNameID(TGlobalMetrics& g, TVarInstance* i, int32_t aNameID) {
  switch (aNameID) {
    case 0: return &g.fNameCopyright;
    case 7: return &g.fNameTrademark;
    case 8: return &g.fNameVendor;
    case 9: return &g.fNameDesigner;
    case 10: return &g.fNameDescription;
    case 11: return &g.fNameVendorURL;
    case 12: return &g.fNameDesignerURL;
    case 13: return &g.fNameLicense;
    case 14: return &g.fNameLicenseURL;
    case 16: return &g.fFontName;
    case 19: return &g.fNameSample;
    case 23: return &g.fNamePaletteBackgroundLight;
    case 24: return &g.fNamePaletteBackgroundDark;
    case 25: return &g.fNameVarPostScriptPrefix;
    default: break;
  }
  // Font-wide IDs have already returned, so they work without an instance: with nullptr, ID 16
  // still finds its list while ID 17 gives nullptr.
  if (!i) return nullptr;
  switch (aNameID) {
    case 1: return &i->NameFontFamily;
    case 2: return &i->NameFontSubfamily;
    case 3: return &i->NameUniqueFontID;
    case 4: return &i->NameFullFontName;
    case 5: return &i->NameVersion;
    case 6: return &i->NamePostScript;
    case 17: return &i->StyleName;
    case 18: return &i->NameCompatibleFull;
    case 20: return &i->NamePostScriptCIDFindfontName;
    case 21: return &i->NameWWSFamily;
    case 22: return &i->NameWWSSubfamily;
    default: return nullptr;
  }
}

std::vector<std::pair<int32_t, TSingleNameList*>> SingleNameListsByNameID(TGlobalMetrics& aGlobal,
                                                                          TVarInstance& aInstance) {
  std::vector<std::pair<int32_t, TSingleNameList*>> result;
  // An ID added to the switches above kLastModelNameID would be found singly but missed here, so
  // raise that constant with it. IDs without a list, such as 15, are skipped.
  for (int32_t nameID = 0; nameID <= kLastModelNameID; ++nameID)
    if (TSingleNameList* list = SingleNameListByNameID(aGlobal, &aInstance, nameID)) result.emplace_back(nameID, list);
  return result;
}

}  // namespace vc

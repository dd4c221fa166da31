#include "tables/true_type_to_cff.h"

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "tables/cff/table_cff.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"

namespace vc {

namespace {

constexpr size_t kMaxFullFontNameLength = 26;

// The first aCount characters (code points) of a UTF-8 text.
std::string FirstCharacters(const std::string& aText, size_t aCount) {
  size_t at = 0, characters = 0;
  while (at < aText.size() && characters < aCount) {
    ++at;
    while (at < aText.size() && (static_cast<unsigned char>(aText[at]) & 0xC0) == 0x80) ++at;
    ++characters;
  }
  return aText.substr(0, at);
}

}  // namespace

TTrueTypeToCFFConverter::TTrueTypeToCFFConverter(TFontContainer& aFontContainer, TBaseLayer* aLayer,
                                                 const TCalculatedProperties& aCalculatedProperties,
                                                 TTableCFF& aCFFTable)
    : fFontContainer(aFontContainer), fCalculatedProperties(aCalculatedProperties), fCFFTable(aCFFTable) {
  fLayerInstance.SetLayer(aLayer);
  fMetricsInstance = fFontContainer.FontMasters().MetricsNeeded(fLayerInstance.Layer());
  fGlyphSource = std::make_unique<TCFFFontGlyphSource>(fFontContainer, fLayerInstance);
}

TTrueTypeToCFFConverter::~TTrueTypeToCFFConverter() = default;

void TTrueTypeToCFFConverter::Convert() {
  TCFFFont& font = fCFFTable.CFFFont();
  const TGlobalMetrics& globals = fFontContainer.GlobalMetrics();
  const int32_t unitsPerEm = globals.fUnitsPerEm;
  if (unitsPerEm <= 0) RaiseError("Invalid units per em (%d)", {unitsPerEm});
  font.Clear();
  fCFFTable.SetUnitsPerEm(unitsPerEm);
  font.SetUnitsPerEm(unitsPerEm);
  TCFFFontEntry& entry = *font.AddEntry();
  entry.SetGlyphSource(fGlyphSource.get());

  const TVarInstance& instance = fFontContainer.GetDefaultVarInstance();
  entry.fFontName = instance.NamePostScript.DefaultName();
  entry.fCopyright = globals.fNameCopyright.DefaultName();
  entry.fFullFontName = FirstCharacters(instance.NameFullFontName.DefaultName(), kMaxFullFontNameLength);
  entry.fFamilyName = instance.NameFontFamily.DefaultName();
  entry.fWeight = instance.NameFontSubfamily.DefaultName();
  entry.fVersion = globals.fFontRevision.ToFontVersionString();

  for (int32_t i = 0; i < fFontContainer.Count(); ++i) entry.CharSet().Add(fFontContainer.Items(i)->Name());

  entry.fDefaultWidthX = 200;
  entry.fNominalWidthX = fCalculatedProperties.AvgCharWidth;
  entry.fForceBold = instance.WeightClass >= 600 || (instance.Selection & 0x20) != 0;
  entry.fIsFixedPitch = instance.Panose.FamilyType == 2 && instance.Panose.Proportion == 9;
  entry.fItalicAngle = fMetricsInstance->MetricsEx().ItalicAngle();
  const TVariationMetrics& metrics = fMetricsInstance->Metrics();
  entry.fUnderlinePosition = metrics.f_undo - metrics.f_unds / 2;
  entry.fUnderlineThickness = metrics.f_unds;
  entry.fFontBBox = DoubleRectToRect(fCalculatedProperties.BoundingBoxInfo.BoundingBox);
  IdentityMatrix(entry.Matrix2);
  MatrixScale(entry.Matrix2, 1.0 / unitsPerEm, 1.0 / unitsPerEm);
}

}  // namespace vc

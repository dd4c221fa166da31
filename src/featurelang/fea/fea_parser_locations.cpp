// Design-space locations of the feature-file parser: axis-value lists,
// named locations, and the master a location's values go to.

#include <sstream>

#include "featurelang/fea/fea_parser.h"
#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "variation/font_masters.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// "wght=900d,wdth=80u" as written.
std::string LocationText(const TDSLocation& aLocation) {
  std::ostringstream text;
  for (int i = 0; i < aLocation.Count(); ++i) {
    const TAxisValue& value = aLocation.Items(i);
    text << (i ? "," : "") << value.Tag.Raw() << "=" << value.Value
         << (value.UnitType == TLocationUnit::luUser     ? "u"
             : value.UnitType == TLocationUnit::luDesign ? "d"
                                                         : "n");
  }
  return text.str();
}

}  // namespace

void TFEAParser::ParseLocation(TDSLocation& aLocation) {
  for (;;) {
    TFEAToken* tagToken = Pivot();
    const std::string tag = ParseTagValue();
    if (fFontContainer && !fFontContainer->VariationAxes().FindByTag(TTag(tag)))
      Errors().RaiseWarning(tagToken, "Axis %s not found", {tag});
    fWalker.NextExpectType(TFEATokenType::ttEqual);
    Next();
    const TFEALocationValue value = ParseLocationValue(Pivot());
    aLocation.AddAxisValue(TTag(tag), value.Value, value.Unit, value.Specifier);
    const TFEAToken* next = fWalker.PeekNext();
    if (!next || next->TokenType() != TFEATokenType::ttComma) return;
    Next();
    Next();
  }
}

void TFEAParser::ParseLocationDef() {
  Next();
  TDSLocation& location = *fLocationDefs.Add();
  ParseLocation(location);
  fWalker.NextExpectType(TFEATokenType::ttAt);
  fWalker.NextExpectType(TFEATokenType::ttIdentifier);
  location.SetName(ReadNameToken());
  fWalker.NextExpectType(TFEATokenType::ttSemicolon);
}

TDSLocation& TFEAParser::ParseNamedLocation() {
  const std::string name = ReadNameToken();
  TDSLocation* location = fLocationDefs.FindByName(name);
  if (!location) Errors().RaiseSyntaxError(Pivot(), "Location \"%s\" not found", {name});
  return *location;
}

TFontMaster* TFEAParser::MasterForLocation(const TDSLocation& aLocation, TFEAToken* aToken) {
  // Without a font no axis tells what the location means.
  if (fIgnoreTables || fFontContainer->VariationAxes().Count() == 0)
    Errors().RaiseSyntaxError(aToken, std::string("Variable values need a font with masters"));
  DefaultMasterAt(aToken);
  TFontMasters& masters = fFeatureSet->FontContainer()->FontMasters();
  if (TFontMaster* master = masters.FindByLocation(aLocation, false)) return master;
  // A compile never adds masters to the font: a new location gets a
  // detached master, recorded to join the font when the compile is
  // applied, one per location and name.
  if (!fFontChanges) Errors().RaiseSyntaxError(aToken, "No master at location \"%s\"", {LocationText(aLocation)});
  TFontMaster* firstMatch = nullptr;
  for (TFontMaster* pending : fFontChanges->AddedMasters()) {
    if (!pending->MatchLocation(aLocation)) continue;
    if (pending->Name() == aLocation.Name()) return pending;
    if (!firstMatch) firstMatch = pending;
  }
  if (firstMatch) return firstMatch;
  TFontMaster* master = masters.DetachedByLocation(aLocation);
  fFontChanges->AddMaster(master);
  return master;
}

}  // namespace vc

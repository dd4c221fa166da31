// The naming section of older project files: which texts each version
// holds and where they go, the name records merged in by name ID, the tag
// update of versions 3 and 4, and damaged sections.

#include "model/vellumcraft_project_properties.h"

#include <gtest/gtest.h>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/fontglobalmetrics.h"
#include "variation/var_instances.h"

namespace vc {
namespace {

// A section of aVersion whose k-th text is "t<k>" and with aRecords.
std::vector<uint8_t> Section(int32_t aVersion, const TNameInfoList& aRecords) {
  TMemoryStream s;
  WriteInt32(s, aVersion);
  // The layout grows with the version: records come in at version 3, one extra byte at version 4.
  // That byte has an arbitrary value here, since the tests only need the reader to step over it.
  if (aVersion > 2) aRecords.SaveToStream(s);
  if (aVersion > 3) WriteByte(s, 0x5A);
  // Version 1 holds 3 texts (t0 to t2), version 2 holds 3 + 19 = 22 (up to t21) and version 7
  // holds 25 (up to t24). The expected names below depend on these counts.
  const int texts = (aVersion > 0 ? 3 : 0) + (aVersion > 1 ? 19 : 0) + (aVersion > 6 ? 3 : 0);
  for (int k = 0; k < texts; ++k) WriteUnicodeString(s, "t" + std::to_string(k));
  return s.Bytes();
}

// The two targets of a naming section: some texts go to the font-wide metrics, others to the
// instance.
struct TModel {
  TGlobalMetrics Global;
  TVarInstance Instance;
};

// Also checks that the reader stops exactly at the end of the section. A version whose texts or
// records were miscounted would leave bytes over even if the names looked right.
void Load(const std::vector<uint8_t>& aBytes, TModel& aModel) {
  TBytesStream in(aBytes);
  TFontNaming naming;
  naming.LoadFromStream(in, aModel.Global, aModel.Instance);
  EXPECT_EQ(in.Position(), in.Size());
}

TEST(FontNaming, EachVersionSetsItsTexts) {
  TModel model1;
  Load(Section(1, {}), model1);
  EXPECT_EQ(model1.Instance.NameFullFontName.DefaultName(), "t0");
  EXPECT_EQ(model1.Instance.NameFontFamily.DefaultName(), "t1");
  EXPECT_EQ(model1.Global.fNameCopyright.DefaultName(), "t2");
  EXPECT_EQ(model1.Instance.NameFontSubfamily.Count(), 0);
  EXPECT_EQ(model1.Global.fFontName.Count(), 0);

  TModel model2;
  Load(Section(2, {}), model2);
  // Listed in stream order. Entry k expects "t" plus k + 3 because t0 to t2 are the version 1
  // texts, so StyleName at k = 2 gets t5.
  const std::vector<const TSingleNameList*> second = {
      &model2.Instance.NameFontSubfamily, &model2.Global.fFontName, &model2.Instance.StyleName,
      &model2.Instance.NameWWSFamily, &model2.Instance.NameWWSSubfamily, &model2.Instance.NameVersion,
      &model2.Instance.NameUniqueFontID, &model2.Instance.NamePostScript,
      &model2.Instance.NamePostScriptCIDFindfontName, &model2.Instance.NameCompatibleFull,
      &model2.Global.fNameSample, &model2.Global.fNameTrademark, &model2.Global.fNameLicense,
      &model2.Global.fNameLicenseURL, &model2.Global.fNameVendor, &model2.Global.fNameVendorURL,
      &model2.Global.fNameDesigner, &model2.Global.fNameDesignerURL, &model2.Global.fNameDescription};
  for (size_t k = 0; k < second.size(); ++k) EXPECT_EQ(second[k]->DefaultName(), "t" + std::to_string(k + 3)) << k;
  EXPECT_EQ(model2.Global.fNamePaletteBackgroundLight.Count(), 0);

  TModel model7;
  Load(Section(7, {}), model7);
  EXPECT_EQ(model7.Global.fNameDescription.DefaultName(), "t21");
  EXPECT_EQ(model7.Global.fNamePaletteBackgroundLight.DefaultName(), "t22");
  EXPECT_EQ(model7.Global.fNamePaletteBackgroundDark.DefaultName(), "t23");
  EXPECT_EQ(model7.Global.fNameVarPostScriptPrefix.DefaultName(), "t24");

  // Version 0 is the bare version number, so loading it leaves the names empty.
  TModel model0;
  Load(Section(0, {}), model0);
  EXPECT_EQ(model0.Instance.NameFullFontName.Count(), 0);
}

TEST(FontNaming, RecordsAddTheirLanguagesByNameID) {
  TNameInfoList records;
  records.AddName(1031, 1, "Familie");
  records.AddName(1036, 4, "Nom complet");
  records.AddName(1031, 15, "nie");
  records.AddName(1031, 17, "Fett");
  records.AddName(1033, 0, "overrides t2");
  records.AddName(1041, 25, "Prefix");
  records.AddName(1031, 1, "Familie 2");  // a later record of the same language wins
  records.AddName(1031, 16, "<Font Family> <Font Subfamily Not Localized>");
  // All three versions carry records. Versions 3 and 4 get the tag update and 5 does not, so the
  // loop covers both sides of that boundary.
  for (int32_t version : {3, 4, 5}) {
    SCOPED_TRACE(version);
    TModel model;
    Load(Section(version, records), model);
    EXPECT_EQ(model.Instance.NameFontFamily.NameByLanguage(1031), "Familie 2");
    EXPECT_EQ(model.Instance.NameFontFamily.DefaultName(), "t1");
    EXPECT_EQ(model.Instance.NameFullFontName.NameByLanguage(1036), "Nom complet");
    EXPECT_EQ(model.Instance.StyleName.NameByLanguage(1031), "Fett");
    // Language 1033 is the one DefaultName() reads here, so this record replaces the plain text
    // t2, while the 1031 record above leaves t1 in place.
    EXPECT_EQ(model.Global.fNameCopyright.DefaultName(), "overrides t2");
    EXPECT_EQ(model.Global.fNameVarPostScriptPrefix.NameByLanguage(1041), "Prefix");
    // Name ID 15 goes nowhere; the prefix list has no other entry before
    // version 7.
    EXPECT_EQ(model.Global.fNameVarPostScriptPrefix.Count(), 1);
    // The record with name ID 16 lands in fFontName. Up to version 4 its tags are rewritten to the
    // newer spelling, and from version 5 they are kept as stored.
    EXPECT_EQ(model.Global.fFontName.NameByLanguage(1031),
              version <= 4 ? "<Font Family Localized> <Font Subfamily>"
                           : "<Font Family> <Font Subfamily Not Localized>");
  }
}

TEST(FontNaming, DamagedSectionsRaiseAndChangeNothing) {
  TNameInfoList records;
  records.AddName(1031, 1, "Familie");
  const std::vector<uint8_t> bytes = Section(7, records);
  // Tries every proper prefix, from no bytes up to one byte short. The full length is left out
  // because it would load.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TModel model;
    // A value set beforehand shows whether a failed load touched the model, which an empty name
    // could not show.
    model.Instance.NameFontFamily.SetDefaultName("before");
    TBytesStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    TFontNaming naming;
    EXPECT_THROW(naming.LoadFromStream(in, model.Global, model.Instance), EReadException) << n;
    // Holds for the longest cuts too, where the record and t1 have already been read. The loader
    // must therefore finish reading before it stores anything in the model.
    EXPECT_EQ(model.Instance.NameFontFamily.Count(), 1) << n;
    EXPECT_EQ(model.Instance.NameFontFamily.DefaultName(), "before") << n;
    EXPECT_EQ(model.Instance.NameFullFontName.Count(), 0) << n;
  }
}

}  // namespace
}  // namespace vc

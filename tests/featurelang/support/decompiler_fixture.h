#pragma once
// The writers' tests share these: small fonts made by fontTools from glyph
// names and feature-file text, the project stream of a set (to show that a
// writer left it alone), and texts with CR LF shown as plain line breaks.

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "support/oracle.h"
#include "otlfd_fixture.h"
#include "support/temp_folder.h"

namespace vc::test {

inline std::vector<uint8_t> ProjectBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

// A test name from a font file's path: the file name without extensions,
// "_" for every character other than a letter or digit.
inline std::string FontFileTestName(const std::string& aPath) {
  std::string name = aPath.substr(aPath.rfind('/') + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// "\r\n" shown as "\n"; any other lone "\n" or "\r" shown as "<LF>"/"<CR>".
inline std::string Lines(const std::string& aText) {
  std::string text;
  for (size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') {
      text += '\n';
      ++i;
    } else if (aText[i] == '\r') {
      text += "<CR>";
    } else if (aText[i] == '\n') {
      text += "<LF>";
    } else {
      text += aText[i];
    }
  }
  return text;
}

// A font made by fontTools from glyph names and feature-file text
// (tests/layout/oracle/fea_fixture.py), opened as a project.
class TFixtureFont {
public:
  TFixtureFont(const std::string& aGlyphs, const std::string& aFeatures) : fFolder("vc-writer-fixture") {
    const std::string path = fFolder.Path() + "/fixture.ttf";
    const testing::TOracleResult made = testing::RunOracle("layout/oracle/fea_fixture.py", {path, aGlyphs, aFeatures});
    fMade = made.Status == 0;
    fOutput = made.Output;
    if (fMade) fFont = std::make_unique<TOpenedFont>(path);
  }
  bool Made() const { return fMade; }
  const std::string& Output() const { return fOutput; }
  std::string Path() const { return fFolder.Path() + "/fixture.ttf"; }
  const std::string& Folder() const { return fFolder.Path(); }
  TFontContainer& operator*() const { return **fFont; }
  TFontContainer* operator->() const { return fFont->get(); }
  TOpenTypeFeatureSet& Set() const { return (*fFont)->FeatureSet(); }

private:
  testing::TTempFolder fFolder;
  bool fMade = false;
  std::string fOutput;
  std::unique_ptr<TOpenedFont> fFont;
};

// The feature set's lookups and classes get fixed names, so that the
// expected texts do not depend on the importer's naming.
inline void NameObjects(TOpenTypeFeatureSet& aSet) {
  for (int32_t i = 0; i < aSet.Lookups().Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = aSet.Lookups()[i];
    lookup->SetName("L" + std::to_string(i + 1));
    for (int32_t s = 0; s < lookup->SubTables().Count(); ++s)
      lookup->SubTables()[s]->SetName("Subtable " + std::to_string(s + 1));
  }
  int32_t number = 0;
  for (int32_t i = 0; i < aSet.GlyphClasses().Count(); ++i)
    if (!aSet.GlyphClasses()[i]->IsSingleClass()) aSet.GlyphClasses()[i]->SetName("C" + std::to_string(++number));
  for (int32_t i = 0; i < aSet.Features().Count(); ++i)
    aSet.Features()[i]->SetName("F" + std::to_string(i + 1));
}

// The kerning fixture as the sample names it: feature Kerning, lookup
// pairs, class caps, the second side the single glyph V.
inline void NameLikeTheSample(TOpenTypeFeatureSet& aSet) {
  NameObjects(aSet);
  aSet.Features()[0]->SetName("Kerning");
  TAbstractFeatureSetLookup* lookup = aSet.Lookups()[0];
  lookup->SetName("pairs");
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables()[0]);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->Items().Count(), 1);
  TGPOSPair* pair = sub->Items()[0];
  pair->ClassFirst()->SetName("caps");
  TGlyphContainer* v = pair->ClassSecond()->Glyphs()[0];
  ASSERT_EQ(v->Name(), "V");
  TGlyphClass* single = aSet.GlyphClasses().ForceByGlyph(v);
  ASSERT_TRUE(single->IsSingleClass());
  pair->SetClassSecond(single);
}

}  // namespace vc::test

#pragma once
// Fonts the editing-state tests work on: a small font built with the model
// API (optionally with a weight axis and a second master) and DejaVu Sans
// imported whole, each with byte snapshots of its feature set.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "designer/opentypedesigner_common_active.h"
#include "fontdata/font_data_types.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "support/requires.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc::testing {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The feature set's project-stream bytes: equal bytes, equal content.
inline std::vector<uint8_t> SetBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamRecent(stream);
  return stream.Bytes();
}

// Twelve glyphs: A V T o f i, the three-component ligature f_f_i, three
// combining marks, period and space. With aTwoMasters the font has a wght
// axis (400 ... 900) and the masters "Regular" (default) and "Bold" (900, normalised 1).
class TDesignerFont {
public:
  explicit TDesignerFont(bool aTwoMasters = false) {
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    if (aTwoMasters) {
      TVariationAxis* axis = fFont->VariationAxes().AddVariationAxis(-1);
      axis->InitByTag("wght");
      axis->minValue = 400;
      axis->defaultValue = 400;
      axis->maxValue = 900;
      fFont->VariationAxes().RebuildIds();
    }
    fFont->FontMasters().AddDefault()->SetName("Regular");
    if (aTwoMasters) {
      fBold = fFont->FontMasters().AddMasterAt(TVarTuple{1.0}, false);
      fBold->SetName("Bold");
    }
    fFont->BeginUpdate();
    for (const char* name : {"A", "V", "T", "o", "f", "i", "f_f_i", "acutecomb", "gravecomb", "dotbelowcomb",
                             "period", "space"})
      fFont->AddGlyph()->SetName(name);
    fFont->EndUpdate(false);
    G("f_f_i")->SetOTType(TGlyphOpenTypeType::gotLigature);
    G("f_f_i")->SetLigaCompCount(3);
    for (const char* mark : {"acutecomb", "gravecomb", "dotbelowcomb"}) G(mark)->SetOTType(TGlyphOpenTypeType::gotMark);
  }
  ~TDesignerFont() {
    while (fFont->IsUpdating()) fFont->EndUpdate(false);
    fFont.reset();
    TGarbageCollector::SetActive(true);
  }
  TDesignerFont(const TDesignerFont&) = delete;
  TDesignerFont& operator=(const TDesignerFont&) = delete;

  TFontContainer& Font() { return *fFont; }
  TOpenTypeFeatureSet& Set() { return fFont->FeatureSet(); }
  TFontMaster* Regular() { return fFont->FontMasters().DefaultMaster(); }
  TFontMaster* Bold() { return fBold; }
  TGlyphContainer* G(const std::string& aName) {
    for (int32_t i = 0; i < fFont->Count(); ++i)
      if (fFont->Items(i)->Name() == aName) return fFont->Items(i);
    ADD_FAILURE() << "no glyph " << aName;
    return nullptr;
  }
  // The glyph's one-glyph class.
  TGlyphClass* One(const std::string& aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // A class named aName of the glyphs, in that order.
  TGlyphClass* Cls(const std::string& aName, std::initializer_list<const char*> aGlyphs) {
    TGlyphClass* c = Set().GlyphClasses().ForceByName(aName);
    for (const char* g : aGlyphs) c->Glyphs().Add(G(g));
    return c;
  }
  std::vector<uint8_t> Bytes() { return SetBytes(Set()); }
  // Appends glyphs named aPrefix0 ... aPrefix<aCount - 1>.
  void AddGlyphs(const std::string& aPrefix, int aCount) {
    fFont->BeginUpdate();
    for (int i = 0; i < aCount; ++i) fFont->AddGlyph()->SetName(aPrefix + std::to_string(i));
    fFont->EndUpdate(false);
  }

private:
  std::unique_ptr<TFontContainer> fFont;
  TFontMaster* fBold = nullptr;
};

// DejaVu Sans imported through the font importer, once per test program.
class TDejaVu {
public:
  static TFontContainer& Font() {
    static TDejaVu instance;
    return *instance.fFont;
  }
  static TOpenTypeFeatureSet& Set() { return Font().FeatureSet(); }
  static bool Available() { return std::filesystem::exists(kDejaVuSans); }

private:
  TDejaVu() {
    TGarbageCollector::SetActive(false);
    fFont = std::make_unique<TFontContainer>();
    TOpenTypeImporter importer(fFont.get());
    importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
    importer.ImportFromFile(kDejaVuSans);
  }
  std::unique_ptr<TFontContainer> fFont;
};

// A copy of DejaVu Sans' feature set (bound to the imported font, so value
// layers find their masters), made fresh for each test.
class DejaVuStates : public ::testing::Test {
protected:
  void SetUp() override {
    VC_REQUIRE_FILE(kDejaVuSans);
    TMemoryStream saved;
    TDejaVu::Set().SaveToProjectStreamEx(saved);
    TBytesStream stream(saved.Bytes());
    fSet = std::make_unique<TOpenTypeFeatureSet>(&TDejaVu::Font());
    fSet->LoadFromProjectStreamEx(stream);
  }
  TFontMaster* Default() { return TDejaVu::Font().FontMasters().DefaultMaster(); }
  std::unique_ptr<TOpenTypeFeatureSet> fSet;
};

// The first lookup of aKind in the set, or nullptr.
inline TAbstractFeatureSetLookup* FirstLookupOfKind(TOpenTypeFeatureSet& aSet, TLookupKind aKind) {
  for (TAbstractFeatureSetLookup* lookup : aSet.Lookups())
    if (lookup->GetLookupKind() == aKind && lookup->SubTables().Count() > 0) return lookup;
  return nullptr;
}

// One edit of an editing state and the change bits it must leave (after
// ClearChanges), with the step that undoes it when it changes the set.
template <class TState, class TOwn>
struct TProtocolCase {
  const char* Name;
  std::function<void(TState&)> Edit;
  TCommonDataChanges Common;
  TOwn Own;
  std::function<void(TState&)> Undo = nullptr;
};

// Each case after aRebind and ClearChanges: exactly its bits; an edit with
// Undo changes the set's bytes and Undo brings back the bytes of before;
// the others leave the bytes alone.
template <class TState, class TOwn>
void RunProtocol(TState& aState, const std::vector<TProtocolCase<TState, TOwn>>& aCases,
                 const std::function<void()>& aRebind, const std::function<std::vector<uint8_t>()>& aBytes) {
  const std::vector<uint8_t> before = aBytes();
  for (const TProtocolCase<TState, TOwn>& c : aCases) {
    SCOPED_TRACE(c.Name);
    aRebind();
    aState.ClearChanges();
    c.Edit(aState);
    EXPECT_EQ(aState.RequiredUpdatesUI(), c.Common) << aState.RequiredUpdatesUI().Bits();
    EXPECT_EQ(aState.RequiredAdditionalUpdatesUI(), c.Own) << aState.RequiredAdditionalUpdatesUI().Bits();
    if (c.Undo) {
      EXPECT_NE(aBytes(), before);
      c.Undo(aState);
    }
    EXPECT_EQ(aBytes(), before);
    aState.ClearChanges();
    EXPECT_TRUE(aState.RequiredUpdatesUI().Empty());
    EXPECT_TRUE(aState.RequiredAdditionalUpdatesUI().Empty());
  }
}

}  // namespace vc::testing

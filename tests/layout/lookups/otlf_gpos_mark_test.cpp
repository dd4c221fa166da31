// Mark and cursive attachment on small models: the binary form read and
// written byte by byte, damaged subtables, editing and the project and undo
// streams.

#include "layout/lookups/otlf_gpos_mark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/lookups/attach_test_support.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_variation_rows.h"
#include "runtime/utils_exceptions.h"
#include "variation/variation_region.h"

namespace vc {
namespace {

using namespace attachtest;

// Big-endian words.
struct TBytes {
  std::vector<uint8_t> Data;
  TBytes& W(int32_t aValue) {
    Data.push_back(static_cast<uint8_t>((aValue >> 8) & 0xFF));
    Data.push_back(static_cast<uint8_t>(aValue & 0xFF));
    return *this;
  }
  void Put(size_t aAt, int32_t aValue) {
    Data.at(aAt) = static_cast<uint8_t>((aValue >> 8) & 0xFF);
    Data.at(aAt + 1) = static_cast<uint8_t>(aValue & 0xFF);
  }
};

// Glyphs: 0 .notdef, 1 a, 2 b, 3 f_i, 4 acute, 5 grave, 6 dotbelow.
class AttachModel : public ::testing::Test {
protected:
  void SetUp() override {
    fFont.AddGlyphs({".notdef", "a", "b", "f_i", "acute", "grave", "dotbelow"});
    fFont.Finish();
  }
  TOpenTypeFeatureSet& Set() { return fFont.Set(); }
  TGlyphContainer* G(int32_t aIndex) { return fFont.Glyph(aIndex); }
  // A new lookup of aNew (owned by the set) and its first subtable.
  template <class TSub>
  TSub* NewSub(std::unique_ptr<TAbstractFeatureSetLookup> aLookup) {
    TAbstractFeatureSetLookup* lookup = aLookup.release();
    Set().Lookups().Add(lookup);
    return dynamic_cast<TSub*>(lookup->AddSubTable());
  }
  TGPOSMarkToXXXLookupSub* MarkToBase() { return NewSub<TGPOSMarkToXXXLookupSub>(TGPOSMarkToXXXLookup::New(&Set())); }
  TGPOSMarkToLigatureLookupSub* MarkToLigature() {
    return NewSub<TGPOSMarkToLigatureLookupSub>(TGPOSMarkToLigatureLookup::New(&Set()));
  }
  TGPOSCursiveLookupSub* Cursive() { return NewSub<TGPOSCursiveLookupSub>(TGPOSCursiveLookup::New(&Set())); }
  // Reads aBytes into aSub; the message of what it raised, else "".
  static std::string Read(TAbstractFeatureSetLookupSub& aSub, const std::vector<uint8_t>& aBytes) {
    TOpenTypeFeatureFontStream stream;
    Fill(stream, aBytes);
    try {
      aSub.LoadFromFontStream(stream);
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }
  // The set's anchor at the default master as "x,y", or "-".
  std::string At(int32_t aGlyph, const TAnchorClass* aClass, bool aMark, int32_t aComponent = 0) {
    const TOTGPOSAnchor* anchor = Set().Anchors().FindAnchor(G(aGlyph), aClass, aMark, aComponent, nullptr);
    return TOTGPOSAnchor::IsSet(anchor) ? std::to_string(anchor->XCoord()) + "," + std::to_string(anchor->YCoord()) : "-";
  }

  TAttachFont fFont;
};

// MarkBasePosFormat1: marks acute (-100, 500) and grave (-120, 500) in
// class 0, bases a (250, 600) and b (NULL).
TBytes MarkBase() {
  TBytes t;
  t.W(1).W(12).W(20).W(1).W(28).W(50);
  t.W(1).W(2).W(4).W(5);                   // 12: mark coverage
  t.W(1).W(2).W(1).W(2);                   // 20: base coverage
  t.W(2).W(0).W(10).W(0).W(16);            // 28: MarkArray
  t.W(1).W(-100).W(500).W(1).W(-120).W(500);  // 38, 44: mark anchors
  t.W(2).W(6).W(0);                        // 50: BaseArray
  t.W(1).W(250).W(600);                    // 56: anchor of a
  return t;
}

TEST_F(AttachModel, MarkToBaseReadsClassesPairsAndAnchors) {
  TGPOSMarkToXXXLookupSub* sub = MarkToBase();
  ASSERT_EQ(Read(*sub, MarkBase().Data), "");
  ASSERT_EQ(sub->Marks().Count(), 1);
  EXPECT_EQ(sub->Marks()[0]->Name(), "M2B_M_1");
  EXPECT_EQ(sub->Marks()[0]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(4), G(5)}));
  ASSERT_EQ(sub->Bases().Count(), 1);
  EXPECT_EQ(sub->Bases()[0]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(1), G(2)}));
  ASSERT_EQ(sub->Pairs().Count(), 1);
  const TAnchorClass* cls = sub->Pairs()[0]->AnchorClass();
  EXPECT_EQ(sub->Pairs()[0]->MarkClass(), sub->Marks()[0]);
  EXPECT_EQ(At(4, cls, true), "-100,500");
  EXPECT_EQ(At(5, cls, true), "-120,500");
  EXPECT_EQ(At(1, cls, false), "250,600");
  EXPECT_EQ(At(2, cls, false), "-");  // NULL base anchor
  EXPECT_FALSE(sub->Empty());
  EXPECT_EQ(sub->ItemCount(), 4);
}

TEST_F(AttachModel, DamagedMarkSubtablesLeaveTheSetUnchanged) {
  struct TCase {
    const char* Name;
    std::function<void(TBytes&)> Damage;
    std::string Message;  // "" for any EReadException text
  };
  const std::vector<TCase> cases = {
      {"format 2", [](TBytes& t) { t.Put(0, 2); }, "Unsupported Mark To Base format 2"},
      {"mark class out of range", [](TBytes& t) { t.Put(34, 1); }, "MarkToBase/MarkToMark Mark class index out of bounds \"1\""},
      {"mark count", [](TBytes& t) { t.Put(28, 3); }, "Invalid GPOS table: MarkCount does not match CoverageCount"},
      {"base count", [](TBytes& t) { t.Put(50, 1); }, "Invalid GPOS table: BaseCount does not match CoverageCount"},
      {"mark anchor outside", [](TBytes& t) { t.Put(36, 400); }, ""},
      {"base anchor outside", [](TBytes& t) { t.Put(52, 0xFFF0); }, ""},
      {"cut anchor", [](TBytes& t) { t.Data.resize(58); }, ""},
      {"base array outside", [](TBytes& t) { t.Put(10, 900); }, ""},
      {"class count beyond the data", [](TBytes& t) { t.Put(6, 0x7FFF); }, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes bytes = MarkBase();
    c.Damage(bytes);
    TGPOSMarkToXXXLookupSub* sub = MarkToBase();
    const std::string message = Read(*sub, bytes.Data);
    if (c.Message.empty())
      EXPECT_NE(message, "");
    else
      EXPECT_EQ(message, c.Message);
    EXPECT_TRUE(sub->Empty());
    EXPECT_EQ(sub->Pairs().Count(), 0);
    EXPECT_EQ(Set().AnchorClasses().Count(), 0);
    EXPECT_EQ(Set().Anchors().Count(), 0);
  }
}

TEST_F(AttachModel, GlyphIdsPastTheFontAreSkipped) {
  TBytes bytes = MarkBase();
  bytes.Put(18, 77);  // grave -> a glyph the font lacks
  bytes.Put(26, 78);  // b likewise: the base class keeps a alone
  TGPOSMarkToXXXLookupSub* sub = MarkToBase();
  ASSERT_EQ(Read(*sub, bytes.Data), "");
  EXPECT_EQ(sub->Marks()[0]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(4)}));
  EXPECT_EQ(sub->Bases()[0]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(1)}));
  TVarAnchorSetList* notdef = nullptr;
  EXPECT_FALSE(Set().Anchors().FindByGlyph(G(0), notdef));
  EXPECT_EQ(Set().GlyphClasses().FindClassByGlyph(G(0)), nullptr);
}

// MarkLigPosFormat1: mark acute (class 0) and dotbelow (class 1); ligature
// f_i with three components: component 0 both anchors, component 1 none,
// component 2 only class 1.
TBytes MarkLig() {
  TBytes t;
  t.W(1).W(12).W(20).W(2).W(26).W(48);
  t.W(1).W(2).W(4).W(6);                   // 12: mark coverage
  t.W(1).W(1).W(3);                        // 20: ligature coverage
  t.W(2).W(0).W(10).W(1).W(16);            // 26: MarkArray
  t.W(1).W(-100).W(500).W(1).W(-90).W(-20);   // 36, 42
  t.W(1).W(4);                             // 48: LigatureArray
  t.W(3).W(14).W(20).W(0).W(0).W(0).W(26); // 52: LigatureAttach
  t.W(1).W(100).W(700).W(1).W(110).W(0).W(1).W(500).W(-10);  // 66, 72, 78
  return t;
}

TEST_F(AttachModel, MarkToLigatureReadsComponentsAndRaisesTheStoredCount) {
  TGPOSMarkToLigatureLookupSub* sub = MarkToLigature();
  ASSERT_EQ(Read(*sub, MarkLig().Data), "");
  EXPECT_EQ(G(3)->LigaCompCount(), 3);
  ASSERT_EQ(sub->Pairs().Count(), 2);
  EXPECT_EQ(sub->Marks()[0]->Name(), "_acute");
  const TAnchorClass* top = sub->Pairs()[0]->AnchorClass();
  const TAnchorClass* bottom = sub->Pairs()[1]->AnchorClass();
  EXPECT_EQ(At(3, top, false, 0), "100,700");
  EXPECT_EQ(At(3, bottom, false, 0), "110,0");
  EXPECT_EQ(At(3, top, false, 1), "-");
  EXPECT_EQ(At(3, bottom, false, 1), "-");
  EXPECT_EQ(At(3, top, false, 2), "-");
  EXPECT_EQ(At(3, bottom, false, 2), "500,-10");

  // One component does not lower a stored count of 3.
  TBytes one = MarkLig();
  one.Put(52, 1);
  ASSERT_EQ(Read(*MarkToLigature(), one.Data), "");
  EXPECT_EQ(G(3)->LigaCompCount(), 3);

  TBytes bad = MarkLig();
  bad.Put(48, 2);
  EXPECT_EQ(Read(*MarkToLigature(), bad.Data), "Invalid GPOS table: LigatureCount does not match CoverageCount");
  bad = MarkLig();
  bad.Put(0, 2);
  EXPECT_EQ(Read(*MarkToLigature(), bad.Data), "Unsupported Mark To Base format 2");
}

// CursivePosFormat1 over a (entry only), b (both) and f_i (exit only).
TBytes Cursive3() {
  TBytes t;
  t.W(1).W(18).W(3);
  t.W(28).W(0).W(34).W(40).W(0).W(46);     // 6: EntryExitRecords
  t.W(1).W(3).W(1).W(2).W(3);              // 18: coverage
  t.W(1).W(0).W(10).W(1).W(5).W(15);       // 28, 34: entries of a and b
  t.W(1).W(500).W(12).W(1).W(400).W(0);    // 40, 46: exits of b and f_i
  return t;
}

TEST_F(AttachModel, CursiveReadsEntriesAndExitsAndWritesNullsForMissingOnes) {
  const TBytes bytes = Cursive3();
  TGPOSCursiveLookupSub* sub = Cursive();
  ASSERT_EQ(Read(*sub, bytes.Data), "");
  const TAnchorClass* cursive = Set().AnchorClasses().EntryExitClass();
  ASSERT_EQ(sub->Marks().Count(), 2);
  ASSERT_EQ(sub->Bases().Count(), 2);
  EXPECT_EQ(At(1, cursive, true), "0,10");
  EXPECT_EQ(At(1, cursive, false), "-");
  EXPECT_EQ(At(2, cursive, false), "500,12");
  EXPECT_EQ(At(3, cursive, false), "400,0");

  TOpenTypeFeatureFontStream out;
  TTableOptimizer optimizer(&out, 0);
  sub->SaveToFontStream(out, &optimizer);
  optimizer.ProcessAll(out, 0);
  // Coverage a b f_i once each; a has no exit, f_i no entry: NULL.
  const std::vector<uint8_t>& w = out.Bytes();
  const auto word = [&](size_t at) { return (w.at(at) << 8) | w.at(at + 1); };
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(4), 3);
  EXPECT_NE(word(6), 0);
  EXPECT_EQ(word(8), 0);
  EXPECT_NE(word(10), 0);
  EXPECT_NE(word(12), 0);
  EXPECT_EQ(word(14), 0);
  EXPECT_NE(word(16), 0);
  EXPECT_EQ(word(word(12) + 2), 500);

  // Format 2 reads nothing and raises nothing; a count that differs raises.
  TBytes other = bytes;
  other.Put(0, 2);
  TGPOSCursiveLookupSub* empty = Cursive();
  EXPECT_EQ(Read(*empty, other.Data), "");
  EXPECT_TRUE(empty->Empty());
  other = bytes;
  other.Put(4, 2);
  EXPECT_EQ(Read(*Cursive(), other.Data), "Expecting coverage table to be the same size as number of EntryExit records");
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// Little-endian int32 and uint16, as project streams hold them.
struct TLE {
  std::vector<uint8_t> Data;
  TLE& I(int32_t aValue) {
    for (int shift = 0; shift < 32; shift += 8) Data.push_back(static_cast<uint8_t>((uint32_t(aValue) >> shift) & 0xFF));
    return *this;
  }
  TLE& W(int32_t aValue) {
    Data.push_back(static_cast<uint8_t>(aValue & 0xFF));
    Data.push_back(static_cast<uint8_t>((aValue >> 8) & 0xFF));
    return *this;
  }
};

// A mark-to-base subtable over classes of the set: tops (acute grave, a
// user class), the one-glyph classes of a, b and dotbelow; anchor classes
// top and bottom.
class AttachEditing : public AttachModel {
protected:
  void SetUp() override {
    AttachModel::SetUp();
    TGlyphClassList& classes = Set().GlyphClasses();
    std::unique_ptr<TGlyphClass> tops = classes.AddGlyphClass(TGlyphClassSource::gcsUser, "tops");
    tops->Glyphs().Add(G(4));
    tops->Glyphs().Add(G(5));
    fTops = tops.release();
    classes.Add(fTops);
    fA = classes.ForceByGlyph(G(1));
    fB = classes.ForceByGlyph(G(2));
    fDot = classes.ForceByGlyph(G(6));
    fTop = Set().AnchorClasses().CreateClass("top");
    fBottom = Set().AnchorClasses().CreateClass("bottom");
    fSub = MarkToBase();
    fSub->SetName("");
  }
  void Model(const std::vector<TGlyphClass*>& aBases, const std::vector<std::pair<TGlyphClass*, TAnchorClass*>>& aMarks) {
    for (TGlyphClass* cls : aBases) fSub->Bases().Add(cls);
    for (const auto& [cls, anchor] : aMarks) {
      fSub->Marks().Add(cls);
      if (anchor) fSub->Pairs().ForceAnchor(cls, anchor);
    }
  }
  // "class>anchor" per pair, then "|", then the mark class names.
  std::string Pairs() const {
    std::string text;
    for (const TMarkBaseSetAnchorPair* pair : fSub->Pairs())
      text += pair->MarkClass()->DisplayName() + ">" + pair->AnchorClass()->Name() + " ";
    text += "|";
    for (const TGlyphClass* cls : fSub->Marks()) text += " " + cls->DisplayName();
    return text;
  }

  TGlyphClass *fTops = nullptr, *fA = nullptr, *fB = nullptr, *fDot = nullptr;
  TAnchorClass *fTop = nullptr, *fBottom = nullptr;
  TGPOSMarkToXXXLookupSub* fSub = nullptr;
};

TEST_F(AttachEditing, BreakRemoveAndAnchorClassEditsKeepOnePairPerMarkClass) {
  Model({fA, fB}, {{fTops, fTop}, {fDot, fBottom}});
  fSub->BreakClass(fTops);
  EXPECT_EQ(Pairs(), "dotbelow>bottom acute>top grave>top | acute grave dotbelow");
  fSub->ReplaceAnchorClass(fTop, fBottom);
  EXPECT_EQ(Pairs(), "dotbelow>bottom acute>bottom grave>bottom | acute grave dotbelow");
  fSub->RemoveAnchorClass(fBottom);
  EXPECT_EQ(Pairs(), "|");

  // The class twice with one pair: the later entry is broken, the walk
  // stops at the earlier one.
  fSub->Clear();
  Model({fA}, {{fTops, nullptr}, {fTops, fTop}});
  fSub->BreakClass(fTops);
  EXPECT_EQ(Pairs(), "acute>top grave>top | @tops acute grave");

  fSub->Clear();
  Model({fA, fB}, {{fTops, fTop}, {fDot, fBottom}});
  fSub->RemoveClass(fTops);
  fSub->RemoveClass(fA);
  EXPECT_EQ(Pairs(), "dotbelow>bottom | dotbelow");
  EXPECT_EQ(fSub->Bases().Items(), (std::vector<TGlyphClass*>{fB}));
}

TEST_F(AttachEditing, AutoClassGroupsByAnchorClassInOrderOfFirstAppearance) {
  TGlyphClass* acute = Set().GlyphClasses().ForceByGlyph(G(4));
  TGlyphClass* grave = Set().GlyphClasses().ForceByGlyph(G(5));
  Model({fB, fA}, {{fDot, fBottom}, {acute, fTop}, {grave, fTop}});
  fSub->AutoClass();
  ASSERT_EQ(fSub->Bases().Count(), 1);
  EXPECT_EQ(fSub->Bases()[0]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(2), G(1)}));
  EXPECT_EQ(fSub->Bases()[0]->Name(), "M2B_B_1");
  ASSERT_EQ(fSub->Marks().Count(), 2);
  EXPECT_EQ(fSub->Marks()[0]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(6)}));
  EXPECT_EQ(fSub->Marks()[1]->Glyphs().Items(), (std::vector<TGlyphContainer*>{G(4), G(5)}));
  ASSERT_EQ(fSub->Pairs().Count(), 2);
  EXPECT_EQ(fSub->Pairs()[0]->MarkClass(), fSub->Marks()[0]);
  EXPECT_EQ(fSub->Pairs()[0]->AnchorClass(), fBottom);
  EXPECT_EQ(fSub->Pairs()[1]->MarkClass(), fSub->Marks()[1]);
  EXPECT_EQ(fSub->Pairs()[1]->AnchorClass(), fTop);
}

TEST_F(AttachEditing, GlyphDeletionAndItsUndoPutPairsBack) {
  TGlyphClass* acute = Set().GlyphClasses().ForceByGlyph(G(4));
  TGlyphClass* grave = Set().GlyphClasses().ForceByGlyph(G(5));
  Model({fA}, {{acute, fTop}, {grave, fTop}, {fDot, fBottom}});
  const std::string before = Pairs();
  G(5)->MarkForDeletion();
  Set().GlyphClasses().CalculateClassDeletionFlags();
  Set().GlyphClasses().RebuildIds();
  TMemoryStream undo;
  fSub->SaveToUndoStream(undo);
  fSub->DeleteMarkedGlyphs();
  EXPECT_EQ(Pairs(), "acute>top dotbelow>bottom | acute dotbelow");
  undo.SetPosition(0);
  fSub->LoadFromUndoStream(undo);
  EXPECT_EQ(Pairs(), before);

  // A record for a position past the list.
  TMemoryStream bad;
  Fill(bad, TLE().I(0).I(0).I(1).I(99).I(0).I(0).Data);
  try {
    fSub->LoadFromUndoStream(bad);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Undo/Redo stream error: Anchor Pair index out of bounds (99)");
  }
}

TEST_F(AttachEditing, ProjectStreamsOfEveryFormatVersion) {
  Set().GlyphClasses().RebuildIds();
  Set().AnchorClasses().RebuildIds();
  const int32_t tops = fTops->Id234(), a = fA->Id234(), dot = fDot->Id234();
  // Version 12, as written: name, comment, flags, bases, marks, pairs.
  Model({fA}, {{fTops, fTop}, {fDot, Set().AnchorClasses().EntryExitClass()}});
  TMemoryStream saved;
  fSub->SaveToProjectStreamVL14(saved);
  const std::vector<uint8_t> current = TLE().I(0).I(0).W(0).I(1).I(a).I(2).I(tops).I(dot).I(2).I(tops).I(0).I(dot).I(-1).Data;
  EXPECT_EQ(saved.Bytes(), current);

  struct TCase {
    uint32_t Version;
    std::vector<uint8_t> Bytes;
  };
  const std::vector<TCase> cases = {
      {12, current},
      // Up to version 10 anchor indexes are one-based (0: the entry/exit class).
      {10, TLE().I(0).I(0).W(0).I(1).I(a).I(2).I(tops).I(dot).I(2).I(tops).I(1).I(dot).I(0).Data},
      // Before version 10 no flags; before 6 an obsolete list.
      {5, TLE().I(0).I(0).I(1).I(a).I(2).I(tops).I(dot).I(3).I(7).I(8).I(9).I(2).I(tops).I(1).I(dot).I(0).Data},
      // Version 2: one ignored int32 in front of each pair.
      {2, TLE().I(0).I(0).I(1).I(a).I(2).I(tops).I(dot).I(0).I(2).I(-5).I(tops).I(1).I(-5).I(dot).I(0).Data},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Version);
    TGPOSMarkToXXXLookupSub* sub = MarkToBase();
    TMemoryStream stream;
    Fill(stream, c.Bytes);
    sub->LoadFromProjectStreamVL13(stream, c.Version);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(sub->Bases().Items(), (std::vector<TGlyphClass*>{fA}));
    EXPECT_EQ(sub->Marks().Items(), (std::vector<TGlyphClass*>{fTops, fDot}));
    ASSERT_EQ(sub->Pairs().Count(), 2);
    EXPECT_EQ(sub->Pairs()[0]->AnchorClass(), fTop);
    EXPECT_EQ(sub->Pairs()[1]->AnchorClass(), Set().AnchorClasses().EntryExitClass());
  }
  // An anchor index that names no class.
  TMemoryStream bad;
  Fill(bad, TLE().I(0).I(0).W(0).I(0).I(0).I(1).I(tops).I(7).Data);
  EXPECT_THROW(MarkToBase()->LoadFromProjectStreamVL13(bad, 12), EReadException);
}

TEST_F(AttachEditing, WritingNumbersMarkClassesByFirstAppearanceAndSharesMarkArrays) {
  TGlyphClass* acute = Set().GlyphClasses().ForceByGlyph(G(4));
  // dotbelow pairs first with bottom, tops with top; acute again with bottom.
  Model({fA, fB}, {{fDot, fBottom}, {fTops, fTop}, {acute, fBottom}});
  TGlyphAnchors& anchors = Set().Anchors();
  const auto set = [&](int32_t aGlyph, TAnchorClass* aClass, bool aMark, int16_t aX, int16_t aY) {
    TOTGPOSAnchor* anchor = anchors.ForceAnchor(G(aGlyph), aClass, aMark, 0, nullptr);
    anchor->SetXCoord(aX);
    anchor->SetYCoord(aY);
  };
  set(1, fTop, false, 250, 600);
  set(1, fBottom, false, 250, 0);
  set(2, fTop, false, 300, 650);  // b has no bottom anchor
  set(4, fTop, true, -100, 500);
  set(5, fTop, true, -120, 500);
  set(6, fBottom, true, -90, 0);

  TOpenTypeFeatureFontStream out;
  TTableOptimizer optimizer(&out, 0);
  fSub->SaveToFontStream(out, &optimizer);
  const int64_t second = out.Position();
  optimizer.SetSubOffset(static_cast<int32_t>(second));
  fSub->SaveToFontStream(out, &optimizer);
  optimizer.ProcessAll(out, 0);
  const std::vector<uint8_t>& w = out.Bytes();
  const auto word = [&](int64_t at) { return static_cast<int16_t>((w.at(static_cast<size_t>(at)) << 8) | w.at(static_cast<size_t>(at) + 1)); };
  EXPECT_EQ(word(6), 2);    // two anchor classes: bottom (class 0), top (class 1)
  EXPECT_EQ(word(10), 12);  // the BaseArray follows the header
  // The MarkArray lists acute grave dotbelow: acute is in tops and in a
  // pair with bottom, the first pair holding it (tops>top) decides.
  const int64_t marks = word(8);
  EXPECT_EQ(word(marks), 3);
  EXPECT_EQ(word(marks + 2), 1);
  EXPECT_EQ(word(marks + 6), 1);
  EXPECT_EQ(word(marks + 10), 0);
  EXPECT_EQ(word(marks + word(marks + 4) + 2), -100);
  EXPECT_EQ(word(marks + word(marks + 12) + 2), -90);
  // BaseArray: a (bottom, top), b (NULL, top).
  EXPECT_EQ(word(12), 2);
  EXPECT_NE(word(14), 0);
  EXPECT_EQ(word(12 + word(16) + 4), 600);
  EXPECT_EQ(word(18), 0);
  EXPECT_EQ(word(12 + word(20) + 2), 300);
  // The second subtable's MarkArray is the first one's.
  EXPECT_EQ(second + word(second + 8), marks);
}

}  // namespace
}  // namespace vc

namespace vc {
namespace {

// A variable font (wght 100 ... 400 ... 900) whose item variation store
// holds one row over the region peaking at wght 900: 40000 (a delta that
// pushes any coordinate past 32767) and -30.
class AttachVariable : public AttachModel {
protected:
  void SetUp() override {
    fFont.AddAxis("wght", 100, 400, 900);
    AttachModel::SetUp();
    TItemVariationStore& store = fFont.Font().ItemVariationStore();
    const TVariationRegion region(TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0});
    for (const int32_t delta : {40000, -30}) {
      TItemVariationDataSubtable subtable;
      subtable.AddDeltaSet().Add(delta);
      subtable.RegionIndexes().Add(store.ForceRegion(region));
      store.MergeVariation(subtable, delta > 0 ? fHuge : fSmall);
    }
  }
  TVarValueRecord fHuge, fSmall;
};

TEST_F(AttachVariable, VariableAnchorsAreClampedAndTheirIndexesChecked) {
  // MarkBasePos with one mark (acute) and one base (a); a's anchor is an
  // AnchorFormat 3 at (100, 700) varying in x by 40000 and in y by -30.
  const auto bytes = [&](uint16_t aDeviceY) {
    TBytes t = MarkBase();
    t.Put(14, 1), t.Put(22, 1), t.Put(28, 1), t.Put(50, 1);
    t.Data.resize(56);
    t.W(3).W(100).W(700).W(10).W(aDeviceY);                      // 56: anchor of a
    t.W(fHuge.deltaSetOuterIndex).W(fHuge.deltaSetInnerIndex).W(0x8000);  // 66
    t.W(fSmall.deltaSetOuterIndex).W(fSmall.deltaSetInnerIndex).W(0x8000);  // 72
    return t.Data;
  };
  TGPOSMarkToXXXLookupSub* sub = MarkToBase();
  ASSERT_EQ(Read(*sub, bytes(16)), "");
  const TAnchorClass* cls = sub->Pairs()[0]->AnchorClass();
  EXPECT_EQ(AnchorText(Set(), G(1), cls, false, 0), "100,700{16384=32767,670}");

  // A VariationIndex table past the data.
  TGPOSMarkToXXXLookupSub* damaged = MarkToBase();
  EXPECT_NE(Read(*damaged, bytes(400)), "");
  EXPECT_TRUE(damaged->Empty());

  // Written back: format 3 with both VariationIndex tables, the deltas in
  // the store reproducing the master.
  TOpenTypeFeatureFontStream out;
  TTableOptimizer optimizer(&out, 0);
  sub->SaveToFontStream(out, &optimizer);
  optimizer.ProcessAll(out, 0);
  const std::vector<uint8_t>& w = out.Bytes();
  const auto word = [&](size_t at) { return static_cast<uint16_t>((w.at(at) << 8) | w.at(at + 1)); };
  const size_t anchor = 12 + word(14);
  EXPECT_EQ(word(anchor), 3);
  ASSERT_NE(word(anchor + 6), 0);
  ASSERT_NE(word(anchor + 8), 0);
  TItemVariationStore& store = fFont.Font().ItemVariationStore();
  const TVarTuple bold{1.0};
  EXPECT_EQ(100 + store.GetDelta(bold, word(anchor + word(anchor + 6)), word(anchor + word(anchor + 6) + 2)), 32767);
  EXPECT_EQ(700 + store.GetDelta(bold, word(anchor + word(anchor + 8)), word(anchor + word(anchor + 8) + 2)), 670);
}

// An anchor varying in x by a row over wght 0 ... 1 ... 1 (100) and in y by
// a row of another subtable over wght 0 ... 0.5 ... 1 (40) has a master at
// the locations of both, with both rows' deltas there; read alike with the
// rows of a scope and without.
TEST_F(AttachVariable, AnchorsWithRowsOfTwoSubtablesVaryAtTheLocationsOfBoth) {
  TItemVariationStore& store = fFont.Font().ItemVariationStore();
  TVarValueRecord x, y;
  const auto row = [&](const TVariationRegion& aRegion, int32_t aDelta, TVarValueRecord& aRow) {
    TItemVariationDataSubtable subtable;
    subtable.AddDeltaSet().Add(aDelta);
    subtable.RegionIndexes().Add(store.ForceRegion(aRegion));
    store.MergeVariation(subtable, aRow);
  };
  row(TVariationRegion(TVarTuple{0.0}, TVarTuple{1.0}, TVarTuple{1.0}), 100, x);
  row(TVariationRegion(TVarTuple{0.0}, TVarTuple{0.5}, TVarTuple{1.0}), 40, y);
  ASSERT_NE(x.deltaSetOuterIndex, y.deltaSetOuterIndex);
  TBytes t = MarkBase();
  t.Put(14, 1), t.Put(22, 1), t.Put(28, 1), t.Put(50, 1);
  t.Data.resize(56);
  t.W(3).W(100).W(700).W(10).W(16);
  t.W(x.deltaSetOuterIndex).W(x.deltaSetInnerIndex).W(0x8000);
  t.W(y.deltaSetOuterIndex).W(y.deltaSetInnerIndex).W(0x8000);
  for (const bool scoped : {false, true}) {
    std::optional<TVariationRowScope> scope;
    if (scoped) scope.emplace(fFont.Font());
    TGPOSMarkToXXXLookupSub* sub = MarkToBase();
    ASSERT_EQ(Read(*sub, t.Data), "");
    EXPECT_EQ(AnchorText(Set(), G(1), sub->Pairs()[0]->AnchorClass(), false, 0), "100,700{16384=200,700;8192=150,740}")
        << scoped;
  }
}

}  // namespace
}  // namespace vc

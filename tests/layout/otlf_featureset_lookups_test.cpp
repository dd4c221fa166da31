/*
 * Drives lookups, their subtables, the lookup list and the reference lists of a feature set
 * through small test classes. The fixture puts rows for these classes in force, so that AddLookup
 * and the stream loads create test lookups whose subtables hold plain integers. Several subtable
 * methods do nothing but append a line to the vector gCalls points to, which lets a test check
 * which calls were made and in what order. Stream tests compare written bytes with hex literals
 * and feed in cut or altered bytes. Where ids go into a stream, RebuildIds has to run after the
 * last change to the lists.
 */
#include "layout/otlf_featureset_lookups.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_helpers.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_lookup_classes.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

// ---- test lookups and subtables ---------------------------------------------------
//
// A subtable of the tests holds plain numbers as items. An item of value 0
// or more counts as one glyph-level entry each; FullCount overrides the full
// count. Items above 99 are "too large": a subtable holding more than three
// items splits after its third item, but never moves or leaves alone an
// item above 99.

std::vector<std::string>* gCalls = nullptr;

// Implements the abstract subtable over a list of integers. Logging happens while gCalls is set;
// as it points to a vector local to the test, a test sets it just before the calls it watches and
// puts it back to null right after.
class TTestSub : public TAbstractFeatureSetLookupSub {
public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}

  std::vector<int32_t> Items;
  int32_t FullCount = -2;  // -2: the number of items
  // -2 again means no override, which leaves -1 free: the tests return -1 to see the count left
  // out of display names.
  int32_t ItemCountOverride = -2;
  int32_t MaxContext = 0;

  int32_t GetItemCount() const override { return ItemCountOverride != -2 ? ItemCountOverride : int32_t(Items.size()); }
  int32_t GetFullItemCount() const override { return FullCount != -2 ? FullCount : int32_t(Items.size()); }
  int32_t GetMaxContext() const override { return MaxContext; }
  int32_t GetContextInputCount() const override { return 2; }
  // Subtables match on the kind of their lookup and on their items. Names do not take part, and a
  // subtable of another class gives false through the failed cast.
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override {
    const auto* other = dynamic_cast<const TTestSub*>(&aOther);
    return other && other->Parent()->GetLookupKind() == Parent()->GetLookupKind() && other->Items == Items;
  }
  // Each entry adds one reference, so a class listed twice ends with a count of 2. The pointers
  // are not owned.
  std::vector<TGlyphClass*> UsesClasses;
  void ReferenceClasses(bool) override {
    for (TGlyphClass* cls : UsesClasses) cls->Reference();
  }
  void SortItems() override { Log("sort"); }
  void BreakClass(TGlyphClass* aClass) override { Log("break " + aClass->Name()); }
  void RemoveClass(TGlyphClass*) override { Log("remove"); }
  int32_t MarkGlyphFlags() override {
    Log("mark");
    return int32_t(Items.size());
  }
  void AssignVL14(const TAbstractFeatureSetObject& aSource) override {
    TAbstractFeatureSetLookupSub::AssignVL14(aSource);
    Items = static_cast<const TTestSub&>(aSource).Items;
  }
  void Clear() override { Items.clear(); }
  // Keeps the first three items and moves the rest to a new subtable right behind this one. {1, 2,
  // 3, 4, 5, 6, 7} leaves {1, 2, 3} here and {4, 5, 6, 7} in the next, which can be split again
  // when its turn comes. With an item above 99 in third or fourth place nothing changes.
  void SplitLargeSubTable() override {
    if (Items.size() <= 3 || Items[3] > 99 || Items[2] > 99) return;
    auto created = Parent()->CreateSubTable();
    auto* next = static_cast<TTestSub*>(created.get());
    next->SetName(Name() + "+");
    next->Items.assign(Items.begin() + 3, Items.end());
    Items.resize(3);
    auto& list = Parent()->SubTables();
    // release gives the subtable up to the list; without it, created would free an object the list
    // still holds.
    list.Insert(list.IndexOf(this) + 1, created.release());
  }
  void SaveToUndoStream(TStream& aStream) const override {
    WriteInteger(aStream, int32_t(Items.size()));
    for (const int32_t item : Items) WriteInteger(aStream, item);
  }
  void LoadFromUndoStream(TStream& aStream) override {
    const int32_t count = ReadInteger(aStream);
    // The product is formed in 64 bits, since a count of 0x40000000 times 4 no longer fits in 32.
    // The check comes before the clearing and the loop, so a refused count leaves Items as they
    // were.
    aStream.CheckRemaining(int64_t{count} * 4);
    Items.clear();
    for (int32_t i = 0; i < count; ++i) Items.push_back(ReadInteger(aStream));
  }
  void ResolveLookupReferences(TFeatureSetLookupList*) override { Log("resolve"); }

protected:
  bool GetEmpty() const override { return Items.empty(); }

private:
  // Entries read lookup:subtable:call, such as "L:Subtable 1:sort". A parent is needed once gCalls
  // is set.
  void Log(const std::string& aWhat) const {
    if (gCalls) gCalls->push_back(Parent()->Name() + ":" + Name() + ":" + aWhat);
  }
};

std::unique_ptr<TAbstractFeatureSetLookupSub> NewTestSub(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
  return std::make_unique<TTestSub>(aSet, aParent);
}

// Each kind yields a class of its own with its own New. The address of New identifies the class in
// the rows and in the tests that compare lookup classes.
template <TLookupKind Kind>
class TTestLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupKind GetLookupKind() const override { return Kind; }
  TLookupSubClass GetSubTableClass() const override { return &NewTestSub; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TTestLookup>(aSet);
  }
};
using TTestPair = TTestLookup<lkGPOSPairAdjustment>;
using TTestSingle = TTestLookup<lkGPOSSingleAdjustment>;
using TTestLigature = TTestLookup<lkGSUBLigature>;

// An unknown-kind lookup that stands for all GPOS lookups of its table.
class TTestGPOSUnknown : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  TLookupSubClass GetSubTableClass() const override { return &NewTestSub; }
  // The table is stated outright because this class names no kind of its own that would tell it.
  bool TableIdentity(TLookupType& aType) const override {
    aType = TLookupType::ltGPOS;
    return true;
  }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TTestGPOSUnknown>(aSet);
  }
};

// The rows of the test classes, in force for a test's life.
class LookupTest : public ::testing::Test {
protected:
  // Three rows are given by kind; the other three leave the kind 0 and are given by table and type
  // number, so GSUB type 4 leads to TTestLigature. TableOfALookup also checks that type 1 does
  // not.
  LookupTest()
      : fRows({{lkGPOSPairAdjustment, TLookupType::ltGPOS, 0, false, &TTestPair::New},
               {lkGPOSSingleAdjustment, TLookupType::ltGPOS, 0, false, &TTestSingle::New},
               {lkGSUBLigature, TLookupType::ltGSUB, 0, false, &TTestLigature::New},
               {0, TLookupType::ltGPOS, 2, true, &TTestPair::New},
               {0, TLookupType::ltGPOS, 0, true, &TTestGPOSUnknown::New},
               {0, TLookupType::ltGSUB, 4, true, &TTestLigature::New}}) {}

  // The unchecked cast holds as long as the subtables were made by NewTestSub, which is the case
  // for the lookups of the rows.
  static TTestSub* Sub(TAbstractFeatureSetLookup* aLookup, int32_t aIndex) {
    return static_cast<TTestSub*>(aLookup->SubTables().Get(aIndex));
  }
  static TTestSub* AddSub(TAbstractFeatureSetLookup* aLookup, std::vector<int32_t> aItems) {
    auto* sub = static_cast<TTestSub*>(aLookup->AddSubTable());
    sub->Items = std::move(aItems);
    return sub;
  }
  static std::vector<std::string> SubNames(const TAbstractFeatureSetLookup* aLookup) {
    std::vector<std::string> names;
    for (const auto* sub : aLookup->SubTables()) names.push_back(sub->Name());
    return names;
  }

  // Members are built in this order and destroyed in reverse, so the rows are in force before the
  // set exists and until it is gone. Swapping the two would break that.
  TLookupClassOverride fRows;
  TOpenTypeFeatureSet fSet{nullptr};
};

// Gives an address to compare and nothing more: no class lives there, so reading through the
// pointer is undefined. Different ints give different classes.
TGlyphClass* FakeClass(int& aAnchor) { return reinterpret_cast<TGlyphClass*>(&aAnchor); }

// Turns pairs of hex digits into bytes in the order written, so "5300" becomes 0x53, 0x00. A
// single digit left at the end is dropped.
std::vector<uint8_t> Bytes(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// ---- lookups ---------------------------------------------------------------------

TEST_F(LookupTest, NewLookupAndDisplayNames) {
  auto* lookup = fSet.AddLookup(lkGPOSPairAdjustment);
  lookup->SetName("kern");
  EXPECT_EQ(lookup->Flags(), 0);
  EXPECT_EQ(lookup->FilterClass(), nullptr);
  EXPECT_TRUE(lookup->Empty());
  EXPECT_EQ(lookup->ContextInputCount(), 1);
  EXPECT_EQ(lookup->DisplayNameEx(), "kern (0) <- not used!");
  lookup->Reference();
  EXPECT_EQ(lookup->DisplayNameEx(), "kern (0)");
  TTestSub* sub = AddSub(lookup, {1, 2, 3});
  sub->FullCount = 10;
  EXPECT_EQ(lookup->ContextInputCount(), 2);
  // Three items that stand for ten entries give 3/10. A full count of -1 drops the second number,
  // and an item count of -1 drops the brackets altogether.
  EXPECT_EQ(lookup->DisplayNameEx(), "kern (3/10)");
  EXPECT_EQ(sub->DisplayName(), "Subtable 1 (3/10)");
  sub->FullCount = -1;
  EXPECT_EQ(lookup->DisplayNameEx(), "kern (3)");
  EXPECT_EQ(sub->DisplayName(), "Subtable 1 (3)");
  sub->ItemCountOverride = -1;
  EXPECT_EQ(lookup->DisplayNameEx(), "kern");
  EXPECT_EQ(sub->DisplayName(), "Subtable 1");
  EXPECT_EQ(lookup->LookupTypeDescription(), "PairAdjustment");
  EXPECT_FALSE(lookup->IsChainedContext());
}

TEST_F(LookupTest, FlagsAndFilterClass) {
  int a = 0, b = 0;
  auto* lookup = fSet.AddLookup(lkGPOSSingleAdjustment);
  AddSub(lookup, {1});
  lookup->SetFlags(lfIgnoreMarks);
  lookup->SetFilterClass(FakeClass(a));
  // 24 is 8 for ignoring marks plus 16 for having a filter class.
  EXPECT_EQ(lookup->Flags(), 24);
  // With marks ignored the filter class is dropped, but the 16 stays in the flags until
  // UpdateFlags works them out anew: 24 becomes 8.
  lookup->NormalizeMarks();
  EXPECT_EQ(lookup->FilterClass(), nullptr);
  EXPECT_EQ(lookup->Flags(), 24);
  lookup->UpdateFlags();
  EXPECT_EQ(lookup->Flags(), 8);
  // RemoveClass reaches every subtable and drops only the matching filter.
  lookup->SetFlags(0);
  lookup->SetFilterClass(FakeClass(a));
  std::vector<std::string> calls;
  gCalls = &calls;
  lookup->RemoveClass(FakeClass(b));
  EXPECT_EQ(lookup->FilterClass(), FakeClass(a));
  lookup->RemoveClass(FakeClass(a));
  gCalls = nullptr;
  EXPECT_EQ(lookup->FilterClass(), nullptr);
  EXPECT_EQ(lookup->Flags(), 0);
  EXPECT_EQ(calls.size(), 2u);
  // Clear keeps the name.
  lookup->SetName("x");
  lookup->SetFlags(0x0302);
  lookup->Clear();
  EXPECT_EQ(lookup->Flags(), 0);
  EXPECT_TRUE(lookup->Empty());
  EXPECT_EQ(lookup->Name(), "x");
}

TEST_F(LookupTest, TableOfALookup) {
  auto* pair = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* ligature = fSet.AddLookup(lkGSUBLigature);
  auto* unknown = fSet.AddLookup(GPOSLookupClassOfType(77));
  EXPECT_TRUE(pair->IsGPOS());
  EXPECT_FALSE(pair->IsGSUB());
  EXPECT_TRUE(ligature->IsGSUB());
  EXPECT_TRUE(unknown->IsGPOS());
  EXPECT_TRUE(unknown->IsUnknown());
  EXPECT_FALSE(unknown->IsGSUB());
  auto* sub = AddSub(ligature, {});
  EXPECT_TRUE(sub->IsGSUB());
  EXPECT_EQ(GSUBLookupClassOfType(4), &TTestLigature::New);
  EXPECT_NE(GSUBLookupClassOfType(1), &TTestLigature::New);  // the override names type 4 only
}

TEST_F(LookupTest, SubTableNamesAndMerging) {
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  lookup->AddSubTable();
  lookup->AddSubTable("named");
  EXPECT_EQ(SubNames(lookup), (std::vector<std::string>{"Subtable 1", "named"}));
  lookup->AddSubTable();
  // A name of blanks counts as missing. Passing false fills in missing names by position, so the
  // third becomes Subtable 3 and "named" stays; passing true renames them all.
  Sub(lookup, 0)->SetName(" ");
  lookup->CreatePrettySubTableNames(false);
  EXPECT_EQ(SubNames(lookup), (std::vector<std::string>{"Subtable 1", "named", "Subtable 3"}));
  lookup->CreatePrettySubTableNames(true);
  EXPECT_EQ(SubNames(lookup), (std::vector<std::string>{"Subtable 1", "Subtable 2", "Subtable 3"}));

  auto* source = fSet.AddLookup(lkGSUBLigature);
  source->SetName("liga1");
  for (int i = 0; i < 3; ++i) AddSub(source, {i});
  // Remembers the addresses, because merging has to move the very same objects and give them a new
  // parent, not copy them.
  const std::vector<TAbstractFeatureSetLookupSub*> moved(source->SubTables().begin(), source->SubTables().end());
  lookup->MergeWith(source);
  EXPECT_EQ(SubNames(lookup), (std::vector<std::string>{"Subtable 1", "Subtable 2", "Subtable 3", "liga1_1",
                                                        "liga1_2", "liga1_3"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lookup->SubTables().Get(3 + i), moved[size_t(i)]);
    EXPECT_EQ(moved[size_t(i)]->Parent(), lookup);
  }
  EXPECT_EQ(source->SubTables().Count(), 0);
  // Freeing the emptied lookup frees none of the moved subtables.
  fSet.Lookups().Delete(fSet.Lookups().IndexOf(source));
  EXPECT_EQ(Sub(lookup, 5)->Items, std::vector<int32_t>{2});

  auto* single = fSet.AddLookup(lkGSUBLigature);
  single->SetName("liga2");
  AddSub(single, {7});
  lookup->MergeWith(single);
  // A source with a single subtable passes its name on without a number; with three, the names
  // were liga1_1 to liga1_3.
  EXPECT_EQ(lookup->SubTables().Get(6)->Name(), "liga2");
  // Merging a lookup into itself only renames its subtables.
  lookup->SetName("all");
  lookup->MergeWith(lookup);
  EXPECT_EQ(lookup->SubTables().Count(), 7);
  EXPECT_EQ(lookup->SubTables().Get(6)->Name(), "all_7");
}

TEST_F(LookupTest, SubTableAggregates) {
  auto* lookup = fSet.AddLookup(lkGPOSPairAdjustment);
  EXPECT_EQ(lookup->GetFullItemCount(), -1);
  EXPECT_EQ(lookup->GetMaxContext(), 0);
  struct Case {
    std::vector<int32_t> full;
    int32_t expected;
  };
  // Full counts are added up to the first -1, so {5, -1, 7} gives 5. With -1 in front there is
  // nothing to add and the result is -1, the same as for a lookup without subtables.
  const Case cases[] = {{{5, 7}, 12}, {{-1, 7}, -1}, {{5, -1, 7}, 5}, {{0}, 0}};
  for (const Case& c : cases) {
    lookup->SubTables().Clear();
    int32_t context = 0;
    for (const int32_t full : c.full) {
      AddSub(lookup, {1})->FullCount = full;
      // Gives 2, 4 and 1 for the first three subtables. The last case has one subtable, so the
      // maximum checked after the loop is 2.
      Sub(lookup, lookup->SubTables().Count() - 1)->MaxContext = ++context * 2 % 5;
    }
    EXPECT_EQ(lookup->GetFullItemCount(), c.expected);
    EXPECT_EQ(lookup->GetItemCount(), int32_t(c.full.size()));
  }
  EXPECT_EQ(lookup->GetMaxContext(), 2);
  lookup->SubTables().Clear();
  AddSub(lookup, {1})->MaxContext = 3;
  AddSub(lookup, {1})->MaxContext = 1;
  EXPECT_EQ(lookup->GetMaxContext(), 3);
}

TEST_F(LookupTest, SplittingEnds) {
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  AddSub(lookup, {1, 2, 3, 4, 5, 6, 7})->SetName("a");
  AddSub(lookup, {1, 2, 3, 500})->SetName("b");  // its fourth item cannot move alone
  AddSub(lookup, {1, 2})->SetName("c");
  // Two rounds are needed for the first one: it splits to {1, 2, 3} and {4, 5, 6, 7}, then a+
  // splits to {4, 5, 6} and {7}. Subtable b still holds four items after its attempt, and the walk
  // has to go on to c instead of trying b for ever.
  lookup->SplitLargeSubTables();
  EXPECT_EQ(SubNames(lookup), (std::vector<std::string>{"a", "a+", "a++", "b", "c"}));
  EXPECT_EQ(Sub(lookup, 1)->Items, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(Sub(lookup, 2)->Items, (std::vector<int32_t>{7}));
  EXPECT_EQ(Sub(lookup, 3)->Items, (std::vector<int32_t>{1, 2, 3, 500}));
  for (const auto* sub : lookup->SubTables()) EXPECT_EQ(sub->Parent(), lookup);
}

TEST_F(LookupTest, RemovingEmptySubTablesAndMatching) {
  auto* a = fSet.AddLookup(lkGSUBLigature);
  auto* b = fSet.AddLookup(lkGSUBLigature);
  auto* c = fSet.AddLookup(lkGPOSPairAdjustment);
  for (auto* lookup : {a, b, c}) {
    AddSub(lookup, {});
    AddSub(lookup, {1, 2});
    AddSub(lookup, {});
  }
  a->RemoveEmptySubTables();
  EXPECT_EQ(SubNames(a), std::vector<std::string>{"Subtable 2"});
  b->RemoveEmptySubTables();
  EXPECT_TRUE(a->Matches(*b));
  Sub(b, 0)->Items.push_back(3);
  EXPECT_FALSE(a->Matches(*b));
  c->RemoveEmptySubTables();
  EXPECT_FALSE(a->Matches(*c));  // another kind
  int x = 0;
  // Another name does not stop two lookups from matching, while a different filter class does.
  b->SubTables().Get(0)->SetName("n");
  Sub(b, 0)->Items.pop_back();
  EXPECT_TRUE(a->Matches(*b));
  b->SetFilterClass(FakeClass(x));
  EXPECT_FALSE(a->Matches(*b));
}

// ---- subtable streams --------------------------------------------------------------

TEST_F(LookupTest, SubTablePayloadByVersion) {
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  auto* sub = AddSub(lookup, {1});
  sub->SetName("S");
  // Saving recomputes the flags, in the object as well as in the stream, so this bit does not
  // survive.
  sub->SetInternalFlags(ilsfPairFormat1);
  TMemoryStream written;
  sub->SaveToProjectStreamVL14(written);
  // Name "S" (one UTF-16 unit), empty comment, flags recomputed to 0.
  EXPECT_EQ(written.Bytes(), Bytes("01000000" "5300" "00000000" "0000"));
  EXPECT_EQ(sub->InternalFlags(), 0);

  struct Case {
    const char* hex;
    uint32_t version;
    uint16_t flags;
    int64_t end;  // position after the payload
  };
  // Name and comment take 4 + 2 + 4 = 10 bytes, where version 9 ends. Version 10 adds a flags
  // word, up to 12. If bit 0 of the flags is set, a length and that many bytes follow: 12 + 4 + 4
  // = 20, or 16 with length 0. The ffff of the first row and the eeee bytes must stay unread.
  const Case cases[] = {
      {"01000000" "5400" "00000000" "ffff", 9, 0, 10},
      {"01000000" "5400" "00000000" "0200" "eeee", 10, 2, 12},
      {"01000000" "5400" "00000000" "0100" "04000000" "aabbccdd" "eeee", 10, 1, 20},
      {"01000000" "5400" "00000000" "0300" "00000000" "eeee", 13, 3, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    TBytesStream stream(Bytes(c.hex));
    TTestSub read(&fSet, lookup);
    read.LoadFromProjectStreamVL13(stream, c.version);
    EXPECT_EQ(read.Name(), "T");
    EXPECT_EQ(read.InternalFlags(), c.flags);
    EXPECT_EQ(stream.Position(), c.end);
  }
  // In turn: a negative length, a length of 5 with four bytes left, half a flags word, and no
  // flags word at all.
  for (const char* hex : {"01000000" "5400" "00000000" "0100" "ffffffff", "01000000" "5400" "00000000" "0100" "05000000" "aabbccdd",
                          "01000000" "5400" "00000000" "01", "01000000" "5400" "00000000"}) {
    SCOPED_TRACE(hex);
    TBytesStream stream(Bytes(hex));
    TTestSub read(&fSet, lookup);
    EXPECT_THROW(read.LoadFromProjectStreamVL13(stream, 10), EReadException);
  }
}

TEST_F(LookupTest, SubTableListStreams) {
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  AddSub(lookup, {4, 5});
  AddSub(lookup, {6});
  TMemoryStream project;
  lookup->SubTables().SaveToProjectStream(project);
  auto* copy = fSet.AddLookup(lkGSUBLigature);
  AddSub(copy, {9});
  project.SetPosition(0);
  copy->SubTables().LoadFromProjectStream(project, 14);
  EXPECT_EQ(SubNames(copy), (std::vector<std::string>{"Subtable 1", "Subtable 2"}));
  EXPECT_EQ(Sub(copy, 1)->Parent(), copy);
  EXPECT_EQ(project.Position(), project.Size());

  // Undo payloads go to the subtables the list holds, then references resolve.
  TMemoryStream undo;
  lookup->SubTables().SaveToUndoStream(undo);
  std::vector<std::string> calls;
  gCalls = &calls;
  undo.SetPosition(0);
  copy->SubTables().LoadFromUndoStream(undo);
  gCalls = nullptr;
  EXPECT_EQ(Sub(copy, 0)->Items, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(Sub(copy, 1)->Items, (std::vector<int32_t>{6}));
  EXPECT_EQ(calls.size(), 2u);
  copy->SubTables().Delete(1);
  undo.SetPosition(0);
  // The undo form holds two payloads but the list now has one subtable; loading does not create
  // the missing one.
  EXPECT_THROW(copy->SubTables().LoadFromUndoStream(undo), EReadException);

  // Every truncation of the project form, and absurd counts, raise.
  const std::vector<uint8_t> bytes = project.Bytes();
  for (size_t n = 0; n < bytes.size(); ++n) {
    TBytesStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    EXPECT_THROW(copy->SubTables().LoadFromProjectStream(cut, 14), EReadException) << n;
  }
  for (const char* hex : {"ffffffff", "ffffff7f00000000"}) {
    TBytesStream stream(Bytes(hex));
    EXPECT_THROW(copy->SubTables().LoadFromProjectStream(stream, 14), EReadException);
  }
}

// ---- the lookup list ---------------------------------------------------------------

TEST_F(LookupTest, LookupNames) {
  TFeatureSetLookupList& lookups = fSet.Lookups();
  auto* a = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* b = fSet.AddLookup(lkGPOSPairAdjustment);
  a->SetName(" kern1 ");
  b->SetName("KERN1");
  // Blanks around the name and letter case are ignored for uniqueness, and a blank name does not
  // count as unique. FindByName, in contrast, is exact about case.
  EXPECT_FALSE(lookups.HasUniqueName(a));
  b->SetName("kern2");
  EXPECT_TRUE(lookups.HasUniqueName(a));
  a->SetName("  ");
  EXPECT_FALSE(lookups.HasUniqueName(a));
  EXPECT_EQ(lookups.FindByName("kern2"), b);
  EXPECT_EQ(lookups.FindByName("KERN2"), nullptr);

  b->SetName("PairAdjustment1");
  lookups.ForceUniqueName(a, true);
  // A blank name is built from the lookup type, and 1 is taken by b, so the number is 2.
  EXPECT_EQ(a->Name(), "PairAdjustment2");
  a->SetName("kern");
  b->SetName("kern");
  lookups.ForceUniqueName(b, false);
  // With false the old name is kept as a stem and gets a suffix. Once b has moved away, a is
  // unique and keeps its name.
  EXPECT_EQ(b->Name(), "kern_1");
  lookups.ForceUniqueName(a, false);
  EXPECT_EQ(a->Name(), "kern");

  // Numbers run per kind whether or not a lookup is renamed.
  lookups.Clear();
  auto* kern = fSet.AddLookup(lkGPOSPairAdjustment);
  kern->SetName("kern");
  auto* pair = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* single = fSet.AddLookup(lkGPOSSingleAdjustment);
  AddSub(single, {})->SetName("");
  lookups.CreatePrettyNames(false);
  EXPECT_EQ(kern->Name(), "kern");
  EXPECT_EQ(pair->Name(), "PairAdjustment2");
  EXPECT_EQ(single->Name(), "SingleAdjustment1");
  EXPECT_EQ(Sub(single, 0)->Name(), "Subtable 1");
  lookups.CreatePrettyNames(true);
  EXPECT_EQ(kern->Name(), "PairAdjustment1");
}

TEST_F(LookupTest, ListAggregatesWalkReachableLookups) {
  auto* gpos = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* gsub = fSet.AddLookup(lkGSUBLigature);
  auto* unused = fSet.AddLookup(lkGSUBLigature);
  gpos->SetName("p");
  gsub->SetName("l");
  unused->SetName("u");
  AddSub(gpos, {1, 2});
  AddSub(gsub, {1, 2, 3});
  AddSub(unused, {1});
  gpos->SetFlags(0x0102);
  gsub->SetFlags(0x0008);
  // The third lookup gets no reference, so its item must not count: the total is 2 + 3 = 5, not 6.
  gpos->Reference();
  gsub->Reference();
  std::vector<std::string> calls;
  gCalls = &calls;
  EXPECT_EQ(fSet.Lookups().MarkGlyphFlags(), 5);
  gCalls = nullptr;
  // GSUB comes before GPOS here although the GPOS lookup was added first.
  EXPECT_EQ(calls, (std::vector<std::string>{"l:Subtable 1:mark", "p:Subtable 1:mark"}));
  EXPECT_EQ(fSet.Lookups().UsedLookupFlags(), 0x010A);
  fSet.ClearReferences();
  EXPECT_EQ(gpos->RefCount(), 0);
}

// ---- reference lists ---------------------------------------------------------------

TEST_F(LookupTest, LookupReferences) {
  auto* a = fSet.AddLookup(lkGSUBLigature);
  auto* b = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* c = fSet.AddLookup(lkGPOSSingleAdjustment);
  TOpenTypeFeatureSet other(nullptr);
  auto* foreign = other.AddLookup(lkGSUBLigature);
  TFeatureSetLookupReferenceList refs(&fSet);
  for (auto* lookup : {c, a, foreign, b}) refs.Add(lookup);
  refs.ForceFeatureLookupOrder(fSet.Lookups());
  // The references follow the order of the set's lookup list, with the lookup of the other set,
  // which has no place there, in front.
  EXPECT_EQ(refs.Items(), (std::vector<TAbstractFeatureSetLookup*>{foreign, a, b, c}));
  refs.RemoveAll(foreign);
  fSet.RebuildIds();
  refs.SortByType();
  EXPECT_EQ(refs.Items(), (std::vector<TAbstractFeatureSetLookup*>{c, b, a}));
  EXPECT_TRUE(refs.ContainsLookupType(TLookupType::ltGSUB));
  refs.RemoveAll(a);
  EXPECT_FALSE(refs.ContainsLookupType(TLookupType::ltGSUB));
  EXPECT_TRUE(refs.ContainsLookupType(TLookupType::ltGPOS));

  // Streams: ids are positions in the set's lookup list.
  TMemoryStream stream;
  refs.SaveToProjectStream(stream);
  TFeatureSetLookupReferenceList read(&fSet);
  // Stays in front after the load: references read from the stream are appended.
  read.Add(a);
  stream.SetPosition(0);
  read.LoadFromProjectStream(stream, 14);
  EXPECT_EQ(read.Items(), (std::vector<TAbstractFeatureSetLookup*>{a, c, b}));
  // Two ids, 1 and 3. The set has three lookups, so 3 is the first id out of bounds, and the error
  // comes after id 1 has been added.
  TBytesStream bad(Bytes("02000000" "01000000" "03000000"));
  try {
    read.LoadFromProjectStream(bad, 14);
    ADD_FAILURE() << "no exception";
  } catch (const EFeatureSetException& e) {
    EXPECT_NE(std::string(e.what()).find("Lookup index out of bounds (3)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(read.Count(), 4);  // the reference read before the bad id stays
  TBytesStream huge(Bytes("ffffff7f"));
  EXPECT_THROW(read.LoadFromProjectStream(huge, 14), EReadException);

  // Assign resolves by id into its own set.
  TOpenTypeFeatureSet copySet(nullptr);
  // The ids carry over because both sets hold the same kinds in the same order; refs holds c and
  // b, so the copy points to places 2 and 1.
  for (auto* lookup : fSet.Lookups()) copySet.AddLookup(LookupClassOfKind(lookup->GetLookupKind()));
  TFeatureSetLookupReferenceList copy(&copySet);
  copy.Assign(refs);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Get(0), copySet.Lookups().Get(2));
  EXPECT_EQ(copy.Get(1), copySet.Lookups().Get(1));
  copySet.Lookups().Delete(2);
  EXPECT_THROW(copy.Assign(refs), EListError);
}

// ---- lookup payloads ------------------------------------------------------------------

TEST_F(LookupTest, LookupPayloads) {
  auto* c0 = new TGlyphClass(&fSet, TGlyphClassSource::gcsGDEF);
  auto* c1 = new TGlyphClass(&fSet, TGlyphClassSource::gcsGDEF);
  fSet.GlyphClasses().Add(c0);
  fSet.GlyphClasses().Add(c1);
  auto* lookup = fSet.AddLookup(lkGPOSPairAdjustment);
  lookup->SetName("k");
  lookup->SetFlags(0x0302);
  lookup->SetFilterClass(c1);
  AddSub(lookup, {});
  // The filter class is saved as an id, so the ids must match the list positions before saving; c1
  // gets 1.
  fSet.RebuildIds();
  TMemoryStream stream;
  lookup->SaveToProjectStreamVL14(stream);
  // Flags 0x0302 are written as 0x0312 because the filter class adds 0x10. Two filter ids follow,
  // -1 and 1, then a count of one subtable, whose ten-unit name is "Subtable 1".
  EXPECT_EQ(stream.Bytes(), Bytes("01000000" "6b00" "00000000" "1203" "ffffffff" "01000000"
                                  "01000000" "0a000000" "5300750062007400610062006c0065002000310000000000" "0000"));
  auto* read = fSet.AddLookup(lkGPOSPairAdjustment);
  stream.SetPosition(0);
  read->LoadFromProjectStreamVL13(stream, 14);
  EXPECT_EQ(read->Flags(), 0x0312);
  EXPECT_EQ(read->FilterClass(), c1);
  EXPECT_EQ(read->SubTables().Count(), 1);
  EXPECT_EQ(stream.Position(), stream.Size());

  // Filter ids: each valid one wins over the one before; ignore-marks drops it.
  struct Case {
    const char* ids;
    uint16_t flags;
    TGlyphClass* expected;
  };
  // Ids 0 and 1 both exist, so the second wins and gives c1. Id 5 does not exist and leaves c0
  // from id 0.
  const Case cases[] = {{"00000000" "01000000", 0, c1}, {"00000000" "05000000", 0, c0},
                        {"ffffffff" "ffffffff", 0, nullptr}, {"ffffffff" "00000000", lfIgnoreMarks, nullptr}};
  for (const Case& c : cases) {
    TBytesStream in(Bytes(c.ids));
    read->SetFilterClass(nullptr);
    read->SetFlags(c.flags);
    read->LoadFilterClass(in);
    EXPECT_EQ(read->FilterClass(), c.expected) << c.ids;
  }
  // Version 2 has no flags word, version 6 no filtering class.
  TBytesStream v2(Bytes("01000000" "6b00" "00000000" "00000000"));
  // After name and comment the next four bytes are already the subtable count. The flags must
  // still drop to 0 from the lfIgnoreMarks that the last case left in them.
  read->LoadFromProjectStreamVL13(v2, 2);
  EXPECT_EQ(read->Flags(), 0);
  EXPECT_EQ(read->FilterClass(), nullptr);
  TBytesStream v6(Bytes("00000000" "00000000" "0800" "00000000"));
  read->LoadFromProjectStreamVL13(v6, 6);
  EXPECT_EQ(read->Flags(), 8);
}

TEST_F(LookupTest, CloneAndListCopies) {
  auto* cls = new TGlyphClass(&fSet, TGlyphClassSource::gcsGDEF);
  fSet.GlyphClasses().Add(cls);
  auto* source = fSet.AddLookup(lkGSUBLigature);
  source->SetName("liga");
  source->SetComment("not copied");
  source->SetFlags(0x0010);
  source->SetFilterClass(cls);
  AddSub(source, {1});
  AddSub(source, {2})->SetName("second");
  auto* pair = fSet.AddLookup(lkGPOSPairAdjustment);
  AddSub(pair, {5});
  try {
    pair->Clone(*source);
    ADD_FAILURE();
  } catch (const EFeatureSetException& e) {
    EXPECT_NE(std::string(e.what()).find("Lookup type mismatch"), std::string::npos);
  }
  // The type check comes before any change, so pair still has its own subtable.
  EXPECT_EQ(pair->SubTables().Count(), 1);
  auto* clone = fSet.AddLookup(lkGSUBLigature);
  clone->Clone(*source);
  EXPECT_EQ(clone->Name(), "liga");
  // Clone leaves the comment behind, whereas AssignVL14 on the whole set, further down, carries it
  // over.
  EXPECT_EQ(clone->Comment(), "");
  EXPECT_EQ(clone->FilterClass(), cls);
  EXPECT_EQ(SubNames(clone), (std::vector<std::string>{"Subtable 1", "second"}));
  EXPECT_EQ(Sub(clone, 0)->Parent(), clone);

  // The lookup list's project form reads back byte-identically.
  fSet.RebuildIds();
  TMemoryStream stream;
  fSet.Lookups().SaveToProjectStream(stream);
  TOpenTypeFeatureSet other(nullptr);
  // The class must be there before the load, since the stream holds its id, 0, and not the class
  // itself.
  other.GlyphClasses().Add(new TGlyphClass(&other, TGlyphClassSource::gcsGDEF));
  stream.SetPosition(0);
  other.Lookups().LoadFromProjectStream(stream, 14);
  ASSERT_EQ(other.Lookups().Count(), 3);
  EXPECT_EQ(other.Lookups().Get(0)->FilterClass(), other.GlyphClasses().Get(0));
  other.RebuildIds();
  TMemoryStream again;
  other.Lookups().SaveToProjectStream(again);
  EXPECT_EQ(again.Bytes(), stream.Bytes());
  // Truncations raise; an unknown kind stops the read with its message.
  const std::vector<uint8_t> bytes = stream.Bytes();
  for (size_t n = 0; n < bytes.size(); n += 2) {
    TBytesStream cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
    EXPECT_THROW(other.Lookups().LoadFromProjectStream(cut, 14), Exception) << n;
  }
  std::vector<uint8_t> unknown = bytes;
  unknown[4] = 0x09;
  TBytesStream bad(unknown);
  EXPECT_THROW(other.Lookups().LoadFromProjectStream(bad, 14), EFeatureSetException);

  // Assign across sets: classes resolve by id into the copy's set.
  TOpenTypeFeatureSet copy(nullptr);
  // Glyph classes are copied along with the lookups, and the filter has to point to the copy's own
  // class.
  copy.AssignVL14(fSet);
  ASSERT_EQ(copy.Lookups().Count(), 3);
  EXPECT_EQ(copy.Lookups().Get(0)->FilterClass(), copy.GlyphClasses().Get(0));
  EXPECT_EQ(copy.Lookups().Get(0)->Comment(), "not copied");
  EXPECT_TRUE(copy.Lookups().Get(2)->SubTables().Matches(clone->SubTables()));
  EXPECT_EQ(static_cast<TTestSub*>(copy.Lookups().Get(0)->SubTables().Get(1))->Items, std::vector<int32_t>{2});
}

TEST_F(LookupTest, EmptyLookupsLeaveTheFeatures) {
  auto* empty = fSet.AddLookup(lkGPOSPairAdjustment);
  auto* full = fSet.AddLookup(lkGPOSPairAdjustment);
  AddSub(full, {1});
  TOpenTypeFeature* kern = fSet.AddFeature(MakeOTTag("kern"), false);
  kern->Lookups().Add(empty);
  kern->Lookups().Add(full);
  // Deleting the lookup has to take it out of the feature's references too, or kern would keep a
  // dangling pointer.
  fSet.Lookups().DeleteEmptyLookups();
  EXPECT_EQ(fSet.Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{full});
  EXPECT_EQ(kern->Lookups().Items(), std::vector<TAbstractFeatureSetLookup*>{full});
  TLookupNamingCounter counter;
  // A lookup counts under its kind, so asking with the kind itself goes on to 2.
  EXPECT_EQ(counter.IncGetCount(full), 1);
  EXPECT_EQ(counter.IncGetCount(lkGPOSPairAdjustment), 2);
}

TEST_F(LookupTest, BreakingTheClassesASubtableUses) {
  auto* used = new TGlyphClass(&fSet, TGlyphClassSource::gcsUser);
  auto* single = new TGlyphClass(&fSet, TGlyphClassSource::gcsSingle);
  auto* unused = new TGlyphClass(&fSet, TGlyphClassSource::gcsUser);
  used->SetName("used");
  for (TGlyphClass* cls : {used, single, unused}) fSet.GlyphClasses().Add(cls);
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  lookup->SetName("L");
  TTestSub* sub = AddSub(lookup, {1});
  // used is listed twice but must be broken once, and the class from gcsSingle not at all. Sorting
  // follows after the last break.
  sub->UsesClasses = {used, single, used};
  std::vector<std::string> calls;
  gCalls = &calls;
  lookup->BreakReferencedClasses();
  gCalls = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{"L:Subtable 1:break used", "L:Subtable 1:sort"}));
  EXPECT_EQ(used->RefCount(), 2);
}

// The classes are broken in list order whatever order the subtable uses
// them in; a count left from elsewhere on a class the subtable does not
// use, and a class outside the list, are not broken. With the class ids up
// to date and out of date.
TEST_F(LookupTest, BreakingTheClassesASubtableUsesInListOrder) {
  auto* counted = new TGlyphClass(&fSet, TGlyphClassSource::gcsUser);
  auto* first = new TGlyphClass(&fSet, TGlyphClassSource::gcsUser);
  auto* second = new TGlyphClass(&fSet, TGlyphClassSource::gcsUser);
  TGlyphClass outside(&fSet, TGlyphClassSource::gcsUser);
  first->SetName("first");
  second->SetName("second");
  counted->SetName("counted");
  outside.SetName("outside");
  for (TGlyphClass* cls : {counted, first, second}) fSet.GlyphClasses().Add(cls);
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  lookup->SetName("L");
  TTestSub* sub = AddSub(lookup, {1});
  sub->UsesClasses = {second, &outside, first, second};
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered);
    fSet.GlyphClasses().RebuildIds();
    // Id 7 matches no place in a list of three, so the break order cannot rest on stored ids being
    // right.
    if (!numbered) first->SetId234(7);  // out of date
    counted->ClearReferences();
    counted->Reference();
    std::vector<std::string> calls;
    gCalls = &calls;
    lookup->BreakReferencedClasses();
    gCalls = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"L:Subtable 1:break first", "L:Subtable 1:break second",
                                               "L:Subtable 1:sort"}));
    // The counts are the same in both rounds, so the call starts counting from zero each time
    // instead of adding up to 2 and 4.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(second->RefCount(), 2);
  }
}

TEST_F(LookupTest, VirtualSetsOwnNothing) {
  auto* lookup = fSet.AddLookup(lkGSUBLigature);
  AddSub(lookup, {1});
  auto* cls = new TGlyphClass(&fSet, TGlyphClassSource::gcsUser);
  fSet.GlyphClasses().Add(cls);
  {
    // The inner block ends the listing set before the checks, so its destructor is covered as well
    // as Clear. fSet stays the owner of the lookup and the class.
    TVirtualOpenTypeFeatureSet listing(nullptr);
    listing.Lookups().Add(lookup);
    listing.GlyphClasses().Add(cls);
    listing.AssignVL14(fSet);  // refused
    EXPECT_EQ(listing.Lookups().Count(), 1);
    listing.Clear(false);
  }
  // The items outlive the listing set.
  EXPECT_EQ(Sub(lookup, 0)->Items, std::vector<int32_t>{1});
  EXPECT_EQ(fSet.GlyphClasses().Get(0), cls);
}

// ---- the root's lookups ------------------------------------------------------------

TEST_F(LookupTest, RootCreatesLookupsByKind) {
  // Each refused kind is named by its number in the message, and none may leave a lookup behind in
  // the list.
  for (const int kind : {0, 8, 16, 18, 255}) {
    try {
      fSet.AddLookup(TLookupKind(kind));
      ADD_FAILURE() << kind;
    } catch (const EFeatureSetException& e) {
      EXPECT_EQ(std::string(e.what()), "Unsupported Lookup type \"" + std::to_string(kind) + "\"");
    }
  }
  EXPECT_EQ(fSet.Lookups().Count(), 0);
  auto* first = fSet.AddLookup(lkGSUBLigature);
  // These are made from a class function and wait in a separate list, so they have no place among
  // the lookups until MoveRevToActualLookups appends them: last was added later but comes before
  // them.
  auto* rev1 = fSet.AddTempRevLookup(&TTestSingle::New);
  auto* rev2 = fSet.AddTempRevLookup(&TTestPair::New);
  auto* last = fSet.AddLookup(lkGPOSPairAdjustment);
  fSet.MoveRevToActualLookups();
  EXPECT_EQ(fSet.Lookups().Items(), (std::vector<TAbstractFeatureSetLookup*>{first, last, rev1, rev2}));
  EXPECT_EQ(fSet.TempRevLookups().Count(), 0);
  // The list does not own its items, so emptying it frees none of the lookups just moved.
  EXPECT_FALSE(fSet.TempRevLookups().OwnsObjects());
  fSet.RebuildIds();
  EXPECT_EQ(rev2->Id234(), 3);
  fSet.Clear(false);
  EXPECT_EQ(fSet.Lookups().Count(), 0);
}

}  // namespace
}  // namespace vc

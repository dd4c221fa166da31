// The legacy anchor block: golden blocks of both versions into the glyph
// anchor store, and damaged blocks refused with the font unchanged.

#include "layout/otlf_anchormanager.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../variation/stream_bytes.h"
#include "anchor_layers_fixture.h"
#include "layout/otlf_glyphanchors.h"

namespace vc {
namespace {

using testing::SlotText;
using testing::TBytes;

// The class list: the cursive record (skipped), then "top" and "bottom".
TBytes Header(int32_t aVersion) {
  // The count of 3 includes the cursive record. A record's class reference counts the same way: 0
  // is cursive, 1 is "top" and 2 is "bottom".
  return TBytes().LE32(uint32_t(aVersion)).LE32(3).Uni("Cursive").Uni("top").Uni("bottom");
}

// Anchors are stored big-endian inside a block whose other integers are little-endian. Format 1
// takes 6 bytes and format 2 takes 8, so a reader that ignored the format would be 2 bytes off for
// the rest of the block.
TBytes Anchor(uint16_t aFormat, int16_t x, int16_t y) {
  TBytes b;
  b.BE16(aFormat).BE16(uint16_t(x)).BE16(uint16_t(y));
  if (aFormat == 2) b.BE16(7);  // the contour point, skipped
  return b;
}

class AnchorManagerTest : public testing::AnchorFontTest {
protected:
  // Loads a block that must be good. Besides not raising, the load has to use up the stream to its
  // last byte and leave no temporary records in the manager.
  void Load(const TBytes& aBlock) {
    testing::TBytesStream stream(aBlock.b);
    TAnchorManager manager(&fFont);
    manager.LoadFromStream(stream);
    EXPECT_EQ(manager.Entries().Count(), 0) << "the records are freed";
    EXPECT_EQ(stream.Remaining(), 0);
  }
  // The entry/exit class is not an item of the class list, so the test tables name it with the
  // lower-case key "cursive" and it is fetched apart.
  TAnchorClass* Class(const char* aName) {
    if (std::string(aName) == "cursive") return Set().AnchorClasses().EntryExitClass();
    return Set().AnchorClasses().FindClass(aName);
  }
  // Looks up without creating, so asking for the wrong side does not alter the store. "none"
  // covers both a missing anchor set and a set without a layer for the master.
  std::string Slots(int32_t aGlyph, const char* aClass, bool aMark) {
    TVarAnchorSet* set = Set().Anchors().FindAnchorSet(fFont.Items(aGlyph), Class(aClass), aMark);
    TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(M(0)) : nullptr;
    return layer ? SlotText(layer->Anchors()) : "none";
  }
  std::string ClassNames() {
    std::string r;
    for (const TAnchorClass* c : Set().AnchorClasses().List()) r += c->Name() + " ";
    return r;
  }
};

// A version 1 record is glyph, anchor, class reference and side, where side 0 is base or exit and
// 1 is mark or entry. A first word of -2 announces the longer shape: glyph, anchor count, anchors,
// class reference, side. Version 2 has the count in each record and a null byte in front of each
// anchor.
TEST_F(AnchorManagerTest, RecordsOfBothVersions) {
  struct Case {
    const char* what;
    int32_t version;
    TBytes records;
    int32_t glyph;
    const char* cls;
    bool mark;
    const char* slots;
  } cases[] = {
      {"version 1, one anchor of the second class", 1,
       TBytes().LE32(1).LE32(5).Add(Anchor(1, 120, 640)).LE32(2).LE32(0), 5, "bottom", false, "(120,640)"},
      {"version 1, first word -2: a ligature's three slots", 1,
       TBytes()
           .LE32(1)
           .LE32(uint32_t(-2))
           .LE32(7)
           .LE32(3)
           .Add(Anchor(1, 1, 2))
           .Add(Anchor(1, 3, 4))
           .Add(Anchor(1, -5, 6))
           .LE32(1)
           .LE32(1),
       7, "top", true, "(1,2) (3,4) (-5,6)"},
      {"version 2, the second anchor's null flag set", 2,
       TBytes().LE32(1).LE32(4).LE32(2).U8(0).Add(Anchor(1, 10, 20)).U8(1).Add(Anchor(1, 0, 0)).LE32(1).LE32(0), 4,
       "top", false, "(10,20) -"},
      {"cursive entry", 1, TBytes().LE32(1).LE32(8).Add(Anchor(1, 0, 300)).LE32(0).LE32(1), 8, "cursive", true,
       "(0,300)"},
      {"cursive exit", 2, TBytes().LE32(1).LE32(9).LE32(1).U8(0).Add(Anchor(1, 500, 300)).LE32(0).LE32(0), 9,
       "cursive", false, "(500,300)"},
      {"format 2: the contour point skipped", 1,
       TBytes().LE32(1).LE32(2).Add(Anchor(2, 30, 40)).LE32(2).LE32(1), 2, "bottom", true, "(30,40)"},
      {"two records of one glyph, class and side: the first wins", 1,
       TBytes().LE32(2).LE32(1).Add(Anchor(1, 11, 12)).LE32(1).LE32(0).LE32(1).Add(Anchor(1, 99, 99)).LE32(1).LE32(0),
       1, "top", false, "(11,12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The classes of the previous case stay and just the anchors go, so from the second case on
    // the name check also proves that loading does not duplicate classes.
    Set().Anchors().Clear();
    Load(Header(c.version).Add(c.records));
    EXPECT_EQ(ClassNames(), "top bottom ") << "classes join by name";
    EXPECT_EQ(Slots(c.glyph, c.cls, c.mark), c.slots);
    // The opposite side must stay empty, which catches a side flag that is read wrongly or
    // ignored.
    EXPECT_EQ(Slots(c.glyph, c.cls, !c.mark), "none");
  }
}

TEST_F(AnchorManagerTest, ExistingClassesAndAnchorsStay) {
  TAnchorClass* top = Set().AnchorClasses().CreateClass("top");
  Set().AnchorClasses().CreateClass("mkmk");
  // The slot holds (5,0) before the load, so the block's (50,60) for the same glyph, class and
  // side must lose. The block's second record has no rival and goes in.
  Set().Anchors().ForceAnchor(fFont.Items(1), top, false, 0, nullptr)->SetXCoord(5);
  Load(Header(1).LE32(2).LE32(1).Add(Anchor(1, 50, 60)).LE32(1).LE32(0).LE32(2).Add(Anchor(1, 7, 8)).LE32(1).LE32(0));
  // Existing classes keep their order and the new one is appended. "bottom" arrives although no
  // record refers to it.
  EXPECT_EQ(ClassNames(), "top mkmk bottom ");
  EXPECT_EQ(Set().AnchorClasses().FindClass("top"), top) << "the same class object";
  EXPECT_EQ(Slots(1, "top", false), "(5,0)") << "slots already there are kept";
  EXPECT_EQ(Slots(2, "top", false), "(7,8)");
}

TEST_F(AnchorManagerTest, DamagedBlocksRaiseAndChangeNothing) {
  // The limits are tested just past their edge: with 10 glyphs the last valid index is 9, and with
  // two classes after the cursive record the last valid reference is 2. The oversized counts must
  // be refused by comparison with the bytes left, before memory is reserved or a loop started for
  // them.
  struct Case {
    const char* what;
    TBytes block;
    const char* message;  // a part of the message
  } cases[] = {
      {"version 3", Header(3), "Unsupported anchor format 00000003"},
      {"version -1", TBytes().LE32(uint32_t(-1)), "Unsupported anchor format FFFFFFFF"},
      {"glyph index at the glyph count", Header(1).LE32(1).LE32(10).Add(Anchor(1, 0, 0)).LE32(1).LE32(0),
       "glyph index 10: the font has no such glyph (10 glyphs)"},
      {"glyph index -1", Header(2).LE32(1).LE32(uint32_t(-1)).LE32(0).LE32(1).LE32(0), "glyph index -1"},
      {"class reference beyond the list", Header(1).LE32(1).LE32(1).Add(Anchor(1, 0, 0)).LE32(3).LE32(0),
       "anchor class 3 is beyond the class list (2 classes)"},
      {"record count beyond the block", Header(2).LE32(0x7FFFFFFF).LE32(1), "Invalid anchor record count"},
      {"anchor count beyond the block", Header(1).LE32(1).LE32(uint32_t(-2)).LE32(1).LE32(100000).LE32(1).LE32(0),
       "Invalid anchor count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TBytesStream stream(c.block.b);
    TAnchorManager manager(&fFont);
    try {
      manager.LoadFromStream(stream);
      ADD_FAILURE() << "no exception";
    } catch (const EReadException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // In most of these cases the class list itself is readable, so this holds only if classes are
    // added to the font after the records have been checked.
    EXPECT_EQ(ClassNames(), "");
  }
  // A font without a default master takes the classes of a block without
  // records, but refuses records.
  TFontContainer bare;
  bare.BeginUpdate();
  bare.AddGlyph()->SetName("a");
  bare.EndUpdate(false);
  ASSERT_EQ(bare.FontMasters().DefaultMaster(), nullptr);
  testing::TBytesStream records(Header(1).LE32(1).LE32(0).Add(Anchor(1, 0, 0)).LE32(1).LE32(0).b);
  // The record refers to glyph 0, which exists, and to a valid class, so the absent default master
  // is what makes the load fail. The classes are held back as well.
  EXPECT_THROW(TAnchorManager(&bare).LoadFromStream(records), EReadException);
  EXPECT_EQ(bare.FeatureSet().AnchorClasses().Count(), 0);
  testing::TBytesStream classesOnly(Header(2).LE32(0).b);
  TAnchorManager(&bare).LoadFromStream(classesOnly);
  EXPECT_EQ(bare.FeatureSet().AnchorClasses().Count(), 2);

  // Every truncation of a good block of each version.
  for (int32_t version : {1, 2}) {
    // The two shapes of a version 1 record are put in one block, and the format 2 anchor lets a
    // cut fall inside its contour point.
    const TBytes ligature = TBytes().LE32(uint32_t(-2)).LE32(5).LE32(1).Add(Anchor(2, 1, 1)).LE32(1).LE32(0);
    const TBytes single = TBytes().LE32(3).Add(Anchor(1, 2, 2)).LE32(0).LE32(1);
    const TBytes block = version == 1
                             ? Header(1).LE32(2).Add(ligature).Add(single)
                             : Header(2).LE32(1).LE32(5).LE32(1).U8(0).Add(Anchor(1, 1, 1)).LE32(2).LE32(1);
    // The bound leaves out the full length, since the complete block would load. Length 0 checks
    // an empty stream.
    for (size_t length = 0; length < block.b.size(); ++length) {
      testing::TBytesStream stream(std::vector<uint8_t>(block.b.begin(), block.b.begin() + long(length)));
      TAnchorManager manager(&fFont);
      EXPECT_THROW(manager.LoadFromStream(stream), EReadException) << version << " " << length;
    }
    EXPECT_EQ(ClassNames(), "");
    EXPECT_EQ(Set().Anchors().Count(), 0);
  }
}

// Seeded byte flips of a block of each version: the block loads or raises
// EReadException, never anything else (the sanitizers watch the rest).
TEST_F(AnchorManagerTest, FlippedBytes) {
  // Between them the blocks hold both record shapes of version 1, version 2 with a null slot, and
  // both anchor formats, so flips can land in these different kinds of field.
  const TBytes blocks[] = {
      Header(1)
          .LE32(2)
          .LE32(uint32_t(-2))
          .LE32(5)
          .LE32(2)
          .Add(Anchor(2, 1, 1))
          .Add(Anchor(1, 4, 4))
          .LE32(1)
          .LE32(0)
          .LE32(3)
          .Add(Anchor(1, 2, 2))
          .LE32(0)
          .LE32(1),
      Header(2).LE32(1).LE32(5).LE32(2).U8(0).Add(Anchor(1, 1, 1)).U8(1).Add(Anchor(2, 0, 0)).LE32(2).LE32(1)};
  std::mt19937 random(20240611);
  int loaded = 0;
  for (const TBytes& block : blocks)
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> bytes = block.b;
      // One to three flips per round. The mask is between 1 and 255 and so changes the byte it
      // hits, though two flips on the same byte can cancel out.
      for (int flips = 1 + int(random() % 3); flips > 0; --flips)
        bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
      testing::TBytesStream stream(bytes);
      // The manager is new in each round but the font is shared, so later blocks also meet the
      // classes and anchors left by those that loaded.
      TAnchorManager manager(&fFont);
      try {
        manager.LoadFromStream(stream);
        ++loaded;
      } catch (const EReadException&) {
      }
    }
  // Without this the test would pass even if the loader refused everything.
  EXPECT_GT(loaded, 0) << "some flips leave a readable block";
}

TEST_F(AnchorManagerTest, RecordEditing) {
  TAnchorClassManagerEntries entries(nullptr);
  TAnchorClass* top = Set().AnchorClasses().CreateClass("top");
  TOTGPOSAnchor at;
  at.SetXCoord(3);
  at.SetYCoord(4);
  // The list owns the records and the returned reference is used after further records are added,
  // so growth must not move them.
  TAnchorClassManagerEntry& a =
      entries.Add(std::make_unique<TAnchorClassManagerEntry>(&entries, fFont.Items(1), false, top));
  TAnchorClassManagerEntry& b = entries.Add(
      std::make_unique<TAnchorClassManagerEntry>(&entries, fFont.Items(1), true, int16_t(1), int16_t(2), top));
  entries.Add(std::make_unique<TAnchorClassManagerEntry>(&entries, fFont.Items(2), false, at, nullptr));
  EXPECT_TRUE(a.Empty());
  EXPECT_FALSE(b.Empty());
  EXPECT_EQ(SlotText(entries.Items(2).Anchors()), "(3,4)");
  EXPECT_EQ(entries.FindEntry(fFont.Items(1), true, top), &b);
  EXPECT_EQ(entries.FindEntry(fFont.Items(2), true, top), nullptr);
  // The slots are now (1,2), (9,0) and (0,0). Deleting index 1 closes the gap, after which index 2
  // equals the count and is refused.
  b.Anchors().Add()->SetXCoord(9);
  b.Anchors().Add();
  b.DeleteAnchor(1);
  EXPECT_EQ(SlotText(b.Anchors()), "(1,2) (0,0)");
  EXPECT_THROW(b.DeleteAnchor(2), EListError);
  b.Reference();
  EXPECT_EQ(b.RefCount(), 1);
  entries.ClearReferences();
  EXPECT_EQ(b.RefCount(), 0);
  // This destroys the record behind a, which must not be used from here on. b moves to index 0,
  // and RebuildIds makes its id follow.
  entries.DeleteEntry(fFont.Items(1), false, top);
  entries.RebuildIds();
  EXPECT_EQ(entries.Items(0).Id(), 0);
  EXPECT_EQ(&entries.Items(0), &b);
  // b refers to the class and goes; the record made with a null class stays.
  entries.DeleteClassReferences(top);
  EXPECT_EQ(entries.Count(), 1);
}

}  // namespace
}  // namespace vc

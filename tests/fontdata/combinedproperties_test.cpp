/*
 * Checks the records that merge one property over several objects, so that a single field can
 * stand for all of them. Each Add moves a state from cpNone to cpSingle, then to cpSame while
 * values agree, or to cpMultiple once they differ. Composite records such as Panose digits, pairs
 * and glyph properties keep a state for each part beside or instead of an overall one. The tests
 * add values in sequence and inspect state and value after each step, so the order of the calls
 * matters.
 */
#include <gtest/gtest.h>

#include "fontdata/combinedproperties.h"
#include "fontdata/glyph_tags.h"
#include "fontdata/name_data_types.h"

namespace vc {
namespace {

using CP = TCombinedProperty;

TEST(CombinedProperties, BasicRule) {
  TCombinedInteger i;
  i.Add(5);
  EXPECT_EQ(i.fCombined, CP::cpSingle);
  EXPECT_EQ(i.fValue, 5);
  i.Add(5);
  EXPECT_EQ(i.fCombined, CP::cpSame);
  EXPECT_TRUE(i.Equals(5));
  // A differing value resets fValue to its default, and cpMultiple is final: adding 5 again does
  // not restore agreement. Only Init starts over.
  i.Add(6);
  EXPECT_EQ(i.fCombined, CP::cpMultiple);
  EXPECT_EQ(i.fValue, 0);
  i.Add(5);
  EXPECT_EQ(i.fCombined, CP::cpMultiple);
  // fValue is 0 here, but Equals also looks at the state, so the placeholder is never taken for a
  // real common 0. The same holds after Init.
  EXPECT_FALSE(i.Equals(0));
  i.Init();
  EXPECT_EQ(i.fCombined, CP::cpNone);
  EXPECT_FALSE(i.Equals(0));

  TCombinedInteger j;
  j.Add(5);
  TCombinedInteger k;
  k.Add(5);
  EXPECT_TRUE(j.Equals(k));
  k.Add(5);
  EXPECT_FALSE(j.Equals(k));  // the states differ

  TCombinedBoolean b;
  b.Add(true);
  b.Add(false);
  EXPECT_EQ(b.fCombined, CP::cpMultiple);
  EXPECT_FALSE(b.fValue);

  TCombinedFixed f;
  f.Add(TFixedRec{0x8000, 1});
  f.Add(TFixedRec{0x8000, 1});
  EXPECT_EQ(f.fCombined, CP::cpSame);
  EXPECT_TRUE(f.Equals(TFixedRec{0x8000, 1}));
  f.Add(TFixedRec{0x8001, 1});
  EXPECT_EQ(f.fCombined, CP::cpMultiple);
  EXPECT_EQ(f.fValue.Major, 0);
}

// 1.0 and 1.00000001 count as equal in Equals but as different in Add, so almost equal values
// still end in cpMultiple.
TEST(CombinedProperties, DoublesAddExactlyButCompareWithinTolerance) {
  TCombinedDouble d;
  d.Add(1.0);
  EXPECT_TRUE(d.Equals(1.00000001));
  EXPECT_FALSE(d.Equals(1.001));
  d.Add(1.00000001);
  EXPECT_EQ(d.fCombined, CP::cpMultiple);
  EXPECT_EQ(d.fValue, 0);
}

TEST(CombinedProperties, StringsAndIgnoreUpdate) {
  TCombinedString s;
  s.Add("a");
  // With one common value, an empty text is a real edit that clears it, while the same text
  // changes nothing.
  EXPECT_FALSE(s.IgnoreUpdate(""));
  EXPECT_TRUE(s.IgnoreUpdate("a"));
  s.Add("A");  // case-sensitive
  EXPECT_EQ(s.fCombined, CP::cpMultiple);
  EXPECT_EQ(s.fValue, "");
  // After a conflict the value is empty, so an empty update means the field was left alone and is
  // ignored. "a" is a real change even though one of the objects already has it.
  EXPECT_TRUE(s.IgnoreUpdate(""));
  EXPECT_FALSE(s.IgnoreUpdate("a"));
}

TEST(CombinedProperties, Names) {
  TSingleNameList a, b, c;
  a.SetDefaultName("Sans");
  b.SetDefaultName("Sans");
  TCombinedName n;
  n.Add(a);
  EXPECT_EQ(n.fCombined, CP::cpSingle);
  EXPECT_TRUE(n.fHasDefault);
  n.Add(b);
  EXPECT_EQ(n.fCombined, CP::cpSame);
  EXPECT_TRUE(n.Equals("Sans"));

  // An extra language entry on one side is enough for a conflict although the default names agree.
  // The count of non-default names records it.
  a.AddName(1036, "Sans fr");
  TCombinedName m;
  m.Add(a);
  m.Add(b);
  EXPECT_EQ(m.fCombined, CP::cpMultiple);
  EXPECT_EQ(m.fNonDefaultCount, 1);
  EXPECT_EQ(m.fValue, "");
  EXPECT_TRUE(m.IgnoreUpdate(""));

  // The text matches, but b holds it as default name and c only under language 1036, so they do
  // not combine.
  c.AddName(1036, "Sans");  // no default entry
  TCombinedName o;
  o.Add(b);
  o.Add(c);
  EXPECT_EQ(o.fCombined, CP::cpMultiple);
}

TEST(CombinedProperties, Tags) {
  TTagSettings settings;
  TTagObject none(&settings), red(&settings), index1(&settings);
  red.SetTagColor(0xFFFF0000);
  index1.SetTagIndex(1);

  TCombinedTag t;
  // A new record already has defined defaults before the first Add: no tag, opaque black and index
  // -1.
  EXPECT_EQ(t.fTagType, TTagType::ttNone);
  EXPECT_EQ(t.fTagColor, 0xFF000000u);
  EXPECT_EQ(t.fTagIndex, -1);
  t.Add(index1);
  EXPECT_EQ(t.fTag, CP::cpSingle);
  EXPECT_EQ(t.fTagType, TTagType::ttIndex);
  EXPECT_EQ(t.fTagIndex, 1);
  t.Add(index1);
  EXPECT_EQ(t.fTag, CP::cpSame);
  // After a conflict only the type falls back to ttNone, so the state must be read before colour
  // or index is trusted.
  t.Add(red);
  EXPECT_EQ(t.fTag, CP::cpMultiple);
  EXPECT_EQ(t.fTagType, TTagType::ttNone);
  EXPECT_EQ(t.fTagIndex, 1);  // colour and index keep their values

  // Glyph and layer tags are collected in separate records; adding red to the layer leaves the
  // glyph tag at ttNone.
  TCombinedGlyphProperties g;
  g.AddTagGlyph(none);
  g.AddTagLayer(red);
  EXPECT_EQ(g.fTagGlyph.fTagType, TTagType::ttNone);
  EXPECT_EQ(g.fTagLayer.fTagColor, 0xFFFF0000u);
}

// The ten digits are combined one by one. The overall state only tells whether they all agree,
// while comparing two records also compares the digit states: after a second Add, c has cpSame
// digits and d still cpSingle ones.
TEST(CombinedProperties, Panose) {
  TPanose p{2, 11, 5, 3, 4, 2, 2, 4, 2, 4};
  TCombinedPanose c;
  c.Add(p);
  EXPECT_EQ(c.fCombined, CP::cpSame);  // never cpSingle
  EXPECT_EQ(c.fWeight.fCombined, CP::cpSingle);
  EXPECT_TRUE(c.Equals(p));

  TCombinedPanose d;
  d.Add(p);
  EXPECT_TRUE(c.Equals(d));
  c.Add(p);
  EXPECT_FALSE(c.Equals(d));  // digit states differ now

  TPanose q = p;
  q.Weight = 7;
  c.Add(q);
  EXPECT_EQ(c.fCombined, CP::cpMultiple);
  EXPECT_EQ(c.fWeight.fCombined, CP::cpMultiple);
  // Only Weight was changed in q, so the other digits still agree and can be shown as common.
  EXPECT_EQ(c.fFamilyType.fCombined, CP::cpSame);
  EXPECT_FALSE(c.Equals(p));
}

TEST(CombinedProperties, Pairs) {
  TCombinedPair pair;
  pair.Add(8, 1);
  EXPECT_EQ(pair.fCombined, CP::cpSingle);
  EXPECT_TRUE(pair.Equals(8, 1));
  pair.Add(8, 1);
  EXPECT_EQ(pair.fCombined, CP::cpSame);
  TCombinedPair other;
  other.Add(8, 1);
  other.Add(8, 1);
  EXPECT_TRUE(pair.Equals(other));
  pair.Add(8, 2);
  EXPECT_EQ(pair.fCombined, CP::cpMultiple);
  // The parts keep their own states: 8 is common to all three additions, while 1 and 2 conflict.
  EXPECT_EQ(pair.fMain.fCombined, CP::cpSame);
  EXPECT_EQ(pair.fSub.fCombined, CP::cpMultiple);
  EXPECT_FALSE(pair.Equals(other));

  TCombinedPair single;
  single.Add(8, 1);
  TCombinedPair single2;
  single2.Add(8, 1);
  EXPECT_FALSE(single.Equals(single2));  // only a cpSame pair compares equal to another record

  // The text part can be queried alone or with the number, so a shared formula is still found when
  // the numbers differ.
  TCombinedPairStringInteger lsb;
  lsb.Add("=a", 10);
  EXPECT_TRUE(lsb.Equals("=a"));
  EXPECT_TRUE(lsb.Equals("=a", 10));
  lsb.Add("=a", 12);
  EXPECT_EQ(lsb.fCombined, CP::cpMultiple);
  EXPECT_TRUE(lsb.Equals("=a"));  // the formula part is still common
  EXPECT_FALSE(lsb.Equals("=a", 10));
  TCombinedPairStringInteger lsb2;
  lsb2.Add("=a", 10);
  lsb2.Add("=a", 12);
  // Unlike TCombinedPair, two of these records can compare equal while both are cpMultiple.
  EXPECT_TRUE(lsb.Equals(lsb2));
}

TEST(CombinedProperties, GlyphTypes) {
  TCombinedGlyphProperties g;
  g.Init();
  g.AddOTType(TGlyphOpenTypeType::gotMark);
  // The first type goes straight to cpSame, without a cpSingle step. A conflict resets the type to
  // gotUnassigned.
  EXPECT_EQ(g.fCombinedOTType, CP::cpSame);
  EXPECT_EQ(g.fOTType, TGlyphOpenTypeType::gotMark);
  g.AddOTType(TGlyphOpenTypeType::gotBase);
  EXPECT_EQ(g.fCombinedOTType, CP::cpMultiple);
  EXPECT_EQ(g.fOTType, TGlyphOpenTypeType::gotUnassigned);
}

TEST(CombinedProperties, AxesLocation) {
  TCombinedMasterProperties m;
  m.fName.Add("stale");
  // Init sizes the axis list and clears what was added before, here the stale name.
  m.Init(3);
  EXPECT_EQ(m.fAxesLocation.size(), 3u);
  EXPECT_EQ(m.fName.fCombined, CP::cpNone);
  // Axis 5 lies beyond the three slots, so the list grows to six. The slots skipped on the way
  // stay cpNone.
  m.AddAxisValue(5, 100);
  // ASSERT stops the test here if the list did not grow, since indexing slot 5 would then run past
  // the end.
  ASSERT_EQ(m.fAxesLocation.size(), 6u);
  EXPECT_EQ(m.fAxesLocation[5].fCombined, CP::cpSingle);
  EXPECT_EQ(m.fAxesLocation[4].fCombined, CP::cpNone);
  m.AddAxisValue(5, 100);
  EXPECT_EQ(m.fAxesLocation[5].fCombined, CP::cpSame);

  TCombinedInstanceProperties i;
  i.Init(2);
  i.AddAxisValue(0, 1);
  i.AddAxisValue(0, 2);
  EXPECT_EQ(i.fAxesLocation[0].fCombined, CP::cpMultiple);
  i.Init(0);
  EXPECT_TRUE(i.fAxesLocation.empty());
}

}  // namespace
}  // namespace vc

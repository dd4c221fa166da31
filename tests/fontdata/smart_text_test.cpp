#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fontdata/smart_text.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

// Glyph names of a small font; stable id 99 has no name, 7 a name the plain
// form cannot give back.
const std::map<std::string, int64_t> kNames = {{"b", 1}, {"a.sc", 2}, {"f_f_i", 3}, {"uni0041", 4}, {"x", 5}};

// Installs both lookups, since reading needs ids from names and writing needs names from ids.
// Returning false means that there is no answer, and the output argument is then left alone.
void SetNames(TSmartText& aText) {
  aText.SetOnGetStableIdByGlyphName([](const std::string& aName, int64_t& aId) {
    auto it = kNames.find(aName);
    if (it == kNames.end()) return false;
    aId = it->second;
    return true;
  });
  aText.SetOnGetGlyphNameByStableId([](int64_t aId, std::string& aName) {
    // The slash in this name would start a second reference when read back, so writing has to fall
    // back to "?" for this glyph.
    if (aId == 7) {
      aName = "bad/name";
      return true;
    }
    for (const auto& [name, id] : kNames)
      if (id == aId) {
        aName = name;
        return true;
      }
    return false;
  });
}

// The items as one line: characters as themselves, glyphs as [name] (or
// [#id]), {nl}, {ph} and {} for the other kinds.
std::string Describe(const TSmartText& aText) {
  // Names come from kNames and not from the text's callbacks, so the result also works for a text
  // without callbacks. An id that is not in the map shows as its number, such as [#99].
  std::string out;
  for (int i = 0; i < aText.Count(); ++i) {
    const TSmartChar* item = aText.Items(i);
    switch (item->CharType()) {
      case TCharType::ctChar: out += Utf8OfCodePoint(static_cast<char32_t>(item->CodePoint())); break;
      case TCharType::ctStableId: {
        std::string name = "#" + std::to_string(item->StableId());
        for (const auto& [n, id] : kNames)
          if (id == item->StableId()) name = n;
        out += "[" + name + "]";
        break;
      }
      case TCharType::ctNewline: out += "{nl}"; break;
      case TCharType::ctPlaceholder: out += "{ph}"; break;
      case TCharType::ctEmpty: out += "{}"; break;
    }
  }
  return out;
}

// fInSelection must equal the index range at every moment.
void ExpectFlagsMatchSelection(const TSmartText& aText) {
  // The selection may run backwards, with its start after its end, so the bounds are sorted first.
  // The upper bound is not part of the selection.
  const int lo = std::min(aText.SelStart(), aText.SelEnd()), hi = std::max(aText.SelStart(), aText.SelEnd());
  for (int i = 0; i < aText.Count(); ++i) EXPECT_EQ(aText.Items(i)->InSelection(), i >= lo && i < hi) << "item " << i;
}

// A "/" opens a glyph name, which ends at a backslash, at another "/" or at a character that
// cannot belong to a name. Backslash and blank are swallowed, while other ending characters are
// read again as text. Unknown names give no item.
TEST(SmartText, PlainFormReadAndWrite) {
  struct Case {
    std::string input, items, written;
  };
  // In the written form the closing backslash is left out only where another named glyph follows
  // directly: "/b/a.sc\" needs one, at its end. Before a literal slash it must stay, as in
  // "/b\//".
  const std::vector<Case> cases = {
      {"a/b\\c", "a[b]c", "a/b\\c"},
      {"//", "/", "//"},
      {"/?", "{ph}", "/?"},
      {"/?x", "{ph}x", "/?x"},
      {"/", "", ""},
      {"a/", "a", "a"},
      {"/b", "", ""},  // a reference still open at the end
      {"/b\\", "[b]", "/b\\"},
      {"/b\n", "/{nl}", "//\r\n"},     // a line feed inside a reference drops the name
      {"/zz\n", "/{nl}", "//\r\n"},
      {"/\n", "/{nl}", "//\r\n"},
      {"/b\r\n", "[b]{nl}", "/b\\\r\n"},  // CR ends the name, is read again and skipped
      {"1 / 2", "1 / 2", "1 // 2"},     // a blank after a lone "/" is kept
      {"/\\x", "/\\x", "//\\x"},
      {"/b c", "[b]c", "/b\\c"},
      {"/b/a.sc\\", "[b][a.sc]", "/b/a.sc\\"},
      {"/unknown/b\\", "[b]", "/b\\"},  // the second "/" still starts a reference
      {"/unknown b", "b", "b"},
      {"/b\xC3\xA9", "[b]\xC3\xA9", "/b\\\xC3\xA9"},  // é ends the name and is read again
      {"/b\\//", "[b]/", "/b\\//"},
      {"a\tb\rc\x01", "abc", "abc"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF" "b\xC3", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
      {"/x/x\\x", "[x][x]x", "/x/x\\x"},
      {"\\?", "\\?", "\\?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TSmartText text;
    SetNames(text);
    text.SetText(c.input);
    EXPECT_EQ(Describe(text), c.items);
    EXPECT_EQ(text.GetText(), c.written);
    // The cursor ends up behind the inserted items, which here is the end of the text.
    EXPECT_EQ(text.Current(), text.Count());
  }
}

// A glyph that cannot be written by name becomes "?", and an empty item writes nothing at all.
TEST(SmartText, WritingGlyphsWithoutUsableNames) {
  TSmartText text;
  SetNames(text);
  text.AddCharacter(0, 99, true);  // no name
  text.AddCharacter(0, 7, true);   // a name that would not read back
  text.AddCharacter(0, 1, true);
  text.AddPlaceholder();
  text.AddCharacter(0, 2, true);
  text.SetCurrentCharEx('q', 0);  // appended at the end, cursor stays
  // The added q is at index 5 and the cursor goes onto it, so that clearing turns this item into
  // an empty one without removing it.
  text.SetCurrent(text.Count() - 1);
  text.ClearCurrentChar();
  EXPECT_EQ(Describe(text), "[#99][#7][b]{ph}[a.sc]{}");
  EXPECT_EQ(text.GetText(), "?" "?/b\\/?/a.sc\\");
  EXPECT_EQ(text.TextOf(2, 3), "/b\\");
  // The range excludes its end and is clamped to the text, so -5 to 1 covers just the first item.
  EXPECT_EQ(text.TextOf(-5, 1), "?");

  // Without callbacks the name in "/b\" cannot be resolved and adds nothing, so the one item is
  // the glyph added by id.
  TSmartText noCallbacks;
  noCallbacks.AddCharacter(0, 1, true);
  noCallbacks.SetText("/b\\");
  EXPECT_EQ(Describe(noCallbacks), "[b]");
  EXPECT_EQ(noCallbacks.GetText(), "?");
}

TEST(SmartText, RandomItemListsRoundTrip) {
  // The characters include those with a meaning in the plain form, and some beyond one UTF-8 byte.
  // Control characters are missing because reading drops them, and the ids are limited to glyphs
  // whose names can be read back.
  const std::vector<char32_t> chars = {'a', 'x', '/', '\\', '?', ' ', '-', 0xE9, 0x1F600, 0x10FFFF};
  const std::vector<int64_t> ids = {1, 2, 3, 4, 5};
  // A fixed seed makes a failing round come back on the next run.
  std::mt19937 rng(20261227);
  for (int round = 0; round < 300; ++round) {
    TSmartText text;
    SetNames(text);
    const int length = std::uniform_int_distribution<int>(0, 24)(rng);
    for (int i = 0; i < length; ++i) {
      switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
        case 1:
          text.AddCharacter(static_cast<int32_t>(chars[rng() % chars.size()]), 0, true);
          break;
        case 2:
        case 3: text.AddCharacter(0, ids[rng() % ids.size()], true); break;
        case 4: text.AddNewline(); break;
        case 5: text.AddPlaceholder(); break;
      }
    }
    const std::string written = text.GetText();
    TSmartText back;
    SetNames(back);
    back.SetText(written);
    // Items are compared before the text, because two different item lists could still write the
    // same string, for example by a "?" that stands for a glyph.
    ASSERT_EQ(Describe(back), Describe(text)) << "written: " << written;
    ASSERT_EQ(back.GetText(), written);
  }
}

// Positions lie between items, from 0 to 5, and the newline is item 2. With the selection flag
// only the end moves; without it both ends go to the new position. The answer tells whether
// anything changed, so selecting all twice gives false the second time.
TEST(SmartText, CursorActions) {
  // Items: a b {nl} c d.
  struct Row {
    int start, end;
    TCursorAction action;
    bool selection;
    int newStart, newEnd;
    bool answer;
    std::string items;
  };
  using A = TCursorAction;
  const std::string all = "ab{nl}cd";
  // caLeftChar and caRightChar step over the newline: from 3 left goes to 1, and from 1 right goes
  // to 3. From position 5, behind the last item, both go to 0. Deleting works the same for a
  // backward selection, as the row from 3 to 1 shows.
  const std::vector<Row> rows = {
      {0, 0, A::caBack, false, 0, 0, false, all},
      {2, 2, A::caEnd, true, 2, 5, true, all},
      {2, 2, A::caEnd, false, 5, 5, true, all},
      {4, 4, A::caHome, true, 4, 0, true, all},
      {4, 4, A::caBOL, false, 3, 3, true, all},
      {3, 3, A::caBOL, false, 3, 3, false, all},
      {1, 1, A::caBOL, false, 0, 0, true, all},
      {0, 0, A::caEOL, false, 2, 2, true, all},
      {2, 2, A::caEOL, false, 2, 2, false, all},
      {3, 3, A::caEOL, true, 3, 5, true, all},
      {5, 5, A::caLeftChar, false, 0, 0, true, all},
      {3, 3, A::caLeftChar, false, 1, 1, true, all},
      {0, 0, A::caLeftChar, false, 0, 0, false, all},
      {1, 1, A::caRightChar, false, 3, 3, true, all},
      {4, 4, A::caRightChar, false, 4, 4, false, all},
      {5, 5, A::caRightChar, false, 0, 0, true, all},
      {0, 0, A::caLeft, false, 0, 0, false, all},
      {3, 3, A::caLeft, true, 3, 2, true, all},
      {5, 5, A::caRight, false, 5, 5, false, all},
      {1, 3, A::caRight, false, 4, 4, true, all},
      {3, 3, A::caUp, false, 0, 0, true, all},
      {3, 3, A::caDown, false, 5, 5, true, all},
      {2, 2, A::caSelectAll, false, 0, 5, true, all},
      {0, 5, A::caSelectAll, false, 0, 5, false, all},
      {1, 3, A::caSelectNone, false, 0, 0, true, all},
      {5, 5, A::caDelete, false, 5, 5, false, all},
      {0, 0, A::caDelete, false, 0, 0, true, "b{nl}cd"},
      {3, 1, A::caDelete, false, 1, 1, true, "acd"},
      {1, 3, A::caBack, false, 1, 1, true, "acd"},
      {2, 2, A::caBack, false, 1, 1, true, "a{nl}cd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "action " << static_cast<int>(row.action) << " from " << row.start << ","
                                    << row.end << (row.selection ? " with selection" : ""));
    TSmartText text;
    text.SetText("ab\ncd");
    // The start has to be set first, because setting it collapses the selection and would undo an
    // end set earlier.
    text.SetSelStart(row.start);
    text.SetSelEnd(row.end);
    int notifications = 0;
    // The handler is installed after the setup, so only the action under test is counted.
    text.SetOnChange([&](TSmartText* aSender) {
      EXPECT_EQ(aSender, &text);
      ++notifications;
    });
    EXPECT_EQ(text.ChangeCurrent(row.action, row.selection), row.answer);
    EXPECT_EQ(text.SelStart(), row.newStart);
    EXPECT_EQ(text.SelEnd(), row.newEnd);
    EXPECT_EQ(Describe(text), row.items);
    EXPECT_EQ(notifications, row.answer ? 1 : 0);
    ExpectFlagsMatchSelection(text);
  }
}

TEST(SmartText, SelectionProperties) {
  TSmartText text;
  text.SetText("abcde");
  text.SetSelStart(2);
  // The count is taken from the start and clamped to the text: 2 plus 100 ends at 5, and 2 minus
  // 10 ends at 0. SelCount reports the distance without a sign, so the backward selection counts
  // 2.
  text.SetSelCount(100);
  EXPECT_EQ(text.SelEnd(), 5);
  EXPECT_EQ(text.SelCount(), 3);
  ExpectFlagsMatchSelection(text);
  text.SetSelCount(-10);
  EXPECT_EQ(text.SelEnd(), 0);
  EXPECT_EQ(text.SelCount(), 2);
  EXPECT_TRUE(text.HasSelection());
  ExpectFlagsMatchSelection(text);
  text.SetSelStart(-3);
  EXPECT_EQ(text.SelEnd(), 0);
  text.SetSelEnd(99);
  EXPECT_EQ(text.SelEnd(), 5);
  // The cursor is at the end of the text, behind the last item, so there is no current item to
  // return.
  EXPECT_EQ(text.CurrentChar(), nullptr);
  text.SetCurrentChar(text.Items(3));
  EXPECT_EQ(text.Current(), 3);
  EXPECT_FALSE(text.HasSelection());
  EXPECT_EQ(text.CurrentChar()->CodePoint(), 'd');
  TSmartChar stranger;
  // An item that does not belong to this text is ignored and the cursor stays where it was.
  text.SetCurrentChar(&stranger);
  EXPECT_EQ(text.Current(), 3);
  EXPECT_THROW(text.Items(5), EListError);

  // Typing replaces the selection and fires once.
  int notifications = 0;
  text.SetOnChange([&](TSmartText*) { ++notifications; });
  // Items 1 to 3, "bcd", are replaced by Z, which leaves the cursor at 2, behind it. Setting the
  // selection sends no notification, so the count of one comes from the typing.
  text.SetSelStart(1);
  text.SetSelEnd(4);
  TSmartChar* typed = text.AddCharacter('Z', 0, true);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(Describe(text), "aZe");
  EXPECT_EQ(text.Current(), 2);
  EXPECT_EQ(notifications, 1);
  // SetText inserts at the cursor and does not replace the whole text, so "xy" goes between Z and
  // e.
  text.SetText("xy/b");  // the name is open at the end: two items, one notification
  EXPECT_EQ(Describe(text), "aZxye");
  EXPECT_EQ(notifications, 2);
  ExpectFlagsMatchSelection(text);
}

// A negative code point makes the item a glyph known by its id; a real code point wins even if an
// id is given too. Items without a code point read as 63, the question mark, except for a newline,
// which reads as 13.
TEST(SmartText, ItemKinds) {
  TSmartChar item;
  item.Update(-1, 42);
  EXPECT_EQ(item.CharType(), TCharType::ctStableId);
  EXPECT_EQ(item.AsUCS4(), 63);
  EXPECT_TRUE(item.IsCharacter());
  item.Update(0x1F600, 42);
  EXPECT_EQ(item.CharType(), TCharType::ctChar);
  EXPECT_EQ(item.AsUCS4(), 0x1F600);
  item.Clear();
  EXPECT_EQ(item.CharType(), TCharType::ctEmpty);
  EXPECT_FALSE(item.IsCharacter());
  EXPECT_EQ(item.AsUCS4(), 63);
  EXPECT_EQ(TSmartChar(TCharType::ctNewline, -1, 0).AsUCS4(), 13);

  TSmartText text;
  // With false as the last argument the cursor stays before the new item, so the SetCurrentCharEx
  // calls below change this item in place and do not append another.
  TSmartChar* glyph = text.AddCharacter(0, 9, false);
  EXPECT_EQ(glyph->CharType(), TCharType::ctStableId);
  EXPECT_EQ(glyph->StableId(), 9);
  EXPECT_EQ(text.Current(), 0);  // not made current
  text.SetCurrentCharEx(-1, 12);
  EXPECT_EQ(glyph->StableId(), 12);
  text.SetCurrentCharEx('k', 0);
  EXPECT_EQ(Describe(text), "k");
}

// Input that does not fit is cut off at the limit of 1,024 items, and adding to a full text
// returns null. Nothing already in the text is lost.
TEST(SmartText, Limits) {
  TSmartText text;
  SetNames(text);
  text.SetText(std::string(2000, 'a'));
  ASSERT_EQ(text.Count(), TSmartText::cMaxItems);
  EXPECT_EQ(text.AddCharacter('b', 0, true), nullptr);
  EXPECT_EQ(text.AddNewline(), nullptr);
  text.SetCurrentCharEx('c', 0);  // at the end of a full text: nothing appended
  EXPECT_EQ(text.Count(), TSmartText::cMaxItems);
  EXPECT_EQ(text.GetText(), std::string(1024, 'a'));
  // A selection in a full text is still replaced.
  text.SetSelStart(10);
  // Two items are removed before the insertion, so only two places are free: x and y go in at 10
  // and 11, and z is dropped.
  text.SetSelEnd(12);
  text.SetText("xyz");
  EXPECT_EQ(text.Count(), TSmartText::cMaxItems);
  EXPECT_EQ(text.GetText().substr(8, 6), "aaxyaa");
  EXPECT_EQ(text.Count(), TSmartText::cMaxItems);

  // A megabyte of text reads 1,024 items.
  std::string mega;
  while (mega.size() < (1u << 20)) mega += "/b\\a\n";
  // Five bytes of the input make three items, so the limit is reached after a small part of the
  // megabyte.
  TSmartText pasted;
  SetNames(pasted);
  pasted.SetText(mega);
  ASSERT_EQ(pasted.Count(), TSmartText::cMaxItems);
  EXPECT_EQ(Describe(pasted).substr(0, 15), "[b]a{nl}[b]a{nl");

  // Ten megabytes of slashes: "//" pairs until the text is full.
  TSmartText slashes;
  // Two slashes are read as one item and written as two again, so 1,024 items give 2,048
  // characters.
  slashes.SetText(std::string(10u << 20, '/'));
  EXPECT_EQ(slashes.Count(), TSmartText::cMaxItems);
  EXPECT_EQ(slashes.GetText(), std::string(2048, '/'));
  // A full text ending in a line feed after "/": the "/" fits, the newline does not.
  TSmartText almost;
  almost.SetText(std::string(1023, 'a'));
  // One place is left. The open "/" turns into a literal slash because a line feed follows, and it
  // takes the last place.
  almost.SetText("/\n");
  EXPECT_EQ(Describe(almost).substr(1020), "aaa/");
}

// A clipboard of the test: holds a text, can be told to refuse writes.
class FakeClipboard : public ISmartTextClipboard {
public:
  bool ReadText(std::string& aText) override {
    // Returning false without touching aText tells the caller that there is no text, which is a
    // different case from an empty text.
    if (!fHasText) return false;
    aText = fText;
    return true;
  }
  bool WriteText(const std::string& aText) override {
    if (fRefuseWrites) return false;
    fText = aText;
    fHasText = true;
    return true;
  }
  std::string fText;
  bool fHasText = false;
  bool fRefuseWrites = false;
};

// The clipboard is shared by all TSmartText objects, so each test gets a new fake one and the
// previous clipboard is restored afterwards, even when a check fails.
class SmartTextClipboard : public testing::Test {
protected:
  void SetUp() override { fSaved = TSmartText::SetClipboard(fClipboard); }
  void TearDown() override { TSmartText::SetClipboard(fSaved); }
  std::shared_ptr<FakeClipboard> fClipboard = std::make_shared<FakeClipboard>();
  std::shared_ptr<ISmartTextClipboard> fSaved;
};

TEST_F(SmartTextClipboard, CutCopyPaste) {
  TSmartText text;
  SetNames(text);
  text.SetText("ab/b\\c\nd");  // a b [b] c {nl} d
  int notifications = 0;
  text.SetOnChange([&](TSmartText*) { ++notifications; });

  EXPECT_FALSE(text.ChangeCurrent(TCursorAction::caCopy, false));  // nothing selected
  EXPECT_FALSE(fClipboard->fHasText);
  // A backward selection copies items 1 to 4 in text order. The newline is written as CR LF.
  text.SetSelStart(5);
  text.SetSelEnd(1);
  EXPECT_TRUE(text.ChangeCurrent(TCursorAction::caCopy, false));
  EXPECT_EQ(fClipboard->fText, "b/b\\c\r\n");
  EXPECT_EQ(text.Count(), 6);

  fClipboard->fRefuseWrites = true;
  EXPECT_FALSE(text.ChangeCurrent(TCursorAction::caCut, false));  // never deletes what it could not copy
  EXPECT_EQ(Describe(text), "ab[b]c{nl}d");
  fClipboard->fRefuseWrites = false;

  // Items 1 and 2 are cut, and the closing backslash is written even though the glyph is the last
  // item of the copied range.
  text.SetSelStart(1);
  text.SetSelEnd(3);
  EXPECT_TRUE(text.ChangeCurrent(TCursorAction::caCut, false));
  EXPECT_EQ(fClipboard->fText, "b/b\\");
  EXPECT_EQ(Describe(text), "ac{nl}d");
  EXPECT_EQ(text.Current(), 1);

  // The paste replaces the newline and d. The clipboard text is parsed like any other, so "/b\"
  // comes back as a glyph.
  text.SetSelStart(2);
  text.SetSelEnd(4);
  EXPECT_TRUE(text.ChangeCurrent(TCursorAction::caPaste, false));
  EXPECT_EQ(Describe(text), "acb[b]");
  EXPECT_EQ(text.Current(), 4);
  // The three notifications belong to the successful copy, cut and paste. The copy counts too,
  // though it changes no item.
  EXPECT_EQ(notifications, 3);
  ExpectFlagsMatchSelection(text);

  // An empty clipboard text and a missing one both answer false and send no notification.
  fClipboard->fText.clear();
  EXPECT_FALSE(text.ChangeCurrent(TCursorAction::caPaste, false));
  fClipboard->fHasText = false;
  EXPECT_FALSE(text.ChangeCurrent(TCursorAction::caPaste, false));
  EXPECT_EQ(notifications, 3);
}

TEST(SmartTextNoClipboard, ClipboardActionsDoNothing) {
  // The setting is shared, so the previous clipboard is kept here and put back at the end.
  auto saved = TSmartText::SetClipboard(nullptr);
  TSmartText text;
  text.SetText("abc");
  text.SetSelStart(0);
  text.SetSelEnd(2);
  for (TCursorAction action : {TCursorAction::caCut, TCursorAction::caCopy, TCursorAction::caPaste})
    EXPECT_FALSE(text.ChangeCurrent(action, false));
  EXPECT_EQ(text.GetText(), "abc");
  EXPECT_EQ(text.SelCount(), 2);
  TSmartText::SetClipboard(saved);
}

// Shaping doubles: a run owns glyphs that link to the text's items as the
// shaping engine's glyphs do.
class FakeRun;
class FakeGlyph : public TSmartTextDestination {
public:
  FakeGlyph(FakeRun* aRun, int32_t aCodePoint, int64_t aStableId)
      : fRun(aRun), fCodePoint(aCodePoint), fStableId(aStableId) {}
  // Only declared here, because its body reads the glyph list of FakeRun, which is not yet a
  // complete type.
  std::vector<TSmartShapedGlyph> GetGlyphsOfSource() const override;
  FakeRun* fRun;
  int32_t fCodePoint;
  int64_t fStableId;
};

class FakeRun {
public:
  // A glyph shaped from the item aSource (none: -1), the destination of the
  // items aDestinationOf.
  FakeGlyph* Add(TSmartText& aText, int32_t aCodePoint, int64_t aStableId, int aSource,
                 std::vector<int> aDestinationOf) {
    fGlyphs.push_back(std::make_unique<FakeGlyph>(this, aCodePoint, aStableId));
    FakeGlyph* glyph = fGlyphs.back().get();
    // The two links are set separately: a glyph names one item as its source, while several items
    // may point at one glyph as their destination. A ligature uses the second for all the letters
    // it covers.
    if (aSource >= 0) glyph->SetSourceItem(aText.Items(aSource));
    for (int i : aDestinationOf) aText.Items(i)->SetDestination(glyph);
    return glyph;
  }
  // One glyph per item, each the other's link.
  void ShapeOneToOne(TSmartText& aText) {
    // The old glyphs are freed first, which also removes their links from the items before new
    // ones are set.
    fGlyphs.clear();
    for (int i = 0; i < aText.Count(); ++i)
      Add(aText, aText.Items(i)->CodePoint(), aText.Items(i)->StableId(), i, {i});
  }
  // Held by pointer so that glyph addresses stay valid while the vector grows; items and tests
  // keep raw pointers to them.
  std::vector<std::unique_ptr<FakeGlyph>> fGlyphs;
};

// Collects the glyphs that came from the same item, in run order, and marks the one that was
// asked. ForceCharacter needs the whole group to replace the item, and the mark to place the
// cursor.
std::vector<TSmartShapedGlyph> FakeGlyph::GetGlyphsOfSource() const {
  std::vector<TSmartShapedGlyph> out;
  for (const auto& glyph : fRun->fGlyphs)
    if (glyph->SourceItem() == SourceItem()) out.push_back({glyph->fCodePoint, glyph->fStableId, glyph.get() == this});
  return out;
}

void ExpectNoLinks(const TSmartText& aText) {
  for (int i = 0; i < aText.Count(); ++i) {
    EXPECT_EQ(aText.Items(i)->Destination(), nullptr);
    EXPECT_TRUE(aText.Items(i)->SourceOf().empty());
  }
}

TEST(SmartTextForce, LigatureBecomesOneItem) {
  TSmartText text;
  text.SetText("office");
  auto run = std::make_unique<FakeRun>();
  run->Add(text, 'o', 10, 0, {0});
  // One source item but three destination items: the ligature is shaped from item 1 and stands for
  // items 1 to 3, the letters f, f and i.
  FakeGlyph* ligature = run->Add(text, 0xFB03, 30, 1, {1, 2, 3});
  run->Add(text, 'c', 11, 4, {4});
  run->Add(text, 'e', 12, 5, {5});
  EXPECT_EQ(ligature->DestinationItems().size(), 3u);

  int notifications = 0;
  text.SetOnChange([&](TSmartText*) { ++notifications; });
  ASSERT_TRUE(text.ForceCharacter(ligature));
  // The literal is split because a hex escape takes in all hex digits that follow, and c and e are
  // such digits. Six items have become four, with the cursor on the new one and not behind it.
  EXPECT_EQ(Describe(text), "o\xEF\xAC\x83" "ce");
  EXPECT_EQ(text.Items(1)->StableId(), 30);
  EXPECT_EQ(text.Current(), 1);
  EXPECT_EQ(notifications, 1);
  // The removed items unlinked themselves from the run.
  EXPECT_EQ(ligature->SourceItem(), nullptr);
  EXPECT_TRUE(ligature->DestinationItems().empty());
  EXPECT_EQ(text.Items(1)->Destination(), nullptr);
  EXPECT_FALSE(text.ForceCharacter(ligature));  // no source item any more

  // Rebuild, force again, free the run.
  run->ShapeOneToOne(text);
  ASSERT_TRUE(text.ForceCharacter(run->fGlyphs[2].get()));
  EXPECT_EQ(Describe(text), "o\xEF\xAC\x83" "ce");
  EXPECT_EQ(text.Current(), 2);
  EXPECT_EQ(run->fGlyphs[2]->SourceItem(), nullptr);
  run.reset();
  ExpectNoLinks(text);
}

TEST(SmartTextForce, MultipleSubstitutionBecomesItsGlyphs) {
  TSmartText text;
  text.SetText("a\xC7\x84z");  // a, U+01C4, z
  auto run = std::make_unique<FakeRun>();
  run->Add(text, 'a', 1, 0, {0});
  run->Add(text, 'D', 2, 1, {1});
  // Glyphs 2 and 3 of the group have the item as their source but are not its destination, since
  // an item points at one glyph at most.
  FakeGlyph* second = run->Add(text, 0x17D, 3, 1, {});
  run->Add(text, 0, 40, 1, {});  // a glyph without a code point
  run->Add(text, 'z', 5, 2, {2});
  FakeGlyph* inserted = run->Add(text, 0x25CC, 6, -1, {});  // shaped without an item

  // Neither a glyph without a source item nor a null pointer can be forced, and both give false.
  EXPECT_FALSE(text.ForceCharacter(inserted));
  EXPECT_FALSE(text.ForceCharacter(nullptr));
  EXPECT_EQ(text.Items(1)->SourceOf().size(), 3u);

  // Item 1 is replaced by the three glyphs of its group, not just by the forced one. That one is
  // second in the group, so the cursor goes to 1 + 1 = 2. The glyph without a code point becomes
  // an item known by its id, 40.
  ASSERT_TRUE(text.ForceCharacter(second));
  EXPECT_EQ(Describe(text), "aD\xC5\xBD[#40]z");
  EXPECT_EQ(text.Current(), 2);
  EXPECT_EQ(text.Items(3)->CharType(), TCharType::ctStableId);
  EXPECT_EQ(second->SourceItem(), nullptr);
  // Only the replaced item loses its links; the neighbour a keeps its own.
  EXPECT_EQ(run->fGlyphs[0]->SourceItem(), text.Items(0));

  run->ShapeOneToOne(text);
  ASSERT_TRUE(text.ForceCharacter(run->fGlyphs[3].get()));
  EXPECT_EQ(text.Current(), 3);
  run.reset();
  ExpectNoLinks(text);
}

TEST(SmartTextForce, FullText) {
  TSmartText text;
  // The text is exactly full with 1,021 letters and the three of "ffi". Forcing the ligature still
  // works because the text shrinks, to 1,024 - 3 + 1 = 1,022 items.
  text.SetText(std::string(1021, 'a') + "ffi");
  FakeRun run;
  FakeGlyph* ligature = run.Add(text, 0xFB03, 30, 1021, {1021, 1022, 1023});
  ASSERT_TRUE(text.ForceCharacter(ligature));
  EXPECT_EQ(text.Count(), 1022);
  EXPECT_EQ(text.Items(1021)->CodePoint(), 0xFB03);

  text.SetText("x");
  ASSERT_EQ(text.Count(), 1023);
  text.SetText("x");
  ASSERT_EQ(text.Count(), 1024);
  FakeRun three;
  three.Add(text, 'p', 1, 0, {0});
  FakeGlyph* middle = three.Add(text, 'q', 2, 0, {});
  three.Add(text, 'r', 3, 0, {});
  int notifications = 0;
  text.SetOnChange([&](TSmartText*) { ++notifications; });
  const std::string before = text.GetText();
  const int cursor = text.Current();
  // Replacing one item by three would need 1,026 places, so the call is refused as a whole: text,
  // cursor and links stay as they were, and no notification is sent.
  EXPECT_FALSE(text.ForceCharacter(middle));
  EXPECT_EQ(text.GetText(), before);
  EXPECT_EQ(text.Current(), cursor);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(middle->SourceItem(), text.Items(0));
}

TEST(SmartTextLinks, FreeingEitherSideLeavesNothingDangling) {
  TSmartText text;
  text.SetText("abc");
  auto run = std::make_unique<FakeRun>();
  run->ShapeOneToOne(text);
  FakeGlyph* extra = run->Add(text, 'b', 9, 1, {});  // a second glyph from b
  // Delete b while two glyphs name it as source and it points at one.
  text.SetSelStart(1);
  ASSERT_TRUE(text.ChangeCurrent(TCursorAction::caDelete, false));
  EXPECT_EQ(run->fGlyphs[1]->SourceItem(), nullptr);
  EXPECT_EQ(extra->SourceItem(), nullptr);
  EXPECT_TRUE(run->fGlyphs[1]->DestinationItems().empty());
  EXPECT_EQ(run->fGlyphs[0]->SourceItem(), text.Items(0));

  // Relinking moves an item between glyphs' lists.
  text.Items(0)->SetDestination(extra);
  EXPECT_TRUE(run->fGlyphs[0]->DestinationItems().empty());
  ASSERT_EQ(extra->DestinationItems().size(), 1u);
  // This glyph came from c. Moving its source takes it off the list of c, now item 1, and adds it
  // to the list of a, which already holds glyph 0.
  run->fGlyphs[2]->SetSourceItem(text.Items(0));
  EXPECT_EQ(text.Items(0)->SourceOf().size(), 2u);
  EXPECT_TRUE(text.Items(1)->SourceOf().empty());

  // Free the run while items point at its glyphs, then the text.
  run.reset();
  ExpectNoLinks(text);
  run = std::make_unique<FakeRun>();
  run->ShapeOneToOne(text);
  TSmartTextDestination* first = run->fGlyphs[0].get();
  // The cursor is at 1 after the deletion, so the new items go behind a. That item keeps its place
  // and its link, which the last check confirms.
  text.SetText("more");
  auto text2 = std::make_unique<TSmartText>();
  text2->SetText("q");
  run->Add(*text2, 'q', 1, 0, {0});
  // Here the text goes first and the run stays, so the items have to clear the links held by the
  // glyph.
  text2.reset();
  EXPECT_EQ(run->fGlyphs.back()->SourceItem(), nullptr);
  EXPECT_TRUE(run->fGlyphs.back()->DestinationItems().empty());
  EXPECT_EQ(first->SourceItem(), text.Items(0));
}

}  // namespace
}  // namespace vc

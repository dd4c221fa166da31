// The designer's glyph-row painters on real lists over DejaVu Sans: rows
// are grabbed and probed (ink runs, colours, offsets), hints asked for as
// the list asks (a tool-tip event), type-ahead driven by QTest keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "designer/qt/list_box_glyph_painter.h"
#include "designer_qt/designer_qt_test_support.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "variation/font_masters.h"

namespace vc {
namespace {

using testing::kDejaVuSans;
using testing::SharedFont;
using testing::WorkingCopy;

constexpr QRgb kDarkGreen = 0xFF006400u;
constexpr QRgb kDarkBlue = 0xFF00008Bu;

// A shown list of aRows items, aWidth x aHeight pixels.
std::unique_ptr<QListWidget> MakeList(int aRows, int aWidth = 360, int aHeight = 300) {
  auto list = std::make_unique<QListWidget>();
  list->setObjectName("lbGlyphs");
  for (int i = 0; i < aRows; ++i) list->addItem(QString());
  list->resize(aWidth, aHeight);
  list->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
  return list;
}

// The picture of one row as the list shows it.
QImage RowImage(QListWidget& aList, int aRow) {
  const QRect rect = aList.visualItemRect(aList.item(aRow));
  QImage all = aList.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  return all.copy(rect);
}

// Columns (within [aFrom, aTo)) holding a pixel that differs from aBackground.
std::vector<bool> InkColumns(const QImage& aImage, QRgb aBackground, int aFrom, int aTo) {
  std::vector<bool> ink(static_cast<size_t>(aImage.width()), false);
  for (int x = std::max(0, aFrom); x < std::min(aImage.width(), aTo); ++x)
    for (int y = 0; y < aImage.height(); ++y)
      if (aImage.pixel(x, y) != aBackground) {
        ink[static_cast<size_t>(x)] = true;
        break;
      }
  return ink;
}

// Runs of ink columns as [first, last] pairs.
std::vector<std::pair<int, int>> InkRuns(const std::vector<bool>& aInk) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < static_cast<int>(aInk.size()); ++x) {
    if (!aInk[static_cast<size_t>(x)]) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  return runs;
}

int CountColour(const QImage& aImage, QRgb aColour, int aFrom = 0, int aTo = 1 << 30) {
  int n = 0;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = std::max(0, aFrom); x < std::min(aImage.width(), aTo); ++x)
      if (aImage.pixel(x, y) == aColour) ++n;
  return n;
}

// Strongly red pixels (a red glyph's inner pixels, whatever the background).
int CountReddish(const QImage& aImage, int aFrom, int aTo) {
  int n = 0;
  for (int y = 0; y < aImage.height(); ++y)
    for (int x = std::max(0, aFrom); x < std::min(aImage.width(), aTo); ++x) {
      const QColor c = aImage.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
    }
  return n;
}

QRgb Background(QListWidget& aList) {
  return aList.palette().color(QPalette::Base).rgba();
}

std::string HintAt(QListWidget& aList, int aRow) {
  const QPoint pos = aList.visualItemRect(aList.item(aRow)).center();
  QHelpEvent event(QEvent::ToolTip, pos, aList.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(aList.viewport(), &event);
  return aList.toolTip().toStdString();
}

class GlyphPainterTest : public ::testing::Test {
protected:
  void SetUp() override {
    fSet = WorkingCopy(kDejaVuSans);
    fFont = &SharedFont(kDejaVuSans);
  }

  TGlyphContainer* Glyph(const std::string& aName) {
    TGlyphContainer* glyph = nullptr;
    EXPECT_TRUE(fFont->GlyphByNameEx(aName, nullptr, glyph)) << aName;
    return glyph;
  }
  // A class standing for one glyph, or a real class "@aName" of the glyphs.
  TGlyphClass* Single(const std::string& aGlyph) {
    auto c = std::make_unique<TGlyphClass>(fSet.get(), TGlyphClassSource::gcsSingle);
    c->Glyphs().Add(Glyph(aGlyph));
    fClasses.push_back(std::move(c));
    return fClasses.back().get();
  }
  TGlyphClass* Real(const std::string& aName, const std::vector<std::string>& aGlyphs) {
    auto c = std::make_unique<TGlyphClass>(fSet.get(), TGlyphClassSource::gcsUser);
    c->SetName(aName);
    for (const std::string& g : aGlyphs) c->Glyphs().Add(Glyph(g));
    fClasses.push_back(std::move(c));
    return fClasses.back().get();
  }
  TGPOSPair* Pair(TGlyphClass* aFirst, TGlyphClass* aSecond, TOTGPOSValue aFirstValue, TOTGPOSValue aSecondValue) {
    auto pair = std::make_unique<TGPOSPair>(fSet.get(), aFirst, aSecond);
    TFontMaster* master = fFont->FontMasters().DefaultMaster();
    pair->LayersFirst().ForceMaster(master, false)->Value().Assign(aFirstValue);
    pair->LayersSecond().ForceMaster(master, false)->Value().Assign(aSecondValue);
    fPairs.push_back(std::move(pair));
    return fPairs.back().get();
  }
  TGlyphClassReferenceList* Refs(const std::vector<TGlyphClass*>& aClasses) {
    auto list = std::make_unique<TGlyphClassReferenceList>(fSet.get());
    for (TGlyphClass* c : aClasses) list->Add(c);
    fRefs.push_back(std::move(list));
    return fRefs.back().get();
  }

  std::unique_ptr<TOpenTypeFeatureSet> fSet;
  TFontContainer* fFont = nullptr;
  std::vector<std::unique_ptr<TGlyphClass>> fClasses;
  std::vector<std::unique_ptr<TGPOSPair>> fPairs;
  std::vector<std::unique_ptr<TGlyphClassReferenceList>> fRefs;
};

TEST_F(GlyphPainterTest, MissingListOrFontIsAProgrammerError) {
  QListWidget list;
  try {
    TListBoxGlyphPainterSingle painter(nullptr, fFont, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "aListBox is nil");
  }
  try {
    TListBoxGlyphPainterSingle painter(&list, nullptr, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "aFont is nil");
  }
  // A painter that goes gives the list its own delegate back.
  QAbstractItemDelegate* own = list.itemDelegate();
  {
    TListBoxGlyphPainterSingle painter(&list, fFont, nullptr);
    EXPECT_EQ(list.itemDelegate(), &painter);
  }
  EXPECT_EQ(list.itemDelegate(), own);
}

TEST_F(GlyphPainterTest, SingleRowsShowGlyphAndName_NotFoundRowOnlyBackground) {
  auto list = MakeList(3);
  TListBoxGlyphPainterSingle painter(list.get(), fFont, nullptr);
  TGlyphContainer* a = Glyph("A");
  painter.OnGetSingle = [&](TAbstractGlyphPainter&, int32_t aIndex, TGlyphContainer*& aGlyph, TOTGPOSValue*&,
                            bool& aFound) {
    if (aIndex == 1) return;  // not found
    aGlyph = a;
    aFound = true;
  };
  const QRgb background = Background(*list);
  const QImage found = RowImage(*list, 0);
  const QImage missing = RowImage(*list, 1);
  testing::SavePicture(*list, "painter_single.png");
  EXPECT_EQ(found.height(), 40);
  // The glyph in the 40 x 40 square, the caption from x = 44 on.
  EXPECT_FALSE(InkRuns(InkColumns(found, background, 0, 40)).empty());
  EXPECT_FALSE(InkRuns(InkColumns(found, background, 44, found.width())).empty());
  EXPECT_EQ(CountColour(missing, background), missing.width() * missing.height());
  EXPECT_EQ(HintAt(*list, 0), "A");
  EXPECT_EQ(HintAt(*list, 1), "");
  // Without the caption only the square holds ink.
  painter.SetShowCaption(false);
  EXPECT_TRUE(InkRuns(InkColumns(RowImage(*list, 0), background, 44, found.width())).empty());
}

TEST_F(GlyphPainterTest, PairColourAndSpacingFollowTheValues) {
  auto list = MakeList(4, 480, 500);
  TListBoxGlyphPainterPairGroup painter(list.get(), fFont, nullptr);
  painter.SetItemHeight(120);
  TGlyphClass* t = Single("T");
  TGlyphClass* o = Single("o");
  std::vector<TGPOSPair*> rows = {
      Pair(t, o, {}, {}),                  // no kerning: red
      Pair(t, o, {0, 0, -50, 0}, {}),      // kerned closer: dark green
      Pair(t, o, {0, 30, -50, 0}, {}),     // a YPlacement is more than kerning: red
      Pair(t, o, {0, 0, 80, 0}, {}),       // wider: dark blue
  };
  painter.OnGetPairGroup = [&](TAbstractGlyphPainter&, int32_t aIndex, TGPOSPair*& aPair, bool&, bool& aFound) {
    aPair = rows.at(static_cast<size_t>(aIndex));
    aFound = true;
  };
  const QRgb background = Background(*list);
  std::vector<QImage> images;
  for (int i = 0; i < 4; ++i) images.push_back(RowImage(*list, i));
  testing::SavePicture(*list, "painter_pairs.png");
  const int captionX = 192;  // Round(1.6 h)
  EXPECT_GT(CountReddish(images[0], 0, captionX), 50);
  EXPECT_EQ(CountColour(images[0], kDarkGreen, 0, captionX), 0);
  EXPECT_GT(CountColour(images[1], kDarkGreen, 0, captionX), 50);
  EXPECT_EQ(CountReddish(images[1], 0, captionX), 0);
  EXPECT_GT(CountReddish(images[2], 0, captionX), 50);
  EXPECT_EQ(CountColour(images[2], kDarkGreen, 0, captionX), 0);
  EXPECT_GT(CountColour(images[3], kDarkBlue, 0, captionX), 50);

  // The o of the kerned pair sits Round(-50 s) pixels further left.
  const double s = 120 * 0.65 / fFont->GlobalMetrics().fUnitsPerEm;
  const int shift = static_cast<int>(std::nearbyint(-50 * s));
  ASSERT_LT(shift, 0);
  auto rightEdge = [&](const QImage& aImage) { return InkRuns(InkColumns(aImage, background, 0, captionX)).back().second; };
  EXPECT_EQ(rightEdge(images[1]) - rightEdge(images[0]), shift);
  EXPECT_EQ(HintAt(*list, 1), "T\r\no");
  EXPECT_EQ(TListBoxGlyphPainterPairGroup::KerningAmount({0, 0, -50, 0}, {}, false), -50);
  EXPECT_EQ(TListBoxGlyphPainterPairGroup::KerningAmount({}, {-40, 0, -40, 0}, true), -40);
  EXPECT_EQ(TListBoxGlyphPainterPairGroup::KerningAmount({}, {-40, 0, -30, 0}, true), 0);
  EXPECT_EQ(TListBoxGlyphPainterPairGroup::KerningAmount({0, 0, -50, 0}, {5, 0, 0, 0}, false), 0);
}

TEST_F(GlyphPainterTest, GroupRowsRedForRealClassesNothingForClassZero) {
  auto list = MakeList(3);
  TListBoxGlyphPainterSingleGroup painter(list.get(), fFont, nullptr);
  auto class0 = std::make_unique<TGlyphClass>(fSet.get(), TGlyphClassSource::gcsSystem);
  class0->Glyphs().Add(Glyph("A"));
  std::vector<TGlyphClass*> rows = {Real("round", {"o", "e"}), Single("o"), class0.get()};
  painter.OnGetSingleGroup = [&](TAbstractGlyphPainter&, int32_t aIndex, TGlyphClass*& aGroup, bool& aFound) {
    aGroup = rows.at(static_cast<size_t>(aIndex));
    aFound = true;
  };
  const QRgb background = Background(*list);
  const QImage real = RowImage(*list, 0), single = RowImage(*list, 1), zero = RowImage(*list, 2);
  EXPECT_GT(CountReddish(real, 0, 40), 10);
  EXPECT_GT(CountReddish(real, 44, real.width()), 10);  // the red caption
  EXPECT_EQ(CountReddish(single, 0, single.width()), 0);
  EXPECT_FALSE(InkRuns(InkColumns(single, background, 0, 40)).empty());
  EXPECT_TRUE(InkRuns(InkColumns(zero, background, 0, 40)).empty());
  EXPECT_EQ(HintAt(*list, 0), "@round");
  EXPECT_EQ(HintAt(*list, 1), "o");
}

TEST_F(GlyphPainterTest, SubstitutionRowsByLookupKind) {
  auto list = MakeList(1, 600, 120);
  TListBoxGlyphPainterSubSingle painter(list.get(), fFont, nullptr);
  painter.SetItemHeight(80);
  painter.SetShowCaption(false);
  TGlyphClassReferenceList* input = nullptr;
  TGlyphClassReferenceList* output = nullptr;
  bool rtl = false;
  painter.OnGetSubSingle = [&](TAbstractGlyphPainter&, int32_t, TGlyphClassReferenceList*& aInput,
                               TGlyphClassReferenceList*& aOutput, bool& aRightToLeft, bool& aFound) {
    aInput = input;
    aOutput = output;
    aRightToLeft = rtl;
    aFound = true;
  };
  const QRgb background = Background(*list);
  auto runs = [&]() {
    list->viewport()->update();
    return InkRuns(InkColumns(RowImage(*list, 0), background, 0, 600));
  };

  // Alternate: the input glyph alone (no arrow), the alternates in the
  // hint separated by ", ".
  painter.SetLookupType(lkGSUBAlternate);
  input = Refs({Single("a")});
  output = Refs({Single("b"), Single("c"), Single("d")});
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_EQ(HintAt(*list, 0), "a\r\nb, c, d");

  // Single: input, arrow, output.
  painter.SetLookupType(lkGSUBSingle);
  EXPECT_EQ(runs().size(), 3u);

  // Multiple with no output: the hint says the glyph is deleted.
  painter.SetLookupType(lkGSUBMultiple);
  output = Refs({});
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_EQ(HintAt(*list, 0), "a\r\n<delete>");

  // Ligature, right to left: the output first, a left-pointing arrow, then
  // the inputs last to first (the red class, first in the input, last).
  painter.SetLookupType(lkGSUBLigature);
  input = Refs({Real("first", {"L"}), Single("I"), Single("T")});
  output = Refs({Single("E")});
  for (bool rightToLeft : {false, true}) {
    rtl = rightToLeft;
    const auto r = runs();
    const QImage row = RowImage(*list, 0);
    testing::SavePicture(*list, rightToLeft ? "painter_ligature_rtl.png" : "painter_ligature.png");
    ASSERT_EQ(r.size(), 5u) << "right to left " << rightToLeft;
    const auto arrow = rightToLeft ? r[1] : r[3];
    const auto red = rightToLeft ? r[4] : r[0];
    EXPECT_GT(CountReddish(row, red.first, red.second + 1), 10);
    for (const auto& run : r) {
      if (run != red) {
        EXPECT_EQ(CountReddish(row, run.first, run.second + 1), 0);
      }
    }
    // The barbs' column (the tallest) lies in the half the arrow points to.
    int tallest = arrow.first, tallestHeight = 0;
    for (int x = arrow.first; x <= arrow.second; ++x) {
      int height = 0;
      for (int y = 0; y < row.height(); ++y) height += row.pixel(x, y) != background;
      if (height > tallestHeight) {
        tallestHeight = height;
        tallest = x;
      }
    }
    const int middle = (arrow.first + arrow.second) / 2;
    if (rightToLeft)
      EXPECT_LT(tallest, middle);
    else
      EXPECT_GT(tallest, middle);
    EXPECT_EQ(HintAt(*list, 0), "@first I T\r\nE");
  }
}

TEST_F(GlyphPainterTest, TypeAheadSelectsTheFirstRowOfTheCharacter) {
  auto list = MakeList(fFont->GlyphCount());
  TListBoxGlyphPainterSingle painter(list.get(), fFont, nullptr);  // row i = glyph i
  QSignalSpy clicked(list.get(), &QListWidget::itemClicked);
  const int seven = Glyph("seven")->GlyphIndex();
  list->setFocus();
  QTest::keyClick(list.get(), '7');
  EXPECT_EQ(list->currentRow(), seven);
  EXPECT_EQ(clicked.count(), 1);
  // A full stop takes no part: nothing moves, nothing fires.
  QTest::keyClick(list.get(), '.');
  EXPECT_EQ(list->currentRow(), seven);
  EXPECT_EQ(clicked.count(), 1);
  // Navigation keys still reach the list.
  QTest::keyClick(list.get(), Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), seven + 1);
  // The list is no editor of the delegate: losing the focus commits and
  // closes nothing.
  QSignalSpy commits(&painter, &QAbstractItemDelegate::commitData);
  QSignalSpy closes(&painter, &QAbstractItemDelegate::closeEditor);
  list->clearFocus();
  QApplication::processEvents();
  EXPECT_EQ(commits.count(), 0);
  EXPECT_EQ(closes.count(), 0);
  // Rows are drawn on demand: the visible ones, not all glyphs.
  EXPECT_LT(painter.DrawnRows(), 200);
}

}  // namespace
}  // namespace vc

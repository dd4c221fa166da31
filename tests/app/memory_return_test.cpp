// A closed document gives back what it owned: a font opened and closed
// through the main window again and again (with a glyph window open on it,
// which holds its own references to the font) leaves the allocator's
// in-use bytes where the first close left them. Caches of the window that
// live on for the next document (fonts of the user interface, icons) are
// filled by the first round.

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "main_window_font_fixture.h"
#include "runtime/memory_use.h"
#include "runtime/utils_garbagecollector.h"

namespace vc::testing {
namespace {

class MemoryReturn : public TMainWindowWithFont {
protected:
  // File > Close All with every deferred delete and queued call done.
  void CloseAll() {
    ASSERT_TRUE(fWindow->CloseAllFonts(false, true));
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
    // Documents are freed on the garbage collector's thread.
    ASSERT_TRUE(WaitFor([] { return !TGarbageCollector::Instance()->IsBusy(); }));
    ASSERT_EQ(Tabs().count(), 0);
  }
  void OpenWithGlyphWindow() {
    fWindow->LoadFontFile(FontFile(), -1);
    ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }, 60000));
    fOverview = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
    ASSERT_NE(fOverview, nullptr);
    ASSERT_NE(OpenByDoubleClick("A"), nullptr);
    ASSERT_EQ(Tabs().count(), 2);
  }
};

TEST_F(MemoryReturn, TenOpensAndClosesKeepInUseBytesOfTheFirstClose) {
  ASSERT_NE(OpenByDoubleClick("A"), nullptr);
  CloseAll();
  const int64_t first = AllocatedBytes();
  ASSERT_GT(first, 0);
  OpenWithGlyphWindow();
  // An open font holds far more than the margin allowed: a document that
  // stayed reachable shows.
  const int64_t open = AllocatedBytes();
  EXPECT_GT(open - first, int64_t(8) << 20);
  CloseAll();
  for (int round = 2; round < 10; ++round) {
    OpenWithGlyphWindow();
    CloseAll();
  }
  const int64_t last = AllocatedBytes();
  RecordProperty("in_use_open_over_first_close", std::to_string(open - first));
  RecordProperty("in_use_tenth_over_first_close", std::to_string(last - first));
  EXPECT_LT(last - first, int64_t(4) << 20) << "after the first close " << first << " bytes, after ten " << last;
}

}  // namespace
}  // namespace vc::testing

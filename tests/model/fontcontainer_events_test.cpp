// Update brackets and change events of the font container: one table of
// bracket scenarios heard by recording listeners, and the failure paths.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_garbagecollector.h"

namespace vc {
namespace {

using GS = TGlyphContainerState;
using Log = std::vector<std::string>;

std::string Names(const TGlyphListEx& aGlyphs) {
  std::string result;
  for (const TGlyphContainer* g : aGlyphs.List()) result += (result.empty() ? "" : ",") + g->Name();
  return result;
}

std::string StatesText(TFontChangeStates aStates) {
  static const char* kNames[] = {"Settings", "Indexes", "Encoding", "OpenTypeFeatures",
                                 "Options",  "Validation", "Masters", "Axes"};
  std::string result;
  for (int i = 0; i < 8; ++i)
    if (aStates.Contains(static_cast<TFontChangeState>(i))) result += (result.empty() ? "" : "+") + std::string(kNames[i]);
  return result;
}

// Writes every call into a shared log, prefixed with its tag; hooks run
// inside a chosen event.
class TRecorder : public IFontContainerEventListener {
public:
  TRecorder(std::string aTag, Log& aLog) : fTag(std::move(aTag)), fLog(aLog) {}

  std::function<void(const std::string& aEvent)> OnEvent;

  void BeginDispatch(TFontContainerEventManager&) override { Note("Begin"); }
  void EndDispatch(TFontContainerEventManager&) override { Note("End"); }
  void FontChanged(TFontContainerEventManager&, TFontChangeStates s) override { Note("Font:" + StatesText(s)); }
  void GlyphsInserted(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Inserted:" + Names(g)); }
  void GlyphsChanged(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Changed:" + Names(g)); }
  void GlyphsDeleted(TFontContainerEventManager&, const TGlyphListEx& g) override { Note("Deleted:" + Names(g)); }
  void GlyphPropertiesChanged(TFontContainerEventManager&, const TGlyphListEx& g) override {
    Note("Properties:" + Names(g));
  }
  void GlyphOutlineSelectionChanged(TFontContainerEventManager&, const TGlyphListEx& g) override {
    Note("Selection:" + Names(g));
  }
  void GlyphSyncSelection(TFontContainerEventManager&) override { Note("Sync"); }

private:
  void Note(const std::string& aEvent) {
    fLog.push_back(fTag + aEvent);
    if (OnEvent) OnEvent(aEvent);
  }
  std::string fTag;
  Log& fLog;
};

class FontContainerEvents : public ::testing::Test {
protected:
  void SetUp() override {
    // Freed at once on this thread: a glyph freed too early shows under ASan.
    TGarbageCollector::SetActive(false);
    fFont.BeginUpdate();
    for (const char* name : {"a", "b", "c"}) fFont.AddGlyph()->SetName(name);
    fFont.EndUpdate(false);
  }
  void TearDown() override {
    for (auto& l : fListeners) fFont.RemoveListener(l.get());
    TGarbageCollector::SetActive(true);
  }
  std::shared_ptr<TRecorder> Listen(const std::string& aTag) {
    auto l = std::make_shared<TRecorder>(aTag, fLog);
    fListeners.push_back(l);
    fFont.AddListener(l);
    return l;
  }
  TGlyphContainer* G(int aIndex) { return fFont.Items(aIndex); }

  TFontContainer fFont;
  Log fLog;
  std::vector<std::shared_ptr<TRecorder>> fListeners;
};

struct TScenario {
  const char* Name;
  std::function<void(TFontContainer&)> Action;  // runs inside one bracket
  Log Expected;
};

TEST_F(FontContainerEvents, OneCyclePerOutermostBracket) {
  const std::vector<TScenario> scenarios = {
      {"nothing changed", [](TFontContainer&) {}, {"Begin", "End"}},
      {"new and changed glyph is only inserted",
       [](TFontContainer& f) {
         TGlyphContainer* g = f.AddGlyph();
         g->SetName("d");
         g->AnchorsChanged();
       },
       {"Begin", "Inserted:d", "End"}},
      {"changed with a property is in both sets",
       [](TFontContainer& f) {
         f.Items(1)->AnchorsChanged();
         f.Items(1)->SetGlyphNote("x");
         f.Items(1)->SetAutoAttach(true);
         f.Items(2)->TagPropertyChanged();
       },
       {"Begin", "Changed:b", "Properties:b,c", "End"}},
      {"font flags in their order",
       [](TFontContainer& f) {
         f.FontSettingsChanged();
         f.GlyphIndexesChanged();
         f.ClearValidationIssues();
         f.EncodingChanged();
         f.FontOptionsChanged();
         f.AnchorsChanged();
         f.Items(0)->AnchorSelectionChanged();
       },
       // A changed feature set positions auto-attached glyphs: b marks a
       // property change.
       {"Begin", "Font:Settings+Indexes+Encoding+OpenTypeFeatures+Options+Validation", "Properties:b", "Selection:a",
        "End"}},
      {"masters and axes add settings",
       [](TFontContainer& f) {
         f.FontMasters().AddDefault();
         f.MastersChanged();
         f.VariationAxes().AddVariationAxis(-1);
         f.AxesChanged();
       },
       {"Begin", "Font:Settings+Masters+Axes", "End"}},
      {"nested brackets dispatch once at the outermost end",
       [](TFontContainer& f) {
         f.BeginUpdate();
         f.BeginUpdate();
         f.Items(1)->SetName("B");
         f.EndUpdate();
         f.EndUpdate();
       },
       {"Begin", "Properties:B", "End"}},
      // Last: it leaves one glyph.
      {"deleted glyphs come first and in reverse order",
       [](TFontContainer& f) {
         f.Items(0)->MarkForDeletion();
         f.Items(2)->MarkForDeletion();
         f.ForceSyncSelection();
       },
       {"Begin", "Deleted:c,a", "Properties:B", "Sync", "End"}},
  };
  auto l = Listen("");
  for (const TScenario& s : scenarios) {
    SCOPED_TRACE(s.Name);
    fLog.clear();
    fFont.BeginUpdate();
    s.Action(fFont);
    EXPECT_TRUE(fLog.empty());
    fFont.EndUpdate();
    EXPECT_EQ(fLog, s.Expected);
    EXPECT_FALSE(fFont.IsUpdating());
    for (int i = 0; i < fFont.Count(); ++i) {
      EXPECT_TRUE(G(i)->States().Empty());
      EXPECT_EQ(G(i)->GlyphIndex(), i);
    }
  }
}

TEST_F(FontContainerEvents, MastersChangedMovesTheLocationToTheDefaultMaster) {
  fFont.BeginUpdate();
  TFontMaster* master = fFont.FontMasters().AddDefault();
  fFont.FontMasters().AddDefault();
  fFont.FontMasters().SetDefaultMaster(master);
  fFont.MastersChanged();
  EXPECT_EQ(fFont.LayerInstance().Layer(), master);
  fFont.EndUpdate(false);
  EXPECT_FALSE(fFont.IsVariable());
  fFont.VariationAxes().AddVariationAxis(-1);
  EXPECT_TRUE(fFont.IsVariable());
  fFont.ClearAll();
  EXPECT_EQ(fFont.FontMasters().Count(), 0);
  EXPECT_EQ(fFont.LayerInstance().Layer(), nullptr);
  EXPECT_EQ(fFont.Count(), 0);
  EXPECT_FALSE(fFont.IsVariable());
}

// Every glyph's instance generation, by position.
std::vector<int64_t> Generations(TFontContainer& aFont) {
  std::vector<int64_t> result;
  for (int32_t i = 0; i < aFont.Count(); ++i) result.push_back(aFont.Items(i)->Layers()->InstanceGeneration());
  return result;
}

// The glyphs whose generation did not grow since aBefore (glyphs added
// since count as grown when their generation did), by name.
std::string NotInvalidated(TFontContainer& aFont, const std::vector<int64_t>& aBefore) {
  std::string result;
  const std::vector<int64_t> now = Generations(aFont);
  for (size_t i = 0; i < now.size(); ++i)
    if (i >= aBefore.size() ? now[i] == 0 : now[i] <= aBefore[i]) result += aFont.Items(int32_t(i))->Name() + " ";
  return result;
}

// A selection's per-glyph master changes walk the glyphs once per bracket,
// and the walk a later change left due runs as the bracket ends, before
// the listeners hear of it: no glyph, not even one added after the first
// walk, keeps an instance made before the last change.
TEST_F(FontContainerEvents, VariationsAreInvalidatedOncePerBracketAndForEveryGlyphAtItsEnd) {
  fFont.BeginUpdate();
  fFont.FontMasters().AddDefault();
  fFont.EndUpdate(false);

  // Outside a bracket the walk runs at once, every time.
  std::vector<int64_t> before = Generations(fFont);
  fFont.MastersChanged();
  EXPECT_EQ(NotInvalidated(fFont, before), "");
  before = Generations(fFont);
  fFont.AxesChanged();
  EXPECT_EQ(NotInvalidated(fFont, before), "");

  struct TCase {
    const char* Name;
    bool Nested;    // the changes come inside an inner bracket
    bool Dispatch;  // the outer bracket ends dispatching
  };
  for (const TCase& c : {TCase{"plain", false, false}, TCase{"dispatching", false, true},
                         TCase{"nested", true, true}}) {
    SCOPED_TRACE(c.Name);
    std::string heard = "not heard";
    auto l = Listen(c.Name);
    std::vector<int64_t> last;
    l->OnEvent = [&](const std::string& aEvent) {
      if (aEvent == "Begin") heard = NotInvalidated(fFont, last);
    };
    fFont.BeginUpdate();
    if (c.Nested) fFont.BeginUpdate();
    before = Generations(fFont);
    fFont.MastersChanged();
    EXPECT_EQ(NotInvalidated(fFont, before), "") << "the first change walks at once";
    fFont.AddGlyph()->SetName(std::string("new.") + c.Name);
    G(0)->Layers()->InvalidateCompatibility();
    last = Generations(fFont);
    fFont.MastersChanged();
    fFont.MastersLocationChanged();
    EXPECT_NE(NotInvalidated(fFont, last), "") << "later changes of the bracket wait for its end";
    if (c.Nested) {
      fFont.EndUpdate();
      EXPECT_NE(NotInvalidated(fFont, last), "") << "an inner end is not the bracket's end";
    }
    fFont.EndUpdate(c.Dispatch);
    EXPECT_EQ(NotInvalidated(fFont, last), "");
    if (c.Dispatch) {
      EXPECT_EQ(heard, "") << "the listeners hear of fresh instances only";
    }
    fFont.RemoveListener(l.get());

    // The next bracket starts afresh: its first change walks at once.
    fFont.BeginUpdate();
    before = Generations(fFont);
    fFont.MastersChanged();
    EXPECT_EQ(NotInvalidated(fFont, before), "");
    fFont.EndUpdate(false);
  }
}

TEST_F(FontContainerEvents, DeletedGlyphsAreReadableInTheirEventAndGoneAfter) {
  auto l = Listen("");
  std::string seen;
  TGlyphContainer* b = G(1);
  l->OnEvent = [&](const std::string& e) {
    if (e.rfind("Deleted", 0) == 0) seen = b->Name() + "@" + std::to_string(fFont.Count());
  };
  fFont.BeginUpdate();
  fFont.AddCharacter(0x62, 1);
  fFont.AddCharacter(0x63, 2);
  b->MarkForDeletion();
  EXPECT_EQ(fFont.GlyphIndexByName("b"), 1) << "still found until the bracket ends";
  // Its characters go with it even when nobody removed them first.
  fFont.EndUpdate();
  EXPECT_EQ(seen, "b@2");
  EXPECT_EQ(fFont.GlyphIndexByName("b"), -1);
  EXPECT_EQ(fFont.GlyphIndexByName("c"), 1);
  EXPECT_EQ(fFont.GlyphIndexByCodepoint(0x62), -1);
  EXPECT_EQ(fFont.GlyphIndexByCodepoint(0x63), 1);
  EXPECT_EQ(fFont.Characters().Count(), 1);
  EXPECT_EQ(fFont.DeletedGlyphList(), nullptr);
}

TEST_F(FontContainerEvents, LaterListenersHearFirstAndRemovalsDuringACallAreSafe) {
  auto a = Listen("A.");
  auto b = Listen("B.");
  auto c = Listen("C.");
  fFont.BeginUpdate();
  G(0)->SetName("x");
  fFont.EndUpdate();
  EXPECT_EQ(fLog, (Log{"C.Begin", "B.Begin", "A.Begin", "C.Properties:x", "B.Properties:x", "A.Properties:x",
                       "C.End", "B.End", "A.End"}));

  // C removes itself and A during Begin: B still hears everything, A and C
  // nothing more.
  c->OnEvent = [&](const std::string& e) {
    if (e == "Begin") {
      fFont.RemoveListener(c.get());
      fFont.RemoveListener(a.get());
    }
  };
  fLog.clear();
  fFont.BeginUpdate();
  G(1)->SetName("y");
  fFont.EndUpdate();
  EXPECT_EQ(fLog, (Log{"C.Begin", "B.Begin", "B.Properties:y", "B.End"}));
  EXPECT_EQ(fFont.Events().ListenerCount(), 1);
  fListeners = {b};
}

TEST_F(FontContainerEvents, ARaisingListenerLeavesTheFontUsable) {
  auto l = Listen("");
  l->OnEvent = [](const std::string& e) {
    if (e.rfind("Deleted", 0) == 0) throw std::runtime_error("listener failed");
  };
  fFont.BeginUpdate();
  G(0)->MarkForDeletion();
  fFont.FontSettingsChanged();
  EXPECT_THROW(fFont.EndUpdate(), std::runtime_error);
  EXPECT_FALSE(fFont.IsUpdating());
  EXPECT_EQ(fFont.UpdateCount(), 0);
  EXPECT_EQ(fFont.Events().UpdateCount(), 0);
  EXPECT_EQ(fLog, (Log{"Begin", "Deleted:a", "End"}));
  EXPECT_EQ(fFont.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(G(i)->States().Empty());

  // The next bracket works and still reports the flag the failure left.
  l->OnEvent = nullptr;
  fLog.clear();
  fFont.BeginUpdate();
  fFont.EndUpdate();
  EXPECT_EQ(fLog, (Log{"Begin", "Font:Settings", "End"}));
}

TEST_F(FontContainerEvents, UndispatchedFlagsWaitForTheNextDispatchingBracket) {
  auto l = Listen("");
  fFont.BeginUpdate();
  fFont.FontOptionsChanged();
  G(2)->SetName("z");
  fFont.EndUpdate(false);
  EXPECT_TRUE(fLog.empty());
  EXPECT_TRUE(G(2)->States().Empty()) << "glyph states are cleared without dispatch";
  fFont.BeginUpdate();
  fFont.EndUpdate();
  EXPECT_EQ(fLog, (Log{"Begin", "Font:Options", "End"}));
}

TEST_F(FontContainerEvents, EndWithoutBracketAndIndexChangesOutsideBrackets) {
  auto l = Listen("");
  fFont.EndUpdate();
  EXPECT_EQ(fLog, (Log{"Begin", "End"}));
  EXPECT_EQ(fFont.UpdateCount(), 0);

  // Outside brackets an index change re-indexes and dispatches at once.
  fLog.clear();
  fFont.MoveGlyph(2, 0);
  EXPECT_TRUE(fFont.DirtyGlyphIndexes());
  fFont.GlyphIndexesChanged();
  EXPECT_FALSE(fFont.DirtyGlyphIndexes());
  EXPECT_EQ(G(0)->Name(), "c");
  EXPECT_EQ(G(0)->GlyphIndex(), 0);
  EXPECT_EQ(fLog, (Log{"Begin", "Font:Indexes", "End"}));
}

TEST_F(FontContainerEvents, AutoAttachAndLinkedMetricsPassesMarkEveryGlyphOnce) {
  fFont.BeginUpdate();
  G(1)->SetAutoAttach(true);
  fFont.ProcessAutoAttach();
  EXPECT_TRUE(G(1)->States().Contains(GS::gsAutoAttachProcessed));
  EXPECT_FALSE(G(0)->States().Contains(GS::gsAutoAttachProcessed));
  // Positioning processed b's linked metrics; the pass did the others.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(G(i)->States().Contains(GS::gsChanged), i != 1);
    EXPECT_TRUE(G(i)->States().Contains(GS::gsProcessedLinkedMetrics));
    EXPECT_FALSE(G(i)->States().Contains(GS::gsChanging));
  }
  fFont.EndUpdate(false);

  // A read-only font is left alone.
  fFont.SetIsReadOnly(true);
  fFont.BeginUpdate();
  fFont.ProcessAutoAttach();
  EXPECT_TRUE(G(1)->States().Empty());
  fFont.EndUpdate(false);

  // Switching automatic linked metrics back on runs a dispatching bracket.
  auto l = Listen("");
  fFont.SetAutoUpdateLinkedMetrics(false);
  EXPECT_TRUE(fLog.empty());
  fFont.SetAutoUpdateLinkedMetrics(true);
  EXPECT_EQ(fLog, (Log{"Begin", "End"}));
  EXPECT_EQ(fFont.FastGlyphNameSearchCount(), 0);
}

TEST_F(FontContainerEvents, DispatchBracketsNestAndReportMisuse) {
  auto l = Listen("");
  TFontContainerEventManager& events = fFont.Events();
  events.BeginDispatch();
  events.DispatchGlyphSyncSelection();
  events.EndDispatch();
  events.EndDispatch();  // out of order: reported, nothing heard
  EXPECT_EQ(events.UpdateCount(), 0);
  EXPECT_EQ(fLog, (Log{"Begin", "Sync", "End"}));

  // A listener registered twice is called twice and removed once per call.
  fFont.AddListener(l);
  fLog.clear();
  events.DispatchGlyphSyncSelection();
  EXPECT_EQ(fLog, (Log{"Begin", "Begin", "Sync", "Sync", "End", "End"}));
  fFont.RemoveListener(l.get());
  EXPECT_EQ(events.ListenerCount(), 1);
}

}  // namespace
}  // namespace vc

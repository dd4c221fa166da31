// The document's anchor commands: every scenario through do, undo, redo and
// undo against a snapshot of the glyph's anchors and anchor selection, the
// delete confirmation through a warning double, the misfit rule on replay,
// and a real font's exported mark-to-base record after a move and its undo
// (fontTools).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/document_ui.h"
#include "document/qt/document_ui_qt.h"
#include "document_test_support.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "runtime/application_settings.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "variation/font_master.h"
#include "support/requires.h"

namespace vc::testing {
namespace {

using TOT = TGlyphOpenTypeType;

// Answers the wide warning as told and counts the questions.
class TWarningUI final : public IDocumentUI {
public:
  TWarningUI() : fPrevious(InstallDocumentUI(this)) {}
  ~TWarningUI() override { InstallDocumentUI(fPrevious); }
  TWideWarningAnswer Answer{mrYes, true};
  int Questions = 0;
  std::string Title, Message;
  void Beep() override {}
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
    RunWorkerHeadless(aStatus, aWorker);
  }
  std::optional<std::string> AskOpenFile(const TFileQuestion&) override { return std::nullopt; }
  std::optional<std::string> AskSaveFile(const TFileQuestion&) override { return std::nullopt; }
  std::optional<std::string> AskFolder(const TFileQuestion&) override { return std::nullopt; }
  void* MainWindow() override { return nullptr; }
  TWideWarningAnswer ShowWideWarning(const std::string& aTitle, const std::string& aMessage, bool aYesNo) override {
    EXPECT_TRUE(aYesNo);
    ++Questions;
    Title = aTitle;
    Message = aMessage;
    return Answer;
  }

private:
  IDocumentUI* fPrevious;
};

// Two masters (Regular, the default, and Bold), boxes g0 .. g7, two anchor
// classes "top" (0) and "bottom" (1); glyph 1 has base anchors of both
// classes at Regular and one of "top" at Bold.
struct TAnchorDocument : TShiftDocument {
  TAppSettings Settings;
  TWarningUI UI;
  TAnchorClass* Top;
  TAnchorClass* Bottom;
  TAnchorDocument() : TShiftDocument(8) {
    Doc.SetAppSettings(&Settings);
    Doc.SetWritableAppSettings(&Settings);
    Bold->SetName("Bold");
    TAnchorClassList& classes = Font.FeatureSet().AnchorClasses();
    Top = classes.CreateClass("top");
    Bottom = classes.CreateClass("bottom");
    Font.BeginUpdate();
    Set(1, Regular, *Top, false, 250, 700);
    Set(1, Regular, *Bottom, false, 250, -10);
    Set(1, Bold, *Top, false, 260, 720);
    Font.EndUpdate();
  }
  ~TAnchorDocument() {
    Doc.SetAppSettings(nullptr);
    Doc.SetWritableAppSettings(nullptr);
  }
  TGlyphContainer& Glyph(int32_t g) { return *Font.Items(g); }
  TGlyphAnchors& Anchors() { return Font.FeatureSet().Anchors(); }
  void Set(int32_t g, TFontMaster* aMaster, TAnchorClass& aClass, bool aMark, int x, int y) {
    TOTGPOSAnchor* a = Anchors().ForceAnchor(&Glyph(g), &aClass, aMark, 0, aMaster);
    a->SetXCoord(static_cast<int16_t>(x));
    a->SetYCoord(static_cast<int16_t>(y));
  }
  TOTGPOSAnchor* Find(int32_t g, TFontMaster* aMaster, int32_t aClass, bool aMark = false) {
    return Anchors().FindAnchor(&Glyph(g), Font.FeatureSet().AnchorClasses().FindClassByIndex(aClass), aMark, 0,
                                aMaster);
  }
  void SelectAnchors(int32_t g, std::initializer_list<int32_t> aClasses) {
    Glyph(g).ClearAnchorSelection();
    for (int32_t c : aClasses) Glyph(g).EditAnchorSelection().AddSelection(c, false, 0);
  }
  // The glyph's set anchors by master, class, side and slot, then its
  // anchor selection and types (the store's own order of sets and layers
  // may differ after a delete and its undo; what the font holds may not).
  std::vector<uint8_t> AnchorSnap(int32_t g, bool aWithSelection = true) {
    TMemoryStream s;
    TAnchorClassList& classes = Font.FeatureSet().AnchorClasses();
    for (int32_t m = 0; m < Font.FontMasters().Count(); ++m)
      for (int32_t c = -classes.CursiveCount(); c < classes.Count(); ++c)
        for (bool mark : {false, true})
          for (int32_t slot = 0; slot < 3; ++slot) {
            const TOTGPOSAnchor* a =
                Anchors().FindAnchor(&Glyph(g), classes.FindClassByIndex(c), mark, slot, &Font.FontMasters()[m]);
            if (!TOTGPOSAnchor::IsSet(a)) continue;
            for (int32_t v : {m, c, int32_t{mark}, slot, int32_t{a->XCoord()}, int32_t{a->YCoord()}}) WriteInt32(s, v);
          }
    if (aWithSelection) Glyph(g).AnchorSelection().SaveToStream(s);
    WriteUInt8(s, static_cast<uint8_t>(Glyph(g).OTType()));
    WriteUInt8(s, static_cast<uint8_t>(Glyph(g).OTTypeCalc()));
    return s.Bytes();
  }
  int Steps() { return Doc.UndoRedoRepeat().UndoCount(); }
};

struct TAnchorCase {
  const char* Name;
  int32_t Glyph;
  std::function<void(TAnchorDocument&)> Arrange;
  std::function<void(TAnchorDocument&)> Act;
  const char* Title;  // the step's title
  std::function<void(TAnchorDocument&)> AfterDo;
  std::function<void(TAnchorDocument&)> AfterUndo;
};

// Each case: do, check, undo to the snapshot, redo to the state after do,
// undo again.
TEST(AnchorCommands, EachStepUndoesAndRedoesExactly) {
  const TAnchorCase cases[] = {
      {"two unreferenced anchors deleted: no question, one step", 1,
       [](TAnchorDocument& f) { f.SelectAnchors(1, {0, 1}); },
       [](TAnchorDocument& f) { EXPECT_TRUE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular)); }, "Delete Anchors",
       [](TAnchorDocument& f) {
         EXPECT_EQ(f.UI.Questions, 0);
         EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(1, f.Regular, 0)));
         EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(1, f.Regular, 1)));
         EXPECT_TRUE(TOTGPOSAnchor::IsSet(f.Find(1, f.Bold, 0)));  // the other master keeps its anchor
         EXPECT_EQ(f.Glyph(1).AnchorSelection().Count(), 0);
       },
       [](TAnchorDocument& f) {
         EXPECT_EQ(f.Find(1, f.Regular, 1)->YCoord(), -10);
         EXPECT_EQ(f.Glyph(1).AnchorSelection().Count(), 2);  // restored anchors stay selected
       }},
      {"a null anchor is dropped from the selection before recording", 1,
       [](TAnchorDocument& f) {
         f.Find(1, f.Regular, 1)->SetIsNULL(true);
         f.SelectAnchors(1, {0, 1});
       },
       [](TAnchorDocument& f) { f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular); }, "Delete Anchors",
       [](TAnchorDocument& f) {
         const std::vector<uint8_t> bytes = NewestUndoRecord(f.Doc);
         TBytesStream s(bytes);
         ReadInt32(s);
         ReadInt32(s);
         EXPECT_EQ(ReadInt32(s), 1);  // one selected key recorded
         EXPECT_EQ(ReadInt32(s), 0);
       },
       [](TAnchorDocument& f) {
         ASSERT_EQ(f.Glyph(1).AnchorSelection().Count(), 1);
         EXPECT_EQ(f.Glyph(1).AnchorSelection()[0].AnchorClassIndex, 0);
       }},
      {"a mark anchor on an automatic glyph makes it a mark", 2,
       [](TAnchorDocument& f) {
         f.Font.BeginUpdate();
         f.Glyph(2).SetOTType(TOT::gotAuto);
         f.Font.EndUpdate();
         f.Glyph(2).SetOTTypeCalc(TOT::gotBase);
       },
       [](TAnchorDocument& f) { f.Doc.AddAnchor(f.Glyph(2), *f.Regular, *f.Top, true, 0, 120, 500); },
       "Glyph 2 - Add Anchor",
       [](TAnchorDocument& f) {
         EXPECT_EQ(f.Glyph(2).OTTypeCalc(), TOT::gotMark);
         ASSERT_TRUE(TOTGPOSAnchor::IsSet(f.Find(2, f.Regular, 0, true)));
         EXPECT_EQ(f.Find(2, f.Regular, 0, true)->XCoord(), 120);
         ASSERT_EQ(f.Glyph(2).AnchorSelection().Count(), 1);
         EXPECT_TRUE(f.Glyph(2).AnchorSelection()[0].Mark);
       },
       [](TAnchorDocument& f) {
         EXPECT_EQ(f.Glyph(2).OTTypeCalc(), TOT::gotBase);
         EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(2, f.Regular, 0, true)));
       }},
      {"a base anchor leaves the types alone", 2,
       [](TAnchorDocument& f) {
         f.Font.BeginUpdate();
         f.Glyph(2).SetOTType(TOT::gotAuto);
         f.Font.EndUpdate();
         f.Glyph(2).SetOTTypeCalc(TOT::gotBase);
       },
       [](TAnchorDocument& f) { f.Doc.AddAnchor(f.Glyph(2), *f.Bold, *f.Bottom, false, 0, 10, 20); },
       "Glyph 2 - Add Anchor",
       [](TAnchorDocument& f) {
         EXPECT_EQ(f.Glyph(2).OTType(), TOT::gotAuto);
         EXPECT_EQ(f.Glyph(2).OTTypeCalc(), TOT::gotBase);
         EXPECT_TRUE(TOTGPOSAnchor::IsSet(f.Find(2, f.Bold, 1)));
       },
       nullptr},
      {"adding on a key that holds an anchor replaces it, undo puts it back", 1, nullptr,
       [](TAnchorDocument& f) { f.Doc.AddAnchor(f.Glyph(1), *f.Regular, *f.Top, false, 0, 300, 800); },
       "Glyph 1 - Add Anchor",
       [](TAnchorDocument& f) { EXPECT_EQ(f.Find(1, f.Regular, 0)->XCoord(), 300); },
       [](TAnchorDocument& f) {
         ASSERT_TRUE(TOTGPOSAnchor::IsSet(f.Find(1, f.Regular, 0)));
         EXPECT_EQ(f.Find(1, f.Regular, 0)->XCoord(), 250);
         EXPECT_EQ(f.Find(1, f.Regular, 0)->YCoord(), 700);
       }},
      {"a move records the old position and selects the anchor on replay", 1,
       [](TAnchorDocument& f) { f.SelectAnchors(1, {}); },
       [](TAnchorDocument& f) { f.Doc.ModifyAnchor(f.Glyph(1), *f.Bold, 0, false, 0, -5, 900); },
       "Glyph 1 - Modify Anchor",
       [](TAnchorDocument& f) { EXPECT_EQ(f.Find(1, f.Bold, 0)->XCoord(), -5); },
       [](TAnchorDocument& f) {
         ASSERT_EQ(f.Glyph(1).AnchorSelection().Count(), 1);
         EXPECT_EQ(f.Glyph(1).AnchorSelection()[0].AnchorClassIndex, 0);
       }},
      {"the cursive class is recorded as -1", 3, nullptr,
       [](TAnchorDocument& f) {
         f.Doc.AddAnchor(f.Glyph(3), *f.Regular, *f.Font.FeatureSet().AnchorClasses().EntryExitClass(), true, 0, 1, 2);
       },
       "Glyph 3 - Add Anchor",
       [](TAnchorDocument& f) {
         EXPECT_TRUE(TOTGPOSAnchor::IsSet(f.Find(3, f.Regular, -1, true)));
         EXPECT_EQ(f.Glyph(3).AnchorSelection()[0].AnchorClassIndex, -1);
       },
       nullptr},
      {"a further cursive class (of a lookup whose anchors differ) is recorded by its id", 3,
       [](TAnchorDocument& f) { f.Font.FeatureSet().AnchorClasses().CreateCursiveClass(); },
       [](TAnchorDocument& f) {
         f.Doc.AddAnchor(f.Glyph(3), *f.Regular, *f.Font.FeatureSet().AnchorClasses().CursiveClass(1), false, 0, 7, 8);
       },
       "Glyph 3 - Add Anchor",
       [](TAnchorDocument& f) {
         EXPECT_TRUE(TOTGPOSAnchor::IsSet(f.Find(3, f.Regular, -2, false)));
         EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(3, f.Regular, -1, false)));
         EXPECT_EQ(f.Glyph(3).AnchorSelection()[0].AnchorClassIndex, -2);
       },
       [](TAnchorDocument& f) { EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(3, f.Regular, -2, false))); }},
  };
  for (const TAnchorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnchorDocument f;
    if (c.Arrange) c.Arrange(f);
    // Undo replays select anchors; the selection's state before the step is
    // not recorded, so the snapshots compare the anchors and the types.
    auto anchorsOnly = [&] { return f.AnchorSnap(c.Glyph, false); };
    const std::vector<uint8_t> before = anchorsOnly();
    c.Act(f);
    ASSERT_EQ(f.Steps(), 1);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), c.Title);
    if (c.AfterDo) c.AfterDo(f);
    const std::vector<uint8_t> done = anchorsOnly();
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(anchorsOnly() == before);
    if (c.AfterUndo) c.AfterUndo(f);
    const std::vector<uint8_t> undone = f.AnchorSnap(c.Glyph);
    f.Doc.PerformRedo(1);
    EXPECT_TRUE(anchorsOnly() == done);
    if (c.AfterDo) c.AfterDo(f);
    f.Doc.PerformUndo(1);
    EXPECT_TRUE(f.AnchorSnap(c.Glyph) == undone);
    EXPECT_EQ(f.Doc.UndoRedoRepeat().UndoCount(), 0);
  }
}

// A referenced anchor asks first: Yes with the box ticked deletes and turns
// the warning off (the next delete asks nothing); No with the box ticked
// deletes nothing, records nothing and keeps the warning on.
TEST(AnchorCommands, ReferencedAnchorsAskBeforeTheyAreDeleted) {
  {
    TAnchorDocument f;
    f.Anchors().ReferenceAnchor(&f.Glyph(1), f.Top, false, 0);
    f.UI.Answer = {mrNo, false};
    f.SelectAnchors(1, {0});
    const std::vector<uint8_t> before = f.AnchorSnap(1);
    EXPECT_FALSE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular));
    EXPECT_EQ(f.UI.Questions, 1);
    EXPECT_EQ(f.UI.Title, "Confirm delete anchor");
    EXPECT_EQ(f.UI.Message,
              "You are about to delete one or more anchors used by OpenType layout features. Do you want to continue?");
    EXPECT_TRUE(f.Settings.WarnBeforeAnchorDelete);
    EXPECT_EQ(f.Steps(), 0);
    EXPECT_TRUE(f.AnchorSnap(1) == before);
    // Cancel (Escape) counts as No.
    f.UI.Answer = {mrCancel, true};
    EXPECT_FALSE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular));
    EXPECT_EQ(f.Steps(), 0);
  }
  {
    TAnchorDocument f;
    f.Anchors().ReferenceAnchor(&f.Glyph(1), f.Top, false, 0);
    f.Anchors().ReferenceAnchor(&f.Glyph(1), f.Bottom, false, 0);
    f.UI.Answer = {mrYes, false};
    f.SelectAnchors(1, {0});
    EXPECT_TRUE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular));
    EXPECT_EQ(f.UI.Questions, 1);
    EXPECT_FALSE(f.Settings.WarnBeforeAnchorDelete);
    EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(1, f.Regular, 0)));
    f.SelectAnchors(1, {1});
    EXPECT_TRUE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular));
    EXPECT_EQ(f.UI.Questions, 1);
    EXPECT_EQ(f.Steps(), 2);
  }
  {
    // Without a host that can ask, the answer is No.
    TAnchorDocument f;
    TRecordingUI headless;
    f.Anchors().ReferenceAnchor(&f.Glyph(1), f.Top, false, 0);
    f.SelectAnchors(1, {0});
    EXPECT_FALSE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular));
    EXPECT_TRUE(TOTGPOSAnchor::IsSet(f.Find(1, f.Regular, 0)));
  }
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// The program's host shows the wide warning dialog: the user ticks "Don't
// show this warning again" and presses Yes; the anchor goes and the warning
// is off.
TEST(AnchorCommands, TheQtHostAsksWithTheWideWarning) {
  App();
  TAnchorDocument f;
  TQtDocumentUI host(nullptr);
  f.Anchors().ReferenceAnchor(&f.Glyph(1), f.Top, false, 0);
  f.SelectAnchors(1, {0});
  QString title, message;
  bool noEnabled = true;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    message = dialog->findChild<QLabel*>("lblMessage")->text();
    dialog->findChild<QCheckBox*>("cbDontShowAgain")->click();
    noEnabled = dialog->findChild<QPushButton*>("btnNo")->isEnabled();
    dialog->findChild<QPushButton*>("btnYes")->click();
  });
  EXPECT_TRUE(f.Doc.DeleteAnchors(f.Glyph(1), *f.Regular));
  EXPECT_EQ(title.toStdString(), "Confirm delete anchor");
  EXPECT_EQ(message.toStdString(),
            "You are about to delete one or more anchors used by OpenType layout features. Do you want to continue?");
  EXPECT_FALSE(noEnabled);
  EXPECT_FALSE(f.Settings.WarnBeforeAnchorDelete);
  EXPECT_FALSE(TOTGPOSAnchor::IsSet(f.Find(1, f.Regular, 0)));
}

// Two drags: two steps, each undone to its own start and selecting the
// anchor; under group undo one step, undone to the first start.
TEST(AnchorCommands, DragsUndoToTheirOwnStartsOrMerge) {
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "separate");
    TAnchorDocument f;
    f.Doc.UndoRedoRepeat().SetAllowGroupUndo(merge);
    f.SelectAnchors(1, {});
    f.Doc.ModifyAnchor(f.Glyph(1), *f.Regular, 0, false, 0, 260, 710);
    f.Doc.ModifyAnchor(f.Glyph(1), *f.Regular, 0, false, 0, 270, 720);
    EXPECT_EQ(f.Steps(), merge ? 1 : 2);
    f.Doc.PerformUndo(1);
    EXPECT_EQ(f.Find(1, f.Regular, 0)->XCoord(), merge ? 250 : 260);
    ASSERT_EQ(f.Glyph(1).AnchorSelection().Count(), 1);
    EXPECT_EQ(f.Glyph(1).AnchorSelection()[0].AnchorClassIndex, 0);
    if (!merge) {
      f.Doc.PerformUndo(1);
      EXPECT_EQ(f.Find(1, f.Regular, 0)->XCoord(), 250);
      EXPECT_EQ(f.Find(1, f.Regular, 0)->YCoord(), 700);
    }
    f.Doc.PerformRedo(merge ? 1 : 2);
    EXPECT_EQ(f.Find(1, f.Regular, 0)->XCoord(), 270);
  }
}

TEST(AnchorCommands, TitlesEmptyStepsAndRefusedValues) {
  TAnchorDocument f;
  f.Font.AddVariationAxis(-1, false);
  ASSERT_TRUE(f.Font.IsVariable());
  f.Doc.AddAnchor(f.Glyph(7), *f.Bold, *f.Top, false, 0, 1, 1);
  f.Doc.ModifyAnchor(f.Glyph(7), *f.Bold, 0, false, 0, 5, 5);
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 7 - Bold - Modify Anchor");
  EXPECT_EQ(f.Doc.UndoRedoRepeat().GetUndoName(1), "Glyph 7 - Bold - Add Anchor");

  // A key without an anchor: an empty step, undone and redone without change.
  const std::vector<uint8_t> before = f.AnchorSnap(6);
  f.Doc.ModifyAnchor(f.Glyph(6), *f.Regular, 1, true, 0, 5, 5);
  EXPECT_EQ(f.Steps(), 3);
  f.Doc.PerformUndo(1);
  f.Doc.PerformRedo(1);
  EXPECT_TRUE(f.AnchorSnap(6) == before);

  // Values the anchor cannot hold, and a class of another font, change
  // nothing and record nothing.
  TAnchorClass stranger("stranger");
  EXPECT_THROW(f.Doc.ModifyAnchor(f.Glyph(1), *f.Regular, 0, false, 0, 40000, 0), EWriteException);
  EXPECT_THROW(f.Doc.AddAnchor(f.Glyph(1), *f.Regular, *f.Top, false, 0, 0, -32769), EWriteException);
  EXPECT_THROW(f.Doc.AddAnchor(f.Glyph(1), *f.Regular, stranger, false, 0, 0, 0), EListError);
  EXPECT_THROW(f.Doc.AddAnchor(f.Glyph(1), *f.Regular, *f.Top, false, -1, 0, 0), EListError);
  EXPECT_EQ(f.Steps(), 3);
  EXPECT_EQ(f.Find(1, f.Regular, 0)->XCoord(), 250);
}

// A history that names an anchor no longer there, or a class that is gone,
// does not fit the font: the replay raises the misfit error and the
// history is cleared.
TEST(AnchorCommands, ReplaysThatDoNotFitRaiseTheMisfitError) {
  TAnchorDocument f;
  f.Doc.ModifyAnchor(f.Glyph(1), *f.Regular, 1, false, 0, 1, 1);
  // The anchor disappears behind the history's back.
  f.Font.BeginUpdate();
  f.Anchors().DeleteAnchor(&f.Glyph(1), f.Bottom, false, 0, f.Regular);
  f.Font.EndUpdate();
  EXPECT_THROW(f.Doc.PerformUndo(1), FontException);
  EXPECT_EQ(f.Steps(), 0);

  TAnchorDocument g;
  TMemoryStream record;
  WriteInt32(record, 1);
  WriteInt32(record, 0);
  WriteInt32(record, 9);  // no class 9
  WriteBoolean(record, false);
  WriteInt32(record, 0);
  WriteInt32(record, 1);
  WriteInt32(record, 1);
  WriteUInt8(record, 1);
  record.SetPosition(0);
  const std::vector<uint8_t> before = g.AnchorSnap(1);
  try {
    g.Doc.RestoreAnchorInsert(nullptr, record);
    ADD_FAILURE() << "no misfit";
  } catch (const FontException& e) {
    EXPECT_STREQ(e.what(), kUndoHistoryMisfit);
  }
  EXPECT_TRUE(g.AnchorSnap(1) == before);
}

// Noto Sans: a base glyph's anchor for marks above moved and exported; the
// exported mark-to-base record carries the new coordinate (fontTools), and
// after undo the exported GPOS equals the export before the move.
TEST(AnchorCommands, ARealFontsMarkToBaseAnchorMovesAndUndoesInTheExport) {
  constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  VC_REQUIRE_FILE(kNoto);
  TTempFolder folder("vc-anchor-export");
  setenv("XDG_CONFIG_HOME", (folder.Path() + "/config").c_str(), 1);
  std::unique_ptr<TTestDocument> doc = ImportFont(kNoto);
  TFontContainer& font = doc->FontContainer();
  auto exportTo = [&](const std::string& aName) {
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = TGlyphNameStyle::gnsProduction;
    TOpenTypeExporter exporter(font, options, nullptr);
    TMemoryStream stream;
    exporter.ExportToStream(stream);
    return folder.Write(aName, stream.Bytes());
  };
  // "a" and the class its marks above attach with: the oracle names the
  // class by the base anchor's original coordinate.
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font.GlyphByName("a", a) && a);
  const TOracleResult found = RunOracleCached("document/oracle/anchor_colour.py", {"markbase", kNoto, "a"});
  ASSERT_EQ(found.Status, 0) << found.Output;
  ASSERT_FALSE(found.Lines().empty());
  // "x y" of a's base anchor of the first mark-to-base class that holds it.
  int ox = 0, oy = 0;
  ASSERT_EQ(sscanf(found.Lines()[0].c_str(), "%d %d", &ox, &oy), 2);
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TAnchorClassList& classes = font.FeatureSet().AnchorClasses();
  int32_t classIndex = -2;
  for (int32_t c = 0; c < classes.Count() && classIndex == -2; ++c) {
    const TOTGPOSAnchor* anchor = font.FeatureSet().Anchors().FindAnchor(a, classes.Items(c), false, 0, master);
    if (TOTGPOSAnchor::IsSet(anchor) && anchor->XCoord() == ox && anchor->YCoord() == oy) classIndex = c;
  }
  ASSERT_NE(classIndex, -2) << "no class holds a's anchor at " << ox << " " << oy;
  const std::string before = exportTo("before.ttf");
  doc->ModifyAnchor(*a, *master, classIndex, false, 0, ox + 37, oy + 11);
  const std::string moved = exportTo("moved.ttf");
  doc->PerformUndo(1);
  const std::string after = exportTo("after.ttf");
  const TOracleResult r = RunOracle("document/oracle/anchor_colour.py",
                                    {"markbase-check", before, moved, after, "a", std::to_string(ox),
                                     std::to_string(oy), std::to_string(ox + 37), std::to_string(oy + 11)});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"moved ok", "undo ok"}));
}

}  // namespace
}  // namespace vc::testing

// Importing files into layers, with a recording importer and tracer: the
// kinds by extension, one file per layer over three glyphs (a glyph
// without the shown layer consuming its file), a failing file stopping the
// later glyphs after the question, files without a reader, and the fit of
// vector artwork.

#include <gtest/gtest.h>

#include <algorithm>

#include "action_test_support.h"
#include "document/font_actions_import.h"
#include "geometry/outline_contours.h"
#include "outline/outline_elements.h"
#include "runtime/kbl_dialogs.h"

namespace vc {
namespace testing {
namespace {

// Each call is recorded as "<kind> <file>"; a file whose name holds "bad"
// raises, "unsupported" answers false, "cancel" cancels the tracing.
class TRecordingImporter : public IElementFileImporter, public IRasterImageTracer {
public:
  // Installing returns the object that was active before, and both are kept so the destructor can
  // put them back. Tests only have to declare the importer as a local variable.
  TRecordingImporter() {
    fPreviousImporter = InstallElementFileImporter(this);
    fPreviousTracer = InstallRasterImageTracer(this);
  }
  // Without this the global hooks would still point at a destroyed object once the test returns.
  ~TRecordingImporter() override {
    InstallElementFileImporter(fPreviousImporter);
    InstallRasterImageTracer(fPreviousTracer);
  }
  std::vector<std::string> Calls;
  // Kinds answered as not read.
  std::vector<TElementFileKind> Missing;
  // Missing starts empty, so every kind counts as read until a test lists one.
  bool ImportsKind(TElementFileKind aKind) const override {
    return std::find(Missing.begin(), Missing.end(), aKind) == Missing.end();
  }
  void ImportGlyphFile(TFontContainer&, int32_t aGlyphIndex, const std::string& aFileName,
                       TOutlineElements& aElements) override {
    // The call is recorded before Check can raise, so a failing file still shows up in Calls. The
    // other readers keep the same order.
    Calls.push_back("glif " + aFileName + " for " + std::to_string(aGlyphIndex));
    Check(aFileName);
    aElements.AddPath(Box(0, 0));
  }
  void ImportSVGFile(const std::string& aFileName, TOutlineContours& aContours) override {
    Calls.push_back("svg " + aFileName);
    Check(aFileName);
    // The contour list takes ownership of the released box. The box stands away from the origin so
    // that a test can see whether the artwork was moved.
    aContours.Add(Box(100, 600).release());
  }
  bool ImportPDFFile(const std::string& aFileName, TOutlineContours& aContours) override {
    Calls.push_back("pdf " + aFileName);
    Check(aFileName);
    // A false answer is a third outcome beside success and an exception: no contour is added and
    // nothing is raised.
    if (aFileName.find("unsupported") != std::string::npos) return false;
    aContours.Add(Box(100, 600).release());
    return true;
  }
  void ImportEPSFile(const std::string& aFileName, TOutlineContours& aContours) override {
    Calls.push_back("eps " + aFileName);
    Check(aFileName);
    aContours.Add(Box(100, 600).release());
  }
  bool TraceImage(TFontContainer&, const std::string& aFileName, bool aShowUI, TOutlineContours& aContours) override {
    // aShowUI only changes the recorded word, so a test can tell from Calls whether the flag
    // reached the tracer.
    Calls.push_back(std::string(aShowUI ? "dialog " : "trace ") + aFileName);
    Check(aFileName);
    if (aFileName.find("cancel") != std::string::npos) return false;
    aContours.Add(Box(0, 0).release());
    return true;
  }

private:
  static void Check(const std::string& aFileName) {
    if (aFileName.find("bad") != std::string::npos)
      throw FontException("Vector data format is either not valid or contains unsupported features.");
  }
  // A square of 50 units whose points run from (x, y) up, across and down. Point 2 is therefore
  // the corner opposite the start, (x + 50, y + 50), which the fitting test reads to measure the
  // scale.
  static std::unique_ptr<TContour> Box(double x, double y) {
    return MakeContour(TBezierCurve::bcQuadraticTTF,
                       {{x, y, true}, {x, y + 50, true}, {x + 50, y + 50, true}, {x + 50, y, true}});
  }
  IElementFileImporter* fPreviousImporter;
  IRasterImageTracer* fPreviousTracer;
};

// Counts the dialogs and answers them with aAnswer.
class TDialogs {
public:
  explicit TDialogs(int aAnswer = mrNo) {
    // The function captures this object by pointer, so it must be removed before the object goes
    // away. The answer is captured by value.
    SetMessageDlgFunction([this, aAnswer](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons aButtons, int) {
      Messages.push_back(aMessage);
      Buttons.push_back(aButtons);
      return aAnswer;
    });
  }
  ~TDialogs() {
    // Both functions are set to empty, not to what was installed before. Once an inner TDialogs
    // has ended, an outer one records no further messages.
    SetMessageDlgFunction({});
    SetOpenUrlFunction({});
  }
  std::vector<std::string> Messages;
  std::vector<TMsgDlgButtons> Buttons;
};

// Two masters; glyphs "g1", "g2", "g3" with a Regular layer each and a
// Bold layer in "g1" and "g3" only.
struct TImportFont {
  TTestDocument Doc;
  // Font refers into Doc, so Doc has to be declared first: members are initialised in the order of
  // their declaration.
  TFontContainer& Font = Doc.FontContainer();
  TFontMaster* Regular = nullptr;
  TFontMaster* Bold = nullptr;
  std::vector<TGlyphContainer*> Glyphs;
  TImportFont() {
    EnsureReferenceData();
    Font.Init(false, 0);
    Font.BeginUpdate();
    // The em size matters to the fitting test, where 1000 units against 500 pixels per em give a
    // scale of 2.
    Font.GlobalMetrics().fUnitsPerEm = 1000;
    Regular = Font.FontMasters().DefaultMaster();
    Bold = Font.FontMasters().AddMaster();
    for (const char* name : {"g1", "g2", "g3"}) {
      TGlyphContainer* g = Font.AddGlyph();
      g->SetName(name);
      g->Layers()->ForceMaster(Regular, false);
      if (std::string(name) != "g2") g->Layers()->ForceMaster(Bold, false);
      Glyphs.push_back(g);
    }
    Font.EndUpdate();
    // Imports target the active layer, so they go to Regular unless a test shows another master.
    Font.LayerInstance().SetLayer(Regular);
  }
  int32_t Count(int aGlyph, TFontMaster* aMaster) {
    TGlyphLayerNew* layer = Glyphs[static_cast<size_t>(aGlyph)]->Layers()->FindByMaster(aMaster);
    // -1 means the glyph has no layer for the master, while 0 means the layer is there but empty.
    return layer ? layer->Outline().Elements().Count() : -1;
  }
};

class FileImports : public ActionTest {
protected:
  TImportFont f;
  TActionSteps::TPerformed Import(TActionSteps& aDriver, const std::vector<std::string>& aFiles, bool aOnePerLayer,
                                  bool aShowUI = false, TAppSettings* aSettings = nullptr) {
    // The action lives only for this call and gets the file list by pointer, so aFiles must last
    // until Perform returns. What a test keeps for undoing is the returned record.
    TActionOutlineImportFromFiles import(&f.Font, TActionType::atOutlineImportFromFiles,
                                         TSelectionTarget::stActiveLayer);
    import.SetFiles(&aFiles);
    import.SetOnePerLayer(aOnePerLayer);
    import.SetShowUI(aShowUI);
    import.SetExchangeSettings(aSettings);
    return aDriver.Perform(import);
  }
};

TEST_F(FileImports, KindsComeFromTheLowerCaseExtension) {
  using K = TElementFileKind;
  // Case does not matter, and only the last path part counts: the dot in "dir.svg/file" belongs to
  // the folder. A name without a known extension falls to the raster kind.
  const std::pair<const char*, K> cases[] = {
      {"a.glif", K::efkGlif}, {"A.GLIF", K::efkGlif}, {"x/b.svg", K::efkSVG}, {"c.ai", K::efkPDF},
      {"c.Pdf", K::efkPDF},   {"d.eps", K::efkEPS},   {"d.ps", K::efkEPS},    {"e.iges", K::efkIGES},
      {"e.IGS", K::efkIGES},  {"f.png", K::efkRaster}, {"noext", K::efkRaster}, {"dir.svg/file", K::efkRaster},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(ElementFileKind(name), kind) << name;
}

TEST_F(FileImports, OneFilePerLayerKeepsTheFilesInOrderOverSkippedGlyphs) {
  TRecordingImporter importer;
  TActionSteps driver(f.Font);
  for (TGlyphContainer* g : f.Glyphs) driver.Selection.SetSelected(g->GlyphIndex(), true);
  // Bold is shown because "g2" lacks it, which leaves a gap in the middle of the three selected
  // glyphs.
  f.Font.LayerInstance().SetLayer(f.Bold);
  const std::vector<std::string> files = {"one.glif", "two.svg", "three.IGES"};
  TActionOutlineImportFromFiles import(&f.Font, TActionType::atOutlineImportFromFiles, TSelectionTarget::stActiveLayer);
  import.SetFiles(&files);
  import.SetOnePerLayer(true);
  // The importer is called for the first perform only. Undoing and redoing add nothing to Calls,
  // so the two entries expected below also show that replays do not read the files again.
  const TRoundTrip r = RoundTrip(driver, f.Font, import);
  ASSERT_TRUE(r.Performed.Recorded);
  // "g2" has no Bold layer: it is skipped and consumes "two.svg".
  EXPECT_EQ(importer.Calls, (std::vector<std::string>{"glif one.glif for " + std::to_string(f.Glyphs[0]->GlyphIndex()),
                                                      "trace three.IGES"}));
  // The round trip ends with the import undone. Replaying Undo2 brings it back, so the counts can
  // be checked.
  driver.Replay(r.Undo2);
  EXPECT_EQ(f.Count(0, f.Bold), 1);
  EXPECT_EQ(f.Count(1, f.Bold), -1);
  EXPECT_EQ(f.Count(2, f.Bold), 1);
  f.Font.LayerInstance().SetLayer(f.Regular);
}

TEST_F(FileImports, AFailedFileAsksAndStopsTheLaterGlyphs) {
  TRecordingImporter importer;
  TDialogs dialogs(mrYes);
  std::vector<std::string> opened;
  SetOpenUrlFunction([&](const std::string& aUrl) { opened.push_back(aUrl); });
  TActionSteps driver(f.Font);
  for (TGlyphContainer* g : f.Glyphs) driver.Selection.SetSelected(g->GlyphIndex(), true);
  // "one.svg" fills "g1", "bad.eps" raises at "g2", and "three.svg" is never opened for "g3". The
  // step is still recorded because "g1" has changed, and its replay below empties that layer
  // again.
  const TActionSteps::TPerformed done = Import(driver, {"one.svg", "bad.eps", "three.svg"}, true);
  ASSERT_TRUE(done.Recorded);
  EXPECT_EQ(importer.Calls, (std::vector<std::string>{"svg one.svg", "eps bad.eps"}));
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages[0].find("import image bad.eps."), std::string::npos);
  // The reader's own message stands under the question.
  EXPECT_NE(dialogs.Messages[0].find("?\n\nVector data format is either not valid or contains unsupported features."),
            std::string::npos);
  EXPECT_TRUE(dialogs.Buttons[0].Contains(TMsgDlgBtn::mbYes));
  // Answering yes to the question opens the support page, exactly once.
  EXPECT_EQ(opened, std::vector<std::string>{kImportSupportPage});
  EXPECT_EQ(f.Count(0, f.Regular), 1);
  EXPECT_EQ(f.Count(1, f.Regular), 0);
  EXPECT_EQ(f.Count(2, f.Regular), 0);
  driver.Replay(done.Record);
  EXPECT_EQ(f.Count(0, f.Regular), 0);
}

TEST_F(FileImports, AllFilesIntoEachLayerAndTheOutcomesOfEachKind) {
  TRecordingImporter importer;
  TDialogs dialogs;
  TActionSteps driver(f.Font);
  driver.Selection.SetSelected(f.Glyphs[0]->GlyphIndex(), true);
  TAppSettings settings;
  // 1000 units per em over 500 pixels per em scale the artwork by 2, so the 50 unit box becomes
  // 100 wide. It moves to the origin even with the repositioning setting off.
  settings.VectorImageEPSPixelsPerEm = 500;
  settings.VectorImageEPSForceRepositioning = false;
  const TActionSteps::TPerformed done =
      Import(driver, {"a.svg", "b.unsupported.pdf", "c.ps", "d.png"}, false, true, &settings);
  ASSERT_TRUE(done.Recorded);
  EXPECT_EQ(importer.Calls, (std::vector<std::string>{"svg a.svg", "pdf b.unsupported.pdf", "eps c.ps", "dialog d.png"}));
  // The unsupported PDF is told about and counts as done.
  EXPECT_EQ(dialogs.Messages, std::vector<std::string>{"Vector data format not supported."});
  // This reference is used again at the end of the test, after a replay and three more imports, so
  // it relies on the layer keeping the same element list.
  TOutlineElements& e = f.Glyphs[0]->Layers()->FindByMaster(f.Regular)->Outline().Elements();
  // Four files give three elements: the SVG, the EPS and the traced image, in file order. The PDF
  // adds none, which makes the traced image e[2].
  ASSERT_EQ(e.Count(), 3);
  // Vector artwork is fitted: (100, 600) moves to the origin, scale 2.
  const TContour& svg = e[0]->AsPath()->Contour();
  EXPECT_EQ(svg[0]->Coordinate.X, 0);
  EXPECT_EQ(svg[0]->Coordinate.Y, 0);
  EXPECT_EQ(svg[2]->Coordinate.X, 100);
  // Traced artwork is not.
  EXPECT_EQ(e[2]->AsPath()->Contour()[2]->Coordinate.X, 50);
  // Undoing empties the layer, so the cases below start from nothing and the final count of 0
  // shows that none of them added anything.
  driver.Replay(done.Record);

  // A cancelled tracing and a file kind without a reader fail the layer.
  {
    SCOPED_TRACE("cancelled tracing");
    TDialogs told;
    const TActionSteps::TPerformed failed = Import(driver, {"cancel.png"}, false, true);
    ASSERT_TRUE(failed.Recorded);
    // The step is recorded even though the layer failed, and the last byte of its data is 0.
    // Cancelling is the user's choice, so no message is shown.
    EXPECT_EQ(failed.Record.Data.back(), 0) << "nothing added";
    EXPECT_TRUE(told.Messages.empty());
  }
  {
    SCOPED_TRACE("no reader");
    IElementFileImporter* previous = InstallElementFileImporter(nullptr);
    TDialogs told;
    const TActionSteps::TPerformed failed = Import(driver, {"x.svg"}, false, true);
    // The importer goes back before the assertions, because a failing ASSERT leaves the test at
    // once and would skip it.
    InstallElementFileImporter(previous);
    ASSERT_TRUE(failed.Recorded);
    EXPECT_EQ(failed.Record.Data.back(), 0);
    EXPECT_EQ(told.Messages, std::vector<std::string>{"Importing .svg files is not available yet"});
  }
  {
    SCOPED_TRACE("a kind the importer does not read");
    // Here an importer is installed but declines the kind through ImportsKind. The user gets the
    // same message as with no importer at all, with the extension of the file in it.
    importer.Missing = {TElementFileKind::efkEPS};
    TDialogs told;
    const TActionSteps::TPerformed failed = Import(driver, {"x.eps"}, false, true);
    importer.Missing.clear();
    ASSERT_TRUE(failed.Recorded);
    EXPECT_EQ(failed.Record.Data.back(), 0);
    EXPECT_EQ(told.Messages, std::vector<std::string>{"Importing .eps files is not available yet"});
  }
  EXPECT_EQ(e.Count(), 0);
}

}  // namespace
}  // namespace testing
}  // namespace vc

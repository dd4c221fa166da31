// The document's write side and the conversions of a loaded font: project
// saves and the undo history's modified marker, the source writers (doubles
// in their slots, the .glyphs writer's own thread) and the font test window
// through a double, the desktop and web font
// tests with their temporary files, the preview page's fragments against
// fontTools, the template-font conversion, new projects, the encoding
// conversions and the variation sequences' undo step, and the Qt progress
// window cancelling a large collection face.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/qt/document_ui_qt.h"
#include "document_test_support.h"
#include "export/open_type_exporter.h"
#include "export/qt/web_font_demo.h"
#include "fontdata/fontglobalmetrics.h"
#include "model/vellumcraft_project.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/threading_synchronize_qt.h"
#include "runtime/kbl_system.h"
#include "runtime/streams_stream.h"
#include "runtime/threading_progressthread.h"
#include "runtime/utils_clock.h"
#include "runtime/utils_meminifileex.h"
#include "sources/glyphs_export_thread.h"
#include "platform/file_io.h"
#include "support/file_whole.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"
#include "variation/variation_metrics.h"

namespace vc {
namespace testing {
namespace {

constexpr const char* kOracle = "document/oracle/open_save_export.py";
constexpr const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The oracle script builds the fixture fonts on the first call, and later calls return the same
// folder. The static is set only if the lambda returns, so after a failed run the next caller
// tries again instead of reading a half-built folder.
const std::string& Fixtures() {
  static TTempFolder* folder = [] {
    auto* f = new TTempFolder("vc-save-fixtures");
    const TOracleResult r = RunOracle(kOracle, {"fixtures", f->Path()});
    if (r.Status != 0) throw std::runtime_error("fixture oracle failed: " + r.Output);
    return f;
  }();
  return folder->Path();
}

// Turns a failed load into an exception that carries the path and the status text, so a test stops
// at the load itself and not at some later expectation about an empty document.
std::unique_ptr<TTrueTypeFontManager> Open(const std::string& aPath) {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TActionStatus status;
  doc->LoadFontFromFileEx(aPath, status);
  if (!status.StatusSucceeded()) throw std::runtime_error(aPath + ": " + status.fInfo);
  return doc;
}

// A worker whose body is a callable handed in by the test. An exception from the callable leaves
// DoWork and is left to the base class to handle.
class TDoubleWorker : public TProgressThreadEx {
public:
  explicit TDoubleWorker(std::function<void()> aWork) : TProgressThreadEx("TDoubleWorker"), fWork(std::move(aWork)) {}
  // The thread has to be stopped here and not in the base destructor: by the time the base
  // destructor runs, fWork and this class's DoWork are already gone.
  ~TDoubleWorker() override { DestroyThread(); }

protected:
  void DoWork() override {
    // An empty function counts as a worker with nothing to do. Calling it unchecked would throw
    // std::bad_function_call.
    if (fWork) fWork();
  }

private:
  std::function<void()> fWork;
};

// Catches the message dialogs for as long as it lives and answers them with mrOk, so no test waits
// for a user. The hook holds this object's address, so the object must stay where it is. The
// destructor installs an empty function, not the one that was there before, so two of these must
// not be nested.
struct TRecordedDialogs {
  std::vector<std::string> Messages;
  TRecordedDialogs() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Messages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
  }
  ~TRecordedDialogs() { SetMessageDlgFunction({}); }
};

class FontSave : public ActionTest {};

// ---------------------------------------------------------------------------
// Project saves

TEST_F(FontSave, OnlyASuccessfulProjectSaveClearsTheModifiedMarker) {
  TTempFolder tmp;
  auto doc = Open(Fixtures() + "/colr.ttf");
  doc->ConvertToSymbol();  // one undo step
  ASSERT_TRUE(doc->UndoRedoRepeat().Modified());

  // A folder that cannot exist (its parent is a file): the save fails.
  tmp.Write("file", "x");
  doc->Project().SetFileName(tmp.Path() + "/file/font.vlp");
  // The failed save must leave the marker set, because the undo step is still not on disk.
  EXPECT_FALSE(doc->SaveFontToProject(false));
  EXPECT_TRUE(doc->UndoRedoRepeat().Modified());

  const std::string path = tmp.Path() + "/font.vlp";
  doc->Project().SetFileName(path);
  EXPECT_TRUE(doc->SaveFontToProject(false));
  EXPECT_FALSE(doc->UndoRedoRepeat().Modified());
  EXPECT_TRUE(std::filesystem::exists(path));

  // With a backup: the previous file moves to .bck first.
  const std::uintmax_t size = std::filesystem::file_size(path);
  // The size was read before this call because the call moves that file away. The backup takes the
  // project's name with .bck in place of .vlp, so font.vlp becomes font.bck.
  EXPECT_TRUE(doc->SaveFontToProject(true));
  EXPECT_EQ(std::filesystem::file_size(tmp.Path() + "/font.bck"), size);
}

// ---------------------------------------------------------------------------
// Source writers

TEST_F(FontSave, SourceWritersRunTheirSlotsOrReportTheyAreMissing) {
  auto doc = Open(Fixtures() + "/colr.ttf");
  {
    // No exporter is registered at this point, so the three saves each return false and leave one
    // message.
    TRecordedDialogs dialogs;
    EXPECT_FALSE(doc->SaveFontToUFO("/tmp/x.ufo"));
    EXPECT_FALSE(doc->SaveFontToDesignspace("/tmp/x"));
    EXPECT_FALSE(doc->SaveFontToGlyphs("/tmp/x.glyphs"));
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>(3, "Not available yet."));
  }
  std::vector<std::string> calls;
  // Captured by reference all the way into the worker, so setting it further down makes the next
  // worker raise without registering the slots again.
  bool fail = false;
  const auto work = [&] { return std::make_unique<TDoubleWorker>([&fail] { if (fail) throw FontException("no"); }); };
  RegisterUFOExporter([&](TFontContainer& aFont, TFontMaster* aMaster, TMemIniFileEx& aSettings, const std::string& aFolder)
                          -> std::unique_ptr<TProgressThreadEx> {
    // Addresses are compared, not contents: the exporter has to receive the document's own
    // container, default master and export settings, not copies of them.
    EXPECT_EQ(&aFont, &doc->FontContainer());
    EXPECT_EQ(aMaster, doc->FontContainer().FontMasters().DefaultMaster());
    EXPECT_EQ(&aSettings, &doc->Project().ExportSettings());
    calls.push_back("ufo " + aFolder);
    return work();
  });
  RegisterDesignspaceExporter([&](TFontContainer&, TMemIniFileEx&, const std::string& aFolder)
                                  -> std::unique_ptr<TProgressThreadEx> {
    calls.push_back("designspace " + aFolder);
    return work();
  });
  // The .glyphs slot with the program's thread: the document's answer is
  // whether the file was written; an abort the writer noticed is a false.
  bool abortFirst = false;
  RegisterGlyphsExporter([&](TFontContainer& aFont, TMemIniFileEx& aSettings, const std::string& aFile)
                             -> std::unique_ptr<TProgressThreadEx> {
    // The file name alone is logged, because the temporary folder in front of it differs from run
    // to run.
    calls.push_back("glyphs " + platform::ExtractName(aFile));
    auto thread = std::make_unique<TGlyphsExportThread>(aFont, &aSettings, aFile);
    // The abort is requested before the document receives the worker, so the outcome does not
    // depend on how fast the writer runs.
    if (abortFirst) thread->Abort();
    return thread;
  });
  TTempFolder tmp;
  EXPECT_TRUE(doc->SaveFontToUFO("/tmp/a.ufo"));
  EXPECT_TRUE(doc->SaveFontToDesignspace("/tmp/b"));
  EXPECT_TRUE(doc->SaveFontToGlyphs(tmp.Path() + "/c.glyphs"));
  // The 22 characters are the brace, a carriage return and line feed, and the 19 characters of the
  // version line. The check therefore fixes the line ending as well as the format version.
  EXPECT_EQ(ReadFileWhole(tmp.Path() + "/c.glyphs").substr(0, 22), "{\r\n.formatVersion = 3;");
  abortFirst = true;
  // An aborted write has two visible results: the call answers false, and no file is left under
  // the requested name.
  EXPECT_FALSE(doc->SaveFontToGlyphs(tmp.Path() + "/e.glyphs"));
  EXPECT_FALSE(std::filesystem::exists(tmp.Path() + "/e.glyphs"));
  fail = true;
  // The FontException raised in the worker does not reach the caller here. The document turns it
  // into a false result.
  EXPECT_FALSE(doc->SaveFontToUFO("/tmp/d.ufo"));
  // Aborted and failed saves are in the list too, which shows that their slots were reached. The
  // three saves made before registration left no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"ufo /tmp/a.ufo", "designspace /tmp/b", "glyphs c.glyphs",
                                             "glyphs e.glyphs", "ufo /tmp/d.ufo"}));
  // The registered lambdas refer to locals of this test, so the slots must be emptied before those
  // locals go out of scope.
  RegisterUFOExporter({});
  RegisterDesignspaceExporter({});
  RegisterGlyphsExporter({});
}

TEST_F(FontSave, WebExportWritesTheFilesItsSettingsName) {
  TTempFolder tmp;
  auto doc = Open(Fixtures() + "/colr.ttf");
  ConfirmExportFolder(tmp.Path());
  doc->Project().ExportSettings().WriteString("options.woff", "path", tmp.Path());
  ASSERT_TRUE(doc->ExportFontWoff());
  std::vector<std::string> extensions;
  for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) extensions.push_back(e.path().extension());
  // A directory iterator promises no order, so the extensions are sorted before they are compared.
  std::sort(extensions.begin(), extensions.end());
  EXPECT_EQ(extensions, (std::vector<std::string>{".woff", ".woff2"}));
}

// ---------------------------------------------------------------------------
// The desktop font test

struct TFontTestDouble : IFontTestHost {
  // Calls in the order they arrive. The tests compare the whole list, so the font must be added
  // before the window shows and removed after it.
  std::vector<std::string> Log;
  std::string Folder;
  mode_t FolderMode = 0;
  std::vector<std::string> Names;  // the oracle's reading of the installed file
  bool ShowFails = false;

  // The installed copy is examined inside this callback because the document deletes the folder
  // before TestFontDesktop returns. Folder, mode and names therefore describe the most recently
  // added file.
  void AddFontResource(const std::string& aFileName) override {
    Log.push_back("add " + std::filesystem::path(aFileName).filename().string());
    Folder = std::filesystem::path(aFileName).parent_path().string();
    struct stat st {};
    // Masking with 0777 drops the file type bits, leaving the permissions for a plain comparison
    // with 0700.
    if (stat(Folder.c_str(), &st) == 0) FolderMode = st.st_mode & 0777;
    Names = RunOracle(kOracle, {"names", aFileName}).Lines();
  }
  void RemoveFontResource(const std::string& aFileName) override {
    Log.push_back("remove " + std::filesystem::path(aFileName).filename().string());
  }
  void ShowFontTest(const std::string& aCaption, const std::string& aFontName, bool aShowColorWarning) override {
    Log.push_back("show " + aCaption + " | " + aFontName + (aShowColorWarning ? " | colour" : ""));
    // The call is logged before it raises, so a failing window still shows up in Log.
    if (ShowFails) throw Exception("window failed");
  }
};

TEST_F(FontSave, DesktopTestInstallsAUniquelyNamedPrivateCopyAndRemovesIt) {
  auto doc = Open(Fixtures() + "/colr.ttf");
  doc->FontContainer().GlobalMetrics().fFontName.SetDefaultName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");  // 30
  TAppSettings settings;
  // The counter starts at 7 so that the tests below can follow it: 8 for the first export, 9 and
  // 10 for the two in the loop, 11 for the one whose window fails.
  settings.FontTestID = 7;
  doc->SetWritableAppSettings(&settings);

  {
    TRecordedDialogs dialogs;  // no window registered: nothing is exported
    doc->TestFontDesktop();
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{"Not available yet."});
    // A test that cannot be shown uses up no number.
    EXPECT_EQ(settings.FontTestID, 7);
  }

  TFontTestDouble host;
  // The host registered before comes back as the result and is put back at the end, since host
  // lives on this test's stack.
  IFontTestHost* previous = RegisterFontTestHost(&host);
  doc->TestFontDesktop();
  // The counter goes from 7 to 8 and appears as 10008. The first 26 characters of the 30 character
  // name are kept and the five digits follow, which gives a family name of 31 characters.
  const std::string family = "ABCDEFGHIJKLMNOPQRSTUVWXYZ10008";
  EXPECT_EQ(host.Log, (std::vector<std::string>{"add VL10008.ttf", "show " + family + " | " + family + " | colour",
                                                "remove VL10008.ttf"}));
  EXPECT_EQ(settings.FontTestID, 8);
  EXPECT_EQ(host.FolderMode, 0700u);
  // parent_path drops the trailing slash that LastFontTestFolder keeps, so it is added back before
  // comparing.
  EXPECT_EQ(host.Folder + "/", doc->LastFontTestFolder());
  EXPECT_FALSE(std::filesystem::exists(host.Folder));
  // Guards the two index reads below, which would run past the end if the oracle printed less.
  ASSERT_GE(host.Names.size(), 2u);
  EXPECT_EQ(host.Names[0], "family " + family);
  EXPECT_EQ(host.Names[1], "typo ");

  // An instance export is tested under the copy's full name, a CFF one
  // under its PostScript name: the names the installed file carries.
  TMemIniFileEx& export_settings = doc->Project().ExportSettings();
  export_settings.WriteInteger("options.ttf", "instances", 3);  // a single instance
  // The strings serve twice: they choose the outline format for the export, and they are the line
  // prefix to look for in the oracle's output.
  for (const char* kind : {"full ", "ps "}) {
    // The std::string is needed for a comparison of text. Comparing the pointer with a literal
    // would compare addresses.
    export_settings.WriteInteger("options.ttf", "outlinefmt", std::string(kind) == "ps " ? 1 : 0);
    host.Log.clear();
    doc->TestFontDesktop();
    ASSERT_EQ(host.Log.size(), 3u) << kind;
    std::string fromFile;
    // Picks the line that starts with the prefix and cuts the prefix off, so a line "ps Name"
    // yields "Name". If no line matches, fromFile stays empty and the next check reports it.
    for (const std::string& line : host.Names)
      if (line.rfind(kind, 0) == 0) fromFile = line.substr(std::string(kind).size());
    EXPECT_FALSE(fromFile.empty()) << kind;
    EXPECT_EQ(host.Log[1], "show " + fromFile + " | " + fromFile + " | colour") << kind;
  }
  // Both options go back to 0 so that the failure case below runs on an ordinary export again.
  export_settings.WriteInteger("options.ttf", "instances", 0);
  export_settings.WriteInteger("options.ttf", "outlinefmt", 0);

  // The window fails: the font is removed and the folder goes all the same.
  host.Log.clear();
  host.ShowFails = true;
  // The window's exception passes through to the caller, but the cleanup has already happened by
  // then, as the log and the missing folder show.
  EXPECT_THROW(doc->TestFontDesktop(), Exception);
  // The number 11 also shows that a failed window has used up its number.
  EXPECT_EQ(host.Log.back(), "remove VL10011.ttf");
  EXPECT_FALSE(std::filesystem::exists(host.Folder));
  RegisterFontTestHost(previous);
}

// ---------------------------------------------------------------------------
// The web font test and its fragments

TEST_F(FontSave, WebTestFragmentsDenoteTheAxesAndInstancesExactly) {
  auto doc = Open(kInterVar);
  TFontContainer& font = doc->FontContainer();
  // Names a script string must escape.
  font.VariationAxes()[0].Names.SetDefaultName("We'ight \\ \"w\"");
  // Instances are picked by name. The replacement names match none of the later comparisons, so an
  // instance is changed at most once.
  for (int i = 0; i < font.VarInstances().Count(); ++i) {
    TVarInstance& instance = font.VarInstances()[i];
    if (instance.StyleName.DefaultName() == "Regular") instance.StyleName.SetDefaultName("Reg'ular\nLine");
    if (instance.StyleName.DefaultName() == "Bold") instance.StyleName.SetDefaultName("Back\\slash");
    // One instance is excluded, so the fragment is built from a list where not every entry is
    // wanted.
    if (instance.StyleName.DefaultName() == "Black") instance.Include = false;
  }
  TTempFolder tmp;
  const std::string axes =
      tmp.Write("axes.txt", TTrueTypeFontManager::WebTestAxesFragment(font, EscapeSingleQuotes));
  const std::string instances =
      tmp.Write("instances.txt", TTrueTypeFontManager::WebTestInstancesFragment(font, EscapeSingleQuotes));
  // The fragments travel as files, which keeps their quotes, backslashes and line breaks intact.
  // The oracle answers with the single line ok on success, and its full output is printed
  // otherwise.
  const TOracleResult r = RunOracle(kOracle, {"fragments", kInterVar, axes, instances});
  EXPECT_EQ(r.Lines(), std::vector<std::string>{"ok"}) << r.Output;

  auto plain = Open(kDejaVuSans);
  // A font without axes gives an empty object, not an empty string, so the script that takes the
  // value still has something to parse.
  EXPECT_EQ(TTrueTypeFontManager::WebTestAxesFragment(plain->FontContainer(), EscapeSingleQuotes), "{}");
  EXPECT_EQ(TTrueTypeFontManager::WebTestInstancesFragment(plain->FontContainer(), EscapeSingleQuotes), "{}");

  // Whole numbers carry no decimal point, fractions lose their trailing zeros, one third stops
  // after ten digits, and negative zero loses its sign.
  const struct {
    double Value;
    const char* Text;
  } numbers[] = {{400, "400"}, {-10, "-10"}, {0.5, "0.5"}, {1.0 / 3, "0.3333333333"}, {-0.0, "0"}, {12.25, "12.25"}};
  for (const auto& n : numbers) EXPECT_EQ(TTrueTypeFontManager::WebTestNumber(n.Value), n.Text);
}

TEST_F(FontSave, WebTestWritesPrivateWebFontsAndHandsThePageItsValues) {
  auto doc = Open(Fixtures() + "/colr.ttf");
  {
    TRecordedDialogs dialogs;
    // Without a registered page the call reports that and ends, just as the desktop test does.
    doc->TestFontWOFF();
    EXPECT_EQ(dialogs.Messages, std::vector<std::string>{"Not available yet."});
  }
  std::vector<TWebFontDemoRequest> requests;
  std::vector<std::string> files;
  RegisterWebFontDemo(
      [&](const TWebFontDemoRequest& aRequest) {
        // The request is copied because the checks run after TestFontWOFF has returned, when the
        // reference is no longer to be relied on.
        requests.push_back(aRequest);
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(aRequest.FontLocation).parent_path()))
          files.push_back(e.path().extension());
      },
      EscapeSingleQuotes);
  doc->TestFontWOFF();
  // The slots are emptied before the first ASSERT. An early return there would otherwise leave
  // lambdas behind that refer to locals of this test.
  RegisterWebFontDemo({}, {});
  ASSERT_EQ(requests.size(), 1u);
  const TWebFontDemoRequest& r = requests[0];
  // Unlike the desktop test, this one leaves its folder in place when the call returns, so the
  // mode can still be read here and the test removes the folder itself.
  const std::string folder = std::filesystem::path(r.FontLocation).parent_path();
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string name = std::filesystem::path(r.FontLocation).filename();
  // The digits vary, so the check covers the prefix and the length: two letters, five digits and
  // .woff make 12 characters.
  EXPECT_EQ(name.substr(0, 2), "VL");
  EXPECT_EQ(name.size(), std::string("VL12345.woff").size());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{".woff", ".woff2"}));
  EXPECT_EQ(r.FontName, "Fixture Regular");  // no full name: family and style
  EXPECT_EQ(r.Axes, "{}");
  EXPECT_EQ(r.NamedInstances, "{}");
  EXPECT_TRUE(r.ColorFont);
  EXPECT_FALSE(r.IsSymbolFont);
  // The error_code form of remove_all reports a failure through ec instead of throwing, so a
  // cleanup problem does not fail the test.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// ---------------------------------------------------------------------------
// Template fonts

TEST_F(FontSave, ForceFontScalesToAThousandUnitsWithDefaultMetrics) {
  auto doc = Open(Fixtures() + "/upm2048.ttf");
  TFontContainer& font = doc->FontContainer();
  // Without the scale transform nothing changes.
  EXPECT_THROW(doc->ForceFont(), FontException);
  EXPECT_EQ(font.GlobalMetrics().fUnitsPerEm, 2048);

  std::vector<double> factors;
  // This double records the factors and scales nothing, so the test sees what ForceFont asks for
  // and not the effect on the outlines.
  RegisterGlyphScale([&](TFontContainer&, TGlyphContainer&, double aX, double aY) {
    factors.push_back(aX);
    EXPECT_EQ(aX, aY);
  });
  doc->ForceFont();
  RegisterGlyphScale({});
  EXPECT_EQ(font.GlobalMetrics().fUnitsPerEm, 1000);
  // The factor is a percentage: 1000 / 2048 * 100 = 48.828125. The list has one entry per glyph,
  // so no glyph is skipped or scaled twice.
  EXPECT_EQ(factors, std::vector<double>(static_cast<size_t>(font.Count()), 48.828125));
  const TVariationMetrics& m = font.FontMasters().DefaultMaster()->Metrics();
  // The two lists pair up by position, so a field added to one needs its value at the same place
  // in the other. The values are fixed defaults for a 1000 unit em, not the old metrics scaled
  // down.
  EXPECT_EQ((std::vector<int32_t>{m.f_hasc, m.f_hdsc, m.f_hlgp, m.f_xhgt, m.f_cpht, m.f_hcla, m.f_hcld, m.f_stro,
                                  m.f_strs, m.f_unds, m.f_undo, m.f_sbxs, m.f_sbys, m.f_sbxo, m.f_sbyo, m.f_spxs,
                                  m.f_spys, m.f_spxo, m.f_spyo}),
            (std::vector<int32_t>{750, -250, 0, 450, 680, 800, -200, 250, 50, 50, -75, 700, 650, 0, 140, 700, 650,
                                  100, 350}));
  const TMetricsExtended& ex = font.FontMasters().DefaultMaster()->MetricsEx();
  EXPECT_EQ((std::vector<int32_t>{ex.fAscender, ex.fDescender, ex.fLineGap}), (std::vector<int32_t>{750, -250, 0}));
  // The fallback passed to ReadInteger is 0, so a key that was never written fails the check as
  // well.
  EXPECT_EQ(doc->Project().ExportSettings().ReadInteger("options.ttf", "outlinefmt", 0), 1);
  EXPECT_EQ(doc->Project().ExportSettings().ReadInteger("options.woff", "outlinefmt", 0), 1);
  EXPECT_FALSE(font.Items(1)->MainOutlineIsEmpty());
}

TEST_F(FontSave, TemplateLoadsConvertAsAskedAndLeaveTheProjectClean) {
  TMemoryStream bytes;
  // The file is read once and the stream is shared by both loads, which is why the position is set
  // back to 0 before each of them.
  bytes.LoadFromFile(Fixtures() + "/colr.ttf");
  {
    TTrueTypeFontManager doc;
    bytes.SetPosition(0);
    // With false as the last argument the three glyphs stay but their outlines are emptied, as the
    // loop below confirms. The second load passes true and keeps them.
    doc.LoadFontFromStream(bytes, TBezierCurve::bcQuadraticTTF, false);
    EXPECT_EQ(doc.FontContainer().Count(), 3);
    EXPECT_EQ(doc.Project().ExportSettings().ReadInteger("options.ttf", "hinting", 0), 1);
    EXPECT_EQ(doc.Project().ExportSettings().ReadInteger("options.woff", "hinting", 0), 1);
    EXPECT_FALSE(doc.Project().IsDirty());
    for (int32_t g = 0; g < doc.FontContainer().Count(); ++g)
      EXPECT_TRUE(doc.FontContainer().Items(g)->MainOutlineIsEmpty()) << g;
  }
  {
    TTrueTypeFontManager doc;
    bytes.SetPosition(0);
    doc.LoadFontFromStream(bytes, TBezierCurve::bcCubicCFF, true);  // 1000 units: no scale needed
    EXPECT_EQ(doc.Project().ExportSettings().ReadInteger("options.ttf", "outlinefmt", 0), 1);
    // The value 680 is the same default ForceFont sets, so the metrics are replaced even when the
    // font already has 1000 units and no scaling takes place.
    EXPECT_EQ(doc.FontContainer().FontMasters().DefaultMaster()->Metrics().f_cpht, 680);
    EXPECT_FALSE(doc.FontContainer().Items(1)->MainOutlineIsEmpty());
    EXPECT_FALSE(doc.Project().IsDirty());
  }
}

// ---------------------------------------------------------------------------
// New projects

TEST_F(FontSave, NewProjectsGetTheirNamesDatesAndDefaults) {
  TAppSettings settings;
  settings.DefaultNamingCopyrightIncluded = true;
  // The placeholders appear in upper case and in mixed or lower case, since both spellings have to
  // be replaced.
  settings.DefaultNamingCopyrightText = "Copyright <YEAR> by <FONT FAMILY>, <year>/<Font Family>";
  settings.DefaultNamingTrademarkIncluded = false;
  settings.DefaultNamingFontDesignerIncluded = true;
  settings.DefaultNamingFontDesignerText = "Ann";
  const std::string year = TClock::Format("yyyy", TClock::Now());
  // Pairs of settings index and expected embedding value. Indexes 1, 2 and 3 give 8, 4 and 2,
  // while 0, 4 and the out of range -1 give 0.
  const int32_t embeddings[][2] = {{0, 0}, {1, 8}, {2, 4}, {3, 2}, {4, 0}, {-1, 0}};
  for (const auto& [index, fsType] : embeddings) {
    settings.DefaultPersFontEmbeddingItemIndex = index;
    TTrueTypeFontManager doc;
    doc.SetAppSettings(&settings);
    doc.FontContainer().Init(false, 8);
    std::vector<std::string> names;
    doc.SetUpdateFileName([&](void*, const std::string& aName) { names.push_back(aName); });
    doc.InitializeNewProjectProperties("Sans", TFontSubfamilyStyle::fsfsBoldItalic);
    // The listener hears two names in this order, and the project ends up with the second one.
    EXPECT_EQ(names, (std::vector<std::string>{"Sans Bold Italic.ttf", "Sans Bold Italic.vlp"}));
    EXPECT_EQ(doc.Project().FileName(), "Sans Bold Italic.vlp");
    const TGlobalMetrics& gm = doc.FontContainer().GlobalMetrics();
    EXPECT_EQ(gm.fFontEmbedding, fsType) << index;
    // The remaining properties do not depend on the embedding index, so they are checked in the
    // first round alone.
    if (index != 0) continue;
    EXPECT_EQ(gm.fFontName.DefaultName(), "Sans");
    EXPECT_EQ(gm.fNameCopyright.DefaultName(), "Copyright " + year + " by Sans, " + year + "/Sans");
    EXPECT_EQ(gm.fNameTrademark.DefaultName(), "");
    EXPECT_EQ(gm.fNameDesigner.DefaultName(), "Ann");
    EXPECT_EQ(gm.fNameDescription.DefaultName(),
              "This font was created using " + TSystemUtils::AppNameVersion() + " from vellumcraft.example");
    EXPECT_EQ(gm.fFontRevision.GetValue(), 1.0);
    EXPECT_EQ(gm.fCreated, gm.fModified);
    // The creation time is stored in UTC, so the local clock is converted before comparing. Five
    // seconds of tolerance cover the time that passes between the two clock readings.
    const int64_t now = DateTimeToLongDateTime(LocalTimeToUTC(TClock::Now()));
    EXPECT_NEAR(static_cast<double>(gm.fCreated), static_cast<double>(now), 5.0);
    const TVarInstance& instance = doc.FontContainer().GetDefaultVarInstance();
    // The full name and the PostScript name are left empty here, although the family and the style
    // are known.
    EXPECT_EQ(instance.NameFullFontName.DefaultName(), "");
    EXPECT_EQ(instance.NamePostScript.DefaultName(), "");
  }
  // Each style's file name.
  const std::pair<TFontSubfamilyStyle, const char*> styles[] = {
      {TFontSubfamilyStyle::fsfsRegular, "Sans.vlp"}, {TFontSubfamilyStyle::fsfsItalic, "Sans Italic.vlp"},
      {TFontSubfamilyStyle::fsfsBold, "Sans Bold.vlp"}, {TFontSubfamilyStyle::fsfsVariable, "Sans.vlp"}};
  // The regular and the variable style add no word to the file name; bold and italic do.
  for (const auto& [style, file] : styles) {
    TTrueTypeFontManager doc;
    doc.FontContainer().Init(false, 8);
    // No settings were handed to this document, so the file name must not depend on them.
    doc.InitializeNewProjectProperties("Sans", style);
    EXPECT_EQ(doc.Filename(), file);
  }
}

// ---------------------------------------------------------------------------
// Encoding conversions and the variation sequences' undo step

TEST_F(FontSave, EncodingConversionsUndoAndRedoExactly) {
  auto doc = Open(Fixtures() + "/colr.ttf");
  TFontContainer& font = doc->FontContainer();
  // Distinct values are planted here because the conversion overwrites the family class. Undo has
  // to bring back exactly these and not some default.
  font.VarInstances()[0].FamilyClass = 0x0805;
  font.VarInstances()[0].Panose.Weight = 7;
  // The snapshot takes the selection along with the font, so undo and redo are held to both.
  const std::vector<uint8_t> before = Snapshot(font, doc->SelectedGlyphList());
  doc->ConvertToUnicode();  // already Unicode: no step
  EXPECT_EQ(doc->UndoRedoRepeat().UndoCount(), 0);

  doc->ConvertToSymbol();
  ASSERT_TRUE(font.IsSymbol());
  EXPECT_EQ(doc->UndoRedoRepeat().UndoCount(), 1);
  EXPECT_EQ(font.VarInstances()[0].FamilyClass, 0x0C00);
  const std::vector<uint8_t> after = Snapshot(font, doc->SelectedGlyphList());
  doc->ConvertToSymbol();  // already a symbol font: no step
  EXPECT_EQ(doc->UndoRedoRepeat().UndoCount(), 1);

  doc->PerformUndo(1);
  EXPECT_FALSE(font.IsSymbol());
  EXPECT_EQ(font.VarInstances()[0].FamilyClass, 0x0805);
  EXPECT_EQ(font.VarInstances()[0].Panose.Weight, 7);
  std::vector<uint8_t> now = Snapshot(font, doc->SelectedGlyphList());
  // The vectors are compared inside EXPECT_TRUE so that a failure prints SnapshotDifference
  // instead of two long byte lists.
  EXPECT_TRUE(now == before) << SnapshotDifference(now, before);
  doc->PerformRedo(1);
  EXPECT_TRUE(font.IsSymbol());
  now = Snapshot(font, doc->SelectedGlyphList());
  EXPECT_TRUE(now == after) << SnapshotDifference(now, after);

  // And back from the symbol encoding.
  doc->ConvertToUnicode();
  EXPECT_FALSE(font.IsSymbol());
  doc->PerformUndo(1);
  EXPECT_TRUE(font.IsSymbol());
  now = Snapshot(font, doc->SelectedGlyphList());
  EXPECT_TRUE(now == after) << SnapshotDifference(now, after);
}

TEST_F(FontSave, VariationSequencesEditUndoesAndRedoes) {
  auto doc = Open(Fixtures() + "/colr.ttf");
  TFontContainer& font = doc->FontContainer();
  const auto sequences = [&] {
    TMemoryStream s;
    font.SaveUVSToStream(s);
    return s.Bytes();
  };
  const std::vector<uint8_t> empty = sequences();
  // The dialog's command: the list before the edit in the record, then the
  // edited list.
  TMemoryStream edited;
  // Four 32 bit values, written high byte first, make up the 16 bytes that LoadUVSFromStream reads
  // back below.
  for (uint32_t v : {1u, 0x41u, 0xFE00u, 1u}) WriteUInt32BE(edited, v);
  doc->UndoBeginUpdate("Unicode Variation Sequences");
  // Add receives the callback that will restore the list and returns the stream of the new undo
  // item, which is filled with the present list.
  font.UniVarSequences().SaveToStream(*doc->UndoRedoRepeat().Add(doc->OnRestoreUniVarSequences()));
  // Writing left the position at the end, so the load would find no data without this rewind.
  edited.SetPosition(0);
  font.LoadUVSFromStream(edited);
  doc->UndoEndUpdate();
  const std::vector<uint8_t> changed = sequences();
  // If the edit had changed nothing, the undo and redo checks below would pass without proving
  // anything, so the test stops here.
  ASSERT_NE(changed, empty);
  doc->PerformUndo(1);
  EXPECT_EQ(sequences(), empty);
  doc->PerformRedo(1);
  EXPECT_EQ(sequences(), changed);
}

// ---------------------------------------------------------------------------
// The Qt host: the progress window, cancelled

QApplication& App() {
  // These are static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object per process, so an existing one is reused. The cast gives
  // null when there is none, and then a new one is made.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

TEST_F(FontSave, CancellingTheProgressWindowCancelsACollectionFace) {
  App();
  InstallQtMainThreadSynchronizer();
  QWidget main;
  TQtDocumentUI host(&main);
  std::string shownTitle;
  bool shown = false;
  QTimer poll;
  // The load blocks this function while the progress window is open, so the click has to come from
  // a timer that the window's own event loop serves.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // Ticks that come before the progress window is visible do nothing, and the timer keeps
    // trying.
    if (!dialog || dialog->objectName() != "ProgressDialog" || !dialog->isVisible()) return;
    shown = true;
    shownTitle = dialog->windowTitle().toStdString();
    if (auto* cancel = dialog->findChild<QPushButton*>("btnCancel")) cancel->click();
    poll.stop();
  });
  poll.start(20);
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TActionStatus status;
  doc->LoadFontFromCollection(kNotoCJK, 0, status);
  // If this is false, the load ended before the window was ever seen and the cancel result below
  // was not earned by the click.
  EXPECT_TRUE(shown);
  EXPECT_EQ(shownTitle, "Loading font");
  EXPECT_EQ(status.fResult, TActionResult::arCancelled);
  doc.reset();  // a cancelled load leaves a document that can go
  UninstallQtMainThreadSynchronizer();
}

}  // namespace
}  // namespace testing
}  // namespace vc

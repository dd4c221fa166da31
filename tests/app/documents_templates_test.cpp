// New documents from the template fonts carried inside the program: the
// fonts themselves (read by ttx), the File > New Project command with a
// scripted new-font dialog, and the rule that an untitled template is never
// recorded until it is saved as a project. File > Print on such a
// document, through the document's print slots to a PDF printer.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "document/document_forms.h"
#include "document/qt/document_printing_qt.h"
#include "document/true_type_font_manager.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/vellumcraft_project.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_recent_files.h"
#include "runtime/qmc_inline_payloads.h"
#include "runtime/qmc_resource_group_inline.h"
#include "runtime/qt/dm_unit.h"
#include "support/temp_folder.h"
#include "variation/var_instances.h"

namespace vc {

// Checks the template fonts embedded in the program and the documents made from them. One test
// unpacks the payload to disk and reads the fonts back through the external ttx tool; the others
// run a main window that the fixture builds afresh for every test. kStyles is the shared table of
// expectations, walked by both the font test and the New Project test. Dialogs, save questions and
// print forms are answered by scripts set up before the command is triggered, and the outcome is
// read from tabs, panels, the template count and the settings object shared with the window.
extern const TInlinePayload vcTemplateFontsPayload;

namespace {

using namespace vc::testing;

// A row ties the style chosen in the dialog to the resource name in the payload and to the values
// the font's tables must hold for it.
struct TStyleCase {
  TFontSubfamilyStyle Style;
  const char* File;
  const char* StyleName;
  bool Italic, Bold;
  // Compared with usWeightClass. Italic does not change it: Italic stays at 400 and Bold Italic at
  // 700.
  int Weight;
};

// A new row also affects the New Project test, whose closing checks expect exactly four dialogs
// and four tabs.
const TStyleCase kStyles[] = {
    {TFontSubfamilyStyle::fsfsRegular, "UnicodeRegular.ttf", "Regular", false, false, 400},
    {TFontSubfamilyStyle::fsfsItalic, "UnicodeItalic.ttf", "Italic", true, false, 400},
    {TFontSubfamilyStyle::fsfsBold, "UnicodeBold.ttf", "Bold", false, true, 700},
    {TFontSubfamilyStyle::fsfsBoldItalic, "UnicodeBoldItalic.ttf", "Bold Italic", true, true, 700},
};

// A ttx value such as "00000001 10100001" (binary, blanks between bytes).
int BinaryValue(std::string aText) {
  // stoi stops at the first character it can't use, so with the blank left in "00000001 10100001"
  // would read as 1 instead of 417.
  std::erase(aText, ' ');
  // A missing attribute arrives as an empty string, on which stoi would throw. -1 is a value no
  // unsigned table field can hold.
  return aText.empty() ? -1 : std::stoi(aText, nullptr, 2);
}

// Needs ttx on the PATH: without it the shell returns a non-zero code and the test stops at the
// first font.
TEST(TemplateFonts, EachStyleNamesItselfAndSetsItsStyleBits) {
  TTempFolder folder("vc-templates");
  TqmcResourceGroupInline group;
  group.LoadFromPayload(vcTemplateFontsPayload.Data, vcTemplateFontsPayload.Size);
  for (const TStyleCase& c : kStyles) {
    SCOPED_TRACE(c.File);
    TMemoryStream stream;
    group.SaveResourceToStream(c.File, stream);
    const std::string font = folder.Path() + "/" + c.File;
    stream.SaveToFile(font);
    const std::string dump = font + ".ttx";
    // The -t options limit the dump to the tables read below. The single quotes keep a path with
    // blanks together as one shell argument.
    const std::string command = "ttx -q -o '" + dump + "' -t name -t OS/2 -t head -t post -t glyf '" + font + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_file(dump.c_str()));
    const pugi::xml_node root = xml.child("ttFont");
    std::map<int, std::string> names;
    // Keeps the Windows records (platform 3), since a font may repeat its names for other
    // platforms. Should a nameID occur twice, the later record wins.
    for (pugi::xml_node record : root.child("name").children("namerecord"))
      if (record.attribute("platformID").as_int() == 3) {
        std::string text = record.text().get();
        // ttx writes the name on an indented line of its own, so the surrounding blanks and
        // newlines have to go. Text of nothing but blanks gives npos, which substr would reject by
        // throwing, hence the separate empty case.
        const size_t first = text.find_first_not_of(" \n");
        const size_t last = text.find_last_not_of(" \n");
        names[record.attribute("nameID").as_int()] = first == std::string::npos ? "" : text.substr(first, last - first + 1);
      }
    // Name 1 is the family, 2 the style and 4 the full name. A record that is absent reads as an
    // empty string through operator[], so it shows up as a mismatch.
    EXPECT_EQ(names[1], "Unicode");
    EXPECT_EQ(names[2], c.StyleName);
    EXPECT_EQ(names[4], std::string("Unicode ") + c.StyleName);
    // ttx names the element OS_2 because a slash can't stand in an XML element name.
    const int selection = BinaryValue(root.child("OS_2").child("fsSelection").attribute("value").as_string());
    EXPECT_EQ((selection & 0x1) != 0, c.Italic);
    EXPECT_EQ((selection & 0x20) != 0, c.Bold);
    // The regular bit excludes the other two: it is set for the Regular row and clear for the
    // remaining three.
    EXPECT_EQ((selection & 0x40) != 0, !c.Italic && !c.Bold);
    const int macStyle = BinaryValue(root.child("head").child("macStyle").attribute("value").as_string());
    // The bits lie the other way round from fsSelection: bold is bit 0 and italic bit 1. Italic
    // alone gives 2, Bold Italic gives 3.
    EXPECT_EQ(macStyle & 0x3, (c.Bold ? 1 : 0) | (c.Italic ? 2 : 0));
    EXPECT_EQ(root.child("OS_2").child("usWeightClass").attribute("value").as_int(), c.Weight);
    // Just zero or non-zero counts here, so the exact slant of the italics may change without
    // touching the test.
    EXPECT_EQ(root.child("post").child("italicAngle").attribute("value").as_double() != 0.0, c.Italic);
    // The .notdef box: an outer contour and its counter.
    const pugi::xml_node notdef = root.child("glyf").find_child_by_attribute("TTGlyph", "name", ".notdef");
    ASSERT_TRUE(notdef);
    EXPECT_EQ(std::distance(notdef.children("contour").begin(), notdef.children("contour").end()), 2);
  }
}

// Keeps the program's own panels and loading, unlike a fixture with doubles, so the documents here
// hold real glyphs and outlines.
class TemplateDocuments : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureFontData();
    // Both options are cleared before the window is built, so that it starts without documents and
    // without a dialog in the way.
    fSettings.OnStartupOpenFonts = false;
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(1000, 700);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
  }
  // The window goes before the scripted messages, settings and private folders declared above it.
  void TearDown() override { fWindow.reset(); }

  // Found by object name, as is the action below; renaming either in the window makes the lookup
  // return null.
  QTabBar& Tabs() { return *fWindow->findChild<QTabBar*>("ChromeTabs1"); }
  QAction& NewProject() { return *fWindow->findChild<QAction*>("acFileNewProject"); }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  // Shared with the window: tests read the recent lists and the last-run list back from here, and
  // change options in it while the window is open.
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

// Every window title a widget takes while it is alive: a document's panel
// and overview announce their name through it.
class TTitleRecorder : public QObject {
public:
  // A filter on the application sees the events of widgets that don't exist yet, which is needed
  // to catch the very first title of a panel made later.
  TTitleRecorder() { qApp->installEventFilter(this); }
  ~TTitleRecorder() override { qApp->removeEventFilter(this); }
  std::vector<std::string> Titles;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::WindowTitleChange)
      if (auto* widget = qobject_cast<QWidget*>(aObject))
        if (!widget->windowTitle().isEmpty()) Titles.push_back(widget->windowTitle().toStdString());
    // False passes the event on, so recording does not change how widgets behave.
    return false;
  }
};

TEST_F(TemplateDocuments, NewProjectMakesAnUntitledDocumentOfTheChosenStyle) {
  TNewFontChoice choice;
  int asked = 0;
  // choice is captured by reference, so the loop below sets the dialog's next answer by changing
  // it. The window must already hold its ignore bracket while the dialog is asked.
  fWindow->SetNewFontDialog([&](QWidget* aOwner) -> std::optional<TNewFontChoice> {
    ++asked;
    EXPECT_EQ(aOwner, fWindow.get());
    EXPECT_TRUE(fWindow->IgnoringControlChanges());
    return choice;
  });
  int made = 0;
  for (const TStyleCase& c : kStyles) {
    SCOPED_TRACE(c.StyleName);
    choice.FamilyName = "Sample Family";
    choice.Style = c.Style;
    // Bold is the one style made without outlines, so its .notdef must have 0 elements where the
    // other three have 2.
    choice.IncludeOutlines = c.Style != TFontSubfamilyStyle::fsfsBold;
    // Created anew in every pass and before the trigger, so that it holds the titles of this
    // document from the first one on.
    TTitleRecorder titles;
    NewProject().trigger();
    ++made;
    ASSERT_EQ(Tabs().count(), made);
    ASSERT_EQ(fWindow->TemplateCount(), made);
    IFontDocumentPanel* panel = fWindow->FontPanels().back();
    EXPECT_TRUE(panel->IsTemplate());
    TTrueTypeFontManager& document = *panel->PanelFontManager();
    TFontContainer& font = document.FontContainer();
    EXPECT_EQ(font.GetDefaultVarInstance().StyleName.DefaultName(), c.StyleName);
    EXPECT_EQ(font.GlobalMetrics().fFontName.DefaultName(), "Sample Family");
    // The glyph count stays 2 without outlines too: the choice empties the glyphs but does not
    // remove them.
    ASSERT_EQ(font.Count(), 2);
    EXPECT_EQ(font.Items(0)->Name(), ".notdef");
    EXPECT_EQ(font.Items(0)->Layers()->DefaultMaster()->Outline().Elements().Count(),
              choice.IncludeOutlines ? 2 : 0);
    // Untitled: the project has no folder, so nothing names a file on disk.
    EXPECT_EQ(platform::ExtractFolder(document.Project().FileName()), "");
    // The tab shows the chosen family and style from the moment it exists:
    // the document is never shown under a "Font<n>" name first.
    const std::string expected =
        c.Style == TFontSubfamilyStyle::fsfsRegular ? "Sample Family" : std::string("Sample Family ") + c.StyleName;
    EXPECT_EQ(Tabs().tabText(made - 1).toStdString(), expected);
    EXPECT_EQ(document.Project().Name(), expected);
    EXPECT_EQ(document.Project().FileName(), expected + ".vlp");
    EXPECT_EQ(document.Filename(), expected + ".vlp");
    // The document's panel took the name; no title ever showed the number
    // name.
    EXPECT_NE(std::find(titles.Titles.begin(), titles.Titles.end(), expected), titles.Titles.end());
    // The number runs with the documents made, so the name to rule out is "Font1" in the first
    // pass and "Font4" in the last.
    const std::string numbered = "Font" + std::to_string(made);
    for (const std::string& title : titles.Titles) EXPECT_EQ(title.find(numbered), std::string::npos) << title;
  }
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
  EXPECT_EQ(fSettings.Recents().Projects().Count(), 0);
  EXPECT_TRUE(fMessages.Messages.empty());

  // Cancelling the dialog makes nothing.
  fWindow->SetNewFontDialog([](QWidget*) { return std::optional<TNewFontChoice>(); });
  NewProject().trigger();
  // The four documents from the loop remain; the cancelled command neither adds one nor raises the
  // count.
  EXPECT_EQ(Tabs().count(), 4);
  EXPECT_EQ(fWindow->TemplateCount(), 4);
}

TEST_F(TemplateDocuments, TemplatesAreNumberedAndAnUnknownNameMakesNothing) {
  TTrueTypeFontManager* first = fWindow->NewDocumentFromTemplate("UnicodeRegular.ttf", false, true);
  // Names compare without case.
  TTrueTypeFontManager* second = fWindow->NewDocumentFromTemplate("unicodebolditalic.TTF", true, true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Made without the dialog, a document gets a number name with the font's extension, and the tab
  // shows it without the extension. The numbers run on across different templates.
  EXPECT_EQ(first->Filename(), "Font1.ttf");
  EXPECT_EQ(second->Filename(), "Font2.ttf");
  EXPECT_EQ(Tabs().tabText(0).toStdString(), "Font1");
  EXPECT_EQ(Tabs().tabText(1).toStdString(), "Font2");
  EXPECT_EQ(second->FontContainer().GetDefaultVarInstance().StyleName.DefaultName(), "Bold Italic");
  QTest::qWait(100);
  fWindow->grab().save(QDir::tempPath() + "/vc-template-document.png");
  try {
    fWindow->NewDocumentFromTemplate("UnicodeBlack.ttf", false, true);
    // Reached only when the call returns normally, which would mean the unknown name was accepted.
    ADD_FAILURE() << "no error for an unknown template";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Resource UnicodeBlack.ttf not found.");
  }
  // The failed call must leave no half-made document: neither the count nor the tabs have moved.
  EXPECT_EQ(fWindow->TemplateCount(), 2);
  EXPECT_EQ(Tabs().count(), 2);
}

TEST_F(TemplateDocuments, ATemplateIsRecordedOnlyOnceSavedAsAProject) {
  TTempFolder files("vc-template-save");
  TScriptedDocumentUI ui;
  ASSERT_NE(fWindow->NewDocumentFromTemplate("UnicodeRegular.ttf", false, true), nullptr);
  ASSERT_NE(fWindow->NewDocumentFromTemplate("UnicodeItalic.ttf", false, true), nullptr);
  ASSERT_EQ(fWindow->FontPanels().size(), 2u);
  // The second document is taken so that the other, still a template, is there to be left out when
  // the window closes.
  IFontDocumentPanel* saved = fWindow->FontPanels()[1];

  // Save asks for a name although the document has one.
  const std::string project = files.Path() + "/Italic.vlp";
  ui.SaveAnswers.push_back(project);
  ASSERT_TRUE(fWindow->SaveToProject(saved, false));
  ASSERT_EQ(ui.SaveQuestions.size(), 1u);
  // The proposal is the number name with the extension changed, Font2.ttf to Font2.vlp.
  EXPECT_EQ(ui.SaveQuestions[0].ProposedName, "Font2.vlp");
  EXPECT_TRUE(platform::FileExists(project));
  EXPECT_FALSE(saved->IsTemplate());
  ASSERT_EQ(fSettings.Recents().Projects().Count(), 1);
  EXPECT_EQ(fSettings.Recents().Projects().Items(0)->FileName, project);
  EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);

  // Closing the window remembers the saved project, not the template.
  fSettings.OnStartupOpenFonts = true;
  fWindow->close();
  ASSERT_TRUE(WaitFor([&] { return fWindow->FontPanels().empty(); }));
  EXPECT_EQ(ParseLastRunList(fSettings.FilesFromLastTime2), (std::vector<TQueueEntry>{{project, -1}}));
}

TEST_F(TemplateDocuments, NewProjectShowsTheNewFontDialogAndCancelMakesNothing) {
  // The trigger does not return until the modal dialog closes, so the driver that presses Cancel
  // must exist first.
  TModalDriver driver([](QWidget& aModal) {
    EXPECT_EQ(aModal.objectName(), "NewTrueTypeFontForm");
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
  });
  NewProject().trigger();
  EXPECT_EQ(driver.Seen, 1);
  EXPECT_TRUE(fMessages.Messages.empty());
  EXPECT_EQ(Tabs().count(), 0);
  EXPECT_EQ(fWindow->TemplateCount(), 0);
  // Without a dialog the command says so.
  fWindow->SetNewFontDialog(nullptr);
  NewProject().trigger();
  ASSERT_EQ(fMessages.Messages.size(), 1u);
  EXPECT_EQ(fMessages.Messages[0], "Not available yet.");
}

// Counts the pages of a PDF written by Qt: one "/Type /Page" object each.
int PdfPages(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int pages = 0;
  // "/Type /Page" is also the beginning of the page tree's "/Type /Pages", so twelve characters
  // are compared to leave that one out. A one-page file holds both and counts as 1.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  // A file that can't be opened reads as empty and gives -1, which keeps a failed print apart from
  // a PDF with no pages.
  return pdf.compare(0, 5, "%PDF-") == 0 ? pages : -1;
}

TEST_F(TemplateDocuments, PrintReachesTheActiveOverviewsDocumentAndItsPrinter) {
  TTempFolder files("vc-print");
  TDocumentForms& forms = DocumentForms();
  const TDocumentForms saved = forms;
  // DocumentForms() hands out a shared object. The destructor puts the old forms back even when an
  // ASSERT leaves the test early; otherwise lambdas referring to this test's locals would stay
  // installed.
  struct TRestore {
    TDocumentForms& Forms;
    const TDocumentForms& Saved;
    ~TRestore() { Forms = Saved; }
  } restore{forms, saved};
  // Captured by reference as the form's answer: 1 leads to the properties report, 0 to the
  // overview print further down.
  int what = 1;
  std::vector<bool> asked;
  forms.PrintFontForm = [&](const TPrintFontFormInput& aInput) -> std::optional<TPrintFontFormResult> {
    asked.push_back(aInput.AllowSelection);
    return TPrintFontFormResult{what, 0};
  };
  const std::string pdf = files.Path() + "/report.pdf";
  std::vector<std::string> reported;
  forms.ReportPrinter = [&](const std::vector<std::string>& aLines, const std::string& aTitle) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    PrintReportOn(printer, aLines, aTitle);
    reported = aLines;
  };
  std::vector<std::string> overviews;
  forms.PrintFontOverview = [&](const TPrintFontOverviewRequest& aRequest) { overviews.push_back(aRequest.FileName); };

  QAction& print = *fWindow->findChild<QAction*>("acFilePrint");
  // Nothing to print without a document.
  print.trigger();
  EXPECT_TRUE(asked.empty());

  ASSERT_NE(fWindow->NewDocumentFromTemplate("UnicodeBold.ttf", false, true), nullptr);
  // The document becomes active through the event loop, and triggering a disabled action does
  // nothing, so both conditions are awaited.
  ASSERT_TRUE(WaitFor([&] { return fWindow->ActiveFormInfo().IsFont() && print.isEnabled(); }));
  print.trigger();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported[0].substr(0, 9), "NumGlyphs");
  // The value is whatever follows the last blank of the line, here the template's two glyphs.
  EXPECT_EQ(reported[0].substr(reported[0].rfind(' ') + 1), "2");
  // The properties report fits one page.
  EXPECT_EQ(PdfPages(pdf), 1);

  what = 0;
  print.trigger();
  // A single entry after two prints shows that the first one, answered with 1, never reached the
  // overview slot.
  EXPECT_EQ(overviews, (std::vector<std::string>{"Font1.ttf"}));
  EXPECT_TRUE(fMessages.Messages.empty());
}

}  // namespace
}  // namespace vc

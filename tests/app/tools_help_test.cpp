// The Tools and Help commands, version and system information, the markup
// of the rich-text dialogs, and the welcome and about dialogs as a user
// drives them.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dialogs_about.h"
#include "app/dialogs_richview.h"
#include "app/main_frm.h"
#include "app/main_frm_tools_help.h"
#include "app/main_frm_preview.h"
#include "app/shell_helpers.h"
#include "app/sysinfo.h"
#include "app/utils_richviewubb.h"
#include "document/true_type_font_manager.h"
#include "fontdata/reference_data.h"
#include "model/fontcontainer.h"
#include "tables/open_type_importer.h"
#include "runtime/utils_garbagecollector.h"
#include "app_test_environment.h"
#include "documents_test_support.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_system.h"
#include "runtime/mem_ini_file.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_format.h"
#include "support/temp_folder.h"
#include "support/requires.h"

namespace vc {
namespace {

using testing::TPrivateUserFolders;

// What a shell prints for a command (the oracle for os-release values).
std::string ShellOutput(const std::string& aCommand) {
  // popen passes the text to sh, so quoting and expansion are the shell's own and not a copy of
  // the code under test. If the pipe can't be opened the result is empty.
  std::string out;
  if (FILE* pipe = popen(aCommand.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Reads the total from the kernel's own table, as a second source to compare with. The table
// counts in units of 1024 bytes: an entry of 2048 gives 2097152. Without the entry the result is
// 0.
uint64_t MemTotalFromProc() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  while (in >> key) {
    if (key == "MemTotal:") {
      in >> kb;
      return kb * 1024;
    }
    // Drops the rest of the line, so that the next word read is again a key and not a number or a
    // unit.
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

// Records launches and launcher errors instead of starting anything.
class TLaunchRecorder {
public:
  // The hooks are global and hold this recorder's address, so one recorder at a time can be in
  // place, and it must not be moved or copied while they are set.
  TLaunchRecorder() {
    TSystemUtils::SetLaunchHook([this](const std::vector<std::string>& aArgv) {
      Launches.push_back(aArgv);
      return true;
    });
    // Errors of the launcher and message boxes arrive by separate hooks and are kept in separate
    // lists, so a test can tell which way a failure was reported.
    TSystemUtils::SetErrorMessageHook([this](const std::string& aMessage) { Errors.push_back(aMessage); });
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Messages.push_back(aMessage);
      return Answer;
    });
  }
  // Empty functions take the hooks out again, before the lists they write to are gone.
  ~TLaunchRecorder() {
    TSystemUtils::SetLaunchHook({});
    TSystemUtils::SetErrorMessageHook({});
    SetMessageDlgFunction({});
  }
  std::vector<std::vector<std::string>> Launches;
  std::vector<std::string> Errors, Messages;
  // Returned for each message box; a test that needs another button sets it before it triggers the
  // command.
  int Answer = mrOk;
};

// ---- version information

TEST(VersionInformation, FileVersionSplitsIntoVersionAndBuild) {
  // The fourth number is the build, and a third number of 0 is left out: 16.0.0.1234 gives 16.0
  // and 1234, while 16.0.2.1234 keeps its 2. A fifth number is ignored, and with three numbers
  // there is no build.
  const struct {
    const char* FileVersion;
    const char* WithoutBuild;
    const char* Build;
  } cases[] = {
      {"16.0.0.1234", "16.0", "1234"}, {"16.0.2.1234", "16.0.2", "1234"}, {"16.1.0.7.9", "16.1", "7"},
      {"", "", ""},                    {"16.1.5", "16.1.5", ""},
  };
  for (const auto& c : cases) {
    TVersionInfo info;
    info.FileVersion = c.FileVersion;
    info.ProductName = "Vellumcraft";
    info.ProductVersion = "16.0";
    const TFileVersionInfo summary = MakeFileVersionInfo(info);
    EXPECT_EQ(summary.FileVersionWithoutBuild, c.WithoutBuild) << c.FileVersion;
    EXPECT_EQ(summary.FileBuildVersion, c.Build) << c.FileVersion;
    EXPECT_EQ(summary.FullProductName, "Vellumcraft 16.0");
  }
}

TEST(VersionInformation, TheProgramsOwnFileHasTheBuildsVersionOthersNone) {
  TVersionInfo info;
  ASSERT_TRUE(ReadVersionInfo(TSystemUtils::AppFileName(), info));
  EXPECT_EQ(info.FileVersion, TSystemUtils::AppVersion());
  EXPECT_EQ(info.FileVersionEx.ToString(), TSystemUtils::AppVersion());
  EXPECT_EQ(info.ProductName, "Vellumcraft");
  EXPECT_NE(info.LegalCopyright.find("Quillmark"), std::string::npos);
  EXPECT_EQ(ProgramFileVersionInfo().ProductName, "Vellumcraft");

  // The same info object is used again on purpose: a failed read must empty it, or the program's
  // own values would seem to belong to the other file.
  EXPECT_FALSE(ReadVersionInfo("/bin/sh", info));
  EXPECT_TRUE(info.FileVersion.empty());
  EXPECT_TRUE(info.ProductName.empty());
  EXPECT_TRUE(ReadFileVersionInfo("/no/such/file").FileVersion.empty());
}

// ---- the class factory and the sections

TEST(SystemInformation, FactoryRegistersByNameAndFreesItsListWhenEmpty) {
  // The factory is shared by the whole process, so the sections registered before are removed
  // first to begin with an empty one.
  TSystemInfoFactory::UnRegisterAll();
  // Turns the outcome of a call into text, so that the exact message can be compared; a call that
  // does not throw gives a text no error has.
  auto message = [](const std::function<void()>& aCall) {
    try {
      aCall();
    } catch (const EClassFactoryException& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([] { TSystemInfoFactory::UnRegisterClass("os"); }),
            "UnRegisterClass: Empty factory, cannot unregister");
  EXPECT_EQ(message([] { TSystemInfoFactory::CreateInstance("os"); }),
            "FindClassType: Empty factory, cannot create instance");
  TSystemInfoFactory::RegisterClass("os", &TSysInfoOS::Class);
  // Names are compared without regard to case: "OS" collides with "os" here, and "RAM" finds "ram"
  // below.
  EXPECT_EQ(message([] { TSystemInfoFactory::RegisterClass("OS", &TSysInfoOS::Class); }),
            "RegisterClass: Class already registered \"OS\"");
  // One class may stand under several names, and each name counts as an entry of its own.
  TSystemInfoFactory::RegisterClass(std::vector<std::string>{"memory", "ram"}, &TSysInfoMemory::Class);
  EXPECT_EQ(message([] { TSystemInfoFactory::CreateInstance("disk"); }),
            "FindClassType: Class not registered \"disk\"");
  EXPECT_EQ(message([] { TSystemInfoFactory::UnRegisterClass("disk"); }),
            "UnRegisterClass: Class not registered, cannot unregister");
  EXPECT_EQ(message([] { TSystemInfoFactory::RegisteredClasses(nullptr); }),
            "RegisteredClasses: Cannot store registered classes into a nil pointer");
  // The stale entry shows that the vector is replaced and not appended to: os, memory and ram make
  // 3 entries, where appending would give 4.
  std::vector<TSystemInfoFactory::TPair> pairs{{"stale", nullptr}};
  TSystemInfoFactory::RegisteredClasses(&pairs);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[2].first, "ram");
  EXPECT_NE(dynamic_cast<TSysInfoMemory*>(TSystemInfoFactory::CreateInstance("RAM").get()), nullptr);
  EXPECT_NE(dynamic_cast<TSysInfoOS*>(TSystemInfoFactory::CreateInstance("os").get()), nullptr);
  // A class without a creation function cannot be made.
  static const TClassFactoryClass<TSystemInfoModule> abstract{"TSystemInfoModule", nullptr};
  // Registering such a class succeeds; the error comes when an instance is asked for.
  TSystemInfoFactory::RegisterClass("base", &abstract);
  EXPECT_EQ(message([] { TSystemInfoFactory::CreateInstance("base"); }),
            "DoCreateInstance: Implement DoCreateInstance in the descendant class");

  // Removing by class takes every name of that class, whereas removing by name, as below, takes
  // one entry.
  TSystemInfoFactory::UnRegisterClass(&TSysInfoMemory::Class);  // both names
  EXPECT_FALSE(TSystemInfoFactory::Registered("ram"));
  TSystemInfoFactory::UnRegisterClass("base");
  TSystemInfoFactory::UnRegisterClass("os");
  // The list itself goes with its last entry, and asking for a name or a class then answers false
  // instead of throwing.
  EXPECT_FALSE(TSystemInfoFactory::HasList());
  EXPECT_FALSE(TSystemInfoFactory::Registered("os"));
  EXPECT_FALSE(TSystemInfoFactory::Registered(&TSysInfoOS::Class));
  // Puts the program's sections back, which other tests in this process may need.
  RegisterSystemInfoSections();
  EXPECT_TRUE(TSystemInfoFactory::Registered("memory"));
}

// Compares the parser with a real shell that sources the same data, first for the running system
// and then for a text with escaped quotes, single quotes and a dollar sign.
TEST(SystemInformation, OsNamesAreThoseOfOsReleaseAsAShellReadsThem) {
  const TSysInfoOS os;
  // The text ends inside an open quote after the dollar sign; each use adds the variable's name
  // and the closing quote. The second path is sourced when the first one fails.
  const std::string source = ". /etc/os-release 2>/dev/null || . /usr/lib/os-release; printf '%s' \"$";
  EXPECT_EQ(os.Manufacturer(), ShellOutput(source + "ID\""));
  EXPECT_EQ(os.MajorName(), ShellOutput(source + "NAME\""));
  EXPECT_EQ(os.MinorName(), ShellOutput(source + "VERSION\""));
  EXPECT_EQ(os.InstallDate(), 0);
  EXPECT_EQ(static_cast<size_t>(os.Architecture()), sizeof(void*) * 8);

  // Quoting as a shell reads it, from a file of ours.
  vc::testing::TTempFolder folder("vc-osrelease");
  const std::string path = folder.Path() + "/os-release";
  const std::string text =
      "NAME=\"Example \\\"Linux\\\"\"\nID=example\nVERSION='7 (Quiet $x)'\nVERSION_ID=7\n";
  std::ofstream(path) << text;
  // The system facts are passed in here, so the results below do not depend on the machine that
  // runs the test.
  const TSysInfoOS sample(text, "6.1.12-amd64", "#1 SMP", "x86_64");
  const std::string fromFile = ". " + path + "; printf '%s' \"$";
  // The shell turns the escaped quotes into plain ones, and it leaves $x alone inside single
  // quotes; the parser must do both.
  EXPECT_EQ(sample.MajorName(), ShellOutput(fromFile + "NAME\""));
  EXPECT_EQ(sample.MinorName(), ShellOutput(fromFile + "VERSION\""));
  EXPECT_EQ(sample.FullOSName(), "example Example \"Linux\" 7 (Quiet $x)");
  // Major, minor and patch are packed into one number: 6 * 65536 + 1 * 256 + 12 = 393484, the
  // value of "build" in the ini form below. The suffix "-amd64" plays no part.
  EXPECT_EQ(sample.BuildNumber(), (6u << 16) + (1u << 8) + 12u);

  TMemIniFile ini;
  sample.ToIni(ini);
  const std::pair<const char*, const char*> keys[] = {
      {"class", "linux"},          {"manufacturer", "example"},       {"majorname", "Example \"Linux\""},
      {"minorname", "7 (Quiet $x)"}, {"servicepack", "(default)"},      {"build", "393484"},
      {"buildinfo", "6.1.12-amd64 #1 SMP"}, {"fullname", "example Example \"Linux\" 7 (Quiet $x)"},
      {"architecture", "x64"},     {"installdate", "30-12-99"}};
  // The ini form has a text for values that are not known too: the service pack reads "(default)"
  // and the install date is still written as a date.
  for (const auto& [key, value] : keys) EXPECT_EQ(ini.ReadString("os", key, "?"), value) << key;
  // A 32-bit machine name decides the result, not the pointer size of the running program; without
  // any text the name falls back to "Unknown".
  EXPECT_EQ(TSysInfoOS("", "", "", "armv7l").Architecture(), 32);
  EXPECT_EQ(TSysInfoOS("", "", "", "armv7l").MajorName(), "Unknown");
}

TEST(SystemInformation, MemoryAgainstProcAndTheIniForm) {
  const TSysInfoMemory memory;
  EXPECT_EQ(memory.Physical().Total, MemTotalFromProc());
  EXPECT_LE(memory.Physical().Free, memory.Physical().Total);
  // Compared within one object, so both sides come from the same reading even though free memory
  // changes all the time.
  EXPECT_EQ(memory.Physical().Used, memory.Physical().Total - memory.Physical().Free);
  EXPECT_GT(memory.Virtual().Total, memory.Virtual().Free);

  TSysInfoMemory noSwap;
  // A machine without swap has a total of 0, and the percentage must then come out as 0.00 and not
  // from a division by zero.
  noSwap.SetPaged(TSysInfoMemory::MakeInfo(0, 0));
  TMemIniFile ini;
  noSwap.ToIni(ini);
  EXPECT_EQ(ini.ReadString("memory.paged", "percent", "?"), "0.00");
  EXPECT_EQ(ini.ReadString("memory.paged", "totalstr", "?"), "0 B");
  // All three sections must have the full set of keys, also the paged one whose numbers are all 0.
  for (const char* section : {"memory.paged", "memory.physical", "memory.virtual"})
    for (const char* key : {"total", "free", "used", "totalstr", "freestr", "usedstr", "percent"})
      EXPECT_TRUE(ini.ValueExists(section, key)) << section << "." << key;

  // 3 * 2^30 bytes in total and 3 * 2^29, half of that, as the second number: 50 percent. The ini
  // form writes the total as "3.00 GB" but the used amount as plain bytes, 1610612736.
  const TMemoryInfo half = TSysInfoMemory::MakeInfo(uint64_t{3} << 30, uint64_t{3} << 29);
  EXPECT_FLOAT_EQ(half.Percent, 50.0f);
  TSysInfoMemory sized;
  sized.SetPaged(half);
  TMemIniFile halfIni;
  sized.ToIni(halfIni);
  EXPECT_EQ(halfIni.ReadString("memory.paged", "totalstr", "?"), "3.00 GB");
  EXPECT_EQ(halfIni.ReadString("memory.paged", "used", "?"), std::to_string(uint64_t{3} << 29));
}

// ---- markup

// The paragraphs of the view's document.
std::vector<std::string> Paragraphs(const QTextBrowser& aView) {
  // A document always has at least one block, so markup that yields nothing reads back as one
  // empty paragraph and not as an empty list.
  std::vector<std::string> out;
  for (QTextBlock b = aView.document()->begin(); b.isValid(); b = b.next()) out.push_back(b.text().toStdString());
  return out;
}

TEST(RichMarkup, ParagraphsReadBackFromTheDocument) {
  // Some results are easy to break: a heading's end starts no new paragraph, an empty line becomes
  // a paragraph with one blank, text inside an unknown tag such as [b] is dropped with the tag,
  // blanks alone after a break add no paragraph, and a bracket that belongs to no tag stays as
  // text.
  const struct {
    const char* Markup;
    std::vector<std::string> Paragraphs;
  } cases[] = {
      {"[h1]Title[/h1]Body", {"TitleBody"}},
      {"a[br][br]b", {"a", " ", "b"}},
      {"[li]one[li]two", {"\u2022 one", "\u2022 two"}},
      {"[b]bold[/b] text", {" text"}},
      {"text   [br]   ", {"text   "}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", " ", "b"}},
      {"[control=x]after", {"after"}},
      {"[H2]Head[/h2]", {"Head"}},
      // Unbalanced and empty tags.
      {"[", {"["}},
      {"]", {"]"}},
      {"a]b", {"a]b"}},
      {"[/a]", {""}},
      {"[a=]", {""}},
      {"[[x]y", {"[y"}},
      {"[a=https://x.example/]open", {"open"}},
      {"[]x[/]", {""}},
  };
  for (const auto& c : cases) {
    // A new view for each case, because the parser writes into the view's document and the link
    // count also belongs to the view.
    QTextBrowser view;
    TRichUBBParser parser(view);
    // With no widget supplied, [control=x] must leave nothing behind, and the text after it must
    // still appear.
    parser.OnNeedControl = [](const std::string&) -> QWidget* { return nullptr; };
    parser.LoadFromString(c.Markup);
    parser.Parse();
    EXPECT_EQ(Paragraphs(view), c.Paragraphs) << c.Markup;
  }
}

// Follows a link from its markup to the number it is registered under and to the anchor in the
// document.
TEST(RichMarkup, HeadingsAndLinksTakeTheirStyles) {
  QTextBrowser view;
  std::vector<std::pair<int, std::string>> registered;
  TRichUBBParser parser(view);
  parser.OnRegisterURL = [&](int aId, const std::string& aURL) { registered.emplace_back(aId, aURL); };
  parser.LoadFromString("[h1]Title[/h1][br]see [a=https://x.example/]site[/a] and [j=help]help[/j].");
  parser.Parse();
  ASSERT_EQ(Paragraphs(view), (std::vector<std::string>{"Title", "see site and help."}));
  // An [a] target is registered as written; a [j] target gets a leading "$", which later tells a
  // jump within the program from an address.
  EXPECT_EQ(registered, (std::vector<std::pair<int, std::string>>{{0, "https://x.example/"}, {1, "$help"}}));
  const TRichTextStyles styles = DefaultRichTextStyles();
  QTextCursor cursor(view.document());
  // A cursor reports the format of the character before it, so position 2 lies well inside
  // "Title"; position 0 would not be a clear case.
  cursor.setPosition(2);
  EXPECT_EQ(cursor.charFormat().fontPointSize(), styles[1].fontPointSize());
  EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
  // The links are in the second block, after the heading and the break.
  const QTextBlock body = view.document()->begin().next();
  for (QTextBlock::iterator it = body.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.text() == "site") {
      // The anchor holds the link's number and not its address, so a click has to look the target
      // up among the registered ones.
      EXPECT_EQ(f.charFormat().anchorHref(), "jump:0");
    } else if (f.text() == "help") {
      EXPECT_EQ(f.charFormat().anchorHref(), "jump:1");
    } else if (f.text() == "see ") {
      EXPECT_FALSE(f.charFormat().isAnchor());
    }
  }
  // A second parse into the view keeps counting; the anchors restart.
  parser.Parse();
  // The first parse gave the numbers 0 and 1, the second gives 2 and 3, so "help" is now 3 and the
  // view has counted 4 links.
  EXPECT_EQ(registered.back(), (std::pair<int, std::string>{3, "$help"}));
  EXPECT_EQ(TRichUBBParser::LinkCounter(view), 4);
  EXPECT_EQ(TRichUBBParser::JumpNumber("jump:12"), 12);
  // An address that is not of the jump form gives -1, which no registered link has.
  EXPECT_EQ(TRichUBBParser::JumpNumber("https://x"), -1);

  TStringStack stack;
  // Taking from an empty stack gives an empty string and does not fail.
  EXPECT_EQ(stack.Pop(), "");
  stack.Push("a");
  stack.Push("b");
  EXPECT_EQ(stack.Peek(), "b");
  EXPECT_EQ(stack.Pop(), "b");
  EXPECT_FALSE(stack.Empty());
}

// ---- rich-text and welcome dialogs

class TMarkupDialog : public TRichViewDialog {
public:
  // BuildContent runs here because a virtual call made from the base constructor would not reach
  // this class's GetContent. fMarkup is already set by then, as the constructor's body runs after
  // all members are initialized.
  explicit TMarkupDialog(std::string aMarkup) : fMarkup(std::move(aMarkup)) { BuildContent(); }
  void GetContent(std::string& aText) override { aText = fMarkup; }
  // Records the jump and does nothing else, so a click on a [j] link neither opens a help page nor
  // shows a message.
  void DoJump(const std::string& aTarget) override { Jumps.push_back(aTarget); }
  std::vector<std::string> Jumps;
  std::string fMarkup;
};

// The real welcome dialog with its jumps recorded; its other links still go through the launcher,
// where TLaunchRecorder catches them.
class TTestWelcome : public TWelcomeForm {
public:
  using TWelcomeForm::TWelcomeForm;
  void DoJump(const std::string& aTarget) override { Jumps.push_back(aTarget); }
  std::vector<std::string> Jumps;
};

// Base for the tests that show windows. The members are destroyed in reverse order, so the
// recorder takes its hooks out while the settings and the private folders still exist.
class Dialogs : public ::testing::Test {
protected:
  // Clicks the link whose text is aText, as the user does.
  static void ClickLink(TRichViewDialog& aDialog, const QString& aText) {
    // Finds the first whole-word match with the same case, so the text passed in must not occur
    // earlier in the dialog as plain text. A text that is not found ends this helper but not the
    // test that called it.
    QTextBrowser* view = aDialog.Content();
    const QTextCursor found =
        view->document()->find(aText, 0, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    ASSERT_FALSE(found.isNull()) << aText.toStdString();
    QTextCursor middle(view->document());
    // The middle of the match keeps the click away from the link's edges, where it could hit the
    // neighbouring text.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    // cursorRect answers in the viewport's coordinates, so the events below go to the viewport and
    // not to the view itself.
    const QRect r = view->cursorRect(middle);
    const QPoint at(r.center().x(), r.center().y());
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  TPrivateUserFolders fFolders;
  Tdm fDm;
  TAppSettings fSettings;
  TLaunchRecorder fRecorder;
};

TEST_F(Dialogs, WelcomeBuildsItsHeadingsAndLinksAndFollowsThem) {
  fSettings.OnStartupShowWelcome = true;
  // Allocated with new and never deleted here, because the dialog deletes itself once it is
  // closed, as the end of the test checks.
  auto* welcome = new TTestWelcome(fSettings);
  welcome->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome));
  EXPECT_EQ(welcome->windowTitle(), "Welcome to Vellumcraft");
  EXPECT_EQ(welcome->ShowStartup()->text(), "Show this Welcome dialog next time you start Vellumcraft");
  std::vector<std::string> headings;
  // Headings take the dialog's style 2, sized for the monitor.
  const TRichTextStyles& styles = welcome->Styles();
  // A heading is known by its first fragment: bold and of style 2's pixel size. Empty blocks have
  // no fragment and are passed over before one is read.
  for (QTextBlock b = welcome->Content()->document()->begin(); b.isValid(); b = b.next())
    if (b.begin() != b.end() && b.begin().fragment().charFormat().font().pixelSize() == styles[2].font().pixelSize() &&
        b.begin().fragment().charFormat().fontWeight() == QFont::Bold)
      headings.push_back(b.text().toStdString());
  EXPECT_EQ(headings, (std::vector<std::string>{"User Manual and Tutorials", "FAQ", "Forum", "Email Support"}));
  // The targets stand in the order of the links in the text. Those with a "$" end in DoJump, the
  // others are given to the launcher.
  EXPECT_EQ(welcome->URLs(), (std::vector<std::string>{"$help", MakerWebPageAddress(1), "$pdf", MakerWebPageAddress(9),
                                                       MakerWebPageAddress(7), MakerWebPageAddress(14)}));
  welcome->grab().save(QDir::temp().filePath("vc-welcome.png"));

  ClickLink(*welcome, "printable PDF manual");
  ClickLink(*welcome, "help system");
  // DoJump gets the name without the "$", and the order is that of the clicks, not that of the
  // links.
  EXPECT_EQ(welcome->Jumps, (std::vector<std::string>{"pdf", "help"}));
  for (const char* link : {"online", "here", "forum", "email our support team"}) ClickLink(*welcome, link);
  EXPECT_EQ(fRecorder.Launches,
            (std::vector<std::vector<std::string>>{{"xdg-open", MakerWebPageAddress(1)},
                                                   {"xdg-open", MakerWebPageAddress(9)},
                                                   {"xdg-open", MakerWebPageAddress(7)},
                                                   {"xdg-open", "mailto:support@quillmark.com"}}));

  // Clearing the check box: the next start shows no welcome.
  QTest::mouseClick(welcome->ShowStartup(), Qt::LeftButton);
  // Becomes null when the dialog is destroyed, which shows the deletion without touching freed
  // memory.
  QPointer<TTestWelcome> alive(welcome);
  QTest::mouseClick(welcome->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
  // The deletion is only queued when the dialog closes; this delivers it now, without a return to
  // the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_FALSE(fSettings.OnStartupShowWelcome);
}

// Addresses in the markup reach the desktop's opener only with an allowed scheme; plain http is
// refused as well.
TEST_F(Dialogs, OnlyHttpsAndMailtoLinksOpen) {
  TMarkupDialog dialog("[a=file:///etc/passwd]file[/a] [a=javascript:alert(1)]script[/a] "
                       "[a=http://x.example/]plain[/a] [a=HTTPS://x.example/]secure[/a] [a=]empty[/a]");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (const char* link : {"file", "script", "plain", "empty"}) ClickLink(dialog, link);
  EXPECT_TRUE(fRecorder.Launches.empty());
  // The scheme is compared without regard to case, but the address is passed on exactly as it was
  // written.
  ClickLink(dialog, "secure");
  EXPECT_EQ(fRecorder.Launches, (std::vector<std::vector<std::string>>{{"xdg-open", "HTTPS://x.example/"}}));
  // Jump numbers past the stored targets do nothing.
  dialog.LinkClicked(99);
  dialog.LinkClicked(-1);
  // The refused addresses were not taken for jumps either.
  EXPECT_TRUE(dialog.Jumps.empty());
}

TEST_F(Dialogs, RebuildAfterALanguageSwitchStillFindsTheFirstTargets) {
  TMarkupDialog dialog("[j=one]first[/j] [j=two]second[/j]");
  dialog.LanguageChanged("de");
  // The rebuild appends its targets to those of the first build. Numbers 0 and 2 both mean "one",
  // 1 and 3 both mean "two", so a click finds the right target with either numbering.
  EXPECT_EQ(dialog.URLs(), (std::vector<std::string>{"$one", "$two", "$one", "$two"}));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ClickLink(dialog, "second");
  EXPECT_EQ(dialog.Jumps, (std::vector<std::string>{"two"}));
}

// Checks a text below the least height and one well above it; the fitted height must hold the
// whole text unless the screen limits it.
TEST_F(Dialogs, HeightFitsTheContentInTenPixelSteps) {
  TMarkupDialog small("One line.");
  EXPECT_EQ(small.height(), TRichViewDialog::kMinimumHeight + 20);
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "Line " + std::to_string(i) + "[br]";
  TMarkupDialog tall(lines);
  // The dialog adds a fixed 20 pixels to the fitted height, as the short text above shows; they
  // are taken off before the steps are checked.
  const int fitted = tall.height() - 20;
  tall.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
  const int content = static_cast<int>(std::ceil(tall.Content()->document()->size().height()));
  // What the dialog needs around the text area, found from the shown window because it depends on
  // the style and the layout.
  const int extra = tall.height() - tall.Content()->contentsRect().height() - 20;
  const int maximum = tall.screen()->availableGeometry().height() - 100;
  EXPECT_GT(fitted, TRichViewDialog::kMinimumHeight);
  // The steps count from 480: heights such as 490 or 730 are possible, 735 is not.
  EXPECT_EQ((fitted - 480) % 10, 0);
  // On a low screen the height stops at the maximum and the text may be longer than its view, so
  // the fit is checked below that limit.
  if (fitted < maximum) {
    EXPECT_LE(content, fitted - extra);
  }
}

// ---- about

TEST_F(Dialogs, AboutShowsVersionMemoryAndTheCrashButtonAfterFourTwo) {
  std::vector<std::string> shown;
  TExceptionHandlerHooks hooks = TExceptionHandler::GetHooks();
  // Copied before ShowException is replaced, so it still holds the handler that was in use.
  const TExceptionHandlerHooks saved = hooks;
  hooks.ShowException = [&](const std::string& aMessage) { shown.push_back(aMessage); };
  TExceptionHandler::SetHooks(hooks);

  TAboutDialog about;
  about.SetCredits(AboutCredits());
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  EXPECT_EQ(about.windowTitle(), "About Vellumcraft");
  EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text().toStdString(),
            "Version " + TSystemUtils::AppVersion() + " (64-bit)");
  EXPECT_EQ(about.findChild<QLabel*>("lblAppName")->text(), "Vellumcraft");
  // The label shows the machine's total memory, compared with the kernel's figure put through the
  // same formatting.
  EXPECT_EQ(about.findChild<QLabel*>("lblMemory")->text().toStdString(), BytesToSizeText(MemTotalFromProc()));
  EXPECT_GT(about.findChild<QLabel*>("imgCredits")->height(), 100);
  // The dialog's font is sized in pixels: the name and the version are
  // larger than it in that unit, not a fixed point size.
  const int base = about.font().pixelSize();
  ASSERT_GT(base, 0);
  // Both sides round to whole pixels: a base of 13 gives 19.5 and so 20 for the name, and 15.6 and
  // so 16 for the version.
  EXPECT_EQ(about.findChild<QLabel*>("lblAppName")->font().pixelSize(), std::lround(1.5 * base));
  EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->font().pixelSize(), std::lround(1.2 * base));
  about.grab().save(QDir::temp().filePath("vc-about.png"));

  auto* crash = about.findChild<QToolButton*>("sbCrash");
  // None of these keys has a 2 directly after a 4, so the button stays hidden. The last 4 remains
  // pending, and the single 2 below completes the pair.
  for (Qt::Key k : {Qt::Key_4, Qt::Key_1, Qt::Key_2, Qt::Key_2, Qt::Key_4}) QTest::keyClick(&about, k);
  EXPECT_FALSE(crash->isVisible());
  QTest::keyClick(&about, Qt::Key_2);
  ASSERT_TRUE(crash->isVisible());
  QTest::mouseClick(crash, Qt::LeftButton);
  // Put back before the next ASSERT, which can leave the test, because the replaced hook writes to
  // a local vector.
  TExceptionHandler::SetHooks(saved);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(TAbstractAboutDialog::kCrashMessage), std::string::npos);
}

// ---- the Tools and Help commands

class ToolsHelp : public Dialogs {
protected:
  // The settings are filled before the window is made, since the menu is built from them. The
  // three entries differ on purpose: a program, an empty location, and a file that does not exist
  // yet.
  void SetUp() override {
    fSettings.ExternalsLocation1 = "/bin/true";
    fSettings.ExternalsTitle1 = "Truth";
    fSettings.ExternalsLocation2 = "";
    fSettings.ExternalsTitle2 = "Never shown";
    fSettings.ExternalsLocation3 = fFolder.Path() + "/notes.txt";
    fSettings.ExternalsTitle3 = "Notes";
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
  }
  // Finds a command by its object name; the result is null for an unknown name, and the tests use
  // it without checking.
  QAction* Action(const char* aName) { return fWindow->findChild<QAction*>(aName); }
  vc::testing::TTempFolder fFolder{"vc-tools"};
  // Declared last, so the window goes first and the folder, the settings and the recorder outlive
  // it.
  std::unique_ptr<TMainFormVellumcraft> fWindow;
};

// An entry is shown when it has a location; the title alone, as in the second one, does not make
// it visible.
TEST_F(ToolsHelp, CustomExternalsFollowTheSettingsAndStartWithoutAShell) {
  EXPECT_TRUE(Action("acToolsLaunchCustom1")->isVisible());
  EXPECT_EQ(Action("acToolsLaunchCustom1")->text(), "Truth");
  EXPECT_FALSE(Action("acToolsLaunchCustom2")->isVisible());
  EXPECT_TRUE(Action("acToolsLaunchCustom3")->isVisible());

  Action("acToolsLaunchCustom1")->trigger();
  // A program is started directly by its path, with no opener and no further argument.
  EXPECT_EQ(fRecorder.Launches, (std::vector<std::vector<std::string>>{{"/bin/true"}}));
  // Not a program: the file opens with the desktop once it exists.
  Action("acToolsLaunchCustom3")->trigger();
  // The missing file is reported by the launcher and nothing is started; after the file is written
  // the same command succeeds.
  ASSERT_EQ(fRecorder.Errors.size(), 1u);
  EXPECT_NE(fRecorder.Errors[0].find("File not found"), std::string::npos);
  std::ofstream(fSettings.ExternalsLocation3) << "notes";
  Action("acToolsLaunchCustom3")->trigger();
  EXPECT_EQ(fRecorder.Launches.back(), (std::vector<std::string>{"xdg-open", fSettings.ExternalsLocation3}));

  // A location with shell syntax is a file name, never a command line.
  fSettings.ExternalsLocation2 = "/bin/true; touch " + fFolder.Path() + "/owned";
  fSettings.ExternalsTitle2 = "Odd";
  // Changed settings do not reach the menu by themselves; this call takes them over.
  fWindow->UpdateExternalsMenu();
  EXPECT_TRUE(Action("acToolsLaunchCustom2")->isVisible());
  EXPECT_EQ(Action("acToolsLaunchCustom2")->text(), "Odd");
  const size_t before = fRecorder.Launches.size();
  Action("acToolsLaunchCustom2")->trigger();
  // No file has that whole string as its name, so the launcher reports a second error and starts
  // nothing.
  EXPECT_EQ(fRecorder.Launches.size(), before);
  EXPECT_EQ(fRecorder.Errors.size(), 2u);
}

// Tools > Configure Externals... as a user fills it: the first program
// browsed to (a script in a folder whose name holds blanks, ";" and
// "$(...)"), the second title typed with blanks around it and its location
// blank. After OK the menu shows the first under the script's name and
// hides the second; the script then runs with no argument and no shell
// reading its path. Cancel later leaves all six fields as they were.
TEST_F(ToolsHelp, ConfigureExternalsFillsTheMenuAndItsProgramStartsWithoutAShell) {
  using testing::TModalDriver;
  using testing::WaitFor;
  // If a shell ever read this path, the touch command in it would leave a file named "owned",
  // which is looked for below.
  const std::string odd = fFolder.Path() + "/tools dir; $(touch " + fFolder.Path() + "/owned)";
  std::filesystem::create_directories(odd);
  const std::string script = odd + "/count args.sh";
  const std::string out = fFolder.Path() + "/args.txt";
  // The script writes the number of arguments it was given; its own name holds a blank, so a path
  // split at blanks would not find it.
  std::ofstream(script) << "#!/bin/sh\necho \"$#\" > '" << out << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const auto drive = [&](QWidget& aModal) {
    ASSERT_EQ(aModal.objectName(), "ExternalsForm");
    // A second driver inside the first: the browse button opens a file dialog on top of the
    // externals dialog, and the click returns only after that is closed.
    TModalDriver browse([&](QWidget& aDialog) {
      auto* files = qobject_cast<QFileDialog*>(&aDialog);
      ASSERT_NE(files, nullptr);
      // A visible file dialog does not change its name field while that field has the focus, so
      // the focus is removed before the file is selected.
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      files->selectFile(QString::fromStdString(script));
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(aModal.findChild<QToolButton*>("btnBrowse1"), Qt::LeftButton);
    ASSERT_EQ(browse.Seen, 1);
    for (const auto& [name, text] : {std::pair{"edTitle2", "  Spaced  "}, std::pair{"edLocation2", "   "}}) {
      auto* edit = aModal.findChild<QLineEdit*>(name);
      edit->setFocus();
      // Selects the old text so that typing replaces it; otherwise "Never shown" would stay in the
      // title.
      edit->selectAll();
      QTest::keyClicks(edit, text);
    }
    aModal.grab().save(QDir::temp().filePath("vc-app-externals.png"));
    QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  };
  {
    // The driver has to exist before the command is triggered, because trigger does not return
    // until the modal dialog has closed.
    TModalDriver driver(drive);
    Action("acToolsConfigureExternals")->trigger();
    ASSERT_EQ(driver.Seen, 1);
  }
  EXPECT_EQ(fSettings.ExternalsLocation1, script);
  // No title was typed for the first entry: browsing took it from the file name without ".sh". The
  // typed title loses its blanks, and a location of blanks counts as empty.
  EXPECT_EQ(fSettings.ExternalsTitle1, "count args");
  EXPECT_EQ(fSettings.ExternalsTitle2, "Spaced");
  EXPECT_EQ(fSettings.ExternalsLocation2, "");
  EXPECT_TRUE(Action("acToolsLaunchCustom1")->isVisible());
  EXPECT_EQ(Action("acToolsLaunchCustom1")->text(), "count args");
  EXPECT_FALSE(Action("acToolsLaunchCustom2")->isVisible());
  EXPECT_TRUE(fRecorder.Messages.empty());

  // The real launcher starts the script.
  TSystemUtils::SetLaunchHook({});
  Action("acToolsLaunchCustom1")->trigger();
  // The shell creates the output file before echo writes to it, so the wait also asks for a size
  // above 0.
  const bool ran = WaitFor([&] { return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0; });
  // The recorder's hook returns before the ASSERT below, so that nothing after this point starts a
  // real program.
  TSystemUtils::SetLaunchHook([this](const std::vector<std::string>& aArgv) {
    fRecorder.Launches.push_back(aArgv);
    return true;
  });
  ASSERT_TRUE(ran);
  std::string count;
  std::ifstream(out) >> count;
  EXPECT_EQ(count, "0");
  EXPECT_FALSE(std::filesystem::exists(fFolder.Path() + "/owned"));
  EXPECT_TRUE(fRecorder.Errors.empty());

  // Cancel keeps all six.
  const std::vector<std::string> before{fSettings.ExternalsTitle1, fSettings.ExternalsLocation1,
                                        fSettings.ExternalsTitle2, fSettings.ExternalsLocation2,
                                        fSettings.ExternalsTitle3, fSettings.ExternalsLocation3};
  {
    // Every field is changed before Cancel, so a dialog that wrote to the settings while typing
    // would be noticed.
    TModalDriver driver([](QWidget& aModal) {
      for (QLineEdit* edit : aModal.findChildren<QLineEdit*>()) edit->setText("changed");
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    Action("acToolsConfigureExternals")->trigger();
    ASSERT_EQ(driver.Seen, 1);
  }
  EXPECT_EQ(before, (std::vector<std::string>{fSettings.ExternalsTitle1, fSettings.ExternalsLocation1,
                                              fSettings.ExternalsTitle2, fSettings.ExternalsLocation2,
                                              fSettings.ExternalsTitle3, fSettings.ExternalsLocation3}));
}

// Tools > Options... opens on the page shown last; the preview panel's
// "Edit Preview Text..." on "Preview", where a text added and confirmed
// shows in the panel's list.
TEST_F(ToolsHelp, OptionsOpensOnItsPageAndAddedPreviewTextsReachThePanel) {
  using testing::TModalDriver;
  testing::EnsureFontData();
  ASSERT_NE(dmGlobalNon, nullptr);
  TdmGlobalNon& data = *dmGlobalNon;
  // A known list of one text, so that the added one must be the second.
  data.PreviewText() = {"Hamburgefonstiv"};
  // A page other than the first, so opening there proves that the setting was read.
  fSettings.OptionsPage = 5;
  std::string page;
  {
    TModalDriver driver([&](QWidget& aModal) {
      ASSERT_EQ(aModal.objectName(), "OptionsForm");
      // The page is noted by its object name, which stays the same if the caption is translated.
      page = aModal.findChild<QTabWidget*>("pcPages")->currentWidget()->objectName().toStdString();
      aModal.grab().save(QDir::temp().filePath("vc-app-options.png"));
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    Action("acToolsOptions")->trigger();
    ASSERT_EQ(driver.Seen, 1);
  }
  EXPECT_EQ(page, "tsValidation");
  {
    TModalDriver driver([&](QWidget& aModal) {
      auto* pages = aModal.findChild<QTabWidget*>("pcPages");
      page = pages->currentWidget()->objectName().toStdString();
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnAddPreviewText"), Qt::LeftButton);
      auto* edit = aModal.findChild<QLineEdit*>("edPreviewText");
      edit->selectAll();
      QTest::keyClicks(edit, "Vellum proof");
      QTest::mouseClick(aModal.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    // This command asks for its own page, and the stored page 5 must not win over it.
    fWindow->PreviewPanel()->miEditPreviewText->trigger();
    ASSERT_EQ(driver.Seen, 1);
  }
  EXPECT_EQ(page, "tsPreview");
  EXPECT_EQ(data.PreviewText(), (std::vector<std::string>{"Hamburgefonstiv", "Vellum proof"}));
  // The panel's combo box has the same name as the dialog's line edit but is a different control;
  // it must have been refilled after OK.
  QComboBox& texts = *fWindow->PreviewPanel()->edPreviewText;
  ASSERT_EQ(texts.count(), 2);
  EXPECT_EQ(texts.itemText(1), "Vellum proof");
  // The page last shown is stored again, now the number of "tsPreview" in place of 5.
  EXPECT_EQ(fSettings.OptionsPage, 2);
  EXPECT_TRUE(fRecorder.Messages.empty());
}

TEST_F(ToolsHelp, ToolsDialogsOpenFromTheirCommands) {
  using testing::TModalDriver;
  // The extraction wizard, with empty source and destination (its own
  // tests drive it further).
  fRecorder.Messages.clear();
  ASSERT_TRUE(Action("acToolsExtractFromTTC")->isEnabled());
  std::string prefix;
  {
    TModalDriver cancel([&](QWidget& aModal) {
      EXPECT_EQ(aModal.objectName(), "ExtractFromTTCForm");
      // Both lookups check for null, so a dialog with other controls fails an expectation and does
      // not crash the test.
      if (auto* edit = aModal.findChild<QLineEdit*>("edDestinationPrefix")) prefix = edit->text().toStdString();
      if (auto* button = aModal.findChild<QPushButton*>("btnCancel")) QTest::mouseClick(button, Qt::LeftButton);
    });
    Action("acToolsExtractFromTTC")->trigger();
    EXPECT_EQ(cancel.Seen, 1);
  }
  EXPECT_EQ(prefix, "_");
  EXPECT_TRUE(fRecorder.Messages.empty());
  // Once the externals dialog confirms, the menu follows the new settings.
  TMainFormVellumcraft::TToolsDialogs dialogs;
  // Stands in for the real dialog: it changes the settings and returns true, as a confirmed dialog
  // does, and the menu must then hide the entry without a location.
  dialogs.ConfigureExternals = [this] {
    fSettings.ExternalsLocation1.clear();
    return true;
  };
  // Starts at 0 so that the -1 checked below can come only from the call; -1 is what the menu
  // command passes when it names no page.
  int optionsPage = 0;
  dialogs.ShowOptions = [&](int aPage) { optionsPage = aPage; };
  fWindow->SetToolsDialogs(dialogs);
  Action("acToolsConfigureExternals")->trigger();
  EXPECT_FALSE(Action("acToolsLaunchCustom1")->isVisible());
  Action("acToolsOptions")->trigger();
  EXPECT_EQ(optionsPage, -1);
}

TEST_F(ToolsHelp, FontManagerHiddenButItsShortcutReportsTheMissingFile) {
  auto* externals = fWindow->findChild<QMenu*>("miToolsLaunchExternals");
  ASSERT_NE(externals, nullptr);
  EXPECT_FALSE(externals->actions().contains(Action("acToolsLaunchShelfkeeper")));
  auto* button = fWindow->findChild<QToolButton*>("btnLaunchShelfkeeper");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(button->text(), "Launch Shelfkeeper");
  auto* devTools = fWindow->findChild<QMenu*>("miDevTools");
  ASSERT_NE(devTools, nullptr);
  EXPECT_FALSE(devTools->menuAction()->isVisible());
  EXPECT_TRUE(devTools->actions().isEmpty());

  // The shortcut goes to the active window, so the window is made active and awaited before the
  // key is sent.
  QApplication::setActiveWindow(fWindow.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
  // The command is absent from the menu, yet its shortcut still works and ends in the launcher's
  // error, since the program is not there.
  QTest::keyClick(fWindow.get(), Qt::Key_F10, Qt::ControlModifier);
  ASSERT_EQ(fRecorder.Errors.size(), 1u);
  EXPECT_NE(fRecorder.Errors[0].find("File not found"), std::string::npos);
  EXPECT_TRUE(fRecorder.Launches.empty());
}

TEST_F(ToolsHelp, HelpContentsWithoutAHelpFileSaysWhere) {
  Action("acHelpContents")->trigger();
  ASSERT_EQ(fRecorder.Messages.size(), 1u);
  // The message names the full path that was tried, and it is the only one.
  EXPECT_EQ(fRecorder.Messages[0],
            "Vellumcraft could not open the help file " + TSystemUtils::AppPath() + "help/index.html.");
  EXPECT_TRUE(fRecorder.Launches.empty());
}

// The maker's pages open through the program's launcher like every other
// address (so tests and the launcher's checks see them), never around it.
TEST_F(ToolsHelp, TheMakersWebSiteOpensThroughTheLauncher) {
  Action("acHelpQuillmarkWebSite")->trigger();
  // Page 0 is the maker's main page; page 14 below gives a mail address, which takes the same way.
  EXPECT_EQ(fRecorder.Launches, (std::vector<std::vector<std::string>>{{"xdg-open", MakerWebPageAddress(0)}}));
  EXPECT_TRUE(OpenMakerWebPage(14));
  EXPECT_EQ(fRecorder.Launches.back(), (std::vector<std::string>{"xdg-open", "mailto:support@quillmark.com"}));
}

TEST_F(ToolsHelp, AboutOpensModallyFromTheHelpMenu) {
  std::string caption;
  // The timer fires inside the dialog's own event loop, because trigger blocks until the dialog
  // closes. If no modal window were open, the caption would stay empty and the comparison below
  // would fail.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      caption = modal->windowTitle().toStdString();
      modal->findChild<QPushButton*>("btnClose")->click();
    }
  });
  Action("acHelpAbout")->trigger();
  EXPECT_EQ(caption, "About Vellumcraft");
}

// The active document as the Tools commands reach it: a real font.
class TFontDocument : public IActionDocument {
public:
  // Reads the symbol flag from the font each time, so a conversion shows in the menus at the next
  // update. Font must be set before this is called.
  void ReadMenuState(TMenuStateSnapshot& aState) const override {
    aState.Kind = TActiveForm::tafFont;
    aState.FontAvailable = true;
    aState.IsSymbolFont = Font->FontContainer().IsSymbol();
  }
  TTrueTypeFontManager* DocumentFontManager() const override { return Font; }
  // The document's other commands do nothing, as the conversion works on the font manager alone.
  void PerformUndo(int32_t) override {}
  void PerformRedo(int32_t) override {}
  void EditCommand(TEditCommand, int32_t) override {}
  void Find(const std::string&, TSearchFields, TSearchFlags, TSearchScope, TSearchPerformAction) override {}
  void CompleteComposites(TCompleteCompositesAction) override {}
  // Not owned; the font must live as long as the document is in use.
  TTrueTypeFontManager* Font = nullptr;
};

TEST_F(ToolsHelp, NoToTheSymbolQuestionChangesNothing) {
  constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  VC_REQUIRE_FILE(kDejaVuSans);
  // Made only if no test before this one has set up the shared data; the static pointer keeps it
  // for the rest of the process.
  static TdmGlobalNon* own = nullptr;
  if (!dmGlobalNon) {
    own = new TdmGlobalNon();
    own->InitFontData();
  }
  TGarbageCollector::SetActive(false);
  TTrueTypeFontManager font;
  // The importer writes straight into this font's container, so the font is filled without a
  // document window.
  TOpenTypeImporter importer(&font.FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(kDejaVuSans);
  TFontDocument document;
  document.Font = &font;
  // The window keeps a function that refers to a local document; the end of the test clears it.
  fWindow->SetActionDocumentSource([&document]() -> IActionDocument* { return &document; });
  // The enabled states are computed here, so they are up to date before they are checked.
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
  ASSERT_FALSE(font.FontContainer().IsSymbol());
  ASSERT_TRUE(Action("acToolsConvertFontToSymbol")->isEnabled());
  ASSERT_FALSE(Action("acToolsConvertFontToUnicode")->isEnabled());

  fRecorder.Answer = mrNo;
  Action("acToolsConvertFontToSymbol")->trigger();
  EXPECT_EQ(fRecorder.Messages, (std::vector<std::string>{kConvertToSymbolQuestion}));
  EXPECT_FALSE(font.FontContainer().IsSymbol());
  // A refused conversion must not leave an undo step either, or the user could undo something that
  // never happened.
  EXPECT_FALSE(font.UndoRedoRepeat().CanUndo());

  // Any other answer converts, and the menus follow.
  fRecorder.Answer = mrYes;
  Action("acToolsConvertFontToSymbol")->trigger();
  EXPECT_TRUE(font.FontContainer().IsSymbol());
  EXPECT_FALSE(Action("acToolsConvertFontToSymbol")->isEnabled());
  EXPECT_TRUE(Action("acToolsConvertFontToUnicode")->isEnabled());
  // The window is a member of the fixture and outlives this test's document and font, so the
  // source is removed while both still exist, and the menus are updated without them.
  fWindow->SetActionDocumentSource({});
  fWindow->UpdateMenuAndToolWindows({TModelChange::mcAny});
}

}  // namespace
}  // namespace vc

// The insert-characters dialog driven on the real widgets: where it starts,
// the shading against the display font's cmap as fontTools reads it, the
// block and plane navigation against Unicode's own Blocks.txt, collecting
// code points (Add, double click, Shift+double-click) in two notations,
// what OK accepts and refuses, the settings kept on Cancel, and the
// character on the clipboard as plain and rich text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dialogs/qt/add_characters_frm.h"
#include "dialogs_qt/dialogs_test_support.h"
#include "document/true_type_font_manager.h"
#include "fontdata/character_mappings.h"
#include "fontdata/unicode_blocks.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/utils_numbers.h"
#include "support/oracle.h"
#include "support/requires.h"

namespace vc {
namespace {

// The shading test compares this family with the cmap of the file testing::kDejaVuSans, so the two
// must name the same font.
constexpr const char* kDisplayFont = "DejaVu Sans";

// Runs one dialog at a time over shared settings, with message boxes recorded in fMessages.
// fSettings is declared before fForm because the form works on it by reference and members are
// destroyed in reverse order.
class AddCharacters : public ::testing::Test {
protected:
  void SetUp() override {
    // The block table is a global the dialog navigates by; one of the tests steps through its
    // first 20 blocks.
    ASSERT_TRUE(UnicodeBlocks && UnicodeBlocks->Count() > 20);
    // Notation 1 is "$" with hexadecimal digits, 0 is decimal. The setting is global, so it is set
    // here and put back in TearDown for whatever test runs next.
    SetCodePointNotation(1);
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      fMessages.push_back(aMessage);
      return static_cast<int>(mrOk);
    });
    fSettings.AddCharactersSelectedFont = kDisplayFont;
  }
  void TearDown() override {
    // The form goes first, while the message hook and the settings it may still use are in place.
    fForm.reset();
    SetMessageDlgFunction({});
    SetCodePointNotation(1);
  }
  // The dialog on aDocument (an empty font when none), shown.
  TAddCharactersForm& Open(int32_t aCodePoint, TTrueTypeFontManager* aDocument = nullptr) {
    if (!aDocument) {
      // The fixture owns the empty font because the form is handed only a pointer. With no
      // mappings in it, no code point counts as already present, so characters can be added.
      fEmpty = std::make_unique<TTrueTypeFontManager>();
      aDocument = fEmpty.get();
    }
    fForm = std::make_unique<TAddCharactersForm>(fSettings);
    fForm->TheFontManager = aDocument;
    // The font must be assigned before this call. A code point of 0 leaves the choice to the
    // stored character, any other value overrides it.
    fForm->Initialize(aCodePoint);
    fForm->show();
    // Later steps click on the widgets and grab pictures of them, so the window has to be on
    // screen first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(fForm.get()));
    return *fForm;
  }
  // Moves the selection as a side effect, since it goes to the code point before clicking. A
  // failed ASSERT leaves only this helper, and the calling test carries on.
  static void DoubleClick(TAddCharactersForm& aForm, int32_t aCodePoint, Qt::KeyboardModifiers aKeys = {}) {
    ASSERT_TRUE(aForm.GoToCodePoint(aCodePoint));
    TCharacterGrid& grid = *aForm.grdCharacters;
    // The rectangle is in viewport coordinates, so the click is sent to the viewport and not to
    // the grid itself. An empty rectangle means there is nothing to click on.
    const QRect rect = grid.CellRect(aForm.Cells().CellOfCodePoint(aCodePoint));
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, aKeys, rect.center());
  }
  // Sends real key presses, so the text passes through the field's own input handling.
  static void TypeCodePoints(TAddCharactersForm& aForm, const char* aText) {
    aForm.edCodePoints->clear();
    QTest::keyClicks(aForm.edCodePoints, aText);
  }

  TAppSettings fSettings;
  std::vector<std::string> fMessages;
  std::unique_ptr<TTrueTypeFontManager> fEmpty;
  std::unique_ptr<TAddCharactersForm> fForm;
};

// A failed load is recorded with its status text, but the font object is still returned, so it is
// never null.
std::unique_ptr<TTrueTypeFontManager> OpenDejaVu() {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TActionStatus status;
  doc->LoadFontFromFileEx(testing::kDejaVuSans, status);
  EXPECT_TRUE(status.StatusSucceeded()) << status.fInfo;
  return doc;
}

TEST_F(AddCharacters, FirstOpeningStartsAtTheFirstBlockWithAnEmptyPreview) {
  TAddCharactersForm& form = Open(0);
  EXPECT_EQ(form.cbDisplayFont->currentText().toStdString(), kDisplayFont);
  EXPECT_EQ(form.FSelectedCharacter, 0);
  EXPECT_EQ(form.grdCharacters->SelectedCell(), 0);
  // The count is last minus first plus one: $7F - $00 + 1 = 128.
  EXPECT_EQ(form.gbCharacters->title(), " Basic Multilingual Plane - Basic Latin [$00..$7F] - 128 Characters ");
  EXPECT_EQ(form.cbUnicodeBlock->currentText(), "Basic Latin");
  EXPECT_FALSE(form.btnPlanePrevious->isEnabled());
  EXPECT_TRUE(form.btnPlaneNext->isEnabled());
  EXPECT_FALSE(form.btnBlockPrevious->isEnabled());
  EXPECT_TRUE(form.btnBlockNext->isEnabled());
  // Rows hold 16 cells, so the row after $00 starts at $10.
  EXPECT_EQ(form.findChild<QLabel*>("lblRow2")->text(), "$10");
  // U+0000 draws no character: the preview is one colour all over.
  const QImage preview = form.imgPreview->pixmap().toImage();
  ASSERT_FALSE(preview.isNull());
  // The corner pixel stands for the background, and every third pixel in both directions is
  // compared with it.
  const QColor background = preview.pixelColor(0, 0);
  for (int y = 0; y < preview.height(); y += 3)
    for (int x = 0; x < preview.width(); x += 3) ASSERT_EQ(preview.pixelColor(x, y), background) << x << "," << y;
  testing::SavePicture(form, "vc-add-characters.png");
}

TEST_F(AddCharacters, BlocksAndPlanesFollowUnicodesBlockList) {
  // The first 20 blocks of Unicode's own list, and where U+FFFF and U+10000 lie.
  std::ifstream file("/usr/share/unicode/Blocks.txt");
  ASSERT_TRUE(file) << "unicode-data's Blocks.txt";
  std::vector<std::tuple<int, int, std::string>> blocks;
  // The size is tested after a line is read, so the loop stops once 20 blocks are held; comment
  // and blank lines do not count towards them.
  for (std::string line; std::getline(file, line) && blocks.size() < 20;) {
    if (line.empty() || line[0] == '#') continue;
    // For "0080..00FF; Latin-1 Supplement" dots is 4 and semi is 10: the first number is
    // characters 0 to 3, the second is 4 characters from 6, and the name starts at 12, past the
    // semicolon and the space.
    const size_t dots = line.find(".."), semi = line.find(';');
    blocks.emplace_back(std::stoi(line.substr(0, dots), nullptr, 16),
                        std::stoi(line.substr(dots + 2, semi - dots - 2), nullptr, 16), line.substr(semi + 2));
  }
  ASSERT_EQ(blocks.size(), 20u);
  TAddCharactersForm& form = Open(0);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto& [first, last, name] = blocks[i];
    SCOPED_TRACE(name);
    // The dialog opens on the first block, so only the later ones need a click, and each click
    // must advance by exactly one block.
    if (i > 0) QTest::mouseClick(form.btnBlockNext, Qt::LeftButton);
    EXPECT_EQ(form.FSelectedCharacter, first);
    EXPECT_EQ(form.gbCharacters->title().toStdString(),
              " Basic Multilingual Plane - " + name + " [" + CodePointToStr(first) + ".." + CodePointToStr(last) +
                  "] - " + std::to_string(last - first + 1) + " Characters ");
  }
  // Planes are 65536 code points: U+FFFF is the last of plane 0.
  ASSERT_TRUE(form.GoToCodePoint(0xFFFF));
  EXPECT_TRUE(form.gbCharacters->title().startsWith(" Basic Multilingual Plane - "));
  EXPECT_FALSE(form.btnPlanePrevious->isEnabled());
  ASSERT_TRUE(form.GoToCodePoint(0x10000));
  EXPECT_TRUE(form.gbCharacters->title().startsWith(" Supplementary Multilingual Plane - "));
  EXPECT_TRUE(form.btnPlanePrevious->isEnabled());
  // Going back a plane lands on that plane's first code point, 0, and not on $FFFF next to where
  // it came from.
  QTest::mouseClick(form.btnPlanePrevious, Qt::LeftButton);
  EXPECT_EQ(form.FSelectedCharacter, 0);
  QTest::mouseClick(form.btnPlaneNext, Qt::LeftButton);
  EXPECT_EQ(form.FSelectedCharacter, 0x10000);
  EXPECT_EQ(form.lblCharacterName->text().toStdString(), "$010000 - LINEAR B SYLLABLE B008 A");

  // Sorted alphabetically, the list still steps through the blocks in block order.
  ASSERT_TRUE(form.GoToCodePoint(0x41));
  // Sorting reorders the list but keeps the current block selected. The next click must therefore
  // reach $80, the block after Basic Latin by code point, whatever entry follows it in the list.
  QTest::mouseClick(form.btnSort, Qt::LeftButton);
  EXPECT_EQ(form.cbUnicodeBlock->currentText(), "Basic Latin");
  EXPECT_NE(form.cbUnicodeBlock->itemText(0), "Basic Latin");
  QTest::mouseClick(form.btnBlockNext, Qt::LeftButton);
  EXPECT_EQ(form.FSelectedCharacter, 0x80);
  EXPECT_EQ(form.cbUnicodeBlock->currentText(), "Latin-1 Supplement");
  // A block chosen in the list goes to its first code point.
  const int thai = form.cbUnicodeBlock->findText("Thai");
  ASSERT_GE(thai, 0);
  form.cbUnicodeBlock->setCurrentIndex(thai);
  // QComboBox emits activated only for a user's choice, so setting the index in code has to be
  // followed by the signal.
  emit form.cbUnicodeBlock->activated(thai);
  EXPECT_EQ(form.FSelectedCharacter, 0x0E00);
}

// The name line against unicode-data's UnicodeData.txt on every plane that
// has named characters (BMP, SMP, SIP, SSP): a spread of each plane's named
// code points, its first and last among them.
TEST_F(AddCharacters, CharacterNamesFollowUnicodeDataOnEveryPlane) {
  std::ifstream file("/usr/share/unicode/UnicodeData.txt");
  ASSERT_TRUE(file) << "unicode-data's UnicodeData.txt";
  std::map<int32_t, std::vector<std::pair<int32_t, std::string>>> planes;
  for (std::string line; std::getline(file, line);) {
    // In "0041;LATIN CAPITAL LETTER A;Lu;..." the code point ends at the first semicolon and the
    // name lies between the first and the second: semi is 4, next is 27, the name 22 characters.
    const size_t semi = line.find(';');
    const size_t next = line.find(';', semi + 1);
    if (semi == std::string::npos || next == std::string::npos) continue;
    const std::string name = line.substr(semi + 1, next - semi - 1);
    if (name.empty() || name[0] == '<') continue;  // ranges and controls carry no name of their own
    const int32_t codePoint = std::stoi(line.substr(0, semi), nullptr, 16);
    // Integer division gives the plane: 0x1F600 / 0x10000 is 1.
    planes[codePoint / 0x10000].emplace_back(codePoint, name);
  }
  ASSERT_GE(planes.size(), 4u);
  TAddCharactersForm& form = Open(0);
  int checked = 0;
  for (const auto& [plane, named] : planes) {
    // About 40 picks a plane: 1000 names give a step of 25 and the indexes 0, 25 up to 975. Fewer
    // than 80 names give a step of 1, so all of them are checked.
    const size_t step = std::max<size_t>(1, named.size() / 40);
    std::vector<size_t> picks;
    for (size_t i = 0; i < named.size(); i += step) picks.push_back(i);
    // The step seldom lands on the last name, so it is added unless it is already there. A plane
    // is in the map only when it has a name, so picks is not empty.
    if (picks.back() != named.size() - 1) picks.push_back(named.size() - 1);
    for (size_t i : picks) {
      const auto& [codePoint, name] = named[i];
      ASSERT_TRUE(form.GoToCodePoint(codePoint)) << std::hex << codePoint;
      EXPECT_EQ(form.lblCharacterName->text().toStdString(), CodePointToStr(codePoint) + " - " + name)
          << "plane " << plane;
      ++checked;
    }
  }
  // Guards against a run that passes because it looked at almost nothing.
  EXPECT_GT(checked, 150);
}

TEST_F(AddCharacters, ShadingFollowsTheDisplayFontsCmap) {
  const testing::TOracleResult cmap = testing::RunOracle("dialogs_qt/oracle/best_cmap.py", {testing::kDejaVuSans});
  ASSERT_EQ(cmap.Status, 0);
  std::set<int32_t> mapped;
  // The script prints one hexadecimal code point on each line.
  for (const std::string& line : cmap.Lines()) mapped.insert(std::stoi(line, nullptr, 16));
  TAddCharactersForm& form = Open(0x0370);
  TCharacterGrid& grid = *form.grdCharacters;
  int checked = 0, gaps = 0;
  // Greek, Cyrillic and Thai: blocks DejaVu Sans covers in part.
  for (int32_t start : {0x0370, 0x03D0, 0x0400, 0x0E00, 0x0E40}) {
    ASSERT_TRUE(form.GoToCodePoint(start));
    // Clears the selection, so that no cell is painted in the selection's colour and every cell
    // shows its own shading.
    form.grdCharacters->SetSelectedCell(-1);
    const QImage picture = grid.viewport()->grab().toImage();
    // Ten rows of 16 cells from the top visible row, 160 for each of the five starts, which makes
    // the 800 checked below.
    for (int64_t cell = grid.TopRow() * 16; cell < (grid.TopRow() + 10) * 16; ++cell) {
      const int32_t codePoint = form.Cells().CodePointOfCell(cell);
      const QRect rect = grid.CellRect(cell);
      // Two pixels in from the corner, to read the cell's background and not the character drawn
      // in its middle.
      const QColor colour = picture.pixelColor(rect.left() + 2, rect.top() + 2);
      // Shown with the edited font empty: grey-green exactly where the
      // display font has no glyph.
      const bool gap = !mapped.count(codePoint);
      EXPECT_EQ(colour, gap ? QColor(240, 245, 240) : QColor(Qt::white)) << std::hex << codePoint;
      ++checked;
      gaps += gap;
    }
  }
  EXPECT_EQ(checked, 800);
  // Both limits matter: together they show that covered and missing characters were each met many
  // times, so one colour everywhere could not pass.
  EXPECT_GT(gaps, 50);
  EXPECT_LT(gaps, 750);
}

// A display font that is a later face of a collection (Noto Sans CJK KR in
// NotoSansCJK-Regular.ttc) draws its characters: every Hangul syllable
// cell of the first page shows ink.
TEST_F(AddCharacters, ALaterFaceOfACollectionDrawsItsCharacters) {
  const char* family = "Noto Sans CJK KR";
  VC_REQUIRE_FILE("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
  std::string file;
  int32_t face = 0;
  ASSERT_TRUE(FindInstalledFontFile(family, false, false, file, face));
  // Face 0 would test nothing new here; the family must be found at a later index of its file.
  ASSERT_GT(face, 0) << file;
  // Replaces the font SetUp chose and must come before Open, because the dialog takes its display
  // font from the settings when it starts.
  fSettings.AddCharactersSelectedFont = family;
  TAddCharactersForm& form = Open(0xAC00);
  ASSERT_EQ(form.cbDisplayFont->currentText().toStdString(), family);
  TCharacterGrid& grid = *form.grdCharacters;
  form.grdCharacters->SetSelectedCell(-1);
  const QImage picture = grid.viewport()->grab().toImage();
  testing::SavePicture(form, "vc-add-characters-collection-face.png");
  int inked = 0, cells = 0;
  // Six rows of 16 cells, 96 syllables starting from U+AC00.
  for (int64_t cell = grid.TopRow() * 16; cell < (grid.TopRow() + 6) * 16; ++cell) {
    // Three pixels are cut from each side so that grid lines at the cell's edge are not taken for
    // ink.
    const QRect rect = grid.CellRect(cell).adjusted(3, 3, -3, -3);
    ++cells;
    bool ink = false;
    // Both loops stop at the first dark pixel, a grey value below 100; one is enough to show that
    // something was drawn.
    for (int y = rect.top(); y <= rect.bottom() && !ink; ++y)
      for (int x = rect.left(); x <= rect.right() && !ink; ++x) ink = qGray(picture.pixel(x, y)) < 100;
    inked += ink;
  }
  EXPECT_EQ(inked, cells);
}

TEST_F(AddCharacters, FontsMappingDisablesAddAndDoubleClickSaysSo) {
  std::unique_ptr<TTrueTypeFontManager> dejaVu = OpenDejaVu();
  TAddCharactersForm& form = Open(0x41, dejaVu.get());
  EXPECT_EQ(form.FSelectedCharacter, 0x41);
  // An index of 0 or more means the edited font has a glyph for the selected character, which is
  // what turns Add off.
  EXPECT_GE(form.CurrentGlyphIndex, 0);
  EXPECT_FALSE(form.btnAdd->isEnabled());
  EXPECT_FALSE(form.actAdd->isEnabled());
  EXPECT_EQ(form.lblCharacterName->text().toStdString(), "$41 - LATIN CAPITAL LETTER A");
  // The edited font's glyphs are light green; the selected one green.
  {
    // DoubleClick has not run yet, so $41 is still the selected cell and $42 an ordinary one that
    // the font also maps.
    const QImage picture = form.grdCharacters->viewport()->grab().toImage();
    const QRect a = form.grdCharacters->CellRect(form.Cells().CellOfCodePoint(0x41));
    const QRect b = form.grdCharacters->CellRect(form.Cells().CellOfCodePoint(0x42));
    EXPECT_EQ(picture.pixelColor(a.left() + 2, a.top() + 2), QColor(0, 128, 0));
    EXPECT_EQ(picture.pixelColor(b.left() + 2, b.top() + 2), QColor(220, 255, 220));
  }
  // The double click does not depend on the disabled button: it has its own refusal, which shows a
  // message and leaves the field empty.
  DoubleClick(form, 0x41);
  EXPECT_EQ(fMessages, std::vector<std::string>{
                           "Can't add this character because the font already contains a mapping to this character."});
  EXPECT_EQ(form.edCodePoints->text(), "");
  // Thai is not in DejaVu Sans: it can be added.
  DoubleClick(form, 0x0E01);
  EXPECT_TRUE(form.btnAdd->isEnabled());
  EXPECT_EQ(form.edCodePoints->text().toStdString(), "$0E01");
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.TheCharacterSelection.Items(), std::vector<int32_t>{0x0E01});
}

TEST_F(AddCharacters, CollectingWritesTheUsersNotation) {
  TAddCharactersForm& form = Open(0);
  // "$" + hexadecimal.
  ASSERT_TRUE(form.GoToCodePoint(0x20AC));
  QTest::mouseClick(form.btnAdd, Qt::LeftButton);
  ASSERT_TRUE(form.GoToCodePoint(0x41));
  QTest::mouseClick(form.btnAdd, Qt::LeftButton);
  // Entries are joined with a bare comma in the order they were added, not sorted by code point.
  EXPECT_EQ(form.edCodePoints->text(), "$20AC,$41");
  // Decimal: Add, Add, then Shift+double-click makes a range; on an empty
  // field Shift+double-click writes just the code point.
  SetCodePointNotation(0);
  form.edCodePoints->clear();
  DoubleClick(form, 8360, Qt::ShiftModifier);
  EXPECT_EQ(form.edCodePoints->text(), "8360");
  form.edCodePoints->clear();
  ASSERT_TRUE(form.GoToCodePoint(8364));
  QTest::mouseClick(form.btnAdd, Qt::LeftButton);
  ASSERT_TRUE(form.GoToCodePoint(8365));
  form.actAdd->trigger();
  // The range grows out of the last entry only: "8364,8365" becomes "8364,8365-8370", and 8364
  // stays as it was.
  DoubleClick(form, 8370, Qt::ShiftModifier);
  EXPECT_EQ(form.edCodePoints->text(), "8364,8365-8370");
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(AddCharacters, OKParsesTheFieldAndRefusesWhatItCannotUse) {
  // The accepted cases show what is dropped: the second 65 of "65, 65, 66", $110000 as past the
  // last code point $10FFFF, $D800 as a surrogate, and $42 because $41-$43 already contains it.
  // When nothing is left the dialog refuses, as it does for an empty field.
  const struct {
    uint8_t Notation;
    const char* Text;
    std::vector<int32_t> Chosen;  // empty: the dialog stays open
    // Null where OK succeeds; an empty string asks only that some message is shown.
    const char* Message;
  } cases[] = {
      {0, "65, 65, 66", {65, 66}, nullptr},
      {1, "$110000,$D800,$41", {0x41}, nullptr},
      {1, "$41-$43, $42", {0x41, 0x42, 0x43}, nullptr},
      {1, "", {}, "No characters selected. Double-click a character or select a character and press the Add button."},
      {1, "$110000", {}, "No characters selected. Double-click a character or select a character and press the Add button."},
      {1, "$41 $zz", {}, ""},  // the parser's own message
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    SetCodePointNotation(c.Notation);
    fMessages.clear();
    // A new dialog for each case, since an accepted one has closed and would carry its field and
    // selection over.
    TAddCharactersForm& form = Open(0);
    TypeCodePoints(form, c.Text);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    if (c.Chosen.empty()) {
      EXPECT_TRUE(form.isVisible());
      // Exactly one message is required, and the check must stop the test here because the next
      // lines read element 0.
      ASSERT_EQ(fMessages.size(), 1u);
      if (*c.Message) EXPECT_EQ(fMessages[0], c.Message);
      else EXPECT_FALSE(fMessages[0].empty());
      // A refused text stays in the field unchanged, so the user can correct it.
      EXPECT_EQ(form.edCodePoints->text(), c.Text);
    } else {
      EXPECT_EQ(form.result(), QDialog::Accepted);
      EXPECT_EQ(form.TheCharacterSelection.Items(), c.Chosen);
      EXPECT_TRUE(fMessages.empty());
    }
  }
}

TEST_F(AddCharacters, CancelStillStoresTheFontAndTheCharacter) {
  // Stored before the dialog opens; Open(0) gives no code point of its own, so this one is picked
  // up.
  fSettings.AddCharactersSelectedCharacter = 0x3A9;
  {
    TAddCharactersForm& form = Open(0);
    EXPECT_EQ(form.FSelectedCharacter, 0x3A9);
    ASSERT_TRUE(form.GoToCodePoint(0x0E01));
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_EQ(form.result(), mrCancel);
    // The form is destroyed before the settings are read, so anything it stores on closing or
    // destruction is there by then. The reference form must not be used after this.
    fForm.reset();
  }
  EXPECT_EQ(fSettings.AddCharactersSelectedCharacter, 0x0E01);
  EXPECT_EQ(fSettings.AddCharactersSelectedFont, kDisplayFont);
  // A code point given by the caller wins over the stored one.
  EXPECT_EQ(Open(0x41).FSelectedCharacter, 0x41);
}

TEST_F(AddCharacters, FindAndGoReportWhatTheyCannotReach) {
  TAddCharactersForm& form = Open(0);
  // The search ignores case: the Unicode name is in capitals, the typed text is not.
  QTest::keyClicks(form.edFindByName, "greek small letter omega");
  QTest::mouseClick(form.btnFindNext, Qt::LeftButton);
  EXPECT_EQ(form.FSelectedCharacter, 0x3C9);
  // A single character in the name field is found as itself, without its name.
  form.edFindByName->setText(QString::fromUtf8("\u20ac"));
  // Return has to run the search here. The check that the dialog is still visible shows that the
  // key did not also press a default button and close it.
  QTest::keyClick(form.edFindByName, Qt::Key_Return);
  EXPECT_EQ(form.FSelectedCharacter, 0x20AC);
  EXPECT_TRUE(form.isVisible());
  form.edFindByName->setText("no character is called this");
  QTest::mouseClick(form.btnFindNext, Qt::LeftButton);
  // A failed search clears the selection, and with it the name line and the Add button; the
  // earlier character does not stay selected.
  EXPECT_EQ(form.FSelectedCharacter, -1);
  EXPECT_EQ(form.lblCharacterName->text(), "");
  EXPECT_FALSE(form.btnAdd->isEnabled());
  form.edGoToCodePoint->setText("$0E01");
  QTest::mouseClick(form.btnGo, Qt::LeftButton);
  EXPECT_EQ(form.FSelectedCharacter, 0xE01);
  form.edGoToCodePoint->setText("$2FE5");  // between two blocks
  QTest::mouseClick(form.btnGo, Qt::LeftButton);
  EXPECT_EQ(form.FSelectedCharacter, -1);
  // One message for the unknown name and one for $2FE5, which lies between the blocks ending at
  // $2FDF and starting at $2FF0. The searches that succeed add none.
  EXPECT_EQ(fMessages, std::vector<std::string>(2, "Vellumcraft has finished searching."));
}

TEST_F(AddCharacters, CopyPutsPlainAndRichTextOnTheClipboard) {
  TAddCharactersForm& form = Open(0x1F600);
  form.actCopyToClipboard->trigger();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QString::fromUtf8("\U0001F600"));
  // QString counts UTF-16 code units, so one character above U+FFFF has size 2.
  EXPECT_EQ(data->text().size(), 2);
  const std::string rtf = data->data("text/rtf").toStdString();
  // The surrogates D83D and DE00 are written as signed 16-bit numbers: 55357 - 65536 = -10179 and
  // 56832 - 65536 = -8704.
  EXPECT_NE(rtf.find("\\u-10179\\'3f\\u-8704\\'3f"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\fcharset0 DejaVu Sans;"), std::string::npos) << rtf;
  // A paragraph break would add a line to whatever text the character is pasted into.
  EXPECT_EQ(rtf.find("\\par\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vc

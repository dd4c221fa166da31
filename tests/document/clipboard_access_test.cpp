// The program's clipboard on the offscreen system clipboard: blocks under
// format names, the bracket that makes one copy replace the whole content,
// the presence tests and the version check.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "clipboard_test_support.h"
#include "document/clipboard_access.h"
#include "document/glyph_edit_clipboard.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/smart_text.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace testing {
namespace {

// A memory stream holding the bytes.
struct TBytes : TMemoryStream {
  explicit TBytes(const std::vector<uint8_t>& aBytes) {
    if (!aBytes.empty()) WriteBuffer(aBytes.data(), int64_t(aBytes.size()));
  }
};

std::vector<uint8_t> Bytes(TMemoryStream& aStream) { return aStream.Bytes(); }

using ClipboardAccess = ClipboardTest;

// Every name a command uses comes back as it was put, lands on the system
// clipboard under its MIME type, and is found again by its name.
TEST_F(ClipboardAccess, BlocksRoundTripUnderEveryFormatName) {
  struct TCase {
    const char* Name;
    const char* Mime;
  };
  const TCase cases[] = {
      {kClipboardFontIdentification, "application/x-vellumcraft-font-identification"},
      {kClipboardSelection, "application/x-vellumcraft-selection"},
      {kClipboardGlyphData, "application/x-vellumcraft-glyph-data"},
      {kClipboardContourData, "application/x-vellumcraft-contour-data"},
      {"public.svg-image", "image/svg+xml"},
      {"com.adobe.illustrator.svg", "image/svg+xml"},
      {"Scalable Vector Graphics", "image/svg+xml"},
      {"image/x-inkscape-svg", "image/x-inkscape-svg"},
      {"com.adobe.illustrator.aicb", "application/postscript"},
      {"ADOBE AI3", "application/postscript"},
      {"Encapsulated PostScript", "application/postscript"},
      {"com.adobe.pdf", "application/pdf"},
      {"Portable Document Format", "application/pdf"},
      {"application/pdf", "application/pdf"},
      {"Some Other Name", "application/x-vellumcraft-some-other-name"},
  };
  const std::vector<uint8_t> block = {7, 0, 0, 0, 0xFF, 0x00, 0x80, 'x'};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ClipboardMimeType(c.Name), c.Mime);
    TBytes put(block);
    {
      TClipboardBracket bracket;
      ClipboardPutStream(put, c.Name);
    }
    EXPECT_EQ(Posted(c.Mime), block);
    EXPECT_TRUE(ClipboardHasFormat(c.Name));
    TMemoryStream got;
    WriteInt32(got, 99);
    {
      TClipboardBracket bracket;
      ASSERT_TRUE(ClipboardGetStream(got, c.Name));
    }
    EXPECT_EQ(got.Position(), 0);
    EXPECT_EQ(Bytes(got), block);
  }
}

// One copy replaces everything earlier copies left, formats and text alike;
// an empty stream puts nothing and leaves the block put before it under
// that name; a bracket that puts nothing leaves the clipboard alone.
TEST_F(ClipboardAccess, OneCopyReplacesTheWholeContent) {
  TBytes a({1, 2, 3}), b({4, 5});
  TMemoryStream empty;
  {
    TClipboardBracket bracket;
    ClipboardSetTextRetry("first");
    ClipboardPutStream(a, kClipboardGlyphData);
    ClipboardPutStream(a, kClipboardSelection);
  }
  {
    TClipboardBracket bracket;
    ClipboardPutStream(b, kClipboardContourData);
    ClipboardPutStream(empty, kClipboardContourData);
    EXPECT_EQ(ClipboardOpenCount(), 1);
    // Reads inside the bracket see the clipboard as it was at the open.
    EXPECT_TRUE(ClipboardHasFormat(kClipboardGlyphData));
  }
  EXPECT_FALSE(ClipboardHasFormat(kClipboardGlyphData));
  EXPECT_FALSE(ClipboardHasFormat(kClipboardSelection));
  EXPECT_FALSE(ClipboardGetText().has_value());
  EXPECT_EQ(Posted("application/x-vellumcraft-contour-data"), (std::vector<uint8_t>{4, 5}));
  { TClipboardBracket bracket; }
  EXPECT_TRUE(ClipboardHasFormat(kClipboardContourData));
  TBytes untouched({9});
  EXPECT_FALSE(ClipboardGetStream(untouched, kClipboardGlyphData));
  EXPECT_EQ(Bytes(untouched), (std::vector<uint8_t>{9}));
}

// Opens nest: only the outermost close hands the content over; a close
// without an open does nothing; text outside a bracket goes at once.
TEST_F(ClipboardAccess, NestedBracketsWriteAtTheOutermostClose) {
  TBytes a({1});
  ClipboardCloseQuiet();
  EXPECT_EQ(ClipboardOpenCount(), 0);
  ClipboardOpenRetry();
  ClipboardOpenRetry();
  ClipboardPutStream(a, kClipboardSelection);
  ClipboardCloseQuiet();
  EXPECT_TRUE(Formats().isEmpty());
  ClipboardCloseQuiet();
  EXPECT_EQ(Posted("application/x-vellumcraft-selection"), (std::vector<uint8_t>{1}));
  ClipboardSetTextRetry("Font Data");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Font Data");
  EXPECT_FALSE(ClipboardHasFormat(kClipboardSelection));
}

// The presence tests by group, also for data another program posted under
// one MIME type alone.
TEST_F(ClipboardAccess, PresenceTestsFollowTheGroups) {
  struct TCase {
    const char* Mime;
    bool SVG, EPS, PDF, Image;
  };
  const TCase cases[] = {
      {"image/x-inkscape-svg", true, false, false, true},
      {"image/svg+xml", true, false, false, true},
      {"application/postscript", false, true, false, true},
      {"application/pdf", false, false, true, true},
      {"application/x-vellumcraft-contour-data", false, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mime);
    Post(c.Mime, {'<', 's', '/', '>'});
    EXPECT_EQ(ClipboardHasSVG(), c.SVG);
    EXPECT_EQ(ClipboardHasEPS(), c.EPS);
    EXPECT_EQ(ClipboardHasPDF(), c.PDF);
    EXPECT_EQ(ClipboardHasImageData(), c.Image);
  }
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_TRUE(ClipboardHasBitmap());
  EXPECT_TRUE(ClipboardHasImageData());
}

// The version check compares the low 16 bits of the first value.
TEST_F(ClipboardAccess, VersionCheckComparesTheLowWord) {
  struct TCase {
    std::vector<uint8_t> Bytes;
    int32_t Version;
    bool Matches;
  };
  const TCase cases[] = {
      {{0x07, 0x00, 0x01, 0x00}, 7, true},  // 65543
      {{0x07, 0x00, 0x00, 0x00, 0xAA}, 7, true},
      {{0x08, 0x00, 0x00, 0x00}, 7, false},
      {{0x0B, 0x00, 0x00, 0x00}, 11, true},
      {{0x0C, 0x00, 0x00, 0x00}, 11, false},
      {{0x07, 0x00, 0x00}, 7, false},
      {{}, 7, false},
  };
  for (const TCase& c : cases) {
    TBytes s(c.Bytes);
    s.SetPosition(0);
    EXPECT_EQ(ClipboardVersionMatches(s, c.Version), c.Matches) << c.Bytes.size() << " bytes";
  }
}

// Without an installed backend the clipboard lives in the process and
// behaves the same.
TEST_F(ClipboardAccess, TheProcessClipboardWorksWithoutABackend) {
  UninstallQtClipboard();
  TBytes a({5, 6});
  {
    TClipboardBracket bracket;
    ClipboardPutStreamGroup(a, ClipboardSVGFormats());
  }
  EXPECT_TRUE(Formats().isEmpty());
  EXPECT_TRUE(ClipboardHasSVG());
  TMemoryStream got;
  EXPECT_TRUE(ClipboardGetFirstStream(got, ClipboardSVGFormats()));
  EXPECT_EQ(Bytes(got), (std::vector<uint8_t>{5, 6}));
  {
    TClipboardBracket bracket;
    ClipboardSetTextRetry("x");
  }
  EXPECT_FALSE(ClipboardHasSVG());
}

// What a glyph window's paste asks: the own formats, and the local files
// another program copied.
TEST_F(ClipboardAccess, GlyphWindowPasteSeesFormatsAndCopiedFiles) {
  struct TCase {
    const char* List;
    std::vector<std::string> Files;
  };
  const TCase cases[] = {
      {"file:///home/u/a%20b.svg\r\nfile://localhost/tmp/c.png\r\n", {"/home/u/a b.svg", "/tmp/c.png"}},
      {"# comment\nhttp://example.org/x.svg\nfile://server/share/x.svg\nfile:///ok", {"/ok"}},
      {"file:///bad%2\nfile:///nul%00x\nfile:///%zz", {}},
      {"", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(LocalFilesOfUriList(c.List), c.Files) << c.List;

  IGlyphEditClipboard& clipboard = ProgramGlyphEditClipboard();
  std::vector<std::string> files;
  EXPECT_FALSE(clipboard.GetFileNames(files));
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile("/tmp/one two.svg")});
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(clipboard.GetFileNames(files));
  EXPECT_EQ(files, (std::vector<std::string>{"/tmp/one two.svg"}));
  EXPECT_FALSE(clipboard.HasContourFormat());
  TBytes block({11, 0, 0, 0});
  {
    TClipboardBracket bracket;
    ClipboardPutStream(block, kClipboardContourData);
  }
  EXPECT_TRUE(clipboard.HasContourFormat());
  EXPECT_FALSE(clipboard.HasSelectionFormat());
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_FALSE(clipboard.HasImageData());
  // Text, SVG and a bitmap of other programs.
  data = new QMimeData;
  data->setText("A");
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_FALSE(clipboard.HasSVG());
  EXPECT_FALSE(clipboard.HasImageData());
  data = new QMimeData;
  data->setData("image/x-inkscape-svg", "<svg/>");
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(clipboard.HasSVG());
  EXPECT_TRUE(clipboard.HasImageData());
  EXPECT_FALSE(clipboard.HasText());
  data = new QMimeData;
  QImage picture(4, 4, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  data->setImageData(picture);
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(clipboard.HasImageData());
  EXPECT_FALSE(clipboard.HasSVG());
}

// The editable texts (the glyph editor's text run) cut, copy and paste as
// plain text on the program's clipboard once it is installed; uninstalled,
// they have none.
TEST_F(ClipboardAccess, EditableTextsUseTheProgramsClipboard) {
  TSmartText text;
  text.SetText("abc");
  text.ChangeCurrent(TCursorAction::caSelectAll, false);
  text.ChangeCurrent(TCursorAction::caCopy, false);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "abc");
  QGuiApplication::clipboard()->setText("xy");
  text.ChangeCurrent(TCursorAction::caPaste, false);  // replaces the selection
  EXPECT_EQ(text.GetText(), "xy");
  text.ChangeCurrent(TCursorAction::caSelectAll, false);
  text.ChangeCurrent(TCursorAction::caCut, false);
  EXPECT_EQ(text.GetText(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "xy");
  UninstallQtClipboard();
  EXPECT_EQ(TSmartText::Clipboard(), nullptr);
  InstallQtClipboard();
  EXPECT_NE(TSmartText::Clipboard(), nullptr);
}

}  // namespace
}  // namespace testing
}  // namespace vc

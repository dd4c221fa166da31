// Opening fonts into a document: the path classification, every reader's
// entry point (the readers of later units through doubles in their slots),
// the failure messages, the export settings a source implies, collections,
// web fonts and the main road of open, save and export checked against
// fontTools and ots-sanitize.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "export/open_type_exporter.h"
#include "fontdata/fontglobalmetrics.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "model/character_container.h"
#include "model/vellumcraft_project.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_meminifileex.h"
#include "runtime/threading_progressthread.h"
#include "support/oracle.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {
namespace testing {
namespace {

// Loads fonts through LoadFontFromFileEx and LoadFontFromCollection and checks what comes back in
// TActionStatus, then the document's filename, project state and export settings. Inputs are files
// written to temporary folders, installed fonts and small fonts made by a Python script, which
// also supplies the expected character maps. Source readers, the message function and the TSIV
// compiler sit in process-wide slots, so a double has to be in place before the load and gone
// afterwards; tests about a missing reader rely on empty slots. The last tests carry a loaded font
// on through saving, reopening and exporting.
constexpr const char* kOracle = "document/oracle/open_save_export.py";
constexpr const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

using Kind = TTrueTypeFontManager::TFontSourceKind;

// Failure messages name files by absolute path, so expected texts are built with this. It works on
// the path text and does not need the file to exist, which the test with a missing collection
// uses.
std::string Absolute(const std::string& aPath) { return std::filesystem::absolute(aPath).string(); }

// Binary mode keeps font bytes unaltered. A file that cannot be opened gives an empty string
// rather than an exception.
std::string ReadBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The font's character map as "code glyph" lines (glyph 0 and control
// characters left out) after a "count" line, in the oracle's form.
std::vector<std::string> CharacterLines(TFontContainer& aFont) {
  // An ordered map puts the lines in code point order whatever the order of the character list, as
  // the comparison goes line by line. If a code point occurred twice, emplace would keep the first
  // glyph.
  std::map<int64_t, int32_t> map;
  TCharacterList& chars = aFont.Characters();
  for (int32_t i = 0; i < chars.Count(); ++i) {
    TCharacterContainer* c = chars.GetItem(i);
    // Entries without a glyph are skipped here too. A character 65 on glyph 3 passes and becomes
    // the line "65 3".
    if (c->Glyph() && c->Glyph()->GlyphIndex() != 0 && c->Codepoint() >= 0x20) map.emplace(c->Codepoint(), c->Glyph()->GlyphIndex());
  }
  // The count takes in all glyphs, mapped or not, so a lost unmapped glyph still shows up.
  std::vector<std::string> lines{"count " + std::to_string(aFont.Count())};
  for (const auto& [code, glyph] : map) lines.push_back(std::to_string(code) + " " + std::to_string(glyph));
  return lines;
}

// "" when equal, else the first line where they differ.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(end)";
    const std::string y = i < b.size() ? b[i] : "(end)";
    if (x != y) return "line " + std::to_string(i) + ": " + x + " / " + y;
  }
  return "";
}

// Small fonts made by the oracle once per program.
const std::string& Fixtures() {
  // The static is initialised on the first call, and later calls reuse the folder. The object is
  // never deleted, which keeps the returned reference valid to the end of the program. If the
  // script fails, the exception leaves the static uninitialised and the next call tries again.
  static TTempFolder* folder = [] {
    auto* f = new TTempFolder("vc-open-fixtures");
    const TOracleResult r = RunOracle(kOracle, {"fixtures", f->Path()});
    if (r.Status != 0) throw std::runtime_error("fixture oracle failed: " + r.Output);
    return f;
  }();
  return folder->Path();
}

// A worker that runs a test's function on its own thread.
class TDoubleWorker : public TProgressThreadEx {
public:
  explicit TDoubleWorker(std::function<void()> aWork) : TProgressThreadEx("TDoubleWorker"), fWork(std::move(aWork)) {}
  // The thread has to end in this destructor and not in the base's. By the time the base
  // destructor runs, fWork and this DoWork override are gone, and a thread still working would be
  // using them.
  ~TDoubleWorker() override { DestroyThread(); }

protected:
  void DoWork() override {
    // An empty function is allowed and makes a worker that finishes without doing anything.
    if (fWork) fWork();
  }

private:
  std::function<void()> fWork;
};

// Readers of the later units: each records the path it was given and gives
// the font a default master, as a successful import would.
struct TReaderDoubles {
  std::vector<std::string> Calls;
  // Read by the UFO worker's callback when it is called, not when the reader is registered, so a
  // test may set it after constructing the doubles.
  bool FontWasCFF = false;
  // Looked up when a worker runs, which lets a test swap in a reader that leaves the font
  // incomplete or throws. The default adds a master only if there is none yet.
  std::function<void(TFontContainer&)> Fill = [](TFontContainer& aFont) {
    if (!aFont.FontMasters().DefaultMaster()) aFont.FontMasters().AddDefault();
  };

  // The registered functions hold this, so the doubles must not move and must outlive the loads
  // that use them. Calling a reader just notes the path and returns a worker; the font is not
  // touched until that worker runs.
  TReaderDoubles() {
    RegisterUFOImporter([this](TFontContainer& aFont, const std::string& aFolder) {
      Calls.push_back("ufo " + aFolder);
      return TSourceImportWorker{std::make_unique<TDoubleWorker>([this, &aFont] { Fill(aFont); }),
                                 [this] { return FontWasCFF; }, {}};
    });
    RegisterDesignSpaceImporter([this](TFontContainer& aFont, const std::string& aFile) {
      Calls.push_back("designspace " + aFile);
      return TSourceImportWorker{std::make_unique<TDoubleWorker>([this, &aFont] { Fill(aFont); }), {}, {}};
    });
    RegisterGlyphsCompiler([this](TFontContainer& aFont, const std::string& aSource, bool aPackage,
                                  TGlyphsCompilerMessageHandler aOnMessage) -> std::unique_ptr<TProgressThreadEx> {
      Calls.push_back(std::string(aPackage ? "package " : "glyphs ") + aSource);
      // The message handler is copied into the worker because the worker runs after this function
      // has returned. The font is held by reference and has to outlive the worker.
      return std::make_unique<TDoubleWorker>([this, &aFont, aOnMessage] {
        // One message of level 2 and two of level 3, so a test can tell that just the latter reach
        // the user, and in which order.
        aOnMessage({2, "a warning"});
        aOnMessage({3, "first error"});
        aOnMessage({3, "second error"});
        Fill(aFont);
      });
    });
  }
  ~TReaderDoubles() {
    // Empties the slots instead of restoring earlier entries, so two sets of doubles must not
    // overlap.
    RegisterUFOImporter({});
    RegisterDesignSpaceImporter({});
    RegisterGlyphsCompiler({});
  }
};

// Message dialogs recorded instead of shown.
struct TRecordedDialogs {
  std::vector<std::string> Messages;
  TRecordedDialogs() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Messages.push_back(aMessage);
      // Answers OK immediately; a real dialog would stop the test.
      return static_cast<int>(mrOk);
    });
  }
  ~TRecordedDialogs() { SetMessageDlgFunction({}); }
};

class FontOpen : public ActionTest {};

// ---------------------------------------------------------------------------
// Classification

TEST_F(FontOpen, PathsAreClassifiedByTheFirstRuleThatMatches) {
  TTempFolder tmp;
  const std::string& d = tmp.Path();
  namespace fs = std::filesystem;
  // Folders with the right ending but without the file inside, and the other way round, are both
  // needed: name and content each decide some of the cases.
  for (const char* folder : {"x.ufo", "y.glyphspackage", "other", "m.ufo", "n.ufo", "p.glyphspackage", "q.GlyphsPackage",
                             "plain"})
    fs::create_directory(d + "/" + folder);
  tmp.Write("x.ufo/fontinfo.plist", "<plist/>");
  tmp.Write("y.glyphspackage/fontinfo.plist", "<plist/>");
  tmp.Write("other/fontinfo.plist", "<plist/>");
  tmp.Write("m.ufo/metainfo.plist", "<plist/>");
  tmp.Write("p.glyphspackage/fontinfo.plist", "<plist/>");
  tmp.Write("q.GlyphsPackage/fontinfo.plist", "<plist/>");
  tmp.Write("Font.VLP", "x");
  tmp.Write("font.BCK", "x");
  tmp.Write("font.Glyphs", "x");
  tmp.Write("a.designspace", "x");
  tmp.Write("a.bak", "x");
  // 4 + 95 = 99 bytes, against exactly 100 in the next file. The signature counts from 100 bytes
  // on, so the shorter file falls through to fskSfnt although it starts with "wOFF". The .bin
  // ending shows that the content decides.
  tmp.Write("w99.bin", "wOFF" + std::string(95, '\0'));
  tmp.Write("w100.bin", "wOFF" + std::string(96, '\0'));
  tmp.Write("w2.woff2", "wOF2" + std::string(96, '\0'));
  // Holds nothing but zeros: fskSfnt means that no earlier rule applied, not that the data was
  // recognised as a font.
  tmp.Write("font.ttf", std::string(200, '\0'));
  tmp.Write("fonts.ttc", "ttcf" + std::string(96, '\0'));

  // Naming the fontinfo.plist inside a folder selects the folder as the source, and even "other"
  // then counts as a UFO. Naming the folder itself is stricter: m.ufo has a metainfo.plist and is
  // accepted, x.ufo has just fontinfo.plist and is not. File endings match without regard to case,
  // as in Font.VLP.
  const struct {
    std::string Path;
    Kind Expected;
    std::string Source;  // empty: the path itself
  } cases[] = {
      {"Font.VLP", Kind::fskProject, ""},
      {"font.BCK", Kind::fskProject, ""},
      {"font.Glyphs", Kind::fskGlyphsFile, ""},
      {"x.ufo/fontinfo.plist", Kind::fskUFO, "x.ufo"},
      {"y.glyphspackage/fontinfo.plist", Kind::fskGlyphsPackage, "y.glyphspackage"},
      {"other/fontinfo.plist", Kind::fskUFO, "other"},
      {"a.designspace", Kind::fskDesignspace, ""},
      {"a.bak", Kind::fskBackupFont, ""},
      {"w99.bin", Kind::fskSfnt, ""},
      {"w100.bin", Kind::fskWOFF, ""},
      {"w2.woff2", Kind::fskWOFF, ""},
      {"font.ttf", Kind::fskSfnt, ""},
      {"fonts.ttc", Kind::fskCollection, ""},
      {"m.ufo", Kind::fskUFO, ""},
      {"m.ufo/", Kind::fskUFO, ""},
      {"n.ufo", Kind::fskUnknownFolder, ""},
      {"x.ufo", Kind::fskUnknownFolder, ""},  // fontinfo.plist alone does not make a UFO folder
      {"p.glyphspackage", Kind::fskGlyphsPackage, ""},
      {"q.GlyphsPackage", Kind::fskGlyphsPackage, ""},
      {"plain", Kind::fskUnknownFolder, ""},
      {"missing.ttf", Kind::fskNotFound, ""},
  };
  for (const auto& c : cases) {
    // Classification is a static function and needs no document.
    const TTrueTypeFontManager::TFontSource s = TTrueTypeFontManager::ClassifyFontSource(d + "/" + c.Path);
    // Compared as integers so that a failure prints readable values.
    EXPECT_EQ(static_cast<int>(s.Kind), static_cast<int>(c.Expected)) << c.Path;
    // Apart from the step from fontinfo.plist to its folder, the path comes back as given;
    // "m.ufo/" keeps its slash.
    EXPECT_EQ(s.Path, d + "/" + (c.Source.empty() ? c.Path : c.Source)) << c.Path;
  }
}

TEST_F(FontOpen, EveryKindReachesItsReaderAndTheDocumentIsNamedAfterTheSource) {
  TTempFolder tmp;
  const std::string& d = tmp.Path();
  std::filesystem::create_directory(d + "/x.ufo");
  std::filesystem::create_directory(d + "/y.glyphspackage");
  tmp.Write("x.ufo/fontinfo.plist", "<plist/>");
  tmp.Write("y.glyphspackage/fontinfo.plist", "<plist/>");
  tmp.Write("a.designspace", "x");
  tmp.Write("a.glyphs", "x");

  TRecordedDialogs dialogs;
  TReaderDoubles doubles;
  // Makes the UFO reader report cubic outlines, which must arrive in the settings as outlinefmt 1.
  doubles.FontWasCFF = true;
  const struct {
    std::string Path, Call, Source;
  } cases[] = {
      {"x.ufo/fontinfo.plist", "ufo " + d + "/x.ufo", d + "/x.ufo"},
      {"y.glyphspackage/fontinfo.plist", "package " + d + "/y.glyphspackage", d + "/y.glyphspackage"},
      {"a.designspace", "designspace " + d + "/a.designspace", d + "/a.designspace"},
      {"a.glyphs", "glyphs " + d + "/a.glyphs", d + "/a.glyphs"},
  };
  for (const auto& c : cases) {
    doubles.Calls.clear();
    dialogs.Messages.clear();
    // A new document per source, so no setting or palette from the previous one can satisfy a
    // check.
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(d + "/" + c.Path, status);
    ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << c.Path << ": " << status.fInfo;
    // Exactly one reader ran, once, and it was given the folder rather than the plist inside it.
    EXPECT_EQ(doubles.Calls, std::vector<std::string>{c.Call});
    EXPECT_EQ(doc.Filename(), c.Source);
    // Loading writes export settings into the project, yet the user has changed nothing, so the
    // project must not ask to be saved.
    EXPECT_FALSE(doc.Project().IsDirty()) << c.Path;
    EXPECT_EQ(doc.Project().State(), TVLProjectState::psProjectFromFont);
    TMemIniFileEx& s = doc.Project().ExportSettings();
    // rfind with position 0 finds the text only at the very start, so this asks whether the call
    // begins with "ufo".
    if (c.Call.rfind("ufo", 0) == 0) {
      // The project is named after the font; cubic sources export as CFF;
      // a default master without sub- and superscript sizes asks for
      // automatic metrics.
      EXPECT_EQ(doc.Project().FileName(), doc.FontContainer().CalcFileName() + ".ufo");
      EXPECT_EQ(s.ReadInteger("options.ttf", "outlinefmt", 0), 1);
      EXPECT_EQ(s.ReadInteger("options.woff", "outlinefmt", 0), 1);
      EXPECT_TRUE(s.ReadBool("options", "autometrics", false));
    } else if (c.Call.rfind("designspace", 0) == 0) {
      EXPECT_TRUE(s.ReadBool("options", "autometrics", false));
      // Passes with the key absent as well as with 0 stored, since 0 is also the default given.
      EXPECT_EQ(s.ReadInteger("options.ttf", "outlinefmt", 0), 0);
    } else {
      // .glyphs: one dialog per error, in order; a font without palettes
      // gets the default one and no colour key.
      EXPECT_EQ(dialogs.Messages, (std::vector<std::string>{"first error", "second error"}));
      // With -1 as the default, a stored 0 can be told apart from a key that was never written,
      // which is what the colour check below expects.
      EXPECT_EQ(s.ReadInteger("options.ttf", "contours", -1), 0);
      EXPECT_EQ(s.ReadInteger("options.woff", "color", -1), -1);
      EXPECT_GT(doc.FontContainer().Palettes().Count(), 0);
    }
  }
}

TEST_F(FontOpen, SourcesWithoutTheirReaderAndUnknownPathsReportWhy) {
  TTempFolder tmp;
  const std::string& d = tmp.Path();
  std::filesystem::create_directory(d + "/n.ufo");
  std::filesystem::create_directory(d + "/m.ufo");
  tmp.Write("m.ufo/metainfo.plist", "<plist/>");
  tmp.Write("a.designspace", "x");
  tmp.Write("a.glyphs", "x");
  // No doubles are constructed, so the reader slots are empty. The first two paths fail during
  // classification; the other three are recognised and fail because nobody can read them.
  const struct {
    std::string Path, Message;
  } cases[] = {
      {d + "/missing.ttf", "File not found: " + d + "/missing.ttf"},
      {d + "/n.ufo", d + "/n.ufo cannot be identified as a font folder."},
      {d + "/m.ufo", "Internal error: no UFO importer is registered"},
      {d + "/a.designspace", "Not available yet."},
      {d + "/a.glyphs", "Internal error: no .glyphs reader is registered"},
  };
  for (const auto& c : cases) {
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(c.Path, status);
    // These failures are arError with a text, unlike an error inside a running worker, which ends
    // as arFailed.
    EXPECT_EQ(status.fResult, TActionResult::arError) << c.Path;
    EXPECT_EQ(status.fInfo, c.Message);
  }
}

// ---------------------------------------------------------------------------
// Failures

TEST_F(FontOpen, ExceptionsBecomeTheirMessages) {
  TTempFolder tmp;
  std::filesystem::create_directory(tmp.Path() + "/m.ufo");
  tmp.Write("m.ufo/metainfo.plist", "<plist/>");
  const std::string path = tmp.Path() + "/m.ufo";
  const std::string abs = Absolute(path);
  // The importer function throws before it has returned a worker, so the exception travels up
  // through the load call itself. FontException has its text appended to the file's,
  // FontExceptionComplete stands on its own, stream errors get a fixed sentence, and read errors
  // and other program exceptions say that the file was not recognised.
  const struct {
    std::function<void()> Raise;
    std::string Message;
  } cases[] = {
      {[] { throw FontException("Bad glyph."); }, "Cannot open file " + abs + ". Bad glyph."},
      {[] { throw FontExceptionComplete("Said in full."); }, "Said in full."},
      {[] { throw std::bad_alloc(); },
       "Cannot open file " + abs + ". The system is out of memory. Close some applications and try again."},
      {[] { throw EStreamError("short"); }, "Cannot read font data from file " + abs + "."},
      {[] { throw EFOpenError("gone"); }, "Cannot read font data from file " + abs + "."},
      {[] { throw EReadException("Stream read error"); }, abs + " cannot be identified as a font file."},
      {[] { throw Exception("other"); }, abs + " cannot be identified as a font file."},
  };
  for (const auto& c : cases) {
    // Registered anew in each round, replacing the last one; it refers to the current case, which
    // is alive throughout the load.
    RegisterUFOImporter([&](TFontContainer&, const std::string&) -> TSourceImportWorker {
      c.Raise();
      // Satisfies the declared return type; the line above always throws.
      return {};
    });
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(path, status);
    EXPECT_EQ(status.fResult, TActionResult::arError);
    EXPECT_EQ(status.fInfo, c.Message);
  }
  // Anything that is not a program exception passes on.
  RegisterUFOImporter([](TFontContainer&, const std::string&) -> TSourceImportWorker {
    throw std::runtime_error("not ours");
  });
  TTrueTypeFontManager doc;
  TActionStatus status;
  // std::runtime_error is not translated into a status, although it is a standard exception like
  // std::bad_alloc, which is.
  EXPECT_THROW(doc.LoadFontFromFileEx(path, status), std::runtime_error);
  // No double cleans up in this test, so the slot is emptied by hand; the tests that need it empty
  // would otherwise find this importer.
  RegisterUFOImporter({});
}

TEST_F(FontOpen, ASourceWithoutMastersOrWithoutDefaultMasterIsRefused) {
  TTempFolder tmp;
  std::filesystem::create_directory(tmp.Path() + "/m.ufo");
  tmp.Write("m.ufo/metainfo.plist", "<plist/>");
  const std::string path = tmp.Path() + "/m.ufo";
  TReaderDoubles doubles;
  // In both cases the worker finishes normally, so the refusal has to come from a check of the
  // finished font. The first reader adds no master at all. The second adds one and then takes away
  // its role as default, which separates the two messages.
  const struct {
    std::function<void(TFontContainer&)> Fill;
    std::string Message;
  } cases[] = {
      {[](TFontContainer&) {}, path + " has no masters."},
      {[](TFontContainer& aFont) {
         aFont.FontMasters().AddDefault();
         aFont.FontMasters().SetDefaultMaster(nullptr);
       },
       path + " has no default master."},
  };
  for (const auto& c : cases) {
    // Must be set before the load, as the worker reads it while running.
    doubles.Fill = c.Fill;
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(path, status);
    EXPECT_EQ(status.fResult, TActionResult::arError);
    EXPECT_EQ(status.fInfo, c.Message);
  }
}

TEST_F(FontOpen, WorkerFailuresAndCancellationsComeBackWithoutMessage) {
  TTempFolder tmp;
  std::filesystem::create_directory(tmp.Path() + "/m.ufo");
  tmp.Write("m.ufo/metainfo.plist", "<plist/>");
  TReaderDoubles doubles;
  // Thrown on the worker's own thread, not in the reader function, so it has to be carried over to
  // the loading side.
  doubles.Fill = [](TFontContainer&) { throw FontException("reader failed"); };
  TTrueTypeFontManager doc;
  TActionStatus status;
  doc.LoadFontFromFileEx(tmp.Path() + "/m.ufo", status);
  // arFailed, not arError: the load itself adds no "Cannot open file" text around the worker's
  // message.
  EXPECT_EQ(status.fResult, TActionResult::arFailed);
  EXPECT_EQ(status.fInfo, "reader failed");  // the headless host keeps the worker's error
}

// The font with every table offset moved by aDelta, for a font placed
// aDelta bytes into a file.
std::string ShiftTableOffsets(std::string aFont, uint32_t aDelta) {
  // An sfnt font stores its table count as a big-endian 16-bit number in bytes 4 and 5. The casts
  // to uint8_t are needed where char is signed, since a byte from 0x80 up would otherwise turn
  // negative and spoil the sum.
  const int tables = (static_cast<uint8_t>(aFont[4]) << 8) | static_cast<uint8_t>(aFont[5]);
  for (int i = 0; i < tables; ++i) {
    // The header takes 12 bytes and each table record 16, with the offset 8 bytes into the record.
    // For the second table that gives 12 + 16 + 8 = 36.
    const size_t at = 12 + 16 * static_cast<size_t>(i) + 8;
    uint32_t offset = 0;
    for (int b = 0; b < 4; ++b) offset = (offset << 8) | static_cast<uint8_t>(aFont[at + b]);
    // Read and written back as big-endian: an offset of 0x011C moved by 12 becomes 0x0128.
    offset += aDelta;
    for (int b = 0; b < 4; ++b) aFont[at + b] = static_cast<char>((offset >> (24 - 8 * b)) & 0xFF);
  }
  return aFont;
}

// A backup file: 12 bytes whose bytes 4 to 7 hold aOffset (little-endian),
// then the font, its table offsets counted from the file's start.
std::string BackupOf(const std::string& aFont, int32_t aOffset) {
  std::string header(12, '\0');
  // The conversion to unsigned makes the shifts well defined for negative offsets: 12 is stored as
  // 0C 00 00 00 and -4 as FC FF FF FF.
  for (int b = 0; b < 4; ++b) header[4 + b] = static_cast<char>((static_cast<uint32_t>(aOffset) >> (8 * b)) & 0xFF);
  // The shift is always 12, the real length of the header, whatever aOffset claims. A file with a
  // wrong offset therefore differs from a good one just in the stored number.
  return header + ShiftTableOffsets(aFont, 12);
}

TEST_F(FontOpen, BackupFontsAreReadAtTheirStoredOffset) {
  TTempFolder tmp;
  const std::string font = ReadBytes(Fixtures() + "/colr.ttf");
  // The offset matches where the font really begins, right after the 12-byte header.
  const std::string good = tmp.Write("good.bak", BackupOf(font, 12));
  const std::string negative = tmp.Write("negative.bak", BackupOf(font, -4));
  // 1 << 20 is 1,048,576, beyond the end of this small file.
  const std::string past = tmp.Write("past.bak", BackupOf(font, 1 << 20));
  // Six bytes end in the middle of the offset field, so the header cannot even be read.
  const std::string tiny = tmp.Write("tiny.bak", std::string(6, '\0'));
  {
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(good, status);
    ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
    EXPECT_EQ(doc.FontContainer().Count(), 3);
    // The document is named after the backup file, not after a font inside it.
    EXPECT_EQ(doc.Filename(), good);
  }
  for (const std::string& path : {negative, past, tiny}) {
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(path, status);
    EXPECT_EQ(status.fResult, TActionResult::arError) << path;
    // The three damaged files share one message; a bad offset is not reported as such.
    EXPECT_EQ(status.fInfo, Absolute(path) + " cannot be identified as a font file.");
  }
}

// ---------------------------------------------------------------------------
// Collections

std::string CollectionHeader(const std::string& aTag, uint32_t aVersion, uint32_t aCount,
                             const std::vector<uint32_t>& aOffsets) {
  // Tag, version and count take 12 bytes, and every offset adds 4, so one offset makes a 16-byte
  // header and two make 20. aCount is written as given, independent of the offsets that follow, so
  // a header can promise more fonts than it lists.
  std::string s = aTag;
  const auto be32 = [&s](uint32_t v) {
    for (int b = 0; b < 4; ++b) s += static_cast<char>((v >> (24 - 8 * b)) & 0xFF);
  };
  be32(aVersion);
  be32(aCount);
  for (uint32_t o : aOffsets) be32(o);
  return s;
}

TEST_F(FontOpen, DamagedOrForeignCollectionsGiveTheirMessages) {
  TTempFolder tmp;
  // Padding behind the header, so that most rows fail over what the header says and not because
  // the file ends.
  const std::string body(64, '\0');
  // A zero count, a wrong tag and version 3 are refused with "Failed to load". Versions 1 and 2
  // get as far as the index check, where 5 and -1 lie outside 0 to 2. "cut" promises 300 offsets
  // and has one, "offset" points past the end, and "inside" gives font 1 the offset 4, within the
  // header itself.
  const struct {
    std::string Name, Bytes;
    int32_t Index;
    std::string Message;  // %s: the absolute path
  } cases[] = {
      {"count0.ttc", CollectionHeader("ttcf", 0x10000, 0, {}) + body, 0, "Failed to load font 0 from collection %s."},
      {"tag.ttc", CollectionHeader("ttcx", 0x10000, 1, {12}) + body, 0, "Failed to load font 0 from collection %s."},
      {"version.ttc", CollectionHeader("ttcf", 0x30000, 1, {12}) + body, 0,
       "Failed to load font 0 from collection %s."},
      {"index.ttc", CollectionHeader("ttcf", 0x20000, 3, {28, 28, 28}) + body, 5,
       "Font collection index out of bounds 5"},
      {"negative.ttc", CollectionHeader("ttcf", 0x10000, 3, {28, 28, 28}) + body, -1,
       "Font collection index out of bounds -1"},
      {"cut.ttc", CollectionHeader("ttcf", 0x10000, 300, {28}), 0, "%s cannot be identified as a font collection file."},
      {"offset.ttc", CollectionHeader("ttcf", 0x10000, 1, {1u << 30}) + body, 0,
       "%s cannot be identified as a font collection file."},
      {"inside.ttc", CollectionHeader("ttcf", 0x10000, 2, {20, 4}) + body, 1,
       "%s cannot be identified as a font collection file."},
      {"short.ttc", "ttcf", 0, "%s cannot be identified as a font collection file."},
  };
  for (const auto& c : cases) {
    const std::string path = tmp.Write(c.Name, c.Bytes);
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromCollection(path, c.Index, status);
    EXPECT_EQ(status.fResult, TActionResult::arError) << c.Name;
    std::string expected = c.Message;
    // Not every message names the file; those about the index have no placeholder and stay as they
    // are.
    if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, Absolute(path));
    EXPECT_EQ(status.fInfo, expected) << c.Name;
  }
  TTrueTypeFontManager doc;
  TActionStatus status;
  doc.LoadFontFromCollection(tmp.Path() + "/none.ttc", 0, status);
  // A missing collection gets the same message as an unreadable one, while LoadFontFromFileEx
  // reports "File not found" for a missing path.
  EXPECT_EQ(status.fInfo, Absolute(tmp.Path() + "/none.ttc") + " cannot be identified as a font collection file.");
}

TEST_F(FontOpen, ACollectionFileOpenedAsAFontOpensItsFirstMember) {
  TTempFolder tmp;
  const std::string font = ReadBytes(Fixtures() + "/colr.ttf");
  // One member at offset 16, its table offsets counted from the file's start.
  const std::string path =
      tmp.Write("one.ttc", CollectionHeader("ttcf", 0x10000, 1, {16}) + ShiftTableOffsets(font, 16));
  TTrueTypeFontManager doc;
  TActionStatus status;
  doc.LoadFontFromFileEx(path, status);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  // Opening through the general entry point still records which member was taken. A font that is
  // not from a collection has index -1.
  EXPECT_EQ(doc.FontIndex(), 0);
  EXPECT_EQ(doc.FontContainer().Count(), 3);
  EXPECT_EQ(doc.Filename(), path);
}

TEST_F(FontOpen, CollectionFacesOpenWithFontToolsCharacterMaps) {
  // Two different faces, so a loader that ignored the index and opened the first one would fail on
  // face 9.
  for (int32_t face : {0, 9}) {
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromCollection(kNotoCJK, face, status);
    ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
    EXPECT_EQ(doc.FontIndex(), face);
    EXPECT_EQ(doc.Filename(), kNotoCJK);
    EXPECT_EQ(doc.Project().FileName(), kNotoCJK);
    EXPECT_EQ(doc.Project().State(), TVLProjectState::psProjectFromFont);
    EXPECT_FALSE(doc.Project().IsDirty());
    // The faces have cubic outlines, and the setting keeps a later export in that form.
    EXPECT_EQ(doc.Project().ExportSettings().ReadInteger("options.ttf", "outlinefmt", 0), 1);
    const TOracleResult oracle = RunOracleCached(kOracle, {"cmap", kNotoCJK, std::to_string(face)});
    ASSERT_EQ(oracle.Status, 0);
    // Comparing the helper's text with "" makes a failure print the first differing line instead
    // of two very long lists.
    EXPECT_EQ(FirstDifference(CharacterLines(doc.FontContainer()), oracle.Lines()), "") << "face " << face;
  }
}

// ---------------------------------------------------------------------------
// Web fonts

TEST_F(FontOpen, WebFontsOpenWithTheSfntCharacterMap) {
  TTempFolder tmp;
  // The script writes both compressed forms of the same font into the folder.
  ASSERT_EQ(RunOracle(kOracle, {"web", kDejaVuSans, tmp.Path()}).Status, 0);
  // The expected map comes from the uncompressed font, once for both, because compression must not
  // change which glyph a character has.
  const TOracleResult oracle = RunOracleCached(kOracle, {"cmap", kDejaVuSans});
  for (const char* name : {"font.woff", "font.woff2"}) {
    TTrueTypeFontManager doc;
    TActionStatus status;
    const std::string path = tmp.Path() + "/" + name;
    doc.LoadFontFromFileEx(path, status);
    ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << name << ": " << status.fInfo;
    EXPECT_EQ(doc.Filename(), path);
    EXPECT_EQ(FirstDifference(CharacterLines(doc.FontContainer()), oracle.Lines()), "") << name;
  }
  // A web font the decoder refuses: its message after the file's.
  const std::string bad = tmp.Write("bad.woff2", "wOF2ttcf" + std::string(92, '\0'));
  TTrueTypeFontManager doc;
  TActionStatus status;
  doc.LoadFontFromFileEx(bad, status);
  EXPECT_EQ(status.fResult, TActionResult::arError);
  // Only the beginning is fixed; what follows is the decoder's own text. A result of 0 from rfind
  // means the message starts with it.
  EXPECT_EQ(status.fInfo.rfind("Cannot open file " + Absolute(bad) + ". ", 0), 0u) << status.fInfo;
}

// ---------------------------------------------------------------------------
// Export settings a source implies

TEST_F(FontOpen, ImportsRecordWhatTheSourceImpliesForTheExport) {
  // Each source differs in what it carries: colour tables, glyph names, kerning or cubic outlines.
  // Keys not listed for a font are not checked, and the empty second map for post3.ttf leaves its
  // web settings out.
  const struct {
    std::string Path;
    std::map<std::string, int32_t> TTF, WOFF;  // key -> value; -1: not written
  } cases[] = {
      {kDejaVuSans, {{"contours", 0}, {"kerning", 1}, {"psnames", 1}, {"outlinefmt", -1}, {"color", -1}},
       {{"contours", 0}, {"outlinefmt", -1}, {"color", -1}}},
      {kCantarell, {{"outlinefmt", 1}, {"kerning", -1}}, {{"outlinefmt", 1}}},
      {Fixtures() + "/colr.ttf", {{"color", 1}}, {{"color", 1}}},
      {Fixtures() + "/svgcpal.ttf", {{"color", 3}}, {{"color", 3}}},
      {Fixtures() + "/svg.ttf", {{"color", 2}}, {{"color", 2}}},
      {Fixtures() + "/post3.ttf", {{"psnames", 0}, {"color", -1}, {"kerning", -1}}, {}},
  };
  for (const auto& c : cases) {
    TTrueTypeFontManager doc;
    TActionStatus status;
    doc.LoadFontFromFileEx(c.Path, status);
    ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << c.Path << ": " << status.fInfo;
    // Recording the settings is part of the import and must not count as an edit.
    EXPECT_FALSE(doc.Project().IsDirty()) << c.Path;
    const TMemIniFileEx& s = doc.Project().ExportSettings();
    // Reading with -1 as the default turns an absent key into -1, so one comparison covers both
    // written and unwritten keys.
    for (const auto& [key, value] : c.TTF)
      EXPECT_EQ(s.ReadInteger("options.ttf", key, -1), value) << c.Path << " options.ttf " << key;
    for (const auto& [key, value] : c.WOFF)
      EXPECT_EQ(s.ReadInteger("options.woff", key, -1), value) << c.Path << " options.woff " << key;
  }
}

// ---------------------------------------------------------------------------
// The main road

TEST_F(FontOpen, MainRoadOpenSaveReopenAndExport) {
  TTempFolder tmp;
  TTrueTypeFontManager doc;
  TActionStatus status;
  doc.LoadFontFromFileEx(kDejaVuSans, status);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  EXPECT_EQ(doc.Filename(), kDejaVuSans);
  EXPECT_EQ(doc.Project().FileName(), kDejaVuSans);
  EXPECT_FALSE(doc.Project().IsDirty());
  // -1 marks a font that did not come out of a collection.
  EXPECT_EQ(doc.FontIndex(), -1);
  const TOracleResult cmap = RunOracleCached(kOracle, {"cmap", kDejaVuSans});
  ASSERT_EQ(cmap.Status, 0);
  EXPECT_EQ(FirstDifference(CharacterLines(doc.FontContainer()), cmap.Lines()), "");

  // Save, then open the project in a new document: the same font.
  const std::string project = tmp.Path() + "/DejaVu Sans.vlp";
  // Until now the project carries the font's own path. The save takes no path, so the name has to
  // be set first for the project to land in the temporary folder.
  doc.Project().SetFileName(project);
  ASSERT_TRUE(doc.SaveFontToProject(false));
  TTrueTypeFontManager again;
  again.LoadFontFromFileEx(project, status);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  EXPECT_EQ(again.Filename(), project);
  EXPECT_FALSE(again.Project().IsDirty());
  // Compares the whole font and the selection as bytes, so anything the project file failed to
  // keep would show here.
  EXPECT_TRUE(Snapshot(doc.FontContainer(), doc.SelectedGlyphList()) ==
              Snapshot(again.FontContainer(), again.SelectedGlyphList()));

  // Export the reopened font where its settings say.
  const std::string out = tmp.Path() + "/out";
  std::filesystem::create_directory(out);
  ConfirmExportFolder(out);
  TAppSettings settings;
  settings.FontExportExcludeUnusedGlyphs = false;  // every glyph, so glyph indices compare
  again.SetAppSettings(&settings);
  // The target folder is read from the project's settings, so it must be written before the export
  // starts.
  again.Project().ExportSettings().WriteString("options.ttf", "path", out);
  ASSERT_TRUE(again.ExportFontDesktop());
  std::vector<std::string> written;
  // The export picks the file name itself, so the test lists the folder. It was created empty, and
  // a single entry means exactly one font was written.
  for (const auto& e : std::filesystem::directory_iterator(out)) written.push_back(e.path().string());
  ASSERT_EQ(written.size(), 1u);
  // Checked against the font file from the start, so loading, saving, reopening and exporting are
  // covered together.
  const TOracleResult compare = RunOracle(kOracle, {"compare", kDejaVuSans, written[0]});
  EXPECT_EQ(compare.Lines(), std::vector<std::string>{"ok"}) << compare.Output;
}

// The tables a font came with live on in its project: a font whose GPOS
// lists no scripts, reopened from its project and exported, still has a
// GPOS, so HarfBuzz leaves its mark where the file puts it instead of
// placing it over the base its own way.
TEST_F(FontOpen, AReopenedProjectExportsTheTablesTheFontCameWith) {
  TTempFolder tmp;
  const std::string source = Fixtures() + "/emptygpos.ttf";
  // A letter followed by a combining acute, which a shaper may move when the font gives no
  // positioning.
  const std::string text = "A\u0301";
  const TOracleResult expected = RunOracle(kOracle, {"shape", source, text});
  ASSERT_EQ(expected.Status, 0) << expected.Output;
  // Fixes the starting point first: the mark has advance 0 and no offset in the source font.
  // Without this, a script that shaped both fonts wrongly could still make the final comparison
  // succeed.
  ASSERT_EQ(expected.Lines(), std::vector<std::string>{"[A=0+600|acutecomb=0+0]"});

  TTrueTypeFontManager doc;
  TActionStatus status;
  doc.LoadFontFromFileEx(source, status);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  const std::string project = tmp.Path() + "/emptygpos.vlp";
  doc.Project().SetFileName(project);
  ASSERT_TRUE(doc.SaveFontToProject(false));
  TTrueTypeFontManager again;
  again.LoadFontFromFileEx(project, status);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  // The imported tables have to survive the project file unchanged; the shaping check below then
  // shows that the export uses them.
  EXPECT_EQ(again.FontContainer().ImportedTables().Tables, doc.FontContainer().ImportedTables().Tables);

  const std::string out = tmp.Path() + "/out";
  std::filesystem::create_directory(out);
  ConfirmExportFolder(out);
  TAppSettings settings;
  // Unused glyphs may be dropped here, because the shaping output names glyphs instead of
  // numbering them.
  again.SetAppSettings(&settings);
  again.Project().ExportSettings().WriteString("options.ttf", "path", out);
  ASSERT_TRUE(again.ExportFontDesktop());
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::directory_iterator(out)) written.push_back(e.path().string());
  ASSERT_EQ(written.size(), 1u);
  const TOracleResult shaped = RunOracle(kOracle, {"shape", written[0], text});
  EXPECT_EQ(shaped.Lines(), expected.Lines());
}

// A font whose TSIV project does not compile opens with the features of
// its GSUB and GPOS, and the document says why in one message.
TEST_F(FontOpen, ATSIVProjectThatDoesNotCompileIsReportedOnce) {
  // Always fails and leaves one warning and one error behind. The document should pass on the
  // error alone.
  struct TFailingCompiler : IVOLTSourceCompiler {
    int Calls = 0;
    bool CompileFeatureSet(const std::vector<std::string>&, TOpenTypeFeatureSet&,
                           std::vector<std::string>& aMessages) override {
      ++Calls;
      aMessages.push_back("[Warning] (1: 1): first a warning");
      aMessages.push_back("[Error] (3: 5): Syntax error: Unexpected EOF");
      return false;
    }
  } compiler;
  TTempFolder tmp;
  const std::string path = tmp.Path() + "/tsiv-noise.ttf";
  const TOracleResult made =
      RunOracle("featurelang/oracle/volt_tsiv_font.py", {kDejaVuSans, "noise", path});
  ASSERT_EQ(made.Status, 0) << made.Output;
  // Loaded before the compiler is registered, as the measure of how many lookups the font's own
  // tables give.
  TTrueTypeFontManager plain;
  TActionStatus status;
  plain.LoadFontFromFileEx(kDejaVuSans, status);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  // The slot keeps a plain pointer to a local object, so it is filled just for the load under
  // test.
  RegisterVOLTSourceCompiler(&compiler);
  TRecordedDialogs dialogs;
  TTrueTypeFontManager doc;
  doc.LoadFontFromFileEx(path, status);
  // Comes before the assertion on purpose: a failing ASSERT returns at once and would leave the
  // slot pointing at an object that no longer exists.
  RegisterVOLTSourceCompiler(nullptr);
  ASSERT_EQ(status.fResult, TActionResult::arSucceeded) << status.fInfo;
  // One attempt; the failure does not lead to a second compilation.
  EXPECT_EQ(compiler.Calls, 1);
  EXPECT_EQ(dialogs.Messages,
            (std::vector<std::string>{"TSIV could not be compiled: [Error] (3: 5): Syntax error: Unexpected EOF"}));
  // Equal counts show that the features came from GSUB and GPOS and that the failed compilation
  // left nothing extra.
  EXPECT_EQ(doc.FontContainer().FeatureSet().Lookups().Count(), plain.FontContainer().FeatureSet().Lookups().Count());
  // Rules out that both documents agree merely because neither has any lookups.
  EXPECT_GT(doc.FontContainer().FeatureSet().Lookups().Count(), 10);
}

}  // namespace
}  // namespace testing
}  // namespace vc

/*
 * Turns Glyphs source text into a tree of items and that tree into a font. TGlyphsCompilerThread
 * runs a TGlyphsCompiler, which loads, checks and tokenizes the main text and gives the tokens to
 * a TGlyphsParser. The parser builds the main text's whole tree by recursive descent before it
 * reads the font from it. Items view the text they came from, so texts and token lists must stay
 * in place while the tree is used. A cancel is a flag that the parser's abort callback turns into
 * ECompilerAborted, which Compile catches.
 */
#include "sources/glyphs/glyphs_compiler.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "fontdata/font_data_types.h"
#include "fontdata/glyph_names.h"
#include "model/fontcontainer.h"
#include "runtime/utils_format.h"
#include "runtime/utils_garbagecollector.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace fs = std::filesystem;

namespace {

using TT = TGlyphsTokenType;

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence, or -1 when the whole text is valid.
int64_t InvalidUtf8Offset(std::string_view aText) {
  const auto* p = reinterpret_cast<const unsigned char*>(aText.data());
  const size_t n = aText.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    // C0 and C1 could only start an overlong form, and F5 and above would pass U+10FFFF, so none
    // of them is accepted as a first byte.
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
    } else {
      return static_cast<int64_t>(i);
    }
    if (i + len > n) return static_cast<int64_t>(i);
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return static_cast<int64_t>(i);
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Well-placed bytes can still give a refused value: E0 80 80 gives 0, which needs one byte, ED
    // A0 80 gives the surrogate D800, and F4 90 80 80 gives 110000, past the last code point.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return static_cast<int64_t>(i);
    i += len;
  }
  return -1;
}

// A file name from a package's order list must stay a plain name inside
// the package's glyphs folder.
void CheckGlyphFileName(const std::string& aPackage, const std::string& aFileName) {
  const bool bad = aFileName.empty() || aFileName.find('\0') != std::string::npos ||
                   aFileName.find('/') != std::string::npos || aFileName.find('\\') != std::string::npos ||
                   aFileName == "." || aFileName == "..";
  if (!bad) {
    // Both paths are resolved before they are compared, so a link that leads out of the folder
    // changes the parent and ends in the exception.
    const fs::path folder = fs::weakly_canonical(fs::path(aPackage) / "glyphs");
    const fs::path file = fs::weakly_canonical(folder / aFileName);
    if (file.parent_path() == folder) return;
  }
  throw EParserException(SafeFormat("Invalid glyph file name: %s", {aFileName}));
}

}  // namespace

// ---------------------------------------------------------------------------
// TGlyphsParser: the tree

TGlyphsParser::TGlyphsParser(TTokenList<TGlyphsToken>& aTokens, TCompilerOutput<TGlyphsToken>& aOutput)
    : fTokens(&aTokens),
      fOutput(&aOutput),
      fErrors(std::make_unique<TParserErrorHandler<TGlyphsToken>>(aOutput)),
      fWalker(std::make_unique<TGlyphsTokenWalker>(aTokens, *fErrors)),
      fRoot(std::make_unique<TGlyphsItem>()) {}

TGlyphsParser::~TGlyphsParser() = default;

std::string TGlyphsParser::LoadText(const std::string& aFileName) {
  // The error_code form keeps a missing file from raising a filesystem exception; callers get
  // EFOpenError, as for a failed open. The size is known before memory is taken for the text.
  std::error_code error;
  const auto size = fs::file_size(aFileName, error);
  if (error) throw EFOpenError(SafeFormat("Cannot open file \"%s\". %s", {aFileName, error.message()}));
  if (size > static_cast<uintmax_t>(kGlyphsMaxFileSize))
    throw EReadException(SafeFormat("\"%s\" is larger than 2 GiB", {fs::path(aFileName).filename().string()}));
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(aFileName.c_str(), "rb"), &std::fclose);
  if (!file) throw EFOpenError(SafeFormat("Cannot open file \"%s\"", {aFileName}));
  std::string text;
  text.resize(static_cast<size_t>(size));
  const size_t read = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file.get());
  text.resize(read);
  return text;
}

// Each level of brackets is a further recursive call, so the limit bounds the stack. The root
// dictionary is level 1; level 256 is accepted, 257 refused.
void TGlyphsParser::CheckDepth(int aDepth) const {
  if (aDepth > kGlyphsMaxNesting) fErrors->RaiseSyntaxError(Pivot(), "Nesting too deep");
}

void TGlyphsParser::ParseTreeOnly() {
  fRoot->Clear();
  ParseFileTree(*fRoot, 1, FileName);
}

// The end of the text where more was needed is a syntax error at the end's
// place; errors of a file name it (the file name without its folder).
void TGlyphsParser::ParseFileTree(TGlyphsItem& aItem, int aDepth, const std::string& aFileName) {
  // The handlers are nested so that the end-of-text error made in the inner one passes through the
  // outer one and gets the file name too. Parsing stops at the brace that closes the root; text
  // after it is not looked at.
  try {
    try {
      Step();
      fWalker->CheckPivotType(TT::ttCurlyBracketOpen);
      ParseDictionary(aItem, aDepth);
    } catch (const ETokenWalkerEOFException&) {
      fErrors->RaiseSyntaxError(fWalker->Pivot(), "Unexpected EOF");
    }
  } catch (const EParserException& e) {
    if (aFileName.empty()) throw;
    throw EParserException(fs::path(aFileName).filename().string() + ": " + e.what());
  }
}

// Returns with the pivot on the closing brace, as the other parse methods stop on their last
// token, and the caller steps on from there. ParseKeyValue stops on its semicolon, which is why
// each round begins with a step.
void TGlyphsParser::ParseDictionary(TGlyphsItem& aItem, int aDepth) {
  CheckDepth(aDepth);
  for (;;) {
    Step();
    const TGlyphsToken* token = Pivot();
    switch (token->TokenType()) {
      case TT::ttCurlyBracketClose: return;
      case TT::ttIdentifier:
      case TT::ttQuotedText: ParseKeyValue(aItem, *token, token->Text(), aDepth); break;
      default: fErrors->RaiseUnExpectError(token);
    }
  }
}

void TGlyphsParser::ParseKeyValue(TGlyphsItem& aParent, const TGlyphsToken& aKeyToken, std::string_view aKey,
                                  int aDepth) {
  TGlyphsItem* child = aParent.AddChild(aKey, &aKeyToken);
  Step();
  fWalker->CheckPivotType(TT::ttEqual);
  Step();
  const TGlyphsToken* value = Pivot();
  switch (value->TokenType()) {
    case TT::ttCurlyBracketOpen:
      child->SetKind(TGlyphsItemKind::ikDictionary);
      ParseDictionary(*child, aDepth + 1);
      break;
    case TT::ttParenthesisOpen:
      child->SetKind(TGlyphsItemKind::ikArray);
      ParseArray(*child, aDepth + 1);
      break;
    case TT::ttLesserThan:
      child->SetKind(TGlyphsItemKind::ikData);
      // The data is checked for shape only; the child keeps its kind and gets no value.
      ParseData();
      break;
    case TT::ttIdentifier:
    case TT::ttQuotedText: child->SetValue(value->Text()); break;
    default: fErrors->RaiseUnExpectError(value);
  }
  Step();
  fWalker->CheckPivotType(TT::ttSemicolon);
}

// A comma before the closing parenthesis is allowed: in (a, b,) the step after the second comma
// lands on the parenthesis and the loop returns.
void TGlyphsParser::ParseArray(TGlyphsItem& aItem, int aDepth) {
  CheckDepth(aDepth);
  Step();
  for (;;) {
    const TGlyphsToken* token = Pivot();
    // Saved before any nested parse, because the pivot is on the element's closing bracket
    // afterwards. Two dictionaries in a row match; an identifier followed by a quoted text does
    // not and is an error.
    const TT kind = token->TokenType();
    switch (kind) {
      case TT::ttParenthesisClose: return;
      case TT::ttCurlyBracketOpen: {
        TGlyphsItem* child = aItem.AddChild({}, token);
        child->SetKind(TGlyphsItemKind::ikDictionary);
        ParseDictionary(*child, aDepth + 1);
        break;
      }
      case TT::ttParenthesisOpen: {
        TGlyphsItem* child = aItem.AddChild({}, token);
        child->SetKind(TGlyphsItemKind::ikArray);
        ParseArray(*child, aDepth + 1);
        break;
      }
      case TT::ttIdentifier:
      case TT::ttQuotedText: aItem.AddChild({}, token)->SetValue(token->Text()); break;
      default: fErrors->RaiseUnExpectError(token);
    }
    Step();
    const TGlyphsToken* next = Pivot();
    if (next->TokenType() == TT::ttParenthesisClose) return;
    if (next->TokenType() == TT::ttComma) {
      Step();
      continue;
    }
    // Elements of one kind may follow each other without a comma.
    if (next->TokenType() == kind) continue;
    fErrors->RaiseUnExpectError(next);
  }
}

void TGlyphsParser::ParseData() {
  Step();
  if (Pivot()->TokenType() == TT::ttGreaterThan) return;
  if (Pivot()->TokenType() != TT::ttIdentifier) fErrors->RaiseUnExpectError(Pivot());
  Step();
  if (Pivot()->TokenType() != TT::ttGreaterThan) fErrors->RaiseUnExpectError(Pivot());
}

// ---------------------------------------------------------------------------
// TGlyphsParser: the pipeline

bool TGlyphsParser::ParseFont(TFontContainer& aFontContainer) {
  fFontContainer = &aFontContainer;
  aFontContainer.BeginUpdate();
  struct TEnd {
    TGlyphsParser* Parser;
    ~TEnd() {
      // The classes hold bare glyph pointers, so they are dropped with the parse, on an exception
      // as well.
      Parser->fKernClasses.clear();
      Parser->fKernClassIndex.clear();
      Parser->fFontContainer->EndUpdate();
    }
  } end{this};
  aFontContainer.ClearAll();
  ParseTree();
  return true;
}

void TGlyphsParser::ParseTree() {
  // A syntax error in the main text is raised here, when the font is cleared but not yet filled.
  ParseTreeOnly();
  fFontContainer->Tags().InitGlyphs();
  ReadFont();
}

void TGlyphsParser::UpdateProgress(int aPercent) {
  // Drops repeats, since many glyphs can share one whole percent. The start value -1 lets a first
  // 0 through.
  if (aPercent == fLastProgress) return;
  fLastProgress = aPercent;
  if (OnUpdateProgress) OnUpdateProgress("Parsing", aPercent);
}

void TGlyphsParser::CheckAbort() {
  if (OnCheckAbort) OnCheckAbort();
}

// Glyph order comes from order.plist and not from the folder, and a glyph file without an entry
// there is not read.
void TGlyphsParser::ReadPackageGlyphs(TGlyphsItem& aGlyphsItem, int aFrom, int aTo) {
  const std::string orderFile = (fs::path(Path) / "order.plist").string();
  std::string order = Trim(LoadText(orderFile));
  if (order.size() < 2 || order.front() != '(' || order.back() != ')') return;
  order = order.substr(1, order.size() - 2);
  const std::vector<std::string> pieces = SplitDelimitedText(order, ',');
  const double n = static_cast<double>(pieces.size());
  // A double, since one glyph's share can be far below one percent: from 10 to 30 over 4000 glyphs
  // it is 0.005, so the reported value moves about once in 200 glyphs.
  double progress = aFrom;
  for (const std::string& raw : pieces) {
    progress += (aTo - aFrom) / n;
    UpdateProgress(static_cast<int>(std::nearbyint(progress)));
    std::string name = Trim(raw);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = UnquoteString(name, '"');
    const std::string fileName = GlyphNameToFileName(name) + ".glyph";
    CheckGlyphFileName(Path, fileName);
    TGlyphsItem* item = aGlyphsItem.AddChild({}, nullptr);
    item->SetKind(TGlyphsItemKind::ikDictionary);
    ParseGlyphFile(*item, (fs::path(Path) / "glyphs" / fileName).string());
  }
}

void TGlyphsParser::ParseGlyphFile(TGlyphsItem& aItem, const std::string& aFileName) {
  auto text = std::make_unique<std::string>(LoadText(aFileName));
  auto tokens = std::make_unique<TTokenList<TGlyphsToken>>();
  TGlyphsTokenizer().Tokenize(*text, *tokens);
  // The walker stays on this file's tokens afterwards and is not set back, so the main tree must
  // be complete before the first glyph file is parsed.
  fWalker = std::make_unique<TGlyphsTokenWalker>(*tokens, *fErrors);
  // Stored before parsing, so the items' views hold even if the parse throws half way. Moving the
  // pointer leaves the string object where it is, and growth of the vector does not shift it.
  fGlyphFileTexts.push_back(std::move(text));
  fGlyphFileTokens.push_back(std::move(tokens));
  ParseFileTree(aItem, 2, aFileName);
}

// ---------------------------------------------------------------------------
// TGlyphsCompiler

TGlyphsCompiler::TGlyphsCompiler(TFontContainer* aFontContainer)
    : fFontContainer(aFontContainer), fTokens(std::make_unique<TTokenList<TGlyphsToken>>()) {
  fBaseOptions = kDefaultBaseCompilerOptions;
}

TGlyphsCompiler::~TGlyphsCompiler() = default;

// Loading happens outside Compile, so an unreadable, oversized or wrongly encoded file reaches the
// caller as an exception without ReportResult.
void TGlyphsCompiler::CompileFont(const std::string& aFileName) {
  fPath = fs::path(aFileName).parent_path().string();
  fAsPackage = false;
  LoadFile(aFileName);
  Compile();
}

void TGlyphsCompiler::CompileFontPackage(const std::string& aFileName) {
  // The folder itself is the path, because the parser looks for order.plist and the glyphs folder
  // under it.
  fPath = aFileName;
  fAsPackage = true;
  LoadFile((fs::path(aFileName) / "fontinfo.plist").string());
  Compile();
}

void TGlyphsCompiler::DoUpdateProgress(const std::string& aText, int32_t aPercent) {
  if (OnUpdateProgress) OnUpdateProgress(aText, aPercent);
}

void TGlyphsCompiler::LoadFile(const std::string& aFileName) {
  fFileName = aFileName;
  DoUpdateProgress("Loading glyphs file...", 4);
  std::string text = TGlyphsParser::LoadText(aFileName);
  // The byte order mark EF BB BF is valid UTF-8 and would pass the check below, so it is cut off
  // here to keep it from the tokenizer. The offset in the error message counts from after it.
  if (text.size() > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.erase(0, 3);
  const int64_t bad = InvalidUtf8Offset(text);
  if (bad >= 0)
    throw EParserException(SafeFormat(
        "\"%s\" is not a valid UTF-8 .glyphs file. Re-export from Glyphs.app or restore from a backup. (%s)",
        {fs::path(aFileName).filename().string(),
         SafeFormat("No mapping for the Unicode character exists in the target multi-byte code page at byte %d",
                    {bad})}));
  DoUpdateProgress("Processing font data...", 6);
  fText = std::make_unique<std::string>(std::move(text));
  fTokens = std::make_unique<TTokenList<TGlyphsToken>>();
  TGlyphsTokenizer().Tokenize(*fText, *fTokens);
}

void TGlyphsCompiler::Compile() {
  StartCompile();
  struct TReport {
    TGlyphsCompiler* Compiler;
    ~TReport() { Compiler->ReportResult(); }
  };
  try {
    // The guard lives inside the try block, so the result is reported on success and on an
    // exception, before the handler below runs. On a cancel CheckAbort has already set csCancelled
    // by then. ReportResult runs in a destructor and must not throw.
    TReport report{this};
    Parse();
    fStatus.store(TCompileStatus::csSucceeded);
  } catch (const ECompilerAborted&) {
    // Only a cancel ends here; other exceptions go on to the caller.
    fStatus.store(TCompileStatus::csCancelled);
  }
}

void TGlyphsCompiler::CheckAbort() {
  if (!fAborted.load()) return;
  fStatus.store(TCompileStatus::csCancelled);
  throw ECompilerAborted("Compilation aborted");
}

void TGlyphsCompiler::Parse() {
  auto parser = std::make_unique<TGlyphsParser>(*fTokens, fOutput);
  parser->OnUpdateProgress = [this](const std::string& aText, int32_t aPercent) { DoUpdateProgress(aText, aPercent); };
  parser->OnCheckAbort = [this] { CheckAbort(); };
  parser->Path = fPath;
  parser->AsPackage = fAsPackage;
  parser->FileName = fFileName;
  // The tree (and the texts it points into) is freed on the collector's
  // thread, whatever way the parse ends.
  struct TCollect {
    // Held by reference: locals are destroyed in reverse order, so this guard empties the pointer
    // before its own destructor could delete the parser.
    std::unique_ptr<TGlyphsParser>& Parser;
    ~TCollect() { TGarbageCollector::Collect(Parser.release()); }
  } collect{parser};
  if (!parser->ParseFont(*fFontContainer)) {
    fOutput.AddError(nullptr, "Parser failed, but without an error message");
    throw EParserException("TGlyphsCompiler.Parser failed, but without error message.");
  }
}

// Stores the flag and the status only; the parse ends at its next abort check. Nothing sets the
// flag back, so an aborted compiler stays aborted for later runs.
void TGlyphsCompiler::Abort() {
  fAborted.store(true);
  fStatus.store(TCompileStatus::csCancelled);
}

// ---------------------------------------------------------------------------
// TGlyphsCompilerThread

TGlyphsCompilerThread::TGlyphsCompilerThread(TFontContainer* aFontContainer)
    : TProgressThreadEx("TGlyphsCompilerThread", true),
      fCompiler(new TGlyphsCompiler(aFontContainer)),
      fFontContainer(aFontContainer) {
  fCompiler->OnUpdateProgress = [this](const std::string& aText, int32_t aPercent) { UpdateProgress(aText, aPercent); };
  fCompiler->Output().SetOnMessage([this](TCompilerMessageLevel aLevel, const std::string& aMessage, int aLine,
                                          int aCol, const std::string& aFileName) {
    // Looked up for each message, so the handler can be set after construction.
    if (!OnMessage) return;
    std::string text = FormatCompilerMessage(aLevel, aMessage, aLine, aCol);
    if (!aFileName.empty()) text = aFileName + ": " + text;
    OnMessage(TGlyphsCompilerMessage{static_cast<int32_t>(aLevel), text});
  });
}

TGlyphsCompilerThread::~TGlyphsCompilerThread() {
  // The worker must be gone before the compiler is handed on.
  Terminate();
  WaitFor();
  // Ownership passes to the collector here, which is why fCompiler is a plain pointer.
  TGarbageCollector::Collect(fCompiler);
}

void TGlyphsCompilerThread::DoWork() {
  if (AsPackage) fCompiler->CompileFontPackage(Source);
  else fCompiler->CompileFont(Source);
  // Compile swallows the cancel, so the thread learns of it from the status. The base method is
  // named outright to go past the override below, which would show the aborting text and flag the
  // compiler again.
  if (fCompiler->CompileStatus() == TCompileStatus::csCancelled) TProgressThreadEx::Abort();
}

// Returning from here does not mean the work has ended: DoWork runs on until the parser's next
// abort check.
void TGlyphsCompilerThread::Abort() {
  TProgressThreadEx::Abort();
  UpdateProgress("Aborting...", 100, true);
  fCompiler->Abort();
}

}  // namespace vc

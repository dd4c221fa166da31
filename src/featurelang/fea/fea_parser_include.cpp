// Include files of the feature-file parser.

#include <filesystem>
#include <fstream>
#include <system_error>

#include "featurelang/fea/fea_parser.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

namespace fs = std::filesystem;

fs::path Normalized(const fs::path& aPath) {
  std::error_code error;
  fs::path full = fs::absolute(aPath, error);
  if (error) full = aPath;
  return full.lexically_normal();
}

bool Exists(const fs::path& aPath) {
  std::error_code error;
  return fs::exists(aPath, error);
}

// The text of the file's bytes: a byte-order mark selects UTF-8 or UTF-16
// (either order); otherwise UTF-8, an invalid byte becoming U+FFFD.
std::string DecodeIncludeText(const std::string& aBytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(aBytes[i]); };
  if (aBytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    const bool littleEndian = byte(0) == 0xFF;
    std::u16string units;
    units.reserve(aBytes.size() / 2);
    size_t i = 2;
    for (; i + 1 < aBytes.size(); i += 2)
      units += static_cast<char16_t>(littleEndian ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1));
    if (i < aBytes.size()) units += u'\uFFFD';  // an odd byte at the end
    return Utf16ToUtf8(units);
  }
  std::string_view text(aBytes);
  if (text.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) text.remove_prefix(3);
  return Utf16ToUtf8(Utf8ToUtf16(text));
}

}  // namespace

std::string TFEAParser::ReadIncludeFile(TFEAToken* aAt, const std::string& aPath) {
  const auto refuse = [&] { Errors().RaiseSyntaxError(aAt, "include file could not be read: %s", {aPath}); };
  std::error_code error;
  // Only regular files (links followed): a FIFO or a device would block
  // or never end.
  if (!fs::is_regular_file(aPath, error) || error) refuse();
  const uintmax_t size = fs::file_size(aPath, error);
  if (error || size > kMaxIncludeFileSize) refuse();
  std::ifstream stream(aPath, std::ios::binary);
  if (!stream) refuse();
  std::string bytes(static_cast<size_t>(size), '\0');
  stream.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<uintmax_t>(stream.gcount()) != size) refuse();
  return DecodeIncludeText(bytes);
}

void TFEAParser::ParseInclude() {
  TFEAToken* include = Pivot();
  fWalker.NextExpectType(TFEATokenType::ttParenthesisOpen);
  std::string name;
  for (TFEAToken* token = Next(); token->TokenType() != TFEATokenType::ttParenthesisClose; token = Next())
    name += token->Value();

  // The file: the name as it stands when absolute; else joined to FEAPath,
  // then to FEAPath's folder, then (nested) to the including file's folder.
  // Nothing resolves against the process's current folder.
  const std::shared_ptr<const TTokenSource>& parentSource = include->Source();
  const fs::path written(name);
  std::vector<fs::path> tries;
  if (written.is_absolute()) {
    tries.push_back(written.lexically_normal());
  } else if (!fFEAPath.empty()) {
    const fs::path base(fFEAPath);
    tries.push_back(Normalized(base / written));
    tries.push_back(Normalized(base.parent_path() / written));
  }
  if (!written.is_absolute() && parentSource)
    tries.push_back(Normalized(fs::path(parentSource->FileName).parent_path() / written));
  fs::path found;
  for (const fs::path& path : tries) {
    if (Exists(path)) {
      found = path;
      break;
    }
  }
  if (found.empty()) {
    const std::string shown = tries.empty() ? name : tries.back().string();
    Errors().RaiseSyntaxError(include, "include file not found: %s", {shown});
  }
  const std::string path = found.string();

  // Cycles and depth, over the chain of files being included.
  int depth = 1;
  std::error_code error;
  const std::string canonical = fs::canonical(found, error).string();
  if (error) Errors().RaiseSyntaxError(include, "include file could not be read: %s", {path});
  for (const TTokenSource* source = parentSource.get(); source;) {
    const auto record = fIncludes.find(source);
    if (record == fIncludes.end()) break;
    if (source == parentSource.get()) depth = record->second.Depth + 1;
    if (record->second.CanonicalPath == canonical)
      Errors().RaiseSyntaxError(include, "include files form a cycle: %s", {path});
    source = record->second.Parent;
  }
  if (depth > kMaxIncludeDepth)
    Errors().RaiseSyntaxError(include, "include files nested deeper than %d: %s", {kMaxIncludeDepth, path});

  Errors().RaiseHint(include, "processing include file: %s", {path});
  const TFEAToken* after = fWalker.PeekNext();
  if (after && after->Next() && after->TokenType() == TFEATokenType::ttSemicolon)
    Next();
  else
    Errors().RaiseWarning(include, std::string("An include file reference must end with \";\". Some programs may not accept this syntax."));

  const std::string text = ReadIncludeFile(include, path);
  auto source = std::make_shared<TTokenSource>();
  source->FileName = path;
  source->IncludeLine = parentSource ? parentSource->IncludeLine : include->Line();
  fIncludes[source.get()] = {canonical, parentSource.get(), depth};
  fSources.push_back(source);

  TTokenList<TFEAToken> tokens;
  TFEATokenizer().Tokenize(text, tokens);
  delete tokens.Last();  // the included file's end of data
  for (TFEAToken* token = tokens.Last(); token;) {
    TFEAToken* prev = token->Prev() ? TTokenList<TFEAToken>::PrevOf(token) : nullptr;
    if (token->TokenType() == TFEATokenType::ttLineComment) delete token;
    else token->SetSource(source);
    token = prev;
  }
  fWalker.InsertTokens(tokens);
}

}  // namespace vc

/*
 * Cuts feature code into tokens for colouring, one line at a time. The keyword tables are built on
 * first use and then shared, and a scanner only points at one of them and at the caller's line.
 * Scan picks a branch by the first character of the token, and the order of the branches decides
 * what a character with two roles becomes. fTokenPos and fRun mark the two ends of the current
 * token, and each new token starts where the last one ended. ScanFeatureText runs the scanner over
 * a whole text and shifts its offsets from line to text.
 */
#include "designer/feature_language_scanner.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vc {

namespace {

using K = TtkTokenKind;

// Words does not own its array. Lists written inside a MakeTable call last only until that call
// ends, so MakeTable copies the words into strings and keeps no group.
struct TKeyWordGroup {
  TtkTokenKind Kind;
  std::initializer_list<const char*> Words;
};

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 sequences stay as they
// are.
std::string Lower(std::string_view aText) {
  std::string result(aText);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

TFeatureLanguageTable MakeTable(std::string aSymbols, bool aHyphenDot, std::initializer_list<TKeyWordGroup> aGroups) {
  TFeatureLanguageTable table;
  table.Symbols = std::move(aSymbols);
  table.IdentifierTakesHyphenAndDot = aHyphenDot;
  std::vector<std::pair<std::string, std::string>> sorted;  // lower-case form, spelling
  for (const TKeyWordGroup& group : aGroups)
    for (const char* word : group.Words) {
      // emplace keeps the first entry, so a word listed in two groups would take the kind of the
      // earlier group.
      table.KeyWords.emplace(Lower(word), group.Kind);
      sorted.emplace_back(Lower(word), word);
    }
  // Pairs compare by the lower-case form first: "exclude_dflt" comes before "excludeDFLT" because
  // "_" (0x5F) is below "d" (0x64), and "NULL" lands among the n words instead of ahead of
  // "anchor".
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [lower, word] : sorted) {
    if (!table.KeyWordList.empty()) table.KeyWordList += ',';
    table.KeyWordList += word;
  }
  return table;
}

const std::initializer_list<const char*> kLookupFlagWords = {"IgnoreBaseGlyphs", "IgnoreLigatures", "IgnoreMarks",
                                                              "MarkAttachmentType", "RightToLeft",
                                                              "UseMarkFilteringSet"};

// Hyphen and dot end an identifier here, so "a-b" gives identifier, symbol, identifier.
TFeatureLanguageTable MakeOTLFD() {
  return MakeTable(
      "-;>[]{}", false,
      {{K::tkSection, {"class", "feature", "group", "language", "lookup", "params", "script", "subtable"}},
       {K::tkLookupFlags, kLookupFlagWords},
       {K::tkDeclarationKeyword,
        {"anchor", "backtrack", "characters", "context", "cursive", "designsize", "entry", "exit", "ignore",
         "include", "index", "input", "label", "lookahead", "lookupflags", "mark", "name", "NULL", "option",
         "PairPosFormat1", "pos", "range", "reverse", "sampletext", "sub", "subfamily", "tooltip", "variant"}}});
}

// Braces are not symbols in this table and scan as tkUnknown. AT, BY, ON, TO and ADJUST_BY are
// whole words of kind tkSymbol, so that kind does not imply a single character.
TFeatureLanguageTable MakeVOLT() {
  return MakeTable(
      "-;>[]", false,
      {{K::tkSection,
        {"DEF_ANCHOR", "DEF_FEATURE", "DEF_GLYPH", "DEF_GROUP", "DEF_LANGSYS", "DEF_LOOKUP", "DEF_SCRIPT",
         "END_ANCHOR", "END_FEATURE", "END_GLYPH", "END_GROUP", "END_LANGSYS", "END_SCRIPT"}},
       {K::tkLookupFlags,
        {"ALL", "DIRECTION", "LTR", "MARK_GLYPH_SET", "NONE", "PROCESS_BASE", "PROCESS_MARKS", "RTL", "SKIP_BASE",
         "SKIP_MARKS"}},
       {K::tkSymbol, {"ADJUST_BY", "AT", "BY", "ON", "TO"}},
       {K::tkDeclarationKeyword,
        {"ADJUST_PAIR", "ADJUST_SINGLE", "ADV", "ANCHOR", "AS_POSITION", "AS_SUBSTITUTION", "ATTACH",
         "ATTACH_CARET_ON", "ATTACH_CURSIVE", "BASE", "CMAP_FORMAT", "COMMENTS", "COMPILER_USEEXTENSIONLOOKUPS",
         "COMPILER_USEPAIRPOSFORMAT2", "COMPONENT", "COMPONENTS", "DO_NOT_TOUCH_CMAP", "DX", "DY", "EMPTY", "END",
         "END_ADJUST", "END_ATTACH", "END_CONTEXT", "END_ENUM", "END_POS", "END_POSITION", "END_SUB",
         "END_SUBSTITUTION", "ENTER", "ENUM", "EXCEPT_CONTEXT", "EXIT", "FIRST", "GLYPH", "GRID_PPEM", "GROUP",
         "ID", "IN_CONTEXT", "LEFT", "LIGATURE", "LOCKED", "LOOKUP", "MARK", "NAME", "POS", "PPOSITIONING_PPEM",
         "PRESENTATION_PPEM", "RANGE", "REVERSAL", "RIGHT", "SECOND", "SUB", "TAG", "TYPE", "UNICODE",
         "UNICODEVALUES", "WITH"}}});
}

// The hyphen is both a symbol and an identifier character. Scan tests symbols first, so "-a" is a
// symbol and an identifier, while "a-b" is one identifier. A leading dot starts no identifier:
// ".notdef" gives an unknown "." and then "notdef".
TFeatureLanguageTable MakeFEA() {
  return MakeTable(
      "-;>[]{}", true,
      {{K::tkSection,
        {"class", "conditionset", "feature", "language", "languagesystem", "lookup", "script", "variation"}},
       {K::tkLookupFlags, kLookupFlagWords},
       {K::tkDeclarationKeyword,
        {"anchor", "anchorDef", "anon", "anonymous", "base", "by", "contourpoint", "cursive", "device", "enum",
         "enumerate", "exclude_dflt", "excludeDFLT", "from", "ignore", "include", "include_dflt", "includeDFLT",
         "ligature", "lookupflag", "mark", "markClass", "nameid", "NULL", "parameters", "pos", "position",
         "required", "reversesub", "rsub", "sub", "substitute", "subtable", "table", "useExtension",
         "valueRecordDef"}}});
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length of the UTF-8 sequence a lead byte opens (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
  // Bytes that cannot open a valid sequence give 1: continuation bytes 0x80 to 0xBF, 0xC0 and
  // 0xC1, and 0xF5 upwards.
  if (c >= 0xF0 && c <= 0xF4) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  if (c >= 0xC2) return 2;
  return 1;
}

}  // namespace

// The first call builds all three tables. The references stay good until the program ends, which
// the pointer kept in each scanner relies on.
const TFeatureLanguageTable& FeatureLanguageTable(TFeatureLanguage aLanguage) {
  static const TFeatureLanguageTable otlfd = MakeOTLFD();
  static const TFeatureLanguageTable volt = MakeVOLT();
  static const TFeatureLanguageTable fea = MakeFEA();
  switch (aLanguage) {
    case TFeatureLanguage::flVOLT: return volt;
    case TFeatureLanguage::flFEA: return fea;
    case TFeatureLanguage::flOTLFD: break;
  }
  return otlfd;
}

// Tells which characters may continue an identifier, not which may start one: Scan opens it with a
// letter or "_" only, so "1ab" is an unknown "1" and then "ab".
bool TFeatureLanguageScanner::IsIdentChar(char aChar) const {
  if (IsLetter(aChar) || (aChar >= '0' && aChar <= '9') || aChar == '_') return true;
  return fTable->IdentifierTakesHyphenAndDot && (aChar == '-' || aChar == '.');
}

const std::string& TFeatureLanguageScanner::GetKeyWords(int) const { return fTable->KeyWordList; }

// The closing tkNull token has length 1 but no byte behind it, so the length is cut to what the
// buffer holds and the view is empty. Do not call Next once GetEol is true: the position would
// pass the buffer's end and substr would throw.
std::string_view TFeatureLanguageScanner::Token() const {
  return fLine.substr(fTokenPos, std::min(TokenLength(), fLine.size() - std::min(fTokenPos, fLine.size())));
}

// An empty line goes straight to the closing tkNull, so GetEol is true at once and the usual loop
// never runs its body.
void TFeatureLanguageScanner::SetLine(std::string_view aLine) {
  fLine = aLine;
  fRun = 0;
  Next();
}

void TFeatureLanguageScanner::Next() {
  fTokenPos = fRun;
  Scan();
}

// Expects fTokenPos to equal fRun on entry, as Next arranges. Each branch that reads a character
// moves fRun by at least one byte, which keeps the callers' loops finite.
void TFeatureLanguageScanner::Scan() {
  const size_t size = fLine.size();
  if (fRun >= size) {
    // The end of the buffer counts as one character.
    fTokenKind = TtkTokenKind::tkNull;
    // One past the end is what GetEol tests for. A last real token ends at exactly size, so it is
    // still delivered.
    fRun = size + 1;
    return;
  }
  const char c = fLine[fRun];
  auto identifierRun = [&] {
    while (fRun < size && IsIdentChar(fLine[fRun])) ++fRun;
  };
  if (c == '\0') {
    // A zero byte inside the buffer has the same kind as the closing token but does not end the
    // scan, since GetEol goes by position.
    fTokenKind = TtkTokenKind::tkNull;
    ++fRun;
  } else if (c == '\n') {
    fTokenKind = TtkTokenKind::tkUnknown;
    ++fRun;
  } else if (c == '\r') {
    fTokenKind = TtkTokenKind::tkUnknown;
    ++fRun;
    if (fRun < size && fLine[fRun] == '\n') ++fRun;
  } else if (c == '#') {
    fTokenKind = TtkTokenKind::tkComment;
    while (fRun < size && fLine[fRun] != '\r' && fLine[fRun] != '\n' && fLine[fRun] != '\0') ++fRun;
  } else if (fTable->Symbols.find(c) != std::string::npos) {
    fTokenKind = TtkTokenKind::tkSymbol;
    ++fRun;
  } else if (c == '@') {
    fTokenKind = TtkTokenKind::tkClassRef;
    ++fRun;
    // The name after "@" is not looked up, so "@mark" stays a class reference. A lone "@" is a
    // token of one byte.
    identifierRun();
  } else if (IsLetter(c) || c == '_') {
    identifierRun();
    // The whole run is looked up, so "subtable" is never taken for "sub", and any mix of case
    // matches.
    const auto keyword = fTable->KeyWords.find(Lower(fLine.substr(fTokenPos, fRun - fTokenPos)));
    fTokenKind = keyword != fTable->KeyWords.end() ? keyword->second : TtkTokenKind::tkIdentifier;
  } else {
    // Blanks and digits end up here too, one token for each character.
    fTokenKind = TtkTokenKind::tkUnknown;
    // A whole UTF-8 sequence is one character; a broken one ends at the
    // first byte that does not continue it.
    const size_t length = SequenceLength(static_cast<unsigned char>(c));
    ++fRun;
    // For 0xE2 0x82 "a" the expected length is 3, but the token stops after two bytes and "a"
    // starts the next one.
    for (size_t i = 1; i < length && fRun < size && (static_cast<unsigned char>(fLine[fRun]) & 0xC0) == 0x80; ++i)
      ++fRun;
  }
}

std::vector<TFeatureToken> ScanFeatureText(TFeatureLanguage aLanguage, std::string_view aText) {
  std::vector<TFeatureToken> tokens;
  TFeatureLanguageScanner scanner(FeatureLanguageTable(aLanguage));
  size_t lineStart = 0;
  while (lineStart < aText.size()) {
    // The line break stays with its line. "a\r\nb" is scanned as "a\r\n" and "b", giving tokens at
    // 0, 1 (length 2) and 3.
    size_t lineEnd = aText.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = aText.size();
    else if (aText[lineEnd] == '\r' && lineEnd + 1 < aText.size() && aText[lineEnd + 1] == '\n') lineEnd += 2;
    else ++lineEnd;
    for (scanner.SetLine(aText.substr(lineStart, lineEnd - lineStart)); !scanner.GetEol(); scanner.Next()) {
      if (scanner.GetEol() || scanner.TokenPos() >= lineEnd - lineStart) break;
      tokens.push_back({scanner.GetTokenKind(), lineStart + scanner.TokenPos(), scanner.TokenLength()});
    }
    lineStart = lineEnd;
  }
  return tokens;
}

}  // namespace vc

#pragma once
// The token vocabulary of the Adobe feature-file language that is shared
// outside its tokenizer: the keyword table and the keyword test.
//
// The table is the 44 words the tokenizer turns into keyword tokens; its
// position is the TFEAKeyword value. Words the language uses that are not in
// it ("name", "featureNames", the lookupflag names, table field names)
// arrive as identifiers. The feature-file writer escapes a name that the
// test calls a keyword with a leading backslash. The tokenizer itself is
// case-sensitive: a word is a keyword token only as the table spells it.
//
//   IsFEAKeyword("markclass");   // true: keywords ignore case
//   IsFEAKeyword("marks");       // false

#include <array>
#include <cstdint>
#include <string_view>

namespace vc {

enum class TFEAKeyword : uint8_t {
  kwanchor, kwanchorDef, kwanon, kwanonymous, kwbase, kwby, kwconditionset, kwcontourpoint, kwcursive,
  kwdevice, kwenum, kwenumerate, kwexclude_dflt, kwfeature, kwfrom, kwignore, kwinclude, kwinclude_dflt,
  kwlanguage, kwlanguagesystem, kwligature, kwlocationDef, kwlookup, kwlookupflag, kwmark, kwmarkClass,
  kwnameid, kwNULL, kwparameters, kwpos, kwposition, kwrequired, kwreversesub, kwrsub, kwscript, kwsub,
  kwsubstitute, kwsubtable, kwtable, kwuseExtension, kwvalueRecordDef, kwvariation, kwexcludeDFLT,
  kwincludeDFLT,
};

// The keyword texts in TFEAKeyword order.
inline constexpr std::array<std::string_view, 44> kFEAKeywords{
    "anchor",       "anchorDef",   "anon",           "anonymous",  "base",       "by",
    "conditionset", "contourpoint", "cursive",       "device",     "enum",       "enumerate",
    "exclude_dflt", "feature",     "from",           "ignore",     "include",    "include_dflt",
    "language",     "languagesystem", "ligature",    "locationDef", "lookup",    "lookupflag",
    "mark",         "markClass",   "nameid",         "NULL",       "parameters", "pos",
    "position",     "required",    "reversesub",     "rsub",       "script",     "sub",
    "substitute",   "subtable",    "table",          "useExtension", "valueRecordDef", "variation",
    "excludeDFLT",  "includeDFLT"};

// The text of a keyword as the table spells it.
inline std::string_view FEAKeywordText(TFEAKeyword aKeyword) { return kFEAKeywords[static_cast<size_t>(aKeyword)]; }

// True when aWord equals one of the keyword texts, ignoring ASCII case.
bool IsFEAKeyword(std::string_view aWord);

}  // namespace vc

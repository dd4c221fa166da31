#pragma once
// The keyword table of the Adobe feature-file language as the tokenizer
// needs it: the 44 words that become keyword tokens, in the order of
// TFEAKeyword. Words the language uses that are not in it ("name",
// "featureNames", the lookupflag names, table field names) arrive as
// identifiers. Keywords are case-sensitive: a word is a keyword only as the
// table spells it.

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

}  // namespace vc

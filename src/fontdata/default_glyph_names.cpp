/*
 * Derives a glyph name for a Unicode entry. DefaultGlyphNameOf tries a short fixed list, then the
 * AGLFN names for two code-point ranges, and finally builds a name from the Unicode character
 * name. That last step removes the script name, goes through the words one by one to drop, keep or
 * postpone them, then adds suffixes and replaces known fragments. The order matters throughout,
 * since later steps look for text that earlier ones produced. Lookups go through the sources
 * passed in, and an empty result means that no name could be formed.
 */
#include "fontdata/default_glyph_names.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/reference_text.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"

namespace vc {

namespace {

using GC = TGeneralCategory;
using DT = TDecompositionType;

// Compares whole words and case, so the lists have to be in capitals like the Unicode names.
bool In(const std::string& aWord, std::initializer_list<const char*> aWords) {
  for (const char* w : aWords)
    if (aWord == w) return true;
  return false;
}

bool CatIn(GC aCat, std::initializer_list<GC> aCats) {
  return std::find(aCats.begin(), aCats.end(), aCat) != aCats.end();
}

void ReplaceAll(std::string& aText, std::string_view aFrom, std::string_view aTo) {
  // An empty search text is found at every position, so the loop would not end when aTo is empty
  // too.
  if (aFrom.empty()) return;
  size_t p = 0;
  while ((p = aText.find(aFrom, p)) != std::string::npos) {
    aText.replace(p, aFrom.size(), aTo);
    // Continues behind the inserted text, so a replacement that contains the searched text is not
    // replaced again.
    p += aTo.size();
  }
}

// aChars is a set of single characters, not a piece of text: " -" removes blanks and hyphens
// wherever they stand.
void RemoveChars(std::string& aText, std::string_view aChars) {
  aText.erase(std::remove_if(aText.begin(), aText.end(),
                             [&](char c) { return aChars.find(c) != std::string_view::npos; }),
              aText.end());
}

// Runs of blanks and blanks at either end give no empty words: " A  B" gives "A" and "B".
// RemoveScriptName depends on this, because it leaves the blanks around a removed name.
std::vector<std::string> SplitWords(const std::string& aText) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= aText.size()) {
    size_t blank = aText.find(' ', start);
    if (blank == std::string::npos) blank = aText.size();
    if (blank > start) words.push_back(aText.substr(start, blank - start));
    start = blank + 1;
  }
  return words;
}

// False when there is no name source or the code point is not known to it, so callers need no
// check of their own.
bool IsUppercaseEntry(const TGlyphNameSources& aSources, int32_t aCodePoint) {
  if (!aSources.Names || aCodePoint <= 0) return false;
  const TUnicodeMapping* e = aSources.Names->GetUnicodeCodePointInfo(aCodePoint);
  return e && e->GeneralCategory == GC::gcUppercaseLetter;
}

// Deletes the script name where it stands as whole words.
void RemoveScriptName(std::string& aName, const std::string& aScriptName) {
  if (aScriptName.empty()) return;
  size_t pos = 0;
  while (true) {
    const size_t found = aName.find(aScriptName, pos);
    if (found == std::string::npos) break;
    const size_t end = found + aScriptName.size();
    // Only the text's ends and blanks count as word limits. "HAN" is therefore not taken out of
    // "HANGUL", and a hyphen does not end a word.
    const bool wordStart = found == 0 || aName[found - 1] == ' ';
    const bool wordEnd = end == aName.size() || aName[end] == ' ';
    if (wordStart && wordEnd) {
      aName.erase(aName.find(aScriptName), aScriptName.size());
      pos = std::min(found, aName.size());
    } else {
      pos = found + 1;
    }
  }
}

// Governs the first word that is kept; after it the mode becomes cmLower. cmPlain also writes
// small letters, except for Greek capitals, and cmSmallCapital goes with the "smallcapital"
// suffix.
enum class TCaseMode { cmPlain, cmLower, cmCapitaliseFirst, cmSmallCapital };

// Makes four-letter tags comparable with the numeric script value of a range.
constexpr uint32_t T(const char* aTag) { return MakeOTTag(std::string_view(aTag)); }

}  // namespace

// Takes the global sources as they are at the time of the call. Any of them may be null; the
// naming code tests each before it is used.
TGlyphNameSources GlobalGlyphNameSources() { return {UnicodeNames, UnicodeScripts, AglfnGlyphNames}; }

// These names win over both later steps. U+0307 shows why: ABOVE is dropped for combining class
// 230, so the rules would give "dotcomb" and not "dotaccentcomb".
std::string FixedGlyphNameOf(int32_t aCodePoint) {
  switch (aCodePoint) {
    case 0x002D: return "hyphenminus";
    case 0x0294: return "glottalstopcaseless";
    case 0xA7AE: return "ismallcapitalafrican";
    case 0x1F48D: return "diamondring";
    case 0x033D: return "xabovecomb";
    case 0x200C: return "zwnj";
    case 0x200D: return "zwj";
    case 0x1ECA0: return "indicsiyaqlakhmark";
    case 0x1F313: return "firstquartermoonsymbol";
    case 0x1F317: return "lastquartermoonsymbol";
    case 0x1F6BC: return "babysymbol";
    case 0x00A0: return "nbspace";
    case 0x0307: return "dotaccentcomb";
    case 0x0326: return "commaaccentcomb";
    case 0x1E9E: return "Germandbls";
    case 0x2120: return "servicemark";
    case 0x0149: return "napostrophe";
    case 0x201F: return "quotedblreversed";
    case 0x2122: return "trademark";
    case 0x212E: return "estimated";
    case 0x2183: return "Onehundredreversedromannumeral";
    case 0x00AB: return "guillemetleft";
    case 0x00BB: return "guillemetright";
    default: return {};
  }
}

std::string DefaultGlyphNameOf(const TUnicodeMapping& aEntry) {
  return DefaultGlyphNameOf(aEntry, GlobalGlyphNameSources());
}

std::string DefaultGlyphNameOf(const TUnicodeMapping& aEntry, const TGlyphNameSources& aSources) {
  std::string name = FixedGlyphNameOf(aEntry.UnicodeValue);
  if (!name.empty()) return name;
  const int32_t cp = aEntry.UnicodeValue;
  // AGLFN is asked only for U+0000..U+00FF and U+2000..U+206F. Where it has no name, the rules
  // below take over.
  if (aSources.Aglfn && ((cp >= 0 && cp <= 0xFF) || (cp >= 0x2000 && cp <= 0x206F))) {
    name = aSources.Aglfn->GetGlyphName(cp);
    if (!name.empty()) return name;
  }
  return GlyphNameFromUnicodeName(aEntry, aSources);
}

// Unicode says STROKE for both crossing bars and slashes. The tables decide by code point:
// "ostroke" for U+00F8 becomes "oslash" and "hstroke" for U+0127 becomes "hbar". No code point is
// in both tables.
void StrokeGlyphNameFixups(int32_t aCodePoint, std::string& aName) {
  static constexpr int32_t kBar[] = {0x0126, 0x0127, 0x0166, 0x0167, 0x0180, 0x0197, 0x01B5, 0x01B6, 0x01BB, 0x01E4,
                                     0x01E5, 0x0243, 0x0248, 0x0249, 0x024C, 0x024D, 0x024E, 0x024F, 0x025F, 0x0268,
                                     0x1D7C, 0x1D7D, 0x1D7F, 0x2C63, 0xA740, 0xA741, 0xA764, 0xA765, 0xA798, 0xA799};
  static constexpr int32_t kSlash[] = {0x00D8, 0x00F8, 0x0141, 0x0142, 0x01FE, 0x01FF, 0x023A,
                                       0x023B, 0x023C, 0x0246, 0x0247, 0x1E9C, 0x2C65, 0xA742,
                                       0xA743, 0xA758, 0xA759, 0xA75E, 0xA75F, 0xA7B8, 0xA7B9};
  if (std::find(std::begin(kBar), std::end(kBar), aCodePoint) != std::end(kBar)) ReplaceAll(aName, "stroke", "bar");
  if (std::find(std::begin(kSlash), std::end(kSlash), aCodePoint) != std::end(kSlash))
    ReplaceAll(aName, "stroke", "slash");
  // These names replace the whole text, including suffixes added before.
  switch (aCodePoint) {
    case 0x0110: aName = "Dcroat"; break;
    case 0x0111: aName = "dcroat"; break;
    case 0x023E: aName = "Tslash"; break;
    case 0x2C66: aName = "tslash"; break;
    case 0xA744: aName = "Kbarslash"; break;
    case 0xA745: aName = "kbarslash"; break;
    default: break;
  }
}

// Takes LATIN SMALL LETTER E WITH ACUTE to "eacute": LATIN goes as the script name, SMALL and
// LETTER only set the case, WITH is dropped, and "e" and "acute" are joined. Qualifying words move
// behind the base letter: TURNED A becomes "aturned".
std::string GlyphNameFromUnicodeName(const TUnicodeMapping& aEntry, const TGlyphNameSources& aSources) {
  const int32_t cp = aEntry.UnicodeValue;
  const GC cat = aEntry.GeneralCategory;
  const DT decomposition = aEntry.DecompositionType;
  std::string name = aEntry.UnicodeName;

  // 1. Control characters and range markers.
  if (name.find('>') != std::string::npos) return {};

  // 2. Pictographs.
  if (cp >= 0x1F300 && cp <= 0x1F6FF) {
    // Pictographs skip the word rules and suffixes. EARTH GLOBE AMERICAS gives "globeamericas",
    // and EMOJI MODIFIER FITZPATRICK TYPE-3 gives "em3" once the hyphen is gone.
    std::vector<std::string> words = SplitWords(name);
    // A name that consists of SYMBOL alone keeps it, so the result does not become empty.
    if (words.size() > 1 && words.back() == "SYMBOL") words.pop_back();
    std::string result;
    for (const auto& w : words) result += w;
    result = AsciiLower(result);
    RemoveChars(result, " -");
    ReplaceAll(result, "earthglobe", "globe");
    ReplaceAll(result, "emojimodifierfitzpatricktype", "em");
    return result;
  }

  // 3. Modifier suffix.
  const bool modifierSuffix =
      (cat == GC::gcModifierLetter || cat == GC::gcModifierSymbol) &&
      ((cp >= 0x02B0 && cp <= 0x02FF) || name.find("MODIFIER LETTER") != std::string::npos ||
       (decomposition != DT::dtSuperscript && decomposition != DT::dtSubscript));

  // 4. Script tag, name and suffix.
  uint32_t tag = cScriptValueNone;
  std::string scriptName;
  std::string scriptSuffix;
  // Without a script range the tag stays at the none value, nothing is removed from the name and
  // no script suffix is added.
  const TUnicodeScript* range = aSources.Scripts ? aSources.Scripts->GetScriptBlock(cp) : nullptr;
  if (range) {
    tag = range->Script;
    scriptName = AsciiUpper(range->Name);
    // For this tag the script word stays in the character name, so that KATAKANA LETTER A and
    // HIRAGANA LETTER A do not end up with the same name.
    if (tag == T("kana")) scriptName.clear();
    if (!IsSpecialTagValue(tag) || tag == cScriptValueMixed) {
      if (tag != T("DFLT") && tag != T("latn")) scriptSuffix = ScriptTagToText(tag);
      // Character names use the singular, as in EGYPTIAN HIEROGLYPH A001, so the plural script
      // name would not be found and removed.
      if (scriptName == "EGYPTIAN HIEROGLYPHS") scriptName = "EGYPTIAN HIEROGLYPH";
      if (scriptName == "ANATOLIAN HIEROGLYPHS") scriptName = "ANATOLIAN HIEROGLYPH";
    } else {
      if (scriptName == "COMMON") {
        // Common characters get the DFLT tag, which puts them under the same qualifier rules as
        // Latin, Greek, Cyrillic and Syriac further down.
        scriptName.clear();
        tag = T("DFLT");
      }
      if (scriptName == "INHERITED") scriptName.clear();
      if (!scriptName.empty()) {
        // The suffix is built from the full name before the shortening below: "canadianaboriginal"
        // is the suffix, while only CANADIAN is removed from the character name.
        scriptSuffix = AsciiLower(scriptName);
        RemoveChars(scriptSuffix, " -");
        if (scriptName == "CANADIAN ABORIGINAL") scriptName = "CANADIAN";
      }
    }
  }

  // 5. Case mode.
  TCaseMode mode = cat == GC::gcUppercaseLetter ? TCaseMode::cmCapitaliseFirst : TCaseMode::cmPlain;
  bool smallCapital = false;
  // Collects words that belong behind the base letter. It is emptied into the result at WITH, at
  // AND and at the end.
  std::string pending;
  std::string result;

  // 6. The script name leaves the character name.
  RemoveScriptName(name, scriptName);

  // 7. Flags.
  bool letterLike = !(CatIn(cat, {GC::gcConnectorPunctuation, GC::gcOtherPunctuation, GC::gcSpaceSeparator}) ||
                      (cat == GC::gcOtherSymbol && decomposition == DT::dtNone));
  // Enclosed letters and regional symbols in this range need the SMALL, CAPITAL and LETTER rules
  // even where their category would rule them out.
  if (cp >= 0x1F100 && cp <= 0x1F1FF) letterLike = true;
  const bool enclosed = (cp >= 0x2460 && cp <= 0x24FF) || (cp >= 0x2700 && cp <= 0x27BF) ||
                        (cp >= 0x3200 && cp <= 0x32FF) || (cp >= 0x1F100 && cp <= 0x1F1FF);

  const bool markCat = CatIn(cat, {GC::gcNonspacingMark, GC::gcSpacingMark, GC::gcEnclosingMark});
  const bool letterCat = CatIn(cat, {GC::gcUppercaseLetter, GC::gcLowercaseLetter, GC::gcTitlecaseLetter,
                                     GC::gcModifierLetter, GC::gcOtherLetter});
  auto addPending = [&](const std::string& aWord) { pending += AsciiLower(aWord); };

  // 8. The words.
  const std::vector<std::string> words = SplitWords(name);
  // prev and next come from the full word list, so the tests below also see words that were
  // dropped.
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    const std::string prev = i > 0 ? words[i - 1] : std::string();
    const std::string next = i + 1 < words.size() ? words[i + 1] : std::string();
    bool drop = false;

    if (word == "WITH" && cat != GC::gcMathSymbol && cat != GC::gcOtherSymbol) {
      drop = true;
      mode = TCaseMode::cmPlain;
      // The qualifiers so far belong to the base letter and must come before the next part.
      // REVERSED OPEN E WITH HOOK thus gives "ereversedopenhook"; without this step "hook" would
      // come first.
      result += pending;
      pending.clear();
    }
    // The hyphen is removed at the end, so the Tibetan letters -A and A would otherwise both
    // become "a"; this one becomes "alow".
    if (word == "-A") word = "Alow";
    if (In(word, {"SUPERSCRIPT", "SUBSCRIPT", "SYLLABICS"})) drop = true;
    if (CatIn(cat, {GC::gcDecimalNumber, GC::gcLetterNumber, GC::gcOtherNumber}) && In(word, {"DINGBAT", "NUMBER"}))
      drop = true;
    if (word == "MARK" &&
        !(CatIn(cat, {GC::gcNonspacingMark, GC::gcOtherPunctuation, GC::gcCurrencySymbol, GC::gcFormat}) || enclosed))
      drop = true;

    if (letterLike) {
      // SMALL before LETTER only announces a small letter. Before CAPITAL it means a small
      // capital: LETTER SMALL CAPITAL B gives "bsmallcapital", with the suffix added after the
      // loop.
      if (word == "SMALL") {
        if (next == "LETTER" || next == "LIGATURE" || (prev != "LETTER" && next == "SCRIPT") ||
            In(prev, {"SCRIPT", "BOLD", "ITALIC", "DOUBLE-STRUCK"})) {
          drop = true;
          mode = TCaseMode::cmLower;
        }
        if (next == "CAPITAL") {
          drop = true;
          mode = TCaseMode::cmSmallCapital;
          smallCapital = true;
        }
      }
      // Also covers styled letters whose category is not uppercase, such as CAPITAL after SCRIPT
      // or DOUBLE-STRUCK.
      if (word == "CAPITAL") {
        if (cat == GC::gcUppercaseLetter || prev == "SMALL") drop = true;
        if (In(prev, {"SCRIPT", "LETTER", "BLACK-LETTER", "DOUBLE-STRUCK"}) || next == "LETTER") {
          drop = true;
          mode = TCaseMode::cmCapitaliseFirst;
        }
      }
      if (word == "LETTER") drop = true;
      // In these scripts the words are dropped from their place but kept at the end. GEORGIAN
      // SMALL LETTER AN becomes "ansmallletter" and GEORGIAN LETTER AN "anletter", so the two
      // remain different.
      if ((tag == T("geor") || tag == T("limb")) && In(word, {"SMALL", "CAPITAL", "LETTER"})) addPending(word);
      // Works like WITH and closes one part before the next: A WITH DIAERESIS AND MACRON gives
      // "Adieresismacron" for the capital.
      if (word == "AND" && cat != GC::gcMathSymbol && prev != "LETTER") {
        drop = true;
        result += pending;
        pending.clear();
      }
      if (word == "DIGIT") drop = true;
      if (!enclosed &&
          In(word, {"ACCENT", "POINT", "PUNCTUATION", "MODIFIER", "LIGATURE", "CHARACTER", "SYLLABLE"}))
        drop = true;
    }

    // Roman numerals put the value first: ROMAN NUMERAL ONE gives "Oneromannumeral" and SMALL
    // ROMAN NUMERAL ONE "oneromannumeral".
    if (cat == GC::gcLetterNumber) {
      if (word == "SMALL") drop = true;
      if (word == "ROMAN") {
        drop = true;
        addPending("roman");
      }
      if (word == "NUMERAL" && prev == "ROMAN") {
        drop = true;
        addPending("numeral");
      }
      // The category does not tell capital from small numerals, so the case of the first
      // decomposed character decides. For U+2160 that is I.
      if (aEntry.DecompositionMapping1 > 0 && IsUppercaseEntry(aSources, aEntry.DecompositionMapping1))
        mode = TCaseMode::cmCapitaliseFirst;
    }

    if (enclosed) {
      if (word == "LATIN") drop = true;
      // The kind of enclosure goes behind the letter: CIRCLED LATIN CAPITAL LETTER A gives
      // "Acircled".
      if (In(word, {"CIRCLED", "SQUARED", "CROSSED", "PARENTHESIZED", "DOUBLE", "NEGATIVE", "ITALIC", "TORTOISE",
                    "SHELL", "BRACKETED"})) {
        drop = true;
        addPending(word);
      }
    }

    // Brahmi has both DIGIT ONE and NUMBER ONE. Keeping the word at the end gives "onedigit" and
    // "onenumber" instead of "one" twice.
    if (tag == T("bhks") || tag == T("brah")) {
      if (In(word, {"DIGIT", "NUMBER"})) addPending(word);
    } else if (cat == GC::gcFormat) {
      // Format characters keep their words even where a rule above wanted to drop them.
      drop = false;
    }
    if (tag == T("hebr") && word == "ACCENT") drop = false;

    // Leaving here keeps the mode for the next word, so a dropped word cannot use up the capital.
    if (drop) continue;

    std::string lower = AsciiLower(word);
    if (mode == TCaseMode::cmCapitaliseFirst && result.empty()) {
      if (!lower.empty() && lower[0] >= 'a' && lower[0] <= 'z') lower[0] = char(lower[0] - 'a' + 'A');
      // Two-letter Latin capitals are written in capitals as a whole: AE WITH ACUTE gives
      // "AEacute", while ETH gives "Eth". Elsewhere this needs an uppercase second decomposed
      // character.
      if (lower.size() == 2 &&
          (tag == T("latn") ||
           (aEntry.DecompositionMapping2 > 0 && IsUppercaseEntry(aSources, aEntry.DecompositionMapping2))))
        lower = AsciiUpper(lower);
    } else if (mode == TCaseMode::cmPlain && result.empty() && tag == T("grek") && cat == GC::gcUppercaseLetter) {
      if (!lower.empty() && lower[0] >= 'a' && lower[0] <= 'z') lower[0] = char(lower[0] - 'a' + 'A');
    }

    if (markCat) {
      // COMBINING can go because nonspacing marks get "comb" as a suffix.
      if (word == "COMBINING" || word == "LATIN") drop = true;
      // Class 230 already means a mark above the base, so COMBINING RING ABOVE gives "ringcomb". A
      // mark with another class keeps the word.
      if (word == "ABOVE" && aEntry.CanonicalCombiningClass == 230) drop = true;
    }
    if (markCat || cat == GC::gcOtherSymbol) {
      // The length goes to the end: COMBINING LONG STROKE OVERLAY passes through
      // "strokeoverlaylongcomb" and ends as "strokelongcomb".
      if (In(word, {"SHORT", "LONG", "OVERLONG"})) {
        drop = true;
        addPending(word);
      }
    }
    if (!markCat && letterLike) {
      if (tag == T("geor") && letterCat && word == "MTAVRULI") {
        drop = true;
        addPending(word);
      }
      if (tag == T("DFLT") || tag == T("latn") || tag == T("grek") || tag == T("cyrl") || tag == T("syrc")) {
        if ((cat == GC::gcMathSymbol || cat == GC::gcOtherSymbol) && word == "SCRIPT") {
          drop = true;
          addPending(word);
        }
        if (letterCat || cat == GC::gcOtherNumber) {
          // Qualifiers of the letter are postponed in these scripts. HALF and FULLWIDTH count only
          // next to certain words, since elsewhere they are part of the name proper; FULLWIDTH
          // SMALL LETTER A gives "afullwidth".
          if (In(word, {"TURNED", "INSULAR", "SMALL", "SHORT", "REVERSED", "INVERTED", "DOTLESS", "CLOSED", "OPEN",
                        "BOTTOM", "TOP", "BARRED", "IOTATED", "IOTIFIED", "BIG", "SQUAT", "STRETCHED", "LITTLE",
                        "DOTTED", "DIAERESIZED", "SIDEWAYS", "TONE", "BOLD", "SANS-SERIF", "BLACK-LETTER",
                        "DOUBLE-STRUCK", "ITALIC", "FRAKTUR", "MONOSPACE", "MONOGRAPH", "BROAD", "MONOCULAR",
                        "MULTIOCULAR", "SOFT", "HARD", "LABIAL", "UKRAINIAN", "BYELORUSSIAN-UKRAINIAN", "NEUTRAL",
                        "BLENDED", "SCRIPT", "MATHEMATICAL", "AFRICAN"}) ||
              (word == "HALF" && In(prev, {"LETTER", "TOP", "BOTTOM"})) ||
              (word == "FULLWIDTH" && In(next, {"SMALL", "CAPITAL"}))) {
            drop = true;
            addPending(word);
          }
        }
      }
    }
    // A second exit is needed because the rules since the first one have set drop again. Their
    // words must not reach the result or change the mode.
    if (drop) continue;
    result += lower;
    // From the second kept word on everything is in small letters.
    mode = TCaseMode::cmLower;
  }

  // 9, 10.
  result += pending;
  // Has to happen before the suffixes, because the script suffix starts with a hyphen that must
  // stay.
  RemoveChars(result, "-");

  // 11. Suffixes.
  if (modifierSuffix)
    result += "mod";
  else if (smallCapital)
    result += "smallcapital";
  // SUPERSCRIPT was dropped as a word, so its meaning returns here: SUPERSCRIPT FOUR gives
  // "foursuperior".
  if (decomposition == DT::dtSuperscript) result += "superior";
  if (decomposition == DT::dtSubscript) result += "inferior";
  if (cat == GC::gcNonspacingMark) result += "comb";
  if (!scriptSuffix.empty()) result += "-" + scriptSuffix;
  // Positional forms swap the spelled-out words for a dot suffix at the very end: "behinitialform"
  // loses "initialform" and the name ends in ".init".
  switch (decomposition) {
    case DT::dtInitial: ReplaceAll(result, "initialform", ""); result += ".init"; break;
    case DT::dtMedial: ReplaceAll(result, "medialform", ""); result += ".medi"; break;
    case DT::dtFinal: ReplaceAll(result, "finalform", ""); result += ".fina"; break;
    case DT::dtIsolated: ReplaceAll(result, "isolatedform", ""); result += ".isol"; break;
    default: break;
  }

  // 12. Stroke fix-ups.
  StrokeGlyphNameFixups(cp, result);

  // 13. Replacements.
  ReplaceAll(result, "vulgarfraction", "");
  // Only letters and symbols use the accent spelling: A WITH DOT ABOVE ends as "adotaccent" or
  // "Adotaccent". Nonspacing marks keep the words as they are.
  if (cat != GC::gcNonspacingMark) {
    ReplaceAll(result, "dotabove", "dotaccent");
    ReplaceAll(result, "commabelow", "commaaccent");
    ReplaceAll(result, "ringabove", "ring");
  }
  // These run after the suffixes and match inside the name, so "leftparenthesissuperior" becomes
  // "parenleftsuperior" and "plussignsuperior" becomes "plussuperior".
  ReplaceAll(result, "strokeoverlay", "stroke");
  ReplaceAll(result, "solidusoverlay", "solidus");
  ReplaceAll(result, "diaeresis", "dieresis");
  ReplaceAll(result, "smalltilde", "tilde");
  ReplaceAll(result, "plussign", "plus");
  ReplaceAll(result, "minussign", "minus");
  ReplaceAll(result, "equalssign", "equal");
  ReplaceAll(result, "leftparenthesis", "parenleft");
  ReplaceAll(result, "rightparenthesis", "parenright");
  ReplaceAll(result, "variationselector", "vs");
  return result;
}

}  // namespace vc

// The glyph order of the font container: the comparers of the six sort
// kinds and the text keys of the recommended order.
//
// The sort works on a copy of the glyph list and hands the new order over
// at the end, so every name look-up on the way answers from the unchanged
// list and every glyph keeps its stored index (its position before the
// sort) until the bracket closes.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/unicode_blocks.h"
#include "fontdata/unicode_names.h"
#include "model/fontcontainer.h"
#include "model/glyph_name_algebra.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

using GC = TGeneralCategory;

// At least six upper-case hexadecimal digits.
std::string Hex6(int64_t aValue) {
  // The 24 bytes hold the longest result, 16 digits and the closing zero. Padding makes text order
  // equal number order up to FFFFFF: 10 gives "00000A" and sorts after "000009". Negative input
  // counts as 0.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%06llX", static_cast<unsigned long long>(aValue < 0 ? 0 : aValue));
  return buf;
}

// Folds A to Z by hand, so the locale has no say and bytes above 127 must match exactly. Both
// texts must end together: "spaces" against "space" leaves the loop at i = 5 with one character
// over and returns false.
bool SameTextIgnoringAsciiCase(const std::string& aA, const char* aB) {
  size_t i = 0;
  for (; i < aA.size() && aB[i]; ++i) {
    char a = aA[i], b = aB[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return i == aA.size() && !aB[i];
}

bool HasCodePoint(const TGlyphContainer& aGlyph, int32_t aCodePoint) {
  const auto& items = aGlyph.CodePoints().Items();
  return std::find(items.begin(), items.end(), aCodePoint) != items.end();
}

int32_t Sign(int64_t aValue) { return aValue < 0 ? -1 : (aValue > 0 ? 1 : 0); }

// Widened to 64 bits so that the difference of two indexes can't overflow. The comparers fall back
// on this when their own criterion ties; std::sort is not stable, so without it tied glyphs could
// change places from run to run of the same data.
int32_t CompareIndex(const TGlyphContainer& aA, const TGlyphContainer& aB) {
  return Sign(int64_t{aA.GlyphIndex()} - aB.GlyphIndex());
}

// The result is null when the name table is not loaded, so callers test it before use.
const TUnicodeMapping* InfoOf(int32_t aCodePoint) {
  return UnicodeNames ? UnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

// A Unicode scalar value: a code point outside the surrogates.
bool IsScalar(int32_t aCodePoint) {
  // Negative values fail both ranges, so a code point of -1 counts as no scalar.
  return (aCodePoint >= 0 && aCodePoint <= 0xD7FF) || (aCodePoint >= 0xE000 && aCodePoint <= 0x10FFFF);
}

// A scalar value as a number that orders as its one-character UTF-16 text
// does, with a to z read as A to Z (so "_" follows the letters): U+E000 to
// U+FFFF after the characters above U+FFFF.
int32_t AlphanumericRank(int32_t aCodePoint) {
  // 'a' (0x61) becomes 0x41 and ties with 'A'; "_" (0x5F) then stands above 'Z' (0x5A) and so
  // behind the letters of both cases.
  if (aCodePoint >= 'a' && aCodePoint <= 'z') return aCodePoint - ('a' - 'A');
  // UTF-16 writes characters above U+FFFF with surrogates, which start at D800 and so sort below
  // E000. The offset copies that: U+E000 becomes 0x20E000, beyond the last code point 0x10FFFF.
  if (aCodePoint >= 0xE000 && aCodePoint <= 0xFFFF) return aCodePoint + 0x200000;
  return aCodePoint;
}

// The script part of a key: "20-latn" and the like, "60-dunno" for a code
// point without a script of its own.
std::string ScriptKey(int32_t aCodePoint) {
  const uint32_t script = UnicodeScripts ? UnicodeScripts->GetScript(aCodePoint) : cScriptValueNone;
  if (IsSpecialTagValue(script)) return "60-dunno";
  std::string tag(4, ' ');
  // Unpacks the 32-bit tag from its highest byte down, so the text reads in the usual order of the
  // four letters.
  for (int k = 0; k < 4; ++k) tag[static_cast<size_t>(k)] = static_cast<char>((script >> (24 - 8 * k)) & 0xFF);
  // The two digits set the order of the blocks. The number and modifier keys made elsewhere start
  // with 28 to 38 and so fall between Latin (20) and Cyrillic (40). Scripts not listed share 70,
  // behind "60-dunno", and order among themselves by tag.
  const char* prefix = "70";
  if (script == MakeOTTag("latn")) prefix = "20";
  else if (script == MakeOTTag("cyrl")) prefix = "40";
  else if (script == MakeOTTag("grek")) prefix = "42";
  else if (script == MakeOTTag("hebr")) prefix = "44";
  else if (script == MakeOTTag("arab")) prefix = "46";
  return std::string(prefix) + "-" + tag;
}

// The value of a fraction in the number table; -1 for any other code point.
int32_t FractionValue(int32_t aCodePoint) {
  // The numbers exist for ordering: thousands stand for the denominator and the rest rises with
  // the numerator. Three quarters is 4003 and four fifths (U+2158) is 5001 + 3 = 5004, so
  // fractions group by denominator first.
  switch (aCodePoint) {
    case 0x215F: return 1000;
    case 0x00BD: return 2000;
    case 0x2189: return 3000;
    case 0x2153: return 3001;
    case 0x2154: return 3002;
    case 0x00BC: return 4001;
    case 0x00BE: return 4003;
    case 0x2159: return 6001;
    case 0x215A: return 6005;
    case 0x2150: return 7001;
    case 0x2151: return 9001;
    case 0x2152: return 10001;
    default: break;
  }
  if (aCodePoint >= 0x2155 && aCodePoint <= 0x2158) return 5001 + (aCodePoint - 0x2155);
  // One, three, five and seven eighths lie in a row in Unicode and get 8001 to 8004. The last
  // digit is their rank here, not the numerator.
  if (aCodePoint >= 0x215B && aCodePoint <= 0x215E) return 8001 + (aCodePoint - 0x215B);
  return -1;
}

// The key of a number: its kind (digits, superscripts, subscripts,
// fractions, the circled and parenthesised families) and its value.
std::string NumberKey(int32_t cp, const std::string& T) {
  // Both ends of the range belong to it.
  auto in = [cp](int32_t aFirst, int32_t aLast) { return cp >= aFirst && cp <= aLast; };
  const std::string base = "38-" + T;
  // The kind is compared before the value, so a whole family stays together even when its
  // characters come from several Unicode blocks.
  auto family = [&](const char* aKind, int64_t aValue) { return base + "-1-num-" + aKind + "-" + Hex6(aValue); };
  // The digits are consecutive code points, so the code point itself serves as the value: an
  // unsuffixed "4" gets "30--0-1-num-10-000034".
  if (in(0x30, 0x39)) return "30-" + T + "-1-num-10-" + Hex6(cp);
  if (cp == 0x2070) return "31-" + T + "-1-num-20-" + Hex6(0);
  // Superscript one, two and three lie in Latin-1, away from the others at U+2070, so an offset
  // can't reach them and they are given by hand.
  if (cp == 0xB9) return "31-" + T + "-1-num-20-" + Hex6(1);
  if (cp == 0xB2) return "31-" + T + "-1-num-20-" + Hex6(2);
  if (cp == 0xB3) return "31-" + T + "-1-num-20-" + Hex6(3);
  if (in(0x2074, 0x2079)) return "31-" + T + "-1-num-20-" + Hex6(cp - 0x2070);
  if (in(0x2080, 0x2089)) return "32-" + T + "-1-num-22-" + Hex6(cp - 0x2080);
  if (const int32_t v = FractionValue(cp); v >= 0) return "35-" + T + "-1-num-30-" + Hex6(v);
  if (cp == 0x24EA) return family("40", 0);
  // Circled numbers come from three ranges that must join without overlap: 1 to 20 here, then 21
  // to 35 and 36 to 50. U+3251 gives 0x3251 - 0x3251 + 21 = 21, written "000015".
  if (in(0x2460, 0x2473)) return family("40", cp - 0x2460 + 1);
  if (in(0x3251, 0x325F)) return family("40", cp - 0x3251 + 21);
  if (in(0x32B1, 0x32BF)) return family("40", cp - 0x32B1 + 36);
  if (cp == 0x24FF) return family("42", 0);
  // The same joining for the filled circles: 1 to 10 from this range, 11 to 20 from the next, with
  // zero on its own at U+24FF.
  if (in(0x2776, 0x277F)) return family("42", cp - 0x2776 + 1);
  if (in(0x24EB, 0x24F4)) return family("42", cp - 0x24EB + 11);
  if (cp == 0x1F10B) return family("44", 0);
  if (in(0x2780, 0x2789)) return family("44", cp - 0x2780 + 1);
  if (cp == 0x1F10C) return family("46", 0);
  if (in(0x278A, 0x2793)) return family("46", cp - 0x278A + 1);
  if (in(0x24F5, 0x24FE)) return family("48", cp - 0x24F5 + 1);
  if (in(0x2474, 0x2487)) return family("50", cp - 0x2474 + 1);
  if (in(0x2488, 0x249B)) return family("52", cp - 0x2488 + 1);
  // These eight characters show the tens from 10 to 80: U+3248 gives 1 * 10 and U+324F gives 8 *
  // 10.
  if (in(0x3248, 0x324F)) return family("54", int64_t{cp - 0x3247} * 10);
  // Numbers outside the tables, such as the digits of other scripts, go behind the known families
  // and order by code point.
  return family("90", cp);
}

// The full sort name of a glyph: key, "-1-" or "-3-", name, old index.
std::string SortNameOf(const std::string& aKey, const char* aGroup, const TGlyphContainer& aGlyph) {
  // With equal keys, "-1-" puts a glyph before the layers marked "-3-". The old index at the end
  // makes the texts of two glyphs differ even when key and name agree, so the sort has no ties to
  // break.
  return aKey + aGroup + aGlyph.Name() + "-" + std::to_string(aGlyph.GlyphIndex()) + "_";
}

}  // namespace

// ---------------------------------------------------------------- comparers

int32_t TFontContainer::GetSpecialGlyphRank(const TGlyphContainer& aGlyph) {
  // Names are tested before code points, so a glyph called "space" has rank 3 whatever it maps to.
  // The result is 0 to 3 in the order wanted at the front of the font, or -1 for an ordinary
  // glyph.
  const std::string& name = aGlyph.Name();
  if (SameTextIgnoringAsciiCase(name, "space")) return 3;
  if (SameTextIgnoringAsciiCase(name, "nonmarkingreturn")) return 2;
  if (SameTextIgnoringAsciiCase(name, ".null") || SameTextIgnoringAsciiCase(name, "null")) return 1;
  if (SameTextIgnoringAsciiCase(name, ".notdef")) return 0;
  if (HasCodePoint(aGlyph, 0)) return 1;
  if (HasCodePoint(aGlyph, 13)) return 2;
  // An unmapped glyph at index 0 stands in for .notdef, the place OpenType gives that glyph, even
  // when its name is something else.
  if (aGlyph.MapCount() == 0 && aGlyph.GlyphIndex() == 0) return 0;
  return -1;
}

// Returns true when at least one of the two is special, and then aResult is the final answer. On
// false, aResult is 0 and the caller must apply its own order.
bool TFontContainer::CompareSpecialGlyphs(const TGlyphContainer& aA, const TGlyphContainer& aB, int32_t& aResult) {
  aResult = 0;
  const int32_t rankA = GetSpecialGlyphRank(aA), rankB = GetSpecialGlyphRank(aB);
  if (rankA < 0 && rankB < 0) return false;
  // A glyph compared with itself must come out equal, as std::sort requires of its ordering.
  if (&aA == &aB) return true;
  if (rankA < 0) aResult = 1;
  else if (rankB < 0) aResult = -1;
  else if (rankA != rankB) aResult = rankA < rankB ? -1 : 1;
  else aResult = CompareIndex(aA, aB);
  return true;
}

// Glyphs without a name go behind the named ones. Names may repeat, so equal ones fall back on the
// old index.
int32_t TFontContainer::CompareGlyphNames(const TGlyphContainer& aA, const TGlyphContainer& aB) {
  const bool namedA = !aA.Name().empty(), namedB = !aB.Name().empty();
  if (namedA != namedB) return namedA ? -1 : 1;
  if (const int r = CompareUtf16Order(aA.Name(), aB.Name()); r != 0) return r;
  return CompareIndex(aA, aB);
}

// ---------------------------------------------------------------- keys

std::string TFontContainer::SpecialNameSortKey(const TGlyphContainer& aGlyph) {
  // Unlike GetSpecialGlyphRank this matches the exact spelling and looks at no code point. An
  // empty result tells the caller to build an ordinary key; the others start with "10-" and so
  // precede the script blocks, which begin at 20.
  const std::string& name = aGlyph.Name();
  if (name == ".notdef") return "10-1";
  if (name == ".null" || name == "null" || name == "NULL") return "10-2";
  if (name == "nonmarkingreturn" || name == "CR") return "10-3";
  return {};
}

std::string TFontContainer::CodePointSortKey(TGlyphContainer& /*aGlyph*/, int32_t aCodePoint, TGlyphContainer& aSource,
                                             const std::string& aSuffix, bool aIsLigature) {
  const int32_t cp = aCodePoint;
  // The suffix part stands before the letter in the keys built below, so suffixed glyphs form
  // groups of their own instead of mixing with the plain letters. A glyph without a suffix gets
  // "-0", ligature or not.
  const std::string T = aSuffix.empty() ? std::string("-0") : aSuffix + (aIsLigature ? "-2" : "-1");
  std::string key = SpecialNameSortKey(aSource);
  // Code point 32 replaces a key found by name, so the space comes fourth, after the three special
  // names.
  if (cp == 32) key = "10-4-" + T;
  // Marks leave their script here and are ordered by code point right after the Latin block. The
  // test looks at aSource, which for a ligature is the part and not the whole glyph.
  if (key.empty() && aSource.OTTypeUsed() == TGlyphOpenTypeType::gotMark) key = "25-mark-" + T + "-" + Hex6(cp);
  if (!key.empty()) return key;

  key = ScriptKey(cp);
  const TUnicodeMapping* info = InfoOf(cp);
  // Without Unicode data the key ends here, as in "20-latn-85". Glyphs of one script then tie on
  // the key, and the glyph name and old index added by SortNameOf decide.
  if (!info) return key + "-85";

  const GC category = info->GeneralCategory;
  std::string code;
  switch (category) {
    case GC::gcUppercaseLetter: code = "10"; break;
    case GC::gcLowercaseLetter: code = "11"; break;
    case GC::gcTitlecaseLetter: code = "12"; break;
    case GC::gcOtherLetter: code = "13"; break;
    case GC::gcModifierLetter: code = "15"; break;
    case GC::gcModifierSymbol: code = "16"; break;
    case GC::gcDecimalNumber: code = "20"; break;
    case GC::gcLetterNumber: code = "21"; break;
    case GC::gcOtherNumber: code = "22"; break;
    default: code = std::to_string(30 + static_cast<int>(category)); break;
  }
  key += "-" + code + "-" + T;

  switch (category) {
    case GC::gcModifierLetter:
      // The script is left out of this key, so modifier letters of different scripts gather in one
      // block before the digits.
      return "28-mod-" + T + "-" + Hex6(cp);
    case GC::gcModifierSymbol:
      return "29-mod-" + T + "-" + Hex6(cp);
    case GC::gcUppercaseLetter:
    case GC::gcLowercaseLetter:
    case GC::gcTitlecaseLetter:
    case GC::gcOtherLetter:
      // Accented letters are filed under their base letter. A plain "e" gets "20-latn-11--0-e" and
      // U+00E9 the same text plus "-" and its default name. SortNameOf adds "-1-" to the plain
      // one, and "1" sorts before a letter, so "e" leads its accented forms.
      if (info->DecompositionType == TDecompositionType::dtCanonical) {
        const int32_t first = info->DecompositionMapping1;
        if (first > 32) {
          // The base letter: the first character of the decomposition, or
          // the first character of that one's own canonical decomposition.
          int32_t letter = first;
          // Letters with two accents need this second look-up: U+1EBF decomposes to U+00EA, which
          // decomposes to "e", so it is filed under "e" and not under U+00EA.
          const TUnicodeMapping* inner = InfoOf(first);
          if (inner && inner->DecompositionType == TDecompositionType::dtCanonical &&
              inner->DecompositionMapping1 > 32)
            letter = inner->DecompositionMapping1;
          key += "-" + Utf8OfCodePoint(static_cast<char32_t>(letter));
        }
        key += "-" + DefaultGlyphName(cp);
      } else if (cp < 0x10000) {
        key += "-" + Utf8OfCodePoint(static_cast<char32_t>(cp));
      }
      return key;
    case GC::gcDecimalNumber:
    case GC::gcLetterNumber:
    case GC::gcOtherNumber:
      // NumberKey starts its own key, so numbers too stand outside the script blocks.
      return NumberKey(cp, T);
    default:
      return key + "-2-cp-" + Hex6(cp);
  }
}

std::string TFontContainer::GlyphSortKey(TGlyphContainer& aGlyph) {
  // A mapped glyph is keyed by its own code point; its name supplies just the suffix. Unmapped
  // glyphs are keyed through the mapped glyphs that their names refer to.
  const int32_t cp = aGlyph.PreferredCodePoint();
  if (cp >= 0) {
    const TComplexGlyphName name(aGlyph.Name());
    return CodePointSortKey(aGlyph, cp, aGlyph, name.Suffixes(), false);
  }
  // An unmapped special glyph keeps its place in front; as a name part of
  // itself it would find only itself, unmapped.
  std::string key = SpecialNameSortKey(aGlyph);
  if (!key.empty()) return key;

  const TComplexGlyphName name(aGlyph.Name());
  const std::string suffix = name.Suffixes();
  const bool isLigature = name.Ligatures().size() > 1;
  const bool capSuffix = name.HasCapSuffix();
  // For "f_i" the keys of "f" and "i" are joined by "-2-". That sorts after the "-1-" which
  // follows the key of "f" itself, so the ligature comes behind its first letter.
  for (size_t k = 0; k < name.Ligatures().size(); ++k) {
    std::string partName = name.LigatureWithoutSuffix(static_cast<int32_t>(k));
    // The part is looked up as "i" in the same script, so that it is filed with the plain letter.
    if (name.Ligatures()[k] == "idotaccent") {
      TComplexGlyphName plain("i");
      plain.SetScript(name.Script());
      partName = plain.GlyphName();
    }
    TGlyphContainer* part = nullptr;
    // The glyph found must carry exactly the requested name; another match is treated as no match.
    if (GlyphByName(partName, part) && part->Name() == partName) {
      int32_t c2 = part->PreferredCodePoint();
      if (c2 >= 0) {
        // With a cap suffix the part takes its uppercase mapping, which files the glyph among the
        // capitals although its name is built from small letters.
        if (capSuffix)
          if (const TUnicodeMapping* info = InfoOf(c2); info && info->UppercaseMapping > 0) c2 = info->UppercaseMapping;
        if (k > 0) key += "-2-";
        key += CodePointSortKey(aGlyph, c2, *part, suffix, isLigature);
      }
    }
    // When the first part gives no key, the glyph goes to the back by its old index: index 10
    // gives "90-00000A". Later parts that are found still add to this text.
    if (key.empty()) key = "90-" + Hex6(aGlyph.GlyphIndex());
  }
  if (key.empty()) {
    // Reached when the name yields no parts at all, because the loop fills the key in its first
    // round.
    if (aGlyph.OTTypeUsed() == TGlyphOpenTypeType::gotMark) key = "26-mark-" + Hex6(aGlyph.GlyphIndex());
    else key = "90-" + Hex6(aGlyph.GlyphIndex());
  }
  return key;
}

// ---------------------------------------------------------------- sorting

void TFontContainer::SortGlyphs(TGlyphSortBy aSortBy) {
  using SB = TGlyphSortBy;
  BeginUpdate();
  try {
    // The stored indexes must equal the list positions before anything else happens: they break
    // ties in the comparers and address the keys vector below.
    UpdateIndexes();
    std::vector<TGlyphContainer*> order = fItems;
    // Wraps a comparer so that special glyphs are settled first; aRest sees just pairs of ordinary
    // glyphs.
    auto withSpecials = [](auto aRest) {
      return [aRest](const TGlyphContainer* a, const TGlyphContainer* b) {
        int32_t r;
        if (CompareSpecialGlyphs(*a, *b, r)) return r < 0;
        return aRest(*a, *b) < 0;
      };
    };
    switch (aSortBy) {
      case SB::gsbRecommended: {
        if (!UnicodeNames) LogNotice("Sorting without Unicode data: the order is coarse", {});
        // The key of every glyph by its index (the position before the sort).
        std::vector<std::string> keys(order.size());
        for (TGlyphContainer* glyph : order) glyph->SetSortName(std::string());
        for (size_t i = 0; i < order.size(); ++i) {
          keys[i] = GlyphSortKey(*order[i]);
          order[i]->SetSortName(SortNameOf(keys[i], "-1-", *order[i]));
        }
        auto bySortName = [](const TGlyphContainer* a, const TGlyphContainer* b) {
          return CompareUtf16Order(a->SortName(), b->SortName()) < 0;
        };
        // This first sort also fixes the order in which the layers are handed out below. A layer
        // shared by two glyphs ends up with the later one, whose SetSortName overwrites the
        // earlier.
        std::sort(order.begin(), order.end(), bySortName);
        // Unmapped colour-layer glyphs follow the glyph whose colour layers
        // use them.
        bool moved = false;
        for (TGlyphContainer* glyph : order) {
          const TColorGlyphs& layers = glyph->ColorGlyphs();
          if (layers.Count() == 0) continue;
          TGlyphContainer* base = glyph;
          const TComplexGlyphName name(glyph->Name());
          if (!name.Ligatures().empty()) {
            TGlyphContainer* found = nullptr;
            // Layers of a variant or ligature go to the glyph named by its first part, provided
            // that glyph exists and has colour layers too; so the layers of related glyphs stand
            // together. If no such glyph exists, the glyph itself is the base.
            const std::string first = name.LigatureWithoutSuffix(0);
            if (GlyphByName(first, found) && found->Name() == first) base = found;
          }
          if (base->ColorGlyphs().Count() == 0) continue;
          // The index still addresses the right key although order has been sorted, because stored
          // indexes stay as they were until the end.
          const std::string& baseKey = keys[static_cast<size_t>(base->GlyphIndex())];
          for (int32_t k = 0; k < layers.Count(); ++k) {
            TGlyphContainer* layer = layers.Items(k).fGlyph;
            // Mapped layers keep the place their own code point gives them.
            if (!layer || layer == glyph || layer->PreferredCodePoint() >= 0) continue;
            layer->SetSortName(SortNameOf(baseKey, "-3-", *layer));
            moved = true;
          }
        }
        // The new names take effect through a second sort, which is skipped when no layer was
        // renamed.
        if (moved) std::sort(order.begin(), order.end(), bySortName);
        break;
      }
      case SB::gsbCodepoint:
        // Mapped glyphs come first, by their first code point; unmapped ones follow in their old
        // order.
        std::sort(order.begin(), order.end(), withSpecials([](const TGlyphContainer& a, const TGlyphContainer& b) {
                    const bool mappedA = a.MapCount() > 0, mappedB = b.MapCount() > 0;
                    if (mappedA != mappedB) return mappedA ? -1 : 1;
                    if (mappedA && a.FirstCodePoint() != b.FirstCodePoint())
                      return a.FirstCodePoint() < b.FirstCodePoint() ? -1 : 1;
                    return CompareIndex(a, b);
                  }));
        break;
      case SB::gsbName:
        std::sort(order.begin(), order.end(), withSpecials(CompareGlyphNames));
        break;
      case SB::gsbGlyphType:
        // A glyph without a main outline counts as gtEmpty. Types order by their enum value, and
        // glyphs of one type by name.
        std::sort(order.begin(), order.end(), withSpecials([](const TGlyphContainer& a, const TGlyphContainer& b) {
                    auto type = [](const TGlyphContainer& g) {
                      const TOutlineBase* main = g.MainOutline();
                      return static_cast<int32_t>(main ? main->GlyphType() : TGlyphType::gtEmpty);
                    };
                    if (const int32_t ta = type(a), tb = type(b); ta != tb) return ta < tb ? -1 : 1;
                    return CompareGlyphNames(a, b);
                  }));
        break;
      case SB::gsbAlphanumeric:
        // "a" and "A" have the same rank, so their old order decides between them. Glyphs whose
        // first code point is no scalar value go last.
        std::sort(order.begin(), order.end(), withSpecials([](const TGlyphContainer& a, const TGlyphContainer& b) {
                    const int32_t ca = a.FirstCodePoint(), cb = b.FirstCodePoint();
                    const bool scalarA = IsScalar(ca), scalarB = IsScalar(cb);
                    if (scalarA != scalarB) return scalarA ? -1 : 1;
                    if (scalarA && AlphanumericRank(ca) != AlphanumericRank(cb))
                      return AlphanumericRank(ca) < AlphanumericRank(cb) ? -1 : 1;
                    return CompareIndex(a, b);
                  }));
        break;
      case SB::gsbGlyphReorderIndex:
        // No withSpecials here: .notdef and the space move too when their reorder index says so.
        std::sort(order.begin(), order.end(), [](const TGlyphContainer* a, const TGlyphContainer* b) {
          if (a->GlyphReorderIndex() != b->GlyphReorderIndex()) return a->GlyphReorderIndex() < b->GlyphReorderIndex();
          return a->GlyphIndex() < b->GlyphIndex();
        });
        break;
    }
    // The list is replaced and ListChanged called just when the order differs, whereas
    // GlyphIndexesChanged runs in both cases.
    if (order != fItems) {
      fItems = std::move(order);
      ListChanged();
    }
    GlyphIndexesChanged();
  } catch (...) {
    // Closes the bracket opened above before passing the error on. If the error came while keys
    // were built or sorted, fItems still has its old order, though sort names may already be new.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace vc

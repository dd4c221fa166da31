// The font document's command that completes a Unicode block.

#include "document/true_type_font_manager.h"
#include "fontdata/character_mappings.h"
#include "fontdata/unicode_blocks.h"
#include "model/fontcontainer.h"
#include "runtime/lists_integerlist.h"

namespace vc {

// Both ends of the block are included. For U+0041 to U+005A with just A mapped, 25 code points are
// added; when nothing is missing, the action is not run at all.
void TTrueTypeFontManager::CompleteUnicodeBlock(const TUnicodeBlock& aBlock) {
  TIntegerList missing;
  for (int32_t cp = aBlock.StartCode; cp <= aBlock.EndCode; ++cp)
    if (FontContainer().GlyphIndexByCodepoint(cp) < 0 && !IsNonPrintingCodePoint(cp)) missing.Add(cp);
  if (missing.Count() > 0) ActionFontAddCharacters(missing, "Complete Category");
}

}  // namespace vc

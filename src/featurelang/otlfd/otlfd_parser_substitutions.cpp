// Simple substitution sections of the feature-definition parser: single,
// multiple, alternate and ligature rules share the form
//
//   sub a -> b;   sub f f i -> f_f_i;   sub a -> [a.alt a.sc];   sub x -> "<delete>";
//
// The rules go into a placeholder lookup; the parser base gives it its
// concrete GSUB type from the rules once the parse is done.

#include <memory>

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/otlfd/otlfd_parser.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_glyphclass.h"

namespace vc {

void TOTLFDParser::ParseSubstitutionLookup() {
  PrepareLookup(&TCompilerLookup::New);
  if (auto* placeholder = dynamic_cast<TCompilerLookup*>(fDeclaredLookup);
      placeholder && placeholder->GetLookupKind() == lkUnknown)
    placeholder->SetCompilerLookupType(TCompilerLookupType::cltSimpleGSUB);
  auto* subTable = static_cast<TAbstractGSUBSimpleLookupSub*>(fDeclaredLookup->AddSubTable(fSectionName));
  SetDeclarationData(subTable, Pivot());
  ParseSectionRules(TOTLFKeyword::kwSub, [&] { ParseSubstitutionEntry(*subTable); });
}

void TOTLFDParser::ParseSubstitutionEntry(TAbstractGSUBSimpleLookupSub& aSubTable) {
  TOTLFDToken* ruleToken = Pivot();
  auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
  SetDeclarationData(item.get(), ruleToken);
  Next();
  ParseGlyphSequence(item->Input());
  fWalker.NextExpectOperator(TOTLFOperand::opAssign);
  Next();
  bool outputComplete = true;
  if (PivotIs(TOTLFTokenType::ttBracketOpen)) {
    Next();
    TGSUBSimpleItemFlags flags = item->Flags();
    item->SetFlags(flags.Include(TGSUBSimpleItemFlag::sifMarkedAsAlternate));
    ParseGlyphSequence(item->Output());
    fWalker.NextExpectType(TOTLFTokenType::ttBracketClose);
  } else {
    outputComplete = ParseGlyphSequence(item->Output());
  }
  bool keep = false;
  if (item->Input().Count() == 0)
    Errors().RaiseWarning(ruleToken, std::string("Skipping entry, as input is empty"));
  else if (!outputComplete && Options().Contains(TOTLFCompilerOption::loMissingGlyphIsWarning))
    Errors().RaiseWarning(ruleToken, std::string("Skipping entry, as output is not complete"));
  else
    keep = !CheckSimpleItem(ruleToken, aSubTable, *item, false);
  if (keep) aSubTable.Items().Add(item.release());
  fWalker.NextExpectType(TOTLFTokenType::ttSemicolon);
}

bool TOTLFDParser::ParseGlyphSequence(TGlyphClassReferenceList& aTarget) {
  bool complete = true;
  for (;;) {
    // The deletion marker is a deliberate empty output, not a missing
    // glyph: it leaves the sequence complete.
    const bool quoted = PivotIs(TOTLFTokenType::ttQuotedText);
    TOTLFDToken* operand = Pivot();
    if (TGlyphClass* glyphClass = ReadGlyphOperand(false)) aTarget.Add(glyphClass);
    else if (!quoted || operand->Value() != "<delete>") complete = false;
    const TOTLFDToken* next = fWalker.PeekNext();
    if (!next || (next->TokenType() != TOTLFTokenType::ttIdentifier &&
                  next->TokenType() != TOTLFTokenType::ttQuotedText && next->TokenType() != TOTLFTokenType::ttAt))
      return complete;
    Next();
  }
}

}  // namespace vc

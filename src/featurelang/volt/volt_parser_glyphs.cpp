// Glyph definitions, groups, glyph references and the class passes of the
// VOLT parser.

#include <unordered_set>
#include <utility>
#include <vector>

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/volt/volt_parser.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/utils_format.h"
#include "runtime/utils_numbers.h"

namespace vc {

// The first DEF_GLYPH has been read before this is entered; the loop takes one declaration per
// turn and goes on while another DEF_GLYPH follows.
void TVOLTParser::ParseGlyphDefinitions() {
  // A declared glyph the font lacks is a warning whatever the options say.
  const TOTLFCompilerOptions remembered = fOptions;
  fOptions.Include(TOTLFCompilerOption::loMissingGlyphIsWarning);
  // The destructor puts the options back on every way out, also when an exception ends the loop,
  // so the milder setting does not carry over into groups or lookups.
  struct TRestore {
    TOTLFCompilerOptions& Options;
    TOTLFCompilerOptions Value;
    ~TRestore() { Options = Value; }
  } restore{fOptions, remembered};
  do {
    ParseGlyphDefinition();
  } while (fWalker.NextIfKeyword(TVOLTKeyword::kwDefGlyph));
}

// The clauses come in a fixed order: name, ID, UNICODE or UNICODEVALUES, TYPE, COMPONENTS,
// END_GLYPH. Those between ID and END_GLYPH are optional, but one that is out of order stays
// unread and then fails the END_GLYPH check.
void TVOLTParser::ParseGlyphDefinition() {
  TVOLTLinkerEntry* entry = fLinkerData.Add(std::make_unique<TVOLTLinkerEntry>(fFeatureSet));
  fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
  fLinkerData.SetVoltName(entry, Pivot()->Value());
  SetDeclarationData(entry, Pivot());
  fWalker.NextExpectKeyword(TVOLTKeyword::kwID);
  fWalker.NextExpectType(TVoltTokenType::ttData);
  TVOLTToken* id = Pivot();
  int32_t parsedId = 0;
  // parsedId serves only this format test, so malformed text is reported as a "Glyph ID" problem.
  // The stored value comes from ReadBoundedInt, whose limits 0 and 65535 are the range of a 16-bit
  // glyph index.
  if (!TryParseGlyphId(id->Value(), parsedId)) Errors().RaiseExpectError(id, std::string("Glyph ID"));
  entry->VoltGlyphId = ReadBoundedInt(id, 0, 65535);
  // By glyph id a declaration is the glyph of its own id, also when an
  // earlier declaration took the same name.
  TGlyphContainer* glyph = nullptr;
  TFontContainer* font = fFeatureSet->FontContainer();
  if (fVOLTOptions.Contains(TVOLTParserOption::vpoUseGlyphIds)) {
    if (font && font->ValidGlyphId(entry->VoltGlyphId)) glyph = font->Items(entry->VoltGlyphId);
    if (!glyph) ReportNotFound(entry->VoltName(), TNotFoundKind::nfGlyphNotFound, false);
  } else {
    glyph = FindGlyph(entry->VoltName());
  }
  // glyph may be null here. The entry stays in the linker data all the same; ParseRange looks
  // glyphs up again by name and leaves out those it cannot find.
  fLinkerData.SetGlyph(entry, glyph);
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwUnicode)) {
    fWalker.NextExpectType(TVoltTokenType::ttData);
    int32_t value = 0;
    if (!TryStrToInt(Pivot()->Value(), value)) Errors().RaiseExpectError(Pivot(), std::string("Unicode Index"));
    entry->VoltUnicode = value;
  } else if (fWalker.NextIfKeyword(TVOLTKeyword::kwUnicodeValues)) {
    // The quoted list is read to get past it and is not stored, so VoltUnicode is set by the
    // single-value UNICODE form only.
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
  }
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwType)) {
    fWalker.NextExpectKeyword();
    switch (Pivot()->Keyword()) {
      case TVOLTKeyword::kwBase: entry->VoltType = TGlyphOpenTypeType::gotBase; break;
      case TVOLTKeyword::kwMark: entry->VoltType = TGlyphOpenTypeType::gotMark; break;
      case TVOLTKeyword::kwLigature: entry->VoltType = TGlyphOpenTypeType::gotLigature; break;
      case TVOLTKeyword::kwComponent: entry->VoltType = TGlyphOpenTypeType::gziZavionent; break;
      default: Errors().RaiseUnExpectError(Pivot());
    }
  }
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwComponents)) {
    // For a glyph that is no ligature the count is still read and must still be a number, because
    // an unread token would make the END_GLYPH check fail. Only storing it is dropped.
    const bool ligature = entry->IsLigatureGlyph();
    if (!ligature)
      Errors().RaiseWarning(Pivot(), std::string("Declared glyph is not of type 'LIGATURE', ignoring components"));
    fWalker.NextExpectType(TVoltTokenType::ttData);
    int32_t value = 0;
    if (!TryStrToInt(Pivot()->Value(), value)) Errors().RaiseExpectError(Pivot(), std::string("Component Count"));
    if (ligature) entry->Components = value;
  }
  fWalker.NextExpectKeyword(TVOLTKeyword::kwEndGlyph);
}

void TVOLTParser::ParseGroupDefinitions() {
  do {
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    TVOLTToken* nameToken = Pivot();
    const std::string& name = nameToken->Value();
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEnum)) {
      TGlyphClass* group = GetGroupByName(name);
      // Class 0 is no group: a group of that name is renamed at the end.
      if (group == fFeatureSet->GlyphClasses().Class0()) group = nullptr;
      if (group) {
        // A group named before its definition exists already, with a reference token but no
        // declaration token. The definition fills that same object, so classes that hold a pointer
        // to it see the members; a second definition finds the declaration token set and is an
        // error.
        TCompilerData<TVOLTToken>& data = GetTypedCompilerData(group);
        if (data.DeclToken()) Errors().RaiseSyntaxError(nameToken, "Group \"%s\" already declared.", {name});
        data.SetDeclToken(nameToken);
      } else {
        group = AddClass(TGlyphClassSource::gcsUser, name);
        SetDeclarationData(group, nameToken);
      }
      TGlyphClass* item = nullptr;
      // The group's own ENUM was read above and is not counted in fEnumLevel, so its END_ENUM is
      // left for the check below. With GLYPH "a" ENUM GLYPH "b" END_ENUM END_ENUM, the second call
      // raises the level to 1, reads b and lowers it to 0; the third call reads nothing, returns
      // false and leaves the last END_ENUM.
      while (ParseGlyphItem(true, item))
        if (item) group->SubClasses().Add(item);
      fWalker.NextExpectKeyword(TVOLTKeyword::kwEndEnum);
    } else {
      Errors().RaiseWarning(nameToken, std::string("Empty group declaration"));
    }
    fWalker.NextExpectKeyword(TVOLTKeyword::kwEndGroup);
  } while (fWalker.NextIfKeyword(TVOLTKeyword::kwDefGroup));
}

// Returns whether any token was consumed, not whether a class was found. A true result with a null
// aClass occurs for a glyph that was not found or for a lone END_ENUM, so callers test both.
bool TVOLTParser::ParseGlyphItem(bool aEnumMode, TGlyphClass*& aClass) {
  aClass = nullptr;
  // Whatever was consumed counts as read, so a caller's loop moves on.
  bool opened = false;
  // In enum mode a nested ENUM makes no class of its own: it only raises the level, and its
  // members go into the list the caller is filling. Outside enum mode the keyword reaches
  // ParseEnum below, which builds one class for the whole enum.
  if (aEnumMode && fWalker.NextIfKeyword(TVOLTKeyword::kwEnum)) {
    ++fEnumLevel;
    opened = true;
  }
  bool read = true;
  if (fWalker.NextIfKeyword(TVOLTKeyword::kwGlyph)) {
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    if (TGlyphContainer* glyph = FindGlyph(Pivot()->Value())) aClass = fFeatureSet->GlyphClasses().ForceByGlyph(glyph);
  } else if (fWalker.NextIfKeyword(TVOLTKeyword::kwGroup)) {
    fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
    TVOLTToken* nameToken = Pivot();
    aClass = GetGroupByName(nameToken->Value());
    if (aClass == fFeatureSet->GlyphClasses().Class0())
      Errors().RaiseSyntaxError(nameToken, std::string("Class0 reference not allowed here"));
    if (aClass) {
      MarkReferenced(aClass, nameToken);
    } else {
      // An unknown name is taken as a forward reference: the class gets a reference token but no
      // declaration token. ParseGroupDefinitions adds the latter if the group is defined later;
      // otherwise CheckClasses reports the class as undeclared.
      aClass = AddClass(TGlyphClassSource::gcsFont, nameToken->Value());
      SetReferenceData(aClass, nameToken);
    }
  } else if (fWalker.NextIfKeyword(TVOLTKeyword::kwRange)) {
    aClass = ParseRange();
  } else if (fWalker.NextIfKeyword(TVOLTKeyword::kwEnum)) {
    aClass = ParseEnum();
  } else {
    read = false;
  }
  // At level 0 the END_ENUM belongs to the caller that opened the enum and must stay unread, or
  // that caller would miss its end.
  if (aEnumMode && fEnumLevel > 0 && fWalker.NextIfKeyword(TVOLTKeyword::kwEndEnum)) {
    --fEnumLevel;
    read = true;
  }
  return read || opened;
}

// Both names are looked up among the parsed glyph declarations, so the span follows those and not
// the font alone. Glyphs that FindGlyph does not return are left out, and a range with none left
// is an error.
TGlyphClass* TVOLTParser::ParseRange() {
  fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
  TVOLTToken* from = Pivot();
  fWalker.NextExpectKeyword(TVOLTKeyword::kwTo);
  fWalker.NextExpectType(TVoltTokenType::ttQuotedText);
  TVOLTToken* to = Pivot();
  TVOLTLinkerReferenceList entries;
  if (!fLinkerData.GetRange(from->Value(), to->Value(), entries))
    Errors().RaiseSyntaxError(from, std::string("Range is invalid"));
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  std::unique_ptr<TGlyphClass> range = classes.AddGlyphClass(TGlyphClassSource::gcsUser, std::string());
  for (const TVOLTLinkerEntry* entry : entries)
    if (TGlyphContainer* glyph = FindGlyph(entry->VoltName())) range->Glyphs().Add(glyph);
  if (range->Glyphs().Count() == 0) Errors().RaiseSyntaxError(from, std::string("Range is empty"));
  // The unique_ptr holds the class while the checks above can still fail; it lets go just before
  // the class is handed to the list.
  TGlyphClass* glyphClass = range.release();
  if (classes.ForceByClass(glyphClass)) {
    // A range has no name that other text could refer to, so both tokens are set here; without a
    // reference token CheckClasses would hint that it is unreferenced.
    SetDeclarationData(glyphClass, from)->SetRefToken(to);
    classes.CreateUniqueAutoClassName(glyphClass, SafeFormat("Range_%s_to_%s", {from->Value(), to->Value()}));
    IndexClassName(glyphClass);
  }
  return glyphClass;
}

TGlyphClass* TVOLTParser::ParseEnum() {
  TVOLTToken* enumToken = Pivot();
  TGlyphClass* glyphClass = AddClass(TGlyphClassSource::gcsFont, std::string());
  fFeatureSet->GlyphClasses().CreateUniqueAutoClassName(glyphClass, "Enum");
  IndexClassName(glyphClass);
  SetDeclarationData(glyphClass, enumToken)->SetRefToken(enumToken);
  std::unordered_set<const TGlyphClass*> members;
  for (;;) {
    if (fWalker.NextIfKeyword(TVOLTKeyword::kwEndEnum)) break;
    // Taken before the item is parsed, so that a duplicate is reported at its first token and not
    // at its last.
    TVOLTToken* itemStart = fWalker.PeekNext();
    TGlyphClass* item = nullptr;
    if (!ParseGlyphItem(true, item)) Errors().RaiseUnExpectError(fWalker.PeekNext());
    if (!item) continue;
    // The set compares class pointers, so it catches the same item listed twice. A glyph that
    // comes once directly and once inside a group passes here and is found by the uniqueness test
    // in FlattenClass.
    if (!members.insert(item).second) {
      Errors().RaiseWarning(itemStart, "Duplicate glyph in enum \"%s\"", {item->Name()});
      continue;
    }
    glyphClass->SubClasses().Add(item);
  }
  FlattenClass(*glyphClass);
  return glyphClass;
}

// Replaces subclasses by their glyphs, innermost classes first. For A = {B, C}, B = {x, y}, C =
// {B, z}: B becomes x, y; C then finds B already flat and becomes x, y, z; A collects x, y, x, y,
// z, which gives a warning, and the repeats are removed.
void TVOLTParser::FlattenClass(TGlyphClass& aClass) {
  if (std::as_const(aClass).SubClasses().Count() == 0) return;
  // Depth first without recursion: a chain of nested groups may be long.
  struct TFrame {
    TGlyphClass* Class;
    int32_t Next;
  };
  std::vector<TFrame> stack{{&aClass, 0}};
  // Holds just the classes now on the stack. A group reached by two separate paths is therefore no
  // error; one that is met again while still on the path contains itself.
  std::unordered_set<const TGlyphClass*> open{&aClass};
  while (!stack.empty()) {
    TGlyphClass* current = stack.back().Class;
    const TGlyphClassReferenceList& subClasses = std::as_const(*current).SubClasses();
    if (stack.back().Next < subClasses.Count()) {
      // Next is advanced before the push, so after the subclass is popped this frame resumes with
      // the one after it. The frame is not touched after push_back, which may move the vector's
      // storage.
      TGlyphClass* sub = subClasses[stack.back().Next++];
      if (std::as_const(*sub).SubClasses().Count() == 0) continue;
      if (open.count(sub))
        Errors().RaiseSyntaxError(DeclTokenOf(sub), "Group \"%s\" contains itself", {sub->Name()});
      open.insert(sub);
      stack.push_back({sub, 0});
      continue;
    }
    for (int32_t i = 0; i < subClasses.Count(); ++i) current->AddByClass(*subClasses[i]);
    // Clearing the list also marks the class as done: later visits see a count of 0 and do not
    // expand it again.
    current->SubClasses().Clear();
    std::string repeated;
    if (!current->GetIsUnique(repeated)) {
      Errors().RaiseWarning(DeclTokenOf(current), "Duplicate glyph in class: " + repeated);
      current->RemoveDupes();
    }
    open.erase(current);
    stack.pop_back();
  }
}

// Count is read anew on each turn, so classes added to the list meanwhile would be visited too.
void TVOLTParser::FlattenClasses() {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (int32_t i = 0; i < classes.Count(); ++i)
    if (!classes[i]->IsSingleClass()) FlattenClass(*classes[i]);
}

// Works from the two tokens alone: no reference token gives a hint, no declaration token an error.
// Single-glyph classes are passed over, as ParseGlyphItem makes them without tokens.
void TVOLTParser::CheckClasses() {
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  for (int32_t i = 0; i < classes.Count(); ++i) {
    TGlyphClass* glyphClass = classes[i];
    if (glyphClass->IsSingleClass()) continue;
    TCompilerData<TVOLTToken>& data = GetTypedCompilerData(glyphClass);
    if (!data.RefToken()) Errors().RaiseHint(data.DeclToken(), "Unreferenced class \"%s\"", {glyphClass->Name()});
    if (!data.DeclToken())
      Errors().RaiseSyntaxError(data.RefToken(), "Undeclared class \"%s\"", {glyphClass->Name()});
    std::string repeated;
    // FlattenClass returns early for a class without subclasses and does not test it for
    // duplicates, so repeats there come to light here. Unreferenced classes are exempt.
    if (data.RefToken() && !glyphClass->GetIsUnique(repeated))
      Errors().RaiseSyntaxError(data.RefToken(),
                                "Class \"%s\" does not contain unique glyphs, duplicates are not allowed: \"%s\"",
                                {glyphClass->Name(), repeated});
  }
}

}  // namespace vc

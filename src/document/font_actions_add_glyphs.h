#pragma once
// Font actions that insert new glyphs, and the destination glyphs of
// pasted glyph data.
//
// TActionFontAddGlyphs is the shared undo of every action that creates
// glyphs: its users' perform record is an int32 n and the n indexes of the
// new glyphs in creation order (ascending within every run). Undo deletes
// those glyphs, writing for each its index, the int32 byte count of what
// follows, its glyph data (TGlyphContainer::SaveGlyphDataToStream) and its
// complete layers and component flags (font_actions_component_flags.h);
// redo inserts empty glyphs at the recorded indexes in the
// recorded order, then (with every glyph in place, so that components and
// colour layers find theirs by index) reads them back, and writes the
// perform form again.
//
// A user whose perform raises after it created glyphs removes them again
// and restores the selection before the error passes on, so a failed step
// leaves the font as it was.

#include <string>
#include <vector>

#include "document/font_actions_outline_bases.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_serialization.h"

namespace vc {

class TActionFontAddGlyphs : public TActionBase {
public:
  using TActionBase::TActionBase;

  // Recorded indexes outside the font, or a count the record cannot hold,
  // raise the misfit FontException before any glyph changes.
  void UndoFont(TStream& aIn, TStream& aOut) override;
  void RedoFont(TStream& aIn, TStream& aOut) override;

protected:
  // Runs aCreate, which writes the perform record and appends every glyph
  // it creates to aCreated; when it raises, the created glyphs are
  // deleted, the selection restored and the error passed on.
  template <class F>
  void CreateGuarded(F&& aCreate) {
    std::vector<TGlyphContainer*> created;
    TIntegerList kept;
    SaveSelection(kept);
    try {
      aCreate(created);
    } catch (...) {
      RemoveCreated(created, kept);
      throw;
    }
  }
  void SaveSelection(TIntegerList& aKept) const;
  void RemoveCreated(const std::vector<TGlyphContainer*>& aCreated, const TIntegerList& aKept);
};

class TActionFontAddCharacters : public TActionFontAddGlyphs {
public:
  using TActionFontAddGlyphs::TActionFontAddGlyphs;
  // The code points (not owned); one new glyph each, in list order.
  const TIntegerList* CodePoints() const { return fCodePoints; }
  void SetCodePoints(const TIntegerList* aValue) { fCodePoints = aValue; }
  // The new glyphs become the selection.
  void PerformFont(TStream& aStream) override;

private:
  const TIntegerList* fCodePoints = nullptr;
};

class TActionFontGlyphNew : public TActionFontAddGlyphs {
public:
  using TActionFontAddGlyphs::TActionFontAddGlyphs;
  TInsertGlyphTarget InsertGlyphTarget() const { return fInsertGlyphTarget; }
  void SetInsertGlyphTarget(TInsertGlyphTarget aValue) { fInsertGlyphTarget = aValue; }
  // Glyphs per run; a count below 1 inserts nothing.
  int32_t Count() const { return fCount; }
  void SetCount(int32_t aValue) { fCount = aValue; }
  // igtFirst / igtLast: one run at the start or the end; igtBefore /
  // igtAfter: one run before or after each selected glyph. The new glyphs
  // become the selection.
  void PerformFont(TStream& aStream) override;

private:
  TInsertGlyphTarget fInsertGlyphTarget = TInsertGlyphTarget::igtFirst;
  int32_t fCount = 0;
};

class TActionFontFormulaNew : public TActionFontAddGlyphs {
public:
  using TActionFontAddGlyphs::TActionFontAddGlyphs;
  int32_t StartIndex() const { return fStartIndex; }
  void SetStartIndex(int32_t aValue) { fStartIndex = aValue; }
  // The definitions ("name" or "name = part + part"), not owned.
  const TStringList* Formulas() const { return fFormulas; }
  void SetFormulas(const TStringList* aValue) { fFormulas = aValue; }
  // Refuses (no step) a start index outside 0 ... glyph count.
  bool Perform() override;
  // Formula i makes a glyph at StartIndex + i; the new glyphs become the
  // selection.
  void PerformFont(TStream& aStream) override;

private:
  int32_t fStartIndex = 0;
  const TStringList* fFormulas = nullptr;
};

class TActionGlyphCustomFormula : public TActionGlyphBase {
public:
  using TActionGlyphBase::TActionGlyphBase;
  // The parts ("a + acutecomb"): the glyph is rebuilt from them and loses
  // its colour data.
  const std::string& Formula() const { return fFormula; }
  void SetFormula(const std::string& aValue) { fFormula = aValue; }

protected:
  void DoPerformGlyph(TGlyphContainer& aGlyph) override;

private:
  std::string fFormula;
};

// The destination glyph of each source glyph of pasted glyph data (aNames
// in source order, aGlyphCount of them), null where that source is not
// pasted; the list may be shorter than the sources (the rest are not
// pasted). pdSelection uses aSelection unchanged; the other destinations
// select the glyphs found or appended (appended glyphs are new glyphs of
// the font, so call inside an update bracket).
std::vector<TGlyphContainer*> PasteDestinationGlyphs(TFontContainer& aFont, TSelectedGlyphList& aSelection,
                                                     TPasteDestination aDestination, const TStringList& aNames,
                                                     int32_t aGlyphCount);

}  // namespace vc

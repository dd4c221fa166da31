#pragma once
// The root of the layout model: one object that owns everything a font's
// GSUB, GPOS and GDEF tables hold, as an editable tree.
//
// Every font container owns exactly one feature set; further sets exist as
// working copies (the designer's copy, a compiler's result, the splitter's
// working sets). A set belongs to its font container for its whole life and
// reads the font's variation axes and glyphs through it.
//
// Edits that change which items refer to which end in Changed, which
// recounts the references (UpdateReferenceCounters) unless an update bracket
// is open: a large edit runs between BeginUpdate and EndUpdate (or inside a
// TFeatureSetUpdate) and the counts are recomputed once, when the outermost
// bracket closes.
//
// The root walks its lists in fixed orders: RebuildIds renumbers the
// scripts, features, lookups, glyph classes, anchor classes, variations and
// the font's variation axes; a whole-set copy (AssignVL14) copies anchor
// classes, glyph classes, lookups, features, scripts, feature parameters,
// variations and glyph anchors, each step resolving the ids of what the
// steps before it copied. Each list joins these walks with its own unit.

#include <cstdint>
#include <memory>
#include <string>

#include "layout/otlf_featureset_objects.h"
#include "layout/otlf_lookup_classes.h"

namespace vc {

class TFontContainer;
class TFeatureSetLookupList;
class TGlyphClass;
class TGlyphClassList;
class TGlyphClassReferenceList;

class TOpenTypeFeatureSet : public TObjectEx {
  VC_EXCEPTION_CLASS(EFeatureSetException)

public:
  // An empty set of aFontContainer, which it keeps and does not own.
  explicit TOpenTypeFeatureSet(TFontContainer* aFontContainer);
  TOpenTypeFeatureSet(const TOpenTypeFeatureSet&) = delete;
  TOpenTypeFeatureSet& operator=(const TOpenTypeFeatureSet&) = delete;
  ~TOpenTypeFeatureSet() override;

  TFontContainer* FontContainer() const { return fFontContainer; }

  // ---- update bracket ----------------------------------------------------

  // Opens a bracket: Changed recounts nothing until the outermost bracket
  // closes.
  void BeginUpdate() { ++fUpdateCount; }
  // Closes a bracket, then calls Changed. Without an open bracket it reports
  // "EndUpdate without BeginUpdate!" through the check hook, keeps the depth
  // at 0 and still calls Changed.
  void EndUpdate();
  // The nesting depth of open brackets.
  int32_t UpdateCount() const { return fUpdateCount; }
  // Recounts the references (UpdateReferenceCounters) when no bracket is
  // open; inside a bracket nothing.
  void Changed();

  // ---- bookkeeping -------------------------------------------------------

  // Gives every item of every owning list its index there as Id234, so that
  // references can be streamed or copied by id.
  virtual void RebuildIds();
  // Resets the reference counts of the items that UpdateReferenceCounters
  // counts.
  virtual void ClearReferences();
  // Recomputes every item's RefCount from the references the tree holds.
  virtual void UpdateReferenceCounters();
  // Empties the set; with aFull also the glyph anchors and anchor classes.
  virtual void Clear(bool aFull);

  // ---- glyph classes ---------------------------------------------------------

  // Every glyph class of the set.
  TGlyphClassList& GlyphClasses() { return *fGlyphClasses; }
  const TGlyphClassList& GlyphClasses() const { return *fGlyphClasses; }
  // The classes of GDEF's mark attachment class definition and mark glyph
  // sets, in table order (referenced, owned by the class list).
  TGlyphClassReferenceList& AttachmentClasses() { return *fAttachmentClasses; }
  TGlyphClassReferenceList& FilterClasses() { return *fFilterClasses; }
  // Drops aClass from the attachment and filtering lists; the class list
  // calls it before a class leaves it.
  void ForgetClass(const TGlyphClass* aClass);
  // Empties the attachment and filtering lists; done before the class list
  // is emptied or replaced whole.
  void DetachAllClasses();

  // ---- lookups ---------------------------------------------------------------

  // The lookups, in the order of the binary LookupList.
  TFeatureSetLookupList& Lookups() { return *fLookups; }
  const TFeatureSetLookupList& Lookups() const { return *fLookups; }
  // The lookups the binary reader makes for reverse-chaining subtables,
  // until MoveRevToActualLookups.
  TFeatureSetLookupList& TempRevLookups() { return *fTempRevLookups; }

  // A new lookup of aClass, appended to the lookup list; returns it.
  TAbstractFeatureSetLookup* AddLookup(TLookupClass aClass);
  // A new lookup of the class of aKind (LookupClassOfKind), appended.
  // Raises EFeatureSetException "Unsupported Lookup type "<kind>"", adding
  // nothing, for a kind without a class.
  TAbstractFeatureSetLookup* AddLookup(TLookupKind aKind);
  // As AddLookup, into the temporary reverse-lookup list.
  TAbstractFeatureSetLookup* AddTempRevLookup(TLookupClass aClass);
  // Appends the temporary reverse lookups to the lookup list, in order;
  // the temporary list stops owning for good and is left empty.
  void MoveRevToActualLookups();
  // The lookup class of an internal kind (see otlf_lookup_classes.h).
  TLookupClass LookupClassOfKind(TLookupKind aKind) const { return vc::LookupClassOfKind(aKind); }
  // The classes the binary reader makes for a GPOS (GSUB) LookupType.
  TLookupClass GetGPOSLookupType(uint16_t aType) const { return GPOSLookupClassOfType(aType); }
  TLookupClass GetGSUBLookupType(uint16_t aType) const { return GSUBLookupClassOfType(aType); }

  // ---- copying and binary tables -----------------------------------------

  // Makes this set a copy of aSource (renumbering aSource first) inside one
  // update bracket. When a step raises, the set is cleared (Clear with aFull)
  // before the error passes on, so no item is left referring to one that a
  // later step would have replaced.
  virtual void AssignVL14(TOpenTypeFeatureSet& aSource);
  // The binary tables are read by their own readers, not by the set: reports
  // "DoLoadFromFontStream not implemented in "<class>"" through the check
  // hook and changes nothing.
  virtual void DoLoadFromFontStream(TOpenTypeFeatureFontStream& aStream);

private:
  TFontContainer* const fFontContainer;
  int32_t fUpdateCount = 0;
  std::unique_ptr<TGlyphClassList> fGlyphClasses;
  std::unique_ptr<TGlyphClassReferenceList> fAttachmentClasses;
  std::unique_ptr<TGlyphClassReferenceList> fFilterClasses;
  std::unique_ptr<TFeatureSetLookupList> fLookups;
  std::unique_ptr<TFeatureSetLookupList> fTempRevLookups;
};

// Holds a feature set's update bracket open for the life of the guard:
// BeginUpdate on construction, EndUpdate on destruction, also when an
// exception leaves the scope.
class TFeatureSetUpdate {
public:
  explicit TFeatureSetUpdate(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(aFeatureSet) {
    fFeatureSet.BeginUpdate();
  }
  ~TFeatureSetUpdate() { fFeatureSet.EndUpdate(); }
  TFeatureSetUpdate(const TFeatureSetUpdate&) = delete;
  TFeatureSetUpdate& operator=(const TFeatureSetUpdate&) = delete;

private:
  TOpenTypeFeatureSet& fFeatureSet;
};

}  // namespace vc

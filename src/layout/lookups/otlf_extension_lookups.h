#pragma once
// The two lookup kinds that live only while a binary GSUB or GPOS table is
// read: the extension lookup (GSUB type 7, GPOS type 9), whose Extension
// subtables reach the real subtables through 32-bit offsets, and the
// unknown lookup, which stands for every LookupType the program does not
// read. The table reader replaces an extension lookup by the lookup its
// Extension subtables built (the inner lookup) and discards unknown lookups
// without reading their subtables; neither ever stays in a feature set.

#include <cstdint>
#include <memory>

#include "layout/lookups/otlf_gpos_base.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_lookup_classes.h"

namespace vc {

class TAbstractExtensionLookup : public TAbstractFeatureSetLookup {
public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

  TLookupKind GetLookupKind() const override { return lkExtension; }
  TLookupSubClass GetSubTableClass() const override;

  // The class of an inner lookup of OpenType LookupType aType in this
  // lookup's table.
  virtual TLookupClass GetLookupClass(uint16_t aType) const = 0;
  // The LookupType that names an extension in this lookup's table (7 or 9).
  virtual uint16_t ExtensionType() const = 0;

  // The inner lookup built by the first Extension subtable read, or
  // nullptr; it belongs to no set until the reader takes it.
  TAbstractFeatureSetLookup* Table() const { return fTable.get(); }
  // Hands the inner lookup over; Table is nullptr afterwards.
  std::unique_ptr<TAbstractFeatureSetLookup> TakeTable() { return std::move(fTable); }
  // The LookupType of the inner lookup (0 before one was made).
  uint16_t InnerType() const { return fInnerType; }
  // Bytes the inner subtables consumed, summed over the Extension subtables.
  int32_t InfoOrgStreamSize() const { return fInfoOrgStreamSize; }

  // Makes the inner lookup of aType unless one exists; the first call
  // decides its type.
  TAbstractFeatureSetLookup* ForceTable(uint16_t aType);
  void AddOrgStreamSize(int64_t aBytes) { fInfoOrgStreamSize += static_cast<int32_t>(aBytes); }

private:
  std::unique_ptr<TAbstractFeatureSetLookup> fTable;
  uint16_t fInnerType = 0;
  int32_t fInfoOrgStreamSize = 0;
};

class TGSUBExtensionLookup : public TAbstractExtensionLookup {
public:
  using TAbstractExtensionLookup::TAbstractExtensionLookup;
  TLookupClass GetLookupClass(uint16_t aType) const override { return GSUBLookupClassOfType(aType); }
  uint16_t ExtensionType() const override { return 7; }
  bool TableIdentity(TLookupType& aType) const override {
    aType = TLookupType::ltGSUB;
    return true;
  }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBExtensionLookup>(aSet);
  }
};

class TGPOSExtensionLookup : public TAbstractExtensionLookup {
public:
  using TAbstractExtensionLookup::TAbstractExtensionLookup;
  TLookupClass GetLookupClass(uint16_t aType) const override { return GPOSLookupClassOfType(aType); }
  uint16_t ExtensionType() const override { return 9; }
  bool TableIdentity(TLookupType& aType) const override {
    aType = TLookupType::ltGPOS;
    return true;
  }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSExtensionLookup>(aSet);
  }
};

// One Extension subtable (ExtensionSubst / ExtensionPos format 1).
class TAbstractExtensionLookupSub : public TAbstractFeatureSetLookupSub {
public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

  // Reads format, extensionLookupType and the 32-bit extensionOffset from
  // the stream's position and loads the subtable they point to into the
  // parent's inner lookup, made by the first Extension subtable of the
  // lookup. Nothing is added when the inner type is unknown. Raises
  // EOTLFTableReaderException for an extensionLookupType naming an
  // extension (it would aim at itself) or differing from the inner
  // lookup's, EReadException for an offset outside the stream; a failing
  // inner subtable is removed from the inner lookup and its exception
  // passes on.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Extension subtables are never written from the model: writes nothing.
  void SaveToFontStream(TOpenTypeFeatureFontStream&, TTableOptimizer*) const override {}

  void BreakClass(TGlyphClass*) override {}
  void RemoveClass(TGlyphClass*) override {}

  // Never kept in a feature set: nothing to show.
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TAbstractExtensionLookupSub>(aSet, aParent);
  }
};

// ---- unknown lookups -----------------------------------------------------------

class TGSUBUnknownLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  // Never kept in a feature set: nothing to show.
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGSUBUnknownLookupSub>(aSet, aParent);
  }
};

class TGSUBUnknownLookup : public TAbstractGSUBSimpleLookup {
public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;
  TLookupKind GetLookupKind() const override { return lkUnknown; }
  TLookupSubClass GetSubTableClass() const override { return &TGSUBUnknownLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGSUBUnknownLookup>(aSet);
  }
};

class TGPOSUnknownLookupSub : public TAbstractGPOSLookupSub {
public:
  using TAbstractGPOSLookupSub::TAbstractGPOSLookupSub;
  void BreakClass(TGlyphClass*) override {}
  void RemoveClass(TGlyphClass*) override {}

  // Never kept in a feature set: nothing to show.
  void BuildExplorer(TOTLFExplorerGroup&, TGlyphContainer*, TGlyphClass*) override {}

  static std::unique_ptr<TAbstractFeatureSetLookupSub> New(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent) {
    return std::make_unique<TGPOSUnknownLookupSub>(aSet, aParent);
  }
};

class TGPOSUnknownLookup : public TAbstractGPOSLookup {
public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupKind GetLookupKind() const override { return lkUnknown; }
  TLookupSubClass GetSubTableClass() const override { return &TGPOSUnknownLookupSub::New; }
  static std::unique_ptr<TAbstractFeatureSetLookup> New(TOpenTypeFeatureSet* aSet) {
    return std::make_unique<TGPOSUnknownLookup>(aSet);
  }
};

}  // namespace vc

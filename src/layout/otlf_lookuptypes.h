#pragma once
// Lookup kinds: the one small number every lookup of the layout model reports
// to say which table it belongs to (GPOS or GSUB) and which OpenType lookup
// type it is. A lookup stores its kind in the project stream to be made again
// as the right class, the lookup list builds default names from it, the
// binary writer turns it back into a table and a LookupType, and the views
// show an icon for it.
//
// The kind numbers are the program's own and differ from the OpenType
// LookupType numbers: GPOS kinds are 1 to 8, GSUB kinds 11 to 17, 0 is an
// unknown lookup and 255 an extension lookup. Every other value is no kind.
// All functions here are free of state.

#include <cstdint>
#include <string>

namespace vc {

using TLookupKind = uint8_t;

// The defined kinds.
constexpr TLookupKind lkUnknown = 0;
constexpr TLookupKind lkGPOSSingleAdjustment = 1;
constexpr TLookupKind lkGPOSPairAdjustment = 2;
constexpr TLookupKind lkGPOSMarkToBase = 3;
constexpr TLookupKind lkGPOSMarkToMark = 4;
constexpr TLookupKind lkGPOSChainedContext = 5;
constexpr TLookupKind lkGPOSMarkToLigature = 6;
constexpr TLookupKind lkGPOSCursive = 7;
constexpr TLookupKind lkGPOSContext = 8;
constexpr TLookupKind lkGSUBSingle = 11;
constexpr TLookupKind lkGSUBMultiple = 12;
constexpr TLookupKind lkGSUBAlternate = 13;
constexpr TLookupKind lkGSUBLigature = 14;
constexpr TLookupKind lkGSUBChainedContext = 15;
constexpr TLookupKind lkGSUBContext = 16;
constexpr TLookupKind lkGSUBReverseChainingContext = 17;
constexpr TLookupKind lkExtension = 255;

// The kind's name ("SingleAdjustment", "Ligature", "Extension", ...). For a
// value that is no kind, aName is left as the caller passed it.
void LookupTypeToString(TLookupKind aKind, std::string& aName);
// The kind's name; empty for a value that is no kind.
std::string LookupTypeToString(TLookupKind aKind);

// Kinds 1 to 8.
bool IsGPOSLookupKind(TLookupKind aKind);
// Kinds 11 to 17.
bool IsGSUBLookupKind(TLookupKind aKind);
// Kinds 5, 8, 15 and 16.
bool IsContextLookupKind(TLookupKind aKind);
// Kinds 5, 8, 15, 16 and 17.
bool IsContextOrReverseLookupKind(TLookupKind aKind);
// Kind 0 only (the extension kind 255 is not unknown).
bool IsUnknownLookupKind(TLookupKind aKind);

// The OpenType GPOS LookupType of a GPOS kind; 0 for any other value.
uint16_t GPOSLookupKindToType(TLookupKind aKind);
// The OpenType GSUB LookupType of a GSUB kind; 0 for any other value.
uint16_t GSUBLookupKindToType(TLookupKind aKind);
// The table and LookupType the binary writer uses: a GPOS kind gives
// aIsGSUB false and its GPOS type; every other value gives aIsGSUB true and
// its GSUB type (0 for the unknown and extension kinds).
void LookupKindToTableType(TLookupKind aKind, bool& aIsGSUB, uint16_t& aLookupType);
// GPOSLookupKindToType for a GPOS kind, else GSUBLookupKindToType.
uint16_t LookupKindToLookupType(TLookupKind aKind);

// The index of layout icon slot aSlot (from 0) in the program's shared image
// list: slot + 180.
int32_t OTLFImageIndex(int32_t aSlot);
// The image index of the icon shown beside a lookup of the kind; values that
// are no kind, and kinds without an icon of their own, show slot 3.
int32_t LookupKindImageIndex(TLookupKind aKind);

}  // namespace vc

#pragma once
// Hashing and equality of names for dictionaries keyed by text.

#include <cstdint>
#include <string>
#include <string_view>

namespace vc {

// Case-sensitive, ordinal equality of UTF-8 names with a 32-bit FNV-1a hash
// over the UTF-16 code units of the name (two bytes each, low byte first), so
// the hash matches the one computed over the name as UTF-16 text. Usable as
// both the hasher and the key-equality of std::unordered_map.
class TNameEqComp {
public:
  using is_transparent = void;

  bool Equals(std::string_view aLeft, std::string_view aRight) const { return aLeft == aRight; }
  uint32_t GetHashCode(std::string_view aValue) const;

  size_t operator()(std::string_view aValue) const { return GetHashCode(aValue); }
  bool operator()(std::string_view aLeft, std::string_view aRight) const { return Equals(aLeft, aRight); }
};

// 32-bit FNV-1a over raw bytes (offset basis 2166136261, prime 16777619).
uint32_t Fnv1a32(const void* aData, size_t aSize, uint32_t aHash = 2166136261u);
// 64-bit FNV-1a over raw bytes (offset basis 14695981039346656037, prime
// 1099511628211).
uint64_t Fnv1a64(const void* aData, size_t aSize, uint64_t aHash = 14695981039346656037ull);
// The same over the bytes of a text.
inline uint64_t Fnv1a64(std::string_view aText) { return Fnv1a64(aText.data(), aText.size()); }

// Bob Jenkins' lookup3 hash of raw bytes in its little-endian form
// (hashlittle): the same value on every machine, read byte by byte.
uint32_t HashLittle(const void* aData, size_t aSize, uint32_t aInitVal = 0);
inline uint32_t HashLittle(std::string_view aText, uint32_t aInitVal = 0) {
  return HashLittle(aText.data(), aText.size(), aInitVal);
}

}  // namespace vc

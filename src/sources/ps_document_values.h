#pragma once
// The low-level readers of PDF and PostScript documents and the in-memory
// model of PDF values.
//
// The readers work on the bytes of a whole file (or a decoded stream) held
// in a memory stream, at a 64-bit byte index passed by reference: each
// reads from the index, moves it past what it consumed and returns true on
// success. None looks beyond the end of the data, and none uses or moves
// the stream's own position. Malformed syntax makes a reader return false;
// the only exception raised here is EReadException for a number that does
// not fit 32 bits, and its message names the byte offset.
//
// The value model understands what page trees, stream dictionaries and
// cross-reference data need, not the whole language. Values nest at most
// kMaxValueDepth deep: an array or dictionary nested deeper fails the whole
// value it belongs to (ReadValue returns false), so that no reader recurses
// without bound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"

namespace vc::pdf {

constexpr int32_t kMaxValueDepth = 64;

// Raises EReadException "<aMessage> at offset <aOffset>".
[[noreturn]] void RaiseReadErrorAt(const std::string& aMessage, int64_t aOffset);

struct TNumberObject {
  bool IsInteger = false;
  int32_t ValueAsInteger = 0;  // valid when IsInteger
  double ValueAsReal = 0;      // valid otherwise
  double AsDouble() const { return IsInteger ? static_cast<double>(ValueAsInteger) : ValueAsReal; }
};

// An object number and generation; -1, -1 stands for none.
struct TObjectInfo {
  int32_t ObjectID = -1;
  int32_t GenerationID = -1;
  bool operator==(const TObjectInfo&) const = default;
};

enum class TObjectType {
  otNotProcessed,  // nothing read yet
  otUnknown,       // an object's header was found, its value not read yet
  otNotSupported,  // a stream whose filter is not supported
  otBoolean,
  otNumeric,
  otString,
  otName,
  otArray,
  otDictionary,
  otStream,
  otNull,
  otIndirectReference,
};

class TObjectValue;
class TDictionary;

// Finds the loaded value of an indirect object for the lookups that follow
// references; nullptr when the object is missing or cannot be loaded.
class IPdfObjectResolver {
public:
  virtual ~IPdfObjectResolver() = default;
  virtual const TObjectValue* ResolveObject(const TObjectInfo& aObject) = 0;
};

class TArrayObject {
public:
  TArrayObject() = default;
  TArrayObject(const TArrayObject&) = delete;
  TArrayObject& operator=(const TArrayObject&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fValues.size()); }
  const TObjectValue& Values(int32_t aIndex) const { return *fValues[static_cast<size_t>(aIndex)]; }
  TObjectValue& Values(int32_t aIndex) { return *fValues[static_cast<size_t>(aIndex)]; }

  // Reads the array written at aOffset (at its "["); a value of an
  // unsupported kind stays in the list unread (otNotProcessed) and ends the
  // array. False only when values nest too deeply.
  bool Fill(const TMemoryStream& aStream, int64_t& aOffset);

private:
  friend struct TValueReader;
  std::vector<std::unique_ptr<TObjectValue>> fValues;
};

class TObjectValue {
public:
  TObjectValue();
  ~TObjectValue();
  TObjectValue(const TObjectValue&) = delete;
  TObjectValue& operator=(const TObjectValue&) = delete;

  TObjectType ObjectType = TObjectType::otNotProcessed;
  std::string ValueName;    // a name without its slash
  std::string ValueString;  // the raw text between a string's brackets
  TNumberObject ValueNumeric;
  bool ValueBoolean = false;
  // Always present; filled only for arrays.
  TArrayObject& ValueArray() { return *fValueArray; }
  const TArrayObject& ValueArray() const { return *fValueArray; }
  // Present for dictionaries and streams only.
  TDictionary* ValueDictionary() { return fValueDictionary.get(); }
  const TDictionary* ValueDictionary() const { return fValueDictionary.get(); }
  void SetValueDictionary(std::unique_ptr<TDictionary> aDictionary);
  // For a stream: the index of its first data byte in the document's data.
  int64_t StreamOffset = 0;
  // For a reference: the object it names.
  TObjectInfo IndirectObject;

  bool IsInteger() const { return ObjectType == TObjectType::otNumeric && ValueNumeric.IsInteger; }

private:
  std::unique_ptr<TArrayObject> fValueArray;
  std::unique_ptr<TDictionary> fValueDictionary;
};

class TDictionaryEntry {
public:
  explicit TDictionaryEntry(std::string aKey) : fKey(std::move(aKey)) {}
  const std::string& Key() const { return fKey; }
  void SetKey(const std::string& aKey) { fKey = aKey; }
  TObjectValue& Value() { return fValue; }
  const TObjectValue& Value() const { return fValue; }

private:
  std::string fKey;
  TObjectValue fValue;
};

class TDictionary {
public:
  explicit TDictionary(const TMemoryStream& aStream) : fDocumentStream(&aStream) {}
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }
  const TDictionaryEntry& Entries(int32_t aIndex) const { return *fEntries[static_cast<size_t>(aIndex)]; }
  TDictionaryEntry& Entries(int32_t aIndex) { return *fEntries[static_cast<size_t>(aIndex)]; }
  const TMemoryStream& DocumentStream() const { return *fDocumentStream; }

  // Reads the entries of the dictionary written at aOffset (at its "<<"); a
  // value of an unsupported kind stays unread (otNotProcessed) and ends the
  // dictionary, the index left at it. False only when values nest too
  // deeply.
  bool ReadEntries(const TMemoryStream& aStream, int64_t& aOffset);

  // The lookups compare keys exactly. Null values count as absent.
  // The text of the last entry of aKey that is a name (aValue emptied first).
  bool ValueAsName(const std::string& aKey, std::string& aValue) const;
  // The last entry of aKey that is a reference (aValue set to -1, -1 first).
  bool ValueAsIndirectReference(const std::string& aKey, TObjectInfo& aValue) const;
  // The last entry of aKey that is an integer or a reference to an object
  // whose value is one (resolved through aResolver); aValue is untouched
  // when nothing matches.
  bool ValueAsInteger(const std::string& aKey, int32_t& aValue, IPdfObjectResolver& aResolver) const;
  // The first entry of aKey that is an array; aValue untouched otherwise.
  bool ValueAsArray(const std::string& aKey, const TArrayObject*& aValue) const;
  // The last entry of aKey that is a dictionary (aValue nullptr first).
  bool ValueAsDictionary(const std::string& aKey, const TDictionary*& aValue) const;

private:
  friend struct TValueReader;
  const TMemoryStream* fDocumentStream;
  std::vector<std::unique_ptr<TDictionaryEntry>> fEntries;
};

// ---- readers --------------------------------------------------------------

bool IsPdfWhitespace(uint8_t aByte);
bool IsPdfDelimiter(uint8_t aByte);

// True when at least one whitespace byte was skipped.
bool SkipWhitespace(const TMemoryStream& aStream, int64_t& aOffset);
// Skips exactly one space byte (32).
bool SkipSpace(const TMemoryStream& aStream, int64_t& aOffset);
// At "%": skips up to (not including) the next NUL, LF or CR.
bool SkipComment(const TMemoryStream& aStream, int64_t& aOffset);
// A run of decimal digits (no sign). Raises EReadException when it does not
// fit 32 bits.
bool ReadDigits(const TMemoryStream& aStream, int64_t& aOffset, int32_t& aValue);
// A run of regular bytes.
bool ReadToken(const TMemoryStream& aStream, int64_t& aOffset, std::string& aToken);
// At "/": the token after it (false when empty).
bool ReadName(const TMemoryStream& aStream, int64_t& aOffset, std::string& aName);
// Bytes 33 to 126, at most aMaxCount of them (-1: no limit).
bool ReadPrintableText(const TMemoryStream& aStream, int64_t& aOffset, std::string& aText, int64_t aMaxCount);
// Digits and full stops with an optional leading minus sign. Raises
// EReadException when the integer part does not fit 32 bits.
bool ReadNumberObject(const TMemoryStream& aStream, int64_t& aOffset, TNumberObject& aNumber);
// At "(" or "<": the raw text up to the matching closing bracket (brackets
// of the same kind counted, no escapes); the text so far at the end of the
// data.
bool ReadStringText(const TMemoryStream& aStream, int64_t& aOffset, std::string& aText);
// Whitespace, digits, whitespace, digits, whitespace, "R".
bool ReadIndirectReference(const TMemoryStream& aStream, int64_t& aOffset, TObjectInfo& aObject);
// Digits, whitespace, digits, whitespace, "obj".
bool ReadObjectHeader(const TMemoryStream& aStream, int64_t& aOffset, TObjectInfo& aObject);
// The index of the first occurrence of aPattern searching from aStart
// forward (a negative start counts as 0) or backward (from at most the
// size minus the pattern's length); -1 when there is none.
int64_t FindInStream(const TMemoryStream& aStream, int64_t aStart, const std::string& aPattern, bool aForward);
bool MatchAt(const TMemoryStream& aStream, int64_t aOffset, const std::string& aPattern);
// Scans forward for aKey (with its slash) inside the dictionary that opens
// at or after aOffset, keeping the depth of "<<" and ">>": a match is a key
// at depth below 2 followed by whitespace, a delimiter or the end. On a
// match aOffset is set to it.
bool FindDictionaryKey(const TMemoryStream& aStream, int64_t& aOffset, const std::string& aKey);
// Reads one value into aValue by the byte at aOffset: dictionary (and
// stream), string, number or reference, name, array, boolean or null.
bool ReadValue(const TMemoryStream& aStream, int64_t& aOffset, TObjectValue& aValue);

// The data of the stream value aValue, aLength bytes from its StreamOffset,
// written to aDest at its position. Raises EReadException "Stream extends
// past the end of the file at offset <StreamOffset>" when the data is
// shorter.
void CopyStreamData(const TMemoryStream& aStream, const TObjectValue& aValue, int64_t aLength, TMemoryStream& aDest);

}  // namespace vc::pdf

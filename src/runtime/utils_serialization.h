#pragma once
// Self-describing binary values, and stream helpers for integers, strings
// and string lists.
//
// A serialized value is a one-byte token kind, a 32-bit little-endian size
// for the variable-length kinds ('A', 'U', 'W', 'r', 'x'), the payload and
// the end marker '|'. Readers check the kind and convert between compatible
// types.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"
#include "runtime/utils_binary_reader_writer.h"

namespace vc {

class TBinarySerializer : public TBinaryWriter {
public:
  // Raises EWriteException for a size that does not fit 32 bits.
  void BeginToken(char aKind, int64_t aSize) override;
  void EndToken(char aKind) override;
};

class TBinaryDeSerializer : public TBinaryReader {
public:
  using TBinaryReader::TBinaryReader;
  // A reader over its own copy of the bytes.
  explicit TBinaryDeSerializer(const std::string& aBytes);
  explicit TBinaryDeSerializer(const std::vector<uint8_t>& aBytes);

  void BeginToken(char& aKind, int64_t& aSize) override;
  // Raises EReadException "Expecting "|"" when the end marker is missing.
  void EndToken(char aKind) override;
  // The kind of the next value, not consumed.
  char NextTokenType() const;
};

using TStringList = std::vector<std::string>;

// Writes aCount bytes at the absolute position aPosition and moves back.
void WriteAt(TStream& aStream, const void* aBuffer, int64_t aCount, int64_t aPosition);
int64_t WriteStreamInteger(TStream& aStream, int32_t aValue);
// A 32-bit count of UTF-16 code units, then the code units.
void WriteStreamString(TStream& aStream, const std::string& aValue);
int32_t ReadStreamInteger(TStream& aStream);
std::string ReadStreamString(TStream& aStream);
// A 32-bit count of strings, then each string.
void SaveStringsToStream(const TStringList& aList, TStream& aStream);
void LoadStringsFromStream(TStringList& aList, TStream& aStream);
// UTF-8 without byte-order mark, lines separated by CR LF, none after the last.
void SaveStringsUTF8(const TStringList& aList, const std::string& aFileName);
// UTF-8 unless the file starts with a UTF-8 or UTF-16 byte-order mark.
void LoadStringsUTF8(TStringList& aList, const std::string& aFileName);
void StringsAddFmt(TStringList& aList, const std::string& aFormat, const TVarRecs& aArgs);
// Splits text into lines at CR LF, CR or LF; a final line break adds no line.
TStringList SplitLines(const std::string& aText);

}  // namespace vc

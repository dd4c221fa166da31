#pragma once
// Typed values written into a growing memory buffer and read back from a
// memory block, one operation per value type. Every value goes through two
// token hooks (begin with a kind and a payload size, end with the kind); they
// do nothing here, so values are raw little-endian bytes one after the other.
// The serializer pair (utils_serialization.h) fills the hooks with a
// self-describing format.
//
// Value types and their token kinds:
//   AnsiChar 'a' (char, one Windows-1252 byte)   AnsiString 'A' (UTF-8 text stored as Windows-1252)
//   Boolean 'b'   Byte 'B' (uint8_t)   ShortInt 'S' (int8_t)   Word 'm' (uint16_t)
//   SmallInt 's' (int16_t)   Cardinal 'c' (uint32_t)   Integer 'i' (int32_t)
//   Int64 'I'   UInt64 'C'   Single 'f' (float)   Extended 'E' (double)
//   WideChar 'w' (char16_t)   string 'U' (UTF-8 text stored as UTF-16)   raw data 'x'
//   RawByteString 'r' (bytes unchanged)   null '0'   WideString 'W' (read only)

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TCustomWriter : public TObjectEx {
  VC_EXCEPTION_CLASS(EWriteException)

public:
  static constexpr int64_t kGrowth = 65536;

  TCustomWriter();
  ~TCustomWriter() override;
  TCustomWriter(const TCustomWriter&) = delete;
  TCustomWriter& operator=(const TCustomWriter&) = delete;

  // Appends n bytes, growing the buffer by n (n > 65535) or by 65536.
  virtual void InternalWrite(const void* aData, int64_t n);
  virtual void BeginToken(char aKind, int64_t aSize);
  virtual void EndToken(char aKind);

  virtual void WriteNull() = 0;
  virtual void Write(char aValue) = 0;  // AnsiChar
  virtual void WriteAnsiString(const std::string& aValue) = 0;
  virtual void Write(bool aValue) = 0;
  virtual void Write(uint8_t aValue) = 0;  // Byte
  virtual void Write(uint32_t aValue) = 0;  // Cardinal
  virtual void Write(const void* aData, int64_t aSize) = 0;  // raw data
  virtual void Write(double aValue) = 0;  // Extended
  virtual void Write(int32_t aValue) = 0;  // Integer
  virtual void Write(int64_t aValue) = 0;
  virtual void WriteRawByteString(const std::string& aValue) = 0;
  virtual void Write(int8_t aValue) = 0;  // ShortInt
  virtual void Write(float aValue) = 0;  // Single
  virtual void Write(int16_t aValue) = 0;  // SmallInt
  virtual void Write(char16_t aValue) = 0;  // WideChar
  virtual void Write(const std::string& aValue) = 0;  // string
  virtual void Write(uint16_t aValue) = 0;  // Word
  virtual void Write(uint64_t aValue) = 0;  // UInt64
  void Write(const char* aValue) { Write(std::string(aValue ? aValue : "")); }

  // The bytes written so far.
  std::string AsRawByteString() const;
  std::vector<uint8_t> GetBytes() const;
  int64_t Size() const { return fSize; }
  int64_t MaxSize() const { return fMaxSize; }

protected:
  uint8_t* fDataOrg = nullptr;
  int64_t fSize = 0;
  int64_t fMaxSize = 0;
};

class TCustomReader : public TObjectEx {
  VC_EXCEPTION_CLASS(EReadException)

public:
  // Reads the aSize bytes at aData; with aOwns the block (allocated with
  // std::malloc) is freed on destruction.
  TCustomReader(const void* aData, int64_t aSize, bool aOwns);
  ~TCustomReader() override;
  TCustomReader(const TCustomReader&) = delete;
  TCustomReader& operator=(const TCustomReader&) = delete;

  // Copies the next n bytes and advances; raises "InternalRead: Insufficient
  // data available" (consuming nothing) when fewer remain.
  void InternalRead(void* aDest, int64_t n);
  // Copies the next n bytes without advancing.
  void InternalPeek(void* aDest, int64_t n) const;
  // Consumes n bytes without copying them.
  void InternalSkip(int64_t n);

  virtual void EndToken(char aKind);
  virtual void BeginToken(char& aKind, int64_t& aSize);

  virtual void Read(char& aValue) = 0;  // AnsiChar
  virtual void ReadAnsiString(std::string& aValue, int64_t aLimit) = 0;
  virtual void Read(bool& aValue) = 0;
  virtual void Read(uint8_t& aValue) = 0;
  virtual void Read(uint32_t& aValue) = 0;
  // Raw data into a buffer of aSize bytes; returns the stored size read.
  virtual int64_t Read(void* aData, int64_t aSize) = 0;
  virtual void Read(double& aValue) = 0;
  virtual void Read(int32_t& aValue) = 0;
  virtual void Read(int64_t& aValue) = 0;
  virtual void ReadRawByteString(std::string& aValue, int64_t aLimit) = 0;
  virtual void Read(int8_t& aValue) = 0;
  virtual void Read(float& aValue) = 0;
  virtual void Read(int16_t& aValue) = 0;
  virtual void Read(char16_t& aValue) = 0;
  virtual void ReadWideStringSlot(std::u16string& aValue) = 0;
  virtual void Read(std::string& aValue) = 0;  // string
  virtual void Read(uint16_t& aValue) = 0;
  virtual void Read(uint64_t& aValue) = 0;
  virtual void ReadNull() = 0;

  char ReadAnsiChar();
  std::string ReadAnsiString();
  bool ReadBoolean();
  uint8_t ReadByte();
  uint32_t ReadCardinal();
  double ReadExtended();
  int32_t ReadInteger();
  int64_t ReadInt64();
  std::string ReadRawByteString();
  int8_t ReadShortInt();
  float ReadSingle();
  int16_t ReadSmallInt();
  char16_t ReadWideChar();
  std::string ReadString();
  uint16_t ReadWord();
  uint64_t ReadUInt64();
  // Read through the string overload, as UTF-16.
  std::u16string ReadWideString();

  int64_t Position() const { return fPos; }
  int64_t Size() const { return fSize; }
  int64_t Remaining() const { return fSize - fPos; }

protected:
  const uint8_t* fData;
  const uint8_t* fCursor;
  int64_t fSize;
  int64_t fPos = 0;
  bool fOwns;
};

class TBinaryWriter : public TCustomWriter {
public:
  using TCustomWriter::Write;
  void WriteNull() override;
  void Write(char aValue) override;
  void WriteAnsiString(const std::string& aValue) override;
  void Write(bool aValue) override;
  void Write(uint8_t aValue) override;
  void Write(uint32_t aValue) override;
  void Write(const void* aData, int64_t aSize) override;
  void Write(double aValue) override;
  void Write(int32_t aValue) override;
  void Write(int64_t aValue) override;
  void WriteRawByteString(const std::string& aValue) override;
  void Write(int8_t aValue) override;
  void Write(float aValue) override;
  void Write(int16_t aValue) override;
  void Write(char16_t aValue) override;
  void Write(const std::string& aValue) override;
  void Write(uint16_t aValue) override;
  void Write(uint64_t aValue) override;
  void WriteInteger(int32_t aValue) { Write(aValue); }

private:
  void Put(char aKind, const void* aData, int64_t aSize);
};

class TBinaryReader : public TCustomReader {
public:
  using TCustomReader::TCustomReader;
  using TCustomReader::Read;
  using TCustomReader::ReadAnsiString;
  using TCustomReader::ReadRawByteString;
  void Read(char& aValue) override;
  void ReadAnsiString(std::string& aValue, int64_t aLimit) override;
  void Read(bool& aValue) override;
  void Read(uint8_t& aValue) override;
  void Read(uint32_t& aValue) override;
  int64_t Read(void* aData, int64_t aSize) override;
  void Read(double& aValue) override;
  void Read(int32_t& aValue) override;
  void Read(int64_t& aValue) override;
  void ReadRawByteString(std::string& aValue, int64_t aLimit) override;
  void Read(int8_t& aValue) override;
  void Read(float& aValue) override;
  void Read(int16_t& aValue) override;
  void Read(char16_t& aValue) override;
  // WideString values are read through ReadWideString; this slot is not used.
  void ReadWideStringSlot(std::u16string& aValue) override;
  void Read(std::string& aValue) override;
  void Read(uint16_t& aValue) override;
  void Read(uint64_t& aValue) override;
  void ReadNull() override;

private:
  // Begins a value of the expected kind; returns the kind found and sets aSize.
  char Begin(char aExpected, int64_t& aSize);
  [[noreturn]] void Unconvertible(char aFound, char aExpected) const;
  // Reads an integer payload of the found kind widened to 64 bits.
  bool ReadIntegral(char aFound, int64_t& aValue, bool& aUnsigned64);
  // Reads a text payload of aSize bytes, at most aLimit of them (0: no
  // limit), skipping the rest.
  std::string ReadLimited(int64_t aSize, int64_t aLimit);
};

}  // namespace vc

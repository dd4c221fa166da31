#pragma once
// Base classes of the objects that stand for one sfnt table of a font file.
//
// A table object is made with its tag, reads itself from a stream holding
// exactly the table's bytes (position 0 is the table's first byte), writes
// itself at the position of a stream and says whether it holds anything worth
// writing. TStreamTable keeps the bytes unparsed.

#include <cstdint>
#include <memory>

#include "fontdata/font_stream_helpers.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontTable : public TObjectEx {
public:
  // Keeps the first four characters of the tag.
  explicit TFontTable(const TTag& aTag) : fTableTag(aTag) {}
  TFontTable(const TFontTable&) = delete;
  TFontTable& operator=(const TFontTable&) = delete;
  ~TFontTable() override = default;

  const TTag& TableTag() const { return fTableTag; }

  virtual void LoadFromStream(TStream& aStream) = 0;
  virtual void SaveToStream(TStream& aStream) const = 0;
  // True when the table holds nothing worth writing.
  virtual bool IsEmpty() const { return false; }
  // Drops parts that hold nothing (a table with sub-records that may be
  // empty); the table container calls it before asking IsEmpty. The base
  // drops nothing.
  virtual void RemoveEmptyParts() {}

  // Copies a table of the same kind by value: what aSource writes, read back
  // by this table.
  void Assign(const TFontTable& aSource);
  // A table equals another table (of any class and tag) when both write the
  // same bytes; any other object only when it is this object.
  bool Equals(const TObjectEx* aOther) const override;

protected:
  // The check every class made for one tag runs in its constructor: raises
  // FontException "Creating Fonttable <aClassName> with tag <tag>" when the
  // stored tag is not aOwnTag.
  void CheckTableTag(const TTag& aOwnTag, const char* aClassName) const;

private:
  TTag fTableTag;
};

// Makes a table object of class T for a tag: what the table container keeps
// per known tag.
using TFontTableFactory = std::unique_ptr<TFontTable> (*)(const TTag& aTag);

template <class T>
std::unique_ptr<TFontTable> CreateFontTable(const TTag& aTag) {
  return std::make_unique<T>(aTag);
}

class TStreamTable : public TFontTable {
public:
  explicit TStreamTable(const TTag& aTag) : TFontTable(aTag) {}

  TMemoryStream& MemoryStream() { return fStream; }
  const TMemoryStream& MemoryStream() const { return fStream; }

  void Clear();
  // Clear, then aCount bytes from the position of aStream. Raises
  // EReadException when aStream holds fewer.
  void CopyFrom(TStream& aStream, int64_t aCount);

  // Takes the whole content of aStream from its first byte, whatever its
  // position; aStream ends at its end.
  void LoadFromStream(TStream& aStream) override;
  // Writes all bytes at the position of aStream.
  void SaveToStream(TStream& aStream) const override;

private:
  TMemoryStream fStream;
};

}  // namespace vc

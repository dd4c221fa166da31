#pragma once
// TrueType and OpenType collections (.ttc, .otc): several sfnt faces in one
// file that may share tables.
//
// TTrueTypeCollection tells whether a file is a collection, lists its faces
// with their names (one TGeneralFontInfoItem per face, in collection order)
// and writes the faces the list selects as stand-alone font files.
// TTrueTypeCollectionFont is one face: it reads the tables a face list needs
// (`name`, `OS/2`, whether there is a `glyf`) or all of them, and writes
// them as a font of its own with a fresh directory and checksums.
//
// Collection files are untrusted: the face count, every face's offset table
// and directory, and every table's offset + length are checked against the
// file before anything is read or allocated.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/general_font_info.h"
#include "runtime/threading_progressthread.h"
#include "tables/font_tables.h"

namespace vc {

class TTableHead;
class TTableName;
class TTableOS_2;

// The header of a collection: its version and the count of members it
// claims, read by ReadCollectionHeader at Start, the position of its tag.
struct TCollectionHeader {
  int64_t Start = 0;
  uint32_t Version = 0;
  uint32_t Count = 0;
  // Where the member offsets end (the first byte a member may start at).
  int64_t OffsetsEnd() const { return Start + 12 + 4 * int64_t{Count}; }
};

// Reads the header at the stream's position. False when the stream holds
// no collection there: a tag other than `ttcf` or a version other than 1.0
// or 2.0 (a count of 0 is read and returned as it is). Raises
// EReadException when the stream ends within the 12 bytes of the header,
// and "The collection claims <n> members, more than its file can hold."
// when the member offsets do not fit in the stream, so that nothing is
// allocated or looped over for members the file cannot hold. aHeader holds
// the version and count of a collection, also when it raises.
bool ReadCollectionHeader(TStream& aStream, TCollectionHeader& aHeader);

// The offset of member aIndex (below aHeader.Count), from the start of the
// stream, once the member is checked against the stream: its offset lies
// past the member offsets, and its offset table and table records lie
// inside the stream (the table records only with aWithRecords). Raises
// EReadException "Collection member <i> lies outside the file." otherwise.
// Moves the stream's position.
uint32_t ReadCollectionMemberOffset(TStream& aStream, const TCollectionHeader& aHeader, uint32_t aIndex,
                                    bool aWithRecords = true);

class TTrueTypeCollectionFont : public TObjectEx {
public:
  TTrueTypeCollectionFont();
  ~TTrueTypeCollectionFont() override;

  int NumberOfTables() const { return FontTables.Count(); }
  // The table of that tag, or null.
  TTableHead* FontTableHead() const;
  TTableOS_2* FontTableOS_2() const;
  TTableName* FontTableName() const;
  const TFixedRec& Version() const { return FVersion; }
  bool TrueTypeBasedOutlines() const { return fTrueTypeBasedOutlines; }

  // aFont is positioned at the face's offset table. Reads the face's `name`
  // and `OS/2` and appends one item to aList: font type
  // fdtTrueTypeCollectionTT with a `glyf` table, else
  // fdtTrueTypeCollectionCFF, names and style from the two tables where
  // present. Raises FontException "This is not a valid font file." when
  // the directory or a table reaches past the end of the stream (no item
  // is appended then); errors of the two tables' readers pass through.
  void ExtractFontNameFromStream(TStream& aFont, TGeneralFontInfoList& aList);
  // aFont is positioned at the face's offset table. Reads every table:
  // `head` and `name` as table objects, the others as raw bytes. Raises as
  // ExtractFontNameFromStream does, and FontException for two tables of
  // one tag; the tables read before an error stay.
  void LoadFromStream(TStream& aFont);
  // Writes the face as a font at the position of aStream: directory records
  // in tag order, table data in the fixed order of font files, each table
  // padded to four bytes, and head.checkSumAdjustment making the file sum
  // to 0xB1B0AFBA. Leaves the stream after the last table.
  void SaveToStream(TStream& aStream);
  // The same into memory, then the file (written atomically).
  void SaveToFile(const std::string& aFileName);

  TFontTables FontTables;
  std::vector<std::string> PreferredTableOffsetOrderStringList;

private:
  // Reads the offset table and directory at the stream's position; checks
  // every record against the stream.
  struct TRecord {
    TTag Tag;
    uint32_t Offset = 0;
    uint32_t Length = 0;
  };
  std::vector<TRecord> ReadDirectory(TStream& aFont);

  TFixedRec FVersion;
  bool fTrueTypeBasedOutlines = false;
};

class TTrueTypeCollection : public TObjectEx {
public:
  TTrueTypeCollection() = default;

  // True when the file exists, holds at least 200 bytes, begins with
  // `ttcf` and version 1.0 or 2.0, claims at least one face, and every face
  // passes ReadCollectionMemberOffset. aNumFonts is the face count read (0
  // when none was read). Never raises.
  static bool IsValidTrueTypeCollection(const std::string& aFilename, uint32_t& aNumFonts);

  // Fills the face list from the collection (cleared first; left empty for
  // a stream that is not a collection of version 1.0 or 2.0). Every face
  // then carries the registry name made of all full names joined by " & "
  // and " (TrueType)". Raises FontException "This is not a valid font
  // file." when the face offsets do not fit the stream or a face's
  // directory points past its end; the list then holds the faces read so
  // far.
  void ExtractFontInfoFromFile(const std::string& aFilename);
  void ExtractFontInfoFromStream(TStream& aFont);

  // Writes each face whose face-list item is selected to aDestFolder +
  // aDestPrefixFilename + the face's index + ".ttf", reporting progress
  // ("Extract font <name>", "Saving font file <file>"). A termination
  // request of CallingThread skips the reading and writing of the faces
  // left. Does nothing for a stream that is not a collection. Errors of
  // the faces' tables and of the files pass through.
  void SaveExtractedTrueTypeFontsToFileFromFile(const std::string& aFilename, const std::string& aDestFolder,
                                                const std::string& aDestPrefixFilename);
  void SaveExtractedTrueTypeFontsToFileFromStream(TStream& aFont, const std::string& aDestFolder,
                                                  const std::string& aDestPrefixFilename);

  int32_t FontDataSize() const { return FFontDataSize; }
  TGeneralFontInfoList& FontInfoList() { return TheGeneralFontInfoList; }

  TNotifyProgressEvent OnProgress;
  // Not owned; the worker that runs an extraction sets it.
  TProgressThreadEx* CallingThread = nullptr;

private:
  // The face offsets of a collection stream; empty when it is none.
  std::vector<uint32_t> ReadFaceOffsets(TStream& aFont);
  void DoProgress(const std::string& aText, int32_t aPercentage);

  int32_t FFontDataSize = 0;
  TGeneralFontInfoList TheGeneralFontInfoList;
};

}  // namespace vc

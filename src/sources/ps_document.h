#pragma once
// Reads a PDF file (or an Illustrator .ai file saved with PDF
// compatibility) from memory and extracts what the artwork import needs of
// its first page: the page box, the page's decoded content and Illustrator's
// private data. The object table comes from the cross-reference data
// (classic tables and cross-reference streams, with their chains of older
// sections); objects are loaded only when the walk to the first page needs
// them, also from object streams. Encrypted files are not decrypted: they
// yield no page.
//
// All input is untrusted. Offsets and lengths are checked before any copy
// (EReadException "... at offset N"); object-stream chains, the page-tree
// descent and nested loads are capped; the document itself resolves the
// references of its dictionaries, so loads may run on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/streams_stream.h"
#include "sources/ps_document_values.h"

namespace vc::pdf {

enum class TEntryType { etUnsupported, etFree, etInUse, etCompressed };

class TPSDocument;

// One indirect object.
class TPSObject {
public:
  TPSObject(int32_t aObjectID, TEntryType aEntryType) : fEntryType(aEntryType), fObjectID(aObjectID) {}
  TPSObject(const TPSObject&) = delete;
  TPSObject& operator=(const TPSObject&) = delete;

  TEntryType EntryType() const { return fEntryType; }
  int32_t ObjectID() const { return fObjectID; }
  int32_t GenerationID() const { return fGenerationID; }
  void SetGenerationID(int32_t aValue) { fGenerationID = aValue; }
  // For a compressed object: the object stream holding it and its index there.
  int32_t ObjectStreamID() const { return fObjectStreamID; }
  int32_t StreamIndex() const { return fStreamIndex; }
  // The index of the object's header in the file data.
  int64_t Offset() const { return fOffset; }
  void SetOffset(int64_t aValue) { fOffset = aValue; }
  TObjectValue& ObjectValue() { return fObjectValue; }
  TMemoryStream& DecodedDataStream() { return fDecodedData; }
  // The Root reference of the object's own stream dictionary.
  const TObjectInfo& Root() const { return fRoot; }
  // For an object stream: the objects it holds, in stream order.
  const std::vector<TPSObject*>& StreamObjects() const { return fStreamObjects; }

  // Loads the value on first use (only while it is otNotProcessed).
  void ValueRequired(TPSDocument& aDocument);

private:
  friend class TPSDocument;
  TEntryType fEntryType;
  int32_t fObjectID;
  int32_t fGenerationID = 0;
  int32_t fObjectStreamID = -1;
  int64_t fOffset = 0;
  TObjectValue fObjectValue;
  TMemoryStream fDecodedData;
  TObjectInfo fRoot;
  int32_t fStreamIndex = 0;
  std::vector<TPSObject*> fStreamObjects;
};

class TPSDocument : public IPdfObjectResolver {
public:
  // Object streams inside object streams are followed this deep, nested
  // object loads this deep, the page tree this deep.
  static constexpr int32_t kMaxObjectStreamChain = 16;
  static constexpr int32_t kMaxNestedLoads = 64;
  static constexpr int32_t kMaxPageTreeDepth = 64;

  TPSDocument() = default;
  TPSDocument(const TPSDocument&) = delete;
  TPSDocument& operator=(const TPSDocument&) = delete;

  void Clear();
  // Raises EReadException "<file>: <reason>" for a file that cannot be read,
  // is too large or is damaged.
  void LoadFromFile(const std::string& aFileName);
  // Data that is not a PDF, is encrypted or has no usable first page leaves
  // the box invalid and the results empty; FailureReason says why. Damaged
  // data (an offset or length past the end, corrupt compressed data) raises
  // EReadException naming the offset. The data must outlive the objects'
  // use; the results are copies.
  void LoadFromStream(const TMemoryStream& aStream);

  int32_t Count() const { return static_cast<int32_t>(fObjects.size()); }
  TPSObject& Objects(int32_t aIndex) { return *fObjects[static_cast<size_t>(aIndex)]; }
  // The registered object of that number (unchanged), or a new one: for
  // etInUse at offset aA with generation aB, for etCompressed in object
  // stream aA at index aB.
  TPSObject* AddObject(int32_t aObjectID, int64_t aA, int64_t aB, TEntryType aEntryType);
  // The object of that number and generation (a compressed one taken from
  // its loaded object stream); nullptr when there is none.
  TPSObject* FindObject(const TObjectInfo& aObject);
  const TObjectValue* ResolveObject(const TObjectInfo& aObject) override;

  const std::string& Header() const { return fHeader; }
  const TObjectInfo& Root() const { return fRoot; }
  const TObjectInfo& Encrypt() const { return fEncrypt; }
  TMemoryStream& ContentsStream() { return fContents; }
  TMemoryStream& IllustratorStream() { return fIllustrator; }
  bool TheBoundingBoxValid = false;
  double TheBoundingBoxLeft = 0, TheBoundingBoxBottom = 0, TheBoundingBoxRight = 0, TheBoundingBoxTop = 0;
  // "not a PDF", "no cross-reference data", "encrypted", "no page",
  // "unsupported content filter"; empty when a page was read.
  const std::string& FailureReason() const { return fFailureReason; }

private:
  friend class TPSObject;
  const TMemoryStream& Data() const { return *fDocumentStream; }
  void ReadSections(int64_t aOffset);
  bool ReadClassicSection(int64_t aOffset, int64_t& aPrevious);
  void ReadXRefStream(TPSObject& aObject, int64_t& aPrevious);
  TPSObject* FindObjectIn(const TObjectInfo& aObject, int32_t aChain);
  TObjectValue* LoadedValue(const TObjectInfo& aObject);

  void ProcessCatalog(const TObjectInfo& aCatalog);
  void ProcessPages(const TObjectInfo& aPages);
  struct TInheritedBoxes {
    const TArrayObject* CropBox = nullptr;
    const TArrayObject* MediaBox = nullptr;
  };
  void ProcessPageTreeNode(const TObjectInfo& aNode, TInheritedBoxes aBoxes, int32_t aDepth);
  void ProcessPage(const TDictionary& aPage, const TInheritedBoxes& aBoxes);
  bool AppendStreamData(const TObjectInfo& aObject, TMemoryStream& aDest);
  // The decoded data of all streams of one load share the inflation cap, and
  // so does each joined result.
  void CountDecodedBytes(int64_t aBytes, int64_t aOffset);

  const TMemoryStream* fDocumentStream = nullptr;
  std::vector<std::unique_ptr<TPSObject>> fObjects;
  std::unordered_map<int32_t, TPSObject*> fByNumber;
  std::unordered_set<int64_t> fVisitedNodes;
  int32_t fNestedLoads = 0;
  int64_t fDecodedTotal = 0;
  TObjectInfo fRoot;
  TObjectInfo fEncrypt;
  std::string fHeader;
  TMemoryStream fContents;
  TMemoryStream fIllustrator;
  std::string fFailureReason;
  bool fUnsupportedContent = false;
};

}  // namespace vc::pdf

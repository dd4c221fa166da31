#pragma once
// Opening every member of a font collection behind one progress window
// with one Cancel, which leaves the main window usable. The first member is
// imported alone, its own parallel steps on every worker of the engine, so
// that it can be docked and used after about the time of one face; once it
// has ended, the other members are imported together on the workers. Each
// member is finished on the calling thread as LoadFontFromCollection
// finishes a member, as soon as it and every member before it have been
// imported, and handed on then (aReady below) while the later ones import.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/threading_progress_types.h"

namespace vc {

class TOpenTypeImporter;
class TStream;
class TTrueTypeFontManager;

// One member to open: Document (not owned) is a fresh document for member
// Member of the file.
struct TCollectionMember {
  TTrueTypeFontManager* Document = nullptr;
  int32_t Member = 0;
  TActionStatus Status;
};

// Opens aMembers (in the order given) from the collection at aFileName,
// with the outcome of opening them one after the other: every member up to
// the first that does not succeed has its status (the same texts as
// LoadFontFromCollection, the worker's failure as its progress window
// shows it), and the members after that one keep arInit, their imports
// stopped. Cancel stops every import still running: a member finished
// before it keeps its success, the first member stopped is arCancelled. A
// document whose status is not arSucceeded holds a part of a font and is
// only fit to be freed.
//
// aReady, when given, is called on the calling thread with each member that
// succeeded, in the members' order, while the others are still importing
// (the first as soon as it is imported): it may take the document (the
// member's Document is then left to it). Without it the members are
// finished when the last import has ended.
using TCollectionMemberReady = std::function<void(TCollectionMember& aMember)>;
void LoadCollectionMembers(const std::string& aFileName, std::vector<TCollectionMember>& aMembers,
                           const TCollectionMemberReady& aReady = {});

// The offset of member aIndex in the collection at the stream's position;
// -1 with aStatus arInit when the stream holds no collection (tag, version,
// count 0) and with a message for an index out of bounds. Raises
// EReadException when the offset table lies outside the stream or the
// member fails the checks of ReadCollectionMemberOffset.
int64_t CollectionMemberOffset(TStream& aStream, int32_t aIndex, TActionStatus& aStatus);

// What a font document does after an sfnt import into it succeeded: the
// export settings follow the source, the project is left clean, and a TSIV
// project that did not compile is told.
void FinishSfntImport(TTrueTypeFontManager& aDocument, const TOpenTypeImporter& aImporter);

}  // namespace vc

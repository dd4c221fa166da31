/*
 * Keeps the anchor display values and reports edits through one handler. A setter stays silent
 * when the value is equal, while Assign notifies even if nothing differs. Loading bypasses the
 * handler, and reading back what SaveToStream wrote leaves the three fields as they were.
 */
#include "model/anchor_settings.h"

#include "model/project_stream_io.h"

namespace vc {

using namespace project_io;

void TAnchorSettings::Changed() {
  // Calling an empty std::function would throw.
  if (fOnChange) fOnChange(*this);
}

void TAnchorSettings::SetColor(int32_t aValue) {
  if (fColor == aValue) return;
  fColor = aValue;
  Changed();
}

void TAnchorSettings::SetLocked(bool aValue) {
  if (fLocked == aValue) return;
  fLocked = aValue;
  Changed();
}

void TAnchorSettings::SetVisible(bool aValue) {
  if (fVisible == aValue) return;
  fVisible = aValue;
  Changed();
}

void TAnchorSettings::Assign(const TAnchorSettings& aSource) {
  fColor = aSource.fColor;
  fLocked = aSource.fLocked;
  fVisible = aSource.fVisible;
  Changed();
}

void TAnchorSettings::LoadFromStream(TStream& aStream) {
  const int32_t version = ReadLE<int32_t>(aStream);
  if (version == 1) {
    // All three are read before any field is stored, so a short stream changes nothing.
    const int32_t color = ReadLE<int32_t>(aStream);
    const bool locked = ReadLE<uint8_t>(aStream) != 0;
    const bool visible = ReadLE<uint8_t>(aStream) != 0;
    fColor = color;
    fLocked = locked;
    fVisible = visible;
  } else if (version != 2) {
    LogNotice("Unsupported version \"%d\" for AnchorSettings detected", {version});
  }
}

void TAnchorSettings::SaveToStream(TStream& aStream) const { WriteLE<int32_t>(aStream, 2); }

}  // namespace vc

#pragma once
// How the glyph editor shows anchors: colour, locked, visible. Part of a
// project's settings (section ANCH of the PSET block; version 2 stores no
// values, version 1 stored all three).

#include <cstdint>
#include <functional>

#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TAnchorSettings;

using TOnAnchorSettingsChanged = std::function<void(TAnchorSettings& aSender)>;

class TAnchorSettings : public TObjectEx {
public:
  // Colours are 32-bit numbers with red in the lowest byte.
  int32_t Color() const { return fColor; }
  bool Locked() const { return fLocked; }
  bool Visible() const { return fVisible; }
  // Setters store a changed value and notify.
  void SetColor(int32_t aValue);
  void SetLocked(bool aValue);
  void SetVisible(bool aValue);
  void SetOnChange(TOnAnchorSettingsChanged aHandler) { fOnChange = std::move(aHandler); }

  // Copies every stored field, then notifies once.
  void Assign(const TAnchorSettings& aSource);
  // Version 1: colour, locked, visible; version 2: nothing; another version
  // reads nothing more. Raises EReadException on a short stream. Does not
  // notify.
  void LoadFromStream(TStream& aStream);
  // Writes version 2.
  void SaveToStream(TStream& aStream) const;

private:
  void Changed();

  int32_t fColor = 0x000080;
  bool fLocked = false;
  TOnAnchorSettingsChanged fOnChange;
  bool fVisible = true;
};

}  // namespace vc

/*
 * Fills the shared text formats from a constant table and publishes the finished object through a
 * global pointer.
 */
#include "app/media/datamodule_resources.h"

#include <QFont>

namespace vc {

// Null before the module is constructed and again after it is destroyed.
TResourceModule* ResourceModule = nullptr;

namespace {

struct TStyleDef {
  int Size;
  QRgb Color;
  bool Bold, Italic, Underline;
};

// A row's position is the index that TextStyle takes, so reordering rows restyles the texts using
// them.
constexpr TStyleDef kStyles[TResourceModule::kStyleCount] = {
    {10, 0x000000, false, false, false}, {16, 0x000000, true, false, false}, {12, 0x000080, true, false, false},
    {12, 0x800000, false, true, false},  {10, 0x0000ff, false, false, true}, {12, 0x0000ff, false, true, true},
    {4, 0x000080, false, false, false},
};

}  // namespace

TResourceModule::TResourceModule(const QString& aMessageFontFamily) {
  for (int i = 0; i < kStyleCount; ++i) {
    const TStyleDef& def = kStyles[i];
    QTextCharFormat& format = fStyles[static_cast<size_t>(i)];
    format.setFontFamilies({aMessageFontFamily});
    format.setFontPointSize(def.Size);
    // fromRgb ignores the alpha byte, so 0x000080 gives an opaque colour.
    format.setForeground(QColor::fromRgb(def.Color));
    format.setFontWeight(def.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(def.Italic);
    format.setFontUnderline(def.Underline);
  }
  ResourceModule = this;
}

TResourceModule::~TResourceModule() {
  // A later instance that took over the pointer stays registered.
  if (ResourceModule == this) ResourceModule = nullptr;
}

}  // namespace vc

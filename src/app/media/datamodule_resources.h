#pragma once
// The shared rich-text style of the program's text views (welcome and
// information windows): seven character formats in a fixed order, on a white
// background, all in the screen's message font. One instance is made at
// start-up (`ResourceModule`) and lives until the program ends.

#include <QColor>
#include <QTextCharFormat>

#include <array>

namespace vc {

class TResourceModule {
public:
  static constexpr int kStyleCount = 7;

  // Builds the styles and gives each the family of aMessageFontFamily (the
  // screen's message font); sizes, colours and emphasis stay. Makes
  // ResourceModule point at this object.
  explicit TResourceModule(const QString& aMessageFontFamily);
  ~TResourceModule();
  TResourceModule(const TResourceModule&) = delete;
  TResourceModule& operator=(const TResourceModule&) = delete;

  // Style 0 size 10 black; 1 size 16 black bold; 2 size 12 navy bold; 3 size
  // 12 maroon italic; 4 size 10 blue underlined; 5 size 12 blue italic
  // underlined; 6 size 4 navy.
  const QTextCharFormat& TextStyle(int aIndex) const { return fStyles.at(static_cast<size_t>(aIndex)); }
  QColor Background() const { return Qt::white; }

private:
  std::array<QTextCharFormat, kStyleCount> fStyles;
};

extern TResourceModule* ResourceModule;

}  // namespace vc

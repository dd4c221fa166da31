// The reference images behind the glyph: decoded from the project's bytes
// (untrusted: size-checked before decoding), recoloured, halved for small
// zooms and drawn with the item's matrix. The prepared picture is kept per
// item while its data, colour settings and halving count stay.

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTransform>

#include <cmath>
#include <functional>
#include <string_view>

#include "editor/glyphedit_common.h"
#include "editor/qt/glyphedit_painter.h"
#include "model/glyphcontainer.h"
#include "model/layerspanel_persistence.h"
#include "outline/glyph_layer_new.h"

namespace vc {

namespace {

// Larger pictures are refused before decoding (a project file is untrusted).
constexpr int kMaxArtworkSide = 16384;

bool DecodeArtwork(const TReferenceArtworkItem& aItem, QImage& aImage) {
  const std::vector<uint8_t>& bytes = aItem.ImageData.Bytes();
  // fromRawData does not copy: the array only points into the item's own bytes, so those must stay
  // unchanged until the buffer and the reader are gone at the end of this function.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // Everything that is neither JPG nor BMP is read as PNG; the paint routine leaves SVG items out
  // before it gets here.
  const char* format = aItem.Format == TReferenceArtworkFormat::rafJPG   ? "jpg"
                       : aItem.Format == TReferenceArtworkFormat::rafBMP ? "bmp"
                                                                         : "png";
  QImageReader reader(&buffer, format);
  // The size is asked for before any pixels are decoded, so an oversized picture costs no image
  // memory. A size the reader cannot tell is invalid and is refused as well.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxArtworkSide || size.height() > kMaxArtworkSide) return false;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return false;
  // Recolour casts the rows to QRgb and writes premultiplied values, so it depends on this format.
  // aImage is set only on success.
  aImage = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return true;
}

// Pixels of luminance 192 and above vanish, the others take aColor; fully
// transparent pixels stay.
void Recolour(QImage& aImage, TAlphaColor aColor) {
  const QRgb ink = qPremultiply(static_cast<QRgb>(aColor));
  for (int y = 0; y < aImage.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(aImage.scanLine(y));
    for (int x = 0; x < aImage.width(); ++x) {
      const QRgb px = row[x];
      if (qAlpha(px) == 0) continue;
      // Luminance is taken from the unpremultiplied colour. Half-transparent white is stored as
      // about 128,128,128 and would otherwise count as dark and take the ink.
      const QRgb c = qUnpremultiply(px);
      // The weights add up to 256, so white gives 255 after the shift. Pure green gives 173 and
      // takes the ink; pure yellow gives 234 and vanishes.
      const int lum = (61 * qRed(c) + 174 * qGreen(c) + 21 * qBlue(c)) >> 8;
      row[x] = lum >= 192 ? 0 : ink;
    }
  }
}

size_t HashBytes(const std::vector<uint8_t>& aBytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(aBytes.data()), aBytes.size()));
}

}  // namespace

bool DecodeReferenceArtwork(const TReferenceArtworkItem& aItem, QImage& aImage) {
  return DecodeArtwork(aItem, aImage);
}

// Gives -1 both for an item without an entry and for one that could not be decoded; 0 means drawn
// at full size.
int TGlyphEditPainterBase::ArtworkHalvings(const TReferenceArtworkItem* aItem) const {
  auto it = fArtworkCache.find(aItem);
  return it != fArtworkCache.end() && it->second.Decodable ? it->second.Halvings : -1;
}

void TGlyphEditPainterBase::PaintReferenceArtwork() {
  // Entries are keyed by the item's address. Each pass clears the marks, sets them on the items it
  // handles and lets sweep erase the rest, so hidden or removed items do not keep their pictures.
  for (auto& [item, entry] : fArtworkCache) entry.Seen = false;
  auto sweep = [this] {
    for (auto it = fArtworkCache.begin(); it != fArtworkCache.end();)
      it = it->second.Seen ? std::next(it) : fArtworkCache.erase(it);
  };
  auto* master = dynamic_cast<TGlyphLayerMaster*>(fActiveLayer);
  if (!fGlyph || !master) {
    sweep();
    return;
  }
  // The master's items and those shown on every master, in list order.
  std::vector<TReferenceArtworkItem*> items;
  const TReferenceArtworkItems& all = fGlyph->ReferenceArtwork();
  for (int i = 0; i < all.Count(); ++i)
    if (all[i].MasterRef == nullptr || all[i].MasterRef == master->Master()) items.push_back(&all[i]);

  QPainter& p = P();
  // Backwards, so the first item of the list is painted last and lies on top.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    TReferenceArtworkItem& item = **it;
    if (!item.Visible || !item.HasImage() || item.Format == TReferenceArtworkFormat::rafSVG) continue;
    TArtworkCacheEntry& entry = fArtworkCache[&item];
    entry.Seen = true;
    const std::vector<uint8_t>& bytes = item.ImageData.Bytes();
    const size_t hash = HashBytes(bytes);
    // A failed decode also ends with Halvings at 0, so broken data is not decoded again on every
    // paint, only once its bytes or colour settings change.
    if (entry.DataHash != hash || entry.DataSize != bytes.size() || entry.UseSingleColor != item.UseSingleColor ||
        entry.SingleColor != item.SingleColor || entry.Halvings < 0) {
      entry = TArtworkCacheEntry{};
      entry.Seen = true;
      entry.DataHash = hash;
      entry.DataSize = bytes.size();
      entry.UseSingleColor = item.UseSingleColor;
      entry.SingleColor = item.SingleColor;
      entry.Decodable = DecodeArtwork(item, entry.Decoded);
      if (entry.Decodable && item.UseSingleColor) Recolour(entry.Decoded, item.SingleColor);
      entry.Drawn = entry.Decoded;
      entry.Halvings = 0;
    }
    if (!entry.Decodable) continue;

    // A copy: the offset of a running drag moves only what is drawn, not the item's own matrix.
    TCM m = item.Matrix;
    if (&item == fSelectedArtworkItem && fGlyphMode == TGlyphMode::GM_MoveArtworkStarted && fDragData) {
      m[2] += fDragData->PointEndUnits().X - fDragData->PointStartUnits().X;
      m[5] += fDragData->PointEndUnits().Y - fDragData->PointStartUnits().Y;
    }
    // How many halvings this zoom asks for.
    int halvings = 0;
    {
      double s = fScaleFactor * std::max(std::hypot(m[0], m[3]), std::hypot(m[1], m[4]));
      int w = entry.Decoded.width(), h = entry.Decoded.height();
      // A 1000 x 600 picture at 0.2 screen pixels per picture pixel goes to 500 x 300 (0.4), then
      // 250 x 150 (0.8) and stops with two halvings.
      while (s <= 0.5 && w >= 4 && h >= 4) {
        const int nw = w / 2, nh = h / 2;
        s *= std::min(static_cast<double>(w) / nw, static_cast<double>(h) / nh);
        w = nw;
        h = nh;
        ++halvings;
      }
    }
    if (halvings != entry.Halvings) {
      // Starts from the decoded picture each time, so zooming in and out does not add up blur.
      QImage image = entry.Decoded;
      double rx = 1, ry = 1;
      for (int i = 0; i < halvings; ++i) {
        QImage half(image.width() / 2, image.height() / 2, QImage::Format_ARGB32_Premultiplied);
        half.fill(Qt::transparent);
        QPainter hp;
        if (!hp.begin(&half)) break;
        hp.setRenderHint(QPainter::SmoothPixmapTransform);
        hp.drawImage(QRectF(0, 0, half.width(), half.height()), image);
        hp.end();
        // Odd sides do not halve exactly: a width of 5 becomes 2, a ratio of 2.5. Taking the true
        // ratio keeps the drawn extent unchanged.
        rx *= static_cast<double>(image.width()) / half.width();
        ry *= static_cast<double>(image.height()) / half.height();
        image = half;
      }
      entry.Drawn = image;
      entry.RatioX = rx;
      entry.RatioY = ry;
      entry.Halvings = halvings;
    }
    m[0] *= entry.RatioX;
    m[3] *= entry.RatioX;
    m[1] *= entry.RatioY;
    m[4] *= entry.RatioY;

    const double s = fScaleFactor;
    const double h = entry.Drawn.height();
    // Font units grow upwards and image rows downwards, so the picture's top left corner is the
    // matrix point (0, h). The same flip gives the minus signs in the transform below.
    const double dx = std::round(fOrigin.X + s * (m[1] * h + m[2]));
    const double dy = std::round(fOrigin.Y - s * (m[4] * h + m[5]));
    const QTransform t(s * m[0], -s * m[3], -s * m[1], s * m[4], dx, dy);
    p.save();
    p.setWorldTransform(t, true);
    p.setOpacity(item.Opacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), entry.Drawn);
    p.restore();
  }
  sweep();
}

}  // namespace vc

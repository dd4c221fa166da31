// Tracing quality against potrace: DejaVu Sans A-Z, a-z and 0-9 rendered
// by hb-view at 400 px, traced by us (Trace mode, threshold 128) and by
// potrace from the same bitmap as PGM; both results drawn at that size and
// compared with the rendering by ink intersection over union.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSvgRenderer>

#include <iostream>

#include "support/temp_folder.h"
#include "tools/bitmap_to_contours_conversion_unit.h"
#include "tools/qt/graphics_utils_ex.h"

namespace vc {
namespace {

// Each character takes one pass of the test loop: RunProgram makes a PNG, the bitmap read from it
// feeds both tracers, Draw and QSvgRenderer turn the outlines back into images of the bitmap's
// size, and IoU scores both against the rendering. The scores are judged only after the loop, as a
// mean and a worst case, while a failed program or trace ends the test at once. hb-view and
// potrace must therefore be on the search path and the font at kFont.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// True only for a program that started, ended within 60 seconds without crashing and returned 0.
// The exit status is tested before the exit code because the code means nothing after a crash.
bool RunProgram(const QString& aProgram, const QStringList& aArgs) {
  QProcess p;
  p.start(aProgram, aArgs);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QImage Draw(const TOutlineContours& aContours, int aWidth, int aHeight) {
  QPainterPath path;
  // With odd-even filling an inner contour cuts a hole whichever way it runs, so the score doesn't
  // depend on contour direction.
  path.setFillRule(Qt::OddEvenFill);
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour* contour = aContours.Items(c);
    const int32_t n = contour->Count();
    if (n == 0) continue;
    // Image coordinates: the placement puts the image's bottom edge at 0.
    auto at = [&](int32_t i) {
      // Indices past the end wrap round: with n = 4, index 5 reads point 1.
      const TTrueTypePoint* p = contour->Items(((i % n) + n) % n);
      return QPointF(p->Coordinate.X, aHeight - p->Coordinate.Y);
    };
    auto on = [&](int32_t i) { return contour->Items(((i % n) + n) % n)->OnCurve; };
    // The path has to begin on the outline, so leading off-curve points are skipped here and
    // reached at the end through the wrap.
    int32_t start = 0;
    while (start < n && !on(start)) ++start;
    path.moveTo(at(start));
    // k runs up to n inclusive, so the last step comes back to the start point and a closing curve
    // isn't flattened into a line.
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t i = start + k;
      if (on(i)) {
        path.lineTo(at(i));
      } else {
        const QPointF control = at(i);
        // Two off-curve points in a row imply an on-curve point halfway: controls (0,0) and (10,4)
        // end the first curve at (5,2).
        const QPointF end = on(i + 1) ? at(i + 1) : (control + at(i + 1)) / 2;
        path.quadTo(control, end);
        // That on-curve point was used up as the end of the curve.
        if (on(i + 1)) ++k;
      }
    }
    path.closeSubpath();
  }
  QImage image(aWidth, aHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, Qt::black);
  return image;
}

// Pixels darker than mid-grey count as ink: 90 shared out of 100 inked in either image give 0.9,
// and two blank images give 1. Both images must have the same size, since a's bounds are used to
// read b.
double IoU(const QImage& a, const QImage& b) {
  int64_t both = 0, any = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool ia = qGray(a.pixel(x, y)) < 128, ib = qGray(b.pixel(x, y)) < 128;
      both += ia && ib;
      any += ia || ib;
    }
  return any ? double(both) / double(any) : 1.0;
}

TEST(BitmapTracingQuality, DejaVuLettersAgainstPotrace) {
  testing::TTempFolder folder;
  const QString dir = QString::fromStdString(folder.Path());
  std::string chars;
  for (char c = 'A'; c <= 'Z'; ++c) chars += c;
  for (char c = 'a'; c <= 'z'; ++c) chars += c;
  for (char c = '0'; c <= '9'; ++c) chars += c;
  double ours = 0, theirs = 0, worst = 1;
  char worstChar = 0;
  int64_t ourPoints = 0, potraceSegments = 0;
  for (char c : chars) {
    const QString png = dir + "/" + QString::number(int(c)) + ".png";
    ASSERT_TRUE(RunProgram("hb-view", {"--font-size=400", "--output-format=png", "--output-file=" + png, kFont,
                                QString(QChar(c))}));
    TBitmap32 bitmap;
    LoadImageToBitmap(png.toStdString(), bitmap);
    const QImage rendering = ImageFromBitmap(bitmap);

    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = bitmap;
    // Draw uses the coordinates as pixels, so the contours have to stay at bitmap scale.
    tracer.SetMultiplier(1);
    tracer.SetThreshold(128);
    ASSERT_EQ(tracer.ExecuteWithoutMultiThreadingEx(), TProgressThreadState::tfCompleted) << c;
    const double our = IoU(Draw(tracer.Contours(), bitmap.Width, bitmap.Height), rendering);
    for (int32_t k = 0; k < tracer.Contours().Count(); ++k)
      for (int32_t i = 0; i < tracer.Contours().Items(k)->Count(); ++i)
        ourPoints += tracer.Contours().Items(k)->Items(i)->OnCurve;

    const QString pgm = dir + "/" + QString::number(int(c)) + ".pgm";
    const QString svg = dir + "/" + QString::number(int(c)) + ".svg";
    // potrace doesn't read PNG, hence the grey copy.
    ASSERT_TRUE(rendering.convertToFormat(QImage::Format_Grayscale8).save(pgm, "PGM"));
    ASSERT_TRUE(RunProgram("potrace", {"-s", "-o", svg, pgm}));
    QSvgRenderer renderer(svg);
    QImage potraced(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels and the SVG paints just its shapes, so the background
    // must be filled first.
    potraced.fill(Qt::white);
    {
      QPainter painter(&potraced);
      renderer.render(&painter, QRectF(0, 0, bitmap.Width, bitmap.Height));
    }
    const double their = IoU(potraced, rendering);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    potraceSegments += text.count('c') + text.count('l');

    ours += our;
    theirs += their;
    if (our < worst) worst = our, worstChar = c;
  }
  ours /= double(chars.size());
  theirs /= double(chars.size());
  std::cout << "mean IoU: ours " << ours << ", potrace " << theirs << "; worst ours " << worst << " ('" << worstChar
            << "'); our on-curve points " << ourPoints << ", potrace segment commands " << potraceSegments << "\n";
  EXPECT_GE(ours, theirs - 0.01);
  // The mean alone would hide one bad letter: a score of 0.5 among 62 characters lowers it by only
  // about 0.008.
  EXPECT_GE(worst, 0.97) << worstChar;
}

}  // namespace
}  // namespace vc

// The Qt raster tracer of the file import: a drawn image traced silently
// with the stored options gives the ink's contours; an unreadable file
// raises.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <unistd.h>

#include "action_test_support.h"
#include "document/qt/raster_image_tracer_qt.h"
#include "geometry/outline_contours.h"

namespace vc {
namespace testing {
namespace {

class RasterImageTracer : public ActionTest {};

TEST_F(RasterImageTracer, SilentTracingFindsTheInk) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vc-trace-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "square.png").string();
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(50, 50, 100, 100, Qt::black);
  painter.end();
  ASSERT_TRUE(image.save(QString::fromStdString(file)));
  TAppSettings settings;
  TRasterImageTracerQt tracer(settings);
  TTestDocument doc;
  TOutlineContours contours;
  EXPECT_TRUE(tracer.TraceImage(doc.FontContainer(), file, false, contours));
  ASSERT_EQ(contours.Count(), 1);
  const TDoubleRect box = contours.CalculateContourVisualBoundings();
  // 100 pixels of ink at the default multiplier of 4.
  EXPECT_NEAR(box.Right - box.Left, 400, 8);
  TOutlineContours none;
  EXPECT_THROW(tracer.TraceImage(doc.FontContainer(), (folder / "missing.png").string(), false, none), Exception);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace testing
}  // namespace vc

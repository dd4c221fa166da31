#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillmark Vellumcraft"));
  QApplication::setApplicationDisplayName(QStringLiteral("Quillmark Vellumcraft"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Vellumcraft"));
  window.show();
  return app.exec();
}

// The yardstick of bench_startup: the least a Qt 5 widgets program does to show
// a window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    // FG_BARE_RASTER=1: without OpenGL, as the program paints.
    if (qgetenv("FG_BARE_RASTER") == "1")
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setFixedSize(592, 720);
    window.show();
    return app.exec();
}

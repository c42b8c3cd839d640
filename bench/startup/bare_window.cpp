// The yardstick of bench_startup: the least a Qt 5 widgets program does to show
// a window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setFixedSize(592, 720);
    window.show();
    return app.exec();
}

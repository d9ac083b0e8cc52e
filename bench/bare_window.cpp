// The yardstick: a bare Qt main window with a menu bar, shown and painted by the event loop.
// Prints "mark_us=<wall clock in microseconds>" at that point, as bench_startup does.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("&File"));
    w.resize(522, 330);
    w.show();
    QTimer::singleShot(0, &app, [&] {
        w.repaint();
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::printf("mark_us=%lld\n", static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    app.exec();
    std::_Exit(0);
}

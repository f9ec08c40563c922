// The idle probe's baseline: a bare Qt tray program shaped like Vellicord (a
// tray icon, a hidden main window with a list and a status bar, a 10-second
// timer) and nothing else, to compare the program's idle cost with.
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QPixmap picture(22, 22);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setBrush(Qt::darkGreen);
    painter.drawEllipse(1, 1, 20, 20);
    painter.end();

    QMainWindow window;
    window.setCentralWidget(new QListWidget(&window));
    window.statusBar()->showMessage(QStringLiteral("idle"));
    window.setWindowState(Qt::WindowMinimized);

    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("Bare tray program"));
    tray.show();

    QTimer tick;
    tick.setInterval(10000);
    tick.setTimerType(Qt::CoarseTimer);
    tick.callOnTimeout([&] { tray.setToolTip(QStringLiteral("Bare tray program")); });
    tick.start();
    return QApplication::exec();
}

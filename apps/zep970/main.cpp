// The machine program's main block.
#include "foundation/core/Paths.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("COrvane AOI"));
    gAppPath = ExecutableFolder();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("COrvane AOI"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}

// Writes the demonstration program, the board picture the simulated camera looks at and the
// program's offline data for the offline station (with and without tile margins) into a folder (by
// default data/demo/ of the source tree).
//
//     aoi_demo_generate [folder]

#include "tools/demo_generator/DemoProgram.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2) {
        std::fprintf(stderr, "usage: %s [folder]\n", argv[0]);
        return 2;
    }
    const QString folder =
        args.size() == 2 ? args.at(1) : QStringLiteral(AOI_SOURCE_DIR) + QStringLiteral("/data/demo");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }
    const DemoSetup setup = DefaultDemoSetup();
    const QDir dir(folder);
    QString error;
    const QString program = dir.filePath(QString::fromLatin1(kDemoProgramFile));
    if (!WriteDemoProgram(setup, program, error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(error));
        return 1;
    }
    const QString picture = dir.filePath(QString::fromLatin1(kDemoBoardPictureFile));
    if (!WriteDemoBoardPicture(setup, picture, error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(picture), qPrintable(error));
        return 1;
    }
    const QString offline = dir.filePath(QString::fromLatin1(kDemoOfflineDataFile));
    if (!WriteDemoOfflineData(setup, offline, error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(offline), qPrintable(error));
        return 1;
    }
    const QString stitched = dir.filePath(QString::fromLatin1(kDemoStitchedOfflineDataFile));
    if (!WriteDemoOfflineData(setup, stitched, error, kDemoStitchedMargin)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(stitched), qPrintable(error));
        return 1;
    }
    std::printf("Wrote %s, %s, %s and %s\n", qPrintable(program), qPrintable(picture), qPrintable(offline),
                qPrintable(stitched));
    return 0;
}

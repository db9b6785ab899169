// The one main of every test program: the private ODBC configuration, a QApplication on the
// offscreen platform, then GoogleTest.
#include "tests/support/OdbcTestSetup.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QString odbcError;
    if (!RegisterTestOdbcDrivers(&odbcError))
        std::fprintf(stderr, "%s\n", qPrintable(odbcError));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

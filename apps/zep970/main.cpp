// The machine program ZEP970.
#include "apps/zep970/MainBlock.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RunMainBlock(DefaultMainBlockSteps());
    return 0;
}

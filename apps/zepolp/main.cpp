// The offline programming station ZEPOLP.
#include "apps/zepolp/OfflineStationMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    OfflineStationMain();
    return 0;
}

// Opens a program file, writes a new memo into its header and saves it under the same name; the
// killed-save test stops this process at some moment of the save.
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgMain.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: store_save_child <program file> <memo>\n");
        return 2;
    }
    gSideDataManage = new TSideDataManage(args[1]);
    if (!gProgramOpen)
        return 3;
    gdsProgMain->Edit();
    gdsProgMain->SetMemo(args[2]);
    gdsProgMain->Post();
    const bool saved = gSideDataManage->SaveToFile(args[1]);
    delete gSideDataManage;
    gSideDataManage = nullptr;
    return saved ? 0 : 1;
}

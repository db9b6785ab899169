#pragma once
// The data module: the layout datasets whose field definitions are the field layout of every table
// of the system, and the connections to the databases and the application server. Layouts hold no
// rows; code that opens one as a work table closes it again before it returns. One instance,
// gDM, created by the main block before the local data is loaded.

#include "platform/dataset/ClientDataSet.h"

#include <QString>

#include <span>
#include <vector>

class IAppServer;

class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // System configuration (SysConfigure.dat) and local lists.
    TClientDataSet CDSMachine, CDSCompType, CDSSysConfigure, CDSProgType, CDSActionInfo, CDSUserInfo;
    TClientDataSet CDSProgList, CDSFileLoad;
    // Program file streams.
    TClientDataSet CDSProgM, CDSProgSide, CDSMarkData, CDSStandardM, CDSStandardD, CDSStandardImg;
    TClientDataSet CdsStdBitmap, CDSShield, CDSNCCompM, CDSNCCompD, CDSJTData, CdsBlock, CDSSnPara;
    // Board result streams.
    TClientDataSet CdsMarkQuoteNG, CdsYJNG, CdsFrameNG, CdsJtImg;
    // Offline data, CAD import and in-memory tables.
    TClientDataSet CDSOFFLineData, CDSOFFLineJtImage, CDSCad, CdsCad1, CDSJt, CdsLearn, CdsNgYJ;
    TClientDataSet CDSMachineCheck;

    // The layout dataset of that component name (exact spelling), or nullptr.
    TClientDataSet *Layout(const QString &componentName);

    // Qt Sql connection names of the databases; the code that owns each database adds and opens
    // the connection under this name and sets its connection options. Open connections of these
    // names are closed when the module is freed.
    QString AC = QStringLiteral("AC");           // SPC database
    QString ConnHqm = QStringLiteral("ConnHqm"); // central library database
    QString ADOConn = QStringLiteral("ADOConn"); // Access export file
    // Design-time defaults of AC: integrated security on the local server.
    QString AcDefaultCatalog = QStringLiteral("ZEPSPCV1");
    QString AcDefaultServer = QStringLiteral(".");
    // Command time-out of the central-library queries (QueryBase), seconds.
    int QueryBaseTimeoutSeconds = 1000;
    // The application server connection (SC): server name and host (this computer's name, set at
    // start-up); calls go through SC().
    QString SCServerName = QStringLiteral("ZepMdw.MdwAOI");
    QString SCHost;
    IAppServer &SC() const;
};

extern TDM *gDM;
// gDM when the main block has created it, else a module of this process made on first use (tests,
// tools).
TDM &TheDM();

// The declared layouts, one entry per layout dataset.
struct LayoutField
{
    const char *name;
    TFieldType type;
    int size;
};
struct DeclaredLayout
{
    const char *component;
    TClientDataSet TDM::*dataSet;
    std::span<const LayoutField> fields;
};
const std::vector<DeclaredLayout> &DeclaredLayouts();

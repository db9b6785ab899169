#include "results/FrmNgCheck.h"

#include "foundation/HqmConnection.h"
#include "foundation/core/MessageTable.h"

TFrmNgCheck::TFrmNgCheck(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmNgCheck"));
    siLang1 = new TsiLang(this);
    ApplyLanguage();
}

TFrmNgCheck::~TFrmNgCheck()
{
    if (gFrmNgCheck == this)
        gFrmNgCheck = nullptr;
}

void TFrmNgCheck::InitNgCheck()
{
    ApplyLanguage();
    // The SPC database, with its schema step inside the machine program; a failure has been told
    // to the user and leaves the connection closed.
    if (!SpcConnection::SpcConnected())
        SpcConnection::ConnectSpc(InMachineProgram);
}

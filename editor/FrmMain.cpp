#include "editor/FrmMain.h"

#include "foundation/FrmWelcome.h"
#include "foundation/StartupData.h"
#include "vision/TemplateSearch.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QStatusBar>
#include <QVBoxLayout>

TFrmMain *FrmMain = nullptr;

namespace {
constexpr int kStatusPanelCount = 9;
const int kStatusPanelWidths[kStatusPanelCount] = {100, 120, 150, 150, 150, 180, 180, 200, 200};
} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QCoreApplication::applicationName());
    resize(1024, 768);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("PanClient"));
    auto *layout = new QVBoxLayout(client);
    PanConveyor = new QWidget(client);
    PanConveyor->setObjectName(QStringLiteral("PanConveyor"));
    layout->addStretch(1);
    layout->addWidget(PanConveyor);
    setCentralWidget(client);

    SbMain = new QStatusBar(this);
    SbMain->setObjectName(QStringLiteral("SbMain"));
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto *panel = new QWidget(SbMain);
        panel->setObjectName(QStringLiteral("SbMainPanel%1").arg(i));
        panel->setFixedWidth(kStatusPanelWidths[i]);
        SbMain->addWidget(panel);
    }
    setStatusBar(SbMain);

    ActEditModifyAxisZ = new QAction(this);
    ActEditModifyAxisZ->setObjectName(QStringLiteral("ActEditModifyAxisZ"));
    addAction(ActEditModifyAxisZ);

    FormCreate();
}

TFrmMain::~TFrmMain()
{
    if (FrmMain == this)
        FrmMain = nullptr;
}

void TFrmMain::FormCreate()
{
    // Before any inspection, template search or learning can run.
    BuildLookupTables();
}

void TFrmMain::FormShow()
{
    if (gFrmWelcome) {
        gFrmWelcome->hide();
        gFrmWelcome->close();
        delete gFrmWelcome; // its destructor clears the global
    }
}

void TFrmMain::FormClose()
{
    FreeTableObjects();
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    FormClose();
    emit Closed();
}

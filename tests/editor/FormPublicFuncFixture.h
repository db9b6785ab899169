#pragma once
// Small stand-ins of the windows the form facade changes, built in code with the controls' object
// names, and the facade registered with them.

#include "editor/FormPublicFunc.h"
#include "machine/RunMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>

namespace facadefixture {

// Shared with the test of the real main window, which looks up each of these names there, so a
// name added here must exist on that window too.
inline const char *const kMainActionNames[] = {"ActMainAbout",     "ActFile",
                                               "ActEdit",          "ActTest0",
                                               "ActSystem",        "ActMovement",
                                               "ActOther",         "ActOtherShowPlus",
                                               "ActEditViewComp",  "ActTest",
                                               "ActCtrStop",       "ActTestStep",
                                               "ActEditMarkCheck", "ActCtrBackPcbLoadPoint",
                                               "ActTestSetMode",   "ActFileSave"};

// The main window as the facade sees it: the actions, the page control, the result panel, the nine
// status panels and the two debug buttons. It starts a test on WM_START_TEST and records closing.
class MainStandIn : public QWidget
{
public:
    MainStandIn()
    {
        setObjectName(QStringLiteral("FrmMain"));
        for (const char *name : kMainActionNames) {
            auto *action = new QAction(this);
            action->setObjectName(QString::fromLatin1(name));
            // An action that is not checkable would keep reporting isChecked() as false, whatever
            // is set on it.
            action->setCheckable(true);
            addAction(action);
        }
        auto *pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("PcMain"));
        for (const char *name : {"TsMiniature", "TsResult"}) {
            // Made without a parent because addTab hands the page over to the tab widget, which
            // then frees it.
            auto *page = new QWidget;
            page->setObjectName(QString::fromLatin1(name));
            pages->addTab(page, QString::fromLatin1(name));
        }
        auto *result = new QLabel(this);
        result->setObjectName(QStringLiteral("ResultPanel"));
        for (int i = 0; i < 9; ++i) {
            auto *panel = new QLabel(this);
            panel->setObjectName(QStringLiteral("SbMainPanel%1").arg(i));
        }
        for (const char *name : {"BtbStopDebug", "BtbCancelDebug"}) {
            auto *button = new QPushButton(this);
            button->setObjectName(QString::fromLatin1(name));
            // Hidden explicitly, so isHidden() tells whether a button was shown later even though
            // the window itself may never be on screen.
            button->setVisible(false);
        }
        QObject::connect(Action("ActFileSave"), &QAction::triggered, [this] {
            // Counted before the callback, so onSave already sees the new number.
            ++saves;
            if (onSave)
                onSave();
        });
    }
    QAction *Action(const char *name) const { return findChild<QAction *>(QString::fromLatin1(name)); }
    QLabel *Label(const QString &name) const { return findChild<QLabel *>(name); }
    // The index must be 0 to 8: another one finds no label, and the null result is dereferenced.
    QString Panel(int index) const { return Label(QStringLiteral("SbMainPanel%1").arg(index))->text(); }
    QString Result() const { return Label(QStringLiteral("ResultPanel"))->text(); }
    QColor ResultColour() const
    {
        // Reads the palette's text role, so a colour set through a style sheet might not show
        // here.
        return Label(QStringLiteral("ResultPanel"))->palette().color(QPalette::WindowText);
    }

    int saves = 0;
    int closes = 0;
    // Counts only starts that arrive as messages: a loop test of three boards begun by a direct
    // StartTest call gives 2.
    int startMessages = 0;
    std::function<void()> onSave;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == static_cast<QEvent::Type>(WM_START_TEST)) {
            ++startMessages;
            // With no global facade the message is still counted and consumed, but nothing starts.
            if (gFormPublicFunc)
                gFormPublicFunc->StartTest();
            return true;
        }
        // Counts the request and passes it on, so the normal close handling still follows.
        if (event->type() == QEvent::Close)
            ++closes;
        return QWidget::event(event);
    }
};

// The field view (loop-test box, picture, mark box), the test-result window and the overview.
struct Windows
{
    Windows()
    {
        fieldView.setObjectName(QStringLiteral("FrmAoiFov"));
        // The parent matters twice: it frees the box, and findChild on the window reaches only its
        // descendants.
        loop = new QCheckBox(&fieldView);
        loop->setObjectName(QStringLiteral("CkbLoop"));
        image = new QLabel(&fieldView);
        image->setObjectName(QStringLiteral("ImgMain"));
        markBox = new QWidget(&fieldView);
        markBox->setObjectName(QStringLiteral("MarkBox"));
        testResult.setObjectName(QStringLiteral("FrmTestResult"));
        moveTo = new QCheckBox(&testResult);
        moveTo->setObjectName(QStringLiteral("MoveToCheck"));
        overview.setObjectName(QStringLiteral("FrmMiniature"));
        for (const char *name : {"ExchangeSideWhile", "AutoExchangeSide", "CShieldCode", "CheckSideFlag"}) {
            auto *box = new QCheckBox(&overview);
            box->setObjectName(QString::fromLatin1(name));
        }
        side = new QComboBox(&overview);
        side->setObjectName(QStringLiteral("CBSide"));
        // Filling an empty combo box selects its first entry, so side A is current from the start.
        side->addItems({QStringLiteral("A"), QStringLiteral("B")});
    }
    void Register(TFormPublicFunc &facade)
    {
        // These are pointers to members, valid only while this object lives.
        facade.SetForm(FacadeForm::Main, &main);
        facade.SetForm(FacadeForm::FieldView, &fieldView);
        facade.SetForm(FacadeForm::TestResult, &testResult);
        facade.SetForm(FacadeForm::Overview, &overview);
    }
    QCheckBox *OverviewBox(const char *name) const
    {
        // Null for a name the constructor did not create.
        return overview.findChild<QCheckBox *>(QString::fromLatin1(name));
    }

    MainStandIn main;
    QWidget fieldView;
    QWidget testResult;
    QWidget overview;
    // Owned by their parent windows above; never delete them through these pointers.
    QCheckBox *loop;
    QLabel *image;
    QWidget *markBox;
    QCheckBox *moveTo;
    QComboBox *side;
};

} // namespace facadefixture

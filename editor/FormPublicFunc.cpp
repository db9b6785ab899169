/*
 * Turns calls from the run and the tables into changes of menus, status panels, the mark box and
 * the field picture. Each lookup starts from a window stored by SetForm, and Child searches below
 * it by object name; a missing window or control makes the call a quiet no-op or a false answer.
 * Some displays first try a richer interface of the window and fall back to plain Qt properties.
 * Methods that pump pending messages can let other user actions run before they return, so callers
 * must be ready for re-entry.
 */
#include "editor/FormPublicFunc.h"

#include "editor/OfflineDataReader.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsStdBitmap.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/ini/IniFile.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"

#include <QCoreApplication>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QUdpSocket>
#include <QVariant>

// The constructor does not set this pointer; whoever creates the facade must assign it. The
// destructor clears it.
TFormPublicFunc *gFormPublicFunc = nullptr;
double gTotalTestSeconds = 0;
std::atomic<bool> gInputCodeBeforeTest{false};
QString gBarcodeBeforeTest;
std::atomic<bool> gOfflineStation{false};

void ReadFormFacadeSettings(const QString &iniFile)
{
    const TIniFile ini(iniFile);
    gInputCodeBeforeTest = ini.ReadBool(QStringLiteral("Set"), QStringLiteral("InputCodeBeforeTest"), false);
}

namespace {
// The seven top-level menus.
const char *const kTopMenus[] = {"ActMainAbout", "ActFile",     "ActEdit", "ActTest0",
                                 "ActSystem",    "ActMovement", "ActOther"};
// The further actions the offline-debug switch enables or disables.
const char *const kDebugActions[] = {
    "ActOtherShowPlus", "ActEditViewComp",       "ActTest", "ActCtrStop", "ActTestStep",
    "ActEditMarkCheck", "ActCtrBackPcbLoadPoint"};

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}
} // namespace

TFormPublicFunc::TFormPublicFunc() : m_context(std::make_unique<QObject>())
{
    // Both hooks capture this, so they must not outlive the object; the destructor takes them out
    // again.
    SetDataChangedHook([this] { NotifyDataChanged(); });
    SetResultTextHook([this](const QString &text, const QColor &colour) { SetResultText(text, colour); });
}

TFormPublicFunc::~TFormPublicFunc()
{
    SetDataChangedHook(nullptr);
    SetResultTextHook(nullptr);
    // If the global already points to another facade, it is left alone.
    if (gFormPublicFunc == this)
        gFormPublicFunc = nullptr;
}

void TFormPublicFunc::SetForm(FacadeForm form, QObject *window)
{
    // The role is used directly as an array index, so it must be a real window role and not Count.
    // Registering a role again replaces the earlier window.
    m_forms[static_cast<size_t>(form)] = window;
}

QObject *TFormPublicFunc::Form(FacadeForm form) const
{
    return m_forms[static_cast<size_t>(form)].data();
}

void TFormPublicFunc::SetLinks(FacadeLinks links)
{
    m_links = std::move(links);
}

QObject *TFormPublicFunc::Child(FacadeForm form, const char *name) const
{
    QObject *window = Form(form);
    if (!window)
        return nullptr;
    const QString objectName = QString::fromLatin1(name);
    // findChild looks at descendants alone, so the window itself is compared first. This lets a
    // caller name the window as well as its controls.
    if (window->objectName() == objectName)
        return window;
    return window->findChild<QObject *>(objectName);
}

// Actions and widgets both carry "enabled" and "checked"; setting them through the property system
// keeps the facade free of the widget classes.
void TFormPublicFunc::SetEnabled(FacadeForm form, const char *name, bool on) const
{
    if (QObject *control = Child(form, name))
        control->setProperty("enabled", on);
}

void TFormPublicFunc::SetChecked(FacadeForm form, const char *name, bool on) const
{
    if (QObject *control = Child(form, name))
        control->setProperty("checked", on);
}

bool TFormPublicFunc::IsChecked(FacadeForm form, const char *name) const
{
    QObject *control = Child(form, name);
    // A missing control and an object without a "checked" property both read as false, so callers
    // get the unchecked behaviour by default.
    return control && control->property("checked").toBool();
}

// invokeMethod returns false if the main window has no invokable method with this name and these
// argument types; the panel label is then set directly. Index 3 with width 300, for example, finds
// "SbMainPanel3" and fixes it at 300 by making minimum and maximum equal.
void TFormPublicFunc::SetStatusPanel(int index, const QString &text, int width) const
{
    // The main window fits its panels to its width itself.
    if (QObject *main = Form(FacadeForm::Main);
        main && QMetaObject::invokeMethod(main, "SetStatusPanel", Q_ARG(int, index), Q_ARG(QString, text),
                                          Q_ARG(int, width)))
        return;
    const QByteArray name = "SbMainPanel" + QByteArray::number(index);
    QObject *panel = Child(FacadeForm::Main, name.constData());
    if (!panel)
        return;
    panel->setProperty("minimumWidth", width);
    panel->setProperty("maximumWidth", width);
    panel->setProperty("text", text);
}

// ActTest is not part of this set, which is why StartTest and FinishTest switch it separately.
void TFormPublicFunc::EnableMainMenu(bool on)
{
    for (const char *name : kTopMenus)
        SetEnabled(FacadeForm::Main, name, on);
    SetEnabled(FacadeForm::Main, "PcMain", on);
    SetEnabled(FacadeForm::Main, "ActOtherShowPlus", on);
    SetEnabled(FacadeForm::Main, "ActEditViewComp", on);
}

void TFormPublicFunc::SetMainCaption(const QString &text)
{
    QObject *main = Form(FacadeForm::Main);
    if (!main)
        return;
    // The machine name comes from the links, so SetLinks has to run before the caption is built.
    // The text follows the closing bracket directly: a caller that wants a gap must put it at the
    // start of the text.
    main->setProperty("windowTitle", QCoreApplication::applicationName() + QStringLiteral("  <") +
                                         m_links.MachineModelName + QLatin1Char(' ') +
                                         QLatin1String(kCaptionVersion) + QLatin1Char('>') + text);
}

void TFormPublicFunc::SetResultText(const QString &text, const QColor &colour)
{
    if (QObject *panel = Child(FacadeForm::Main, "ResultPanel")) {
        panel->setProperty("text", text);
        // The palette is read, changed in one role and written back, so the panel's other colours
        // survive.
        QPalette palette = panel->property("palette").value<QPalette>();
        palette.setColor(QPalette::WindowText, colour);
        panel->setProperty("palette", palette);
    }
    // Lets the new text appear during long work, but queued clicks run here too. StartTest holds
    // its busy flag across this call for that reason.
    UiPump::ProcessPendingMessages();
}

void TFormPublicFunc::ShowSideCounts()
{
    // The counts stay 0 without side data, so the panels show zeros instead of old numbers.
    int positions = 0, components = 0, windows = 0;
    if (gSideDataManage)
        gSideDataManage->CountSideItems(positions, components, windows);
    SetStatusPanel(1, Msg("S1948") + QLatin1Char(':') + QString::number(positions), 105);
    // Windows come before components, the reverse of the argument order above: 4 components with
    // 12 windows show as "12/4".
    SetStatusPanel(2,
                   Msg("S1947") + QLatin1Char(':') + QString::number(windows) + QLatin1Char('/') +
                       QString::number(components),
                   150);
}

// The argument is the enabled state of the menus: false locks them and brings up the stop and
// cancel buttons. MoveToCheck is ticked in both cases.
void TFormPublicFunc::SetOfflineDebugUi(bool on)
{
    SetChecked(FacadeForm::TestResult, "MoveToCheck", true);
    for (const char *name : kTopMenus)
        SetEnabled(FacadeForm::Main, name, on);
    for (const char *name : kDebugActions)
        SetEnabled(FacadeForm::Main, name, on);
    if (!on) {
        for (const char *name : {"BtbStopDebug", "BtbCancelDebug"})
            if (QObject *button = Child(FacadeForm::Main, name))
                button->setProperty("visible", true);
        SetChecked(FacadeForm::Main, "ActEditViewComp", false);
    }
}

void TFormPublicFunc::BindNgCheckButtons()
{
    const std::pair<const char *, const char *> bindings[] = {{"BtnTest", "ActTest"},
                                                              {"BtnStop", "ActCtrStop"},
                                                              {"BtnLoad", "ActCtrBackPcbLoadPoint"},
                                                              {"BtnMark", "ActEditMarkCheck"},
                                                              {"BtnSetting", "ActTestSetMode"}};
    for (const auto &[buttonName, actionName] : bindings) {
        QObject *button = Child(FacadeForm::NgReview, buttonName);
        QObject *action = Child(FacadeForm::Main, actionName);
        // A pair with one side missing is skipped, so calling this again after the other window
        // has registered completes the binding.
        if (!button || !action)
            continue;
        // Bound once: a second call replaces the connection instead of triggering twice.
        QObject::disconnect(button, SIGNAL(clicked()), action, SLOT(trigger()));
        QObject::connect(button, SIGNAL(clicked()), action, SLOT(trigger()));
        button->setProperty("text", QStringLiteral("&"));
    }
}

void TFormPublicFunc::ShowMarkBox(int left, int top, int width, int height)
{
    QObject *box = Child(FacadeForm::FieldView, "MarkBox");
    // The cast of a null box gives null, so with no mark box both branches are passed over and
    // just the pending messages are processed.
    if (auto *frame = dynamic_cast<TFrameModel *>(box)) {
        // The view's mark box is a frame control.
        frame->WriteWidth1(width);
        frame->WriteHeight1(height);
        frame->Left = left;
        frame->Top = top;
        frame->Visible = true;
        frame->BringToFront();
        frame->Repaint();
    } else if (box) {
        box->setProperty("width1", width);
        box->setProperty("height1", height);
        box->setProperty("geometry", QRect(left, top, width, height));
        box->setProperty("visible", true);
        QMetaObject::invokeMethod(box, "raise");
    }
    UiPump::ProcessPendingMessages();
}

void TFormPublicFunc::HideMarkBox()
{
    QObject *box = Child(FacadeForm::FieldView, "MarkBox");
    if (auto *frame = dynamic_cast<TFrameModel *>(box)) {
        frame->Visible = false;
        frame->Repaint();
    } else if (box) {
        box->setProperty("visible", false);
    }
    UiPump::ProcessPendingMessages();
}

// Angle, size and position are set before the frame becomes visible, so it does not show up at its
// old place. Unlike ShowMarkBox, this processes no messages, so a caller can place many frames
// without being re-entered.
void TFormPublicFunc::PlaceFrame(TFrameModel &frame, int angle, int left, int top, int width, int height)
{
    frame.WriteFx(angle);
    frame.WriteWidth1(width);
    frame.WriteHeight1(height);
    frame.Top = top;
    frame.Left = left;
    frame.Visible = true;
    frame.BringToFront();
    frame.Repaint();
}

void TFormPublicFunc::ShowFieldPicture(const Bitmap24 &picture)
{
    // This is a cross-cast from QObject to the view interface; it succeeds when the registered
    // window implements both. There is no thread hand-over here, and the fallback builds a
    // QPixmap, so call it on the user-interface thread.
    if (auto *view = dynamic_cast<IFieldView *>(Form(FacadeForm::FieldView))) {
        view->ShowPicture(picture);
        return;
    }
    if (QObject *image = Child(FacadeForm::FieldView, "ImgMain")) {
        image->setProperty("pixmap", QPixmap::fromImage(ToQImage(picture)));
        QMetaObject::invokeMethod(image, "update");
    }
}

void TFormPublicFunc::ShowFieldPictureAndStatus(const QString &text, const Bitmap24 &picture)
{
    if (!UiDispatcher::IsUiThread()) {
        // The text and picture are captured by reference, which relies on Synchronize returning
        // after the lambda has run. The nested call is then on the right thread and passes the
        // check.
        UiDispatcher::Synchronize([&] { ShowFieldPictureAndStatus(text, picture); });
        return;
    }
    if (auto *view = dynamic_cast<IFieldView *>(Form(FacadeForm::FieldView)))
        view->ShowPicture(picture);
    else if (QObject *image = Child(FacadeForm::FieldView, "ImgMain"))
        image->setProperty("pixmap", QPixmap::fromImage(ToQImage(picture)));
    SetStatusPanel(5, text, 200);
    UiPump::ProcessPendingMessages();
}

void TFormPublicFunc::FocusComponentFrames(int componentId)
{
    TheStandardHelperHost().FocusFramesOfComps({componentId});
}

void TFormPublicFunc::StoreFocusedComponents(bool withAngle)
{
    if (QObject *view = Form(FacadeForm::FieldView))
        QMetaObject::invokeMethod(view, "StoreFocusedComponents", Q_ARG(bool, withAngle));
}

void TFormPublicFunc::ShowSideLetter(const QString &text)
{
    if (QObject *box = Child(FacadeForm::Overview, "CBSide"))
        box->setProperty("currentText", text);
}

void TFormPublicFunc::MakeMiniature()
{
    // Works through the button's own click handler; Qt ignores click on a disabled button, so
    // nothing is made then.
    if (QObject *button = Child(FacadeForm::Overview, "SpBtnMarkSlt"))
        QMetaObject::invokeMethod(button, "click");
}

int TFormPublicFunc::GetSideChangeMode() const
{
    // ExchangeSideWhile is tested first and wins: with both boxes ticked the result is 2. Without
    // the overview window it is 0.
    if (IsChecked(FacadeForm::Overview, "ExchangeSideWhile"))
        return 2;
    if (IsChecked(FacadeForm::Overview, "AutoExchangeSide"))
        return 1;
    return 0;
}

bool TFormPublicFunc::IsBarcodeFrameShielded() const
{
    return IsChecked(FacadeForm::Overview, "CShieldCode");
}

bool TFormPublicFunc::CheckSideFlag()
{
    // The tick box does not decide whether RecognizeSide is called, it is just passed on. A true
    // result also proves that gSideDataManage exists, and PrepareSide dereferences it on that
    // basis.
    return gSideDataManage &&
           gSideDataManage->RecognizeSide(IsChecked(FacadeForm::Overview, "CheckSideFlag"));
}

void TFormPublicFunc::SetNcDataLinksActive(bool on)
{
    TheStandardHelperHost().SetNcDataLinksActive(on);
    // Remembers the last requested state for NcDataLinksActive; it is not read back from the
    // helper host.
    m_ncDataLinksActive = on;
}

void TFormPublicFunc::SetStandardLinksActive(bool on)
{
    TheStandardHelperHost().SetStandardLinksActive(on);
}

void TFormPublicFunc::ApplySideLightMode() const
{
    // Runs before the marks are searched and again when a test finishes. Without side data the
    // light mode stays as it is.
    if (gSideDataManage)
        CameraMotion::SetCameraLightMode(gSideDataManage->AppliModelID, false);
}

void TFormPublicFunc::BindStandardTables(bool on) const
{
    // StartTest unbinds the tables for the run and FinishTest binds them again, except while a
    // learning window still shows in study-after-test mode.
    StandardHelpers::BindStandardTables(ProgramStandardTables(), on);
}

void TFormPublicFunc::ApplySendSignalOutput()
{
    if (!IsConveyorModel(gMachineModel.load()) || !gMotion)
        return;
    // The file is read on each call, so an edited setting counts from the next call without a
    // restart.
    const bool sendSignal = TIniFile(AppFile(QStringLiteral("SPCIni.Ini")))
                                .ReadBool(QStringLiteral("Set"), QStringLiteral("SendSignal"), false);
    // One combination of the two switches clears the output: SendSignal on and automatic output
    // off. A missing key reads as off and therefore sets it.
    if (sendSignal && !gAutoOutputSignals.load())
        gMotion->ClearOutput(8);
    else
        gMotion->SetOutput(8);
}

void TFormPublicFunc::LoadOfflineData(bool useDefaultFile)
{
    if (IOfflineDataReader *reader = TheOfflineDataReader())
        reader->LoadOfflineData(useDefaultFile);
}

void TFormPublicFunc::CloseOfflineData()
{
    // As with loading, no registered reader means nothing happens, so closing needs no check by
    // the caller.
    if (IOfflineDataReader *reader = TheOfflineDataReader())
        reader->CloseOfflineData();
}

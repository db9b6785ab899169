/*
 * Moves the scanner settings between the widgets, the settings file and the live reader gReadCode.
 * The first show fills the fields from the file; after that Values is the one place that collects
 * them, for Connect, which tries them on the port without saving, and for Save, which writes the
 * file and then updates the reader's options. The trigger, send and receive buttons pass straight
 * through to gReadCode and do nothing while it is null. The receive thread stays suspended from
 * the first show until the destructor runs, so the window has to be destroyed, not merely hidden,
 * for the thread to go on.
 */
#include "machine/FrmSetCodeScanner.h"

#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "machine/RcvThread.h"
#include "machine/ReadCode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Items to choose from, and any other value may be typed (a device path, another rate).
    box->setEditable(true);
    box->addItems(items);
    return box;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without this, Enter in one of the text fields would press a button of the dialog, since
    // QDialog makes its push buttons auto-default.
    button->setAutoDefault(false);
    return button;
}

// Loading and saving both take the path from here, so they cannot drift apart to different files.
QString SettingsFile()
{
    return AppFile(QStringLiteral("Spcini.Ini"));
}

} // namespace

TFrmSetCodeScanner::TFrmSetCodeScanner(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSetCodeScanner"));
    setWindowTitle(QString::fromUtf8("扫描枪设置"));
    QStringList ports;
    for (int i = 1; i <= 8; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    m_com = Combo(this, "CCom", ports);
    m_baud = Combo(this, "Cbaud",
                   {"600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"});
    m_parity = Combo(this, "ComboBox5", {"N", "E", "O"});
    m_data = Combo(this, "Cdata", {"8", "7", "6", "5", "4"});
    m_stop = Combo(this, "Cstop", {"1", "1.5", "2"});
    m_openStr = Edit(this, "Edt_OpenStr");
    m_closeStr = Edit(this, "Edt_CloseStr");
    m_send = Edit(this, "EdtSend");
    m_needAgainOpen = new QCheckBox(QString::fromUtf8("扫描枪扫描一个条码后自动关闭，需要再次打开。"), this);
    m_needAgainOpen->setObjectName(QStringLiteral("CbNeedAgainOpen"));
    m_clearAllData = new QCheckBox(QString::fromUtf8("扫描前清除未读取条码"), this);
    m_clearAllData->setObjectName(QStringLiteral("CbClearAllData"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));

    auto *connectButton = Button(this, "Button2", "连接");
    auto *disconnectButton = Button(this, "Button4", "断开");
    auto *openButton = Button(this, "BitBtn1", "打开扫描枪");
    auto *stopButton = Button(this, "BitBtn2", "停止扫描枪");
    auto *sendButton = Button(this, "Button1", "发送");
    auto *receiveButton = Button(this, "SbRcvFlag", "接收");
    auto *saveButton = Button(this, "Button5", "保存");

    auto *line = new QFormLayout;
    line->addRow(QStringLiteral("COM"), m_com);
    line->addRow(QStringLiteral("Baud"), m_baud);
    line->addRow(QStringLiteral("Parity"), m_parity);
    line->addRow(QStringLiteral("Data"), m_data);
    line->addRow(QStringLiteral("Stop"), m_stop);
    line->addRow(QStringLiteral("Open"), m_openStr);
    line->addRow(QStringLiteral("Close"), m_closeStr);
    auto *portButtons = new QHBoxLayout;
    portButtons->addWidget(connectButton);
    portButtons->addWidget(disconnectButton);
    portButtons->addWidget(openButton);
    portButtons->addWidget(stopButton);
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(m_send);
    sendRow->addWidget(sendButton);
    sendRow->addWidget(receiveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(m_needAgainOpen);
    layout->addWidget(m_clearAllData);
    layout->addLayout(portButtons);
    layout->addLayout(sendRow);
    layout->addWidget(m_memo);
    layout->addWidget(saveButton, 0, Qt::AlignRight);

    connect(connectButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::Connect);
    connect(disconnectButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::SendCloseStr);
    connect(stopButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::SendCloseStr);
    connect(openButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::SendOpenStr);
    connect(sendButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::SendText);
    connect(receiveButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::Receive);
    connect(saveButton, &QPushButton::clicked, this, &TFrmSetCodeScanner::Save);
}

TFrmSetCodeScanner::~TFrmSetCodeScanner()
{
    // The flag decides, not gAutoLoadProg, so the thread is resumed even if that mode was switched
    // off while the window was open, and a thread this window did not suspend is left alone.
    if (m_threadSuspended && gRcvThread)
        gRcvThread->Resume();
}

void TFrmSetCodeScanner::showEvent(QShowEvent *event)
{
    // Qt sends a show event at every show. Without the guard a second one would overwrite what was
    // typed with the file's values, and would suspend the thread again although the destructor
    // resumes it just once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFrmSetCodeScanner::FormShow()
{
    if (gAutoLoadProg.load() && gRcvThread) {
        gRcvThread->Suspend();
        m_threadSuspended = true;
    }
    // The fields show what the file holds, which can differ from what the reader is using, for
    // example after a Connect that was not saved.
    SetValues(ReadScannerFormValues(SettingsFile()));
}

// Outer spaces are cut from the port and line settings, where they carry no meaning, but the
// trigger texts are returned exactly as typed. Save trims those itself before handing them to the
// reader.
ScannerFormValues TFrmSetCodeScanner::Values() const
{
    ScannerFormValues v;
    v.port = m_com->currentText().trimmed();
    v.line.baud = m_baud->currentText().trimmed();
    v.line.parity = m_parity->currentText().trimmed();
    v.line.data = m_data->currentText().trimmed();
    v.line.stop = m_stop->currentText().trimmed();
    v.needAgainOpen = m_needAgainOpen->isChecked();
    v.flushBeforeScan = m_clearAllData->isChecked();
    v.openStr = m_openStr->text();
    v.closeStr = m_closeStr->text();
    return v;
}

void TFrmSetCodeScanner::SetValues(const ScannerFormValues &values)
{
    // The combo boxes are editable, so setCurrentText also takes a value missing from the list,
    // such as COM12. In a box that is not editable such a value would be ignored and the old
    // choice would stay.
    m_com->setCurrentText(values.port);
    m_baud->setCurrentText(values.line.baud);
    m_parity->setCurrentText(values.line.parity);
    m_data->setCurrentText(values.line.data);
    m_stop->setCurrentText(values.line.stop);
    m_needAgainOpen->setChecked(values.needAgainOpen);
    m_clearAllData->setChecked(values.flushBeforeScan);
    m_openStr->setText(values.openStr);
    m_closeStr->setText(values.closeStr);
}

void TFrmSetCodeScanner::Connect()
{
    if (!gReadCode)
        return;
    const ScannerFormValues v = Values();
    // The port name gets a colon appended: " COM3 " is trimmed by Values and opened as "COM3:".
    // The field and the file hold the name without it, so a typed colon would be doubled.
    gReadCode->Reopen(v.port + QLatin1Char(':'), BuildComConfig(v.line));
}

void TFrmSetCodeScanner::SendCloseStr()
{
    if (gReadCode)
        gReadCode->SendCloseStr();
}

void TFrmSetCodeScanner::SendOpenStr()
{
    if (gReadCode)
        gReadCode->SendOpenStr();
}

void TFrmSetCodeScanner::SendText()
{
    // The text goes out as typed: it is not trimmed, and no line end is added here.
    if (gReadCode)
        gReadCode->WriteText(m_send->text());
}

void TFrmSetCodeScanner::Receive()
{
    if (!gReadCode)
        return;
    QString text;
    // One click makes one read. The outcome is judged by the text alone, and an empty one adds
    // nothing to the memo.
    gReadCode->ReadOnce(text);
    if (text.isEmpty())
        return;
    // One line per code.
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // The last carriage return has to be chopped before the others become line feeds: "A\rB\r"
    // turns into "A\rB" and then into two lines, while without the chop a blank line would follow.
    m_memo->appendPlainText(text.replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TFrmSetCodeScanner::Save()
{
    const ScannerFormValues v = Values();
    // A failed write is reported but does not end the method, so the running reader still takes
    // the options below.
    if (!SaveScannerFormValues(SettingsFile(), v))
        TheDialogs().ShowDialog(TheMessageTable().Text(QStringLiteral("S2328")), kDialogError, true);
    if (!gReadCode)
        return;
    // Just the options and trigger texts reach the reader here. A changed port or line setting
    // takes effect on the open connection through Connect.
    gReadCode->SetNeedAgainOpen(v.needAgainOpen);
    gReadCode->SetFlushBeforeScan(v.flushBeforeScan);
    gReadCode->SetTriggerTexts(v.openStr.trimmed(), v.closeStr.trimmed());
}

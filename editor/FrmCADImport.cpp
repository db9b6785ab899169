/*
 * Builds the wizard window and runs its first page: a text file is loaded into a read-only viewer,
 * and its lines are split at the ticked delimiters into the raw table m_cad. That table, the
 * column count and the column roles live in the wizard, where steps 2 and 3 reach them through
 * their back pointer. LoadCadFile sets m_fileName, and SpBtnDataSetClick then fills m_cad, has
 * step 2 reset the roles and brings that step to the front. From there the steps change pages
 * through ShowStep and ShowMainPage. ActFileImportCadExecute is the guarded entry that runs the
 * window modally.
 */
#include "editor/FrmCADImport.h"

#include "editor/FrmCADImport2.h"
#include "editor/FrmCADImport3.h"
#include "editor/FrmCADImport4.h"
#include "editor/FrmCADImportParts.h"
#include "foundation/PublicFunc.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "machine/RunState.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

using CadImportParts::NewButton;

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// "CAD file:" in the four languages.
QString CadFileText()
{
    // The entries stand in the order simplified Chinese, English, traditional Chinese, Japanese,
    // the same order as in step 3's FormulaText.
    static const char *const texts[4] = {"CAD文件:", "CAD file:", "CAD檔案:", "CADファイル:"};
    return CadImportParts::LanguageText(texts);
}

// The caption goes through fromUtf8 because it may hold Chinese text, while the object name is
// plain ASCII. The check state is set before the constructor connects any slot, so a start value
// triggers no handler.
QCheckBox *Box(QWidget *parent, const char *name, const char *caption, bool checked)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QLineEdit *Edit(QWidget *parent, const char *name, const QString &text, bool readOnly = false)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

TFrmCADImport::TFrmCADImport(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmCADImport"));
    setWindowTitle(QStringLiteral("读取CAD文本文件"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Created first, since step 2 binds a data source and a grid model to this data set in its
    // constructor.
    m_cad.CreateTable();

    Pages = new QStackedWidget(this);
    PMain = new QWidget(Pages);
    PMain->setObjectName(QStringLiteral("PMain"));
    PanDockNext = new QStackedWidget(Pages);
    PanDockNext->setObjectName(QStringLiteral("PanDockNext"));
    // The first widget added to a QStackedWidget becomes its current one, so the wizard opens on
    // PMain.
    Pages->addWidget(PMain);
    Pages->addWidget(PanDockNext);

    SpbtnCad = NewButton(PMain, "SpbtnCad", "调入CAD");
    SpBtnDataSet = NewButton(PMain, "SpBtnDataSet", "数据转换");
    SpeedButton1 = NewButton(PMain, "SpeedButton1", "退出");
    Memo1 = new QPlainTextEdit(PMain);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit3 = Edit(PMain, "edit3", QStringLiteral("1"));
    edit4 = Edit(PMain, "edit4", QStringLiteral("1"));
    CBEnd = Box(PMain, "CBEnd", "到文件尾结束", true);
    CheckBox1 = Box(PMain, "CheckBox1", "Tab", false);
    CheckBox2 = Box(PMain, "CheckBox2", "分号", false);
    CheckBox3 = Box(PMain, "CheckBox3", "逗号", false);
    CheckBox4 = Box(PMain, "CheckBox4", "空格", true);
    CheckBox5 = Box(PMain, "CheckBox5", "其它", false);
    Edit5 = Edit(PMain, "Edit5", QString());
    CBSide = Edit(PMain, "CBSide", QString(), true);
    EdPcbW = Edit(PMain, "EdPcbW", QString(), true);
    EdPcbH = Edit(PMain, "EdPcbH", QString(), true);
    // The angle options act only on rows with a standard name, a role step 2 does not offer.
    ChkQselect = Box(PMain, "ChkQselect", "旋转指定标准名的元件", false);
    EdBzname = Edit(PMain, "EdBzname", QString());
    SpinAngle = new QSpinBox(PMain);
    SpinAngle->setObjectName(QStringLiteral("SpinAngle"));
    SpinAngle->setRange(0, 360);
    SpinAngle->setValue(90);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel0, 2);
    StatusBar1->addWidget(StatusPanel1, 1);

    // The fields were created as children of PMain; adding them to a group box's layout makes the
    // box their parent.
    auto *rangeBox = new QGroupBox(QStringLiteral("行范围"), PMain);
    auto *range = new QGridLayout(rangeBox);
    range->addWidget(new QLabel(QStringLiteral("开始行"), rangeBox), 0, 0);
    range->addWidget(edit3, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("结束行"), rangeBox), 1, 0);
    range->addWidget(edit4, 1, 1);
    range->addWidget(CBEnd, 2, 0, 1, 2);
    auto *delimBox = new QGroupBox(QStringLiteral("列分隔方式"), PMain);
    auto *delims = new QGridLayout(delimBox);
    delims->addWidget(CheckBox1, 0, 0);
    delims->addWidget(CheckBox2, 0, 1);
    delims->addWidget(CheckBox3, 1, 0);
    delims->addWidget(CheckBox4, 1, 1);
    delims->addWidget(CheckBox5, 2, 0);
    delims->addWidget(Edit5, 2, 1);
    auto *sideBox = new QGroupBox(QStringLiteral("PCB"), PMain);
    auto *side = new QGridLayout(sideBox);
    side->addWidget(new QLabel(QStringLiteral("面"), sideBox), 0, 0);
    side->addWidget(CBSide, 0, 1);
    side->addWidget(new QLabel(QStringLiteral("长(mm)"), sideBox), 1, 0);
    side->addWidget(EdPcbW, 1, 1);
    side->addWidget(new QLabel(QStringLiteral("宽(mm)"), sideBox), 2, 0);
    side->addWidget(EdPcbH, 2, 1);
    auto *angleBox = new QGroupBox(QStringLiteral("角度变换"), PMain);
    auto *angle = new QGridLayout(angleBox);
    angle->addWidget(ChkQselect, 0, 0, 1, 2);
    angle->addWidget(EdBzname, 1, 0);
    angle->addWidget(SpinAngle, 1, 1);

    auto *options = new QVBoxLayout;
    options->addWidget(rangeBox);
    options->addWidget(delimBox);
    options->addWidget(sideBox);
    options->addWidget(angleBox);
    options->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SpbtnCad);
    buttons->addWidget(SpBtnDataSet);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    auto *body = new QHBoxLayout;
    body->addWidget(Memo1, 1);
    body->addLayout(options);
    auto *main = new QVBoxLayout(PMain);
    main->addLayout(buttons);
    main->addLayout(body, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages, 1);
    layout->addWidget(StatusBar1);
    resize(860, 600);

    connect(SpbtnCad, &QPushButton::clicked, this, &TFrmCADImport::SpbtnCadClick);
    connect(SpBtnDataSet, &QPushButton::clicked, this, &TFrmCADImport::SpBtnDataSetClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmCADImport::SpeedButton1Click);
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &TFrmCADImport::ShowCaretPosition);
    connect(CBEnd, &QCheckBox::toggled, this, [this] { RefreshEndLine(); });
    // The pale yellow background marks the field as locked. Unticking keeps the text typed so far,
    // so ticking the box again brings it back into use.
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        Edit5->setEnabled(on);
        Edit5->setStyleSheet(on ? QString() : QStringLiteral("background-color: #FFFFE1;"));
    });
    // The toggled signal comes only with a change, and CheckBox5 starts unticked, so the locked
    // look has to be set by hand once. The same holds for the end line, as CBEnd was ticked before
    // its slot was connected.
    Edit5->setEnabled(false);
    Edit5->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));
    RefreshEndLine();

    // The steps, docked in the panel; step 2 on top.
    m_step4 = new TFrmCADImport4(this, PanDockNext);
    m_step3 = new TFrmCADImport3(this, PanDockNext);
    m_step2 = new TFrmCADImport2(this, PanDockNext);
    PanDockNext->addWidget(m_step4);
    PanDockNext->addWidget(m_step3);
    PanDockNext->addWidget(m_step2);
    // Step 4 was added first and is therefore the current page until this call.
    PanDockNext->setCurrentWidget(m_step2);
    // Called directly so that the side name and the board size are filled in before the window is
    // shown. Within the constructor the call runs this class's own version.
    FormShow();
}

TFrmCADImport::~TFrmCADImport() = default;

void TFrmCADImport::FormShow()
{
    TBaseForm::FormShow();
    // With no side data the three fields keep the text they have.
    if (TSideDataManage *doc = gSideDataManage) {
        CBSide->setText(doc->SideName);
        EdPcbW->setText(QString::number(doc->PcbWidthMm));
        EdPcbH->setText(QString::number(doc->PcbHeightMm));
    }
}

void TFrmCADImport::RefreshEndLine()
{
    // While CBEnd is ticked, edit4 shows the number of lines in the viewer and is locked. An empty
    // document still counts one block, so the field then shows 1. After unticking, the last count
    // stays as the start value for typing.
    if (CBEnd->isChecked())
        edit4->setText(QString::number(Memo1->document()->blockCount()));
    edit4->setEnabled(!CBEnd->isChecked());
}

CadImport::CadDelimiters TFrmCADImport::Delimiters() const
{
    CadImport::CadDelimiters d;
    d.tab = CheckBox1->isChecked();
    d.semicolon = CheckBox2->isChecked();
    d.comma = CheckBox3->isChecked();
    d.space = CheckBox4->isChecked();
    d.other = CheckBox5->isChecked();
    // The text is copied whether or not CheckBox5 is ticked; the flag other tells the two cases
    // apart.
    d.otherText = Edit5->text();
    return d;
}

void TFrmCADImport::SpbtnCadClick()
{
    // The window carries the stays-on-top hint and could cover the file dialog.
    WidgetHelpers::SetNotTopmost(this);
    const QString file = TheDialogs().ChooseOpenFile(SpbtnCad->text(), QString(),
                                                     QStringLiteral("文本文件(*.txt);;所有文件(*.*)"));
    // A cancelled dialog gives an empty name, and the file loaded before stays in place.
    if (!file.isEmpty())
        LoadCadFile(file);
}

void TFrmCADImport::LoadCadFile(const QString &fileName)
{
    // Stored before the read is tried, so after a failed read the old file cannot be converted
    // while the viewer is empty.
    m_fileName = fileName;
    StatusPanel0->setText(CadFileText() + fileName);
    QString text;
    // A file that cannot be read shows nothing; converting it then reports no data.
    if (CadImport::ReadCadText(fileName, text)) {
        // A closing line feed would show as one more empty line and raise the end line: "a\nb\n"
        // makes three blocks, without the last feed two. Only one feed is removed, so further
        // blank lines at the end still count.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        Memo1->setPlainText(text);
    } else {
        Memo1->clear();
    }
    // Both calls need the new text in place: the end line comes from its block count, and the
    // caret panel is filled without waiting for a cursor signal.
    RefreshEndLine();
    ShowCaretPosition();
}

void TFrmCADImport::ShowCaretPosition()
{
    const QTextCursor cursor = Memo1->textCursor();
    StatusPanel1->setText(
        FormatMessage(Msg("S2090"), {cursor.blockNumber() + 1, cursor.positionInBlock() + 1}));
}

void TFrmCADImport::SpBtnDataSetClick()
{
    StatusPanel1->clear();
    const CadImport::CadDelimiters delimiters = Delimiters();
    // The checks run before anything is split, so a refused click leaves m_cad and the column
    // count as they were.
    if (!CadImport::DelimitersChosen(delimiters)) {
        gPublicFunc.ShowDialog(Msg("S2092"), kDialogError);
        return;
    }
    if (m_fileName.isEmpty()) {
        gPublicFunc.ShowDialog(Msg("S2093"), kDialogWarning);
        return;
    }
    // Text that is not a number becomes 0. With first = 5 and an empty end field, last is 0 and
    // the range test below ends the click without a message. That test is skipped while CBEnd is
    // ticked, as the end of the file then closes the range.
    const int first = edit3->text().trimmed().toInt();
    const int last = edit4->text().trimmed().toInt();
    if (!CBEnd->isChecked() && last < first)
        return;
    int columns = 1;
    // The split gets the file name and not the viewer's text, so the file is read again here. The
    // number of columns comes back through the last argument.
    CadImport::SplitCadLine(m_fileName, first, last, CBEnd->isChecked(), delimiters, m_cad, columns);
    if (m_cad.DataSet().IsEmpty()) {
        gPublicFunc.ShowDialog(Msg("S2093"), kDialogWarning);
        return;
    }
    // Must be set before Button4Click, which reads ColumnCount() to decide which grid columns to
    // hide.
    m_columnCount = columns;
    m_step2->Button4Click();
    ShowStep(m_step2);
}

void TFrmCADImport::SpeedButton1Click()
{
    if (gPublicFunc.ShowDialog(Msg("S2340"), kDialogYesNo))
        close();
}

void TFrmCADImport::ShowMainPage()
{
    Pages->setCurrentWidget(PMain);
}

void TFrmCADImport::ShowStep(QWidget *step)
{
    // The step is chosen inside the panel before the panel comes to the front, so the former step
    // does not show in between. When the wizard is already past the first page, the second call
    // changes nothing. The widget must be one of those added to PanDockNext.
    PanDockNext->setCurrentWidget(step);
    Pages->setCurrentWidget(PanDockNext);
}

void TFrmCADImport::ActFileImportCadExecute(QWidget *parent)
{
    if (gTestRunning.load() || !gProgramOpen.load() || !gSideDataManage)
        return;
    if (WidgetHelpers::IsFormOpen(QStringLiteral("FrmStandardLink"))) {
        QString caption;
        // The message names the menu entry of the window that blocks the import. The "&" that
        // marks a shortcut letter is removed, so "&Link" becomes "Link". Without a parent or
        // without that action the quotes stay empty.
        if (parent)
            if (auto *action = parent->findChild<QAction *>(QStringLiteral("ActEditNormalPicLib")))
                caption = action->text().remove(QLatin1Char('&'));
        gPublicFunc.ShowTimedMessage(Msg("S2464") + QLatin1Char('"') + caption + QLatin1Char('"'));
        return;
    }
    if (!gPublicFunc.EnsureMarkCorrected())
        return;
    TSideDataManage &doc = *gSideDataManage;
    // One mark of the current side that is not found ends the call without a message. Marks with a
    // negative MarkID and marks of other sides do not count, and a side without marks passes.
    for (const TMarkData &mark : doc.Marks)
        if (mark.MarkID >= 0 && mark.SideName == doc.SideName && !mark.Found)
            return;
    // exec() returns when the window is closed, so this local object keeps the raw table and the
    // steps alive for one run, and the next import starts with a new one.
    TFrmCADImport form(parent);
    form.exec();
}

/*
 * Asks for a work order and, where the line entry is switched on, a line name picked from a list
 * that grows with use. FormShow loads the list from a dataset file into CdsLine and from there
 * into CbLine; BitBtn1Click adds a name not yet known and writes the file back. SetLineVisible
 * therefore has to be called before the form is shown, or the list is not loaded. The work order
 * is neither checked nor stored here.
 */
#include "results/FrmInputInfo.h"
#include "results/FormTexts.h"

#include "foundation/WidgetHelpers.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "platform/dataset/ClientDataSet.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcInputInfo, "aoi.review.workorder")

namespace {

const FormText kTexts[] = {
    {"Caption", {"输入", "Input", "輸入", "入力"}},
    {"Workingpaper", {"工单", "Working Order", "工單", "作業指示"}},
    {"Line", {"线别", "Line", "線別", "ライン"}},
    {"Station", {"站别", "station", "站別", "ステーション"}},
    {"EmpID", {"工号", "OperID", "工號", "社員番号"}},
    {"OK", {"确定", "OK", "確定", "OK"}},
    {"Cancel", {"取消", "Cancel", "取消", "キャンセル"}},
};

const QString kLineName = QStringLiteral("LineName");

} // namespace

QString LineNameFile()
{
    return QDir(gAppPath).filePath(QStringLiteral("LineName.cds"));
}

TFrmInputInfo::TFrmInputInfo(QWidget *parent) : TBaseForm(parent), CdsLine(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmInputInfo"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    LblWorkingpaper = new QLabel(this);
    Edt_Workingpaper = new QLineEdit(this);
    Edt_Workingpaper->setObjectName(QStringLiteral("Edt_Workingpaper"));
    Edt_Workingpaper->setMinimumWidth(200);
    LblLine = new QLabel(this);
    LblLine->setObjectName(QStringLiteral("LblLine"));
    CbLine = new QComboBox(this);
    CbLine->setObjectName(QStringLiteral("CbLine"));
    CbLine->setEditable(true);
    // New names can be typed, but pressing Enter does not put them into the list; they enter it
    // through BitBtn1Click and show up at the next FormShow.
    CbLine->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(LblWorkingpaper, Edt_Workingpaper);
    form->addRow(LblLine, CbLine);
    root->addLayout(form);

    // These three entries exist but stay hidden with their panel, so their row labels are fixed
    // and Retranslate leaves them out.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *hidden = new QFormLayout(Panel1);
    Edt_Station = new QLineEdit(Panel1);
    Edt_Station->setObjectName(QStringLiteral("Edt_Station"));
    Edt_EmpID = new QLineEdit(Panel1);
    Edt_EmpID->setObjectName(QStringLiteral("Edt_EmpID"));
    Edt_Line = new QLineEdit(Panel1);
    Edt_Line->setObjectName(QStringLiteral("Edt_Line"));
    hidden->addRow(QStringLiteral("Station"), Edt_Station);
    hidden->addRow(QStringLiteral("EmpID"), Edt_EmpID);
    hidden->addRow(QStringLiteral("Line"), Edt_Line);
    Panel1->hide();
    root->addWidget(Panel1);

    WidgetHelpers::AddOkCancelRow(this, root, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    CdsLine->FieldDefs().Add(kLineName, ftString, 100);
    ApplyLanguage();
    Retranslate();
}

TFrmInputInfo::~TFrmInputInfo() = default;

QString TFrmInputInfo::Text(const QString &id) const
{
    return FormTextOrId(kTexts, id, siLang1->ActiveLanguage());
}

void TFrmInputInfo::Retranslate()
{
    setWindowTitle(Text(QStringLiteral("Caption")));
    LblWorkingpaper->setText(Text(QStringLiteral("Workingpaper")));
    LblLine->setText(Text(QStringLiteral("Line")));
    BitBtn1->setText(Text(QStringLiteral("OK")));
    BitBtn2->setText(Text(QStringLiteral("Cancel")));
}

void TFrmInputInfo::SetLineVisible(bool visible)
{
    // Kept as a separate flag because a widget's isVisible is false as long as its window is not
    // shown, whatever was set here.
    m_lineVisible = visible;
    CbLine->setVisible(visible);
    LblLine->setVisible(visible);
}

bool TFrmInputInfo::LineVisible() const
{
    return m_lineVisible;
}

void TFrmInputInfo::FormShow()
{
    TBaseForm::FormShow();
    Retranslate();
    if (!m_lineVisible)
        return;
    const QString fileName = LineNameFile();
    QString why;
    bool loaded = false;
    if (QFileInfo::exists(fileName)) {
        // A file that loads but has no LineName field counts as unreadable too. A file that does
        // not exist gives no warning and simply leads to an empty list.
        loaded = CdsLine->LoadFromFile(fileName, &why) && CdsLine->FindField(kLineName);
        if (!loaded)
            qCWarning(lcInputInfo) << "line names unreadable, starting an empty list:" << fileName << why;
    }
    if (!loaded) {
        // A failed load may have left the table open or with other fields, so it is closed and its
        // definitions are rebuilt before the empty table is created.
        CdsLine->Close();
        CdsLine->FieldDefs().Clear();
        CdsLine->FieldDefs().Add(kLineName, ftString, 100);
        CdsLine->CreateDataSet();
    }
    // clear() also wipes the typed text, and the first addItem would select that name. Putting the
    // old text back keeps the user's entry, even one not in the list, and leaves an empty entry
    // empty.
    const QString current = CbLine->currentText();
    CbLine->clear();
    for (CdsLine->First(); !CdsLine->Eof(); CdsLine->Next())
        CbLine->addItem(CdsLine->FieldByName(kLineName)->AsString());
    CbLine->setCurrentText(current);
}

void TFrmInputInfo::BitBtn1Click()
{
    const QString line = CbLine->currentText();
    // Without an open table, as when FormShow skipped the loading, there is nothing to compare
    // with or add to, and the dialog just closes with OK.
    if (m_lineVisible && !line.isEmpty() && CdsLine->Active()) {
        bool known = false;
        // The comparison is exact, with case and blanks counting: after "Line1", an entry "line1"
        // is added as a second name.
        for (CdsLine->First(); !CdsLine->Eof() && !known; CdsLine->Next())
            known = CdsLine->FieldByName(kLineName)->AsString() == line;
        if (!known) {
            CdsLine->Append();
            CdsLine->FieldByName(kLineName)->SetAsString(line);
            CdsLine->Post();
            QString why;
            // A failed write is only logged; the name stays in CdsLine and the dialog is still
            // accepted, so a read-only folder does not hold up the user.
            if (!CdsLine->SaveToFile(LineNameFile(), &why))
                qCWarning(lcInputInfo) << "line names not written:" << LineNameFile() << why;
        }
    }
    accept();
}

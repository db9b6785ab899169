/*
 * Lets the user pick a row of the shared program list, see its picture and delete the program. The
 * window works directly on gdsProgList: the filter boxes set that table's filter, a DataSetModel
 * shows it in the grid, and a change of current row redraws the picture. Confirming asks first,
 * then removes the program's files, and takes the row out and saves the list only when no file is
 * reported as failed. The filter is on the shared table itself, so the destructor has to clear it
 * again for the other users of the list.
 */
#include "editor/FrmFileDel.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmFileGrid.h"
#include "editor/ProgramFileRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsProgList.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "vision/PictureCodecs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

using namespace ProgramFileRules;

TFrmFileDel::TFrmFileDel(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmFileDel"));
    setWindowTitle(QStringLiteral("程序删除"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    // The boxes get their start values here, before the connections below, so filling them does
    // not run ApplyFilter. The range starts 30 days back.
    MakeListFilterBoxes(this, 30, DtpFrom, DtpTo, CboType);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(200, 200);
    Image1->setAlignment(Qt::AlignCenter);
    BtnConfirm = new QPushButton(QStringLiteral("删除"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *layout = new QGridLayout(this);
    auto *filter = new QHBoxLayout;
    filter->addWidget(DtpFrom);
    filter->addWidget(DtpTo);
    filter->addWidget(CboType);
    layout->addLayout(filter, 0, 0, 1, 2);
    layout->addWidget(DBGrid1, 1, 0);
    layout->addWidget(Image1, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons, 2, 0, 1, 2);

    // With no program list the source gets a null data set, and each method tests gdsProgList
    // before using it.
    m_source = std::make_unique<TDataSource>(gdsProgList ? &gdsProgList->DataSet() : nullptr);
    m_model = new DataSetModel(m_source.get(), this);
    FollowTableRow(DBGrid1, m_model);
    connect(m_model, &DataSetModel::currentRowChanged, this, &TFrmFileDel::ShowPicture);
    connect(DtpFrom, &QDateEdit::dateChanged, this, &TFrmFileDel::ApplyFilter);
    connect(DtpTo, &QDateEdit::dateChanged, this, &TFrmFileDel::ApplyFilter);
    connect(CboType, &QComboBox::currentIndexChanged, this, &TFrmFileDel::ApplyFilter);
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmFileDel::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmFileDel::reject);
    // Runs after the model and the signals are in place, so the first filtered row also gets its
    // picture.
    ApplyFilter();
    resize(720, 420);
}

TFrmFileDel::~TFrmFileDel()
{
    // The grid and the source let go of the table before its filter is cleared, so that change
    // does not reach a half-destroyed window. It also matters that m_source, a member, is
    // destroyed before m_model, a child object that the base destructor deletes later.
    DBGrid1->setModel(nullptr);
    m_source->SetDataSet(nullptr);
    if (gdsProgList)
        gdsProgList->SetFilter(QString());
}

void TFrmFileDel::ApplyFilter()
{
    if (!gdsProgList || !gdsProgList->Active())
        return;
    gdsProgList->SetFilter(ListFilter(DtpFrom->date(), DtpTo->date(), CboType->currentText()));
    gdsProgList->First();
    // Called directly, so the picture is right even if the move to the first row raises no row
    // change.
    ShowPicture();
}

void TFrmFileDel::ShowPicture()
{
    Bitmap24 picture;
    // A missing list, an empty list, a failed read and an empty picture all clear the label.
    // Otherwise the picture is fitted with its proportions kept: 400 by 200 becomes 200 by 100 in
    // the 200 by 200 label.
    if (gdsProgList && gdsProgList->HasRecords() && gdsProgList->GetSlt(picture) && !picture.IsEmpty())
        Image1->setPixmap(QPixmap::fromImage(ToQImage(picture)).scaled(Image1->size(), Qt::KeepAspectRatio));
    else
        Image1->clear();
}

void TFrmFileDel::BtnConfirmClick()
{
    if (!gdsProgList || !gdsProgList->HasRecords())
        return;
    // Keeps a second click from starting another deletion while the question or the wait window is
    // up; the last line of the method enables it again.
    BtnConfirm->setEnabled(false);
    const QString listFile = AppFile(QStringLiteral("MyProgList.cds"));
    const QString name = gdsProgList->GetFieldValue(QStringLiteral("ProgName")).toString();
    // A row without a name has no program files to look for, so just the row goes, without a
    // question.
    if (name.isEmpty()) {
        gdsProgList->Delete();
        gdsProgList->SaveToFile(listFile);
    } else if (gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2371")) + QStringLiteral("[") + name +
                                          QStringLiteral("]"),
                                      kDialogYesNo)) {
        gPublicFunc.ShowWaitWindow(gPublicFunc.GetMsgText(QStringLiteral("S2468")), true);
        const QStringList failed = DeleteProgramFiles(name, gOfflineStation.load());
        if (failed.isEmpty()) {
            gdsProgList->Delete();
            gdsProgList->SaveToFile(listFile);
        }
        gPublicFunc.ShowWaitWindow(QString(), false);
        // A file that could not be removed keeps the program listed and is named.
        if (!failed.isEmpty())
            gPublicFunc.ShowDialog(FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S4032")), {failed.join(QStringLiteral(", "))}),
                                   kDialogError);
    }
    ShowPicture();
    BtnConfirm->setEnabled(true);
}

/*
 * Builds the folder tree and its three buttons and keeps the buttons in step with the tree. A
 * change of the current row runs SelectionChanged, which asks IsPickablePath whether the folder
 * may be used; the confirm and new handlers ask again before they act. Confirm stores its result
 * in m_path before it accepts the dialog, so a caller reads Path() after the dialog has closed. A
 * newly made folder goes through SelectPath, which makes it the current row.
 */
#include "editor/FrmGetDir.h"

#include "editor/ProgramFileRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace ProgramFileRules;

TFrmGetDir::TFrmGetDir(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmGetDir"));
    setWindowTitle(QStringLiteral("选取目录"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);

    BtnConfirm = new QPushButton(QStringLiteral("确定"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnNew = new QPushButton(QStringLiteral("新建"), this);
    BtnNew->setObjectName(QStringLiteral("BtnNew"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {BtnConfirm, BtnNew, BtnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ShellTreeView1);
    layout->addLayout(buttons);

    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmGetDir::SelectionChanged);
    connect(ShellTreeView1, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const QString path = m_model->filePath(index);
        // A double click confirms a folder that has no sub-folders, hidden ones counted; on any
        // other folder it is left to the tree's own expanding.
        if (QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            BtnConfirmClick();
    });
    connect(BtnConfirm, &QPushButton::clicked, this, &TFrmGetDir::BtnConfirmClick);
    connect(BtnNew, &QPushButton::clicked, this, &TFrmGetDir::BtnNewClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmGetDir::reject);
    // No row is current yet, so the first state of the buttons comes from an empty path.
    SelectionChanged();
    resize(360, 420);
}

QString TFrmGetDir::SelectedPath() const
{
    const QModelIndex index = ShellTreeView1->currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}

void TFrmGetDir::SelectPath(const QString &path)
{
    const QModelIndex index = m_model->index(path);
    // A path the model does not know leaves the present selection as it is.
    if (!index.isValid())
        return;
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
}

void TFrmGetDir::SelectionChanged()
{
    const bool pickable = IsPickablePath(SelectedPath());
    BtnConfirm->setEnabled(pickable);
    BtnNew->setEnabled(pickable);
}

void TFrmGetDir::BtnConfirmClick()
{
    const QString path = SelectedPath();
    // The double click comes here without passing the button's enabled state, and isDir turns down
    // a folder that has gone since the tree read it.
    if (!IsPickablePath(path) || !QFileInfo(path).isDir())
        return;
    m_path = FolderResult(path);
    accept();
}

void TFrmGetDir::BtnNewClick()
{
    const QString parent = SelectedPath();
    if (!IsPickablePath(parent))
        return;
    QString name;
    if (!gPublicFunc.InputBox(gPublicFunc.GetMsgText(QStringLiteral("S1957")), name))
        return;
    QString created;
    const QString refusal = CreateUpperFolder(parent, name, created);
    // This id is itself the message to show. Any other refusal is wrapped as S2365, full path,
    // S2366, with the name as it would be created: " abc " is reported as ABC.
    if (refusal == QLatin1String("S1477")) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(refusal));
        return;
    }
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2365")) + QDir(parent).filePath(name.trimmed().toUpper()) +
                                   gPublicFunc.GetMsgText(QStringLiteral("S2366")),
                               kDialogError);
        return;
    }
    if (created.isEmpty())
        return;
    SelectPath(created);
}

/*
 * Asks the user for one of four camera resolutions and hands the choice back as pixels per mm.
 * RegisterResolvingPowerDialog installs a function that opens the dialog; the constructor
 * preselects the item recommended for the machine, and OK passes the checked item through
 * PixelsPerMm to the asker's output argument. The item index links the button texts to the rules
 * in SystemInfoRules.
 */
#include "machine/FrmResolvingPower.h"

#include "foundation/OldProgramResolution.h"
#include "foundation/core/MessageTable.h"
#include "machine/SystemInfoRules.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace SystemInfoRules;

TFrmResolvingPower::TFrmResolvingPower(double machinePixelsPerMm, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmResolvingPower"));
    // The dialog deletes itself on closing, so it has to be created with new and must not be
    // touched after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    const bool english = gLanguage.load() == 2;
    setWindowTitle(english ? QStringLiteral("Database upgrade hint") : QString::fromUtf8("数据库升级提示"));
    RdgResolvingPower = new QGroupBox(this);
    RdgResolvingPower->setObjectName(QStringLiteral("RdgResolvingPower"));
    auto *items = new QVBoxLayout(RdgResolvingPower);
    // The order is fixed by the item numbers of the rules: item 0 is "25 um", item 3 is "10 um".
    // Reordering the texts alone would make a button stand for another resolution.
    const char *texts[] = {"25 um", "20 um", "15 um", "10 um"};
    for (size_t i = 0; i < Items.size(); ++i) {
        Items[i] = new QRadioButton(QString::fromLatin1(texts[i]), RdgResolvingPower);
        Items[i]->setObjectName(QStringLiteral("RdgResolvingPower%1").arg(i));
        items->addWidget(Items[i]);
    }
    // Used directly as an index into Items, so it has to lie in 0..3.
    const int selected = RecommendedResolutionItem(machinePixelsPerMm, 0);
    Items[static_cast<size_t>(selected)]->setChecked(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText((english ? QStringLiteral("Recommended for this machine:")
                             : QString::fromUtf8("当前机器分辨率推荐使用:")) +
                    QStringLiteral("(") + Items[static_cast<size_t>(selected)]->text() + QStringLiteral(")"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setText(english ? QStringLiteral("The multi-resolution function needs the database upgrade; the "
                                             "default setting is recommended.")
                            : QString::fromUtf8("多分辨率功能需要升级数据库，建议使用默认设置。"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(english ? QStringLiteral("Cancel") : QString::fromUtf8("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmResolvingPower::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmResolvingPower::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RdgResolvingPower);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
}

// Gives -1 if nothing is checked. The constructor checks one button, and radio buttons with the
// same parent exclude each other, so a click moves the choice but does not clear it.
int TFrmResolvingPower::SelectedItem() const
{
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

double TFrmResolvingPower::PixelsPerMm() const
{
    return PixelsPerMmOfItem(SelectedItem());
}

void RegisterResolvingPowerDialog()
{
    SetOldProgramResolutionAsker([](double machinePixelsPerMm, double &chosen) {
        auto *form = new TFrmResolvingPower(machinePixelsPerMm, QApplication::activeWindow());
        // The dialog is gone once exec returns (it frees itself when closed).
        QObject::connect(form, &QDialog::accepted, form, [form, &chosen] { chosen = form->PixelsPerMm(); });
        // exec() blocks until the answer, so the reference to chosen held by the handler is still
        // valid when OK writes to it. Cancel returns false and leaves chosen as it was passed in.
        return form->exec() == QDialog::Accepted;
    });
}

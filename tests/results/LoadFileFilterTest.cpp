/*
 * Checks the dialog that chooses a machine, and optionally a program, before review history is
 * loaded. The fixture builds a folder with one subfolder per machine and side pictures under
 * "slt"; the dialog is given that folder before it is shown, and its tables, panels and preview
 * are then compared with the files. The last test reaches the dialog through the review window,
 * where it runs modally and is answered from a timer.
 */
#include "results/FrmLoadFileFilter.h"
#include "results/FrmNgCheck.h"
#include "results/FrmReviewHistory.h"

#include "foundation/core/MessageTable.h"
#include "platform/dataset/Field.h"
#include "tests/support/ReviewFixtures.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

// The condition dialog of the history load on a fixture NG folder.

namespace {

// Writes a plain JPEG whatever the case of the file's extension. The ASSERT leaves only this
// helper, so the caller goes on after a failed save, though the test is still marked as failed.
void Picture(const QString &folder, const QString &name, int width = 200, int height = 100)
{
    QDir().mkpath(folder);
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + name, "JPG"));
}

// Lists the program table as "name/side". It moves the dialog's own cursor and therefore puts it
// back on the first row, so that later checks find the first program current.
QStringList Programs(TFrmLoadFileFilter &dialog)
{
    QStringList rows;
    for (dialog.CdsProg.First(); !dialog.CdsProg.Eof(); dialog.CdsProg.Next())
        rows << dialog.CdsProg.FieldByName(QStringLiteral("ProgName"))->AsString() +
                    QLatin1Char('/') + dialog.CdsProg.FieldByName(QStringLiteral("SideName"))->AsString();
    dialog.CdsProg.First();
    return rows;
}

class LoadFileFilterTest : public ::testing::Test
{
protected:
    TempFolder dir;
    QString Root() const { return dir.path() + QStringLiteral("/NG/"); }
    void SetUp() override
    {
        // The letter before the extension is the side, T or B. The names cover one program with
        // two sides, an upper-case extension that is not listed, and a quote inside a name.
        Picture(Root() + QStringLiteral("AOI-1/slt"), QStringLiteral("ABC12T.jpg"), 1600, 800);
        Picture(Root() + QStringLiteral("AOI-1/slt"), QStringLiteral("ABC12B.jpg"));
        Picture(Root() + QStringLiteral("AOI-1/slt"), QStringLiteral("XYZ9T.JPG"));
        Picture(Root() + QStringLiteral("AOI-1/slt"), QStringLiteral("O'NEILT.jpg"));
        QDir().mkpath(Root() + QStringLiteral("AOI-2"));
    }
};

TEST_F(LoadFileFilterTest, MachinesProgramsAndPreview)
{
    TFrmLoadFileFilter dialog(2);
    // The folder is set without its final slash on purpose; the dialog adds it, as the comparison
    // with Root() shows.
    dialog.NgFolder = dir.path() + QStringLiteral("/NG");
    dialog.show();
    EXPECT_EQ(dialog.NgFolder, Root());
    ASSERT_EQ(dialog.CDSMachine.RecordCount(), 2);
    EXPECT_FALSE(dialog.PProg->isVisible());
    EXPECT_EQ(dialog.DTStartDate->date(), QDate::currentDate());
    EXPECT_EQ(dialog.DTStartTime->time(), QTime(0, 0, 0));
    EXPECT_EQ(dialog.DTEndTime->time(), QTime(23, 59, 59));
    EXPECT_EQ(dialog.height(), TFrmLoadFileFilter::kPanelHeight + 3);
    dialog.CB->click();
    EXPECT_TRUE(dialog.PProg->isVisible());
    // ABC12T.jpg and ABC12B.jpg give one row with the side listed first; XYZ9T.JPG none.
    const QStringList rows = Programs(dialog);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ABC12/B"), QStringLiteral("O'NEIL/T")}));
    // The preview of the current program: at most 348 high, inside the dialog.
    EXPECT_FALSE(dialog.ImgBox->isHidden());
    EXPECT_EQ(dialog.height(), TFrmLoadFileFilter::kPanelHeight + 352);
    const QSize preview = dialog.Img->pixmap().size();
    EXPECT_LE(preview.height(), TFrmLoadFileFilter::kPreviewHeight);
    EXPECT_LE(preview.width(), dialog.width());
    // A filter with a quote in it; blanks show all again.
    dialog.Edt_Prog->setText(QStringLiteral("'NEI"));
    // The text may match anywhere in a name, and its quote must not break the filter expression:
    // "'NEI" finds O'NEIL, and "12" below finds ABC12.
    dialog.Button1->click();
    EXPECT_EQ(Programs(dialog), QStringList{QStringLiteral("O'NEIL/T")});
    dialog.Edt_Prog->setText(QStringLiteral("12"));
    dialog.Button1->click();
    EXPECT_EQ(Programs(dialog), QStringList{QStringLiteral("ABC12/B")});
    dialog.Edt_Prog->setText(QStringLiteral("   "));
    dialog.Button1->click();
    EXPECT_EQ(Programs(dialog).size(), 2);
    // The picture is saved only when the environment variable names a folder; a normal run skips
    // this step.
    if (qEnvironmentVariableIsSet("AOI_SCREENSHOT")) {
        QCoreApplication::processEvents();
        dialog.grab().save(qEnvironmentVariable("AOI_SCREENSHOT") + QStringLiteral("/load-file-filter.png"));
    }
    // The other machine has no side pictures: no programs, no preview.
    dialog.CDSMachine.Last();
    // Moving the machine cursor is enough to reload the program list; no button is needed.
    EXPECT_EQ(dialog.CdsProg.RecordCount(), 0);
    EXPECT_TRUE(dialog.ImgBox->isHidden());
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.SelectedMachine, QStringLiteral("AOI-2"));
    // Unchecked: the program panel and preview go.
    dialog.CB->click();
    EXPECT_FALSE(dialog.PProg->isVisible());
}

TEST_F(LoadFileFilterTest, MissingFolderGivesNoMachine)
{
    TFrmLoadFileFilter dialog(1);
    dialog.NgFolder = dir.path() + QStringLiteral("/none/");
    dialog.show();
    EXPECT_EQ(dialog.CDSMachine.RecordCount(), 0);
    // The dialog can be accepted without any machine, so its caller must be ready for an empty
    // SelectedMachine along with an Accepted result.
    dialog.BitBtn1->click();
    EXPECT_TRUE(dialog.SelectedMachine.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// With NgSaveProgNameDir the review window's history load opens the dialog with CB checked and
// locked; Cancel loads nothing.
TEST(LoadFileFilterWindow, ProgramFolderLocksTheProgramChoice)
{
    reviewfixture::SpcDatabaseScope scope;
    ASSERT_TRUE(scope.Connected());
    // The settings are written before the window is set up, so that InitNgCheck can find them.
    reviewfixture::WriteReviewSettingsFile("[Set]\r\nNgSaveProgNameDir=1\r\n");
    TFrmNgCheck w;
    w.InMachineProgram = true;
    w.InitNgCheck();
    // Both flags start as the opposite of what is expected, so they cannot pass by chance if the
    // dialog does not appear.
    bool checked = false, enabled = true, seen = false;
    // The timer has to be set before the click: Button2Click stays inside the modal dialog until
    // it is closed, and the dialog's event loop is what runs this function. The locals captured by
    // reference are still alive at that point.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFrmLoadFileFilter *>(QApplication::activeModalWidget());
        // If some other window or none is active, the cast gives null and seen stays false, which
        // fails the test below.
        if (!dialog)
            return;
        seen = true;
        checked = dialog->CB->isChecked();
        enabled = dialog->CB->isEnabled();
        dialog->PProg->isVisible() ? dialog->reject() : dialog->reject();
    });
    w.History->Button2Click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(w.ReviewList.RecordCount(), 0);
}

} // namespace

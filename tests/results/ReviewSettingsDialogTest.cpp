// The review's settings dialog, the partner-address list, the work-order entry and the operator
// change, offscreen on real files of a program folder of their own and the embedded SPC database.

#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/core/MessageTable.h"
#include "machine/PartnerLink.h"
#include "platform/dataset/ClientDataSet.h"
#include "results/FrmInputInfo.h"
#include "results/FrmNgCheck.h"
#include "results/FrmRcvIP.h"
#include "results/FrmSPCOperator.h"
#include "results/FrmSetup.h"
#include "tests/support/ReviewFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

using reviewfixture::ReviewBoard;

// Answers the next modal window of type Dialog with steps; counts in seen whether one came.
template <typename Dialog> void WhenModal(std::function<void(Dialog &)> steps, int *seen = nullptr)
{
    QTimer::singleShot(0, [steps, seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<Dialog *>(modal)) {
            if (seen)
                ++*seen;
            steps(*dialog);
        } else if (modal) {
            modal->close();
        }
    });
}

// The settings file as written: section -> key -> raw value, spelled as stored.
QMap<QString, QMap<QString, QString>> StoredKeys(const QString &fileName)
{
    QMap<QString, QMap<QString, QString>> keys;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    QString section;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (const int eq = line.indexOf(QLatin1Char('=')); eq > 0)
            keys[section][line.left(eq)] = line.mid(eq + 1);
    }
    return keys;
}

class ReviewSettingsDialogTest : public ::testing::Test
{
protected:
    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
    int language = gLanguage.load();
    bool administrator = gIsAdministrator;
    QString partnerHost = gPartnerHost;
    QString productLine = gAoiSys.ProductLine;
    ScriptedDialogs dialogs;
    void SetUp() override
    {
        gLanguage = 2;
        SetDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetDialogs(nullptr);
        gLanguage = language;
        gIsAdministrator = administrator;
        gPartnerHost = partnerHost;
        gAoiSys.ProductLine = productLine;
    }
    std::unique_ptr<TFrmNgCheck> Window(const QByteArray &settings = QByteArray(), bool inMachine = true)
    {
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings);
        auto window = std::make_unique<TFrmNgCheck>();
        window->InMachineProgram = inMachine;
        return window;
    }
    int TimedMessages(const QString &text) const
    {
        int n = 0;
        for (const ScriptedDialogs::Call &call : dialogs.Calls())
            n += call.what == ScriptedDialogs::What::TimedMessage && call.text == text ? 1 : 0;
        return n;
    }
};

} // namespace

// Every key edited in the dialog lands in its section with its spelling and value, and reads back.
TEST_F(ReviewSettingsDialogTest, EveryKeyIsWrittenToItsSection)
{
    reviewfixture::WriteReviewSettingsFile("[Set]\r\nSaveToDB=1\r\n");
    TFrm_Setup setup(true);
    QMap<QString, QString> expected; // key -> raw value written
    int n = 0;
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        const QString key = QString::fromLatin1(k.key);
        SCOPED_TRACE(key.toStdString());
        QWidget *editor = setup.Editor(key);
        ASSERT_NE(editor, nullptr);
        ++n;
        if (auto *check = qobject_cast<QCheckBox *>(editor)) {
            const bool value = !check->isChecked();
            check->setChecked(value);
            expected[key] = value ? QStringLiteral("1") : QStringLiteral("0");
        } else if (editor == setup.CbCsvFormat) {
            setup.CbCsvFormat->setCurrentIndex(ChoiceOfCsvFormat(7));
            expected[key] = QStringLiteral("7");
        } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->setValue(100 + n);
            expected[key] = QString::number(100 + n);
        } else if (auto *real = qobject_cast<QDoubleSpinBox *>(editor)) {
            real->setValue(55.5);
            expected[key] = QStringLiteral("55.5");
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            const bool folder = key == QLatin1String("Path") || key.endsWith(QLatin1String("Path"));
            const QString value = folder ? QStringLiteral("/data/f%1/").arg(n) : QStringLiteral("v%1").arg(n);
            edit->setText(folder ? QStringLiteral("\\data\\f%1").arg(n) : value);
            expected[key] = value;
        } else {
            FAIL() << "no known editor";
        }
    }
    ASSERT_TRUE(setup.BitBtn1Click());
    EXPECT_EQ(setup.result(), QDialog::Accepted);

    const auto stored = StoredKeys(ReviewSettingsFile());
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        const QString key = QString::fromLatin1(k.key);
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(stored.value(QString::fromLatin1(k.section)).contains(key));
        EXPECT_EQ(stored.value(QString::fromLatin1(k.section)).value(key), expected.value(key));
    }
    // What the review reads back is what was edited.
    const ReviewSettings back = LoadReviewSettings();
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        SCOPED_TRACE(k.key);
        std::visit([&](auto m) { EXPECT_EQ(back.*m, setup.Settings.*m); }, k.member);
    }
    EXPECT_EQ(back.CsvFormat, 7);
    EXPECT_EQ(back.NgOverTheMark, 55.5);
}

// Each CsvFormat 0 to 10 has one choice of its own and comes back unchanged through the dialog.
TEST_F(ReviewSettingsDialogTest, ExportChoicesRoundTrip)
{
    QSet<int> choices;
    for (int format = 0; format <= 10; ++format) {
        SCOPED_TRACE(format);
        const int choice = ChoiceOfCsvFormat(format);
        choices.insert(choice);
        EXPECT_EQ(CsvFormatOfChoice(choice), format);
        reviewfixture::WriteReviewSettingsFile("[Set]\r\nCsvFormat=" + QByteArray::number(format) + "\r\n");
        TFrm_Setup setup(false);
        EXPECT_EQ(setup.CbCsvFormat->currentIndex(), choice);
        ASSERT_TRUE(setup.BitBtn1Click());
        EXPECT_EQ(LoadReviewSettings().CsvFormat, format);
    }
    EXPECT_EQ(choices.size(), kCsvFormatChoices);
    EXPECT_EQ(CsvFormatOfChoice(-1), CsvFormatOfChoice(0));
    EXPECT_EQ(CsvFormatOfChoice(kCsvFormatChoices), CsvFormatOfChoice(0));
}

// Inside the machine program only an administrator opens the settings; outside anybody does.
TEST_F(ReviewSettingsDialogTest, SettingsNeedAnAdministratorInsideTheMachine)
{
    const QString s2298 = TheMessageTable().Text(QStringLiteral("S2298"));
    ASSERT_FALSE(s2298.isEmpty());
    struct Case
    {
        bool inMachine, administrator, opens;
    };
    for (const Case c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.inMachine << c.administrator);
        gIsAdministrator = c.administrator;
        auto w = Window(QByteArray(), c.inMachine);
        const int before = TimedMessages(s2298);
        int seen = 0;
        WhenModal<TFrm_Setup>(
            [&](TFrm_Setup &setup) {
                // Hidden or shown on their page, whichever page is on top.
                EXPECT_EQ(!setup.Cb_DispTestButton->isHidden(), c.inMachine);
                EXPECT_TRUE(setup.SPCDbSetup->isHidden());
                EXPECT_TRUE(setup.RadioGroup1->isHidden());
                EXPECT_TRUE(setup.CB_AutoBakup->isHidden());
                EXPECT_TRUE(setup.LblAutoBakup->isHidden());
                EXPECT_TRUE(setup.Edt_BakPath->isHidden());
                setup.reject();
            },
            &seen);
        w->Button3Click();
        QCoreApplication::processEvents(); // a timer left over when no dialog came
        EXPECT_EQ(seen, c.opens ? 1 : 0);
        EXPECT_EQ(TimedMessages(s2298) - before, c.opens ? 0 : 1);
    }
}

// With rows in the review list the dialog says SID_9 and the NG folder stays; with an empty list a
// new folder is taken (status panel 4), and the other settings are applied at once.
TEST_F(ReviewSettingsDialogTest, NgFolderChangesOnlyWithAnEmptyList)
{
    gIsAdministrator = true;
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows);
        auto w = Window("DispTestButton=0\r\nSavePass=0\r\n");
        ReviewBoard board;
        if (rows) {
            board.Build();
            w->AddBoardToReviewList(board.mqng, false);
            ASSERT_GT(w->ReviewList.RecordCount(), 0);
        }
        const QString folderBefore = w->NgFolder;
        const QString newFolder = dir.path() + QStringLiteral("/NewNg/");
        WhenModal<TFrm_Setup>([&](TFrm_Setup &setup) {
            EXPECT_EQ(!setup.LblPathHint->isHidden(), rows);
            if (rows)
                EXPECT_EQ(setup.LblPathHint->text(), QStringLiteral("Please clear the list before setting the path."));
            auto *path = qobject_cast<QLineEdit *>(setup.Editor(QStringLiteral("Path")));
            EXPECT_EQ(path->isReadOnly(), rows);
            path->setText(newFolder);
            qobject_cast<QCheckBox *>(setup.Editor(QStringLiteral("DispTestButton")))->setChecked(true);
            qobject_cast<QCheckBox *>(setup.Editor(QStringLiteral("SavePass")))->setChecked(true);
            qobject_cast<QLineEdit *>(setup.Editor(QStringLiteral("NetIP")))->setText(QStringLiteral("127.0.0.9"));
            setup.BitBtn1->click();
        });
        w->Button3Click();
        EXPECT_EQ(w->NgFolder, rows ? folderBefore : newFolder);
        EXPECT_TRUE(w->Panels[4]->text().endsWith(rows ? folderBefore : newFolder) || rows);
        if (!rows)
            EXPECT_EQ(w->Panels[4]->text(), QStringLiteral("File saving path:") + newFolder);
        EXPECT_TRUE(w->Settings.DispTestButton);
        EXPECT_FALSE(w->PButton->isHidden());
        EXPECT_FALSE(w->GbFilterNG->isHidden());
        EXPECT_EQ(gPartnerHost, QStringLiteral("127.0.0.9"));
    }
}

// A stored partner address is the program's partner address from the window's creation on; an
// empty one leaves the address as it was (the subnet broadcast).
TEST_F(ReviewSettingsDialogTest, StoredPartnerAddressAppliesAtCreation)
{
    const struct
    {
        QByteArray settings;
        QString expected;
    } cases[] = {
        {"NetIP= 127.0.0.7 \r\n", QStringLiteral("127.0.0.7")},
        {"NetIP=\r\n", QStringLiteral("192.0.2.255")},
        {"SaveToDB=1\r\n", QStringLiteral("192.0.2.255")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        gPartnerHost = QStringLiteral("192.0.2.255");
        const auto w = Window(c.settings);
        EXPECT_EQ(gPartnerHost, c.expected);
    }
}

// The partner list is written in the order of sid and read back, by the review window too; an
// address left empty is not kept.
TEST_F(ReviewSettingsDialogTest, PartnerListIsWrittenAndReadBack)
{
    TFrmRcvIP dialog;
    EXPECT_EQ(dialog.Grid->rowCount(), 0); // no SendIP.a yet
    dialog.SetRows({{QStringLiteral("10.0.0.2"), QStringLiteral("2"), false},
                    {QStringLiteral(""), QStringLiteral("5"), true},
                    {QStringLiteral("10.0.0.10"), QStringLiteral("10"), true},
                    {QStringLiteral("10.0.0.1"), QStringLiteral("1"), true}});
    ASSERT_TRUE(dialog.BitBtn1Click());
    QList<PartnerAddress> rows;
    ASSERT_TRUE(ReadPartnerList(PartnerListFile(), rows));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].SPCIP, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(rows[1].sid, QStringLiteral("2"));
    EXPECT_FALSE(rows[1].RcvFlag);
    EXPECT_EQ(rows[2].SPCIP, QStringLiteral("10.0.0.10"));
    EXPECT_TRUE(rows[2].RcvFlag);

    TFrmRcvIP again;
    ASSERT_EQ(again.Rows().size(), 3);
    EXPECT_EQ(again.Rows()[2].sid, QStringLiteral("10"));

    // The review window reads the same file into its partner table.
    gIsAdministrator = true;
    auto w = Window();
    WhenModal<TFrm_Setup>([](TFrm_Setup &setup) { setup.BitBtn1->click(); });
    w->Button3Click();
    ASSERT_EQ(w->CDSRcvIP->RecordCount(), 3);
    w->CDSRcvIP->First();
    EXPECT_EQ(w->CDSRcvIP->FieldByName(QStringLiteral("SPCIP"))->AsString(), QStringLiteral("10.0.0.1"));
    w->CDSRcvIP->Last();
    EXPECT_EQ(w->CDSRcvIP->FieldByName(QStringLiteral("SPCIP"))->AsString(), QStringLiteral("10.0.0.10"));

    // An unreadable list gives an empty grid and the file stays until OK.
    const QByteArray junk("not a dataset");
    dir.write(QStringLiteral("SendIP.a"), junk);
    TFrmRcvIP broken;
    EXPECT_EQ(broken.Grid->rowCount(), 0);
    QFile file(PartnerListFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), junk);
}

// The operator is found whatever the case of the name, the password must match exactly, and the
// review operator keeps the text as typed; a wrong entry leaves the dialog open without a message.
TEST_F(ReviewSettingsDialogTest, OperatorLoginChecksNameAndPassword)
{
    reviewfixture::SpcDatabaseScope scope;
    ASSERT_TRUE(scope.Connected());
    QSqlQuery insert(scope.Database());
    ASSERT_TRUE(insert.exec(QStringLiteral("DELETE FROM Operator")));
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO Operator (OperID, OperName, Psw) VALUES (?, ?, ?)")));
    for (const auto &[id, name, psw] : {std::tuple{1, "Ann", "Secret"}, std::tuple{2, "Bob", ""}}) {
        insert.addBindValue(id);
        insert.addBindValue(QString::fromLatin1(name));
        insert.addBindValue(QString::fromLatin1(psw));
        ASSERT_TRUE(insert.exec());
    }
    struct Case
    {
        const char *typed, *password;
        bool taken;
    };
    for (const Case c : {Case{"aNN", "Secret", true}, Case{" Ann ", "Secret", true}, Case{"Ann", "secret", false},
                         Case{"Ann", "", false}, Case{"Bob", "", true}, Case{"Carl", "", false}}) {
        SCOPED_TRACE(c.typed);
        TFrmSPCOperator login;
        ASSERT_TRUE(login.FormShow());
        EXPECT_EQ(login.DBLCOper->count(), 2);
        EXPECT_EQ(login.DBLCOper->currentText(), QStringLiteral("Ann"));
        login.DBLCOper->setCurrentText(QString::fromLatin1(c.typed));
        login.Edt_Psw->setText(QString::fromLatin1(c.password));
        EXPECT_EQ(login.BitBtn1Click(), c.taken);
        EXPECT_EQ(login.result(), c.taken ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(login.ReviewOperator, c.taken ? QString::fromLatin1(c.typed) : QString());
        EXPECT_EQ(login.Edt_Psw->text(), QString::fromLatin1(c.password));
    }
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(TFrmSPCOperator().windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowStaysOnTopHint);

    // Through the review window: status panel 3 shows the operator and the shift.
    auto w = Window();
    WhenModal<TFrmSPCOperator>([](TFrmSPCOperator &login) {
        login.DBLCOper->setCurrentText(QStringLiteral("bob"));
        login.BitBtn1->click();
    });
    w->BitBtn2Click();
    EXPECT_EQ(w->ReviewOperator, QStringLiteral("bob"));
    EXPECT_EQ(w->Panels[3]->text(), QStringLiteral("Operator:bob ") + w->ShiftName);
}

// Without the SPC database the list is empty and only Cancel closes the dialog.
TEST_F(ReviewSettingsDialogTest, OperatorLoginWithoutDatabase)
{
    TFrmSPCOperator login;
    EXPECT_FALSE(login.FormShow());
    EXPECT_EQ(login.DBLCOper->count(), 0);
    login.DBLCOper->setCurrentText(QStringLiteral("Ann"));
    EXPECT_FALSE(login.BitBtn1Click());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_TRUE(login.ReviewOperator.isEmpty());
    EXPECT_TRUE(dialogs.Calls().empty());
}

// Known line names in file order; a name differing only in case is a new one and written at once;
// an unreadable file gives an empty list and is rewritten only when a line is confirmed; with the
// line box hidden the file is neither read nor written.
TEST_F(ReviewSettingsDialogTest, LineNamesOfTheWorkOrderEntry)
{
    const auto storedLines = [] {
        TClientDataSet lines;
        QStringList names;
        if (lines.LoadFromFile(LineNameFile()))
            for (lines.First(); !lines.Eof(); lines.Next())
                names << lines.FieldByName(QStringLiteral("LineName"))->AsString();
        return names;
    };
    {
        TFrmInputInfo input;
        input.FormShow();
        EXPECT_EQ(input.CbLine->count(), 0);
        for (const char *line : {"SMT-2", "SMT-1"}) {
            input.CbLine->setCurrentText(QString::fromLatin1(line));
            input.BitBtn1Click();
        }
    }
    EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("SMT-2"), QStringLiteral("SMT-1")}));
    {
        TFrmInputInfo input;
        input.FormShow();
        ASSERT_EQ(input.CbLine->count(), 2);
        EXPECT_EQ(input.CbLine->itemText(0), QStringLiteral("SMT-2"));
        input.CbLine->setCurrentText(QStringLiteral("smt-1"));
        input.BitBtn1Click();
        EXPECT_EQ(input.result(), QDialog::Accepted);
    }
    EXPECT_EQ(storedLines(), (QStringList{QStringLiteral("SMT-2"), QStringLiteral("SMT-1"), QStringLiteral("smt-1")}));

    const auto fileBytes = [] {
        QFile file(LineNameFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const QByteArray junk("broken");
    dir.write(QStringLiteral("LineName.cds"), junk);
    {
        TFrmInputInfo input;
        input.FormShow();
        EXPECT_EQ(input.CbLine->count(), 0);
        input.CbLine->setCurrentText(QString());
        input.BitBtn1Click();
    }
    EXPECT_EQ(fileBytes(), junk);
    {
        TFrmInputInfo hidden;
        hidden.SetLineVisible(false);
        hidden.FormShow();
        EXPECT_EQ(hidden.CbLine->count(), 0);
        hidden.CbLine->setCurrentText(QStringLiteral("SMT-9"));
        hidden.BitBtn1Click();
        EXPECT_EQ(hidden.result(), QDialog::Accepted);
    }
    EXPECT_EQ(fileBytes(), junk);
    {
        TFrmInputInfo input;
        input.FormShow();
        input.CbLine->setCurrentText(QStringLiteral("SMT-3"));
        input.BitBtn1Click();
    }
    EXPECT_EQ(storedLines(), QStringList{QStringLiteral("SMT-3")});

    QFile::remove(LineNameFile());
    {
        TFrmInputInfo hidden;
        hidden.SetLineVisible(false);
        hidden.FormShow();
        hidden.CbLine->setCurrentText(QStringLiteral("SMT-4"));
        hidden.BitBtn1Click();
    }
    EXPECT_FALSE(QFile::exists(LineNameFile()));
}

// The work order through the review window: [LocalData] written, a new line becomes the program's
// line, status panel 5 shows the work order; the line box only inside the machine program.
TEST_F(ReviewSettingsDialogTest, WorkOrderEntryStoresLocalData)
{
    for (bool inMachine : {true, false}) {
        SCOPED_TRACE(inMachine);
        gAoiSys.ProductLine = QStringLiteral("L0");
        reviewfixture::WriteReviewSettingsFile(
            "[Set]\r\n[LocalData]\r\nStation=ST1\r\nLine=L0\r\nWorkingPaper=WO-1\r\nEmpID=\r\n");
        auto w = std::make_unique<TFrmNgCheck>();
        w->InMachineProgram = inMachine;
        WhenModal<TFrmInputInfo>([&](TFrmInputInfo &input) {
            EXPECT_EQ(input.CbLine->isVisible(), inMachine);
            EXPECT_EQ(input.LblLine->isVisible(), inMachine);
            EXPECT_EQ(input.Edt_Workingpaper->text(), QStringLiteral("WO-1"));
            EXPECT_EQ(input.Edt_Station->text(), QStringLiteral("ST1"));
            EXPECT_TRUE(input.windowFlags() & Qt::WindowStaysOnTopHint);
            input.Edt_Workingpaper->setText(QStringLiteral("WO-2"));
            input.CbLine->setCurrentText(QStringLiteral("L7"));
            input.Edt_EmpID->setText(QStringLiteral("E5"));
            input.BitBtn1->click();
        });
        w->BPuaseClick();
        const auto stored = StoredKeys(ReviewSettingsFile()).value(QStringLiteral("LocalData"));
        EXPECT_EQ(stored.value(QStringLiteral("WorkingPaper")), QStringLiteral("WO-2"));
        EXPECT_EQ(stored.value(QStringLiteral("Station")), QStringLiteral("ST1"));
        EXPECT_EQ(stored.value(QStringLiteral("Line")), QStringLiteral("L7"));
        EXPECT_EQ(stored.value(QStringLiteral("EmpID")), QStringLiteral("E5"));
        EXPECT_EQ(gAoiSys.ProductLine, QStringLiteral("L7"));
        EXPECT_EQ(w->Settings.WorkingPaper, QStringLiteral("WO-2"));
        EXPECT_EQ(w->Panels[5]->text(), QStringLiteral("Working Order:WO-2"));
        EXPECT_EQ(QFile::exists(LineNameFile()), inMachine);
        QFile::remove(LineNameFile());
    }
    // Cancel keeps everything but still shows the work order.
    auto w = Window();
    WhenModal<TFrmInputInfo>([](TFrmInputInfo &input) { input.BitBtn2->click(); });
    w->BPuaseClick();
    EXPECT_EQ(w->Panels[5]->text(), QStringLiteral("Working Order:"));
}

// Nothing of the settings dialog is cut off, in English and in Simplified Chinese: every visible
// caption gets at least the room it asks for. With AOI_SCREENSHOT_DIR set, each page is saved there.
TEST_F(ReviewSettingsDialogTest, SettingsDialogShowsEverythingInBothLanguages)
{
    const QString shots = qEnvironmentVariable("AOI_SCREENSHOT_DIR");
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        gLanguage = language;
        TFrm_Setup setup(true);
        LanguageFont lf;
        QFont font = setup.font();
        if (FontOfLanguage(language, lf)) {
            font.setFamily(lf.family);
            font.setPointSize(lf.pointSize);
        }
        setup.SetLanguage(language, font);
        setup.SetPathHint(TFrmNgCheck::TextOf(QStringLiteral("SID_9"), language));
        setup.show();
        for (int p = 0; p < setup.PageControl1->count(); ++p) {
            setup.PageControl1->setCurrentIndex(p);
            QCoreApplication::processEvents();
            auto *scroll = qobject_cast<QScrollArea *>(setup.PageControl1->widget(p));
            ASSERT_NE(scroll, nullptr);
            QWidget *page = scroll->widget();
            for (QWidget *control : page->findChildren<QWidget *>()) {
                if (!control->isVisible() || control == setup.LblPathHint)
                    continue;
                if (qobject_cast<QCheckBox *>(control) || qobject_cast<QLabel *>(control) ||
                    qobject_cast<QPushButton *>(control) || qobject_cast<QComboBox *>(control))
                    EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->objectName().toStdString();
            }
            // The page is scrolled rather than squeezed: its contents fit across.
            EXPECT_LE(page->minimumSizeHint().width(), scroll->viewport()->width() + 1);
            if (!shots.isEmpty())
                setup.grab().save(QStringLiteral("%1/setup-%2-page%3.png").arg(shots).arg(language).arg(p));
        }
        EXPECT_GE(setup.BitBtn1->width(), setup.BitBtn1->minimumSizeHint().width());
        setup.close();
    }
}

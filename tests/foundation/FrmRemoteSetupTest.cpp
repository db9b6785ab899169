/*
 * Drives the remote set-up window inside a temporary folder and checks what it shows, what it
 * writes to SPCIni.ini and what the connection code then makes of that file. The fixture points
 * the application path, the working directory and the protection key at the folder, so a test
 * meets only settings it wrote itself. Most of the window tests call its handlers directly without
 * showing it; one lets ConnectHqm open it modally and works it from a timer. Two further tests
 * cover the language switch of the central text table and the drawing of the type tree.
 */
#include "foundation/FrmRemoteSetup.h"

#include "foundation/FrmLanguageHqm.h"
#include "foundation/HqmConnection.h"
#include "foundation/HqmTextTable.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/WidgetTypeTree.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/protect/DataProtection.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The application path, working directory, key file, installed set-up window and central
// connection belong to the whole process and outlive a test, so a new test that changes more of
// such state has to restore it in TearDown too.
class FrmRemoteSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        gAppPath = dir.path();
        // Application path and working directory both lead to the folder, so a bare name such as
        // SPCIni.ini lands there whichever of the two it is resolved against.
        QDir::setCurrent(dir.path());
        // A value protected here can be read back only while this same key file stays set.
        DataProtection::SetKeyFile(dir.file(QStringLiteral("keys/machine.key")));
        // Read uses the same file and section names, so these have to stay in step with it.
        form.IniName = QStringLiteral("SPCIni.ini");
        form.Section = QStringLiteral("HQMConnect");
    }
    void TearDown() override
    {
        // dir is a member and still exists during TearDown, so the connection is closed while its
        // folder is there.
        SetRemoteSetup(nullptr);
        SqlConnection::Close(TheDM().ConnHqm);
        DataProtection::SetKeyFile(QString());
        // The process leaves the folder before dir is destroyed, as some systems refuse to remove
        // a current directory.
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
    }
    QString IniFile() const { return dir.file(QStringLiteral("SPCIni.ini")); }
    QString Read(const QString &key) const
    {
        return TIniFile(IniFile()).ReadString(QStringLiteral("HQMConnect"), key, QStringLiteral("<none>"));
    }

    // Members are destroyed in reverse order, so the window goes before the scripted dialogs and
    // the folder.
    TempFolder dir;
    ScriptedDialogs dialogs;
    TFrmRemoteSetup form;

private:
    QString m_savedAppPath;
    QString m_savedCwd;
};

} // namespace

// The window shows the section's values; the login only with SQL Server authentication, the
// password in clear in the masked edit; the language from the Language section.
TEST_F(FrmRemoteSetupTest, FormShowReadsSection)
{
    // The characters ; and } have a meaning in connection strings; the edit must still get the
    // password whole.
    const QString stored = DataProtection::Protect(QStringLiteral("pw;}"));
    dir.write(QStringLiteral("SPCIni.ini"),
              "[HQMConnect]\nServerName=srv\nDataBaseName=LIB\nConFashion=1\nUserName=sa\n"
              "PassWord=" +
                  stored.toUtf8() + "\n[Language]\nLanguageID=1\n");
    form.FormShow();
    EXPECT_EQ(form.eRemoteServer->text(), QStringLiteral("srv"));
    EXPECT_EQ(form.eRemoteDB->text(), QStringLiteral("LIB"));
    EXPECT_EQ(form.RRTypeIndex(), 1);
    EXPECT_TRUE(form.GBConf->isEnabled());
    EXPECT_EQ(form.eUsername->text(), QStringLiteral("sa"));
    EXPECT_EQ(form.ePassword->text(), QStringLiteral("pw;}"));
    EXPECT_EQ(form.ePassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.siLang1->ActiveLanguage(), 1);
    EXPECT_EQ(form.Text(QStringLiteral("SID_4")), QStringLiteral("连接成功"));

    // ConFashion missing shows Windows authentication, without the login; English by default.
    dir.write(QStringLiteral("SPCIni.ini"),
              "[HQMConnect]\nServerName=srv\nDataBaseName=LIB\nUserName=sa\nPassWord=x\n");
    // A new window, so nothing from the first file can linger in its edits. The file does hold
    // UserName and PassWord, yet both edits must end up empty because index 0 is Windows
    // authentication.
    TFrmRemoteSetup other;
    other.IniName = form.IniName;
    other.Section = form.Section;
    other.FormShow();
    EXPECT_EQ(other.RRTypeIndex(), 0);
    EXPECT_FALSE(other.GBConf->isEnabled());
    EXPECT_TRUE(other.eUsername->text().isEmpty());
    EXPECT_TRUE(other.ePassword->text().isEmpty());
    EXPECT_EQ(other.windowTitle(), QStringLiteral("Remote Link"));
    EXPECT_EQ(other.Text(QStringLiteral("SID_5")), QStringLiteral("Database Name is Empty"));
}

// Choosing Windows authentication disables the login and clears it.
TEST_F(FrmRemoteSetupTest, WindowsAuthenticationClearsLogin)
{
    form.SetRRTypeIndex(1);
    form.eUsername->setText(QStringLiteral("sa"));
    form.ePassword->setText(QStringLiteral("pw"));
    // click() runs the button's own signal handling, as a user's choice would.
    form.RRTypeWindows->click();
    EXPECT_FALSE(form.GBConf->isEnabled());
    EXPECT_TRUE(form.eUsername->text().isEmpty());
    EXPECT_TRUE(form.ePassword->text().isEmpty());
    form.RRTypeSqlServer->click();
    EXPECT_TRUE(form.GBConf->isEnabled());
}

// OK with a blank server or database writes nothing and leaves the window open.
TEST_F(FrmRemoteSetupTest, PostNeedsServerAndDatabase)
{
    // Every row leaves a name blank: spaces for the server, spaces for the database, or both
    // empty. Spaces count as empty, so a check of the untrimmed text would let the first two rows
    // through.
    const struct
    {
        const char *server, *database;
    } cases[] = {{"  ", "LIB"}, {"srv", " "}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server);
        form.eRemoteServer->setText(QString::fromLatin1(c.server));
        form.eRemoteDB->setText(QString::fromLatin1(c.database));
        // -1 is neither Accepted (1) nor Rejected (0), so finding it unchanged shows that
        // bbPostClick did not end the dialog either way.
        form.setResult(-1);
        form.bbPostClick();
        EXPECT_EQ(form.result(), -1);
        EXPECT_FALSE(QFileInfo::exists(IniFile()));
    }
}

// OK writes a new settings file with the section; the password only in protected form, and the
// connection string made from it carries the password as typed.
TEST_F(FrmRemoteSetupTest, PostWritesProtectedPassword)
{
    // The blanks around the name must be gone when it is read back: " srv " gives "srv".
    form.eRemoteServer->setText(QStringLiteral(" srv "));
    form.eRemoteDB->setText(QStringLiteral("LIB"));
    form.SetRRTypeIndex(1);
    form.eUsername->setText(QStringLiteral("sa"));
    form.ePassword->setText(QStringLiteral("top;se}cret"));
    form.bbPostClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Read(QStringLiteral("ServerName")), QStringLiteral("srv"));
    EXPECT_EQ(Read(QStringLiteral("DataBaseName")), QStringLiteral("LIB"));
    EXPECT_EQ(Read(QStringLiteral("ConFashion")), QStringLiteral("1"));
    EXPECT_EQ(Read(QStringLiteral("UserName")), QStringLiteral("sa"));
    EXPECT_TRUE(DataProtection::IsProtected(Read(QStringLiteral("PassWord"))));
    // Searching the raw bytes also catches a clear password under some other key or section.
    EXPECT_FALSE(ReadAll(IniFile()).contains("top;se}cret"));
    QString connString;
    // Takes the saved password the whole way: it is read and unprotected, quoted as
    // PWD={top;se}}cret} with the } doubled, and Parse has to undo that quoting.
    HqmConnection::BuildConnString(QStringLiteral("SPCIni.ini"), kHqmSection, kHqmDefaultCatalog, connString);
    SqlConnection::KeyValues pairs;
    ASSERT_TRUE(SqlConnection::Parse(connString, pairs));
    EXPECT_EQ(SqlConnection::ValueOf(pairs, QStringLiteral("PWD")), QStringLiteral("top;se}cret"));
}

// A plain password of an older version is stored protected at the next save, whichever
// authentication is chosen; other sections stay as they were.
TEST_F(FrmRemoteSetupTest, PlainPasswordUpgradedAtSave)
{
    for (int fashion : {1, 0}) {
        SCOPED_TRACE(fashion);
        dir.write(QStringLiteral("SPCIni.ini"),
                  "[Set]\nPubSaveStudyData=1\n[HQMConnect]\nServerName=srv\nDataBaseName=LIB\n"
                  "ConFashion=1\nUserName=sa\nPassWord=old;plain\n");
        TFrmRemoteSetup window;
        window.IniName = form.IniName;
        window.Section = form.Section;
        window.FormShow();
        EXPECT_EQ(window.ePassword->text(), QStringLiteral("old;plain"));
        // The file says ConFashion=1 in both rounds. In the second, this click clears the edits,
        // so the password protected at save cannot come from ePassword, and the stored one must
        // still survive.
        if (fashion == 0)
            window.RRTypeWindows->click();
        window.bbPostClick();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        const QString stored = Read(QStringLiteral("PassWord"));
        EXPECT_TRUE(DataProtection::IsProtected(stored));
        QString plain;
        // IsProtected alone would also accept a protected empty string; unprotecting shows that
        // the old password is inside.
        ASSERT_TRUE(DataProtection::Unprotect(stored, plain));
        EXPECT_EQ(plain, QStringLiteral("old;plain"));
        EXPECT_FALSE(ReadAll(IniFile()).contains("old;plain"));
        EXPECT_EQ(Read(QStringLiteral("ConFashion")), QString::number(fashion));
        EXPECT_EQ(TIniFile(IniFile()).ReadString(QStringLiteral("Set"), QStringLiteral("PubSaveStudyData"),
                                                 QString()),
                  QStringLiteral("1"));
    }
}

// Test Link: an empty database name asks for one; settings that open say so; settings that fail
// show the failure in three lines.
TEST_F(FrmRemoteSetupTest, ConnectionTestMessages)
{
    // The server "." is served by a local database, so the successful case needs no database
    // server.
    form.eRemoteServer->setText(QStringLiteral("."));
    form.eRemoteDB->setText(QStringLiteral("  "));
    form.bbnConnectTestClick();
    form.eRemoteDB->setText(QStringLiteral("LIB"));
    form.SetRRTypeIndex(0);
    form.bbnConnectTestClick();
    // A database name that is a path has to fail at opening, which yields the failure message.
    form.eRemoteDB->setText(QStringLiteral("../outside"));
    form.bbnConnectTestClick();
    // One message for each click, in click order; the assertion also guards the indexing below.
    ASSERT_EQ(dialogs.Calls().size(), 3u);
    EXPECT_EQ(dialogs.Calls()[0].text, QStringLiteral("Database Name is Empty"));
    EXPECT_EQ(dialogs.Calls()[1].text, QStringLiteral("Connect Succeed"));
    const QStringList lines = dialogs.Calls()[2].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Connect Fail"));
    EXPECT_EQ(lines[1], QStringLiteral("Exceptional Class:QSqlError"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Exceptional Message:")));
    EXPECT_EQ(dialogs.Calls()[2].kind, kDialogError);
    // The program's own connection is not touched by the test.
    EXPECT_FALSE(SqlConnection::IsOpen(TheDM().ConnHqm));
    // Testing saves nothing; the file is written only by OK.
    EXPECT_FALSE(QFileInfo::exists(IniFile()));
}

// ConnectHqm without settings opens the real window modally; what the user confirms there is used.
TEST_F(FrmRemoteSetupTest, ConnectHqmOpensWindow)
{
    // Registers the real window as the one ConnectHqm shows; TearDown withdraws it with
    // SetRemoteSetup(nullptr).
    InstallRemoteSetupWindow();
    QString caption;
    // ConnectHqm blocks while the modal window is open, so the user's part is queued beforehand
    // and runs once the window's event loop starts. A failed ASSERT_NE leaves just this lambda,
    // not the test.
    QTimer::singleShot(0, [&caption] {
        auto *window = qobject_cast<TFrmRemoteSetup *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        caption = window->windowTitle();
        // "(local)" is SQL Server's other name for the server on this machine.
        window->eRemoteServer->setText(QStringLiteral("(local)"));
        window->eRemoteDB->setText(QStringLiteral("LIB"));
        window->RRTypeWindows->click();
        window->bbPost->click();
    });
    ASSERT_TRUE(HqmConnection::ConnectHqm());
    EXPECT_EQ(caption, gPublicFunc.GetMsgText(QStringLiteral("S3007")));
    EXPECT_EQ(Read(QStringLiteral("ConFashion")), QStringLiteral("0"));
    EXPECT_TRUE(HqmConnection::HqmConnected());
}

// The text form binds the central-library table; the language switch keeps it in step.
TEST_F(FrmRemoteSetupTest, LanguageFormFollowsLanguage)
{
    const int saved = gLanguage.load();
    // Set before the form exists, to show that a new form takes on the current language; the
    // change to 2 then has to reach it while it is alive.
    gPublicFunc.SetLanguage(3);
    TFrmLanguageHqm languageForm;
    EXPECT_EQ(TheHqmTextTable().ActiveLanguage(), 3);
    gPublicFunc.SetLanguage(2);
    EXPECT_EQ(TheHqmTextTable().ActiveLanguage(), 2);
    EXPECT_EQ(TPublicHqm().GetHqmText(QStringLiteral("S3007")),
              QStringLiteral("Set public library database"));
    // Restored through SetLanguage so that the bound table follows; a saved 0 goes back as
    // language 1.
    gPublicFunc.SetLanguage(saved == 0 ? 1 : saved);
}

// The type tree shows in a tree view with its bookmarks and expanded state.
TEST_F(FrmRemoteSetupTest, TypeTreeInTreeView)
{
    const TPublicHqm hqm;
    TClientDataSet types;
    ASSERT_TRUE(hqm.CreateDefaultCompTypes(types));
    TypeTree tree;
    hqm.FillTypeTree(tree, types, false, QStringLiteral("TYPE"), QStringLiteral("0000"),
                     QStringLiteral("CompTypeName"), QStringLiteral("CompTypeId"),
                     QStringLiteral("ParentTypeId"));
    QTreeWidget view;
    ShowTypeTree(view, tree);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    QTreeWidgetItem *root = view.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("TYPE"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 15);
    // Node 0 is the root, so nodes[1] is its first child. The row id kept in the item's role leads
    // from the item back to its data row.
    EXPECT_EQ(root->child(0)->data(0, kTypeTreeBookmarkRole).toULongLong(), tree.nodes[1].bookmark.rowId);
    EXPECT_EQ(root->child(0)->data(0, kTypeTreeImageRole).toInt(), 2);
    EXPECT_EQ(view.currentItem(), root);
}

// Test Link uses the section's driver: one that is not installed is named in the failure.
TEST_F(FrmRemoteSetupTest, ConnectionTestUsesTheSectionsDriver)
{
    // The test sets server, database and authentication in the window but the driver only here, so
    // its name in the message shows that Test Link reads the section as well.
    dir.write(QStringLiteral("SPCIni.ini"), "[HQMConnect]\nServerName=srv\nDataBaseName=LIB\nConFashion=0\n"
                                            "DriverName=NoSuchDriver\n");
    form.eRemoteServer->setText(QStringLiteral("srv"));
    form.eRemoteDB->setText(QStringLiteral("LIB"));
    form.SetRRTypeIndex(0);
    form.bbnConnectTestClick();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    // Only the end is compared, since the heading lines come before the driver's message.
    EXPECT_TRUE(dialogs.Calls()[0].text.endsWith(
        FormatMessage(SqlConnection::DbText("D0003"), {QStringLiteral("NoSuchDriver")})))
        << dialogs.Calls()[0].text.toStdString();
}

#include "foundation/FrmRemoteSetup.h"

#include "foundation/BaseForm.h"
#include "foundation/PublicFunc.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "platform/protect/DataProtection.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcSql)

namespace {

struct FormText
{
    const char *id;
    const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
};
const FormText kTexts[] = {
    {"SID_1", {"连接失败", "Connect Fail", "連接失敗", "接続に失敗しました"}},
    {"SID_2", {"异常类别：", "Exceptional Class:", "異常類別：", "例外クラス："}},
    {"SID_3", {"异常信息：", "Exceptional Message:", "異常資訊：", "例外メッセージ："}},
    {"SID_4", {"连接成功", "Connect Succeed", "連接成功", "接続に成功しました"}},
    {"SID_5", {"数据库名称为空", "Database Name is Empty", "資料庫名稱為空", "データベース名が空です"}},
    {"Caption", {"远程连接", "Remote Link", "遠端連接", "リモート接続"}},
    {"Windows", {"Windows 身份验证", "Windows Authentication", "Windows 驗證", "Windows 認証"}},
    {"SqlServer", {"SQL Server 身份验证", "SQL Server Authentication", "SQL Server 驗證", "SQL Server 認証"}},
    {"OK", {"确定", "OK", "確定", "OK"}},
    {"Cancel", {"取消", "Cancel", "取消", "キャンセル"}},
    {"Test", {"测试连接", "Test Link", "測試連接", "接続テスト"}},
    {"Server", {"服务器", "Server", "伺服器", "サーバー"}},
    {"Database", {"数据库", "Database", "資料庫", "データベース"}},
    {"User", {"用户名", "User name", "使用者名稱", "ユーザー名"}},
    {"Password", {"密码", "Password", "密碼", "パスワード"}},
};

QString TextOf(const QString &id, int language)
{
    const int column = language >= 1 && language <= 4 ? language - 1 : 1;
    for (const FormText &text : kTexts) {
        if (id == QLatin1String(text.id))
            return QString::fromUtf8(text.texts[column]);
    }
    return QString();
}

bool IsDefaultCaption(const QString &caption)
{
    if (caption.isEmpty())
        return true;
    for (int language = 1; language <= 4; ++language) {
        if (caption == TextOf(QStringLiteral("Caption"), language))
            return true;
    }
    return false;
}

} // namespace

TFrmRemoteSetup::TFrmRemoteSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRemoteSetup"));
    siLang1 = new TsiLang(this);
    siLang1->SetActiveLanguage(2);

    eRemoteServer = new QLineEdit(this);
    eRemoteServer->setObjectName(QStringLiteral("eRemoteServer"));
    eRemoteDB = new QLineEdit(this);
    eRemoteDB->setObjectName(QStringLiteral("eRemoteDB"));

    RRType = new QGroupBox(this);
    RRType->setObjectName(QStringLiteral("RRType"));
    RRTypeWindows = new QRadioButton(RRType);
    RRTypeWindows->setObjectName(QStringLiteral("RRTypeWindows"));
    RRTypeSqlServer = new QRadioButton(RRType);
    RRTypeSqlServer->setObjectName(QStringLiteral("RRTypeSqlServer"));
    m_rrGroup = new QButtonGroup(this);
    m_rrGroup->addButton(RRTypeWindows, 0);
    m_rrGroup->addButton(RRTypeSqlServer, 1);
    auto *rrLayout = new QVBoxLayout(RRType);
    rrLayout->addWidget(RRTypeWindows);
    rrLayout->addWidget(RRTypeSqlServer);

    GBConf = new QGroupBox(this);
    GBConf->setObjectName(QStringLiteral("GBConf"));
    eUsername = new QLineEdit(GBConf);
    eUsername->setObjectName(QStringLiteral("eUsername"));
    ePassword = new QLineEdit(GBConf);
    ePassword->setObjectName(QStringLiteral("ePassword"));
    ePassword->setEchoMode(QLineEdit::Password);

    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(i < 2 ? static_cast<QWidget *>(this) : GBConf);
        m_labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    }
    auto *confLayout = new QGridLayout(GBConf);
    confLayout->addWidget(m_labels[2], 0, 0);
    confLayout->addWidget(eUsername, 0, 1);
    confLayout->addWidget(m_labels[3], 1, 0);
    confLayout->addWidget(ePassword, 1, 1);

    bbPost = new QPushButton(this);
    bbPost->setObjectName(QStringLiteral("bbPost"));
    bbCancel = new QPushButton(this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbnConnectTest = new QPushButton(this);
    bbnConnectTest->setObjectName(QStringLiteral("bbnConnectTest"));

    auto *grid = new QGridLayout;
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(eRemoteServer, 0, 1);
    grid->addWidget(m_labels[1], 1, 0);
    grid->addWidget(eRemoteDB, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbnConnectTest);
    buttons->addStretch();
    buttons->addWidget(bbPost);
    buttons->addWidget(bbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(RRType);
    layout->addWidget(GBConf);
    layout->addLayout(buttons);

    SetRRTypeIndex(1);
    ApplyTexts();
    connect(RRTypeWindows, &QRadioButton::clicked, this, &TFrmRemoteSetup::RRTypeClick);
    connect(RRTypeSqlServer, &QRadioButton::clicked, this, &TFrmRemoteSetup::RRTypeClick);
    connect(bbPost, &QPushButton::clicked, this, &TFrmRemoteSetup::bbPostClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbnConnectTest, &QPushButton::clicked, this, &TFrmRemoteSetup::bbnConnectTestClick);
}

QString TFrmRemoteSetup::Text(const QString &id) const
{
    return TextOf(id, siLang1->ActiveLanguage());
}

int TFrmRemoteSetup::RRTypeIndex() const
{
    return m_rrGroup->checkedId();
}

void TFrmRemoteSetup::SetRRTypeIndex(int index)
{
    (index == 0 ? RRTypeWindows : RRTypeSqlServer)->setChecked(true);
    GBConf->setEnabled(index != 0);
}

void TFrmRemoteSetup::ApplyTexts()
{
    if (IsDefaultCaption(windowTitle()))
        setWindowTitle(Text(QStringLiteral("Caption")));
    RRTypeWindows->setText(Text(QStringLiteral("Windows")));
    RRTypeSqlServer->setText(Text(QStringLiteral("SqlServer")));
    GBConf->setTitle(Text(QStringLiteral("SqlServer")));
    bbPost->setText(Text(QStringLiteral("OK")));
    bbCancel->setText(Text(QStringLiteral("Cancel")));
    bbnConnectTest->setText(Text(QStringLiteral("Test")));
    m_labels[0]->setText(Text(QStringLiteral("Server")));
    m_labels[1]->setText(Text(QStringLiteral("Database")));
    m_labels[2]->setText(Text(QStringLiteral("User")));
    m_labels[3]->setText(Text(QStringLiteral("Password")));
}

void TFrmRemoteSetup::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFrmRemoteSetup::FormShow()
{
    const TIniFile ini(AppFile(IniName));
    eRemoteServer->setText(ini.ReadString(Section, QStringLiteral("ServerName"), QString()));
    eRemoteDB->setText(ini.ReadString(Section, QStringLiteral("DataBaseName"), QString()));
    const int fashion = ini.ReadInteger(Section, QStringLiteral("ConFashion"), 0);
    SetRRTypeIndex(fashion == 1 ? 1 : 0);
    if (fashion == 1) {
        eUsername->setText(ini.ReadString(Section, QStringLiteral("UserName"), QString()));
        QString password;
        if (!DataProtection::Unprotect(ini.ReadString(Section, QStringLiteral("PassWord"), QString()),
                                       password))
            password.clear();
        ePassword->setText(password);
    }
    const int language = ini.ReadInteger(QStringLiteral("Language"), QStringLiteral("LanguageID"), 2);
    siLang1->SetActiveLanguage(language);
    ApplyLanguageFont(this, siLang1->ActiveLanguage());
    ApplyTexts();
}

void TFrmRemoteSetup::RRTypeClick()
{
    const bool sqlServer = RRTypeIndex() == 1;
    GBConf->setEnabled(sqlServer);
    if (!sqlServer) {
        eUsername->clear();
        ePassword->clear();
    }
}

void TFrmRemoteSetup::bbPostClick()
{
    const QString server = eRemoteServer->text().trimmed();
    const QString database = eRemoteDB->text().trimmed();
    if (server.isEmpty() || database.isEmpty())
        return;
    const bool sqlServer = RRTypeIndex() == 1;
    TIniFile ini(AppFile(IniName));
    // The password is protected before anything is written, so a failure leaves the file as it was.
    // A plain password of an older version is stored protected now, whichever way the user chose.
    QString plain = sqlServer ? ePassword->text() : QString();
    const QString oldStored = ini.ReadString(Section, QStringLiteral("PassWord"), QString());
    const bool rewriteOld = !sqlServer && !oldStored.isEmpty() && !DataProtection::IsProtected(oldStored);
    if (rewriteOld)
        plain = oldStored;
    bool ok = true;
    const QString stored = DataProtection::Protect(plain, &ok);
    if (!ok) {
        qCWarning(lcSql).noquote() << "the password cannot be protected; nothing was saved";
        return;
    }
    // The connection's keys go to disk together: a crash never leaves a mix of old and new ones.
    ini.BeginBatch();
    ini.WriteString(Section, QStringLiteral("ServerName"), server);
    ini.WriteString(Section, QStringLiteral("DataBaseName"), database);
    ini.WriteInteger(Section, QStringLiteral("ConFashion"), sqlServer ? 1 : 0);
    if (sqlServer) {
        ini.WriteString(Section, QStringLiteral("UserName"), eUsername->text());
        ini.WriteString(Section, QStringLiteral("PassWord"), stored);
    } else if (rewriteOld) {
        ini.WriteString(Section, QStringLiteral("PassWord"), stored);
    }
    if (!ini.EndBatch())
        qCWarning(lcSql).noquote() << "the connection settings could not be saved to" << ini.FileName();
    accept();
}

void TFrmRemoteSetup::bbnConnectTestClick()
{
    if (eRemoteDB->text().trimmed().isEmpty()) {
        gPublicFunc.ShowDialog(Text(QStringLiteral("SID_5")), kDialogHint);
        return;
    }
    // The section's driver, data source and port stay as the settings file has them.
    ConnectionSettings settings;
    ReadConnectionSettings(IniName, Section, QString(), settings);
    settings.server = eRemoteServer->text().trimmed();
    settings.catalog = eRemoteDB->text().trimmed();
    settings.catalogGiven = true;
    settings.conFashion = RRTypeIndex() == 1 ? 1 : 0;
    settings.user.clear();
    settings.password.clear();
    if (settings.conFashion == 1) {
        settings.user = eUsername->text();
        settings.password = ePassword->text();
    }
    const QString testConnection = QStringLiteral("RemoteSetupTest");
    QString why;
    const bool ok = SqlConnection::Open(testConnection, ConnStringOf(settings), &why);
    SqlConnection::Close(testConnection);
    if (ok) {
        gPublicFunc.ShowDialog(Text(QStringLiteral("SID_4")), kDialogHint);
        return;
    }
    gPublicFunc.ShowDialog(Text(QStringLiteral("SID_1")) + QLatin1Char('\n') + Text(QStringLiteral("SID_2")) +
                               QStringLiteral("QSqlError") + QLatin1Char('\n') +
                               Text(QStringLiteral("SID_3")) + why,
                           kDialogError);
}

bool WidgetRemoteSetup::ShowRemoteSetup(const QString &caption, const QString &iniName,
                                        const QString &section)
{
    TFrmRemoteSetup form;
    form.setWindowTitle(caption);
    form.IniName = iniName;
    form.Section = section;
    return form.exec() == QDialog::Accepted;
}

void InstallRemoteSetupWindow()
{
    static WidgetRemoteSetup window;
    SetRemoteSetup(&window);
}

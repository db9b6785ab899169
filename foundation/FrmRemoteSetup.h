#pragma once
// The database server set-up window: server and database names, the kind of authentication and,
// for SQL Server authentication, the login. OK writes the section IniName/Section of the settings
// file (the password protected); "Test Link" tries the entered settings on a connection of its own,
// so the program's connections keep theirs.

#include "foundation/HqmConnection.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TsiLang;

class TFrmRemoteSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRemoteSetup(QWidget *parent = nullptr);

    // Set by the caller before showing: settings file relative to the program folder, and section.
    QString IniName;
    QString Section;

    // The window's own texts in its active language: SID_1 .. SID_5, "Caption".
    QString Text(const QString &id) const;
    // Index of the authentication radio group (0 Windows, 1 SQL Server).
    int RRTypeIndex() const;
    void SetRRTypeIndex(int index);

    QLineEdit *eRemoteServer;
    QLineEdit *eRemoteDB;
    QGroupBox *RRType;
    QRadioButton *RRTypeWindows;
    QRadioButton *RRTypeSqlServer;
    QGroupBox *GBConf;
    QLineEdit *eUsername;
    QLineEdit *ePassword;
    QPushButton *bbPost;
    QPushButton *bbCancel;
    QPushButton *bbnConnectTest;
    TsiLang *siLang1;

    void FormShow();
    void RRTypeClick();
    void bbPostClick();
    void bbnConnectTestClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ApplyTexts();
    QButtonGroup *m_rrGroup;
    QLabel *m_labels[4];
};

// The window as ConnectHqm opens it, modal; registered with SetRemoteSetup.
class WidgetRemoteSetup : public IRemoteSetup
{
public:
    bool ShowRemoteSetup(const QString &caption, const QString &iniName, const QString &section) override;
};
// Puts the widget window in force for ConnectHqm.
void InstallRemoteSetupWindow();

#pragma once
// The main window, FrmMain: the application's main form, made by the main block after login; closing
// it ends the message loop. This is its frame: the status bar, the conveyor panel and the
// conveyor-width action the machine program hides, the creation and the first showing (which ends
// the welcome window) and the close (which frees the table objects). Menus, tools and the docked
// work forms are still to be added.

#include <QMainWindow>

class QAction;
class QStatusBar;
class QWidget;

class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    QStatusBar *SbMain;
    QWidget *PanConveyor;        // conveyor width controls; no machine of this program has one
    QAction *ActEditModifyAxisZ; // adjusts the conveyor width

signals:
    // The window has closed; the main block ends the message loop on it.
    void Closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
};

extern TFrmMain *FrmMain;

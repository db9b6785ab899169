#pragma once
// The machine status window, FrmCheck: the live state of the motion card's X and Y axes, the
// machine inputs with a counter each, and the last UDP texts the program sent and received. Made
// once by the main window as the work window of page TsCheck and held in gFrmCheck; the operator
// floats it and docks it back. It only reads: it never moves the stage or writes outputs. What it
// shows is decided in editor/CheckStatus.h. User-interface thread only.

#include "editor/CheckStatus.h"

#include <QWidget>

#include <array>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class TFrmMain;

class TFrmCheck : public QWidget
{
    Q_OBJECT
public:
    // main: the window whose page TsCheck it docks into (may be null: the window then neither floats
    // nor docks).
    explicit TFrmCheck(TFrmMain *main, QWidget *parent = nullptr);
    ~TFrmCheck() override;

    QWidget *PanDock;
    QToolButton *BtnDock;
    QGroupBox *GbX, *GbY, *GbInputs, *GbMessages;
    // X: status, positive limit, negative limit, origin, in position, motion state, coordinate.
    QLineEdit *RzEdit5, *RzEdit4, *RzEdit3, *RzEdit1, *RzEdit6, *RzEdit7, *RzEdit2;
    // Y: the same.
    QLineEdit *RzEdit8, *RzEdit9, *RzEdit10, *RzEdit11, *RzEdit12, *RzEdit13, *RzEdit14;
    // Inputs: light curtain, emergency stop switch, back to load point, test, pause.
    QLineEdit *RzEdit15, *RzEdit16, *RzEdit17, *RzEdit18, *RzEdit20;
    QLineEdit *SendText, *BroadcastAddr, *HostAddr;
    QToolButton *BitBtn1;
    QPlainTextEdit *ReceiveText;
    QTimer *MotionCardStatus; // 100 ms, off at creation

    // Floats the window when docked (its tab hidden, as wide as the main pages, at the left panel's
    // right edge); docks it back into its tab and shows that tab when floating.
    void BtnDockClick();
    void FormShow();
    void MotionCardStatusTimer();
    void BitBtn1Click();
    void ApplyLanguageTexts(int language);
    // The counter of an input box (its tag).
    int InputCount(CheckInput input) const { return m_counts[input]; }
    void SetInputCount(CheckInput input, int count) { m_counts[input] = count; }
    QLineEdit *InputBox(CheckInput input) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowAxis(int axis, const std::array<QLineEdit *, 7> &boxes);
    std::array<QLineEdit *, 7> m_xBoxes{};
    std::array<QLineEdit *, 7> m_yBoxes{};
    std::array<int, kCheckInputCount> m_counts{};
    std::vector<std::pair<QLabel *, int>> m_labels; // label and its text
    TFrmMain *m_main;
};

extern TFrmCheck *gFrmCheck;

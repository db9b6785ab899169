#pragma once
// The manual entry of the board codes of a panel during a run: one edit per board (at most 20, two
// to a row), the edits beyond the boards shown disabled to fill the last row. Enter in an edit moves
// to the next one; Enter on OK or a click on it closes the form with OK.

#include <QDialog>
#include <QStringList>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmInputCode2 : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInputCode2(QWidget *parent = nullptr);

    // The number of boards; the edits are laid out for it when the form is shown.
    void SetBoards(int boards) { m_boards = boards; }
    int Boards() const { return m_boards; }
    // The texts of Edit1..Edit<boards>.
    QStringList Codes() const;

    std::array<QLineEdit *, 20> Edits;
    std::array<QLabel *, 20> Labels;
    QPushButton *BOK;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LayOut();
    int m_boards = 0;
};

// Shows the form modally for the boards and gives the typed codes on OK.
bool InputBoardCodesWithForm(int boards, QStringList &codes);

#pragma once
// The brightness gauges of the light tests: a row of vertical gauges on the 0..255 scale, each
// with the line of its standard value at the gauge's top + 255 - value and that value in a label
// beside the line.

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

class LightGaugePanel : public QWidget
{
public:
    struct Gauge
    {
        QString gaugeName; // object names of the gauge, its line and the line's label
        QString lineName;
        QString labelName;
        QString colour; // of the gauge's bar
    };
    static constexpr int kGaugeTop = 24;

    explicit LightGaugePanel(const std::vector<Gauge> &gauges, QWidget *parent = nullptr);

    void SetValue(int index, double value);
    void SetStandard(int index, int value);
    // The colour of a gauge's bar, as a style-sheet colour.
    void SetColour(int index, const QString &colour);
    // The bar's colour of a light group of a colour value (255 red, green, blue, white).
    void SetGroupColour(int index, int colourValue);
    int Count() const { return static_cast<int>(m_gauges.size()); }

private:
    std::vector<QProgressBar *> m_gauges;
    std::vector<QFrame *> m_lines;
    std::vector<QLabel *> m_labels;
};

// The controls both four-group light tests share, built on a form and laid out: the gauges of
// groups 1..4 with, per group, its on box (row 0), its value (row 2) and its step buttons (row 3)
// beneath; beside them the red, green and blue means, the mode button, the four timer-mode buttons,
// the stop button (disabled) and the date label; the timer Timer1. A form adds its own controls
// to the grid's row 1 and to the side column.
struct LightGroupControls
{
    LightGaugePanel *gauges = nullptr;
    std::array<QCheckBox *, 4> open{};
    std::array<QLabel *, 4> values{};
    std::array<QPushButton *, 4> inc{};
    std::array<QPushButton *, 4> dec{};
    QLabel *red = nullptr, *green = nullptr, *blue = nullptr, *date = nullptr;
    QPushButton *mode = nullptr, *increase = nullptr, *decrease = nullptr, *automatic = nullptr,
                *capture = nullptr, *stop = nullptr;
    QGridLayout *groups = nullptr;
    QVBoxLayout *side = nullptr;
    QVBoxLayout *left = nullptr;
    QTimer *timer = nullptr;

    static LightGroupControls Build(QDialog *form, const QString &modeCaption);
    // Puts a widget into the side column just before the date label.
    void AddToSide(QWidget *widget) const;
};

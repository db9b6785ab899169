#pragma once
// The brightness gauges of the light tests: a row of vertical gauges on the 0..255 scale, each
// with the line of its standard value at the gauge's top + 255 - value and that value in a label
// beside the line.

#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QProgressBar;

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
    int Count() const { return static_cast<int>(m_gauges.size()); }

private:
    std::vector<QProgressBar *> m_gauges;
    std::vector<QFrame *> m_lines;
    std::vector<QLabel *> m_labels;
};

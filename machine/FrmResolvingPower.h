#pragma once
// The database upgrade hint (TFrmResolvingPower, "数据库升级提示"): asks at which camera resolution
// the standards of an old program were made, recommending the one of the machine. Frees itself when
// closed; with OK the caller takes PixelsPerMm(), with Cancel it keeps the machine's value.

#include "foundation/BaseForm.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TFrmResolvingPower : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmResolvingPower(double machinePixelsPerMm, QWidget *parent = nullptr);

    // Pixels per mm of the chosen item.
    double PixelsPerMm() const;
    int SelectedItem() const;

    QGroupBox *RdgResolvingPower;
    std::array<QRadioButton *, 4> Items; // "25 um", "20 um", "15 um", "10 um"
    QLabel *Label1, *Label2;
    QPushButton *BitBtn1, *BitBtn2;
};

// Registers the dialog as the program data upgrade's question (OldProgramResolution.h).
void RegisterResolvingPowerDialog();

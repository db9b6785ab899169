#pragma once
// The review's settings dialog: every key of SPCIni.Ini the review reads, on pages by topic, written
// back to its section on OK. The caller hides what the program it runs in does not offer (the
// auto-backup controls, the database set-up, the language choice) and, while the review list has
// rows, gives the hint that keeps the NG folder from changing.

#include "results/ReviewSettings.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TsiLang;

// The export choices of the dialog, in the order it lists them, and the CsvFormat each stores. Values
// outside 0 to 10 map to the first choice.
int CsvFormatOfChoice(int choice);
int ChoiceOfCsvFormat(int csvFormat);
constexpr int kCsvFormatChoices = 11;

class TFrm_Setup : public QDialog
{
    Q_OBJECT
public:
    // inMachineProgram: the dialog runs inside the machine program. The settings are read from the
    // file when the dialog is made.
    explicit TFrm_Setup(bool inMachineProgram, QWidget *parent = nullptr);

    // The language (1 to 4) and font of the dialog's texts.
    void SetLanguage(int language, const QFont &font);
    // A non-empty hint is shown beside the NG folder, which then cannot be edited.
    void SetPathHint(const QString &hint);
    QString Text(const QString &id) const;

    // Reads the controls into Settings and writes every key; the dialog closes with OK when the file
    // was written, otherwise "Save File fail!" is shown and it stays open.
    bool BitBtn1Click();

    // The editing control of a key (a check box, spin box, combo box or line edit), by its spelling.
    QWidget *Editor(const QString &key) const { return m_editors.value(key); }

    bool InMachineProgram;
    ReviewSettings Settings;
    TsiLang *siLang1;
    QTabWidget *PageControl1;
    QLabel *LblAutoBakup, *LblPathHint;
    QCheckBox *CB_AutoBakup, *Cb_DispTestButton;
    QLineEdit *Edt_BakPath;
    QComboBox *CbCsvFormat;
    QPushButton *SPCDbSetup, *BtnRcvIP, *BitBtn1, *BitBtn2;
    QGroupBox *RadioGroup1;

private:
    void ShowSettings();
    void ReadControls();
    void Retranslate();

    QMap<QString, QWidget *> m_editors;
    QMap<QString, QLabel *> m_labels;
};

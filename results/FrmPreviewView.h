#pragma once
// The base of the live preview dialogs: value bars with read-only edit boxes, the value LblCy, the
// verdict LblResult ("OK" in green, "NG" in red, the value in the same colour), the allowed value
// LblWcfw, the unprocessed picture ImgRGB and the check's picture Img4Color in scroll boxes that
// follow each other, BtnConfirm (OK) and BtnCancel. A descendant adds its bars and check boxes,
// runs its check in Refresh and is shown modally by its opener, which reads the values only on OK.

#include "foundation/BaseForm.h"
#include "results/PreviewChecks.h"
#include "vision/Bitmap24.h"

#include <QString>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

// The pieces every preview form shares: a picture in its label (an empty one clears it), two scroll
// boxes that take over each other's positions, and the verdict "OK" in green or "NG" in red with the
// value in the same colour.
void ShowPreviewPicture(QLabel *image, const Bitmap24 &picture);
// A scroll box named name holding the picture label image, placed at its top-left corner.
QScrollArea *NewPictureBox(QWidget *parent, const char *name, const char *image, QLabel *&label);
// The verdict label LblResult in its large bold font.
QLabel *NewResultLabel(QWidget *parent);
void FollowEachOther(QScrollArea *first, QScrollArea *second);
void ShowPreviewVerdict(QLabel *result, QLabel *value, bool ok, const QString &valueText);

class TFrmPreviewView : public TBaseForm
{
    Q_OBJECT
public:
    // pictureTitle names the check's picture panel (" 四色图" or " 二值图").
    TFrmPreviewView(const QString &caption, const QString &pictureTitle, QWidget *parent = nullptr);

    QLabel *LblCy, *LblResult, *LblWcfw;
    QScrollArea *ScbRGB, *Scb4Color;
    QLabel *ImgRGB, *Img4Color;
    QPushButton *BtnConfirm, *BtnCancel;

    // Runs the check with the current values and shows its verdict and pictures.
    virtual void Refresh() = 0;

protected:
    // A bar of low..high at value with its read-only box edit and label; a change copies the
    // position into the box and field, runs onChange and refreshes (unless the form is being filled).
    QScrollBar *AddBar(const char *name, const char *edit, const QString &label, int low, int high, int value,
                       int *field, std::function<void(int)> onChange = {});
    QCheckBox *AddCheckBox(const char *name, const QString &caption, bool *field);
    // Sets a bar and its box from its field without refreshing.
    void FillBar(QScrollBar *bar, int value);
    void ShowVerdict(const PreviewVerdict &verdict, const QString &valueText, const QString &allowedText);
    void ShowPictures(const Bitmap24 &original, const Bitmap24 &checked);
    QGridLayout *Controls() const { return m_controls; }
    // True while the form fills its controls; bar and box changes then do not refresh.
    bool m_filling = false;

private:
    QGridLayout *m_controls;
    int m_rows = 0;
};

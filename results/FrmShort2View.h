#pragma once
// The bridge preview "连锡查看": the threshold increment of a SHORT2 component tuned on its picture;
// any bridge beyond the allowed count is "NG".

#include "results/FrmPreviewView.h"

class TFrmShort2View : public TFrmPreviewView
{
    Q_OBJECT
public:
    explicit TFrmShort2View(QWidget *parent = nullptr);

    // The component picture, pins, backgrounds and allowed count; the increment in ShortFz.
    Short2Setup Setup;
    int ShortFz = 30;
    // The bridge count of the last check.
    double BridgeCount() const { return m_verdict.value; }
    const PreviewVerdict &Verdict() const { return m_verdict; }

    QScrollBar *ScbFgfzAdd;

    // RunShort2Check.
    void Refresh() override;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PreviewVerdict m_verdict;
};

#pragma once
// What the learning windows' picture boxes share: a picture shown in a label at its own size
// (optionally turned by 180 degrees), and a scroll area as the form facade's scroll operations see it.

#include "editor/ResultViews.h"
#include "vision/Bitmap24.h"
#include "vision/BitmapPrimitives.h"
#include "vision/PictureCodecs.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

inline void ShowPictureInLabel(QLabel *label, const Bitmap24 &picture, bool turned = false)
{
    if (picture.IsEmpty()) {
        label->clear();
        label->resize(0, 0);
        return;
    }
    Bitmap24 shown = picture;
    if (turned)
        Rotate180(shown);
    label->setPixmap(QPixmap::fromImage(ToQImage(shown)));
    label->resize(shown.Width(), shown.Height());
}

class ScrollAreaBox : public IScrollBox
{
public:
    explicit ScrollAreaBox(QScrollArea *area) : m_area(area) {}
    QPoint ScrollPosition() const override
    {
        return {m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value()};
    }
    void SetScrollPosition(QPoint position) override
    {
        m_area->horizontalScrollBar()->setValue(position.x());
        m_area->verticalScrollBar()->setValue(position.y());
    }

private:
    QScrollArea *m_area;
};

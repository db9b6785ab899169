#pragma once
// A stand-in window for work that comes later: it names what the window will hold, in the
// interface language. Used as a docked work window and as the window of an action whose own form
// does not exist yet.

#include <QWidget>

class QLabel;

class TFrmPlaceholder : public QWidget
{
    Q_OBJECT
public:
    // holds: what the window will hold, already in the interface language.
    TFrmPlaceholder(const QString &title, const QString &holds, QWidget *parent = nullptr);
    QString Holds() const { return m_holds; }
    QLabel *LblHolds;

private:
    QString m_holds;
};

// Opens (or raises) the modeless placeholder window of an action named actionName, titled with the
// action's caption; returns it.
TFrmPlaceholder *ShowActionPlaceholder(QWidget *owner, const QString &actionName, const QString &caption);

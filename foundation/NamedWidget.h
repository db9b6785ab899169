#pragma once
// A control made under its object name, so code and tests find it by that name.

#include <QString>
#include <QWidget>

template <class T> T *Named(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

template <class T> T *Named(QWidget *parent, const char *name)
{
    return Named<T>(parent, QString::fromLatin1(name));
}

#pragma once
// Fills the placeholders of a message text: %s and %S take the next argument as text, %d as a
// whole number, %% is a percent sign. A missing argument leaves the placeholder empty; a percent
// sign before anything else stays as it is.

#include <QString>
#include <QVariant>
#include <initializer_list>

QString FormatMessage(const QString &text, const QVariantList &args);
QString FormatMessage(const QString &text, std::initializer_list<QVariant> args);

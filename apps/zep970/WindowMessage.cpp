/*
 * Turns three numbers into one line and back: 9, 0, 0 travels as "9 0 0" and a newline.
 */
#include "apps/zep970/WindowMessage.h"

#include <QList>

QByteArray EncodeWindowMessage(int message, int wParam, int lParam)
{
    return QByteArray::number(message) + ' ' + QByteArray::number(wParam) + ' ' + QByteArray::number(lParam) +
           '\n';
}

bool DecodeWindowMessage(const QByteArray &text, int &message)
{
    const QList<QByteArray> parts = text.trimmed().split(' ');
    if (parts.size() != 3)
        return false;
    bool ok[3] = {};
    const int number = parts[0].toInt(&ok[0]);
    parts[1].toInt(&ok[1]);
    parts[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return false;
    // Set only after all three parts parsed; on failure the caller's value is unchanged.
    message = number;
    return true;
}

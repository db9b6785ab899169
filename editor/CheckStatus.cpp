#include "editor/CheckStatus.h"

#include "machine/devices/Motion.h"

AxisCheck ReadAxisCheck(tMotion *card, int axis)
{
    AxisCheck view;
    if (!card)
        return view;
    const uint16_t number = axis == 0 ? card->AxisX() : card->AxisY();
    view.status = card->AxisStatus(number);
    bool alarm = false;
    card->AxisIoFlags(number, alarm, view.inPosition, view.positiveLimit, view.negativeLimit, view.origin,
                      view.moving);
    double x = 0;
    double y = 0;
    card->GetXY(2, x, y);
    view.coordinate = axis == 0 ? x : y;
    return view;
}

bool CheckInputActive(tMotion *card, CheckInput input)
{
    const auto read = [card](int bit) { return card && card->ReadInput(bit); };
    if (!card)
        return input == kCheckEmergencyStop;
    switch (input) {
    case kCheckLightCurtain:
        return read(card->LightCurtainInput());
    case kCheckEmergencyStop:
        return !read(card->PowerOkInput());
    case kCheckLoadPoint:
        return read(card->LoadPointInput());
    case kCheckTest:
        return read(card->TestButtonInput());
    case kCheckPause:
        return read(card->PauseInput());
    case kCheckInputCount:
        break;
    }
    return false;
}

int NextInputCount(int count, bool active)
{
    constexpr int kWrap = 1000000;
    return active ? (count + 1) % kWrap : count;
}

QString CheckFlagText(bool flag)
{
    return flag ? QStringLiteral("-1") : QStringLiteral("0");
}

QString MaskOfdPassword(const QString &text)
{
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(QLatin1String("OFD"), from, Qt::CaseInsensitive);
        if (at < 0 || at + 5 >= out.size())
            break;
        from = at + 3;
        if (out.at(at + 4) != QLatin1Char('1'))
            continue;
        // The argument after the second separator: share ":" user ":" password.
        const qsizetype argument = at + 6;
        qsizetype end = argument;
        while (end < out.size() && out.at(end) != QLatin1Char('\n') && out.at(end) != QLatin1Char('\r'))
            ++end;
        const qsizetype first = out.indexOf(QLatin1Char(':'), argument);
        const qsizetype second = first >= 0 && first < end ? out.indexOf(QLatin1Char(':'), first + 1) : -1;
        if (second >= 0 && second < end)
            out.replace(second + 1, end - second - 1, QString(end - second - 1, QLatin1Char('*')));
        from = end;
    }
    return out;
}

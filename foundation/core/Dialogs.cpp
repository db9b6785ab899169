#include "foundation/core/Dialogs.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>

Q_LOGGING_CATEGORY(lcDialogs, "aoi.foundation.dialogs")

namespace {

// Shows nothing; logs what would have been asked and answers "not confirmed".
class SilentDialogs : public IDialogs
{
public:
    bool ShowDialog(const QString &text, int kind, bool) override
    {
        qCInfo(lcDialogs).noquote() << "dialog" << kind << "not shown:" << text;
        return false;
    }
    void ShowTimedMessage(const QString &text) override
    {
        qCInfo(lcDialogs).noquote() << "timed message not shown:" << text;
    }
    void ShowWaitWindow(const QString &, bool) override {}
    bool InputBox(const QString &, QString &) override { return false; }
    QString ChooseOpenFile(const QString &, const QString &, const QString &) override { return QString(); }
    QString ChooseSaveFile(const QString &, const QString &, const QString &) override { return QString(); }
    QString ChooseFolder(const QString &, const QString &) override { return QString(); }
};

SilentDialogs gSilent;
std::atomic<IDialogs *> gDialogs{nullptr};

} // namespace

IDialogs &TheDialogs()
{
    IDialogs *dialogs = gDialogs.load();
    return dialogs ? *dialogs : gSilent;
}

void SetDialogs(IDialogs *dialogs)
{
    gDialogs.store(dialogs);
}

DialogSetup SetupOfDialog(int kind, bool okDefault, int language)
{
    if (kind < kDialogError || kind > kDialogOkCancel)
        kind = kDialogHint;
    const MessageTable &texts = TheMessageTable();
    if (language <= 0)
        language = texts.ActiveLanguage();
    auto caption = [&](const char *id, const char *english) {
        const QString text = texts.Text(QString::fromLatin1(id), language);
        return text.isEmpty() ? QString::fromLatin1(english) : text;
    };
    DialogSetup s;
    // Yes, No, OK and Cancel speak the interface's language like the message itself.
    s.okCaption = caption("S4001", "Yes");
    s.cancelCaption = caption("S4002", "No");
    switch (kind) {
    case kDialogError:
        s.captionId = QStringLiteral("S2379");
        break;
    case kDialogWarning:
        s.captionId = QStringLiteral("S2377");
        break;
    case kDialogHint:
        s.captionId = QStringLiteral("S2380");
        break;
    case kDialogYesNo:
        s.captionId = QStringLiteral("S2378");
        break;
    case kDialogOkCancel:
        s.captionId = QStringLiteral("S2378");
        s.okCaption = caption("S4003", "OK");
        s.cancelCaption = caption("S4004", "Cancel");
        break;
    }
    s.cancelVisible = kind >= kDialogYesNo;
    s.okLeft = s.cancelVisible ? 0 : 43;
    s.icon = kind <= kDialogYesNo ? kind : -1;
    s.focusOnOk = okDefault || !s.cancelVisible;
    return s;
}

int DialogWidth(int textWidth)
{
    return std::max(kDialogMinWidth, textWidth + kDialogIconPanelWidth + 30);
}

int CentredLeft(int windowWidth, int panelWidth)
{
    return RoundHalfEven((windowWidth - panelWidth) / 2.0);
}

int StoredLength(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
    return bytes;
}

int TimedMessageIntervalMs(const QString &text)
{
    return 1500 + 50 * StoredLength(text);
}

int TimedMessageWidth(const QString &text)
{
    return 14 * StoredLength(text) + 48;
}

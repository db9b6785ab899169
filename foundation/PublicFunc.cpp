#include "foundation/PublicFunc.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <exception>

Q_LOGGING_CATEGORY(lcPublicFunc, "aoi.foundation")

TPublicFunc gPublicFunc;

QString TPublicFunc::GetMsgText(const QString &id) const
{
    return TheMessageTable().Text(id);
}

bool TPublicFunc::ShowDialog(const QString &text, int kind, bool okDefault)
{
    return TheDialogs().ShowDialog(text, kind, okDefault);
}

void TPublicFunc::ShowTimedMessage(const QString &text)
{
    TheDialogs().ShowTimedMessage(text);
}

void TPublicFunc::ShowWaitWindow(const QString &text, bool show)
{
    TheDialogs().ShowWaitWindow(text, show);
    UiPump::ProcessPendingMessages();
}

bool TPublicFunc::InputBox(const QString &caption, QString &value)
{
    return TheDialogs().InputBox(caption, value);
}

QString TPublicFunc::ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter)
{
    return TheDialogs().ChooseOpenFile(caption, folder, filter);
}

QString TPublicFunc::ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    return TheDialogs().ChooseSaveFile(caption, folder, filter);
}

QString TPublicFunc::ChooseFolder(const QString &caption, const QString &folder)
{
    return TheDialogs().ChooseFolder(caption, folder);
}

void TPublicFunc::SetLanguage(int language)
{
    if (language == gLanguage.load())
        return;
    const int chosen = language == 0 ? 1 : language;
    gLanguage.store(chosen);
    TheMessageTable().SetActiveLanguage(chosen);
    // Whatever goes wrong further on ends the switch quietly, as the language stays usable.
    try {
        for (const LanguageHook &hook : m_languageHooks)
            hook(chosen);
    } catch (const std::exception &e) {
        qCWarning(lcPublicFunc) << "language switch stopped:" << e.what();
    } catch (...) {
        qCWarning(lcPublicFunc) << "language switch stopped";
    }
}

void TPublicFunc::AddLanguageHook(LanguageHook hook)
{
    if (hook)
        m_languageHooks.push_back(std::move(hook));
}

QString TPublicFunc::SolderDefectNames(int code) const
{
    QStringList names;
    if (code > 17) {
        names << GetMsgText(QStringLiteral("S3027"));
        code -= 8;
    }
    if (code > 13) {
        names << GetMsgText(QStringLiteral("S3058"));
        code -= 4;
    }
    if (code > 11) {
        names << GetMsgText(QStringLiteral("S3059"));
        code -= 2;
    }
    if (code > 10)
        names << GetMsgText(QStringLiteral("S3060"));
    return names.join(QLatin1Char(','));
}

bool TPublicFunc::AskSaveFileName(const QString &defaultExt, const QString &filter, QString &fileName)
{
    QString chosen = ChooseSaveFile(QString(), fileName, filter);
    if (chosen.isEmpty())
        return false;
    const QString ext = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    if (!ext.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + ext;
    fileName = chosen;
    return true;
}

bool TPublicFunc::BrowseForFolder(const QString &title, QString &path)
{
    const QString chosen = ChooseFolder(title, path);
    if (chosen.isEmpty())
        return false;
    path = chosen.left(260);
    return true;
}

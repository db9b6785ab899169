/*
 * Runs a small frameless window that closes itself. The constructor starts the timer, the first
 * tick calls close(), and closeEvent() arranges the deletion before it emits Closed. The caption
 * and label follow gLanguage as it stands at construction.
 */
#include "apps/zep970/FrmQuit.h"

#include "foundation/core/MessageTable.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

TFrmQuit *gFrmQuit = nullptr;

namespace {
const char *const kCaptions[4] = {"退出", "Exit", "退出", "終了"};
const char *const kLabels[4] = {"取消", "Cancel", "取消", "キャンセル"};

int LanguageIndex(int language)
{
    // Language 2 gives index 1; 0, 5 or a negative number gives index 0, so the four-entry tables
    // stay in range.
    return language >= 1 && language <= 4 ? language - 1 : 0;
}
} // namespace

QString QuitCaption(int language)
{
    return QString::fromUtf8(kCaptions[LanguageIndex(language)]);
}

QString QuitLabel(int language)
{
    return QString::fromUtf8(kLabels[LanguageIndex(language)]);
}

TFrmQuit::TFrmQuit(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmQuit"));
    setWindowFlag(Qt::FramelessWindowHint);
    const int language = gLanguage.load();
    setWindowTitle(QuitCaption(language));
    resize(120, 40);
    Label1 = new QLabel(QuitLabel(language), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 12);
    tm_m = new QTimer(this);
    tm_m->setObjectName(QStringLiteral("tm_m"));
    tm_m->setInterval(1);
    connect(tm_m, &QTimer::timeout, this, &TFrmQuit::tm_mTimer);
    tm_m->start();
}

TFrmQuit::~TFrmQuit()
{
    if (gFrmQuit == this)
        gFrmQuit = nullptr;
}

void TFrmQuit::tm_mTimer()
{
    tm_m->stop();
    close();
}

void TFrmQuit::FormClose()
{
    // The close action is "free".
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFrmQuit::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Qt tests this attribute after closeEvent() returns and deletes later, so Closed still comes
    // from a live form.
    FormClose();
    emit Closed();
}

// The review window's statistics: the panel, the reset, the warning list, the central report's
// notice and the central upload timer.

#include "foundation/NetHelpers.h"
#include "foundation/core/MessageTable.h"
#include "foundation/SchemaUpgrades.h"
#include "results/FrmDispWarning.h"
#include "results/FrmNgCheck.h"
#include "results/FrmStatsPanel.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

Q_LOGGING_CATEGORY(lcReviewStats, "aoi.review.stats")

void TFrmNgCheck::ConnectStatistics()
{
    StatStart = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Both size buttons share one handler, which recomputes the texts from the same counters for
    // the view now selected. No count is changed by switching.
    for (QRadioButton *b : {Panel15->RBSmall, Panel15->RBBig})
        connect(b, &QRadioButton::clicked, this, &TFrmNgCheck::RBBigClick);
    connect(Panel15->SpeedButton2, &QPushButton::clicked, this, &TFrmNgCheck::SpeedButton2Click);
    connect(Panel15->Sb_DispWarning, &QPushButton::clicked, this, &TFrmNgCheck::Sb_DispWarningClick);
    // This assignment overwrites what UploadSummary held, so a replacement has to be set after
    // this call. The reason for a failure is logged here, since callers get only the bool.
    UploadSummary = [](const QDate &from, const QDate &to) {
        QString why;
        const bool done = SchemaUpgrades::UploadSpcSummaryToHqm(from, to, &why);
        if (!done)
            qCWarning(lcReviewStats) << "central upload failed:" << why;
        return done;
    };
}

void TFrmNgCheck::UpdateStatistics()
{
    // 1-7
    const ReviewStatsTexts texts = ComputeReviewStats(Counters, Panel15->View(), Settings.DispOKNGpcb,
                                                      Settings.MultiRecordViewFlag, Settings.NgOverTheMark);
    // While nothing is counted the start moves along with each update. After a reset at 08:00 and
    // another update at 09:30 still without boards, the period starts at 09:30.
    if (texts.Boards == 0)
        StatStart = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    Panel15->Show(texts);
    // 8
    if (WarningRaised && Settings.OpenWarning)
        ShowRaisedWarnings();
    // Cleared even when OpenWarning is off, so a warning from one save cannot open the list at a
    // later update. The list is modal: the notice below waits until it is closed.
    WarningRaised = false;
    // 9: a failed send is not reported.
    const QString server = Settings.ServerIP.trimmed();
    // The address was trimmed, so one made of blanks counts as none. The notice carries the same
    // texts the panel shows.
    if (Settings.HqmFlag && !CurrentMachineId.isEmpty() && !server.isEmpty())
        NetHelpers::UdpSendText(nullptr, server, HqmInfoPort,
                                HqmInfoText(CurrentMachineId, CurrentProgram, StatStart, texts));
}

void TFrmNgCheck::ShowRaisedWarnings()
{
    // The mark must be shown first: the call below returns only after the list is closed, and it
    // hides the mark itself.
    Panel15->Lbl_Warning->show();
    Sb_DispWarningClick();
}

void TFrmNgCheck::SpeedButton2Click()
{
    // The counters are replaced before UpdateStatistics, which would otherwise show the old
    // figures again.
    Counters = NgReviewCounters();
    Panel15->Lbl_Warning->hide();
    StatStart = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    UpdateStatistics();
}

void TFrmNgCheck::RBBigClick()
{
    UpdateStatistics();
}

void TFrmNgCheck::Sb_DispWarningClick()
{
    // The list works on the tables held by ResultSave, so that object must exist before the button
    // or a raised warning gets here.
    TFrm_DispWarning warnings(ResultSave->CdsWarningDisp, ResultSave->CdsWarningD, ResultSave->CdsWarningTotal,
                              this);
    warnings.SetLanguage(siLang1->ActiveLanguage(), font());
    warnings.exec();
    Panel15->Lbl_Warning->hide();
    WarningRaised = false;
}

void TFrmNgCheck::TimerDownTimer(const QDateTime &now)
{
    // Tick gives a day only when an upload is due and otherwise an empty value. The range is that
    // single day, first and last being equal; the result is not used here.
    const std::optional<QDate> day = DownTicks.Tick(now, Settings.UploadInterval);
    if (day && UploadSummary)
        UploadSummary(*day, *day);
}

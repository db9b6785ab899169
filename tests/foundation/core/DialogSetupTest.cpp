// Decisions of the dialog windows that need no display: set-up by kind, widths and durations.
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"

#include <gtest/gtest.h>

// Kinds 0-2 have one "Yes" button with the focus; 3 and 4 have two buttons and the focus where
// okDefault puts it; only kinds 0-3 show an icon.
TEST(DialogSetup, ByKind)
{
    const struct
    {
        int kind;
        bool okDefault;
        const char *caption, *ok, *cancel;
        bool cancelVisible;
        int okLeft, icon;
        bool focusOnOk;
    } cases[] = {
        {0, true, "S2379", "Yes", "No", false, 43, 0, true},
        {1, false, "S2377", "Yes", "No", false, 43, 1, true},
        {2, false, "S2380", "Yes", "No", false, 43, 2, true},
        {3, true, "S2378", "Yes", "No", true, 0, 3, true},
        {3, false, "S2378", "Yes", "No", true, 0, 3, false},
        {4, true, "S2378", "OK", "Cancel", true, 0, -1, true},
        {4, false, "S2378", "OK", "Cancel", true, 0, -1, false},
        {9, false, "S2380", "Yes", "No", false, 43, 2, true},
        {-1, false, "S2380", "Yes", "No", false, 43, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.okDefault ? " ok" : " cancel"));
        const DialogSetup s = SetupOfDialog(c.kind, c.okDefault, 2);
        EXPECT_EQ(s.captionId, QString::fromLatin1(c.caption));
        EXPECT_EQ(s.okCaption, QString::fromLatin1(c.ok));
        EXPECT_EQ(s.cancelCaption, QString::fromLatin1(c.cancel));
        EXPECT_EQ(s.cancelVisible, c.cancelVisible);
        EXPECT_EQ(s.okLeft, c.okLeft);
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(s.focusOnOk, c.focusOnOk);
    }
}

// The buttons speak the dialog's language: each of the four captions is its own text in every
// language, the English words only in English; language 0 takes the table's active language.
TEST(DialogSetup, ButtonCaptionsInTheLanguage)
{
    const struct
    {
        const char *yes, *no, *ok, *cancel;
    } captions[] = {{"是", "否", "确定", "取消"},
                    {"Yes", "No", "OK", "Cancel"},
                    {"是", "否", "確定", "取消"},
                    {"はい", "いいえ", "OK", "キャンセル"}};
    for (int language = 1; language <= 4; ++language) {
        SCOPED_TRACE(language);
        const auto &c = captions[language - 1];
        const DialogSetup yesNo = SetupOfDialog(kDialogYesNo, true, language);
        EXPECT_EQ(yesNo.okCaption, QString::fromUtf8(c.yes));
        EXPECT_EQ(yesNo.cancelCaption, QString::fromUtf8(c.no));
        const DialogSetup okCancel = SetupOfDialog(kDialogOkCancel, true, language);
        EXPECT_EQ(okCancel.okCaption, QString::fromUtf8(c.ok));
        EXPECT_EQ(okCancel.cancelCaption, QString::fromUtf8(c.cancel));
        EXPECT_EQ(SetupOfDialog(kDialogHint, true, language).okCaption, QString::fromUtf8(c.yes));
        TheMessageTable().SetActiveLanguage(language);
        EXPECT_EQ(SetupOfDialog(kDialogYesNo, true).okCaption, QString::fromUtf8(c.yes));
    }
    TheMessageTable().SetActiveLanguage(1);
}

// Width is text + 61 + 30, never below 177 and never capped; centring rounds halves to even.
TEST(DialogSetup, WidthAndCentring)
{
    const struct
    {
        int text, width;
    } widths[] = {{0, 177}, {10, 177}, {86, 177}, {87, 178}, {3000, 3091}};
    for (const auto &c : widths)
        EXPECT_EQ(DialogWidth(c.text), c.width) << c.text;
    const struct
    {
        int window, panel, left;
    } lefts[] = {{177, 161, 8}, {178, 161, 8}, {180, 161, 10}, {181, 160, 10}, {183, 160, 12}};
    for (const auto &c : lefts)
        EXPECT_EQ(CentredLeft(c.window, c.panel), c.left) << c.window << "/" << c.panel;
}

// A timed message stays 1.5 s plus 50 ms per stored byte, so none goes in under 1.5 s; a Chinese
// or Japanese character counts two bytes, as in the double-byte code pages.
TEST(TimedMessage, Duration)
{
    const struct
    {
        QString text;
        int bytes, ms, width;
    } cases[] = {
        {QString(), 0, 1500, 48},
        {QString(10, QLatin1Char('a')), 10, 2000, 188},
        {QStringLiteral("Password Disagree"), 17, 2350, 286},
        {QString(19, QLatin1Char('a')), 19, 2450, 314},
        {QString(40, QLatin1Char('a')), 40, 3500, 608},
        {QStringLiteral("保存成功"), 8, 1900, 160},
        {QString(20, QChar(0x4fdd)), 40, 3500, 608},
        {QStringLiteral("PCB:保存"), 8, 1900, 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StoredLength(c.text), c.bytes);
        EXPECT_EQ(TimedMessageIntervalMs(c.text), c.ms);
        EXPECT_EQ(TimedMessageWidth(c.text), c.width);
    }
}

// With no dialogs in force nothing is confirmed and nothing is chosen.
TEST(DialogsSeam, SilentByDefault)
{
    SetDialogs(nullptr);
    IDialogs &d = TheDialogs();
    EXPECT_FALSE(d.ShowDialog(QStringLiteral("Delete?"), kDialogYesNo, true));
    QString value = QStringLiteral("old");
    EXPECT_FALSE(d.InputBox(QStringLiteral("Input"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
    EXPECT_TRUE(d.ChooseOpenFile(QString(), QString(), QString()).isEmpty());
    EXPECT_TRUE(d.ChooseSaveFile(QString(), QString(), QString()).isEmpty());
    EXPECT_TRUE(d.ChooseFolder(QString(), QString()).isEmpty());
}

#pragma once
// The program's one object of shared helpers, gPublicFunc: the facade through which every
// subsystem reaches message texts and dialogs, conversions, the run-mode status and the system and
// network helpers. Each family lives in its own files (Conversions, RunMode, NetHelpers,
// ChannelCodes, ...); the facade forwards to them.

#include "foundation/ChannelCodes.h"
#include "foundation/Conversions.h"
#include "foundation/NetHelpers.h"
#include "foundation/PasswordStore.h"
#include "foundation/ProgramList.h"
#include "foundation/RightsTree.h"
#include "foundation/RunMode.h"

#include <QString>
#include <functional>
#include <vector>

class TPublicFunc
{
public:
    // Text of a message id in the active language; Simplified Chinese when that text is missing,
    // empty for an unknown id.
    QString GetMsgText(const QString &id) const;

    // Modal message dialog (kinds in foundation/core/Dialogs.h). True only when the user pressed
    // OK or Yes; a dialog asked while another is open waits for its own answer.
    bool ShowDialog(const QString &text, int kind, bool okDefault = true);
    void ShowTimedMessage(const QString &text);
    // Shows or closes the wait window, then lets pending messages run once.
    void ShowWaitWindow(const QString &text, bool show);
    bool InputBox(const QString &caption, QString &value);
    QString ChooseOpenFile(const QString &caption, const QString &folder, const QString &filter = QString());
    QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter = QString());
    QString ChooseFolder(const QString &caption, const QString &folder);

    // Switches the interface language (0 means 1); nothing happens for the current language.
    // Keeping the choice (Machine table), renaming the default component types, the central-library
    // text table and the forms on screen follow through the language hooks, in the order added.
    void SetLanguage(int language);
    using LanguageHook = std::function<void(int language)>;
    void AddLanguageHook(LanguageHook hook);

    // Comma-separated names of the defects packed into a solder result code.
    QString SolderDefectNames(int code) const;

    // Save-file chooser with a default extension; true and the chosen name when confirmed.
    bool AskSaveFileName(const QString &defaultExt, const QString &filter, QString &fileName);
    // Folder chooser; true and the chosen path (at most 260 characters) when confirmed.
    bool BrowseForFolder(const QString &title, QString &path);

    // Run mode.
    void ResetRunMode() { RunMode::ResetRunMode(); }
    void ShowRunModeStatus() { RunMode::ShowRunModeStatus(); }

    // Conversions.
    double RoundDecimals(int digits, double x) const { return Conversions::RoundDecimals(digits, x); }
    int VarToIntDef(const QVariant &v, int fallback) const { return Conversions::VarToIntDef(v, fallback); }
    double VarToFloatDef(const QVariant &v, double fallback) const { return Conversions::VarToFloatDef(v, fallback); }
    QString VarToStrDef(const QVariant &v, const QString &fallback) const
    {
        return Conversions::VarToStrDef(v, fallback);
    }
    bool IsYes(const QString &text) const { return Conversions::IsYes(text); }
    int MinInt(int a, int b) const { return Conversions::MinInt(a, b); }
    int MaxInt(int a, int b) const { return Conversions::MaxInt(a, b); }
    void SwapInt(int &a, int &b) const { Conversions::SwapInt(a, b); }
    int NormAngle(int a) const { return Conversions::NormAngle(a); }
    double AngleDiff(bool full, double a, double b) const { return Conversions::AngleDiff(full, a, b); }
    double MinMax(const QString &kind, double x, double y) const { return Conversions::MinMax(kind, x, y); }
    bool TestBit(int value, int n) const { return Conversions::TestBit(value, n); }
    QString MakeStampName(const QString &text, TDateTime time) const { return Conversions::MakeStampName(text, time); }
    int ContrastFromScroll(int position) const { return Conversions::ContrastFromScroll(position); }
    int ContrastToScroll(double contrast) const { return Conversions::ContrastToScroll(contrast); }
    bool PointInPolygon(const QPoint &point, const std::vector<QPoint> &vertices) const
    {
        return Conversions::PointInPolygon(point, vertices);
    }
    bool HasBadFileChars(const QString &name) const { return Conversions::HasBadFileChars(name); }
    void SplitTreeNodeText(const QString &text, QString &id, QString &caption) const
    {
        Conversions::SplitTreeNodeText(text, id, caption);
    }
    // Users and rights.
    QString ScramblePassword(const QString &text) const { return PasswordStore::ScramblePassword(text); }
    void FillRightsTree(const TDataSetRW &table, QStandardItemModel &tree, QStandardItem *parent,
                        const QString &caption, const QString &id, const QString &captionField,
                        const QString &idField, const QString &parentField) const
    {
        RightsTree::FillRightsTree(table, tree, parent, caption, id, captionField, idField, parentField);
    }
    int GetChannelCode(bool red, bool green, bool blue) const { return ChannelCodes::GetChannelCode(red, green, blue); }
    int GetColorModeCode(bool colour, bool average, bool maximum) const
    {
        return ChannelCodes::GetColorModeCode(colour, average, maximum);
    }

    // Program list: adds a row unless the name is listed; the caller saves the list.
    void AddProgramToList(const QString &progName, const QString &ignored, const QString &progTypeId,
                          const QString &memo)
    {
        ProgramList::AddProgramToList(progName, ignored, progTypeId, memo);
    }

    // System and network helpers.
    bool UdpSendText(QUdpSocket *client, const QString &host, int port, const QString &text)
    {
        return NetHelpers::UdpSendText(client, host, port, text);
    }
    QString UdpReadText(const QByteArray &datagram) const { return NetHelpers::UdpReadText(datagram); }
    QString GetComputerName() const { return NetHelpers::GetComputerName(); }
    QString CutAfterLast(const QString &text, QChar ch) const { return Conversions::CutAfterLast(text, ch); }
    QString GetHostAddress(const QString &host, bool exact) const { return NetHelpers::GetHostAddress(host, exact); }
    void CallInsertPath(TDateTime date, const QString &fileName) { NetHelpers::CallInsertPath(date, fileName); }
    QString MapNetworkDrive(const QString &remote, const QString &user, const QString &password)
    {
        return NetHelpers::MapNetworkDrive(remote, user, password);
    }
    bool SetLocalTimeText(const QString &text) { return NetHelpers::SetLocalTimeText(text); }

private:
    std::vector<LanguageHook> m_languageHooks;
};

extern TPublicFunc gPublicFunc;

#pragma once
// The program's one object of shared helpers, gPublicFunc: the facade through which every
// subsystem reaches message texts and dialogs, conversions, the run-mode status and the system and
// network helpers. Each family lives in its own files (Conversions, RunMode, NetHelpers,
// ChannelCodes, ...); the facade forwards to them.

#include "foundation/CameraMotion.h"
#include "foundation/ChannelCodes.h"
#include "foundation/Conversions.h"
#include "foundation/FovTools.h"
#include "foundation/FieldFrames.h"
#include "foundation/FovPlanning.h"
#include "foundation/FrameModel.h"
#include "foundation/ImageHelpers.h"
#include "foundation/NetHelpers.h"
#include "foundation/OfflineExport.h"
#include "foundation/PasswordStore.h"
#include "foundation/ProgramFiles.h"
#include "foundation/ProgramList.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicLibrary.h"
#include "foundation/RightsTree.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/ViewDialogs.h"

#include "foundation/store/SideDataManage.h"

#include <QString>
#include <cstdint>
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

    // Field-view switches around long operations; the board test of the current side.
    void FreeFrames(TFramePanel &panel) { FovTools::FreeFrames(panel); }
    void DisableFovTools() { FovTools::DisableFovTools(); }
    void EnableFovTools() { FovTools::EnableFovTools(); }
    bool IsPointOnBoard(double x, double y) const { return FovTools::IsPointOnBoard(x, y); }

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

    // Program open, merge and close, and the program-file operations (ProgramOpen.h, ProgramFiles.h).
    void OpenProgram(const QString &fileName, int adjustConveyor, bool loadOfflineData)
    {
        ProgramOpen::OpenProgram(fileName, adjustConveyor, loadOfflineData);
    }
    void ReduceStandardResolution() { ProgramOpen::ReduceStandardResolution(); }
    void MergeProgram(const QString &otherProgName, const QString &newProgName)
    {
        ProgramOpen::MergeProgram(otherProgName, newProgName);
    }
    void CloseProgram() { ProgramOpen::CloseProgram(); }
    bool ForceFolder(const QString &path) { return ProgramFiles::ForceFolder(path); }
    void ClearReadOnly(const QString &fileName) { ProgramFiles::ClearReadOnly(fileName); }
    void ClearStudyData() { ProgramFiles::ClearStudyData(); }
    void DeleteFolderFiles(const QString &folder) { ProgramFiles::DeleteFolderFiles(folder); }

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

    // Standard and component helpers, on the open program's tables (StandardHelpers.h).
    QString NewStandardName(const QString &prefix, int lengthPx, int widthPx, double pixelsPerMm)
    {
        return gdsNameMaxID ? StandardHelpers::NewStandardName(*gdsNameMaxID, prefix, lengthPx, widthPx, pixelsPerMm)
                            : QString();
    }
    QString NewCompName(const QString &prefix)
    {
        return gdsNameMaxID ? StandardHelpers::NewCompName(*gdsNameMaxID, prefix) : QString();
    }
    void LinkStandardToComps(const std::vector<int> &compIds, int standardId)
    {
        StandardHelpers::LinkStandardToComps(ProgramStandardTables(), ProgramCompTables(), compIds, standardId,
                                             TheStandardHelperHost());
    }
    void RelinkCompsOfStandard(int oldStandardId, int newStandardId)
    {
        StandardHelpers::RelinkCompsOfStandard(ProgramStandardTables(), ProgramCompTables(), oldStandardId,
                                               newStandardId, TheStandardHelperHost());
    }
    void LinkSelectedComps(int standardId)
    {
        StandardHelpers::LinkSelectedComps(ProgramStandardTables(), ProgramCompTables(), standardId,
                                           TheStandardHelperHost());
    }
    bool AddLearnedStandardImage(int standardId, int imgId, int &newImgId, const Bitmap24 &learnPicture,
                                 const Bitmap24 &windowPicture, double meanBrightness)
    {
        return StandardHelpers::AddLearnedStandardImage(ProgramStandardTables(), standardId, imgId, newImgId,
                                                        learnPicture, windowPicture, meanBrightness);
    }
    bool SetCompFlag(int compId, const QString &flagName, const QString &value)
    {
        const CompTables comps = ProgramCompTables();
        return comps.NcCompM && StandardHelpers::SetCompFlag(*comps.NcCompM, compId, flagName, value);
    }
    void BindStandardTables(bool on) { StandardHelpers::BindStandardTables(ProgramStandardTables(), on); }
    bool StandardTablesBound() const { return StandardHelpers::StandardTablesBound(); }
    bool DeleteAllComps(const QString &sideName, bool confirm)
    {
        return StandardHelpers::DeleteAllComps(ProgramCompTables(), gdsProgMain, sideName, confirm,
                                               TheStandardHelperHost());
    }
    void PurgeUnusedStandards()
    {
        if (gProgramOpen.load() && gdsNameMaxID)
            StandardHelpers::PurgeUnusedStandards(ProgramStandardTables(), ProgramCompTables(), *gdsNameMaxID,
                                                  TheSideDataBindings().CompTypes, TheStandardHelperHost());
    }

    // Image helpers and inspection-kind rules (ImageHelpers.h).
    void FitBitmap(int controlWidth, int controlHeight, const Bitmap24 &picture, Bitmap24 &target) const
    {
        ImageHelpers::FitBitmap(controlWidth, controlHeight, picture, target);
    }
    void RescaleBitmap(Bitmap24 &bitmap, double newPixelsPerMm, double oldPixelsPerMm) const
    {
        ImageHelpers::RescaleBitmap(bitmap, newPixelsPerMm, oldPixelsPerMm);
    }
    void CropBitmap(const Bitmap24 &source, int left, int top, int width, int height, Bitmap24 &target) const
    {
        ImageHelpers::CropBitmap(source, left, top, width, height, target);
    }
    void CropRotatedBitmap(const Bitmap24 &source, int left, int top, int width, int height, int angle,
                           Bitmap24 &target) const
    {
        ImageHelpers::CropRotatedBitmap(source, left, top, width, height, angle, target);
    }
    void FillBitmap(Bitmap24 &bitmap, int width, int height, uint32_t colour) const
    {
        ImageHelpers::FillBitmap(bitmap, width, height, colour);
    }
    void DrawRingMask(Bitmap24 &bitmap, double innerRatio) const { ImageHelpers::DrawRingMask(bitmap, innerRatio); }
    void ApplyContrastBrightness(double contrastPercent, double brightness, Bitmap24 &bitmap,
                                 double meanBrightness) const
    {
        ImageHelpers::ApplyContrastBrightness(contrastPercent, brightness, bitmap, meanBrightness);
    }
    void MatchBestTemplate(const Bitmap24 &picture, const std::vector<Bitmap24> &templates, int &bestX, int &bestY,
                           uint32_t &bestScore, int &bestIndex) const
    {
        ImageHelpers::MatchBestTemplate(picture, templates, bestX, bestY, bestScore, bestIndex);
    }
    void PreprocessWindowImage(int na, int nb, Bitmap24 &output, Bitmap24 &work, double &meanBrightness,
                               ImageHelpers::ChannelStats &stats, const QString &kind, double brightness,
                               double contrastPercent, int tbn) const
    {
        ImageHelpers::PreprocessWindowImage(na, nb, output, work, meanBrightness, stats, kind, brightness,
                                            contrastPercent, tbn);
    }
    bool IsBodyKind(const QString &kind) const { return ImageHelpers::IsBodyKind(kind); }
    double GetInspectLimit(const QString &kind, int sampleCount, double b, double t, double d, double e) const
    {
        return ImageHelpers::GetInspectLimit(kind, sampleCount, b, t, d, e);
    }

    // Parameter views; values are written back only on OK (ViewDialogs.h).
    bool ShowShortView(const Bitmap24 &standardPicture, const Bitmap24 &windowPicture, int &value1, int &value2,
                       int &value3, bool run, const QString &name, int more1, int more2)
    {
        return ViewDialogs::ShowShortView(standardPicture, windowPicture, value1, value2, value3, run, name, more1,
                                          more2);
    }
    bool ShowHoleView(const Bitmap24 &picture, int &threshold1, int &threshold2)
    {
        return ViewDialogs::ShowHoleView(picture, threshold1, threshold2);
    }
    bool ShowRedGlueView(const QString &kind, int value1, int value2, double &areaFactor, int &threshold1,
                         int &threshold2, int &threshold3, const Bitmap24 &picture1, const Bitmap24 &picture2)
    {
        return ViewDialogs::ShowRedGlueView(kind, value1, value2, areaFactor, threshold1, threshold2, threshold3,
                                            picture1, picture2);
    }
    bool ShowCuImpurityView(const Bitmap24 &picture1, const Bitmap24 &picture2, int &areaAdd, int &elementAdd,
                            int &thresholdAdd)
    {
        return ViewDialogs::ShowCuImpurityView(picture1, picture2, areaAdd, elementAdd, thresholdAdd);
    }

    // Field-view frames and geometry (FieldFrames.h), camera and motion helpers (CameraMotion.h).
    void ShowFovPicture(int a, int b, const Bitmap24 &picture) { FieldFrames::ShowFovPicture(a, b, picture); }
    void ShowCompFramesInView(bool askForMark) { FieldFrames::ShowCompFramesInView(askForMark); }
    void CreateCompFrames() { FieldFrames::CreateCompFrames(); }
    void CreateWindowFrame(TdsNcCompD &windows, const QString &hint, double resolution, int markIndex,
                           int jt0)
    {
        FieldFrames::CreateWindowFrame(windows, hint, resolution, markIndex, jt0);
    }
    TFrameModel *FindFrameByWindowId(const TFramePanel &panel, int yjidd)
    {
        return FieldFrames::FindFrameByWindowId(panel, yjidd);
    }
    int CountFocusedFrames(const TFramePanel &panel) { return FieldFrames::CountFocusedFrames(panel); }
    void FocusCompFrames(TFrameModel &frame) { FieldFrames::FocusCompFrames(frame); }
    void ZOrderSelectedFrames(bool toBack, TFramePanel &panel)
    {
        FieldFrames::ZOrderSelectedFrames(toBack, panel);
    }
    void UpdateFrameBounds(TFrameModel &frame) { FieldFrames::UpdateFrameBounds(frame); }
    void RotateFrameAbout(TFrameModel &frame, int angle, double pivotX, double pivotY)
    {
        FieldFrames::RotateFrameAbout(frame, angle, pivotX, pivotY);
    }
    void RotateFrame(TFrameModel &frame, int angle) { FieldFrames::RotateFrame(frame, angle); }
    void RotateCompFrames(TFrameModel &frame, int angle, double &pivotX, double &pivotY)
    {
        FieldFrames::RotateCompFrames(frame, angle, pivotX, pivotY);
    }
    void ArrangeChipFrames(TFrameModel &body, TFrameModel &inner, TFrameModel &endA, TFrameModel &endB,
                           int left, int top, int width, int height, int angle, double endWidthRatio = 0.5,
                           double endHeightRatio = 1.12, double gap = -15)
    {
        FieldFrames::ArrangeChipFrames(body, inner, endA, endB, left, top, width, height, angle,
                                       endWidthRatio, endHeightRatio, gap);
    }
    TFrameModel *CloneFrame(TFrameModel &frame, const QString &hint)
    {
        return FieldFrames::CloneFrame(frame, hint);
    }
    void StoreFrameToSide(TFrameModel &frame, const QString &hint, const QString &name)
    {
        FieldFrames::StoreFrameToSide(frame, hint, name);
    }
    bool AddCompAtView(const QString &name, int left, int top, int width, int height)
    {
        return FieldFrames::AddCompAtView(name, left, top, width, height);
    }
    void CropFrameImage(const Bitmap24 &picture, const TFrameModel &frame, Bitmap24 &target)
    {
        FieldFrames::CropFrameImage(picture, frame, target);
    }
    void RotatedExtent(int w, int h, double angle, int &width, int &height) const
    {
        FieldFrames::RotatedExtent(w, h, angle, width, height);
    }
    std::array<double, 8> RotatedRectCorners(double w, double h, double angle) const
    {
        return FieldFrames::RotatedRectCorners(w, h, angle);
    }
    QPoint RotatePointInt(int angle, QPoint point, QPoint centre) const
    {
        return FieldFrames::RotatePointInt(angle, point, centre);
    }
    QPointF RotatePointFloat(double angle, QPointF point, QPointF centre) const
    {
        return FieldFrames::RotatePointFloat(angle, point, centre);
    }
    void PixelOffsetToMm(double dx, double dy, double &pixelsPerMm, double angle, double &xmm,
                         double &ymm) const
    {
        FieldFrames::PixelOffsetToMm(dx, dy, pixelsPerMm, angle, xmm, ymm);
    }
    void GetMaxFrameSize(int &width, int &height) const { FieldFrames::GetMaxFrameSize(width, height); }
    FieldFrames::IntRect CentreSizeToRect(double x, double y, double width, double height) const
    {
        return FieldFrames::CentreSizeToRect(x, y, width, height);
    }
    bool RectInside(const FieldFrames::IntRect &inner, const FieldFrames::IntRect &outer) const
    {
        return FieldFrames::RectInside(inner, outer);
    }
    void GetCompWindowsCentre(double &x, double &y, int &bodyAngle)
    {
        FieldFrames::GetCompWindowsCentre(x, y, bodyAngle);
    }
    void GetFramesCentre(int compId, const TFramePanel &panel, int &x, int &y, int &bodyAngle) const
    {
        FieldFrames::GetFramesCentre(compId, panel, x, y, bodyAngle);
    }
    void ApplySysConfigure() { CameraMotion::ApplySysConfigure(); }
    void SetResolutionConstants(int index) { CameraMotion::SetResolutionConstants(index); }
    void ApplyMotionSettings() { CameraMotion::ApplyMotionSettings(); }
    bool GrabToFovView(uint32_t timeoutMs, int tries)
    {
        return CameraMotion::GrabToFovView(timeoutMs, tries);
    }
    bool EnsureMarkCorrected() { return CameraMotion::EnsureMarkCorrected(); }
    int GrabRegionImage(Bitmap24 &target, double x0, double y0, double width, double height)
    {
        return CameraMotion::GrabRegionImage(target, x0, y0, width, height);
    }
    void SetCameraLightMode(int appliModelId, bool force)
    {
        CameraMotion::SetCameraLightMode(appliModelId, force);
    }

    // Camera fields of every side of the open program planned and written back (FovPlanning.h).
    void PlanFovPaths()
    {
        if (gSideDataManage)
            FovPlanning::PlanFovPaths(*gSideDataManage);
    }

    // Offline data file of the open program for the offline station (OfflineExport.h).
    void ExportOfflineData()
    {
        if (gSideDataManage)
            OfflineExport::ExportOfflineData(*gSideDataManage);
    }

    // Public library upload and download (PublicLibrary.h).
    bool UploadStandardsToHqm(TdsStandardM &stdM, TdsStandardD &stdD, bool withLearned, const QString &item,
                              int &standardId, const QString &customerNo, const QString &pcbKind,
                              TdsStandardImg &stdImg)
    {
        return PublicLibrary::UploadStandardsToHqm(stdM, stdD, withLearned, item, standardId, customerNo, pcbKind,
                                                   stdImg);
    }
    bool ImportPublicStandard(TdsStandardM &srcM, TdsStandardD &srcD, const QString &newItem, int mode,
                              const Bitmap24 *picture, int &standardId, TdsStandardImg &dstImg, TdsStandardD &dstD,
                              TdsStandardM &dstM, TdsStandardImg &srcImg)
    {
        return PublicLibrary::ImportPublicStandard(srcM, srcD, newItem, mode, picture, standardId, dstImg, dstD, dstM,
                                                   srcImg);
    }
    bool ImportPublicStandardItem(TClientDataSet &pubM, TClientDataSet &pubD, const QString &item,
                                  const QString &pcbKind, const QString &customerNo)
    {
        return PublicLibrary::ImportPublicStandardItem(pubM, pubD, item, pcbKind, customerNo);
    }

private:
    std::vector<LanguageHook> m_languageHooks;
};

extern TPublicFunc gPublicFunc;

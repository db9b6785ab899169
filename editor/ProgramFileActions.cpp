/*
 * Saves under a new name, imports, renames, merges and exports programs while keeping three places
 * in step: the file in the data folder, its row in gdsProgList and, for the open program,
 * gdsProgMain with gProgName and gProgTypeId. ReadProgramHeader and WriteProgramHeader reach into
 * a file's ProgM row without opening the program. Save-as, import and rename change the file
 * first, then the list row, and then have SaveProgramList write the list to disk. Save-as, rename
 * and the name checks return a message id, or an empty string on success; the two actions give "-"
 * for a failure without a message.
 */
#include "editor/ProgramFileActions.h"

#include "editor/ProgramFileRules.h"

#include "foundation/ProgramList.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/store/StoreState.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsStandardM.h"
#include "platform/dataset/FilterExpression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

namespace ProgramFileActions {

namespace {

const QString kProgName = QStringLiteral("ProgName");

// Looks among the rows the current filter shows, unlike IsListed, and leaves the found row current
// for the Edit that follows.
bool LocateListed(const QString &name)
{
    return gdsProgList && gdsProgList->Active() &&
           gdsProgList->Locate(kProgName, name, loCaseInsensitive);
}

Bitmap24 FirstSideThumbnail(TdsProgSide &sides)
{
    Bitmap24 picture;
    if (!sides.HasRecords())
        return picture;
    sides.First();
    double scale = 0, pixelsPerMm = 0;
    if (!sides.GetScaledSlt(scale, picture, pixelsPerMm) || picture.IsEmpty())
        sides.GetSlt(picture);
    return picture;
}

// The header row of a container loaded and current; false when the file has none.
bool LoadProgM(TMulFile &container, TdsProgMain &progM)
{
    if (!container.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()) || !progM.HasRecords())
        return false;
    progM.First();
    return true;
}

} // namespace

QString ProgramHeader::IdentificationCode() const
{
    return ProgramFileRules::IdentificationCode(codeStr, codeBegin, codeLength);
}

// Fills header field by field, so a false return can leave it partly set. A missing file shows a
// message, the other failures are silent. A container without a ProgSide stream or without a
// picture still succeeds, with an empty thumbnail.
bool ReadProgramHeader(const QString &fileName, ProgramHeader &header)
{
    if (!QFileInfo::exists(fileName)) {
        gPublicFunc.ShowTimedMessage(QStringLiteral("file not Exist "));
        return false;
    }
    try {
        TMulFile container(fileName, false);
        TdsProgMain progM;
        if (!LoadProgM(container, progM))
            return false;
        if (!progM.GetTypeAndName(header.progTypeId, header.progName))
            return false;
        progM.GetMemo(header.memo);
        progM.GetCodeRule(header.codeStr, header.codeBegin, header.codeLength);
        TdsProgSide sides;
        if (container.StreamExists(QStringLiteral("ProgSide")) &&
            container.LoadDataSet(QStringLiteral("ProgSide"), sides.DataSet()))
            header.thumbnail = FirstSideThumbnail(sides);
        return true;
    } catch (const StorageError &) {
        return false;
    }
}

// codeLength comes before codeBegin here, the reverse of SetCodeRule and RenameProgram; both are
// int, so a swap compiles. An empty codeStr leaves the file's stored code rule as it is. Nothing
// is changed when the file or its ProgM row is missing.
bool WriteProgramHeader(const QString &fileName, const QString &progName, int codeLength, int codeBegin,
                        const QString &codeStr, const QString &progTypeId)
{
    if (!QFileInfo::exists(fileName))
        return false;
    try {
        TMulFile container(fileName, false);
        TdsProgMain progM;
        if (!LoadProgM(container, progM))
            return false;
        progM.Edit();
        progM.SetTypeAndName(progTypeId, progName);
        if (!codeStr.isEmpty())
            progM.SetCodeRule(codeStr, codeBegin, codeLength);
        progM.Post();
        return container.SaveDataSet(QStringLiteral("ProgM"), progM.DataSet());
    } catch (const StorageError &) {
        return false;
    }
}

QString ProgramFile(const QString &name)
{
    return AppFile(QStringLiteral("data/") + name + QStringLiteral(".dat"));
}

// Gives a message id, or an empty string for a usable name. The length is checked on the name as
// given, outer blanks included, so callers trim first. The names "." and ".." stand for folders,
// hence their own test.
QString CheckFileName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("S1474");
    if (name.size() > ProgramFileRules::kMaxProgNameLength)
        return QStringLiteral("S2258");
    if (ProgramFileRules::HasBadNameChars(name) || name == QLatin1String(".") || name == QLatin1String("..") ||
        !ProgramOpen::IsSafeFileNamePart(name))
        return QStringLiteral("S2361");
    return {};
}

bool IsListed(const QString &name)
{
    if (!gdsProgList || !gdsProgList->Active())
        return false;
    // Lifts the filter so that a program hidden by the current view still counts. Case is ignored,
    // so "pcb1" is taken when "PCB1" is listed.
    AllRows all(*gdsProgList);
    return gdsProgList->Locate(kProgName, name, loCaseInsensitive);
}

// Changes the list in memory; the caller saves it, which lets an import save once for many
// programs. An empty thumbnail leaves the row's picture alone.
void ListProgram(const QString &name, const QString &memo, const QString &progTypeId, const Bitmap24 &thumbnail,
                 const QString &code)
{
    if (!gdsProgList || !gdsProgList->Active())
        return;
    gPublicFunc.AddProgramToList(name, QString(), progTypeId, memo);
    if (!LocateListed(name))
        return;
    gdsProgList->Edit();
    gdsProgList->SetMiniSlt(Bitmap24());
    if (!thumbnail.IsEmpty())
        gdsProgList->SetSlt(thumbnail);
    // Despite its name the setter is given the identification code here, as in RenameProgram.
    gdsProgList->SetAppFilePath(code);
    gdsProgList->Post();
}

bool SaveProgramList()
{
    return gdsProgList && gdsProgList->Active() && gdsProgList->SaveToFile(AppFile(QStringLiteral("MyProgList.cds")));
}

// Lists the open program under gProgName, not under the name stored in the file. False means that
// nothing was added: no open list, already listed or an unreadable header.
bool ListSavedProgram(const QString &savedFile)
{
    if (!gdsProgList || !gdsProgList->Active() || IsListed(gProgName))
        return false;
    ProgramHeader header;
    if (!ReadProgramHeader(savedFile, header))
        return false;
    ListProgram(gProgName, header.memo, header.progTypeId, header.thumbnail, header.IdentificationCode());
    SaveProgramList();
    return true;
}

QString SaveProgramAs(const QString &newName, const QString &progTypeId)
{
    const QString name = newName.trimmed();
    if (QString refusal = CheckFileName(name); !refusal.isEmpty())
        return refusal;
    if (IsListed(name))
        return QStringLiteral("S1476");
    if (!gProgramOpen.load() || !gSideDataManage || !gdsProgMain || !gdsProgMain->HasRecords())
        return QStringLiteral("S1488");
    QString oldType, oldName;
    gdsProgMain->First();
    gdsProgMain->GetTypeAndName(oldType, oldName);
    const bool wasModified = gProgramModified.load();
    const bool localWasModified = gLocalSaveModified.load();
    const auto setHeader = [](const QString &type, const QString &progName) {
        gdsProgMain->Edit();
        gdsProgMain->SetTypeAndName(type, progName);
        gdsProgMain->Post();
    };
    // SaveToFile has to find the new name and type in the header row, so the open program carries
    // them just for the save. The old header goes back before the result is looked at, so a failed
    // save does not leave the new name behind.
    setHeader(progTypeId, name);
    QDir().mkpath(QFileInfo(ProgramFile(name)).absolutePath());
    const bool saved = gSideDataManage->SaveToFile(ProgramFile(name));
    setHeader(oldType, oldName);
    // The open program itself was not saved: it is as modified as it was before.
    gProgramModified = wasModified;
    gLocalSaveModified = localWasModified;
    if (!saved)
        return QStringLiteral("-");
    // The new file holds the open program's memo, code rule and thumbnail.
    ProgramHeader header;
    ReadProgramHeader(ProgramFile(name), header);
    ListProgram(name, header.memo, progTypeId, header.thumbnail, header.IdentificationCode());
    SaveProgramList();
    return {};
}

// A file ends in imported, in failed, or in neither when no new name is given for it. One failed
// file does not stop the rest.
ImportResult ImportPrograms(const QStringList &files, const QString &progTypeId, const ImportNameQuery &chooseName,
                            const ImportProgress &progress)
{
    ImportResult result;
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        const QString &file = files[i];
        ProgramHeader header;
        if (!ReadProgramHeader(file, header)) {
            result.failed << file;
            continue;
        }
        QString name = header.progName.trimmed();
        // type goes into the file, listType into the list row: without a question the file keeps
        // its own type and the row gets progTypeId, after one both get the chosen type.
        QString type = header.progTypeId;
        QString listType = progTypeId;
        if (progress)
            progress(i, count, name);
        bool skip = false;
        // A listed name, or one that cannot be a file name, is asked again until it is free.
        while (!CheckFileName(name).isEmpty() || IsListed(name)) {
            if (IsListed(name))
                gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S1476")));
            // The suffix is added to the last answer: a listed "A" proposes "A-1", and if that is
            // accepted but listed too, the next proposal is "A-1-1".
            QString proposed = name + QStringLiteral("-1");
            QString chosenType = listType;
            if (!chooseName || !chooseName(proposed, chosenType)) {
                skip = true;
                break;
            }
            name = proposed.trimmed();
            type = chosenType;
            listType = chosenType;
            if (progress)
                progress(i, count, name);
        }
        if (skip)
            continue;
        const QString target = ProgramFile(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Importing a file that already is the target must skip the copy, since the remove would
        // delete the source. canonicalFilePath is empty for a target that does not exist, so the
        // paths then differ and the file is copied.
        if (QFileInfo(file).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
            // QFile::copy does not overwrite, so an old target has to go first, and a read-only
            // file cannot be removed on Windows.
            ClearReadOnlyAttr(target);
            QFile::remove(target);
            if (!QFile::copy(file, target)) {
                result.failed << file;
                continue;
            }
        }
        if (!WriteProgramHeader(target, name, header.codeLength, header.codeBegin, header.codeStr, type)) {
            result.failed << file;
            continue;
        }
        ListProgram(name, header.memo, listType, header.thumbnail, header.IdentificationCode());
        result.imported << name;
    }
    SaveProgramList();
    return result;
}

QString RenameProgram(const QString &newName, const QString &progTypeId, const QString &codeStr, int codeBegin,
                      int codeLength)
{
    const QString name = newName.trimmed();
    if (QString refusal = CheckFileName(name); !refusal.isEmpty())
        return refusal;
    if (!gProgramOpen.load() || !gdsProgMain || !gdsProgMain->HasRecords())
        return QStringLiteral("S1488");
    const QString oldName = gProgName;
    const bool sameName = name == oldName;
    // A name that differs only in letter case finds the program's own row, so "pcb1" to "PCB1" is
    // let through.
    if (!sameName && IsListed(name) && name.compare(oldName, Qt::CaseInsensitive) != 0)
        return QStringLiteral("S1476");
    if (!IsListed(oldName))
        return QStringLiteral("-");
    const QString oldFile = ProgramFile(oldName);
    const QString newFile = ProgramFile(name);
    const bool fileExists = QFileInfo::exists(oldFile);
    // The file first: a list naming a file that does not exist would lose the program.
    if (!sameName && fileExists) {
        const bool caseOnly = name.compare(oldName, Qt::CaseInsensitive) == 0;
        // For a change of case alone the new path already exists on Windows as the very same file,
        // so this test would refuse it.
        if (!caseOnly && QFileInfo::exists(newFile))
            return QStringLiteral("S1476");
        if (!QFile::rename(oldFile, newFile))
            return QStringLiteral("S4081");
    }
    const QString header = fileExists ? (sameName ? oldFile : newFile) : QString();
    if (!header.isEmpty() && !WriteProgramHeader(header, name, codeLength, codeBegin, codeStr, progTypeId)) {
        // Puts the file back under its old name, so the list, not yet changed, still names an
        // existing file.
        if (!sameName)
            QFile::rename(newFile, oldFile);
        return QStringLiteral("S4081");
    }
    {
        AllRows all(*gdsProgList);
        if (gdsProgList->Locate(kProgName, oldName, loCaseInsensitive)) {
            gdsProgList->Edit();
            gdsProgList->SetFieldValue(kProgName, name);
            gdsProgList->SetFieldValue(QStringLiteral("ProgTypeId"), progTypeId);
            gdsProgList->SetAppFilePath(ProgramFileRules::IdentificationCode(codeStr, codeBegin, codeLength));
            gdsProgList->Post();
        }
    }
    SaveProgramList();
    gdsProgMain->First();
    gdsProgMain->Edit();
    gdsProgMain->SetTypeAndName(progTypeId, name);
    gdsProgMain->SetCodeRule(codeStr, codeBegin, codeLength);
    gdsProgMain->Post();
    gProgName = name;
    gProgTypeId = progTypeId;
    return {};
}

// Unlike in SaveProgramAs and RenameProgram, a listed name is no refusal here; MergeUnderName asks
// about it.
QString CheckMergeName(const QString &newName)
{
    return CheckFileName(newName.trimmed());
}

bool MergeUnderName(const QString &other, const QString &newName)
{
    const QString name = newName.trimmed();
    if (!CheckMergeName(name).isEmpty() || !gProgramOpen.load() || !gdsProgMain)
        return false;
    // A listed name is covered only when the operator says so.
    if (IsListed(name) &&
        !gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2513")), kDialogYesNo, false))
        return false;
    gPublicFunc.MergeProgram(other, name);
    // The call above hands back no result here, so the merge counts as done when the open program
    // now bears the name.
    if (gProgName != name)
        return false;
    QString memo;
    gdsProgMain->First();
    gdsProgMain->GetMemo(memo);
    Bitmap24 thumbnail;
    if (gSideDataManage && gSideDataManage->ProgSide)
        gSideDataManage->ProgSide->GetSlt(thumbnail);
    gPublicFunc.AddProgramToList(name, QString(), gProgTypeId, memo);
    if (LocateListed(name)) {
        gdsProgList->Edit();
        if (!thumbnail.IsEmpty())
            gdsProgList->SetSlt(thumbnail);
        gdsProgList->SetMiniSlt(Bitmap24());
        gdsProgList->Post();
    }
    SaveProgramList();
    return true;
}

QString NcExportFileName(const QString &chosen)
{
    return chosen + QStringLiteral(".txt");
}

// Two decimals without trailing zeros and with a point in any locale: 12.5 gives "12.5" and 100
// gives "100", as the point in "100.00" stops the loop before the whole part. -0.004 rounds to
// negative zero, which equals 0.0 and so gives "0" without a sign.
QString NcNumber(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    if (rounded == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// One tab-separated line per component of the side: loc, x, y, angle, standard name, item. A
// component without a window whose IsBody is Y is left out. The position comes from the component,
// the angle from that window; compAngle is not used.
QStringList NcLines(const QString &sideName)
{
    QStringList lines;
    if (!gSideDataManage || !gSideDataManage->NcCompM || !gSideDataManage->NcCompD)
        return lines;
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    TdsNcCompD &windows = *gSideDataManage->NcCompD;
    if (!comps.Active())
        return lines;
    AllRows allComps(comps);
    AllRows allWindows(windows);
    comps.SetFilter(QStringLiteral("SideName=") + FilterLiteral(sideName));
    for (comps.First(); !comps.Eof(); comps.Next()) {
        int yjid = 0;
        if (!comps.GetYJID(yjid))
            continue;
        if (!windows.Locate(QStringLiteral("YJID;IsBody"), QVariantList{yjid, QStringLiteral("Y")}))
            continue;
        int width = 0, height = 0, angle = 0;
        windows.GetSizeAngle(width, height, angle);
        double x = 0, y = 0;
        comps.GetXmmYmm(x, y);
        int compWidth = 0, compHeight = 0, compAngle = 0;
        QString compName, loc;
        comps.GetSizeAngleName(compWidth, compHeight, compAngle, compName, loc);
        QString cadName;
        comps.GetCADBzName(cadName);
        // The CAD name stands in for name and item unless a standard with the component's id is
        // found.
        QString standardName = cadName, item = cadName;
        int standardId = 0;
        if (gdsStandardM && gdsStandardM->Active() && comps.GetStandardID(standardId)) {
            AllRows allStandards(*gdsStandardM);
            if (gdsStandardM->Locate(QStringLiteral("StandardId"), standardId)) {
                QString typeId;
                gdsStandardM->GetTypeNameItem(typeId, standardName, item);
            }
        }
        lines << QStringList{loc, NcNumber(x), NcNumber(y), NcNumber(angle), standardName, item}.join(QLatin1Char('\t'));
    }
    comps.SetFilter(QString());
    return lines;
}

bool WriteNcFile(const QString &fileName, const QString &sideName)
{
    const QStringList lines = NcLines(sideName);
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure keeps
    // the old export. commit also returns false after a failed write, so its result covers the
    // write above it.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    file.write(bytes);
    return file.commit();
}

} // namespace ProgramFileActions

#pragma once
// Builders of what the NG review works on: a reviewed board of n blocks written as a .NG file at the
// place the review reads it, its side picture, a settings file and an SPC database in the test's
// own program folder. Header only: the suites that use it link the store, machine and results
// libraries; the shared test library does not.

#include "foundation/Conversions.h"
#include "foundation/HqmConnection.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "machine/BoardFiles.h"
#include "machine/BoardRecords.h"
#include "tests/machine/BoardResultTables.h"
#include "tests/support/OdbcTestSetup.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>
#include <vector>

namespace reviewfixture {

// An NG component of the board: its block, the inspection's class and, once reviewed, the
// operator's.
struct NgComponent
{
    int yjid = 1;
    int block = 1;
    QString firstNgName = QStringLiteral("Wrong part");
    QString ngResult;
    double xmm = 10, ymm = 5;
    int jt = 0; // field picture
    bool repaired = false;
    double dx0 = 0.125, dy0 = -0.5; // of the body window
};

// The four tables come named and created from the board fixture of the run engine's tests.
struct ReviewBoard : boardtables::BoardFixture
{
    QString aoiName = QStringLiteral("AOI-1");
    QString progName = QStringLiteral("BOARD1");
    QString progType = QStringLiteral("PCBA");
    QString side = QStringLiteral("T");
    int machineId = 1;
    QString productLine = QStringLiteral("L1");
    TDateTime boardTime = EncodeDateTime(2026, 5, 2, 9, 30, 15);
    int blocks = 1;
    QStringList barcodes; // one per block; empty: "SN<block>"
    std::vector<NgComponent> components;
    bool fieldPictures = false; // JtNG with one picture per field named by the components
    double mmvsp1 = 20;

    QString Barcode(int block) const
    {
        return block - 1 < barcodes.size() ? barcodes.at(block - 1) : QStringLiteral("SN%1").arg(block);
    }
    // The key of a block's rows.
    TDateTime PcbId(int block) const { return BoardRecordKey(boardTime, block); }

    // Fills the four tables: one MQNG row per block, the outline rows (YJID -2: the board, then each
    // block), the NG components with one body window each, the field pictures when asked.
    void Build()
    {
        built = true;
        const double blockWidth = 40;
        for (int b = 1; b <= blocks; ++b) {
            int ngs = 0;
            for (const NgComponent &c : components)
                ngs += c.block == b ? 1 : 0;
            mqng.Append();
            mqng.SetBoard(PcbId(b), side, Barcode(b), b);
            mqng.SetMachine(machineId, aoiName, productLine);
            mqng.SetProgram(progType, progName);
            mqng.SetQuantities(10, 20, ngs, ngs);
            mqng.SetArea((b - 1) * blockWidth, 0, b * blockWidth, 30);
            mqng.SetMmvsp1(mmvsp1);
            mqng.SetSideMMWidth(blocks * blockWidth);
            mqng.SetRelateCode(QString(), QString(), 0);
            mqng.SetTestTime(1.5);
            mqng.SetNotSaveToDB(false);
            mqng.Post();
        }
        AddOutline(QStringLiteral("BOARD"), 0, blocks * blockWidth / 2, 15);
        for (int b = 1; b <= blocks; ++b)
            AddOutline(QStringLiteral("BLOCK%1").arg(b), b, (b - 0.5) * blockWidth, 15);
        int window = 1;
        QList<int> fields;
        for (const NgComponent &c : components) {
            yjng.Append();
            yjng.SetComponent(c.yjid, 100 + c.yjid, 90, QStringLiteral("R%1").arg(c.yjid),
                              QStringLiteral("C%1").arg(c.yjid), QStringLiteral("Item%1").arg(c.yjid));
            yjng.SetBlockID(c.block);
            yjng.SetMQJD(c.block);
            yjng.SetFirstNGName(c.firstNgName);
            yjng.SetNGResult(c.ngResult);
            yjng.SetPosition(c.jt, c.xmm, c.ymm);
            yjng.SetSize(30, 20);
            yjng.SetMmvsp1(mmvsp1);
            yjng.SetMmvsp4(mmvsp1, mmvsp1);
            yjng.SetJtPxPyDctJd(40, 30, 0);
            yjng.SetRepaired(c.repaired);
            yjng.Post();
            frameNg.Append();
            frameNg.SetIds(c.yjid, window++);
            frameNg.SetMQJD(c.block);
            frameNg.SetWindow(QStringLiteral("Item0Body"), QStringLiteral("BZ"), 30, 20, 0, c.xmm, c.ymm);
            frameNg.SetDeviation0(c.dx0, c.dy0, 0, 50, c.firstNgName);
            frameNg.SetNGResult(c.firstNgName);
            frameNg.Post();
            if (!fields.contains(c.jt))
                fields << c.jt;
        }
        if (fieldPictures)
            for (int jt : fields) {
                jtng.Append();
                jtng.SetJtID(jt);
                jtng.SetPosition(0, 0);
                jtng.SetJtImg(Bitmap24(80, 60));
                jtng.Post();
            }
    }

    // "<machine>/[<program>/]yyyymmdd/<stamp name>.NG" under the NG folder.
    QString RelativePath(bool programFolder = false) const
    {
        QString path = aoiName + QLatin1Char('/');
        if (programFolder && !progName.isEmpty())
            path += progName + QLatin1Char('/');
        return path + FormatDateTime(QStringLiteral("yyyymmdd"), boardTime) + QLatin1Char('/') +
               NgFileName(progName, boardTime);
    }

    // Builds the tables when that was not done and writes them under ngRoot (ending in "/");
    // returns the file, empty on failure.
    QString Write(const QString &ngRoot, bool programFolder = false, QString *error = nullptr)
    {
        if (!built)
            Build();
        const QString fileName = ngRoot + RelativePath(programFolder);
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        return WriteNgFile(fileName, Tables(), error) ? fileName : QString();
    }

private:
    bool built = false;

    void AddOutline(const QString &loc, int block, double xmm, double ymm)
    {
        yjng.Append();
        yjng.SetComponent(-2, 0, 0, loc, QString(), QString());
        yjng.SetBlockID(block);
        yjng.SetMQJD(block);
        yjng.SetFirstNGName(QStringLiteral("OK"));
        yjng.SetPosition(-1, xmm, ymm);
        yjng.SetSize(40, 30);
        yjng.SetMmvsp1(mmvsp1);
        yjng.Post();
    }
};

// The side picture of a program as the review reads it: "<ngRoot><machine>/slt/<program>.jpg".
inline QString WriteSidePicture(const QString &ngRoot, const QString &aoiName, const QString &progName,
                                int width = 160, int height = 120)
{
    const QString folder = ngRoot + aoiName + QStringLiteral("/slt");
    QDir().mkpath(folder);
    const QString fileName = folder + QLatin1Char('/') + progName + QStringLiteral(".jpg");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeJpeg(Bitmap24(width, height), 90)) < 0)
        return QString();
    return fileName;
}

// The settings file of the program folder (gAppPath) with this text; returns its path.
inline QString WriteReviewSettingsFile(const QByteArray &text,
                                       const QString &name = QStringLiteral("SPCIni.Ini"))
{
    const QString fileName = QDir(gAppPath).filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QString();
    return fileName;
}

// A program folder of its own with the embedded SPC database connected as TDM::AC (schema made);
// the dialogs answered by a script; closed and removed at the end of the scope.
class SpcDatabaseScope
{
public:
    // odbc: through QODBC on a data source of the SQLite ODBC driver, named in [SPCConnect] as a
    // site would; otherwise the embedded default (QSQLITE).
    explicit SpcDatabaseScope(bool odbc = false)
        : m_program(std::make_unique<ProgramFolderScope>(m_folder.path()))
    {
        SqlConnection::Close(TheDM().AC);
        if (odbc) {
            // A data source name of its own each time: the driver manager may keep an odbc.ini it
            // read in the same second, which would still name the previous scope's removed file.
            static int scopes = 0;
            const QString source = QStringLiteral("ReviewSpc%1").arg(++scopes);
            AddSqliteDataSource(source, m_folder.file(QStringLiteral("spc.db")));
            m_folder.write(QStringLiteral("SPCIni.Ini"),
                           "[SPCConnect]\r\nDataSourceName=" + source.toUtf8() + "\r\nConFashion=0\r\n");
        }
        m_connected = SpcConnection::ConnectSpc(true);
    }
    ~SpcDatabaseScope()
    {
        SqlConnection::Close(TheDM().AC);
        m_program.reset();
    }
    SpcDatabaseScope(const SpcDatabaseScope &) = delete;
    SpcDatabaseScope &operator=(const SpcDatabaseScope &) = delete;

    bool Connected() const { return m_connected; }
    QString Folder() const { return m_folder.path(); }
    QSqlDatabase Database() const { return SqlConnection::Database(TheDM().AC); }
    ScriptedDialogs &Dialogs() { return m_dialogs; }
    // How many timed messages of this text were shown.
    int TimedMessages(const QString &text) const
    {
        int n = 0;
        for (const ScriptedDialogs::Call &call : m_dialogs.Calls())
            n += call.what == ScriptedDialogs::What::TimedMessage && call.text == text ? 1 : 0;
        return n;
    }

private:
    ScriptedDialogs m_dialogs;
    TempFolder m_folder;
    std::unique_ptr<ProgramFolderScope> m_program;
    bool m_connected = false;
};

} // namespace reviewfixture

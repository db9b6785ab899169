// Files we write are read by independent readers (python3-olefile, gsf of libgsf-bin) with the same
// stream names and bytes, and a file gsf writes is read (and extended) by ours.
#include "platform/storage/CompoundFile.h"
#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Both tools are named by full path because the tests probe them with QFileInfo::exists, which
// does no PATH search; a copy installed elsewhere counts as absent and the tests that need it are
// skipped.
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kGsf = QStringLiteral("/usr/bin/gsf");

// The same size and seed give the same bytes on each call, so a test can build the expected
// content again instead of keeping it. Size 0 gives an empty array.
QByteArray Pattern(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Lower-case hex, the same spelling as Python's hexdigest(), so the result compares directly with
// what the olefile script prints. Comparing hashes also keeps a failure message short when a
// stream is megabytes long.
QString Hash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

struct ToolRun
{
    // Stays -1 when the program can't be started, runs out of time or crashes, so a test for 0
    // covers those cases too.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects both output channels. It blocks for up to two minutes.
ToolRun RunTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    ToolRun run;
    // False both when the program did not start and when time ran out. The untouched result goes
    // back then, with exit code -1 and no output; the QProcess destructor ends a program that is
    // still running.
    if (!process.waitForFinished(120000))
        return run;
    // After a crash QProcess::exitCode() has no valid meaning, so only a normal exit passes its
    // code on.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The interpreter may be there without the module, so the import itself is tried. The && keeps
// Python from being started when its path does not exist.
bool HasOlefile()
{
    return QFileInfo::exists(kPython) &&
           RunTool(kPython, {QStringLiteral("-c"), QStringLiteral("import olefile")}).exitCode == 0;
}

// Reads every stream with olefile, refusing files with defects, and checks that the root's children
// form a valid red-black tree in the format's name order. Prints "name<TAB>sha256" per stream.
const char *kOlefileScript = R"PY(
import hashlib, sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
ents = ole.direntries
def key(name):
    return (len(name), name.upper())
def check(sid):
    if sid == olefile.NOSTREAM:
        return 1, []
    e = ents[sid]
    lh, ln = check(e.sid_left)
    rh, rn = check(e.sid_right)
    if lh != rh:
        raise SystemExit('unbalanced black height')
    if e.color == 0:
        for c in (e.sid_left, e.sid_right):
            if c != olefile.NOSTREAM and ents[c].color == 0:
                raise SystemExit('red node with a red child')
    return lh + (1 if e.color == 1 else 0), ln + [e.name] + rn
_, names = check(ents[0].sid_child)
if [key(n) for n in names] != sorted(key(n) for n in names):
    raise SystemExit('directory tree out of order')
for path in ole.listdir(streams=True, storages=False):
    data = ole.openstream(path).read()
    print('/'.join(path) + '\t' + hashlib.sha256(data).hexdigest())
)PY";

// Maps each stream name to its SHA-256 as olefile sees it. A non-zero exit, which includes the
// script's own SystemExit checks, puts the tool's output in failure and returns an empty map. On
// success failure is left alone, so callers pass in an empty string and must not pass null.
QMap<QString, QString> OlefileStreams(const QString &path, QString *failure)
{
    const ToolRun run = RunTool(kPython, {QStringLiteral("-c"), QString::fromUtf8(kOlefileScript), path});
    QMap<QString, QString> streams;
    if (run.exitCode != 0) {
        *failure = QString::fromUtf8(run.err + run.out);
        return streams;
    }
    for (const QByteArray &line : run.out.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        // The output ends with a newline, so the last piece of the split is empty and has one part
        // instead of two; it is passed over here.
        if (parts.size() == 2)
            streams.insert(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]));
    }
    return streams;
}

// gsf list prints one line per member: kind, date, size and name.
QMap<QString, qint64> GsfList(const QString &path)
{
    QMap<QString, qint64> sizes;
    const ToolRun run = RunTool(kGsf, {QStringLiteral("list"), path});
    for (const QString &line : QString::fromUtf8(run.out).split(QLatin1Char('\n'))) {
        // Lines of other kinds, such as directories, start differently and are not streams.
        if (!line.startsWith(QLatin1String("f ")))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Counted from the end of the line, so the number of fields the date takes does not
        // matter: the name is last and the size stands just before it. This holds for names
        // without spaces, as all names in these tests are.
        if (parts.size() >= 3)
            sizes.insert(parts.last(), parts.at(parts.size() - 2).toLongLong());
    }
    return sizes;
}

struct Sample
{
    const char *name;
    qsizetype size;
};
// The sizes sit on the format's borders: 4095 bytes still go to the mini stream and 4096 to
// regular sectors. 9,000,000 bytes fill 17,579 sectors of 512 bytes; at 128 entries per FAT sector
// that takes 138 FAT sectors, more than the 109 the header can list, so DIFAT sectors are needed.
const Sample kSamples[] = {{"ProgM", 300},         {"ProgSide", 4095}, {"Empty", 0},
                           {"StandardImg", 4096},  {"BZImg1", 250000}, {"DSODF.CDS", 70},
                           {"BZImgM1", 9'000'000}, {"Shield", 1}};

// Creates the file with one commit per stream, so each later stream is added to an already
// committed container. The container is closed on return, before another program opens the file.
QMap<QString, QByteArray> WriteSamples(const QString &path)
{
    QMap<QString, QByteArray> expected;
    auto cf = CompoundFile::Create(path);
    quint32 seed = 100;
    for (const Sample &s : kSamples) {
        const QString name = QString::fromUtf8(s.name);
        // A new seed per stream gives each its own bytes, so streams mixed up with one another
        // would not pass unseen.
        expected.insert(name, Pattern(s.size, seed++));
        cf->WriteStream(name, expected[name]);
        cf->Commit();
    }
    return expected;
}
} // namespace

TEST(CompoundFileCrossCheck, OlefileReadsOurFiles)
{
    if (!HasOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("ours.dat"));
    const QMap<QString, QByteArray> expected = WriteSamples(path);
    QString failure;
    const QMap<QString, QString> streams = OlefileStreams(path, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // QMap keeps its keys sorted, so the two lists match whatever the order in the directory; a
    // missing stream and a surplus one both fail here.
    ASSERT_EQ(streams.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(streams.value(it.key()), Hash(it.value())) << it.key().toStdString();
}

// After streams are replaced and deleted in place, the independent readers still agree with us.
TEST(CompoundFileCrossCheck, OlefileReadsOurFilesAfterEdits)
{
    if (!HasOlefile())
        GTEST_SKIP() << "python3-olefile is not installed";
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("edited.dat"));
    QMap<QString, QByteArray> expected = WriteSamples(path);
    {
        // The inner block closes the container before olefile reads the file.
        auto cf = CompoundFile::Open(path);
        ASSERT_TRUE(cf);
        const struct
        {
            // ProgM grows from 300 to 60000 bytes and so leaves the mini stream for regular
            // sectors, while BZImg1 shrinks from 250000 to 100 and goes the other way. New and
            // Tiny add one stream of each kind.
            const char *name;
            qsizetype size;
        } edits[] = {{"ProgM", 60000}, {"BZImg1", 100}, {"New", 5000}, {"Tiny", 3}};
        quint32 seed = 500;
        for (const auto &e : edits) {
            const QString name = QString::fromUtf8(e.name);
            expected[name] = Pattern(e.size, seed++);
            ASSERT_TRUE(cf->WriteStream(name, expected[name]));
            ASSERT_TRUE(cf->Commit());
        }
        // At 4095 bytes this one lies in the mini stream, so deleting it frees mini sectors.
        ASSERT_TRUE(cf->DeleteStream(QStringLiteral("ProgSide")));
        expected.remove(QStringLiteral("ProgSide"));
        ASSERT_TRUE(cf->Commit());
    }
    QString failure;
    const QMap<QString, QString> streams = OlefileStreams(path, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(streams.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(streams.value(it.key()), Hash(it.value())) << it.key().toStdString();
}

TEST(CompoundFileCrossCheck, GsfReadsOurFiles)
{
    if (!QFileInfo::exists(kGsf))
        GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("ours.dat"));
    const QMap<QString, QByteArray> expected = WriteSamples(path);
    const QMap<QString, qint64> listed = GsfList(path);
    // GsfList does not report a failed run; it would return an empty map, which stops the test
    // here.
    ASSERT_EQ(listed.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(listed.value(it.key()), it.value().size());
        const ToolRun cat = RunTool(kGsf, {QStringLiteral("cat"), path, it.key()});
        EXPECT_EQ(cat.exitCode, 0);
        EXPECT_EQ(Hash(cat.out), Hash(it.value()));
    }
}

// gsf createole names each stream after its file; ours reads them, then adds and replaces streams in
// that file so that gsf and olefile still read every stream.
TEST(CompoundFileCrossCheck, OursReadsAndExtendsGsfFiles)
{
    if (!QFileInfo::exists(kGsf))
        GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
    TempFolder dir;
    QMap<QString, QByteArray> expected;
    QStringList files;
    quint32 seed = 900;
    for (const Sample &s : kSamples) {
        const QString name = QString::fromUtf8(s.name);
        expected.insert(name, Pattern(s.size, seed++));
        // The samples become plain files whose base names are the stream names wanted in the
        // container.
        files << dir.write(QStringLiteral("in/") + name, expected[name]);
    }
    const QString path = dir.file(QStringLiteral("gsf.ole"));
    const ToolRun made = RunTool(kGsf, QStringList{QStringLiteral("createole"), path} + files);
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    {
        QString error;
        auto cf = CompoundFile::Open(path, &error);
        ASSERT_TRUE(cf) << error.toStdString();
        const QStringList names = cf->StreamNames();
        // Compared as sets because the orders differ: the container puts shorter names first
        // (Empty before BZImg1), while the map sorts by character (BZImg1 before Empty).
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
                  QSet<QString>(expected.keyBegin(), expected.keyEnd()));
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const auto data = cf->ReadStream(it.key());
            ASSERT_TRUE(data.has_value()) << it.key().toStdString();
            EXPECT_EQ(Hash(*data), Hash(it.value())) << it.key().toStdString();
        }
        expected[QStringLiteral("ProgM")] = Pattern(12345, 1);
        expected[QStringLiteral("Added")] = Pattern(77, 2);
        // The other spelling must find the existing ProgM and replace it, not add a second stream.
        // With 12345 bytes instead of 300 it also moves out of the mini stream.
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("progm"), expected[QStringLiteral("ProgM")]));
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("Added"), expected[QStringLiteral("Added")]));
        ASSERT_TRUE(cf->Commit());
    }
    // A replaced stream takes the spelling of the last write, and the readers report names as
    // stored, so the expected entry moves to the new key.
    expected[QStringLiteral("progm")] = expected.take(QStringLiteral("ProgM"));
    const QMap<QString, qint64> listed = GsfList(path);
    ASSERT_EQ(listed.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const ToolRun cat = RunTool(kGsf, {QStringLiteral("cat"), path, it.key()});
        EXPECT_EQ(Hash(cat.out), Hash(it.value())) << it.key().toStdString();
    }
    // The bytes were already compared through gsf, so olefile is an extra here: it checks the
    // directory tree and the names, and its absence does not skip the test.
    if (HasOlefile()) {
        QString failure;
        const QMap<QString, QString> streams = OlefileStreams(path, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(streams.keys(), expected.keys());
    }
}

// A file whose last sector holds the end of a stream, cut short by a few bytes: while only the
// padding after the stream's end is gone it reads exactly; once stream data is gone it is refused
// on opening. olefile, where installed, gives the same verdict and the same bytes.
TEST(CompoundFileCrossCheck, CutLastSectorIsRefusedOrReadExactly)
{
    constexpr qsizetype kPadding = 144;
    // 9 * 512 - 144 = 4464 bytes: above the 4096 cutoff, so the stream lies in regular sectors,
    // and its ninth sector holds 368 bytes of data followed by 144 of padding.
    const QByteArray data = Pattern(9 * 512 - kPadding, 77);
    TempFolder dir;
    const QString whole = dir.file(QStringLiteral("whole.dat"));
    {
        auto cf = CompoundFile::Create(whole);
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("Last"), data) && cf->Commit());
        // A second commit moves the directory and the FAT to the sectors before the stream, so the
        // stream's chain ends the file.
        ASSERT_TRUE(cf->WriteStream(QStringLiteral("Empty"), QByteArray()) && cf->Commit());
    }
    const QByteArray bytes = ReadAll(whole);
    // The cases below rest on this layout. If the file ended with some other sector, cutting it
    // would test something else, so the test stops.
    ASSERT_EQ(bytes.right(512), data.right(512 - kPadding) + QByteArray(kPadding, '\0'));
    const bool olefile = HasOlefile();

    const struct
    {
        // Cutting 144 bytes takes exactly the padding and 145 takes the last data byte as well.
        // 511 leaves one byte of the sector and 512 removes it whole.
        qsizetype cut;
        bool readable;
    } cases[] = {{0, true},    {1, true},    {kPadding, true}, {kPadding + 1, false},
                 {300, false}, {511, false}, {512, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cut);
        const QString path =
            dir.write(QStringLiteral("cut%1.dat").arg(c.cut), bytes.left(bytes.size() - c.cut));
        QString error;
        {
            auto cf = CompoundFile::Open(path, &error);
            EXPECT_EQ(bool(cf), c.readable) << error.toStdString();
            if (cf) {
                // value_or turns an unreadable stream into an empty array, which fails the
                // comparison instead of throwing.
                EXPECT_EQ(cf->ReadStream(QStringLiteral("Last")).value_or(QByteArray()), data);
                // Written to, the file grows past the short sector and keeps the stream whole.
                EXPECT_TRUE(cf->WriteStream(QStringLiteral("More"), Pattern(5000, 78)) && cf->Commit());
            } else {
                EXPECT_FALSE(error.isEmpty());
            }
        }
        if (c.readable) {
            auto again = CompoundFile::Open(path, &error);
            ASSERT_TRUE(again) << error.toStdString();
            EXPECT_EQ(again->ReadStream(QStringLiteral("Last")).value_or(QByteArray()), data);
            EXPECT_EQ(again->ReadStream(QStringLiteral("More")).value_or(QByteArray()), Pattern(5000, 78));
            // The container has to let go of the file before the next line replaces it.
            again.reset();
            // Writing More changed the file, so the cut version is put back; otherwise the checks
            // below would judge the grown file instead of the short one.
            dir.write(QStringLiteral("cut%1.dat").arg(c.cut), bytes.left(bytes.size() - c.cut));
        }
        auto inMemory = CompoundFile::FromBytes(ReadAll(path));
        EXPECT_EQ(bool(inMemory), c.readable);
        if (olefile) {
            QString failure;
            const QMap<QString, QString> streams = OlefileStreams(path, &failure);
            // An empty failure text means that olefile accepted the file, so both readers must
            // agree on each cut.
            EXPECT_EQ(failure.isEmpty(), c.readable) << failure.toStdString();
            if (c.readable) {
                EXPECT_EQ(streams.value(QStringLiteral("Last")), Hash(data));
            }
        }
    }
}

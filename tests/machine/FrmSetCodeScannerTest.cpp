// The scanner's settings window: taking the stored line settings apart and building them again, its
// defaults, saving, and its buttons driving the scanner on a real pseudo-terminal.
#include "machine/FrmSetCodeScanner.h"
#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiPump.h"
#include "machine/RcvThread.h"
#include "machine/ReadCode.h"
#include "machine/ScannerSettings.h"
#include "platform/ini/IniFile.h"
#include "tests/machine/PtyPair.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Line settings as stored and as the window shows them.
TEST(ScannerFormLogic, SplitComConfig)
{
    const struct
    {
        const char *stored;
        const char *baud, *parity, *data, *stop;
    } cases[] = {
        {"baud=9600 parity=n data=8 stop=1", "9600", "N", "8", "1"},
        {"baud=4800 parity=e data=7 stop=1.5", "4800", "E", "7", "1.5"},
        {"baud=115200 parity=O data=5 stop=2 ", "115200", "O", "5", "2"},
        {"BAUD=19200 PARITY=e DATA=6 STOP=1.5", "19200", "E", "6", "1.5"},
        {"stop=2", "9600", "N", "8", "2"},
        {"", "9600", "N", "8", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const ComConfigParts p = SplitComConfig(QString::fromLatin1(c.stored));
        EXPECT_EQ(p.baud, QString::fromLatin1(c.baud));
        EXPECT_EQ(p.parity, QString::fromLatin1(c.parity));
        EXPECT_EQ(p.data, QString::fromLatin1(c.data));
        EXPECT_EQ(p.stop, QString::fromLatin1(c.stop));
        // Built again it takes the same parts apart.
        const ComConfigParts again = SplitComConfig(BuildComConfig(p));
        EXPECT_EQ(again.baud, p.baud);
        EXPECT_EQ(again.parity, p.parity);
        EXPECT_EQ(again.data, p.data);
        EXPECT_EQ(again.stop, p.stop);
    }
    EXPECT_EQ(BuildComConfig(
                  {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("8"), QStringLiteral("1.5")}),
              QStringLiteral("baud=9600 parity=N data=8 stop=1.5"));
}

// The port box takes the first four characters of a COM name and a device path whole.
TEST(ScannerFormLogic, PortName)
{
    const struct
    {
        const char *device, *shown;
    } cases[] = {{"COM3", "COM3"}, {"COM3:", "COM3"}, {"COM12", "COM1"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormPortName(QString::fromLatin1(c.device)), QString::fromLatin1(c.shown)) << c.device;
}

// Without a settings file the window shows its defaults; a file shows what it holds, with the flush
// box the inverse of ClearAllData.
TEST(ScannerFormLogic, ValuesFromFile)
{
    TempFolder dir;
    const ScannerFormValues none = ReadScannerFormValues(dir.file(QStringLiteral("Spcini.Ini")));
    EXPECT_EQ(none.port, QStringLiteral("COM3"));
    EXPECT_EQ(none.line.baud, QStringLiteral("9600"));
    EXPECT_EQ(none.line.parity, QStringLiteral("N"));
    EXPECT_EQ(none.line.data, QStringLiteral("8"));
    EXPECT_EQ(none.line.stop, QStringLiteral("1"));
    EXPECT_FALSE(none.needAgainOpen);
    EXPECT_TRUE(none.flushBeforeScan);
    EXPECT_EQ(none.openStr, QStringLiteral("T"));
    EXPECT_EQ(none.closeStr, QStringLiteral("P"));

    const struct
    {
        const char *file;
        const char *port;
        bool flush;
        const char *openStr;
    } cases[] = {
        {"[Sys]\nDeviceName=COM5\nClearAllData=1\nNeedAgainOpen=1\nOpenStr=ON\n", "COM5", false, "ON"},
        {"[Sys]\nComConfig=baud=2400 parity=o data=7 stop=2\n", "COM3", true, ""},
        {"[Other]\nX=1\n", "COM3", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ScannerFormValues v = ReadScannerFormValues(dir.write(QStringLiteral("Spcini.Ini"), c.file));
        EXPECT_EQ(v.port, QString::fromLatin1(c.port));
        EXPECT_EQ(v.flushBeforeScan, c.flush);
        EXPECT_EQ(v.openStr, QString::fromLatin1(c.openStr));
    }
}

// Saving writes the [Sys] keys (ClearAllData the inverse of the box, texts trimmed) and keeps the
// rest of the file; reading them back gives what was saved.
TEST(ScannerFormLogic, SaveKeepsTheRestOfTheFile)
{
    TempFolder dir;
    const QString file =
        dir.write(QStringLiteral("SPCIni.Ini"), "; machine\n[Set]\nAutoLoadProg=1\n[Sys]\nCodeAutoAdd=2\n");
    ScannerFormValues v;
    v.port = QStringLiteral("COM4");
    v.line = {QStringLiteral("19200"), QStringLiteral("E"), QStringLiteral("7"), QStringLiteral("1.5")};
    v.needAgainOpen = true;
    v.flushBeforeScan = false;
    v.openStr = QStringLiteral(" LON ");
    v.closeStr = QStringLiteral("LOFF ");
    ASSERT_TRUE(SaveScannerFormValues(file, v));

    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Sys", "DeviceName", ""), QStringLiteral("COM4"));
    EXPECT_EQ(ini.ReadString("Sys", "ComConfig", ""), QStringLiteral("baud=19200 parity=E data=7 stop=1.5"));
    EXPECT_TRUE(ini.ReadBool("Sys", "NeedAgainOpen", false));
    EXPECT_TRUE(ini.ReadBool("Sys", "ClearAllData", false));
    EXPECT_EQ(ini.ReadString("Sys", "OpenStr", ""), QStringLiteral("LON"));
    EXPECT_EQ(ini.ReadString("Sys", "CloseStr", ""), QStringLiteral("LOFF"));
    EXPECT_EQ(ini.ReadInteger("Sys", "CodeAutoAdd", 0), 2);
    EXPECT_TRUE(ini.ReadBool("Set", "AutoLoadProg", false));
    EXPECT_TRUE(ReadAll(file).startsWith("; machine")) << "the comment line stays";

    const ScannerFormValues back = ReadScannerFormValues(file);
    EXPECT_EQ(back.port, v.port);
    EXPECT_EQ(back.line.stop, QStringLiteral("1.5"));
    EXPECT_EQ(back.needAgainOpen, true);
    EXPECT_EQ(back.flushBeforeScan, false);
}

// A window in a program folder of its own, with a scanner on a pseudo-terminal.
class ScannerWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.slaveName.isEmpty());
        oldPath = gAppPath;
        gAppPath = dir.path();
        gAutoLoadProg = false;
    }
    void TearDown() override
    {
        window.reset();
        reader.reset();
        gAutoLoadProg = false;
        gAppPath = oldPath;
    }
    void MakeReader(bool continuous)
    {
        ScannerSettings s;
        s.deviceName = pty.slaveName;
        s.openStr = QStringLiteral("T");
        s.closeStr = QStringLiteral("P");
        reader = std::make_unique<TReadCode>(s, continuous);
        ASSERT_TRUE(reader->PortOpen());
    }
    void Show()
    {
        window = std::make_unique<TFrmSetCodeScanner>();
        window->show();
    }
    template <class T> T *Child(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    void Click(const char *name) const
    {
        QPushButton *button = Child<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    PtyPair pty;
    TempFolder dir;
    QString oldPath;
    std::unique_ptr<TReadCode> reader;
    std::unique_ptr<TFrmSetCodeScanner> window;
};

// The window's controls with their captions; without a settings file it shows its defaults.
TEST_F(ScannerWindow, ControlsAndDefaults)
{
    Show();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("扫描枪设置"));
    const struct
    {
        const char *name, *caption;
    } buttons[] = {{"Button2", "连接"},       {"Button4", "断开"}, {"BitBtn2", "停止扫描枪"},
                   {"BitBtn1", "打开扫描枪"}, {"Button1", "发送"}, {"SbRcvFlag", "接收"},
                   {"Button5", "保存"}};
    for (const auto &b : buttons) {
        QPushButton *button = Child<QPushButton>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    }
    EXPECT_EQ(Child<QCheckBox>("CbNeedAgainOpen")->text(),
              QString::fromUtf8("扫描枪扫描一个条码后自动关闭，需要再次打开。"));
    EXPECT_EQ(Child<QCheckBox>("CbClearAllData")->text(), QString::fromUtf8("扫描前清除未读取条码"));
    ASSERT_NE(Child<QLineEdit>("EdtSend"), nullptr);
    ASSERT_NE(Child<QPlainTextEdit>("Memo1"), nullptr);
    EXPECT_EQ(Child<QComboBox>("CCom")->count(), 8);
    EXPECT_EQ(Child<QComboBox>("Cbaud")->count(), 10);

    const struct
    {
        const char *name, *text;
    } shown[] = {{"CCom", "COM3"}, {"Cbaud", "9600"}, {"ComboBox5", "N"}, {"Cdata", "8"}, {"Cstop", "1"}};
    for (const auto &s : shown)
        EXPECT_EQ(Child<QComboBox>(s.name)->currentText(), QString::fromLatin1(s.text)) << s.name;
    EXPECT_TRUE(Child<QCheckBox>("CbClearAllData")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("CbNeedAgainOpen")->isChecked());
    EXPECT_EQ(Child<QLineEdit>("Edt_OpenStr")->text(), QStringLiteral("T"));
    EXPECT_EQ(Child<QLineEdit>("Edt_CloseStr")->text(), QStringLiteral("P"));
}

// A stored ComConfig whose stop part is 1.5 shows stop bits 1.5.
TEST_F(ScannerWindow, StoredStopBitsShown)
{
    dir.write(QStringLiteral("Spcini.Ini"),
              "[Sys]\nDeviceName=COM2\nComConfig=baud=4800 parity=e data=5 stop=1.5\nClearAllData=1\n");
    Show();
    EXPECT_EQ(Child<QComboBox>("Cstop")->currentText(), QStringLiteral("1.5"));
    EXPECT_EQ(Child<QComboBox>("Cbaud")->currentText(), QStringLiteral("4800"));
    EXPECT_EQ(Child<QComboBox>("ComboBox5")->currentText(), QStringLiteral("E"));
    EXPECT_EQ(Child<QComboBox>("Cdata")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(Child<QComboBox>("CCom")->currentText(), QStringLiteral("COM2"));
    EXPECT_FALSE(Child<QCheckBox>("CbClearAllData")->isChecked());
}

// Connect reopens the port with the window's settings; the buttons send the on-text, the off-text
// and the send box's text; receive puts the codes read into the memo.
TEST_F(ScannerWindow, ButtonsDriveTheScanner)
{
    MakeReader(false);
    Show();
    reader->ClosePort();
    Child<QComboBox>("CCom")->setCurrentText(pty.slaveName);
    Child<QComboBox>("Cbaud")->setCurrentText(QStringLiteral("19200"));
    Click("Button2");
    EXPECT_TRUE(reader->PortOpen());

    Click("BitBtn1");
    EXPECT_EQ(pty.Received(1), QByteArray("T"));
    Click("Button4");
    EXPECT_EQ(pty.Received(1), QByteArray("P"));
    Click("BitBtn2");
    EXPECT_EQ(pty.Received(1), QByteArray("P"));
    Child<QLineEdit>("EdtSend")->setText(QStringLiteral("HELLO"));
    Click("Button1");
    EXPECT_EQ(pty.Received(5), QByteArray("HELLO"));

    pty.Send("A1\r\nB2\r\n");
    Click("SbRcvFlag");
    EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("A1\nB2"));
    Click("SbRcvFlag"); // nothing more came: the memo stays as it was
    EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("A1\nB2"));

    // Settings the line cannot take leave the port closed.
    Child<QComboBox>("Cdata")->setCurrentText(QStringLiteral("4"));
    Click("Button2");
    EXPECT_FALSE(reader->PortOpen());
}

// Saving writes the settings file and gives the scanner its new options and texts at once.
TEST_F(ScannerWindow, SaveAppliesAtOnce)
{
    MakeReader(false);
    Show();
    Child<QCheckBox>("CbNeedAgainOpen")->setChecked(true);
    Child<QCheckBox>("CbClearAllData")->setChecked(false);
    Child<QLineEdit>("Edt_OpenStr")->setText(QStringLiteral(" ON "));
    Child<QLineEdit>("Edt_CloseStr")->setText(QStringLiteral("OFF"));
    Click("Button5");
    EXPECT_TRUE(reader->NeedAgainOpen());
    EXPECT_FALSE(reader->FlushBeforeScan());
    EXPECT_EQ(reader->OpenStr(), QStringLiteral("ON"));
    EXPECT_EQ(reader->CloseStr(), QStringLiteral("OFF"));
    const TIniFile ini(AppFile(QStringLiteral("Spcini.Ini")));
    EXPECT_EQ(ini.ReadString("Sys", "DeviceName", ""), QStringLiteral("COM3"));
    EXPECT_EQ(ini.ReadString("Sys", "ComConfig", ""), QStringLiteral("baud=9600 parity=N data=8 stop=1"));
    EXPECT_TRUE(ini.ReadBool("Sys", "ClearAllData", false));
    EXPECT_EQ(ini.ReadString("Sys", "OpenStr", ""), QStringLiteral("ON"));

    // Switch-off after each code: a received code is followed by the new off-text.
    pty.Send("C7\r");
    Click("SbRcvFlag");
    EXPECT_EQ(pty.Received(3), QByteArray("OFF"));
}

// In continuous mode the receive thread waits while the window is open, so the window reads the
// codes; it runs again when the window is gone.
TEST_F(ScannerWindow, ContinuousThreadWaitsWhileOpen)
{
    gAutoLoadProg = true;
    MakeReader(true);
    ASSERT_FALSE(gRcvThread->Suspended());
    Show();
    EXPECT_TRUE(gRcvThread->Suspended());
    pty.Send("K1\r");
    UiPump::Delay(150);
    Click("SbRcvFlag");
    EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("K1"));
    EXPECT_TRUE(reader->ReceiveThread()->ContinuousCodes().isEmpty());

    window.reset();
    EXPECT_FALSE(gRcvThread->Suspended());
    pty.Send("K2\r");
    EXPECT_TRUE(
        UiPump::WaitUntil([&] { return !reader->ReceiveThread()->ContinuousCodes().isEmpty(); }, 2000));
    EXPECT_EQ(reader->ReceiveThread()->ContinuousCodes(), QStringList{QStringLiteral("K2")});
}

} // namespace

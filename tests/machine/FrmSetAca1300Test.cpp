// The line camera's test window: it takes the code type, frame height, exposure and gain, starts
// and stops scans, shows decoded texts in its memo instead of gCodeList, and frees itself on close.
#include "machine/FrmSetAca1300.h"

#include "foundation/StartupData.h"
#include "foundation/core/Paths.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "machine/BoardCodes.h"
#include "machine/ThreadManage.h"
#include "platform/devices/ActiveCam.h"
#include "platform/devices/VirtualBoard.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class SetAca1300 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiDispatcher::Restart();
        m_appPath = gAppPath;
        gAppPath = m_dir.path();
        gBarCodeImgHeight = 960;
        gSideCodeType = 4;
        gSideCodeLength = 0;
        gSideCodeStep = 0;
        gCodeList.clear();
        gCodesReceived = false;
        OpenLineCameraReader();
    }
    void TearDown() override
    {
        delete m_form.data();
        CloseLineCameraReader();
        gAppPath = m_appPath;
        gCodeList.clear();
        gCodesReceived = false;
        TheRunHooks().LoadSideView = nullptr;
    }

    TFrmSetAca1300 &Form()
    {
        if (!m_form) {
            m_form = new TFrmSetAca1300;
            m_form->show();
        }
        return *m_form;
    }
    template <typename T> T *Find(const char *name)
    {
        return Form().findChild<T *>(QString::fromLatin1(name));
    }
    void Click(const char *name)
    {
        QPushButton *button = Find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    TempFolder m_dir;
    QString m_appPath;
    QPointer<TFrmSetAca1300> m_form;
};

} // namespace

// The window carries its controls under their names, and while shown the reader reports to it and
// the current code type is checked.
TEST_F(SetAca1300, ShowsControlsAndCodeType)
{
    gSideCodeType = 7;
    EXPECT_EQ(Form().windowTitle(), "FrmSetAca1300");
    for (const char *name : {"Image1", "Memo1", "GbCodeType", "Edit1", "Edit2", "Edit3"})
        EXPECT_NE(Form().findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    for (const char *name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7"})
        EXPECT_NE(Find<QPushButton>(name), nullptr) << name;
    EXPECT_EQ(Find<QGroupBox>("GbCodeType")->findChildren<QRadioButton *>().size(), 9);
    EXPECT_EQ(Find<QRadioButton>("RadioButton4")->text(), "Code 128");
    EXPECT_EQ(Find<QRadioButton>("RadioButton9")->text(), "PDF417");
    EXPECT_TRUE(Find<QRadioButton>("RadioButton7")->isChecked());
    EXPECT_TRUE(gAvt->displayFlag.load());
    EXPECT_EQ(gAvt->display, m_form.data());

    Find<QRadioButton>("RadioButton2")->click();
    EXPECT_EQ(gSideCodeType.load(), 2);
}

// The height takes an integer from 50 to 960 and writes it to [Set] BarCodeImgHeight only when the
// settings file exists; anything else changes nothing.
TEST_F(SetAca1300, HeightRule)
{
    const struct
    {
        const char *text;
        bool iniExists;
        int height;         // gBarCodeImgHeight afterwards (it was 700)
        const char *stored; // the key in the file afterwards, or null when there is no file
    } cases[] = {
        {"50", true, 50, "50"},   {"960", true, 960, "960"},   {" 480 ", true, 480, "480"},
        {"49", true, 700, "700"}, {"961", true, 700, "700"},   {"abc", true, 700, "700"},
        {"", true, 700, "700"},   {"4.5e2", true, 700, "700"}, {"300", false, 300, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString ini = m_dir.file("SPCIni.Ini");
        QFile::remove(ini);
        if (c.iniExists)
            m_dir.write("SPCIni.Ini", "[Set]\r\nBarCodeImgHeight=700\r\nOpenCameraScanCode=1\r\n");
        gBarCodeImgHeight = 700;
        Find<QLineEdit>("Edit1")->setText(QString::fromLatin1(c.text));
        Click("Button5");
        EXPECT_EQ(gBarCodeImgHeight.load(), c.height);
        if (c.stored) {
            const TIniFile file(ini);
            EXPECT_EQ(file.ReadString("Set", "BarCodeImgHeight", ""), c.stored);
            EXPECT_TRUE(file.ReadBool("Set", "OpenCameraScanCode", false));
        } else {
            EXPECT_FALSE(QFile::exists(ini));
        }
    }
}

// Exposure and gain go to the camera when they are numbers.
TEST_F(SetAca1300, ShutterAndGain)
{
    ActiveCam *cam = gAvt->Control();
    Find<QLineEdit>("Edit2")->setText("45");
    Click("Button6");
    Find<QLineEdit>("Edit3")->setText("12");
    Click("Button7");
    EXPECT_EQ(cam->Shutter, 45);
    EXPECT_EQ(cam->Gain, 12);
    Find<QLineEdit>("Edit2")->setText("fast");
    Click("Button6");
    Find<QLineEdit>("Edit3")->setText("");
    Click("Button7");
    EXPECT_EQ(cam->Shutter, 45);
    EXPECT_EQ(cam->Gain, 12);
}

// A scan started from the window shows its decoded codes in the memo, leaves gCodeList alone and
// runs until stopped; the caption shows the statistics. Clear empties the memo.
TEST_F(SetAca1300, ScanShowsCodesInMemo)
{
    gAvt->Control()->SetPicture(
        SymbolPicture(VirtualBoard::EncodeSymbol(BoardCodeKind::Code128, "MEMO-42"), 6, 300));
    gAvt->Control()->SetRate(100.0);
    gAvt->codeCount = 1;
    Form();
    Click("Button2");
    EXPECT_TRUE(gAvt->scanRunning);
    auto *memo = Find<QPlainTextEdit>("Memo1");
    EXPECT_TRUE(UiPump::WaitUntil([&] { return memo->toPlainText().count("MEMO-42") >= 2; }, 10000, 5));
    EXPECT_EQ(gCodeList, (std::vector<QString>{""}));
    EXPECT_FALSE(gCodesReceived.load());
    EXPECT_TRUE(gAvt->scanRunning);
    EXPECT_TRUE(Form().windowTitle().startsWith("snap:"));
    EXPECT_TRUE(Form().windowTitle().contains(" SnapWait:"));
    EXPECT_FALSE(Find<QLabel>("Image1")->pixmap().isNull());

    Click("Button3");
    EXPECT_FALSE(gAvt->scanRunning);
    EXPECT_FALSE(gAvt->Control()->Acquire());
    Click("Button1");
    UiPump::Delay(30); // a text still on its way may arrive; clear again after it
    Click("Button1");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

// Closing stops the scan, ends the display, reloads the current side's code settings and frees
// the window.
TEST_F(SetAca1300, CloseStopsAndFreesItself)
{
    int reloads = 0;
    TheRunHooks().LoadSideView = [&](int) { ++reloads; };
    gAvt->codeCount = 1;
    Form();
    Click("Button2");
    ASSERT_TRUE(gAvt->scanRunning);
    Click("Button4");
    EXPECT_FALSE(gAvt->scanRunning);
    EXPECT_FALSE(gAvt->displayFlag.load());
    EXPECT_EQ(gAvt->display, nullptr);
    EXPECT_EQ(reloads, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_form.isNull());
}

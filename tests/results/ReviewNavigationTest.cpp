/*
 * The pure functions of the key map are compared with a table first; after that a real window gets
 * key events at its focused widget, and the tests read back the current component, its
 * classification, the list row, the timers and the number of saves. The fixture follows a fixed
 * order: NgNames fills the table, Window writes the settings and initialises the window, Board
 * writes a file into that window's NG folder, and AddBoardToReviewList shows it. Globals and the
 * clock are changed only for the length of a test.
 */
#include "results/FrmDefectView.h"
#include "results/FrmNgCheck.h"
#include "results/FrmReviewNavigation.h"
#include "results/ReviewKeyMap.h"

#include "editor/FormPublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "machine/BoardCodes.h"
#include "tests/support/ReviewFixtures.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Classification and navigation of the NG review window: the key table, then keys sent to the
// widget that has the focus (they reach the window through the application's event filter).

namespace {

using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

TEST(ReviewKeyMap, WholeTable)
{
    using A = ReviewKeyAction;
    // The keypad modifier separates keys that share a code: Home with it is the keypad's 7 with
    // Num Lock off and presses button 5, Home without it goes to the first defect.
    const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        ReviewKey off, on; // NumberKeyPageUp off and on
    };
    // Behind the action stand the button, with -1 for none, the number of the next-board key and a
    // flag that is set for the moves between defects.
    const ReviewKey next{A::NextDefect, -1, 0, true}, prior{A::PriorDefect, -1, 0, true};
    auto press = [](int b) { return ReviewKey{A::PressButton, b}; };
    // NumberKeyPageUp changes two rows only: keypad + turns from button 8 into the prior defect,
    // and keypad Enter from button 0 into the next one. The 1 and 2 of Space and M turn up again
    // as NextBoardKey in the window.
    const Row rows[] = {
        {"Num Lock", Qt::Key_NumLock, none, press(1), press(1)},
        {"keypad /", Qt::Key_Slash, pad, press(2), press(2)},
        {"keypad *", Qt::Key_Asterisk, pad, press(3), press(3)},
        {"keypad -", Qt::Key_Minus, pad, press(4), press(4)},
        {"keypad 7", Qt::Key_7, pad, press(5), press(5)},
        {"keypad 7, Num Lock off", Qt::Key_Home, pad, press(5), press(5)},
        {"keypad 8", Qt::Key_8, pad, press(6), press(6)},
        {"keypad 8, Num Lock off", Qt::Key_Up, pad, press(6), press(6)},
        {"keypad 9", Qt::Key_9, pad, press(7), press(7)},
        {"keypad 9, Num Lock off", Qt::Key_PageUp, pad, press(7), press(7)},
        {"keypad +", Qt::Key_Plus, pad, press(8), prior},
        {"keypad 4", Qt::Key_4, pad, press(9), press(9)},
        {"keypad 4, Num Lock off", Qt::Key_Left, pad, press(9), press(9)},
        {"keypad 5", Qt::Key_5, pad, press(10), press(10)},
        {"keypad 5, Num Lock off", Qt::Key_Clear, pad, press(10), press(10)},
        {"keypad 6", Qt::Key_6, pad, press(11), press(11)},
        {"keypad 6, Num Lock off", Qt::Key_Right, pad, press(11), press(11)},
        {"keypad .", Qt::Key_Period, pad, press(12), press(12)},
        {"keypad ., Num Lock off", Qt::Key_Delete, pad, press(12), press(12)},
        {"keypad 1", Qt::Key_1, pad, press(13), press(13)},
        {"keypad 1, Num Lock off", Qt::Key_End, pad, press(13), press(13)},
        {"keypad 2", Qt::Key_2, pad, press(14), press(14)},
        {"keypad 2, Num Lock off", Qt::Key_Down, pad, press(14), press(14)},
        {"keypad 3", Qt::Key_3, pad, press(15), press(15)},
        {"keypad 3, Num Lock off", Qt::Key_PageDown, pad, press(15), press(15)},
        {"keypad 0", Qt::Key_0, pad, press(16), press(16)},
        {"keypad 0, Num Lock off", Qt::Key_Insert, pad, press(16), press(16)},
        {"keypad Enter", Qt::Key_Enter, pad, press(0), next},
        {"Enter", Qt::Key_Return, none, ReviewKey{A::Enter}, ReviewKey{A::Enter}},
        {"Space", Qt::Key_Space, none, ReviewKey{A::NextBoard, -1, 1}, ReviewKey{A::NextBoard, -1, 1}},
        {"M", Qt::Key_M, none, ReviewKey{A::NextBoard, -1, 2}, ReviewKey{A::NextBoard, -1, 2}},
        {"Ctrl", Qt::Key_Control, Qt::ControlModifier, next, next},
        {"Page Down", Qt::Key_PageDown, none, next, next},
        {"Shift", Qt::Key_Shift, Qt::ShiftModifier, prior, prior},
        {"Page Up", Qt::Key_PageUp, none, prior, prior},
        {"Home", Qt::Key_Home, none, ReviewKey{A::FirstDefect, -1, 0, true}, ReviewKey{A::FirstDefect, -1, 0, true}},
        {"End", Qt::Key_End, none, ReviewKey{A::LastDefect, -1, 0, true}, ReviewKey{A::LastDefect, -1, 0, true}},
        {"Right", Qt::Key_Right, none, ReviewKey{A::WindowColour}, ReviewKey{A::WindowColour}},
        {"Left", Qt::Key_Left, none, ReviewKey{A::WindowPlain}, ReviewKey{A::WindowPlain}},
        {"main row 7", Qt::Key_7, none, ReviewKey{}, ReviewKey{}},
        {"letter A", Qt::Key_A, none, ReviewKey{}, ReviewKey{}},
        {"Up", Qt::Key_Up, none, ReviewKey{}, ReviewKey{}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ReviewKeyMap(r.key, r.modifiers, false, false), r.off);
        EXPECT_EQ(ReviewKeyMap(r.key, r.modifiers, false, true), r.on);
        // Auto-repeat and Alt match nothing.
        EXPECT_EQ(ReviewKeyMap(r.key, r.modifiers, true, false), ReviewKey{});
        // Alt is added to the row's own modifiers, so it must block the keys that carry the
        // keypad, Ctrl or Shift modifier too.
        EXPECT_EQ(ReviewKeyMap(r.key, r.modifiers | Qt::AltModifier, false, false), ReviewKey{});
    }
    EXPECT_EQ(ReviewKeyLook(Qt::Key_Control, Qt::ControlModifier, false), ReviewNavigatorLook::Next);
    EXPECT_EQ(ReviewKeyLook(Qt::Key_Home, Qt::NoModifier, false), ReviewNavigatorLook::Head);
    // Keypad Home is a classification button, so no navigator look belongs to it.
    EXPECT_EQ(ReviewKeyLook(Qt::Key_Home, Qt::KeypadModifier, false), ReviewNavigatorLook::None);
    // This tells whether the press itself is already taken. It holds for Space but not for Page
    // Down, although both have an action in the table.
    EXPECT_TRUE(ReviewKeyDownHandled(Qt::Key_Space, Qt::NoModifier, false, false));
    EXPECT_TRUE(ReviewKeyDownHandled(Qt::Key_Enter, Qt::KeypadModifier, false, true));
    EXPECT_FALSE(ReviewKeyDownHandled(Qt::Key_PageDown, Qt::NoModifier, false, false));
    EXPECT_FALSE(ReviewKeyDownHandled(Qt::Key_Return, Qt::NoModifier, false, false));
}

// The window with its saves counted (the save itself is tested elsewhere).
class NavWindow : public TFrmNgCheck
{
public:
    // Other steps of a test may save as well, so a test compares with the value it read just
    // before its key.
    int saves = 0;
    bool SaveCurrentBoard() override
    {
        ++saves;
        return true;
    }
};

// A test usually calls NgNames, Window and Board in that order, or WindowWithBoard for all three.
// Component and Classification read the current row of YJNG, so they show where the last key left
// the window.
class ReviewNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLanguage = 2;
        scope = std::make_unique<reviewfixture::SpcDatabaseScope>();
        ASSERT_TRUE(scope->Connected());
    }
    void TearDown() override
    {
        window.reset();
        scope.reset();
        gLanguage = language;
    }

    // count names applying to PCBA besides the false call, "N1" to "N<count>".
    void NgNames(int count)
    {
        QSqlQuery q(scope->Database());
        // Starts from an empty table, so the number and order of the names depend on this helper
        // alone.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM NgName")));
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO NgName (NgID, NGName, NGNameEn, ApplyFashion) VALUES (?, ?, ?, ?)")));
        // The prepared statement is used again for each name, so exactly four values must be bound
        // before each exec. A failed assertion leaves the lambda only.
        auto add = [&q](int id, const QString &name, const QString &fashion) {
            q.addBindValue(id);
            q.addBindValue(name);
            q.addBindValue(name);
            q.addBindValue(fashion);
            ASSERT_TRUE(q.exec());
        };
        add(15, QStringLiteral("False call"), QStringLiteral("YYYYY"));
        for (int i = 1; i <= count; ++i)
            add(100 + i, QStringLiteral("N%1").arg(i), QStringLiteral("YNNNN"));
        // Has no Y in the first place of its fashion text, so it must not appear among the
        // window's names. With 20 names the window therefore has 21, counting the false call.
        add(99, QStringLiteral("Ring only"), QStringLiteral("NNYNN"));
    }
    NavWindow &Window(const QByteArray &settings = QByteArray())
    {
        // Written before the window is made, so that the settings are in place when InitNgCheck
        // runs.
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings);
        window = std::make_unique<NavWindow>();
        window->InMachineProgram = true;
        window->InitNgCheck();
        window->resize(1200, 900);
        window->show();
        // Key looks for the application's focus widget. Activating the window, setting the focus
        // and serving the queue make sure that there is one before the first key is sent.
        QApplication::setActiveWindow(window.get());
        window->DBGrid1->setFocus();
        QCoreApplication::processEvents();
        return *window;
    }
    void Board(ReviewBoard &board, int components = 3, int blocks = 1, int ngBlock = 1)
    {
        // Component i is named N<i>, lies in block ngBlock and is placed at 10, 15, 20 and so on,
        // so a test can tell from the name which button belongs to it.
        board.blocks = blocks;
        for (int i = 1; i <= components; ++i)
            board.components.push_back(NgComponent{i, ngBlock, QStringLiteral("N%1").arg(i), QString(), 5.0 + 5 * i, 8});
        board.Build();
        // No bad block: every block gets its row.
        for (board.mqng.First(); !board.mqng.Eof(); board.mqng.Next()) {
            int comp = 0, frame = 0, ng = 0;
            board.mqng.GetQuantities(comp, frame, ng);
            board.mqng.Edit();
            // The NG count that Build gave the row is kept and written back as both last values;
            // only the two first are set to fixed numbers.
            board.mqng.SetQuantities(10, 0, ng, ng);
            board.mqng.Post();
        }
        // Needs the window, since the file goes into its NG folder. It is written after the
        // quantities were posted, so the file holds them.
        ASSERT_FALSE(board.Write(window->NgFolder).isEmpty());
    }
    // The window with sixteen names and a board of three components on screen.
    NavWindow &WindowWithBoard(const QByteArray &settings = QByteArray())
    {
        // The names have to be stored before the window is initialised, and the window must exist
        // before Board asks for its folder.
        NgNames(16);
        NavWindow &w = Window(settings);
        ReviewBoard board;
        Board(board);
        w.AddBoardToReviewList(board.mqng, false);
        return w;
    }
    // A key pressed and released at the widget that has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the focused widget and not to the window, so the test also covers the way
        // through the event filter. The active window stands in when nothing has the focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        // keyClick sends a press and a release, so both halves of the window's key handling run.
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Whether the window took a hand-made key (for auto-repeat).
    bool SendRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        // Only a release is sent, which is enough to make Page Down move. Made by hand because
        // keyClick cannot mark an event as auto-repeat.
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
        // Cleared first, or the value left by an earlier key would be returned for one that was
        // passed on.
        window->KeyHandled = false;
        QApplication::sendEvent(target, &release);
        return window->KeyHandled;
    }
    int Component() const
    {
        int yjid = 0, s = 0, a = 0;
        QString loc, name, item;
        window->YJNG.GetComponent(yjid, s, a, loc, name, item);
        return yjid;
    }
    QString Classification() const
    {
        QString r;
        window->YJNG.GetNGResult(r);
        return r;
    }
    int TimedMessages(const QString &text) { return scope->TimedMessages(text); }

    int language = gLanguage.load();
    std::unique_ptr<reviewfixture::SpcDatabaseScope> scope;
    std::unique_ptr<NavWindow> window;
};

TEST_F(ReviewNavigationTest, KeysReachTheWindowFromAnotherWidget)
{
    NavWindow &w = WindowWithBoard();
    ASSERT_EQ(w.YJNG.RecordCount(), 3);
    // The premise of the test: the focus is in the grid, so the window itself is not the direct
    // receiver of the keys.
    ASSERT_EQ(QApplication::focusWidget(), w.DBGrid1);
    EXPECT_EQ(Component(), 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Component(), 2);
    Key(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(Component(), 3);
    EXPECT_TRUE(w.Timer1->isActive()); // the last component is shown
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Component(), 2);
    EXPECT_FALSE(w.Timer1->isActive());
    Key(Qt::Key_End);
    EXPECT_EQ(Component(), 3);
    // Num Lock off: keypad 7 presses button 5, Home goes to the first defect.
    Key(Qt::Key_Home, Qt::KeypadModifier);
    EXPECT_EQ(Classification(), QStringLiteral("N5"));
    // Classifying does not move on by itself; component 3 stays current after the button was
    // pressed.
    EXPECT_EQ(Component(), 3);
    EXPECT_TRUE(w.ClassifiedChanged);
    Key(Qt::Key_Home);
    EXPECT_EQ(Component(), 1);
    // Keypad Enter: the false call.
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Classification(), w.FalseCallName);
    EXPECT_FALSE(w.DefectView->FrameOK->isHidden());
    EXPECT_TRUE(w.DefectView->Frame->isHidden());
    // A false call leaves nothing to repair, so the button is off.
    EXPECT_FALSE(w.SbRepair->isEnabled());
    // Auto-repeat and Alt are passed on.
    EXPECT_FALSE(SendRelease(Qt::Key_PageDown, Qt::NoModifier, true));
    EXPECT_FALSE(SendRelease(Qt::Key_PageDown, Qt::AltModifier, false));
    EXPECT_EQ(Component(), 1);
    // The same key without auto-repeat and Alt is taken, so the two refusals above were due to
    // these alone.
    EXPECT_TRUE(SendRelease(Qt::Key_PageDown, Qt::NoModifier, false));
    EXPECT_EQ(Component(), 2);
}

TEST_F(ReviewNavigationTest, PageIntervalSwallowsFastKeys)
{
    NgNames(16);
    // With a clock moved by hand the intervals are exact and the test does not have to sleep. It
    // is installed before the window is created, so the window never sees the real time.
    ManualClock clock(5000);
    ScopedClock scoped(clock);
    NavWindow &w = Window("PageInterval=300\r\n");
    ASSERT_EQ(w.Settings.PageInterval, 300);
    ReviewBoard board;
    Board(board);
    w.AddBoardToReviewList(board.mqng, false);
    Key(Qt::Key_PageDown); // the first key always moves
    EXPECT_EQ(Component(), 2);
    clock.Advance(100);
    // 100 ms after the last move, which is less than the 300 set, so the key has no effect.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Component(), 2);
    // The next key comes 400 ms after the one that moved and 300 after the swallowed one, so it
    // passes whichever of them is counted from; it also shows that exactly 300 is enough.
    clock.Advance(300);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Component(), 3);
}

TEST_F(ReviewNavigationTest, NumberKeyPageUpNavigatesWithKeypadPlusAndEnter)
{
    NavWindow &w = WindowWithBoard("NumberKeyPageUp=1\r\n");
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Component(), 2);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Component(), 1);
    // With the setting off, Enter and + would have pressed buttons 0 and 8; here they moved
    // without classifying anything.
    EXPECT_TRUE(Classification().isEmpty());
    // Buttons 8 and 0 by the mouse.
    QTest::mouseClick(w.NgTypeButtons[8], Qt::LeftButton);
    EXPECT_EQ(Classification(), QStringLiteral("N8"));
}

TEST_F(ReviewNavigationTest, PagesOfTwentyNames)
{
    NgNames(20);
    NavWindow &w = Window();
    // The 20 names and the false call; the name for the ring is left out.
    ASSERT_EQ(w.NgNames.size(), 21);
    EXPECT_FALSE(w.SbNext->isHidden());
    // A page has sixteen buttons, so page 0 ends with N16, and page 1 shows N17 to N20 on buttons
    // 1 to 4 and hides the rest.
    EXPECT_EQ(w.NgTypeButtons[16]->text(), QStringLiteral("N16"));
    w.Navigator->SbNextClick();
    EXPECT_EQ(w.NgPage, 1);
    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.NgTypeButtons[i]->isHidden(), i > 4);
        EXPECT_EQ(w.NgTypeLabels[i]->isHidden(), i > 4);
    }
    EXPECT_EQ(w.NgTypeButtons[4]->text(), QStringLiteral("N20"));
    // Past the end nothing changes; back to page 0.
    w.Navigator->SbNextClick();
    EXPECT_EQ(w.NgPage, 1);
    w.Navigator->SBPriorClick();
    EXPECT_EQ(w.NgPage, 0);
    EXPECT_FALSE(w.NgTypeButtons[16]->isHidden());
    // A hidden button classifies nothing.
    w.Navigator->SbNextClick();
    // Called in code, click works on a hidden button too, as Qt asks only whether it is enabled.
    // On page 1 button 9 would be the 25th name, and there are only 20.
    w.NgTypeButtons[9]->click();
    EXPECT_FALSE(w.ClassifiedChanged);
}

TEST_F(ReviewNavigationTest, MarkCurrentNgType)
{
    NavWindow &w = WindowWithBoard();
    TDefectView &v = *w.DefectView;
    struct Case
    {
        const char *name;
        QString result;
        // Frame surrounds an NG button and FrameOK marks the false call; they are never expected
        // together, and an unknown name shows neither.
        bool frame, frameOk, blinking;
    };
    const Case cases[] = {
        {"unclassified: its first NG name, blinking", QString(), true, false, true},
        {"classified", QStringLiteral("N7"), true, false, false},
        {"false call", QStringLiteral("False call"), false, true, false},
        {"unknown name", QStringLiteral("Elsewhere"), false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.YJNG.Edit();
        // The result is written into the row directly, without a button, so the marks can come
        // only from the call to MarkCurrentNgType.
        w.YJNG.SetNGResult(c.result);
        w.YJNG.Post();
        w.Navigator->MarkCurrentNgType();
        EXPECT_EQ(!v.Frame->isHidden(), c.frame);
        EXPECT_EQ(!v.FrameOK->isHidden(), c.frameOk);
        EXPECT_EQ(w.Timer2->isActive(), c.blinking);
        if (c.frame) {
            // Component 1 carries the name N1, so an unclassified row points at button 1; the
            // other framed case is classified as N7.
            const QRect b = w.NgTypeButtons[c.result.isEmpty() ? 1 : 7]->geometry();
            // The frame begins 4 pixels left of and above the button and ends 3 beyond it on the
            // other sides: a button of 100 by 30 at (10, 20) gets a frame of 107 by 37 at (6, 16).
            EXPECT_EQ(v.Frame->geometry(), QRect(b.x() - 4, b.y() - 4, b.width() + 7, b.height() + 7));
        }
    }
}

TEST_F(ReviewNavigationTest, SpaceOnTheLastRowSavesAndStays)
{
    NavWindow &w = WindowWithBoard();
    // Moves away from the first component, so that the return to it after Space can be seen.
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Component(), 2);
    const int saves = w.saves;
    Key(Qt::Key_Space);
    EXPECT_EQ(w.saves, saves + 1);
    // The list holds a single board, so there is no next row; the board is saved and shown again
    // from its first defect.
    EXPECT_EQ(w.ReviewList.RecNo(), 1);
    EXPECT_EQ(w.NextBoardKey, QStringLiteral("1"));
    EXPECT_EQ(Component(), 1);
    EXPECT_TRUE(w.Idle);
    Key(Qt::Key_M);
    // M takes the same way as Space and differs in the number it leaves here, 2 instead of 1.
    EXPECT_EQ(w.NextBoardKey, QStringLiteral("2"));
}

// Three blocks of one board, NG components only in the third: Space goes straight to it.
TEST_F(ReviewNavigationTest, SpacePassesBlocksWithoutNg)
{
    NgNames(16);
    NavWindow &w = Window("MultiRecordViewFlag=1\r\n");
    ReviewBoard board;
    // Two components in three blocks, both placed in block 3. With MultiRecordViewFlag on, each
    // block has a row of its own, which makes the three rows checked below.
    Board(board, 2, 3, 3);
    w.AddBoardToReviewList(board.mqng, false);
    ASSERT_EQ(w.ReviewList.RecordCount(), 3);
    w.ReviewList.First();
    ASSERT_EQ(w.ReviewList.RecNo(), 1);
    Key(Qt::Key_Space);
    // Row 2 is passed over because its block has no NG component, so one key leads from row 1 to
    // row 3.
    EXPECT_EQ(w.ReviewList.RecNo(), 3);
    EXPECT_TRUE(w.Idle);
}

TEST_F(ReviewNavigationTest, CtrlToNextAtTheLastDefectMovesToTheNextBoard)
{
    NgNames(16);
    for (bool ctrlToNext : {false, true}) {
        SCOPED_TRACE(ctrlToNext);
        NavWindow &w = Window(ctrlToNext ? "CtrlToNext=1\r\n" : "CtrlToNext=0\r\n");
        ReviewBoard board;
        Board(board, 2);
        // The same board is added twice; it gives two rows, which is enough to have a next one to
        // move to.
        w.AddBoardToReviewList(board.mqng, false);
        w.AddBoardToReviewList(board.mqng, false);
        ASSERT_EQ(w.ReviewList.RecordCount(), 2);
        w.ComnameEdit->setFocus();
        Key(Qt::Key_End);
        ASSERT_EQ(Component(), 2);
        Key(Qt::Key_PageDown);
        // Page Down stands for Ctrl here, as both have the same action in the key table. With the
        // setting off the last defect is the end and the list stays on row 1.
        EXPECT_EQ(w.ReviewList.RecNo(), ctrlToNext ? 2 : 1);
        EXPECT_TRUE(w.Idle);
    }
}

// A component wider than the view box: Next first visits its stops, Next2 and Last do not; the
// temporary 500 % thumbnail goes back on the move.
TEST_F(ReviewNavigationTest, ViewStopsComeBeforeTheNextComponent)
{
    NgNames(16);
    NavWindow &w = Window();
    ReviewBoard board;
    board.components = {NgComponent{1, 1, QStringLiteral("N1"), QString(), 10, 8},
                        NgComponent{2, 1, QStringLiteral("N2"), QString(), 20, 8}};
    board.Build();
    // Window and images are changed after Build and before Write, so both the tables and the file
    // describe the wide component.
    board.frameNg.First();
    board.frameNg.Edit();
    board.frameNg.SetWindow(QStringLiteral("R1"), QStringLiteral("Body"), 1500, 20, 0, 10, 8);
    board.frameNg.Post();
    for (board.yjng.First(); !board.yjng.Eof(); board.yjng.Next()) {
        board.yjng.Edit();
        // The picture is 1600 pixels wide, so it cannot be shown in one piece and the window has
        // to lay stops over it.
        board.yjng.SetImages(Bitmap24(1600, 60), QByteArray());
        board.yjng.Post();
    }
    board.mqng.First();
    board.mqng.Edit();
    board.mqng.SetQuantities(10, 0, 2, 2);
    board.mqng.Post();
    ASSERT_FALSE(board.Write(w.NgFolder).isEmpty());
    w.AddBoardToReviewList(board.mqng, false);
    ASSERT_EQ(Component(), 1);
    const int stops = w.ViewStops.size();
    // With fewer than two stops the loop below would not run at all and the test would prove
    // nothing.
    ASSERT_GE(stops, 2);
    w.ActZoomSltExecute();
    ASSERT_EQ(w.SltBlSpinEdit->value(), 500);
    // Stop 0 is shown on arrival, so stops - 1 clicks stay on component 1; only the click after
    // them goes on to component 2.
    for (int i = 1; i < stops; ++i) {
        w.Navigator->DBNextClick();
        EXPECT_EQ(Component(), 1);
        EXPECT_EQ(w.ViewStopIndex, i);
    }
    // Moving between stops keeps the enlarged thumbnail; it returns to 100 with the change of
    // component.
    EXPECT_EQ(w.SltBlSpinEdit->value(), 500);
    w.Navigator->DBNextClick();
    EXPECT_EQ(Component(), 2);
    EXPECT_EQ(w.SltBlSpinEdit->value(), 100);
    // Back on the wide one, Next2 skips its stops.
    w.Navigator->DBHeadClick();
    ASSERT_EQ(Component(), 1);
    w.Navigator->DBNext2Click();
    EXPECT_EQ(Component(), 2);
}

// Enter delivers a pending result signal once; inside the machine program through the machine's
// result output, which neither model has.
TEST_F(ReviewNavigationTest, EnterDeliversThePendingSignal)
{
    NgNames(16);
    NavWindow &w = Window();
    w.SignalPending = true;
    w.SignalOk = true;
    Key(Qt::Key_Return);
    EXPECT_FALSE(w.SignalPending);
    // The output reports false here, yet the pending mark above is gone, so a signal that could
    // not be put out does not stay pending.
    EXPECT_FALSE(OutputResultSignal(true));
}

TEST_F(ReviewNavigationTest, BarcodeLengthBeforeTheTest)
{
    NgNames(16);
    const int length = gSideCodeLength.load();
    // Set before the window is made; the previous length is put back at the end because the
    // variable is shared with other tests.
    gSideCodeLength = 13;
    NavWindow &w = Window("InputCodeBeforeTest=1\r\n");
    w.BarcodeEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.BarcodeEdit);
    // Twelve characters where 13 are asked for: the entry is refused with a timed message and
    // stays in the field to be corrected.
    w.BarcodeEdit->setText(QStringLiteral("123456789012"));
    Key(Qt::Key_Return);
    // Built from the message table instead of being written out, so the check follows the text of
    // the current language.
    const QString expected = TheMessageTable().Text(QStringLiteral("S3061")).replace(QStringLiteral("%d"), QStringLiteral("13"));
    EXPECT_EQ(TimedMessages(expected), 1) << expected.toStdString();
    EXPECT_EQ(w.BarcodeEdit->text(), QStringLiteral("123456789012"));
    // Emptied, so that the value checked next can come only from the second entry.
    gBarcodeBeforeTest.clear();
    w.BarcodeEdit->setText(QStringLiteral("1234567890123"));
    Key(Qt::Key_Return);
    // An entry of the right length is handed over through this global and the field is cleared for
    // the next board.
    EXPECT_EQ(gBarcodeBeforeTest, QStringLiteral("1234567890123"));
    EXPECT_TRUE(w.BarcodeEdit->text().isEmpty());
    gBarcodeBeforeTest.clear();
    gSideCodeLength = length;
}

TEST_F(ReviewNavigationTest, BarcodeAndLocationEntry)
{
    NgNames(16);
    NavWindow &w = Window();
    ReviewBoard first, second;
    Board(first);
    second.barcodes = {QStringLiteral("ABC-2")};
    // A time of its own gives the second board its own file, so it does not replace the first
    // one's.
    second.boardTime = EncodeDateTime(2026, 5, 2, 10, 0, 0);
    Board(second);
    w.AddBoardToReviewList(first.mqng, false);
    w.AddBoardToReviewList(second.mqng, false);
    ASSERT_EQ(w.ReviewList.RecordCount(), 2);
    w.BarcodeEdit->setFocus();
    // Lower case and blanks at both ends: the entry still has to find ABC-2.
    w.BarcodeEdit->setText(QStringLiteral(" abc-2 "));
    Key(Qt::Key_Return);
    EXPECT_EQ(w.ReviewList.RecNo(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);
    // A location of the board: shown; an unknown one: SID_3.
    w.ComnameEdit->setFocus();
    // Locations are matched without regard to case as well, so r3 leads to component 3.
    w.ComnameEdit->setText(QStringLiteral("r3"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Component(), 3);
    w.ComnameEdit->setText(QStringLiteral("Q9"));
    Key(Qt::Key_Return);
    ASSERT_FALSE(scope->Dialogs().Calls().empty());
    EXPECT_EQ(scope->Dialogs().Calls().back().text, QStringLiteral("No location:Q9 NG data"));
    // A grid click puts the focus into the barcode field.
    w.Navigator->DBGrid1CellClick();
    EXPECT_EQ(QApplication::focusWidget(), w.BarcodeEdit);
}

TEST_F(ReviewNavigationTest, NoForwardingWhileTheInputDialogIsActive)
{
    NavWindow &w = WindowWithBoard();
    // The object name of the active dialog decides. The first three hold Page Down back, while a
    // dialog with another name lets it through to the window.
    for (const char *name : {"FrmInput", "FrmRcvIP", "FrmInputCode2", "SomeOtherDialog"}) {
        SCOPED_TRACE(name);
        QDialog dialog;
        dialog.setObjectName(QString::fromLatin1(name));
        auto *edit = new QLineEdit(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &dialog);
        // Back to component 1 before each key, so that 2 can only mean that this key was
        // forwarded.
        w.YJNG.First();
        Key(Qt::Key_PageDown);
        EXPECT_EQ(Component(), QLatin1String(name) == QLatin1String("SomeOtherDialog") ? 2 : 1);
        dialog.hide();
    }
    // In FrmInputCode2 only Shift and Ctrl pass.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("FrmInputCode2"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();
    w.YJNG.First();
    // Ctrl moves on under the same dialog name that held Page Down back in the loop above.
    Key(Qt::Key_Control);
    EXPECT_EQ(Component(), 2);
}

} // namespace

/*
 * Drives the public-standard query window, the customer window and two picker functions against a
 * temporary central database, and compares datasets, labels, recorded dialogs and table counts.
 * The fixture seeds the database first and installs the scripted dialogs last; query tests get
 * their window from Form(), which builds and loads it on first use. Answers are queued before the
 * handler that asks for them, and the recorded calls are read afterwards. The picker tests run a
 * modal window instead and operate it from a timer callback queued beforehand. The last test
 * checks plain decision functions and needs no database.
 */
#include "standards/FrmPubStandardQuery.h"

#include "editor/CadLinkBz.h"
#include "foundation/HqmConnection.h"
#include "foundation/PublicHqm.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "platform/dataset/Field.h"
#include "standards/FrmCustomerInfoQuery.h"
#include "standards/PubStandardQuery.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "vision/PictureCodecs.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Some tests spell these values out as 'C1' and 'PCBA' in their SQL, so a change here must be made
// there too, or those rows land under another customer or board kind.
const QString kCustomer = QStringLiteral("C1");
const QString kKind = QStringLiteral("PCBA");

// Derives two channels from the pixel's position. At 48 x 32 the largest values are 47 * 5 = 235
// and 31 * 7 = 217, so both fit a byte; beyond width 52 or height 37 the casts would wrap and
// break the gradient.
Bitmap24 Picture(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = 90;
        }
    return picture;
}

// The windows on a real embedded central database holding three standards of customer C1: A1 and
// A3 resistors, A2 a capacitor with a picture.
class PubStandardWindows : public ::testing::Test
{
protected:
    // The globals are saved before the first ASSERT, because gtest runs TearDown even after a
    // fatal failure in SetUp, and TearDown writes the saved values back.
    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        m_savedCwd = QDir::currentPath();
        m_savedLanguage = gLanguage.load();
        // Pinned because several tests compare literal texts, which must not depend on the
        // language an earlier test left set.
        gLanguage = 1;
        gAppPath = m_dir.path();
        QDir::setCurrent(m_dir.path());
        // By now the application path and the current directory both point to the temporary
        // folder, so files located through either stay inside it.
        ASSERT_TRUE(SqlConnection::Open(TheDM().ConnHqm, QStringLiteral("SERVER=.;DATABASE=Hqm")));
        QSqlDatabase db = Db();
        ASSERT_TRUE(HqmSchema::CreateBaseTables(db));
        ASSERT_TRUE(HqmSchema::Upgrade(db));
        // Seeds 2 + 3 + 1 = 6 rows in PubStandardD and three rows in each of the other standard
        // tables. The counts expected by the add and delete tests start from these numbers.
        AddStandard(QStringLiteral("A1"), QStringLiteral("ChipR"), 2);
        AddStandard(QStringLiteral("A2"), QStringLiteral("ChipC"), 3);
        AddStandard(QStringLiteral("A3"), QStringLiteral("ChipR"), 1);
        // Only A2 gets a picture; the empty-picture check depends on A1 having none. JPEG is
        // lossy, so the tests compare the picture's size and not its pixels.
        Exec(QStringLiteral("UPDATE PubStandardM SET Img = ? WHERE Item = 'A2'"),
             {EncodeJpeg(Picture(48, 32), 90)});
        // Scripted from here on, so only the windows' own questions are recorded.
        m_dialogsOwner = std::make_unique<ScriptedDialogs>();
        m_dialogsPtr = m_dialogsOwner.get();
    }
    void TearDown() override
    {
        // The window goes first, while its connection and the scripted dialogs still exist. In
        // tests that never call Form() the pointer is null and the delete does nothing.
        delete m_form.data();
        m_dialogsOwner.reset();
        SqlConnection::Close(TheDM().ConnHqm);
        // The directory and path are restored here, before m_dir is destroyed along with the
        // fixture, so neither keeps referring to the temporary folder.
        QDir::setCurrent(m_savedCwd);
        gAppPath = m_savedAppPath;
        gLanguage = m_savedLanguage;
    }
    static QSqlDatabase Db() { return SqlConnection::Database(TheDM().ConnHqm); }
    // Values are bound to the question marks in order. A failing statement marks the test as
    // failed with the database's message, but the ASSERT returns only from this helper, so the
    // calling test carries on.
    static void Exec(const QString &statement, const QVariantList &values = {})
    {
        QSqlDatabase db = Db();
        QString why;
        ASSERT_TRUE(SqlConnection::Run(db, statement, &why, values)) << why.toStdString();
    }
    // The table name is joined into the statement, since a table name cannot be bound as a value;
    // pass a plain name.
    static int Count(const QString &table)
    {
        QSqlDatabase db = Db();
        return SqlConnection::Count(db, QStringLiteral("SELECT COUNT(*) FROM ") + table, {});
    }
    // Adds one standard across all four tables. Its own part number is also stored as a
    // PubStandardItem row with NewItem equal to Item, which is the row the delete test expects to
    // be protected.
    static void AddStandard(const QString &item, const QString &type, int windows)
    {
        Exec(QStringLiteral(
                 "INSERT INTO PubStandardM (CustomerNo, PcbKind, Item, CompName, CompTypeId, mmvsp1) "
                 "VALUES (?, ?, ?, ?, ?, 40)"),
             {kCustomer, kKind, item, QStringLiteral("N-") + item, type});
        Exec(QStringLiteral(
                 "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) VALUES (?, ?, ?, ?)"),
             {kCustomer, kKind, item, item});
        // Numbering starts at 1 and goes into the name as well: A2 with three windows gives A2-D1,
        // A2-D2 and A2-D3. The picture row added below belongs to window 1 only.
        for (int w = 1; w <= windows; ++w)
            Exec(
                QStringLiteral("INSERT INTO PubStandardD (CustomerNo, PcbKind, Item, StandardIdd, CompDName) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {kCustomer, kKind, item, w, item + QStringLiteral("-D%1").arg(w)});
        Exec(QStringLiteral(
                 "INSERT INTO PubStandardDImg (CustomerNo, PcbKind, Item, StandardIdd) VALUES (?, ?, ?, 1)"),
             {kCustomer, kKind, item});
    }
    // Later calls return the same window with its current record and filter, so steps within a
    // test build on each other. The customer must be set before the refresh, which loads the list
    // for it.
    TFrmPubStandardQuery &Form()
    {
        if (!m_form) {
            m_form = new TFrmPubStandardQuery();
            m_form->EdCustomerNo->setText(kCustomer);
            m_form->BtnRefreshClick();
        }
        return *m_form;
    }
    // Walks the whole dataset and then returns to the bookmarked record, so a check made between
    // Locate and a button handler does not change which record the handler works on. An inactive
    // dataset gives an empty list.
    static QStringList Items(TClientDataSet &data, const char *field = "Item")
    {
        QStringList items;
        if (!data.Active())
            return items;
        const TBookmark at = data.GetBookmark();
        for (data.First(); !data.Eof(); data.Next())
            items << data.FieldByName(QString::fromLatin1(field))->AsString();
        data.GotoBookmark(at);
        return items;
    }
    // Searches all levels for the exact text and returns the first match, or null when there is
    // none, so the caller has to check before selecting it.
    QTreeWidgetItem *TypeNode(const QString &name)
    {
        const auto found = Form().TvM->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    TempFolder m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogsOwner;
    // Borrowed from m_dialogsOwner: null until the end of SetUp and invalid once TearDown resets
    // the owner.
    ScriptedDialogs *m_dialogsPtr = nullptr;
    // A QPointer turns null by itself if the window is deleted elsewhere, so TearDown cannot
    // delete it twice.
    QPointer<TFrmPubStandardQuery> m_form;
    QString m_savedAppPath;
    QString m_savedCwd;
    int m_savedLanguage = 1;
};

// The root node lists every standard of the customer and board kind, a type only its own; the
// quantity label follows.
TEST_F(PubStandardWindows, TypeTreeFiltersTheList)
{
    TFrmPubStandardQuery &form = Form();
    ASSERT_GT(form.TvM->topLevelItemCount(), 0);
    EXPECT_EQ(form.TvM->currentItem(), form.TvM->topLevelItem(0));
    // The order is not that of insertion: A2 of type ChipC comes before the two ChipR standards,
    // which follow by item.
    EXPECT_EQ(Items(form.CdsM),
              (QStringList{QStringLiteral("A2"), QStringLiteral("A1"), QStringLiteral("A3")}));
    EXPECT_EQ(form.LblQty->text(), QStringLiteral("数量:3"));

    // The third type has no standards, so the list must become empty and the label must show zero.
    // Choosing the root after it proves that the filter is lifted again.
    const struct
    {
        QString typeName;
        QStringList items;
    } cases[] = {
        {gPublicHqm.GetMsgText(QStringLiteral("S3045")), {QStringLiteral("A1"), QStringLiteral("A3")}},
        {gPublicHqm.GetMsgText(QStringLiteral("S3044")), {QStringLiteral("A2")}},
        {gPublicHqm.GetMsgText(QStringLiteral("S3053")), {}},
        {QStringLiteral("TYPE"), {QStringLiteral("A2"), QStringLiteral("A1"), QStringLiteral("A3")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typeName.toStdString());
        QTreeWidgetItem *node = TypeNode(c.typeName);
        ASSERT_NE(node, nullptr);
        form.TvM->setCurrentItem(node);
        EXPECT_EQ(Items(form.CdsM), c.items);
        EXPECT_EQ(form.LblQty->text(), PubStandardQuery::QuantityText(c.items.size()));
    }
}

// The picture box shows the standard's picture at its own size, and nothing for a standard whose
// picture field is empty; the windows and part numbers follow the current standard.
TEST_F(PubStandardWindows, PictureAndDetailsFollowTheStandard)
{
    TFrmPubStandardQuery &form = Form();
    // Moving the record is the only action here; picture, windows and part numbers have to follow
    // without a refresh.
    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A2")));
    EXPECT_EQ(form.Picture().Width(), 48);
    EXPECT_EQ(form.ImgM->pixmap().size(), QSize(48, 32));
    EXPECT_EQ(Items(form.CdsD, "CompDName"),
              (QStringList{QStringLiteral("A2-D1"), QStringLiteral("A2-D2"), QStringLiteral("A2-D3")}));
    // AddStandard stores 40 in mmvsp1, and 1000 / 40 = 25.
    EXPECT_EQ(form.CdsM.FieldByName(QStringLiteral("HowUm"))->AsInteger(), 25);
    // Going from a standard with a picture to one without shows that the old picture is cleared
    // and not left standing.
    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A1")));
    EXPECT_TRUE(form.Picture().IsEmpty());
    EXPECT_TRUE(form.ImgM->pixmap().isNull());
    EXPECT_EQ(Items(form.CdsItemList, "NewItem"), QStringList{QStringLiteral("A1")});
}

// Both search boxes empty give the refresh's list; a part number found among the further part
// numbers lists the standard that has it.
TEST_F(PubStandardWindows, SearchByPartNumberAndName)
{
    TFrmPubStandardQuery &form = Form();
    const QStringList refreshed = Items(form.CdsM);
    form.BitBtn1Click();
    EXPECT_EQ(Items(form.CdsM), refreshed);
    Exec(QStringLiteral(
        "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) VALUES ('C1', 'PCBA', "
        "'A3', 'ALIAS-77')"));
    // The spaces must be trimmed and the rest matched anywhere in the number: "AS-7" lies inside
    // "ALIAS-77". A3 is found through this added row, as its own number does not contain the text.
    form.EdtItem->setText(QStringLiteral("  AS-7 "));
    form.BitBtn1Click();
    EXPECT_EQ(Items(form.CdsM), QStringList{QStringLiteral("A3")});
    // The part-number box is emptied first so that the name alone decides the result.
    form.EdtItem->clear();
    form.EdtStdName->setText(QStringLiteral("N-A1"));
    form.BitBtn1Click();
    EXPECT_EQ(Items(form.CdsM), QStringList{QStringLiteral("A1")});
    EXPECT_EQ(form.LblQty->text(), PubStandardQuery::QuantityText(1));
}

// A part number the customer and board kind already have shows IDS3 with it and inserts nothing;
// a new one is added under the current standard and listed.
TEST_F(PubStandardWindows, AddPartNumber)
{
    TFrmPubStandardQuery &form = Form();
    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A1")));
    // A3 is the number of another standard, not of the current A1, so this shows that the
    // duplicate check covers the whole customer and board kind.
    m_dialogsPtr->Answer(true, QStringLiteral("A3"));
    form.N1Click();
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 3);
    ASSERT_EQ(m_dialogsPtr->Calls().size(), 2u);
    EXPECT_EQ(m_dialogsPtr->Calls()[0].text, PubStandardQuery::Text(QStringLiteral("IDS2")));
    EXPECT_EQ(m_dialogsPtr->Calls()[1].what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(m_dialogsPtr->Calls()[1].text, QStringLiteral("已存在料号[A3]的公用标准"));

    m_dialogsPtr->Answer(true, QStringLiteral("A1-B"));
    form.N1Click();
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 4);
    EXPECT_EQ(Items(form.CdsItemList, "NewItem"),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A1-B")}));
    // Calls accumulate over the test: two from the refused number plus the one input question
    // here, so a successful add shows no message.
    EXPECT_EQ(m_dialogsPtr->Calls().size(), 3u);
}

// The part-number row of the standard's own part number is refused with IDS4; a further one is
// deleted.
TEST_F(PubStandardWindows, DeletePartNumber)
{
    TFrmPubStandardQuery &form = Form();
    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A1")));
    Exec(QStringLiteral(
        "INSERT INTO PubStandardItem (CustomerNo, PcbKind, Item, NewItem) VALUES ('C1', 'PCBA', "
        "'A1', 'A1-X')"));
    // The row was inserted behind the window's back, so the window has to reload before it can
    // list it; A1 is then located again to be the current standard.
    form.BtnRefreshClick();
    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A1")));
    ASSERT_TRUE(form.CdsItemList.Locate(QStringLiteral("NewItem"), QStringLiteral("A1")));
    form.N2Click();
    ASSERT_EQ(m_dialogsPtr->Calls().size(), 1u);
    EXPECT_EQ(m_dialogsPtr->Calls()[0].text, QStringLiteral("不能删除"));
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 4);

    // N2Click acts on the current row of the part-number list, so the Locate decides which number
    // is deleted.
    ASSERT_TRUE(form.CdsItemList.Locate(QStringLiteral("NewItem"), QStringLiteral("A1-X")));
    form.N2Click();
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 3);
    EXPECT_EQ(Items(form.CdsItemList, "NewItem"), QStringList{QStringLiteral("A1")});
}

// A confirmed delete takes the standard from all four tables and from the list, then says "OK!"; a
// failing one keeps the list and the tables and says so; a declined one does nothing.
TEST_F(PubStandardWindows, DeleteStandard)
{
    TFrmPubStandardQuery &form = Form();
    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A2")));
    m_dialogsPtr->Answer(false);
    form.BtnDeleClick();
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 3);

    // Makes the database refuse one of the four deletes. Unchanged counts in the other tables then
    // show that no partial delete remains, whichever table is handled first.
    Exec(QStringLiteral(
        "CREATE TRIGGER RefuseDelete BEFORE DELETE ON PubStandardDImg BEGIN SELECT RAISE(ABORT, "
        "'refused'); END"));
    // Two answers are needed: one for the confirmation and one for the message that follows it.
    m_dialogsPtr->Answer(true).Answer(true);
    form.BtnDeleClick();
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 3);
    EXPECT_EQ(Count(QStringLiteral("PubStandardD")), 6);
    EXPECT_EQ(Items(form.CdsM).size(), 3);
    EXPECT_EQ(m_dialogsPtr->Calls().back().text, PubStandardQuery::Text(QStringLiteral("DeleteFailed")));
    EXPECT_EQ(m_dialogsPtr->Calls().back().kind, kDialogError);
    Exec(QStringLiteral("DROP TRIGGER RefuseDelete"));

    ASSERT_TRUE(form.CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A2")));
    m_dialogsPtr->Answer(true).Answer(true);
    form.BtnDeleClick();
    // Entry 0 is still the question of the declined attempt, since the record was never reset.
    EXPECT_EQ(m_dialogsPtr->Calls()[0].text, gPublicHqm.GetHqmText(QStringLiteral("S2385")));
    EXPECT_EQ(m_dialogsPtr->Calls()[0].kind, kDialogOkCancel);
    EXPECT_EQ(m_dialogsPtr->Calls().back().text, QStringLiteral("OK!"));
    // A2 takes its three windows along, so 6 - 3 = 3 remain, and each of the other tables drops
    // from 3 to 2.
    EXPECT_EQ(Count(QStringLiteral("PubStandardM")), 2);
    EXPECT_EQ(Count(QStringLiteral("PubStandardD")), 3);
    EXPECT_EQ(Count(QStringLiteral("PubStandardDImg")), 2);
    EXPECT_EQ(Count(QStringLiteral("PubStandardItem")), 2);
    EXPECT_EQ(Items(form.CdsM), (QStringList{QStringLiteral("A1"), QStringLiteral("A3")}));
    EXPECT_EQ(form.LblQty->text(), PubStandardQuery::QuantityText(2));
    EXPECT_EQ(m_dialogsPtr->Unanswered(), 0);
}

// As a picker the window shows the link button and hands back the linked standard's row, picture
// and windows, with the board kind and customer it ended with; an empty list links nothing.
TEST_F(PubStandardWindows, PickerReturnsStandard)
{
    bool linkVisible = false;
    // Queued before the blocking call below; it runs inside the modal window's own event loop,
    // where the window is already the active modal widget. Visibility is noted there because the
    // window is closed by the time the call returns.
    QTimer::singleShot(0, [&linkVisible] {
        auto *form = qobject_cast<TFrmPubStandardQuery *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        linkVisible = form->BtnLink->isVisible();
        ASSERT_TRUE(form->CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A2")));
        form->BtnLink->click();
    });
    PublicStandardPick pick;
    TClientDataSet windows;
    // Kind 0 selects PCBA here and kind 3 selects Solder in the second half.
    ASSERT_TRUE(PickPublicStandard(nullptr, kCustomer, 0, pick, windows));
    EXPECT_TRUE(linkVisible);
    EXPECT_EQ(pick.item, QStringLiteral("A2"));
    EXPECT_EQ(pick.compName, QStringLiteral("N-A2"));
    EXPECT_EQ(pick.compTypeId, QStringLiteral("ChipC"));
    EXPECT_EQ(pick.mmvsp1, 40.0);
    EXPECT_EQ(pick.picture.Width(), 48);
    EXPECT_EQ(pick.picture.Height(), 32);
    EXPECT_EQ(pick.pcbKind, kKind);
    EXPECT_EQ(pick.customerNo, kCustomer);
    EXPECT_EQ(Items(windows, "CompDName"),
              (QStringList{QStringLiteral("A2-D1"), QStringLiteral("A2-D2"), QStringLiteral("A2-D3")}));

    // Another board kind has no standards: the link button leaves the window open.
    bool stayedOpen = false;
    QTimer::singleShot(0, [&stayedOpen] {
        auto *form = qobject_cast<TFrmPubStandardQuery *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->PcbKindText(), QStringLiteral("Solder"));
        form->BtnLink->click();
        // Read between the two clicks, since closing the window afterwards would hide whether the
        // link button had already done so.
        stayedOpen = form->isVisible();
        form->BtnClose->click();
    });
    PublicStandardPick none;
    EXPECT_FALSE(PickPublicStandard(nullptr, kCustomer, 3, none, windows));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(none.item.isEmpty());
}

// Installed as the CAD link window's picker, the window hands back the linked part number with the
// customer and board kind it ended with.
TEST_F(PubStandardWindows, CadLinkPickerIsThisWindow)
{
    InstallCadLinkPicker();
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<TFrmPubStandardQuery *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->CdsM.Locate(QStringLiteral("Item"), QStringLiteral("A2")));
        form->BtnLink->click();
    });
    CadLink::PublicStandardChoice choice;
    const bool picked = CadLink::PickPublicStandard(nullptr, kCustomer, 0, choice);
    // The picker is global, so it is removed before the first ASSERT on the result; a failure
    // would otherwise leave it installed for later tests.
    CadLink::SetPublicStandardPicker({});
    ASSERT_TRUE(picked);
    EXPECT_EQ(choice.item, QStringLiteral("A2"));
    EXPECT_EQ(choice.customer, kCustomer);
    EXPECT_EQ(choice.kind, kKind);
}

// The customer window seeds "NEW" into an empty table, picks the current row and sorts by a column.
TEST_F(PubStandardWindows, CustomerWindowPicks)
{
    {
        // The inner scope destroys this window before more customers are inserted, so the second
        // window starts from a table that is no longer empty.
        TFrmCustomerInfoQuery customers;
        customers.BtnRefreshClick();
        EXPECT_EQ(Items(customers.CdsM, "CustomerNo"), QStringList{QStringLiteral("NEW")});
        EXPECT_EQ(Count(QStringLiteral("CustomerInfo")), 1);
    }
    Exec(QStringLiteral(
        "INSERT INTO CustomerInfo (CustomerNo, CustomerName, CreateDate) VALUES ('B2', 'Zeta', "
        "'2026/01/02'), ('A9', 'Beta', '2025/05/06')"));
    TFrmCustomerInfoQuery customers;
    customers.BtnRefreshClick();
    EXPECT_EQ(Items(customers.CdsM, "CustomerNo"),
              (QStringList{QStringLiteral("A9"), QStringLiteral("B2"), QStringLiteral("NEW")}));
    const int nameColumn = customers.CdsM.FieldDefs().IndexOf(QStringLiteral("CustomerName"));
    // The seeded NEW row has no name and therefore sorts first, which puts Zeta of customer B2 in
    // row 2, the row read below.
    customers.GrdMTitleBtnClick(nameColumn);
    EXPECT_EQ(Items(customers.CdsM, "CustomerName"),
              (QStringList{QString(), QStringLiteral("Beta"), QStringLiteral("Zeta")}));
    const int dateColumn = customers.CdsM.FieldDefs().IndexOf(QStringLiteral("CreateDate"));
    ASSERT_TRUE(customers.CdsM.Locate(QStringLiteral("CustomerNo"), QStringLiteral("B2")));
    // The stored date 2026/01/02 is displayed with dots. The field's index in the dataset serves
    // as the grid column too.
    EXPECT_EQ(customers.GrdM->model()->index(2, dateColumn).data().toString(), QStringLiteral("2026.01.02"));
    customers.BtnGetClick();
    EXPECT_EQ(customers.SelectedCustomerNo, QStringLiteral("B2"));
    EXPECT_EQ(customers.SelectedCustomerName, QStringLiteral("Zeta"));
    EXPECT_EQ(customers.result(), QDialog::Accepted);
}

// The tree's type choice and the main window's opening rule.
TEST(PubStandardDecisions, TypeHintAndOpening)
{
    // The root gives "0000" whatever the other values are, a valid type node gives its own id, and
    // without a valid node the previous choice is kept.
    const struct
    {
        bool root, valid;
        const char *typeId, *previous, *expected;
    } hints[] = {{true, true, "ChipR", "ChipC", "0000"},
                 {false, true, "ChipR", "0000", "ChipR"},
                 {false, false, "", "ChipC", "ChipC"}};
    for (const auto &h : hints)
        EXPECT_EQ(PubStandardQuery::TypeHintOf(h.root, h.valid, QString::fromLatin1(h.typeId),
                                               QString::fromLatin1(h.previous)),
                  QString::fromLatin1(h.expected));
    // Of the three combinations tried, only false with true allows opening; changing either
    // argument refuses it.
    EXPECT_TRUE(PubStandardQuery::CanOpenManager(false, true));
    EXPECT_FALSE(PubStandardQuery::CanOpenManager(true, true));
    EXPECT_FALSE(PubStandardQuery::CanOpenManager(false, false));
}

} // namespace

// The CAD part-number link window on the simulated machine: the demonstration program's side made
// anew by a CAD import (no part number linked yet), the field view docked in the main window, the
// standard forms and the public library window scripted, the central library embedded.
#include "editor/FrmCadLinkBz.h"

#include "editor/CadLinkBz.h"
#include "editor/CadPlacement.h"
#include "editor/StandardForms.h"
#include "foundation/ProgramOpen.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/PublicLibrary.h"
#include "foundation/SqlConnection.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/store/DM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "tests/editor/FieldViewFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

#include <map>

using namespace field_view_fixture;
using What = ScriptedDialogs::What;

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Hands back scripted standard ids.
class FakeStandardForms : public IStandardFormFactory
{
public:
    FakeStandardForms() { SetStandardFormFactory(this); }
    ~FakeStandardForms() override { SetStandardFormFactory(nullptr); }
    struct Form : IStandardForm
    {
        explicit Form(int id_) : id(id_) {}
        int id;
        bool ShowModal() override { return true; }
        int StandardId() const override { return id; }
    };
    int linkId = 0;
    int registeredId = 0;
    std::vector<StandardLinkSetup> links;
    int registrations = 0;
    std::unique_ptr<IStandardForm> CreateStandardLink(const StandardLinkSetup &setup) override
    {
        links.push_back(setup);
        return std::make_unique<Form>(linkId);
    }
    std::unique_ptr<IStandardForm> CreateStandardReg(const StandardRegSetup &) override
    {
        ++registrations;
        return std::make_unique<Form>(registeredId);
    }
    std::unique_ptr<IStandardForm> CreateColorRing(const ColorRingSetup &) override
    {
        return std::make_unique<Form>(registeredId);
    }
};

// The demo board's parts with the part numbers of a CAD list (U1's holds a quote).
const struct
{
    const char *loc, *item;
    double x, y;
    int jd;
} kCadRows[] = {{"R1", "10K", 12, 12, 0},        {"R2", "10K", 12, 18, 0},    {"R3", "10K", 20, 12, 90},
                {"C1", "4,7U", 28, 12, 0},       {"C2", "4,7U", 28, 18, 90},  {"D1", "LL4148", 36, 12, 0},
                {"U1", "O'NEIL-358", 22, 28, 0}, {"U2", "74HC14", 42, 28, 90}};

// Replaces the side's components by those of the CAD list and shows them on the field view.
void ImportCadSide()
{
    TdsCad1 rows;
    rows.CreateTable();
    for (const auto &r : kCadRows) {
        rows.Append();
        rows.SetRow(QString::fromUtf8(r.item), QString::fromLatin1(r.loc), QString(), r.x, r.y, r.jd);
        rows.Post();
    }
    tSession->Dialogs().Answer(true); // S2070
    ASSERT_TRUE(CadPlacement::FinishCadImport(rows, {}));
    gPublicFunc.ShowCompFramesInView(false);
}

TFrmCadLinkBz *OpenLinkWindow()
{
    FrmMain->ActFileCADLink->trigger();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFrmCadLinkBz *>(w); form && form->isVisible())
            return form;
    return nullptr;
}

void CloseLinkWindow(TFrmCadLinkBz *form)
{
    form->BtnClose->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int CompIdOf(const char *loc)
{
    AllRows all(Comps());
    return Comps().Locate(QStringLiteral("LOC"), QString::fromLatin1(loc))
               ? Comps().GetFieldValue(kYjid).toInt()
               : 0;
}

struct WindowState
{
    double x, y;
    int jd;
    QString isBody;
    int imgId;
};

// Every window of the component, by window id.
std::map<int, WindowState> WindowsOf(int compId)
{
    std::map<int, WindowState> out;
    AllRows all(Windows());
    for (Windows().First(); !Windows().Eof(); Windows().Next()) {
        if (Windows().GetFieldValue(kYjid).toInt() != compId)
            continue;
        WindowState w;
        Windows().GetXmmYmm(w.x, w.y);
        w.jd = Windows().GetFieldValue(QStringLiteral("Jd")).toInt();
        w.isBody = Windows().GetFieldValue(QStringLiteral("IsBody")).toString();
        w.imgId = Windows().GetFieldValue(QStringLiteral("ImgID")).toInt();
        out[Windows().GetFieldValue(kYjidd).toInt()] = w;
    }
    return out;
}

int Asked(const QString &text)
{
    int n = 0;
    for (const auto &call : tSession->Dialogs().Calls())
        n += call.text == text;
    return n;
}

int LibraryRows(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(SqlConnection::Database(TheDM().ConnHqm));
    query.prepare(statement);
    for (const QVariant &v : values)
        query.addBindValue(v);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

// The scenario with the CAD side imported and the link window open on it.
void WithLinkWindow(const std::function<void(TFrmAoiFov &view, TFrmCadLinkBz &form)> &scenario)
{
    WithFieldView([&](TFrmAoiFov &view, int) {
        ImportCadSide();
        ClearFocus(view);
        TFrmCadLinkBz *form = OpenLinkWindow();
        ASSERT_TRUE(form);
        scenario(view, *form);
        if (QApplication::topLevelWidgets().contains(form))
            CloseLinkWindow(form);
    });
}

} // namespace

// A side without CAD part numbers: the action says S2312 and opens nothing; the window itself
// shows empty lists and 0/0.
TEST(CadLinkWindow, SideWithoutPartNumbers)
{
    WithFieldView([](TFrmAoiFov &, int) {
        EXPECT_EQ(OpenLinkWindow(), nullptr);
        EXPECT_EQ(tSession->Dialogs().Calls().back().text, Msg("S2312"));
        EXPECT_TRUE(Comps().DataSet().Filter().isEmpty());
        TFrmCadLinkBz form(0);
        EXPECT_EQ(form.PartNumbers().DataSet().RecordCount(), 0);
        EXPECT_EQ(form.Components().DataSet().RecordCount(), 0);
        EXPECT_EQ(form.PDisp->text(), QStringLiteral("0/0"));
    });
}

// The list: one row per part number, unlinked first; go-to walks through the part number's
// components on the stage and stops at the last; a manual choice starts it again there.
TEST(CadLinkWindow, ListAndGoTo)
{
    WithLinkWindow([](TFrmAoiFov &, TFrmCadLinkBz &form) {
        // The action put the component table back as it was.
        EXPECT_TRUE(Comps().DataSet().Filter().isEmpty());
        EXPECT_EQ(form.TotalCount(), 5);
        EXPECT_EQ(form.PDisp->text(), QStringLiteral("0/5"));
        EXPECT_EQ(form.CBSide->text(), gSideDataManage->SideName);
        ASSERT_TRUE(form.SelectPartNumber(QStringLiteral("10K")));
        EXPECT_EQ(form.Components().DataSet().RecordCount(), 3);
        std::vector<QString> visited;
        for (int press = 0; press < 4; ++press) {
            form.BtnToNc->click();
            EXPECT_TRUE(form.StepFlag());
            const QString loc = form.Components().GetFieldValue(QStringLiteral("LOC")).toString();
            visited.push_back(loc);
            double x = 0, y = 0, sx = 0, sy = 0;
            form.Components().GetXmmYmm(x, y);
            int markId = -1;
            form.Components().GetMarkID(markId);
            CadLink::MachinePosition(markId, x, y, x, y);
            gMotion->GetXY(2, sx, sy);
            EXPECT_NEAR(sx, x, 0.01) << loc.toStdString();
            EXPECT_NEAR(sy, y, 0.01) << loc.toStdString();
            const auto frames = FramesOf(*gFrmAoiFov, form.Components().GetFieldValue(kYjid).toInt());
            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames.front()->FocusMode(), 2);
        }
        EXPECT_EQ(visited, (std::vector<QString>{"R1", "R2", "R3", "R3"}));
        ASSERT_TRUE(form.SelectComponent(CompIdOf("R2")));
        EXPECT_FALSE(form.StepFlag());
        form.BtnToNc->click();
        EXPECT_EQ(form.Components().GetFieldValue(QStringLiteral("LOC")).toString(), QStringLiteral("R2"));
    });
}

// Link needs a selected frame (S1371); the selected frame's part number becomes current; all its
// components get the chosen standard; re-linking asks S2396 and keeps the count.
TEST(CadLinkWindow, LinkAndRelink)
{
    WithLinkWindow([](TFrmAoiFov &view, TFrmCadLinkBz &form) {
        FakeStandardForms forms;
        forms.linkId = 1;
        form.BtnLink->click();
        EXPECT_EQ(tSession->Dialogs().Calls().back().text, Msg("S1371"));
        EXPECT_TRUE(forms.links.empty());

        form.SelectPartNumber(QStringLiteral("10K"));
        form.BtnToNc->click(); // R1's frames selected
        form.SelectPartNumber(QStringLiteral("LL4148"));
        form.BtnLink->click();
        EXPECT_EQ(form.CurrentPartNumber(), QStringLiteral("10K"));
        ASSERT_EQ(forms.links.size(), 1u);
        EXPECT_EQ(forms.links[0].caption, Msg("S1374"));
        EXPECT_EQ(forms.links[0].viewPanel, &view.FramePanel());
        for (const char *loc : {"R1", "R2", "R3"})
            EXPECT_EQ(CompField(CompIdOf(loc), "StandardID").toInt(), 1) << loc;
        EXPECT_EQ(CompField(CompIdOf("C1"), "StandardID").toInt(), 0);
        EXPECT_EQ(form.LinkedCount(), 1);
        EXPECT_EQ(form.PDisp->text(), QStringLiteral("1/5"));
        QString state;
        form.PartNumbers().GetLinkStus(state);
        EXPECT_EQ(state, QStringLiteral("Y"));
        // Linked part numbers are drawn red.
        const QModelIndex row = form.GrdM->model()->index(form.GrdM->currentIndex().row(), 0);
        EXPECT_EQ(form.GrdM->model()->data(row, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

        tSession->Dialogs().Answer(false);
        form.BtnToNc->click(); // the link rebuilt the frames: a frame selected again
        form.BtnLink->click();
        EXPECT_EQ(tSession->Dialogs().Calls().back().text, Msg("S2396"));
        EXPECT_EQ(forms.links.size(), 1u);
        tSession->Dialogs().Answer(true);
        forms.linkId = 2;
        form.BtnToNc->click(); // the links rebuilt the frames: a frame selected again
        form.BtnLink->click();
        EXPECT_EQ(forms.links.size(), 2u);
        EXPECT_EQ(CompField(CompIdOf("R2"), "StandardID").toInt(), 2);
        EXPECT_EQ(form.LinkedCount(), 1);
    });
}

// Cancelling an unlinked part number says S2462; cancelling a linked one removes every window but
// the bodies, which keep image id 0, and the count goes down.
TEST(CadLinkWindow, CancelLink)
{
    WithLinkWindow([](TFrmAoiFov &, TFrmCadLinkBz &form) {
        FakeStandardForms forms;
        forms.linkId = 4; // the IC standard: a body and lead windows
        form.SelectPartNumber(QStringLiteral("O'NEIL-358"));
        form.BtnCancelLink->click();
        EXPECT_EQ(tSession->Dialogs().Calls().back().text, Msg("S2462"));
        form.BtnToNc->click();
        form.BtnLink->click();
        // A lead window and a learned picture on the body, as a registered standard gives them.
        const int u1 = CompIdOf("U1");
        {
            AllRows all(Windows());
            for (Windows().First(); !Windows().Eof(); Windows().Next())
                if (Windows().GetFieldValue(kYjid).toInt() == u1) {
                    Windows().Edit();
                    Windows().SetFieldValue(QStringLiteral("ImgID"), 3);
                    Windows().Post();
                    break;
                }
            Windows().Append();
            Windows().SetYjidYjidd(u1, 9999);
            Windows().SetWindowInfo(QStringLiteral("N"), QStringLiteral("OTHER"), QStringLiteral("Y"),
                                    QStringLiteral("n"), QStringLiteral("Pin1"), 4);
            Windows().Post();
        }
        ASSERT_EQ(WindowsOf(u1).size(), 2u);
        form.BtnCancelLink->click();
        EXPECT_EQ(form.LinkedCount(), 0);
        EXPECT_EQ(form.PDisp->text(), QStringLiteral("0/5"));
        for (const char *loc : {"U1"}) {
            SCOPED_TRACE(loc);
            const int id = CompIdOf(loc);
            EXPECT_EQ(CompField(id, "StandardID").toInt(), 0);
            EXPECT_EQ(CompField(id, "CompTypeId").toString(), QStringLiteral("FreeFrame"));
            const auto windows = WindowsOf(id);
            ASSERT_FALSE(windows.empty());
            for (const auto &[yjidd, w] : windows) {
                EXPECT_EQ(w.isBody.toUpper(), QStringLiteral("Y"));
                EXPECT_EQ(w.imgId, 0);
            }
        }
    });
}

// Four quarter turns bring every window of the part number back to its place and angle; one turn
// adds 90 degrees to the components; the follow flag is on again afterwards.
TEST(CadLinkWindow, FourTurnsRestore)
{
    WithLinkWindow([](TFrmAoiFov &, TFrmCadLinkBz &form) {
        FakeStandardForms forms;
        forms.linkId = 1;
        form.SelectPartNumber(QStringLiteral("10K"));
        form.BtnToNc->click();
        form.BtnLink->click(); // windows of the standard around each component
        std::map<int, std::map<int, WindowState>> before;
        std::map<int, int> angles;
        for (const char *loc : {"R1", "R2", "R3"}) {
            before[CompIdOf(loc)] = WindowsOf(CompIdOf(loc));
            angles[CompIdOf(loc)] = CompField(CompIdOf(loc), "Jd").toInt();
        }
        gNcFollow = true;
        form.BtnRotate->click();
        EXPECT_TRUE(gNcFollow.load());
        EXPECT_TRUE(form.GrdM->isEnabled());
        for (const auto &[id, jd] : angles)
            EXPECT_EQ(CompField(id, "Jd").toInt(), (jd + 90) % 360);
        EXPECT_EQ(CompField(CompIdOf("C1"), "Jd").toInt(), 0);
        for (int i = 0; i < 3; ++i)
            form.BtnRotate->click();
        for (const auto &[id, windows] : before) {
            EXPECT_EQ(CompField(id, "Jd").toInt(), angles[id]);
            const auto after = WindowsOf(id);
            ASSERT_EQ(after.size(), windows.size());
            for (const auto &[yjidd, w] : windows) {
                EXPECT_NEAR(after.at(yjidd).x, w.x, 1e-9);
                EXPECT_NEAR(after.at(yjidd).y, w.y, 1e-9);
                EXPECT_EQ(after.at(yjidd).jd, w.jd);
            }
        }
    });
}

// Register makes a standard from the selected frame under the part number and links it; with
// "auto add" only a standard registered here goes to the public library, never the current row
// after a registration that made nothing.
TEST(CadLinkWindow, RegisterUploadsOnlyANewStandard)
{
    WithLinkWindow([](TFrmAoiFov &view, TFrmCadLinkBz &form) {
        FakeStandardForms forms;
        const QString countAll = QStringLiteral("SELECT COUNT(*) FROM PubStandardM");
        const int libraryBefore = LibraryRows(countAll, {});
        ASSERT_GE(libraryBefore, 0);
        form.CB_Add->setChecked(true);
        form.Cb_AutoToItem->setChecked(true);
        form.SelectPartNumber(QStringLiteral("74HC14"));
        form.BtnToNc->click();
        forms.registeredId = 0;
        form.BtnRegstand->click();
        EXPECT_EQ(forms.registrations, 1);
        EXPECT_TRUE(form.BtnRegstand->isEnabled());
        EXPECT_EQ(form.LinkedCount(), 0);
        EXPECT_EQ(LibraryRows(countAll, {}), libraryBefore);

        form.SelectPartNumber(QStringLiteral("74HC14"));
        form.BtnToNc->click();
        forms.registeredId = 5;
        view.ActRegStandardExecute(); // the field view's register action presses BtnRegstand
        EXPECT_EQ(forms.registrations, 2);
        EXPECT_EQ(CompField(CompIdOf("U2"), "StandardID").toInt(), 5);
        EXPECT_EQ(form.LinkedCount(), 1);
        EXPECT_EQ(LibraryRows(countAll, {}), libraryBefore + 1);
        // Auto to unlinked: the first row, an unlinked part number.
        QString state;
        form.PartNumbers().GetLinkStus(state);
        EXPECT_EQ(state, QStringLiteral("N"));
    });
}

// From the library: the picked public standard is imported under the part number (a quote in it
// is data), linked, and the part-number link written once; a second time asks S3367 and replaces
// the link.
TEST(CadLinkWindow, FromThePublicLibrary)
{
    WithLinkWindow([](TFrmAoiFov &, TFrmCadLinkBz &form) {
        const QString customer = gProgTypeId;
        const QString kind = gPublicHqm.PcbKindName(gSideDataManage->AppliModelID);
        {
            // A library standard under its own part number, from the program's IC standard.
            AllRows all(*gdsStandardM);
            ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), 4));
            int id = 4;
            ASSERT_TRUE(PublicLibrary::UploadStandardsToHqm(*gdsStandardM, *gdsStandardD, false,
                                                            QStringLiteral("LM358-PUB"), id, customer, kind,
                                                            *gdsStandardImg));
        }
        int picked = 0;
        CadLink::SetPublicStandardPicker(
            [&](QWidget *, const QString &c, int, CadLink::PublicStandardChoice &choice) {
                ++picked;
                EXPECT_EQ(c, customer);
                choice.item = QStringLiteral("LM358-PUB");
                choice.customer = customer;
                choice.kind = kind;
                return true;
            });
        const QString name = QStringLiteral("O'NEIL-358");
        const int standardsBefore = gdsStandardM->RecordCount();
        ASSERT_TRUE(form.SelectPartNumber(name));
        tSession->Dialogs().Answer(true); // S3366
        form.BitBtn1->click();
        EXPECT_EQ(picked, 1);
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore + 1);
        const int imported = CadPlacement::ProgramStandardOf(name, Qt::CaseSensitive);
        EXPECT_GT(imported, 0);
        EXPECT_EQ(CompField(CompIdOf("U1"), "StandardID").toInt(), imported);
        EXPECT_EQ(form.LinkedCount(), 1);
        EXPECT_EQ(Asked(FormatMessage(Msg("S3366"), {name})), 1);
        const QString links = QStringLiteral("SELECT COUNT(*) FROM PubStandardItem WHERE CustomerNo = ? AND "
                                             "PcbKind = ? AND Item = ? AND NewItem = ?");
        EXPECT_EQ(LibraryRows(links, {customer, kind, QStringLiteral("LM358-PUB"), name}), 1);

        tSession->Dialogs().Answer(true); // S2396
        tSession->Dialogs().Answer(true); // S3057 (the program has the standard already)
        tSession->Dialogs().Answer(true); // S3366
        tSession->Dialogs().Answer(true); // S3367
        form.BitBtn1->click();
        EXPECT_EQ(gdsStandardM->RecordCount(), standardsBefore + 1);
        EXPECT_EQ(Asked(FormatMessage(Msg("S3367"), {name})), 1);
        EXPECT_EQ(LibraryRows(links, {customer, kind, QStringLiteral("LM358-PUB"), name}), 1);
        EXPECT_EQ(tSession->Dialogs().Pending(), 0);
        CadLink::SetPublicStandardPicker({});
    });
}

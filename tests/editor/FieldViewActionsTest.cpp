// The field view's editing commands on the demonstration program in the simulated machine: link and
// register through scripted standard forms, break, delete, the study and pause flags, rename, join,
// z-order, the side code mark, finding the component in the test result, the popup menus, and the
// name window.
#include "editor/FieldViewEditing.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmModifyCompName.h"
#include "editor/MainActions.h"
#include "editor/MyFrame.h"
#include "editor/StandardForms.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsProgType.h"
#include "foundation/store/dsYJNG.h"
#include "machine/ThreadManage.h"
#include "tests/editor/FieldViewFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Hands back scripted standard ids and records what each form was given.
class FakeStandardForms : public IStandardFormFactory
{
public:
    FakeStandardForms() { SetStandardFormFactory(this); }
    ~FakeStandardForms() override { SetStandardFormFactory(nullptr); }

    struct Form : IStandardForm
    {
        Form(bool ok_, int id_) : ok(ok_), id(id_) {}
        bool ok;
        int id;
        bool ShowModal() override { return ok; }
        int StandardId() const override { return id; }
    };
    bool ok = true;
    int id = 0;
    std::vector<StandardLinkSetup> links;
    std::vector<StandardRegSetup> registrations;
    std::vector<ColorRingSetup> rings;
    int refreshes = 0;

    std::unique_ptr<IStandardForm> CreateStandardLink(const StandardLinkSetup &setup) override
    {
        links.push_back(setup);
        return std::make_unique<Form>(ok, id);
    }
    std::unique_ptr<IStandardForm> CreateStandardReg(const StandardRegSetup &setup) override
    {
        registrations.push_back(setup);
        return std::make_unique<Form>(ok, id);
    }
    std::unique_ptr<IStandardForm> CreateColorRing(const ColorRingSetup &setup) override
    {
        rings.push_back(setup);
        return std::make_unique<Form>(ok, id);
    }
    void RefreshStandardLibrary() override { ++refreshes; }
};

} // namespace

// The popup menus: items in order with their captions, shortcuts and separators; the action list
// with its tags.
TEST(FieldViewMenus, ItemsShortcutsAndTags)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        const std::vector<std::pair<QString, QString>> expected = {{"MniLink", "Alt+L"},
                                                                   {"MniBreak", "Alt+D"},
                                                                   {"MniDel", "Del"},
                                                                   {"MniAutoGoto", "Alt+G"},
                                                                   {"-", ""},
                                                                   {"MniStudy", "Alt+S"},
                                                                   {"MniCancelStudy", ""},
                                                                   {"MniPause", "Alt+P"},
                                                                   {"MniCancelPause", ""},
                                                                   {"MniModifyCompName", "Alt+N"},
                                                                   {"-", ""},
                                                                   {"MniCopy", "Ctrl+C"},
                                                                   {"MniPaste", "Ctrl+V"},
                                                                   {"N8", ""},
                                                                   {"-", ""},
                                                                   {"MniRegStandard", "Alt+R"},
                                                                   {"-", ""},
                                                                   {"MniRotateGroup", "Alt+A"},
                                                                   {"MniModifyAngle", ""},
                                                                   {"-", ""},
                                                                   {"MniSendToBack", ""},
                                                                   {"MniBringToFront", ""},
                                                                   {"-", ""},
                                                                   {"MniAssembly", ""},
                                                                   {"-", ""},
                                                                   {"CAD1", ""},
                                                                   {"-", ""},
                                                                   {"N2", ""},
                                                                   {"NSetPad", ""},
                                                                   {"nSetCode", ""},
                                                                   {"N10", ""}};
        const QList<QAction *> items = view.MnuPop->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].first.toStdString());
            QAction *item = items[static_cast<qsizetype>(i)];
            if (expected[i].first == QLatin1String("-")) {
                EXPECT_TRUE(item->isSeparator());
                continue;
            }
            EXPECT_EQ(item->objectName(), expected[i].first);
            EXPECT_EQ(item->shortcut().toString(), expected[i].second);
            EXPECT_FALSE(item->text().isEmpty());
        }
        const int language = gLanguage.load() > 0 ? gLanguage.load() : 1;
        EXPECT_EQ(view.findChild<QAction *>(QStringLiteral("MniLink"))->text(),
                  MainActions::Text(QStringLiteral("ActLink"), language));
        EXPECT_EQ(MainActions::Text(QStringLiteral("ActLink"), 1), QStringLiteral("链接"));
        EXPECT_EQ(MainActions::Text(QStringLiteral("ActAssembly"), 2),
                  QStringLiteral("Combine Into One Component"));

        QStringList pan;
        for (QAction *item : view.MnuPopPan->actions())
            pan << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        EXPECT_EQ(pan, (QStringList{"MenuItem14", "N9", "-", "Space1", "-", "N4"}));

        EXPECT_EQ(view.ActPop->property("tag").toInt(), 99);
        const std::vector<std::pair<const char *, int>> tags = {
            {"ActLink", 9901},           {"ActBreak", 9902},       {"ActDel", 9903},
            {"ActAutoGoto", 9904},       {"ActStudy", 9905},       {"ActCancelStudy", 9906},
            {"ActPause", 9907},          {"ActCancelPause", 9908}, {"ActModifyAngle", 9909},
            {"ActModifyCompName", 9910}, {"ActCopy", 9911},        {"ActPaste", 9912},
            {"ActRegStandard", 9913},    {"ActRotateGroup", 9914}, {"ActSendToBack", 9915},
            {"ActBringToFront", 9916},   {"ActAssembly", 9917},    {"ActDisassembly", 9918},
            {"ActAutoDrawFrame", 9920},  {"ActAsModel", 9921},     {"ActAddJt", 9922},
            {"ActBatchPaste", 9923}};
        for (const auto &[name, tag] : tags) {
            auto *action = view.findChild<QAction *>(QString::fromLatin1(name));
            ASSERT_TRUE(action) << name;
            EXPECT_EQ(MainActions::ActionTag(action), tag) << name;
            EXPECT_EQ(action->actionGroup(), view.ActPop) << name;
        }
        // Component frames carry the menu.
        for (int id : CompsOnView(view))
            for (TFrameModel *frame : FramesOf(view, id))
                EXPECT_EQ(dynamic_cast<Tmyframe *>(frame)->PopupMenu, view.MnuPop);
    });
}

// Link: without a selected body S1371 and no form; the form gets the first component met (from the
// last of the panel) that already has a standard, and its OK links the selection and sets the model;
// a colour-ring side uses the colour-ring form for a one-window component; Cancel links nothing.
TEST(FieldViewLink, FormChoiceAndLinking)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        FakeStandardForms forms;
        const int back = ids[0], front = ids[1]; // front lies later in the panel, so it is met first
        ClearFocus(view);
        PinOf(view, front)->WriteFocusMode(2);
        view.ActLink->trigger();
        EXPECT_TRUE(LastTimed("S1371"));
        EXPECT_TRUE(forms.links.empty());

        const int standardId = CompField(back, "StandardID").toInt();
        ASSERT_GT(standardId, 0) << "the demo component is linked";
        SetCompField(front, "StandardID", 0);
        BodyOf(view, back).WriteFocusMode(2);
        BodyOf(view, front).WriteFocusMode(2);
        forms.id = 0;
        view.ActLink->trigger();
        ASSERT_EQ(forms.links.size(), 1u);
        EXPECT_EQ(forms.links[0].compId, back);
        EXPECT_EQ(forms.links[0].standardId, standardId);
        EXPECT_EQ(forms.links[0].caption, TheMessageTable().Text(QStringLiteral("S1374")));
        EXPECT_TRUE(forms.links[0].componentPanelsShown);
        EXPECT_EQ(forms.links[0].viewPanel, &view.FramePanel());
        EXPECT_EQ(CompField(front, "StandardID").toInt(), 0); // id 0: nothing linked

        // The front component linked as well: the form stops there.
        SetCompField(front, "StandardID", standardId);
        forms.id = standardId;
        forms.ok = false;
        view.ActLink->trigger();
        ASSERT_EQ(forms.links.size(), 2u);
        EXPECT_EQ(forms.links[1].compId, front);
        EXPECT_EQ(view.ModelStandardId(), 0);

        // OK with a standard: the selected components are linked and it becomes the model.
        SetCompField(front, "StandardID", 0);
        forms.ok = true;
        view.ActLink->trigger();
        EXPECT_EQ(CompField(front, "StandardID").toInt(), standardId);
        EXPECT_EQ(view.ModelStandardId(), standardId);

        // Colour rings: a one-window component goes to the colour-ring form.
        gSideDataManage->AppliModelID = 2;
        const int windowsBefore = static_cast<int>(forms.links.size());
        // The link gave the component the standard's single window.
        ASSERT_EQ(WindowCount(back), 1);
        ClearFocus(view);
        BodyOf(view, back).WriteFocusMode(2);
        forms.ok = false;
        view.ActLink->trigger();
        EXPECT_EQ(static_cast<int>(forms.links.size()), windowsBefore);
        ASSERT_EQ(forms.rings.size(), 1u);
        EXPECT_FALSE(forms.rings[0].registerMode);
        EXPECT_EQ(forms.rings[0].caption, TheMessageTable().Text(QStringLiteral("S1374")));
        gSideDataManage->AppliModelID = 0;
    });
}

// Register: S1371 without a selection; the whole component of the first selected frame is selected;
// a frame of 299 square pixels gives S2413 and no body S2276; otherwise the registration form gets
// the component's CAD name, its new id becomes the model, and the library page is refreshed.
TEST(FieldViewRegister, RefusalsAndRegistration)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        FakeStandardForms forms;
        ScriptedDialogs &dialogs = tSession->Dialogs();
        const int comp = ids[0];
        ClearFocus(view);
        EXPECT_EQ(view.RegisterStandard(), 0);
        EXPECT_TRUE(LastTimed("S1371"));

        TFrameModel *pin = PinOf(view, comp);
        pin->WriteFx(0);
        pin->WriteWidth1(13);
        pin->WriteHeight1(23);
        ASSERT_EQ(pin->Width * pin->Height, 299);
        pin->WriteFocusMode(2);
        const size_t asked = dialogs.Calls().size();
        EXPECT_EQ(view.RegisterStandard(), 0);
        ASSERT_GT(dialogs.Calls().size(), asked);
        EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S2413")));
        EXPECT_EQ(dialogs.Calls().back().kind, kDialogWarning);
        EXPECT_TRUE(forms.registrations.empty());
        for (TFrameModel *frame : FramesOf(view, comp))
            EXPECT_GT(frame->FocusMode(), 0); // the whole component was selected
        pin->WriteWidth1(40);
        pin->WriteHeight1(20);

        TFrameModel &body = BodyOf(view, comp);
        body.IsBody = false;
        EXPECT_EQ(view.RegisterStandard(), 0);
        EXPECT_EQ(dialogs.Calls().back().text, TheMessageTable().Text(QStringLiteral("S2276")));
        body.IsBody = true;

        SetCompField(comp, "CADBzName", QStringLiteral("R0603-10K"));
        forms.id = 42;
        FrmMain->PcMain->setCurrentWidget(FrmMain->TsStandardLib);
        view.ActRegStandard->trigger();
        ASSERT_EQ(forms.registrations.size(), 1u);
        EXPECT_EQ(forms.registrations[0].name, QStringLiteral("R0603-10K"));
        EXPECT_EQ(forms.registrations[0].caption, TheMessageTable().Text(QStringLiteral("S1373")));
        EXPECT_EQ(view.ModelStandardId(), 42);
        EXPECT_EQ(forms.refreshes, 1);
        EXPECT_EQ(view.RegisterStandard(QStringLiteral("CADNAME")), 42);
        EXPECT_EQ(forms.registrations.back().name, QStringLiteral("CADNAME"));

        // A colour-ring side registers a one-window component in the colour-ring form.
        gSideDataManage->AppliModelID = 2;
        SetCompField(comp, "CompTypeID", QStringLiteral("FreeFrame"));
        EXPECT_EQ(view.RegisterStandard(), 42);
        ASSERT_EQ(forms.rings.size(), 1u);
        EXPECT_TRUE(forms.rings[0].registerMode);
        gSideDataManage->AppliModelID = 0;
    });
}

// Register with the registration window open brings it to front; with the CAD link window open its
// register button is clicked; neither makes a form.
TEST(FieldViewRegister, ForwardsToOpenWindows)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        FakeStandardForms forms;
        BodyOf(view, ids[0]).WriteFocusMode(2);
        {
            QWidget registration;
            registration.setObjectName(QStringLiteral("FrmStandardReg"));
            registration.show();
            view.ActRegStandard->trigger();
        }
        QWidget cadLink;
        cadLink.setObjectName(QStringLiteral("FrmCadLinkBz"));
        auto *button = new QPushButton(&cadLink);
        button->setObjectName(QStringLiteral("BtnRegstand"));
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        cadLink.show();
        view.ActRegStandard->trigger();
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(forms.registrations.empty());
    });
}

// Break: the component's StandardID and every window's ImgID become 0, and its frames are unlinked.
TEST(FieldViewBreak, ClearsStandardAndImages)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int comp = ids[0];
        SetImageIds(comp, 7);
        FieldFrames::ShowCompFramesInView(false);
        ClearFocus(view);
        ASSERT_GT(CompField(comp, "StandardID").toInt(), 0);
        BodyOf(view, comp).WriteFocusMode(2);
        view.ActBreak->trigger();
        EXPECT_EQ(CompField(comp, "StandardID").toInt(), 0);
        AllRows all(Windows());
        int windows = 0;
        for (Windows().First(); !Windows().Eof(); Windows().Next())
            if (Windows().GetFieldValue(kYjid).toInt() == comp) {
                ++windows;
                EXPECT_EQ(Windows().GetFieldValue(QStringLiteral("ImgID")).toInt(), 0);
            }
        EXPECT_GE(windows, 2);
        for (TFrameModel *frame : FramesOf(view, comp))
            EXPECT_FALSE(frame->Linked);
    });
}

// Delete: a linked pin frame without its body deletes nothing; an unlinked frame deletes its window
// and, with the last one, the component; a linked body deletes the whole component.
TEST(FieldViewDelete, LinkedPinUnlinkedWindowsAndLinkedBody)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int linked = ids[0], loose = ids[1];
        SetImageIds(linked, 7);
        FieldViewEditing::BreakLink(Comps(), Windows(), loose);
        FieldFrames::ShowCompFramesInView(false);
        ClearFocus(view);
        const int linkedWindows = WindowCount(linked);
        PinOf(view, linked)->WriteFocusMode(2);
        view.ActDel->trigger();
        EXPECT_TRUE(CompExists(linked));
        EXPECT_EQ(WindowCount(linked), linkedWindows);

        ClearFocus(view);
        const int looseWindows = WindowCount(loose);
        TFrameModel *pin = PinOf(view, loose);
        const int pinWindow = pin->YJIDD;
        pin->WriteFocusMode(2);
        view.ActDel->trigger();
        EXPECT_EQ(WindowCount(loose), looseWindows - 1);
        EXPECT_TRUE(CompExists(loose));
        {
            AllRows all(Windows());
            EXPECT_FALSE(Windows().Locate(kYjidd, pinWindow));
        }
        EXPECT_EQ(static_cast<int>(FramesOf(view, loose).size()), looseWindows - 1);
        for (TFrameModel *frame : FramesOf(view, loose))
            frame->WriteFocusMode(2);
        view.ActDel->trigger();
        EXPECT_FALSE(CompExists(loose));
        EXPECT_EQ(WindowCount(loose), 0);

        ClearFocus(view);
        BodyOf(view, linked).WriteFocusMode(2);
        view.ActDel->trigger();
        EXPECT_FALSE(CompExists(linked));
        EXPECT_EQ(WindowCount(linked), 0);
        EXPECT_TRUE(FramesOf(view, linked).empty());
        EXPECT_TRUE(gNcFollow.load());
    });
}

// Study and pause go to the component of the frame under the popup menu, never to the selection.
TEST(FieldViewFlags, OnlyThePopupComponent)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int selected = ids[0], popup = ids[1];
        for (int id : ids)
            FieldViewEditing::BreakLink(Comps(), Windows(), id);
        SetCompField(selected, "Study", QStringLiteral("N"));
        SetCompField(selected, "Pause", QStringLiteral("N"));
        ClearFocus(view);
        BodyOf(view, selected).WriteFocusMode(2);
        PopupOn(view, BodyOf(view, popup));
        const struct
        {
            QAction *action;
            const char *field;
            const char *value;
        } cases[] = {{view.ActStudy, "Study", "Y"},
                     {view.ActCancelStudy, "Study", "N"},
                     {view.ActPause, "Pause", "Y"},
                     {view.ActCancelPause, "Pause", "N"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.action->objectName().toStdString());
            c.action->trigger();
            EXPECT_EQ(CompField(popup, c.field).toString(), QString::fromLatin1(c.value));
            EXPECT_EQ(CompField(selected, "Study").toString(), QStringLiteral("N"));
            EXPECT_EQ(CompField(selected, "Pause").toString(), QStringLiteral("N"));
        }
    });
}

// Rename writes LOC from the trimmed new name and leaves CompName, size and angle as they were.
TEST(FieldViewRename, WritesLocOnly)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int comp = ids[0];
        const QVariant name = CompField(comp, "CompName");
        const QVariant width = CompField(comp, "Width1");
        const QVariant angle = CompField(comp, "Jd");
        const QString oldLoc = CompField(comp, "LOC").toString();
        BodyOf(view, comp).WriteFocusMode(2);
        QString shownOld;
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<TFrmModifyCompName *>(QApplication::activeModalWidget())) {
                shownOld = dialog->EdOldName->text();
                dialog->EdNewName->setText(QStringLiteral("  R99  "));
                dialog->BtnConfirm->click();
            }
        });
        view.ActModifyCompName->trigger();
        EXPECT_EQ(shownOld, oldLoc);
        EXPECT_EQ(CompField(comp, "LOC").toString(), QStringLiteral("R99"));
        EXPECT_EQ(CompField(comp, "CompName"), name);
        EXPECT_EQ(CompField(comp, "Width1"), width);
        EXPECT_EQ(CompField(comp, "Jd"), angle);

        // Cancel keeps the name.
        BodyOf(view, comp).WriteFocusMode(2);
        QTimer::singleShot(0, [] {
            if (auto *dialog = qobject_cast<TFrmModifyCompName *>(QApplication::activeModalWidget())) {
                dialog->EdNewName->setText(QStringLiteral("R100"));
                dialog->BtnCancel->click();
            }
        });
        view.ActModifyCompName->trigger();
        EXPECT_EQ(CompField(comp, "LOC").toString(), QStringLiteral("R99"));
    });
}

// Join: with one body and frames of two other components selected, both lose those windows to the
// body's component, the one left empty is deleted, and "Ok!" is shown.
TEST(FieldViewJoin, TakesWindowsAndDeletesTheEmptied)
{
    WithComponents(3, [](TFrmAoiFov &view, std::vector<int> ids) {
        UnlinkAll(view);
        const int target = ids[0], emptied = ids[1], kept = ids[2];
        const int targetWindows = WindowCount(target);
        const int emptiedWindows = WindowCount(emptied);
        const int keptWindows = WindowCount(kept);
        BodyOf(view, target).WriteFocusMode(2);
        std::set<int> moved;
        for (TFrameModel *frame : FramesOf(view, emptied)) {
            frame->IsBody = false; // its body frame is taken as a plain window
            frame->WriteFocusMode(2);
            moved.insert(frame->YJIDD);
        }
        TFrameModel *pin = PinOf(view, kept);
        pin->WriteFocusMode(2);
        moved.insert(pin->YJIDD);
        view.ActAssembly->trigger();
        EXPECT_EQ(TimedTexts().back(), QStringLiteral("Ok!"));
        EXPECT_EQ(WindowCount(target), targetWindows + emptiedWindows + 1);
        EXPECT_FALSE(CompExists(emptied));
        EXPECT_TRUE(CompExists(kept));
        EXPECT_EQ(WindowCount(kept), keptWindows - 1);
        AllRows all(Windows());
        for (int window : moved) {
            ASSERT_TRUE(Windows().Locate(kYjidd, window));
            EXPECT_EQ(Windows().GetFieldValue(kYjid).toInt(), target);
        }
    });
}

// Join refusals: two bodies S1379, a linked frame S1380, no body S1381; nothing moves.
TEST(FieldViewJoin, Refusals)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        const struct
        {
            const char *message;
            std::function<void()> select;
        } cases[] = {{"S1379",
                      [&] {
                          BodyOf(view, ids[0]).WriteFocusMode(2);
                          BodyOf(view, ids[1]).WriteFocusMode(2);
                      }},
                     {"S1380",
                      [&] {
                          BodyOf(view, ids[0]).WriteFocusMode(2);
                          PinOf(view, ids[1])->Linked = true;
                          PinOf(view, ids[1])->WriteFocusMode(2);
                      }},
                     {"S1381", [&] { PinOf(view, ids[1])->WriteFocusMode(2); }}};
        UnlinkAll(view);
        const int windows0 = WindowCount(ids[0]), windows1 = WindowCount(ids[1]);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.message);
            UnlinkAll(view);
            c.select();
            view.ActAssembly->trigger();
            EXPECT_TRUE(LastTimed(c.message));
            EXPECT_EQ(WindowCount(ids[0]), windows0);
            EXPECT_EQ(WindowCount(ids[1]), windows1);
        }
        // The main window's join button runs the same command.
        UnlinkAll(view);
        PinOf(view, ids[0])->WriteFocusMode(2);
        const size_t before = TimedTexts().size();
        FrmMain->BtnAssembly->click();
        EXPECT_EQ(TimedTexts().size(), before + 1);
        EXPECT_TRUE(LastTimed("S1381"));
        EXPECT_EQ(FieldViewEditing::CheckJoin({}).refusal, QStringLiteral("S1381"));
        // A linked frame met before the second body is what the check reports.
        EXPECT_EQ(FieldViewEditing::CheckJoin({{1, true, false}, {2, false, true}, {3, true, false}}).refusal,
                  QStringLiteral("S1380"));
        EXPECT_EQ(FieldViewEditing::CheckJoin({{1, false, false}, {4, true, false}}).target, 4);
    });
}

// Send to back puts the popup's frame below every other frame, right above the picture, which goes
// to the very back; bring to front puts it on top.
TEST(FieldViewZOrder, SendToBackAndBringToFront)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        TFrameModel *frame = PinOf(view, ids[1]);
        PopupOn(view, *frame);
        view.ActSendToBack->trigger();
        EXPECT_EQ(view.FramePanel().IndexOf(*frame), 0);
        const std::vector<QObject *> &order = view.PanViewMain->ZOrder();
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[0], &view.PanViewMain->Picture());
        EXPECT_EQ(order[1], dynamic_cast<Tmyframe *>(frame));
        view.ActBringToFront->trigger();
        EXPECT_EQ(view.FramePanel().IndexOf(*frame), view.FramePanel().Count() - 1);
        EXPECT_EQ(view.PanViewMain->ZOrder().back(), dynamic_cast<Tmyframe *>(frame));
    });
}

// The side code mark toggles CodeType of a "CODE" window's component with S3358 and S3359; another
// kind of window changes nothing.
TEST(FieldViewCodeMark, TogglesOnlyForCodeWindows)
{
    WithComponents(1, [](TFrmAoiFov &view, std::vector<int> ids) {
        const int comp = ids[0];
        TFrameModel &body = BodyOf(view, comp);
        SetCompField(comp, "CodeType", 0);
        SetWindowField(body.YJIDD, "InspectKind", QStringLiteral("BODY"));
        PopupOn(view, body);
        const size_t before = TimedTexts().size();
        view.findChild<QAction *>(QStringLiteral("nSetCode"))->trigger();
        EXPECT_EQ(CompField(comp, "CodeType").toInt(), 0);
        EXPECT_EQ(TimedTexts().size(), before);

        SetWindowField(body.YJIDD, "InspectKind", QStringLiteral("CODE"));
        view.nSetCodeClick();
        EXPECT_EQ(CompField(comp, "CodeType").toInt(), 1);
        EXPECT_TRUE(LastTimed("S3358"));
        view.nSetCodeClick();
        EXPECT_EQ(CompField(comp, "CodeType").toInt(), 0);
        EXPECT_TRUE(LastTimed("S3359"));
    });
}

// Find moves the result tab's component list to the selected body's component, only while the
// result tab is shown.
TEST(FieldViewFind, MovesToTheComponentInTheResult)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        ASSERT_TRUE(gThreadManage);
        TdsYJNG &result = gThreadManage->YJNG();
        if (!result.Active()) {
            ASSERT_TRUE(result.CreateTable());
        }
        for (int id : {ids[1], ids[0], 99999}) {
            result.Append();
            result.SetFieldValue(kYjid, id);
            ASSERT_TRUE(result.Post());
        }
        ClearFocus(view);
        BodyOf(view, ids[0]).WriteFocusMode(2);
        FrmMain->PcMain->setCurrentWidget(FrmMain->TsData);
        view.N10Click();
        EXPECT_EQ(result.GetFieldValue(kYjid).toInt(), 99999);
        FrmMain->PcMain->setCurrentWidget(FrmMain->TsResult);
        view.findChild<QAction *>(QStringLiteral("N10"))->trigger();
        EXPECT_EQ(result.GetFieldValue(kYjid).toInt(), ids[0]);
    });
}

// The name window: a slash is refused with S2361 and the window stays open; a blank name does
// nothing; a good name closes with OK and is handed back trimmed; the open program's customer is
// preselected and shown only when asked; the code panel takes the whole code on Enter.
TEST(FrmModifyCompNameForm, ConfirmRulesCustomerAndCode)
{
    WithFieldView([](TFrmAoiFov &, int) {
        ScriptedDialogs &dialogs = tSession->Dialogs();
        ASSERT_TRUE(gdsProgType && gdsProgType->Active());
        QString firstName, parent, firstId;
        int sort = 0;
        gdsProgType->First();
        gdsProgType->GetNameParent(firstName, parent);
        gdsProgType->GetIdSort(firstId, sort);
        gProgTypeId = firstName;
        TFrmModifyCompName dialog;
        EXPECT_EQ(dialog.CustomerId(), firstId);
        dialog.show();
        EXPECT_FALSE(dialog.DBLCType->isVisible());
        dialog.hide();
        dialog.ShowCustomer = true;
        dialog.show();
        EXPECT_TRUE(dialog.DBLCType->isVisible());
        EXPECT_FALSE(dialog.PCode->isVisible());

        const size_t before = dialogs.Calls().size();
        dialog.EdNewName->setText(QStringLiteral("   "));
        dialog.BtnConfirmClick();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialogs.Calls().size(), before);
        dialog.EdNewName->setText(QStringLiteral("A/B"));
        dialog.BtnConfirmClick();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(LastTimed("S2361"));
        dialog.EdNewName->setText(QStringLiteral(" AB "));
        dialog.BtnConfirmClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.NewName(), QStringLiteral("AB"));

        TFrmModifyCompName coded;
        coded.PCode->show();
        coded.show();
        coded.Edt_Code->setText(QStringLiteral("ABC123"));
        coded.Edt_Code->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(coded.Edt_Code, &enter);
        EXPECT_EQ(coded.SeLength->value(), 6);
        EXPECT_EQ(coded.Edt->text(), QStringLiteral("ABC123"));
        coded.SeBegin->setValue(2);
        coded.SeLength->setValue(3);
        EXPECT_EQ(coded.Edt->text(), QStringLiteral("BC1"));

        // The second page's button confirms once and closes.
        coded.ShowImportPage(true);
        coded.BitBtn1Click();
        EXPECT_EQ(coded.Confirmed(), 1);
        coded.show();
        EXPECT_FALSE(coded.BitBtn1->isEnabled());
    });
}

// While a test runs no command changes the program or opens a form.
TEST(FieldViewCommonRules, NothingRunsDuringATest)
{
    WithComponents(2, [](TFrmAoiFov &view, std::vector<int> ids) {
        FakeStandardForms forms;
        UnlinkAll(view);
        const int comps = Comps().RecordCount(), windows = Windows().RecordCount();
        BodyOf(view, ids[0]).WriteFocusMode(2);
        PinOf(view, ids[1])->WriteFocusMode(2);
        PopupOn(view, BodyOf(view, ids[1]));
        const size_t asked = tSession->Dialogs().Calls().size();
        gTestRunning = true;
        for (QAction *action : {view.ActLink, view.ActRegStandard, view.ActBreak, view.ActDel, view.ActStudy,
                                view.ActAssembly, view.ActModifyCompName, view.ActCopy})
            action->trigger();
        EXPECT_EQ(view.RegisterStandard(), 0);
        gTestRunning = false;
        EXPECT_EQ(Comps().RecordCount(), comps);
        EXPECT_EQ(Windows().RecordCount(), windows);
        EXPECT_TRUE(forms.links.empty());
        EXPECT_TRUE(forms.registrations.empty());
        EXPECT_EQ(tSession->Dialogs().Calls().size(), asked);
        EXPECT_EQ(view.ClipComps().RecordCount(), 0);
    });
}

#include "foundation/ViewDialogs.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/MessageTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A form that closes with the scripted button and hands back the scripted values.
template <typename Values> class ScriptedView : public IParamView<Values>
{
public:
    ScriptedView(bool ok, Values values, int &shown, int &freed)
        : m_ok(ok), m_values(values), m_shown(shown), m_freed(freed)
    {
    }
    ~ScriptedView() override { ++m_freed; }
    bool ShowModal() override
    {
        ++m_shown;
        return m_ok;
    }
    Values Result() const override { return m_values; }

private:
    bool m_ok;
    Values m_values;
    int &m_shown;
    int &m_freed;
};

// Makes scripted forms and keeps what each was given.
class FakeParamViews : public IParamViewFactory
{
public:
    FakeParamViews() { SetParamViewFactory(this); }
    ~FakeParamViews() override { SetParamViewFactory(nullptr); }

    bool ok = true;
    ShortViewValues shortValues;
    HoleViewValues holeValues;
    RedGlueViewValues redGlueValues;
    CuImpurityViewValues cuValues;

    ShortViewSetup shortSetup;
    HoleViewSetup holeSetup;
    RedGlueViewSetup redGlueSetup;
    CuImpurityViewSetup cuSetup;
    int shown = 0;
    int freed = 0;

    std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &setup) override
    {
        shortSetup = setup;
        return std::make_unique<ScriptedView<ShortViewValues>>(ok, shortValues, shown, freed);
    }
    std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &setup) override
    {
        holeSetup = setup;
        return std::make_unique<ScriptedView<HoleViewValues>>(ok, holeValues, shown, freed);
    }
    std::unique_ptr<IParamView<RedGlueViewValues>> CreateRedGlueView(const RedGlueViewSetup &setup) override
    {
        redGlueSetup = setup;
        return std::make_unique<ScriptedView<RedGlueViewValues>>(ok, redGlueValues, shown, freed);
    }
    std::unique_ptr<IParamView<CuImpurityViewValues>>
    CreateCuImpurityView(const CuImpurityViewSetup &setup) override
    {
        cuSetup = setup;
        return std::make_unique<ScriptedView<CuImpurityViewValues>>(ok, cuValues, shown, freed);
    }
};

Bitmap24 Striped(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(y % 4 < 2 ? 230 : 20);
        }
    return picture;
}

// Passed values of all four views, so one table can run each view with OK and with Cancel.
struct Passed
{
    int shortValues[3] = {1, 2, 3};
    int hole[2] = {40, 60};
    double areaFactor = 0.5;
    int redGlue[3] = {7, 8, 9};
    int cu[3] = {11, 12, 13};
};

void ShowAll(Passed &v, const Bitmap24 &a, const Bitmap24 &b, bool expected)
{
    EXPECT_EQ(gPublicFunc.ShowShortView(a, b, v.shortValues[0], v.shortValues[1], v.shortValues[2], false,
                                        QStringLiteral("R0402-001"), 4, 5),
              expected);
    EXPECT_EQ(gPublicFunc.ShowHoleView(a, v.hole[0], v.hole[1]), expected);
    EXPECT_EQ(gPublicFunc.ShowRedGlueView(QStringLiteral("RGLUE"), 3, 4, v.areaFactor, v.redGlue[0],
                                          v.redGlue[1], v.redGlue[2], a, b),
              expected);
    EXPECT_EQ(gPublicFunc.ShowCuImpurityView(a, b, v.cu[0], v.cu[1], v.cu[2]), expected);
}
} // namespace

// A view closed with Cancel, or no view at all, leaves every passed value as it was; every form
// made is shown once and freed.
TEST(ParameterViews, CancelAndNoFactoryKeepValues)
{
    const Bitmap24 a = Striped(20, 16), b = Striped(20, 16);
    {
        FakeParamViews views;
        views.ok = false;
        views.shortValues = {{91, 92, 93}};
        views.holeValues = {94, 95};
        views.redGlueValues = {96, 97, 98, 250};
        views.cuValues = {99, 100, 101};
        Passed v;
        ShowAll(v, a, b, false);
        const Passed before;
        EXPECT_EQ(std::vector<int>(v.shortValues, v.shortValues + 3), std::vector<int>({1, 2, 3}));
        EXPECT_EQ(v.hole[0], before.hole[0]);
        EXPECT_EQ(v.hole[1], before.hole[1]);
        EXPECT_EQ(v.areaFactor, before.areaFactor);
        EXPECT_EQ(std::vector<int>(v.redGlue, v.redGlue + 3), std::vector<int>({7, 8, 9}));
        EXPECT_EQ(std::vector<int>(v.cu, v.cu + 3), std::vector<int>({11, 12, 13}));
        EXPECT_EQ(views.shown, 4);
        EXPECT_EQ(views.freed, 4);
    }
    Passed v;
    ShowAll(v, a, b, false);
    EXPECT_EQ(v.hole[0], 40);
    EXPECT_EQ(v.cu[2], 13);
}

// OK writes back the controls' values: the short view's three values, the hole view's two scroll
// bars, the red glue view's three scroll bars and its area factor divided by 100, the copper view's
// three scroll bars (area, element and threshold increment in that order of its arguments).
TEST(ParameterViews, OkWritesBack)
{
    FakeParamViews views;
    views.shortValues = {{91, 92, 93}};
    views.holeValues = {94, 95};
    views.redGlueValues = {96, 97, 98, 250};
    views.cuValues = {99, 100, 101};
    const Bitmap24 a = Striped(20, 16), b = Striped(20, 16);
    Passed v;
    ShowAll(v, a, b, true);
    EXPECT_EQ(std::vector<int>(v.shortValues, v.shortValues + 3), std::vector<int>({91, 92, 93}));
    EXPECT_EQ(v.hole[0], 94);
    EXPECT_EQ(v.hole[1], 95);
    EXPECT_EQ(std::vector<int>(v.redGlue, v.redGlue + 3), std::vector<int>({96, 97, 98}));
    EXPECT_DOUBLE_EQ(v.areaFactor, 2.5);
    EXPECT_EQ(std::vector<int>(v.cu, v.cu + 3), std::vector<int>({101, 100, 99}));
    EXPECT_EQ(views.freed, 4);
}

// The forms get what they show: pictures, values, the short view's caption S1706 and the name, the
// red glue mode only for "RGLUE".
TEST(ParameterViews, FormsGetTheirInputs)
{
    FakeParamViews views;
    const Bitmap24 a = Striped(20, 16), b = Striped(12, 8);
    int v1 = 1, v2 = 2, v3 = 3;
    gPublicFunc.ShowShortView(a, b, v1, v2, v3, false, QStringLiteral("C0603-004"), 4, 5);
    EXPECT_EQ(views.shortSetup.caption,
              TheMessageTable().Text(QStringLiteral("S1706")) + QStringLiteral("C0603-004"));
    EXPECT_EQ(views.shortSetup.standardPicture, a);
    EXPECT_EQ(views.shortSetup.windowPicture, b);
    EXPECT_EQ(views.shortSetup.values[2], 3);
    EXPECT_EQ(views.shortSetup.moreValues[0], 4);
    EXPECT_EQ(views.shortSetup.moreValues[1], 5);
    EXPECT_FALSE(views.shortSetup.run);
    EXPECT_TRUE(views.shortSetup.checkedStandard.IsEmpty());

    const struct
    {
        const char *kind;
        bool mode;
    } kinds[] = {{"RGLUE", true}, {"CuImpurity", false}, {"", false}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        double factor = 1.25;
        int t1 = 1, t2 = 2, t3 = 3;
        gPublicFunc.ShowRedGlueView(QString::fromLatin1(k.kind), 30, 40, factor, t1, t2, t3, a, b);
        EXPECT_EQ(views.redGlueSetup.redGlueMode, k.mode);
        EXPECT_EQ(views.redGlueSetup.values[0], 30);
        EXPECT_EQ(views.redGlueSetup.values[1], 40);
        EXPECT_DOUBLE_EQ(views.redGlueSetup.areaFactor, 1.25);
        EXPECT_EQ(views.redGlueSetup.thresholds[1], 2);
        EXPECT_EQ(views.redGlueSetup.pictures[1], b);
    }

    int h1 = 5, h2 = 6;
    gPublicFunc.ShowHoleView(b, h1, h2);
    EXPECT_EQ(views.holeSetup.picture, b);
    EXPECT_EQ(views.holeSetup.thresholds[1], 6);
}

// With the run flag the short check runs once on copies: the caller's pictures stay as they were
// and the form gets the checked pictures at the window's size.
TEST(ParameterViews, ShortViewRunsCheckOnCopies)
{
    FakeParamViews views;
    views.ok = false;
    const Bitmap24 standard = Striped(24, 16), window = Striped(24, 16);
    const Bitmap24 standardBefore = standard, windowBefore = window;
    int v1 = 0, v2 = 0, v3 = 30;
    gPublicFunc.ShowShortView(standard, window, v1, v2, v3, true, QStringLiteral("IC-001"), 0, 0);
    EXPECT_EQ(standard, standardBefore);
    EXPECT_EQ(window, windowBefore);
    EXPECT_TRUE(views.shortSetup.run);
    EXPECT_EQ(views.shortSetup.checkedWindow.Width(), 24);
    EXPECT_EQ(views.shortSetup.checkedWindow.Height(), 16);
    EXPECT_FALSE(views.shortSetup.checkedStandard.IsEmpty());
    EXPECT_EQ(v3, 30);
}

// The colour-ring registration without its widgets: the colour extraction of a band, the colour
// check against taught colours, the preview order, the full colour test and its blinking, storing a
// band, drawn bands, registering a colour-ring standard, deleting one and saving changes.
#include "standards/RingModel.h"

#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <random>

namespace {

// Plays the helper's host with a fixed selection and counts how often the standard links are
// switched off and on, so a test can compare the two counts after a registration.
class Host : public IStandardHelperHost
{
public:
    // Component 7 by default, the same one that Prepare sets up for registration.
    std::vector<int> selected{7};
    // Two counters instead of one flag: equal counts show that each switching off was matched by a
    // switching on.
    int linksOff = 0, linksOn = 0;
    std::vector<int> SelectedBodyCompIds() const override { return selected; }
    // The conditional picks one of the two counters and the increment acts on that counter itself:
    // on = true raises linksOn, false raises linksOff.
    void SetStandardLinksActive(bool on) override { (on ? linksOn : linksOff)++; }
};

// A resistor picture: a beige body with a red, an orange, a black and a brown band on a white table.
Bitmap24 Resistor()
{
    // The size agrees with the 120 x 40 given to the component rows and to the Body window in
    // Prepare.
    Bitmap24 picture(120, 40);
    cv::rectangle(picture.View(), cv::Rect(0, 0, 120, 40), cv::Scalar(255, 255, 255), cv::FILLED);
    cv::rectangle(picture.View(), cv::Rect(5, 5, 110, 30), cv::Scalar(150, 200, 220), cv::FILLED);
    // Read backwards for red, green, blue: {0, 100, 200} is the orange taught in SetUp as 200,
    // 100, 0.
    const cv::Scalar bands[] = {{0, 0, 200}, {0, 100, 200}, {30, 30, 30}, {20, 60, 120}}; // BGR
    // The bands start at x 16, 40, 64 and 88 and are 16 px wide, so 8 px of body colour separate
    // neighbours.
    for (int i = 0; i < 4; ++i)
        cv::rectangle(picture.View(), cv::Rect(16 + 24 * i, 5, 16, 30), bands[i], cv::FILLED);
    return picture;
}

// A program with one RING standard (id 1, four taught codes), component 7 selected and using
// standard 1, and component 20 using standard 1 too.
class RingModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the messages are loaded once for all tests of the fixture; a failed load
        // leaves it false and the next test tries again.
        static bool loaded = false;
        if (!loaded)
            loaded =
                TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
        m.SetTableName(QStringLiteral("StandardM"));
        img.SetTableName(QStringLiteral("StandardImg"));
        m.CreateTable();
        d.CreateTable();
        img.CreateTable();
        nc.CreateTable();
        ncd.CreateTable();
        // Keeps the highest id in step with the row added by hand below; the registration test
        // then expects its new standard to get id 2.
        m.MaxStandardID = 1;
        m.AppendRow();
        m.SetStandardID(1);
        m.SetTypeNameItem(QStringLiteral("FreeFrame"), QStringLiteral("RING-001"), QStringLiteral("P1"));
        m.SetCompCategory(1);
        m.SetMmvsp1(50);
        m.Post();
        // The four taught colours are those of the bands in Resistor(), from left to right, so a
        // cleanly measured band lies nearest to the record of its own position.
        AddTaught(1, 200, 0, 0, "2");
        AddTaught(1, 200, 100, 0, "3");
        AddTaught(1, 30, 30, 30, "0");
        AddTaught(1, 120, 60, 20, "1");
        // Two components share standard 1, which gives the registration a second user to ask about
        // and the deletion two components to clear.
        AddComp(7, 1);
        AddComp(20, 1);
    }

    // Adds one taught band as a pair of rows, the image row with colour and code and the StandardD
    // row with placement and name. Both carry the same id, which is how the pair belongs together.
    void AddTaught(int standardId, double r, double g, double b, const char *code)
    {
        img.AppendNewImage();
        // Read right after the append, while the highest image id is still that of the new row.
        const int imgId = img.MaxImgID;
        img.SetImgIdStandardId(imgId, standardId);
        img.SetImgInfo(QStringLiteral("Item%1").arg(imgId, 3, 10, QLatin1Char('0')), QStringLiteral("N"),
                       QStringLiteral("RING"), QStringLiteral("N"), QStringLiteral("Y"));
        // The column names do not show their use here: BGjz, BGfc and GRjz take red, green and
        // blue, and DwkYn takes the colour code.
        img.SetFieldValue(QStringLiteral("BGjz"), r);
        img.SetFieldValue(QStringLiteral("BGfc"), g);
        img.SetFieldValue(QStringLiteral("GRjz"), b);
        img.SetFieldValue(QStringLiteral("DwkYn"), QString::fromLatin1(code));
        img.SetWidth1Height1(12, 30);
        img.Post();
        d.Append();
        d.SetStandardIdIdd(standardId, imgId);
        // The placement grows with the id, for example 30 for id 3, so the windows of one standard
        // do not coincide.
        d.SetImgPlacement(imgId, 10 * imgId, 5, 0);
        d.SetNameAndLink(QStringLiteral("Item%1").arg(imgId, 3, 10, QLatin1Char('0')),
                         QStringLiteral("Register"));
        d.Post();
    }

    // Adds a component row and a single window row for it; both are posted here, so the tables are
    // complete before a model reads them.
    void AddComp(int yjid, int standardId)
    {
        nc.Append();
        nc.SetYJID(yjid);
        nc.SetStandardID(standardId);
        nc.SetCompTypeID(QStringLiteral("FreeFrame"));
        nc.SetSideName(QStringLiteral("A"));
        nc.SetSizeAngleName(120, 40, 0, QStringLiteral("R%1").arg(yjid), QStringLiteral("R%1").arg(yjid));
        nc.SetXmmYmm(10, 10);
        nc.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
        nc.Post();
        ncd.Append();
        // Window ids run on across components instead of restarting: SetUp gives 1 to component 7
        // and 2 to component 20.
        ncd.SetYjidYjidd(yjid, ++maxYjidd);
        ncd.SetWindowInfo(QStringLiteral("N"), QStringLiteral("RING"), QStringLiteral("Y"),
                          QStringLiteral("Y"), QStringLiteral("Item001"), 1);
        ncd.SetSizeAngle(120, 40, 0);
        ncd.SetXmmYmm(10, 10);
        ncd.Post();
    }

    // Hands out pointers to the fixture's own tables, so a test sees in m, d and img directly what
    // the model has written.
    StandardTables Program() { return {&m, &d, &img}; }
    CompTables Comps()
    {
        // The two functions read and write the fixture's counter, so window ids given out by the
        // model continue from those of AddComp. They capture this and must not be used after the
        // fixture is gone.
        return {&nc, &ncd, nullptr, [this] { return maxYjidd; }, [this](int v) { maxYjidd = v; }};
    }

    // A registration of component 7 with one body window and the four bands of the resistor.
    void Prepare(RingModel &model)
    {
        RingComponent c;
        c.yjid = 7;
        c.standardId = 1;
        c.compTypeId = QStringLiteral("FreeFrame");
        c.compName = QStringLiteral("R7");
        c.standardName = QStringLiteral("RING-002");
        c.mmvsp1 = 50;
        // The body is a window too and counts as one beside the bands: with the four added below
        // the model holds five.
        c.windows.push_back({QStringLiteral("Body"), 120, 40, 0});
        model.PrepareRegistration(c, 50, Resistor(), false);
        for (int i = 0; i < 4; ++i) {
            RingFrame f;
            // The first frame covers x 12 to 35 around the band at 16 to 31, so 4 px of body show
            // on each side. With a step of 24 and a width of 24 the frames touch without
            // overlapping.
            f.left = 12 + 24 * i; // the band with a little of the body on both sides
            f.top = 5;
            f.width = 24;
            f.height = 30;
            f.FYJIDD = i + 1;
            f.name = QStringLiteral("Item%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            model.AddBand(f);
        }
    }

    // Counts by walking the whole table, which moves its current row; a caller that needs a
    // certain row must locate it afterwards.
    int CountRows(TDataSetRW &table, const char *field, int value)
    {
        AllRows all(table);
        int n = 0;
        // A field without a value converts to 0, so a count for value 0 would include such rows
        // too.
        for (table.First(); !table.Eof(); table.Next())
            n += table.GetFieldValue(QString::fromLatin1(field)).toInt() == value ? 1 : 0;
        return n;
    }

    TdsStandardM m;
    TdsStandardD d;
    TdsStandardImg img;
    TdsNcCompM nc;
    TdsNcCompD ncd;
    int maxYjidd = 0;
    Host host;
};

// The slider has two slopes that meet at position 0, contrast 100. Below it ten positions make one
// step, so -500 gives 100 - 50 = 50; above it each position is one step, so 200 gives 300.
TEST(RingRules, ContrastPositionsAndChannelSets)
{
    const struct
    {
        int position, contrast;
    } contrasts[] = {{-980, 2}, {-500, 50}, {-10, 99}, {0, 100}, {200, 300}, {1000, 1100}};
    for (const auto &c : contrasts)
        EXPECT_EQ(RingRules::ContrastFromPosition(c.position), c.contrast) << c.position;
    // The way back must land on the same contrast on both slopes and at the joint: 50 goes to
    // position -500 and returns as 50.
    for (int c : {2, 50, 100, 300, 1100})
        EXPECT_EQ(RingRules::ContrastFromPosition(RingRules::PositionFromContrast(c)), c) << c;
    // Going from number to boxes and back must return the same number, so no two of the seven sets
    // may share a combination of boxes.
    for (int set = 0; set <= 6; ++set) {
        bool r = false, g = false, b = false;
        RingRules::ChannelBoxes(set, r, g, b);
        EXPECT_EQ(RingRules::ChannelSet(r, g, b), set) << set;
    }
    // At most two decimals, rounded, and no trailing zeros: 0.126 becomes 0.13 and 3 stays without
    // a point.
    EXPECT_EQ(RingRules::FormatNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(RingRules::FormatNumber(3), QStringLiteral("3"));
    EXPECT_EQ(RingRules::FormatNumber(0.126), QStringLiteral("0.13"));
}

// A band on a white table with the white background switch on, and a bright band on a dark table
// with it off: the mean colour is the band's within one either way.
TEST(RingRules, BandMeanColourWithAndWithoutWhiteBackground)
{
    // The fixed seed makes the noise the same on each run, so the tolerances below cannot fail by
    // chance.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(-3, 3);
    const auto band = [&](cv::Scalar table, cv::Scalar colour) {
        Bitmap24 picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // The band fills columns 10 to 29 over the full height, 600 pixels, enough for
                // noise of up to 3 to average out to within one.
                const cv::Scalar &c = x >= 10 && x < 30 ? colour : table;
                uint8_t *p = picture.Pixel(x, y);
                // Without the clamp a white pixel with noise 3 would be 258 and wrap to 2 in the
                // byte, putting black specks on the table.
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(std::clamp(int(c[k]) + noise(rng), 0, 255));
            }
        return picture;
    };
    RingBandParams white;
    const RingExtraction onWhite = RingRules::ExtractColour(band({255, 255, 255}, {40, 60, 180}), white);
    EXPECT_NEAR(onWhite.mean.red, 180, 1);
    EXPECT_NEAR(onWhite.mean.green, 60, 1);
    EXPECT_NEAR(onWhite.mean.blue, 40, 1);
    // In the binary picture the band is 0 and the table 255; column 20 lies inside the band and
    // column 2 outside it.
    EXPECT_EQ(onWhite.binary.Pixel(20, 15)[0], 0);
    EXPECT_EQ(onWhite.binary.Pixel(2, 15)[0], 255);

    RingBandParams dark;
    dark.whiteBack = false;
    // The scalars are in blue, green, red order, so {220, 200, 40} is expected back as red 40 and
    // blue 220.
    const RingExtraction onDark = RingRules::ExtractColour(band({10, 10, 10}, {220, 200, 40}), dark);
    EXPECT_NEAR(onDark.mean.red, 40, 1);
    EXPECT_NEAR(onDark.mean.green, 200, 1);
    EXPECT_NEAR(onDark.mean.blue, 220, 1);
}

TEST(RingRules, ColourCheckListsBandsWhoseNearestColourHasAnotherCode)
{
    // The first and last records share one colour under different codes, so their order decides
    // which code a band of that colour is compared with.
    const std::vector<RingRules::TaughtColour> taught = {
        {200, 0, 0, "2"}, {200, 100, 0, "3"}, {30, 30, 30, "0"}, {200, 0, 0, "9"}};
    const std::vector<RingRules::BandColour> bands = {
        {"Item001", 190, 10, 5, "2"},  // nearest red: its own code
        {"Item002", 195, 90, 10, "2"}, // nearest orange, taught as 3
        {"Item003", 35, 28, 31, "0"},  // black: its own code
        {"Item004", 200, 0, 0, "9"},   // two records at the same distance: the first (2) wins
    };
    EXPECT_EQ(RingRules::ColourCheck(bands, taught), (QStringList{"Item002", "Item004"}));
    // With nothing taught there is no nearest colour, and no band is reported.
    EXPECT_TRUE(RingRules::ColourCheck(bands, {}).isEmpty());
}

TEST(RingRules, PreviewKeepsTheOrderOfBandsWithTheSameCentre)
{
    // Each band is left, width and code, and the centre is left plus half the width: 48 + 14 / 2 =
    // 55. Bands 0, 2 and 3 tie at 55 and must keep their input order, which a sort that is not
    // stable would not ensure.
    const std::vector<RingRules::PreviewBand> bands = {{50, 10, QChar('1')},
                                                       {10, 10, QChar('2')},
                                                       {48, 14, QChar('3')},
                                                       {52, 6, QChar('4')},
                                                       {0, 4, QChar('5')}};
    // Centres 55, 15, 55, 55, 2.
    EXPECT_EQ(RingRules::PreviewOrder(bands), (std::vector<size_t>{4, 1, 0, 2, 3}));
    EXPECT_TRUE(RingRules::PreviewOrder({}).empty());
}

TEST(RingRules, FullColourTestAndBlinkingOnAManualClock)
{
    // One record for each code; the colours are all black because only the presence of a code
    // matters here.
    std::vector<RingRules::TaughtColour> taught;
    for (const char *c = kRingCodes; *c; ++c)
        taught.push_back({0, 0, 0, QString(QLatin1Char(*c))});
    EXPECT_TRUE(RingRules::MissingCodes(taught).isEmpty());
    taught.erase(taught.begin() + 10); // "A"
    EXPECT_EQ(RingRules::MissingCodes(taught), QStringLiteral("A"));
    EXPECT_EQ(RingRules::MissingCodes({}), QString::fromLatin1(kRingCodes));

    ManualClock clock(5000);
    // Declared after the clock and before the blinker starts: the blinker then takes its start
    // time from the manual clock, and the scope ends before the clock is destroyed.
    ScopedClock scoped(clock);
    RingBlinker blinker;
    blinker.Start(QStringLiteral("A"));
    EXPECT_TRUE(blinker.Running());
    EXPECT_FALSE(blinker.Swapped());
    // One millisecond short of the first tick, so polling must leave all 20 ticks in place.
    clock.Advance(999);
    EXPECT_TRUE(blinker.Poll());
    EXPECT_EQ(blinker.TicksLeft(), 20);
    for (int tick = 1; tick < 20; ++tick) {
        // The first step adds the missing millisecond to the 999 already passed; the later ones
        // are full seconds, so each pass brings exactly one tick.
        clock.Advance(tick == 1 ? 1 : 1000);
        EXPECT_TRUE(blinker.Poll()) << tick;
        // The colours swap on each tick: swapped after 1, 3, 5, back after 2, 4, 6.
        EXPECT_EQ(blinker.Swapped(), tick % 2 == 1) << tick;
    }
    // The twentieth tick uses up the count, and that same poll already reports the end.
    clock.Advance(1000);
    EXPECT_FALSE(blinker.Poll());
    EXPECT_FALSE(blinker.Running());
    // With no missing code there is nothing to blink, so starting leaves the blinker stopped.
    blinker.Start(QString());
    EXPECT_FALSE(blinker.Running());
}

// The bands of a resistor picture are found, and registering them keeps their measured colours.
TEST_F(RingModelTest, FoundBandsOfAResistorPicture)
{
    std::vector<RingFrame> frames;
    AddRingFrames(Resistor(), frames);
    ASSERT_EQ(frames.size(), 4u);
    RingModel model(true);
    RingComponent c;
    c.yjid = 7;
    c.compTypeId = QStringLiteral("FreeFrame");
    c.windows.push_back({QStringLiteral("Body"), 120, 40, 0});
    model.PrepareRegistration(c, 50, Resistor(), false);
    for (const RingFrame &f : frames)
        model.AddBand(f);
    const std::vector<int> bands = model.BandIds();
    ASSERT_EQ(bands.size(), 4u);
    // The red parts of the four painted bands from left to right; the ids must come in that order
    // for the comparison to hold.
    const double reds[] = {200, 200, 30, 120};
    for (size_t i = 0; i < bands.size(); ++i) {
        const std::optional<RingModel::BandPlace> place = model.PlaceOf(bands[i]);
        ASSERT_TRUE(place);
        // The frame found must start at or before the band and may end up to 2 px short of it: the
        // first band covers 16 to 31, and a right edge of 30 is accepted.
        EXPECT_LE(place->left, 16 + 24 * int(i)) << i;
        EXPECT_GE(place->left + place->width, 30 + 24 * int(i)) << i;
        EXPECT_NEAR(model.LoadBand(bands[i])->red, reds[i], 2) << i;
    }
}

TEST_F(RingModelTest, ColourCheckAgainstTheProgram)
{
    RingModel model(true);
    Prepare(model);
    // The bands' measured colours match their taught codes once the codes are set.
    const std::vector<int> bands = model.BandIds();
    ASSERT_EQ(bands.size(), 4u);
    const char *codes[] = {"2", "3", "0", "1"};
    for (size_t i = 0; i < bands.size(); ++i) {
        // The parameters are edited in a copy; the model's band changes only through StoreBand.
        RingBandParams p = *model.LoadBand(bands[i]);
        p.code = QString::fromLatin1(codes[i]);
        QString refusal;
        ASSERT_TRUE(model.StoreBand(
            bands[i], p,
            {"0.2", "0.2", QString::number(p.red), QString::number(p.green), QString::number(p.blue)},
            refusal));
    }
    EXPECT_TRUE(model.CheckColours(img).isEmpty());
    // The second band taught as 5: its nearest colour carries 3.
    RingBandParams p = *model.LoadBand(bands[1]);
    p.code = QStringLiteral("5");
    QString refusal;
    ASSERT_TRUE(model.StoreBand(bands[1], p, {"0.2", "0.2", "1", "2", "3"}, refusal));
    p = *model.LoadBand(bands[1]);
    EXPECT_EQ(model.CheckColours(img), QStringList{"Item002"});

    // No RING record in the program: nothing to compare.
    TdsStandardImg empty;
    // The bands still include the wrongly coded second one, so the empty result comes from the
    // empty table and not from matching codes.
    empty.CreateTable();
    EXPECT_TRUE(model.CheckColours(empty).isEmpty());
}

TEST_F(RingModelTest, BandDefaultsStoringAndRefusals)
{
    RingModel model(true);
    Prepare(model);
    const std::vector<int> bands = model.BandIds();
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(model.WindowIds().size(), 5u); // the body window and four bands
    const RingBandParams first = *model.LoadBand(bands[0]);
    EXPECT_EQ(first.inspectKind, QStringLiteral("RING"));
    EXPECT_DOUBLE_EQ(first.dx, 0.2);
    EXPECT_EQ(first.na, 4);
    EXPECT_EQ(first.nb, 2);
    EXPECT_EQ(first.xa, 300);
    EXPECT_EQ(first.threshold, 128);
    EXPECT_TRUE(first.whiteBack);
    EXPECT_EQ(first.code, QStringLiteral("0"));
    // The frame includes 4 px of beige body on each side, yet the mean must be that of the red
    // band alone.
    EXPECT_NEAR(first.red, 200, 1); // measured at the band
    EXPECT_NEAR(first.green, 0, 1);

    // A bad number stops storing and nothing is written.
    RingBandParams changed = first;
    changed.code = QStringLiteral("7");
    QString refusal;
    EXPECT_FALSE(model.StoreBand(bands[0], changed, {"0.2", "abc", "1", "2", "3"}, refusal));
    EXPECT_EQ(refusal, QStringLiteral("S2358"));
    EXPECT_EQ(model.LoadBand(bands[0])->code, QStringLiteral("0"));

    // Drawn bands: width + height 19 refused, 20 accepted with the next id and its name.
    EXPECT_EQ(model.AddDrawnBand(0, 0, 9, 10, 0), 0);
    const int drawn = model.AddDrawnBand(2, 3, 10, 10, 0);
    // Five windows exist and the refused band has used up no id, so the next one is 6.
    EXPECT_EQ(drawn, 6);
    EXPECT_EQ(model.LoadBand(drawn)->name, QStringLiteral("Item006"));
    EXPECT_EQ(model.BandPicture(drawn).Width(), 10);
    model.DeleteBand(drawn);
    // The id no longer leads to a band, and loading it gives an empty optional.
    EXPECT_FALSE(model.LoadBand(drawn));

    // The preview paints the bands into the resistor picture.
    const Bitmap24 preview = model.Preview();
    EXPECT_EQ(preview.Width(), 120);
}

TEST_F(RingModelTest, RegistrationWritesTheStandardAndLinksTheComponent)
{
    RingModel model(true);
    Prepare(model);
    int asked = 0;
    const RingRegOutcome out =
        model.Register(Program(), Comps(), host, QStringLiteral("RING-002"), QStringLiteral("P2"), 50, [&] {
            // Stands for the answer Yes to the replace question; the counter shows that it is put
            // once and not per component or window.
            ++asked;
            return true;
        });
    ASSERT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    ASSERT_EQ(out.standardId, 2);
    EXPECT_EQ(host.linksOff, host.linksOn);
    {
        AllRows all(m);
        ASSERT_TRUE(m.Locate(QStringLiteral("StandardID"), 2));
        int category = 0;
        m.GetCompCategory(category);
        EXPECT_EQ(category, 1);
        QString type, name, item;
        m.GetTypeNameItem(type, name, item);
        EXPECT_EQ(name, QStringLiteral("RING-002"));
        EXPECT_EQ(item, QStringLiteral("P2"));
    }
    // The body window and the four bands give five rows in each of the two tables.
    EXPECT_EQ(CountRows(d, "StandardID", 2), 5);
    EXPECT_EQ(CountRows(img, "StandardID", 2), 5);
    {
        AllRows all(img);
        // Standard 1 has four RING rows of its own in this table, so the walk must also check the
        // standard id or it would count eight.
        int rings = 0;
        for (img.First(); !img.Eof(); img.Next())
            if (img.GetFieldValue(QStringLiteral("StandardID")).toInt() == 2 &&
                img.GetFieldValue(QStringLiteral("InspectKind")).toString() == QLatin1String("RING")) {
                ++rings;
                Bitmap24 picture;
                img.GetCachedImage(picture);
                // The stored picture is the whole 24 px frame, not just the 16 px band inside it.
                EXPECT_EQ(picture.Width(), 24);
            }
        EXPECT_EQ(rings, 4);
    }
    // Component 7 linked; 20 still used standard 1, so S2415 was asked and Yes relinked it.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(out.askedReplace);
    AllRows all(nc);
    ASSERT_TRUE(nc.Locate(QStringLiteral("YJID"), 7));
    int sid = 0;
    nc.GetStandardID(sid);
    EXPECT_EQ(sid, 2);
    ASSERT_TRUE(nc.Locate(QStringLiteral("YJID"), 20));
    nc.GetStandardID(sid);
    EXPECT_EQ(sid, 2);
}

TEST_F(RingModelTest, LibraryDeleteLeavesComponentsWithoutStandard)
{
    // These tests pass false and take the standard from the program with LoadLibrary, where the
    // registration tests pass true and call PrepareRegistration.
    RingModel model(false);
    model.LoadLibrary(Program());
    EXPECT_EQ(model.LibraryStandards(), std::vector<int>{1});
    ASSERT_TRUE(model.SelectStandard(1));
    EXPECT_EQ(model.Item, QStringLiteral("P1"));
    EXPECT_EQ(model.BandIds().size(), 4u);
    // Both components were added on side A, and they are listed in the order of their rows.
    EXPECT_EQ(RingModel::ComponentsOf(nc, 1, QStringLiteral("A")), (std::vector<int>{7, 20}));
    // Deletes the standard from the model's library and from the program's three tables; the
    // components remain but lose their link.
    model.DeleteStandard(1, Program(), Comps(), QStringLiteral("A"));
    EXPECT_TRUE(model.LibraryStandards().empty());
    EXPECT_EQ(CountRows(m, "StandardID", 1), 0);
    EXPECT_EQ(CountRows(d, "StandardID", 1), 0);
    EXPECT_EQ(CountRows(img, "StandardID", 1), 0);
    for (int yjid : {7, 20}) {
        AllRows all(nc);
        ASSERT_TRUE(nc.Locate(QStringLiteral("YJID"), yjid));
        // Starts at -1 so that the 0 expected below must have come from the table.
        int sid = -1;
        nc.GetStandardID(sid);
        EXPECT_EQ(sid, 0);
    }
    AllRows all(ncd);
    // The windows of both components must have dropped their image as well, so the walk covers the
    // whole table.
    for (ncd.First(); !ncd.Eof(); ncd.Next())
        EXPECT_EQ(ncd.GetFieldValue(QStringLiteral("ImgID")).toInt(), 0);
}

TEST_F(RingModelTest, SaveChangesReplacesTheWindowsInTheProgram)
{
    RingModel model(false);
    model.LoadLibrary(Program());
    ASSERT_TRUE(model.SelectStandard(1));
    const std::vector<int> bands = model.BandIds();
    ASSERT_EQ(bands.size(), 4u);
    // The third band is the black one, which is why the colour texts stored with it below are 30,
    // 30, 30.
    RingBandParams p = *model.LoadBand(bands[2]);
    p.code = QStringLiteral("8");
    p.dx = 0.35;
    QString refusal;
    ASSERT_TRUE(model.StoreBand(bands[2], p, {"0.35", "0.2", "30", "30", "30"}, refusal));
    model.DeleteBand(bands[3]); // a library band goes too: its window row by StandardIDD
    ASSERT_TRUE(model.SaveChanges(1, QStringLiteral("RING-001B"), QStringLiteral("P9"), Program()));
    {
        AllRows all(m);
        ASSERT_TRUE(m.Locate(QStringLiteral("StandardID"), 1));
        QString type, name, item;
        m.GetTypeNameItem(type, name, item);
        EXPECT_EQ(name, QStringLiteral("RING-001B"));
        EXPECT_EQ(item, QStringLiteral("P9"));
    }
    // Four taught bands less the deleted one leave three in both tables; more would mean that old
    // rows survived beside the new ones.
    EXPECT_EQ(CountRows(d, "StandardID", 1), 3);
    EXPECT_EQ(CountRows(img, "StandardID", 1), 3);
    AllRows all(img);
    // The band id is also the image id and stays the same through saving, so the edited row can be
    // found by it.
    ASSERT_TRUE(img.Locate(QStringLiteral("ImgID"), bands[2]));
    EXPECT_EQ(img.GetFieldValue(QStringLiteral("DwkYn")).toString(), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(img.GetFieldValue(QStringLiteral("Dx")).toDouble(), 0.35);
}

} // namespace

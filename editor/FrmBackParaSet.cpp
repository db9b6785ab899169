/*
 * Edits ten colour values of one program side: nine in text boxes, three for each of three sets,
 * and a threshold on a scroll bar. The constructor fills them from the side row, or with defaults.
 * Samples from the mark box and from files both pass through DefineSet, which takes mean colours
 * for sets 1 and 2, while the bars give the values of set 3. Previews work on the shared
 * BackColors record, which closeEvent reloads from the row, so saving has to write the row before
 * the window closes.
 */
#include "editor/FrmBackParaSet.h"

#include "editor/SideColourRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Paths.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"
#include "vision/SolderFunctions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

} // namespace

TFrmBackParaSet::TFrmBackParaSet(QWidget *parent) : TBaseForm(parent)
{
    SetUpSamplingDialog(this, "FrmBackParaSet", QStringLiteral("设定基板底色参数"));
    auto button = [this](const char *name, const QString &caption) {
        return NewSamplingButton(this, name, caption);
    };
    auto edit = [this](const char *name) {
        QLineEdit *box = NewValueBox(this, name, false);
        box->setMaximumWidth(90);
        return box;
    };
    auto bar = [this](const char *name, int low, int high, int value) {
        return NewValueBar(this, name, low, high, value);
    };
    auto picture = [this](const char *name) { return NewSamplePicture(this, name); };
    auto page = [this](const char *name) {
        auto *w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    auto *root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Ts1 = page("Ts1");
    Ts2 = page("Ts2");
    Ts3 = page("Ts3");

    // Tabs 1 and 2: a colour sampled from the mark box.
    auto colourPage = [&](QWidget *tab, QLineEdit *&r, QLineEdit *&g, QLineEdit *&b, QLabel *&img,
                          QPushButton *&define, QPushButton *&clear, int set) {
        // The set number ends each object name, so set 2 creates EdR2, Img2 and BtnClear2. The
        // widgets come in as references to the member pointers, which lets one lambda fill the
        // members of either tab.
        const QByteArray n = QByteArray::number(set);
        r = edit(("EdR" + n).constData());
        g = edit(("EdG" + n).constData());
        b = edit(("EdB" + n).constData());
        img = picture(("Img" + n).constData());
        define = button(("BtnImgDef" + n).constData(), QStringLiteral("定义"));
        clear = button(("BtnClear" + n).constData(), QStringLiteral("取消"));
        auto *layout = new QHBoxLayout(tab);
        layout->addWidget(img);
        auto *values = new QGridLayout;
        const std::pair<const char *, QLineEdit *> boxes[] = {{"R", r}, {"G", g}, {"B", b}};
        for (int i = 0; i < 3; ++i) {
            values->addWidget(new QLabel(QString::fromLatin1(boxes[i].first), tab), i, 0);
            values->addWidget(boxes[i].second, i, 1);
        }
        values->addWidget(define, 3, 0);
        values->addWidget(clear, 3, 1);
        layout->addLayout(values);
        layout->addStretch();
    };
    // These calls give the member pointers their values, so they have to run before the
    // connections below copy those pointers.
    colourPage(Ts1, EdR1, EdG1, EdB1, Img1, BtnImgDef1, BtnClear1, 1);
    colourPage(Ts2, EdR2, EdG2, EdB2, Img2, BtnImgDef2, BtnClear2, 2);

    // Tab 3: the solder-board sample and its three values.
    {
        // The start values last only until the end of the constructor, where values 6 to 8 of the
        // side replace them. The third bar is the one that also goes below zero.
        ScbR3 = bar("ScbR3", 0, 255, 120);
        ScbG3 = bar("ScbG3", 0, 255, 150);
        ScbB3 = bar("ScbB3", -100, 100, 5);
        EdR3 = edit("EdR3");
        EdG3 = edit("EdG3");
        EdB3 = edit("EdB3");
        Img3 = picture("Img3");
        BtnImgDef3 = button("BtnImgDef3", QStringLiteral("定义"));
        BtnClear3 = button("BtnClear3", QStringLiteral("取消"));
        Button1 = button("Button1", QStringLiteral("From File"));
        ScbR3->setToolTip(QStringLiteral("Max(R,G,B)>EdR1"));
        ScbG3->setToolTip(QStringLiteral("(R,G,B)中最少一个<EdG1"));
        ScbB3->setToolTip(QStringLiteral("不同色底板处理"));
        auto *layout = new QHBoxLayout(Ts3);
        auto *left = new QVBoxLayout;
        left->addWidget(Img3);
        auto *pictureButtons = new QHBoxLayout;
        pictureButtons->addWidget(BtnImgDef3);
        pictureButtons->addWidget(BtnClear3);
        pictureButtons->addWidget(Button1);
        left->addLayout(pictureButtons);
        layout->addLayout(left);
        auto *values = new QGridLayout;
        const struct
        {
            const char *label;
            QScrollBar *bar;
            QLineEdit *box;
        } rows[] = {
            {"锡膏有效参数", ScbR3, EdR3}, {"底色有效参数", ScbG3, EdG3}, {"色彩补偿参数", ScbB3, EdB3}};
        for (int i = 0; i < 3; ++i) {
            values->addWidget(new QLabel(QString::fromUtf8(rows[i].label), Ts3), i, 0);
            values->addWidget(rows[i].bar, i, 1);
            values->addWidget(rows[i].box, i, 2);
        }
        layout->addLayout(values);
    }
    PageControl1->addTab(Ts1, QStringLiteral("基板底色"));
    PageControl1->addTab(Ts2, QStringLiteral("丝印色"));
    PageControl1->addTab(Ts3, QStringLiteral("锡膏板底色参数设定"));
    root->addWidget(PageControl1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("分割阈值："), this));
    ScbCuFgyz = bar("ScbCuFgyz", 0, 255, 5);
    EdCuFgyz = edit("EdCuFgyz");
    // The threshold is changed by its bar alone, and saving reads the bar, not this box.
    EdCuFgyz->setReadOnly(true);
    bottom->addWidget(ScbCuFgyz);
    bottom->addWidget(EdCuFgyz);
    bottom->addWidget(new QLabel(QStringLiteral("当前面"), this));
    CBSide = new QComboBox(this);
    CBSide->setObjectName(QStringLiteral("CBSide"));
    CBSide->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // The user cannot change the side here, but the text shown is still the side name under which
    // the values are saved.
    CBSide->setEnabled(false);
    bottom->addWidget(CBSide);
    bottom->addStretch();
    BtnSaveCuPara = button("BtnSaveCuPara", QStringLiteral("保存"));
    BtnCancel2 = button("BtnCancel2", QStringLiteral("退出"));
    bottom->addWidget(BtnSaveCuPara);
    bottom->addWidget(BtnCancel2);
    root->addLayout(bottom);

    const std::pair<QPushButton *, int> defines[] = {{BtnImgDef1, 1}, {BtnImgDef2, 2}, {BtnImgDef3, 3}};
    // The init capture copies the number, because a structured binding cannot be captured directly
    // in C++17.
    for (auto [b, set] : defines)
        connect(b, &QPushButton::clicked, this, [this, set = set] { BtnImgDef1Click(set); });
    const std::pair<QPushButton *, int> clears[] = {{BtnClear1, 1}, {BtnClear2, 2}, {BtnClear3, 3}};
    for (auto [b, set] : clears)
        connect(b, &QPushButton::clicked, this, [this, set = set] { BtnClear1Click(set); });
    // The bars are connected before they get the side's values, so loading those values below
    // already runs ScbR3Change.
    for (QScrollBar *s : {ScbR3, ScbG3, ScbB3})
        connect(s, &QScrollBar::valueChanged, this, [this, s] { ScbR3Change(s); });
    connect(ScbCuFgyz, &QScrollBar::valueChanged, this, &TFrmBackParaSet::ScbCuFgyzChange);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BtnSaveCuPara, &QPushButton::clicked, this, [this] { BtnSaveCuParaClick(); });
    connect(BtnCancel2, &QPushButton::clicked, this, &TFrmBackParaSet::BtnCancel1Click);

    // FormCreate: the current side's ten values; a side that cannot be read opens with the defaults
    // of the solder-board values.
    BackColorValues values{};
    if (gSideDataManage) {
        CBSide->setCurrentText(gSideDataManage->SideName);
        if (TdsProgSide *sides = gSideDataManage->ProgSide.get()) {
            try {
                // A failed or throwing read resets all ten values, so that a partly filled array
                // is never shown.
                if (!sides->GetBackColors(values))
                    values = BackColorValues{};
            } catch (const std::exception &) {
                values = BackColorValues{};
            }
        }
    }
    // This runs before the boxes and bars are filled, so that both start from the same values.
    SideColourRules::OpeningSolderBoardValues(values);
    // Values 0 to 8 belong to the text boxes, three for each set; value 9 is the threshold and
    // goes to its bar.
    for (int i = 0; i < 9; ++i)
        ColourBox(i)->setText(SideColourRules::FormatColour(values[static_cast<size_t>(i)]));
    // Without this, each setValue that moves a bar would compute a preview while the other bars
    // still hold their start values. The handler goes on copying the bar into its box, so a stored
    // 120.4 ends as 120 in both when the bar moves.
    m_suppressPreview = true;
    ScbR3->setValue(static_cast<int>(std::lround(values[6])));
    ScbG3->setValue(static_cast<int>(std::lround(values[7])));
    ScbB3->setValue(static_cast<int>(std::lround(values[8])));
    m_suppressPreview = false;
    ScbCuFgyz->setValue(static_cast<int>(std::lround(values[9])));
    // The text is set directly because a bar that already stands at the new value sends no signal:
    // a stored 5 equals the start value and would leave the box empty.
    EdCuFgyz->setText(QString::number(ScbCuFgyz->value()));
}

TFrmBackParaSet::~TFrmBackParaSet()
{
    // In the destructor, so it also runs when the dialog is destroyed without a close event.
    gPublicFunc.EnableFovTools();
}

// The index runs from 0 to 8 and is not checked. Set s starts at (s - 1) * 3, so set 3 takes 6, 7
// and 8.
QLineEdit *TFrmBackParaSet::ColourBox(int index) const
{
    QLineEdit *const boxes[] = {EdR1, EdG1, EdB1, EdR2, EdG2, EdB2, EdR3, EdG3, EdB3};
    return boxes[index];
}

// Model 3 shows only the solder-board tab, other models only the two colour tabs. Without side
// data the kind is 0, which gives the colour tabs. The mark box begun here is ended in closeEvent.
void TFrmBackParaSet::FormShow()
{
    TBaseForm::FormShow();
    const int kind = gSideDataManage ? gSideDataManage->AppliModelID : 0;
    const bool solderBoard = kind == 3;
    PageControl1->setTabVisible(0, !solderBoard);
    PageControl1->setTabVisible(1, !solderBoard);
    PageControl1->setTabVisible(2, solderBoard);
    PageControl1->setCurrentIndex(solderBoard ? 2 : 0);
    m_markBox.Begin();
}

void TFrmBackParaSet::closeEvent(QCloseEvent *event)
{
    m_markBox.End();
    // The preview's solder-board values go; the record holds the side row's values again.
    if (gSideDataManage && gSideDataManage->ProgSide) {
        // Closing must go on whatever the read does. If it fails or throws, the record keeps the
        // values it has. After a save this same read brings the new values into the record.
        try {
            BackColorValues values{};
            if (gSideDataManage->ProgSide->GetBackColors(values))
                gSideDataManage->BackColors = SideColourRules::ToBackgroundColors(values);
        } catch (const std::exception &) {
        }
    }
    TBaseForm::closeEvent(event);
}

// An empty sample changes nothing, so the set keeps its earlier picture and values.
void TFrmBackParaSet::BtnImgDef1Click(int set)
{
    const Bitmap24 sample = SampleLiveMarkBox();
    if (!sample.IsEmpty())
        DefineSet(set, sample);
}

void TFrmBackParaSet::DefineSet(int set, const Bitmap24 &sample)
{
    if (set < 1 || set > 3)
        return;
    // Stored before the preview below, which reads the picture of set 3 from this array and not
    // from the argument.
    m_pictures[static_cast<size_t>(set - 1)] = sample;
    // Set 3 gets no mean colour: its three values come from the bars, and the preview shows its
    // picture.
    if (set < 3) {
        double r = 0, g = 0, b = 0;
        gSolderFunc.MeanColor(sample, r, g, b);
        const int first = (set - 1) * 3;
        // The mean is cut to three decimals before it becomes text, so 100.12345 is shown and
        // later saved as 100.123.
        ColourBox(first)->setText(SideColourRules::FormatColour(gPublicFunc.RoundDecimals(3, r)));
        ColourBox(first + 1)->setText(SideColourRules::FormatColour(gPublicFunc.RoundDecimals(3, g)));
        ColourBox(first + 2)->setText(SideColourRules::FormatColour(gPublicFunc.RoundDecimals(3, b)));
        ShowSamplePicture(set == 1 ? Img1 : Img2, sample);
    }
    PreviewSolderBackground();
}

// Clears the set in the dialog only; the side row changes when the values are saved.
void TFrmBackParaSet::BtnClear1Click(int set)
{
    if (set < 1 || set > 3)
        return;
    const int first = (set - 1) * 3;
    for (int i = first; i < first + 3; ++i)
        ColourBox(i)->setText(QStringLiteral("0"));
    m_pictures[static_cast<size_t>(set - 1)] = Bitmap24();
    if (set == 3) {
        // Moving the three bars to zero would otherwise start up to three previews in the middle
        // of the clearing.
        m_suppressPreview = true;
        for (QScrollBar *s : {ScbR3, ScbG3, ScbB3})
            s->setValue(0);
        m_suppressPreview = false;
        for (int i = first; i < first + 3; ++i)
            ColourBox(i)->setText(QStringLiteral("0"));
        m_preview = Bitmap24();
    }
    ShowSamplePicture(set == 1 ? Img1 : set == 2 ? Img2 : Img3, Bitmap24());
}

void TFrmBackParaSet::ScbR3Change(QScrollBar *moved)
{
    // A bar that is neither of the first two counts as ScbB3, so only these three may be connected
    // here. The box follows the bar even while previews are suppressed, because saving reads the
    // box.
    QLineEdit *box = moved == ScbR3 ? EdR3 : moved == ScbG3 ? EdG3 : EdB3;
    box->setText(QString::number(moved->value()));
    if (!m_suppressPreview)
        PreviewSolderBackground();
}

// Starts no preview, since the threshold is not among the preview's inputs.
void TFrmBackParaSet::ScbCuFgyzChange()
{
    EdCuFgyz->setText(QString::number(ScbCuFgyz->value()));
}

void TFrmBackParaSet::PreviewSolderBackground()
{
    if (!gSideDataManage)
        return;
    // The side's own BackColors record is passed in, not a copy held by the dialog, which is why
    // closeEvent has to reload it. The picture is the kept sample of set 3, so moving a bar works
    // from the unchanged sample each time.
    m_preview = SideColourRules::PreviewSolderBackground(m_pictures[2], gSideDataManage->CopperRef,
                                                         gSideDataManage->BackColors, ScbR3->value(),
                                                         ScbG3->value(), ScbB3->value());
    ShowSamplePicture(Img3, m_preview);
}

bool TFrmBackParaSet::Button1Click()
{
    const QString fileName = TheDialogs().ChooseOpenFile(
        QString(), gAppPath, QStringLiteral("All (*.jpg *.bmp);;JPEG Image File (*.jpg);;Bitmaps (*.bmp)"));
    if (fileName.isEmpty())
        return false;
    // Loaded into a local picture first, so a file that cannot be read leaves the current sample
    // of set 3 in place.
    Bitmap24 picture;
    if (!SideColourRules::LoadPictureFile(fileName, picture)) {
        gPublicFunc.ShowDialog(FormatMessage(Msg("S4009"), {QDir::toNativeSeparators(fileName)}),
                               kDialogError, true);
        return false;
    }
    // From here a file picture takes the same path as a sample from the mark box.
    DefineSet(3, picture);
    return true;
}

// Checks all nine texts before anything is written, then saves the ten values together.
bool TFrmBackParaSet::BtnSaveCuParaClick()
{
    QStringList boxes;
    for (int i = 0; i < 9; ++i)
        boxes << ColourBox(i)->text();
    BackColorValues values{};
    int bad = -1;
    if (!SideColourRules::ReadBackColourBoxes(boxes, ScbCuFgyz->value(), values, bad)) {
        gPublicFunc.ShowDialog(Msg("S2358"), kDialogWarning, true);
        // The index of the offending box puts the cursor where the user has to correct; -1 means
        // that no single box was named.
        if (bad >= 0)
            ColourBox(bad)->setFocus();
        return false;
    }
    // This text is shown when there is no side table: the test below then stops before
    // SaveBackColors, which otherwise gets the string to report its own failure.
    QString error = QStringLiteral("No program side");
    TdsProgSide *sides = gSideDataManage ? gSideDataManage->ProgSide.get() : nullptr;
    if (!sides || !SideColourRules::SaveBackColors(*sides, CBSide->currentText(), values, error)) {
        gPublicFunc.ShowDialog(error, kDialogError, true);
        return false;
    }
    gPublicFunc.ShowTimedMessage(QStringLiteral("OK"));
    // Comes after the row is written, since closeEvent reads the row back into the shared record.
    close();
    return true;
}

void TFrmBackParaSet::BtnCancel1Click()
{
    // Nothing needs undoing here, because closeEvent drops the previewed values for this way out
    // too.
    close();
}

/*
 * Builds the settings dialog from the table ReviewSettingKeys instead of by hand: the type of a
 * key's member picks its control, and its page picks the tab. The constructor loads Settings,
 * makes the controls, captions them and then fills them in. OK goes the other way, from controls
 * to Settings to the file. The map m_editors, filled while building, ties these passes together,
 * so a key's control type and the later casts must agree.
 */
#include "results/FrmSetup.h"
#include "results/FormTexts.h"

#include "foundation/BaseForm.h"
#include "foundation/NamedWidget.h"
#include "foundation/WidgetHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "results/FrmRcvIP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Captions of the dialog, of its pages (Page<n>) and of every key (by its spelling).
const FormText kTexts[] = {
    {"Caption", {"SPC设置", "SPC Settings", "SPC設定", "SPC設定"}},
    {"Page0", {"保存", "Saving", "保存", "保存"}},
    {"Page1", {"输出文件", "Export", "輸出檔案", "出力ファイル"}},
    {"Page2", {"浏览", "Review", "瀏覽", "閲覧"}},
    {"Page3", {"报警", "Warnings", "警報", "警告"}},
    {"Page4", {"中心报表", "Central report", "中心報表", "集中レポート"}},
    {"Page5", {"路径", "Folders", "路徑", "フォルダ"}},
    {"Page6", {"工单", "Work order", "工單", "作業指示"}},
    {"Page7", {"窗口布局", "Layout", "視窗佈局", "レイアウト"}},
    {"OK", {"确定", "OK", "確定", "OK"}},
    {"Cancel", {"取消", "Cancel", "取消", "キャンセル"}},
    {"RcvIP", {"接收端地址...", "Partner addresses...", "接收端位址...", "受信先アドレス..."}},
    {"SPCDbSetup", {"数据库设置", "Database setup", "資料庫設定", "データベース設定"}},
    {"Language", {"语言", "Language", "語言", "言語"}},
    {"AutoBakup", {"自动备份", "Auto backup", "自動備份", "自動バックアップ"}},
    {"BakPath", {"备份路径", "Backup folder", "備份路徑", "バックアップフォルダ"}},
    {"SaveFail", {"Save File fail!", "Save File fail!", "Save File fail!", "Save File fail!"}},
    {"Choice0", {"不输出", "None", "不輸出", "出力しない"}},
    {"Choice10", {"数据库文件 (MdbFileName)", "Database file (MdbFileName)", "資料庫檔案 (MdbFileName)",
                  "データベースファイル (MdbFileName)"}},
    {"SaveToDB", {"保存到SPC数据库", "Save to the SPC database", "保存到SPC資料庫", "SPCデータベースに保存"}},
    {"NotSaveFalseNg", {"保存误判元件", "Save false calls too", "保存誤判元件", "誤判定部品も保存"}},
    {"MultiBlockSaveOne", {"多连板保存为一条", "Save a panel as one row", "多連板保存為一條", "多面取りを1行で保存"}},
    {"AutoSave", {"自动保存", "Save automatically", "自動保存", "自動保存"}},
    {"NotAutoSaveNg", {"NG板不自动保存", "Do not save NG boards automatically", "NG板不自動保存",
                       "NG基板は自動保存しない"}},
    {"SavePass", {"保存良品 (显示NG/OK筛选)", "Save passed boards (NG/OK filter)", "保存良品 (顯示NG/OK篩選)",
                  "良品も保存 (NG/OKフィルタ)"}},
    {"SendSignal", {"检查后发送结果信号", "Result signal after review", "檢查後發送結果訊號", "確認後に結果信号を送る"}},
    {"SendAfterBrowse", {"检查后通知条码", "Barcode notice after review", "檢查後通知條碼", "確認後にバーコードを通知"}},
    {"NetIP", {"接收端IP", "Partner address", "接收端IP", "受信先IP"}},
    {"SaveCsv", {"输出文件", "Write the export file", "輸出檔案", "出力ファイルを書く"}},
    {"CsvFormat", {"输出格式", "Export format", "輸出格式", "出力形式"}},
    {"Csvpath", {"输出路径", "Export folder", "輸出路徑", "出力フォルダ"}},
    {"MdbFileName", {"数据库文件", "Database file", "資料庫檔案", "データベースファイル"}},
    {"ExportEncoding", {"文件编码", "File encoding", "檔案編碼", "文字コード"}},
    {"DBName", {"数据库名", "Database name", "資料庫名", "データベース名"}},
    {"UseAcbeDll", {"使用外部库", "Use the external library", "使用外部庫", "外部ライブラリを使う"}},
    {"NgPrintImg", {"打印图片", "Print with picture", "列印圖片", "画像付きで印刷"}},
    {"MultiRecordViewFlag", {"每连板一条记录", "One review row per block", "每連板一條記錄", "ブロックごとに1行"}},
    {"NumberKeyPageUp", {"数字键翻页", "Number keys turn pages", "數字鍵翻頁", "数字キーでページ送り"}},
    {"PageInterval", {"翻页间隔 (ms)", "Page key interval (ms)", "翻頁間隔 (ms)", "ページキー間隔 (ms)"}},
    {"CtrlToNext", {"Ctrl键到下一块板", "Ctrl goes to the next board", "Ctrl鍵到下一塊板", "Ctrlで次の基板へ"}},
    {"GotoNowRecord", {"转到当前记录", "Go to the newest row", "轉到當前記錄", "最新の行へ移動"}},
    {"NextBoardHint", {"下一块板提示", "Next-board hint", "下一塊板提示", "次の基板の確認"}},
    {"NotDispCheck", {"保存后移除记录", "Remove rows once saved", "保存後移除記錄", "保存後に行を削除"}},
    {"OnlyDispOKNg", {"只显示确认的NG", "Show confirmed NG only", "只顯示確認的NG", "確定NGのみ表示"}},
    {"RightAlignmentBzImg", {"标准图右对齐", "Standard picture on the right", "標準圖右對齊", "標準画像を右寄せ"}},
    {"CompNotEnlarge", {"元件图不放大", "Do not enlarge components", "元件圖不放大", "部品画像を拡大しない"}},
    {"JtImgFromNgTable", {"从NG文件读取截图", "Field pictures from the NG file", "從NG檔案讀取截圖",
                          "NGファイルの画像を使う"}},
    {"DispErrBarCode", {"显示条码图片", "Show the barcode picture", "顯示條碼圖片", "バーコード画像を表示"}},
    {"DispOKNGpcb", {"显示OK/NG板数", "Show OK/NG board counts", "顯示OK/NG板數", "OK/NG基板数を表示"}},
    {"DispPCBZtl", {"显示板直通率", "Show the board pass rate", "顯示板直通率", "基板直行率を表示"}},
    {"DispTestButton", {"显示测试按钮", "Show the test buttons", "顯示測試按鈕", "テストボタンを表示"}},
    {"InputCodeBeforeTest", {"测试前输入条码", "Barcode before each test", "測試前輸入條碼", "検査前にバーコード入力"}},
    {"RsFlag", {"复判站接收", "Review-station intake", "複判站接收", "確認ステーション受信"}},
    {"ReserveRecCount", {"清除时保留记录数", "Rows kept when cleared", "清除時保留記錄數", "クリア時に残す行数"}},
    {"OpenWarning", {"打开重复不良报警", "Repeat-defect warnings", "打開重複不良警報", "繰り返し不良の警告"}},
    {"TestNGWarning", {"按测试NG计数", "Count every inspected NG", "按測試NG計數", "検査NGごとに数える"}},
    {"LocWarning", {"按位置计数", "Count by location", "按位置計數", "位置で数える"}},
    {"SingleOverTheMark", {"连续不良上限", "Consecutive defects limit", "連續不良上限", "連続不良の上限"}},
    {"SingleAllOverTheMark", {"累计不良上限", "Total defects limit", "累計不良上限", "累計不良の上限"}},
    {"NgOverTheMark", {"不良率上限 (%)", "NG rate limit (%)", "不良率上限 (%)", "不良率の上限 (%)"}},
    {"HqmFlag", {"中心报表", "Central report", "中心報表", "集中レポート"}},
    {"EveryhouseDown", {"每小时上传", "Upload every interval", "每小時上傳", "定期アップロード"}},
    {"ServerIP", {"服务器地址", "Server address", "伺服器位址", "サーバーアドレス"}},
    {"UploadInterval", {"上传间隔 (分钟)", "Upload interval (minutes)", "上傳間隔 (分鐘)", "アップロード間隔 (分)"}},
    {"Path", {"NG文件路径", "NG file folder", "NG檔案路徑", "NGファイルフォルダ"}},
    {"NgSaveProgNameDir", {"按程序名建目录", "Folder per program", "按程式名建目錄", "プログラム名のフォルダ"}},
    {"NgImgPath", {"NG图片路径", "NG picture folder", "NG圖片路徑", "NG画像フォルダ"}},
    {"SavePubNg", {"保存到共享目录", "Copy to the shared folder", "保存到共用目錄", "共有フォルダへコピー"}},
    {"PubNgPath", {"共享目录", "Shared NG folder", "共用目錄", "共有NGフォルダ"}},
    {"WorkingPaper", {"工单", "Working Order", "工單", "作業指示"}},
    {"Station", {"站别", "Station", "站別", "ステーション"}},
    {"Line", {"线别", "Line", "線別", "ライン"}},
    {"EmpID", {"工号", "Operator ID", "工號", "社員番号"}},
    {"ToolPanelWidth", {"工具栏宽度", "Tool panel width", "工具列寬度", "ツールパネルの幅"}},
    {"PcbPanelHeight", {"板图高度", "Board panel height", "板圖高度", "基板パネルの高さ"}},
    {"NgWindowHeight", {"窗口高度", "Window height", "視窗高度", "ウィンドウの高さ"}},
    {"NgWindowWidth", {"窗口宽度", "Window width", "視窗寬度", "ウィンドウの幅"}},
};

// The CsvFormat of each choice of the export box: none, the CSV writers, the text writers, XML, the
// database file.
constexpr int kChoiceFormats[kCsvFormatChoices] = {1, 0, 5, 6, 2, 3, 4, 7, 9, 10, 8};
// The choices' captions apart from the first and last (language-neutral: the writer and its file).
const char *const kChoiceNames[kCsvFormatChoices] = {
    nullptr,
    "CSV 1 (<barcode>.CSV)",
    "CSV 3 (<computer>_NOLOT_<panel>_<program>_<side>_<time>.CSV)",
    "CSV 4 (<barcode>.CSV)",
    "TXT 1 (<barcode>_<time><side>.Txt)",
    "TXT 2 (<barcode>.Txt)",
    "TXT 3 (PcbM.Txt, PcbNgD.Txt)",
    "TXT 4 (<barcode>.Txt)",
    "TXT 5 (<barcode>_<time> for AOI_pass.txt / fail.txt)",
    "XML (<date>_<time>_<panel>.xml)",
    nullptr,
};

} // namespace

// Turns a combo box index into the number stored in the settings. Choice 4 reads kChoiceFormats[4]
// and gives 2, and choice 10 gives 8. An index of -1, which a combo box reports when nothing is
// selected, gives 1.
int CsvFormatOfChoice(int choice)
{
    return choice >= 0 && choice < kCsvFormatChoices ? kChoiceFormats[choice] : kChoiceFormats[0];
}

// Searches the same table backwards. This is a true inverse because the table holds the numbers 0
// to 10 once each: format 9 is found at index 8. A stored number that is not in the table, such as
// 42, shows as choice 0 and is therefore written back as 1 on OK.
int ChoiceOfCsvFormat(int csvFormat)
{
    for (int i = 0; i < kCsvFormatChoices; ++i)
        if (kChoiceFormats[i] == csvFormat)
            return i;
    return 0;
}

// Looks the id up in kTexts for the active language. Retranslate passes setting keys in directly,
// so a new key needs a row there, spelled the same way, to get its caption.
QString TFrm_Setup::Text(const QString &id) const
{
    return FormTextOrId(kTexts, id, siLang1->ActiveLanguage());
}

// Settings is loaded in the initializer list, before any control exists; the controls receive its
// values only in the last step, ShowSettings.
TFrm_Setup::TFrm_Setup(bool inMachineProgram, QWidget *parent)
    : QDialog(parent), InMachineProgram(inMachineProgram), Settings(LoadReviewSettings())
{
    setObjectName(QStringLiteral("Frm_Setup"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    auto *root = new QVBoxLayout(this);
    PageControl1 = Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);

    // forms is indexed by a key's page without a check, so Layout has to stay the highest page
    // number. A page added after it would need this line changed as well as a Page caption in
    // kTexts.
    constexpr int pages = ReviewSettingKey::Layout + 1;
    QFormLayout *forms[pages];
    for (int p = 0; p < pages; ++p) {
        auto *scroll = new QScrollArea(PageControl1);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *page = new QWidget(scroll);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(p));
        forms[p] = new QFormLayout(page);
        forms[p]->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        // The form layout is already installed on the page at this point. QScrollArea needs that:
        // a layout added after setWidget would leave the page invisible.
        scroll->setWidget(page);
        // The tab starts without a caption; Retranslate sets it from the text Page plus the tab's
        // index, so tabs must be added in page order.
        PageControl1->addTab(scroll, QString());
    }
    // One pass makes a control for each key, named by a prefix and the key: Cb_ for a check box,
    // Se_ for a spin box, Edt_ for a line edit. The export combo box has its own fixed name.
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        const QString key = QString::fromLatin1(k.key);
        QWidget *page = forms[k.page]->parentWidget();
        QWidget *editor = nullptr;
        QLabel *label = nullptr;
        // A check box carries its own caption and takes the whole row, so it gets no entry in
        // m_labels. Retranslate finds it through m_editors instead.
        if (std::holds_alternative<bool ReviewSettings::*>(k.member)) {
            editor = Named<QCheckBox>(page, QStringLiteral("Cb_") + key);
            forms[k.page]->addRow(editor);
        } else {
            // This test has to come before the one for int. CsvFormat is an int member too, and
            // would otherwise get a plain spin box showing the raw number.
            if (key == QLatin1String("CsvFormat")) {
                CbCsvFormat = Named<QComboBox>(page, QStringLiteral("CbCsvFormat"));
                // The entries are added empty so that the indexes 0 to 10 exist; Retranslate
                // supplies their texts.
                for (int i = 0; i < kCsvFormatChoices; ++i)
                    CbCsvFormat->addItem(QString());
                editor = CbCsvFormat;
            } else if (std::holds_alternative<int ReviewSettings::*>(k.member)) {
                auto *spin = Named<QSpinBox>(page, QStringLiteral("Se_") + key);
                // The default range of a spin box ends at 99 and would cut larger settings. A
                // negative value from the file is shown as 0, and so stored as 0 on OK.
                spin->setRange(0, std::numeric_limits<int>::max());
                editor = spin;
            } else if (std::holds_alternative<double ReviewSettings::*>(k.member)) {
                auto *spin = Named<QDoubleSpinBox>(page, QStringLiteral("Se_") + key);
                spin->setRange(0, 1000000);
                // Values are rounded to two decimals when shown, and the rounded number is what OK
                // stores: 1.239 becomes 1.24.
                spin->setDecimals(2);
                editor = spin;
            } else {
                editor = Named<QLineEdit>(page, QStringLiteral("Edt_") + key);
            }
            label = Named<QLabel>(page, QStringLiteral("Lbl_") + key);
            label->setBuddy(editor);
            forms[k.page]->addRow(label, editor);
            m_labels.insert(key, label);
        }
        // ShowSettings and ReadControls fetch the control from here and cast it with static_cast,
        // going by the member's type. Whoever changes the control made for a type must change both
        // methods too.
        m_editors.insert(key, editor);
    }
    // DispTestButton must remain a key with a bool member: the cast gives null for anything else,
    // and the next line uses the pointer. Hiding the box does not take it out of m_editors, so
    // outside the machine program its value is still loaded and written back unchanged.
    Cb_DispTestButton = qobject_cast<QCheckBox *>(m_editors.value(QStringLiteral("DispTestButton")));
    Cb_DispTestButton->hide(); // shown by the machine program

    QFormLayout *folders = forms[ReviewSettingKey::Folders];
    QWidget *folderPage = folders->parentWidget();
    LblPathHint = Named<QLabel>(folderPage, QStringLiteral("LblPathHint"));
    LblPathHint->setWordWrap(true);
    LblPathHint->setStyleSheet(QStringLiteral("color: red"));
    LblPathHint->hide();
    // Puts the hint right below the first key of the folder page, so its place depends on the
    // order of the keys in the table.
    folders->insertRow(1, LblPathHint);
    // These controls are made outside the key loop and are not in m_editors, so loading and saving
    // pass them by and Retranslate has to caption them by name.
    LblAutoBakup = Named<QLabel>(folderPage, QStringLiteral("LblAutoBakup"));
    CB_AutoBakup = Named<QCheckBox>(folderPage, QStringLiteral("CB_AutoBakup"));
    Edt_BakPath = Named<QLineEdit>(folderPage, QStringLiteral("Edt_BakPath"));
    folders->addRow(CB_AutoBakup);
    folders->addRow(LblAutoBakup, Edt_BakPath);
    // No setting of the review keeps a backup: the controls stay hidden.
    for (QWidget *w : {static_cast<QWidget *>(LblAutoBakup), static_cast<QWidget *>(CB_AutoBakup),
                       static_cast<QWidget *>(Edt_BakPath)})
        w->hide();

    QFormLayout *save = forms[ReviewSettingKey::Save];
    QWidget *savePage = save->parentWidget();
    BtnRcvIP = Named<QPushButton>(savePage, QStringLiteral("BtnRcvIP"));
    save->addRow(BtnRcvIP);
    // The partner dialog is made anew for each click and runs modally. It takes the language and
    // font in force at that moment, so a SetLanguage call made after construction reaches it as
    // well.
    connect(BtnRcvIP, &QPushButton::clicked, this, [this] {
        TFrmRcvIP partners(this);
        partners.SetLanguage(siLang1->ActiveLanguage(), font());
        partners.exec();
    });
    SPCDbSetup = Named<QPushButton>(savePage, QStringLiteral("SPCDbSetup"));
    save->addRow(SPCDbSetup);
    RadioGroup1 = Named<QGroupBox>(savePage, QStringLiteral("RadioGroup1"));
    auto *languages = new QHBoxLayout(RadioGroup1);
    // The languages are named in their own script, whatever the active language, which is why
    // these captions are not in kTexts and Retranslate leaves them alone.
    for (const char *name : {"简体中文", "English", "繁體中文", "日本語"})
        languages->addWidget(new QRadioButton(QString::fromUtf8(name), RadioGroup1));
    save->addRow(RadioGroup1);

    WidgetHelpers::AddOkCancelRow(this, root, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    if (InMachineProgram)
        Cb_DispTestButton->show();
    // The global language is used only if it lies in 1 to 4; otherwise the dialog starts in
    // language 1 until SetLanguage is called.
    siLang1->SetActiveLanguage(gLanguage.load() >= 1 && gLanguage.load() <= 4 ? gLanguage.load() : 1);
    // Retranslate and ShowSettings go through the maps, the combo box and the buttons without null
    // checks, so they must stay behind the creation of the last control.
    Retranslate();
    ShowSettings();
}

// The font is set before Retranslate because that method measures the pages; the other way round,
// the minimum width would belong to the old font.
void TFrm_Setup::SetLanguage(int language, const QFont &font)
{
    siLang1->SetActiveLanguage(language);
    setFont(font);
    Retranslate();
}

// Works in both directions: an empty hint hides the label and makes the folder editable again. The
// field becomes read-only rather than disabled, so its text can still be selected and copied, and
// ReadControls still reads it.
void TFrm_Setup::SetPathHint(const QString &hint)
{
    LblPathHint->setText(hint);
    LblPathHint->setVisible(!hint.isEmpty());
    if (auto *path = qobject_cast<QLineEdit *>(Editor(QStringLiteral("Path"))))
        path->setReadOnly(!hint.isEmpty());
}

// Renews the captions and then the window's minimum width, which depends on them. It does not
// touch the values in the controls, so the language can change while the user is editing.
void TFrm_Setup::Retranslate()
{
    setWindowTitle(Text(QStringLiteral("Caption")));
    for (int p = 0; p < PageControl1->count(); ++p)
        PageControl1->setTabText(p, Text(QStringLiteral("Page%1").arg(p)));
    // Only check boxes are captioned in this loop; spin boxes, line edits and the combo box get
    // theirs through the labels in the next one.
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        if (auto *check = qobject_cast<QCheckBox *>(it.value()))
            check->setText(Text(it.key()));
    }
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        it.value()->setText(Text(it.key()));
    // A null name means that the caption is translated. Index 1 shows the fixed name "CSV 1
    // (<barcode>.CSV)", while index 10 has no name and so uses the text Choice10. Replacing item
    // texts leaves the selected index alone.
    for (int i = 0; i < kCsvFormatChoices; ++i)
        CbCsvFormat->setItemText(i, kChoiceNames[i] ? QString::fromLatin1(kChoiceNames[i])
                                                    : Text(QStringLiteral("Choice%1").arg(i)));
    BtnRcvIP->setText(Text(QStringLiteral("RcvIP")));
    SPCDbSetup->setText(Text(QStringLiteral("SPCDbSetup")));
    RadioGroup1->setTitle(Text(QStringLiteral("Language")));
    CB_AutoBakup->setText(Text(QStringLiteral("AutoBakup")));
    LblAutoBakup->setText(Text(QStringLiteral("BakPath")));
    BitBtn1->setText(Text(QStringLiteral("OK")));
    BitBtn2->setText(Text(QStringLiteral("Cancel")));
    // Wide enough for the widest page in this language and font, so no caption is cut off; the
    // pages scroll downwards only.
    int widest = 0;
    for (int p = 0; p < PageControl1->count(); ++p)
        if (auto *scroll = qobject_cast<QScrollArea *>(PageControl1->widget(p)))
            widest = std::max(widest, scroll->widget()->minimumSizeHint().width());
    // Adds the width of the vertical scroll bar and 48 pixels for what surrounds the page. With a
    // widest page of 500 and a bar of 16, the minimum width becomes 564.
    const int extra = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 48;
    setMinimumWidth(widest + extra);
    // Only ever enlarges the window: a size the user has dragged wider or higher is kept, and a
    // change to a language with shorter captions does not shrink it.
    resize(std::max(width(), minimumWidth()), std::max(height(), 560));
}

// Copies Settings into the controls. Each key holds a pointer to a member of ReviewSettings, and
// std::visit calls the lambda with that pointer in its real type.
void TFrm_Setup::ShowSettings()
{
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        QWidget *editor = Editor(QString::fromLatin1(k.key));
        std::visit(
            [&](auto member) {
                // The type of the value selects one branch at compile time, so the others are not
                // even instantiated. The cast in that branch is valid because the constructor
                // chose the control by the same type.
                const auto &value = Settings.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    static_cast<QCheckBox *>(editor)->setChecked(value);
                else if constexpr (std::is_same_v<T, int>) {
                    // Two kinds of control serve int members, so the type alone does not decide
                    // here; comparing with CbCsvFormat tells them apart.
                    if (editor == CbCsvFormat)
                        CbCsvFormat->setCurrentIndex(ChoiceOfCsvFormat(value));
                    else
                        static_cast<QSpinBox *>(editor)->setValue(value);
                } else if constexpr (std::is_same_v<T, double>)
                    static_cast<QDoubleSpinBox *>(editor)->setValue(value);
                else
                    static_cast<QLineEdit *>(editor)->setText(value);
            },
            k.member);
    }
}

// The reverse of ShowSettings, with the same branches in the same order; a new member type needs a
// branch in both. Texts lose their outer spaces. The folder members pass through SettingsFolder
// after the loop, since the loop has just overwritten them with the raw text of the fields.
void TFrm_Setup::ReadControls()
{
    for (const ReviewSettingKey &k : ReviewSettingKeys()) {
        QWidget *editor = Editor(QString::fromLatin1(k.key));
        std::visit(
            [&](auto member) {
                auto &value = Settings.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = static_cast<QCheckBox *>(editor)->isChecked();
                else if constexpr (std::is_same_v<T, int>) {
                    // The combo box yields a position, not a format, so it is translated: position
                    // 2 is stored as 5.
                    value = editor == CbCsvFormat ? CsvFormatOfChoice(CbCsvFormat->currentIndex())
                                                  : static_cast<QSpinBox *>(editor)->value();
                } else if constexpr (std::is_same_v<T, double>)
                    value = static_cast<QDoubleSpinBox *>(editor)->value();
                else
                    value = static_cast<QLineEdit *>(editor)->text().trimmed();
            },
            k.member);
    }
    // The folders as the review reads them back.
    Settings.PubNgPath = SettingsFolder(Settings.PubNgPath);
    Settings.NgImgPath = SettingsFolder(Settings.NgImgPath);
    Settings.NgDataPath = SettingsFolder(Settings.NgDataPath);
}

// Nothing else in this class changes Settings after loading, so Cancel leaves it as it was read.
// If writing fails, Settings already holds the new values and the controls keep theirs, so OK can
// simply be pressed again.
bool TFrm_Setup::BitBtn1Click()
{
    ReadControls();
    if (!SaveReviewSettings(Settings)) {
        TheDialogs().ShowDialog(Text(QStringLiteral("SaveFail")), kDialogError, true);
        return false;
    }
    accept();
    return true;
}

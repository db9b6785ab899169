// The texts of the main window in the four interface languages: the captions of its actions (by
// action name), its pages and menus, and the placeholder windows of work still to come.

#include "editor/MainActions.h"

namespace {

// One row of the text table: an id and its four texts. The rows hold plain pointers to string
// literals, so the table owns no memory and its texts last as long as the program. Nothing is
// converted to QString until a lookup asks for it.
struct WindowText
{
    // Compared as a whole and case-sensitively. For actions it has to equal the name the caller
    // looks up, so renaming an action without its row here leaves it with an empty caption.
    const char *id;
    const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
};

// The order of the four texts in a row is fixed by Column: language 1 reads the first, language 4
// the last. A new row therefore needs all four in that order, since a text left out at the end
// would be a null pointer and read as empty. The order of the rows matters only to TextIds and
// when two rows share an id, where Text gives the first. An ampersand as in "(&U)" marks the
// shortcut letter when Qt shows the text in a menu, so it belongs to the caption and has to be
// kept in translations. The language entries read the same in each column.
const WindowText kTexts[] = {
    {"ActFileNew", {"新建程序", "New Program", "新建程式", "新規プログラム"}},
    {"ActFileSave", {"保存程序", "Save Program", "儲存程式", "プログラム保存"}},
    {"ActFileLoad", {"程序装载", "Load Program", "程式載入", "プログラム読込"}},
    {"ActFileReload", {"再次装载", "Reload", "再次載入", "再読込"}},
    {"ActFileSaveAs", {"另存为", "Save As", "另存為", "名前を付けて保存"}},
    {"ActFileExport", {"导出程序", "Export Program", "匯出程式", "プログラム書出"}},
    {"ActFileImport", {"导入程序", "Import Program", "匯入程式", "プログラム取込"}},
    {"ActFileImportCad", {"CAD数据导入", "Import CAD Data", "CAD資料匯入", "CADデータ取込"}},
    {"ActFileExportPublicStandard", {"管理公用标准", "Public Standards", "管理公用標準", "共通標準の管理"}},
    {"ActFileImportPublicStandard",
     {"导入公用标准", "Import Public Standards", "匯入公用標準", "共通標準の取込"}},
    {"ActFileClose", {"退出程序", "Exit", "退出程式", "終了"}},
    {"ActFileNgCheck", {"测试结果检测", "Review Test Results", "測試結果檢測", "検査結果の確認"}},
    {"ActFileModiProgName", {"程序改名", "Rename Program", "程式改名", "プログラム名変更"}},
    {"ActFileProgType", {"客户资料设定", "Customer Types", "客戶資料設定", "顧客情報設定"}},
    {"ActFileSaveToLocal", {"本地暂存", "Save Locally", "本地暫存", "ローカル保存"}},
    {"ActFileLoadFromLocal", {"本地装载", "Load Local Copy", "本地載入", "ローカル読込"}},
    {"ActFileExportCad",
     {"导出元件数据(NC DATA)", "Export NC Data", "匯出元件資料(NC DATA)", "部品データ書出(NC DATA)"}},
    {"ActFileCADLink", {"CAD标准链接", "CAD Standard Link", "CAD標準連結", "CAD標準リンク"}},
    {"ActFileDelete", {"删除程序", "Delete Program", "刪除程式", "プログラム削除"}},
    {"ActFileUniteProg", {"合并程序", "Merge Programs", "合併程式", "プログラム結合"}},
    {"ActEditProgSeting", {"程序面设置", "Program Sides", "程式面設定", "プログラム面設定"}},
    {"ActEditMakeMiniature", {"制作缩略图", "Make Thumbnail", "製作縮略圖", "サムネイル作成"}},
    {"ActEditSetMark", {"Mark设置", "Mark Setting", "Mark設定", "マーク設定"}},
    {"ActEditClearElement", {"清空元件(&U)", "Clear Components(&U)", "清空元件(&U)", "部品クリア(&U)"}},
    {"ActEditNormalPicLib",
     {"编辑标准图库(&W)", "Standard Image Lib(&W)", "編輯標準圖庫(&W)", "標準画像ライブラリ(&W)"}},
    {"ActEditOptimizeCamera", {"镜头优化", "Optimize Camera Path", "鏡頭優化", "カメラ経路最適化"}},
    {"ActEditMarkCheck", {"Mark较正", "Mark Correction", "Mark校正", "マーク補正"}},
    {"ActEditViewComp", {"显示元件", "Show Components", "顯示元件", "部品表示"}},
    {"ActEditProgFlag", {"程序面标识设置", "Side Flag Setting", "程式面標識設定", "面識別設定"}},
    {"ActEditFlagCheck", {"换面标识验证", "Side Flag Check", "換面標識驗證", "面識別確認"}},
    {"ActEditBlock", {"块设置", "Blocks", "塊設定", "ブロック設定"}},
    {"ActEditNcCompOperate", {"元件批量操作", "Component Batch Operations", "元件批量操作", "部品一括操作"}},
    {"ActEditProgRotate", {"程序旋转", "Rotate Program", "程式旋轉", "プログラム回転"}},
    {"ActEditCuPara", {"铜箔参数设置", "Copper Parameters", "銅箔參數設定", "銅箔パラメータ"}},
    {"ActEditSnParaSet",
     {"设定锡膏分割参数", "Solder Paste Parameters", "設定錫膏分割參數", "はんだペーストパラメータ"}},
    {"ActEditBackParaSet",
     {"设定基板底色参数", "Board Colour Parameters", "設定基板底色參數", "基板地色パラメータ"}},
    {"ActTest", {"测试", "Test", "測試", "検査"}},
    {"ActTestSetMode", {"模式设置", "Mode Setting", "模式設定", "モード設定"}},
    {"ActTestStep", {"单步测试", "Step Test", "單步測試", "ステップ検査"}},
    {"ActLocalCheck", {"NG AOI 查看", "NG AOI Review", "NG AOI 查看", "NG AOI 確認"}},
    {"ActSPCCheck", {"NG SPC 查看", "NG SPC Review", "NG SPC 查看", "NG SPC 確認"}},
    {"ActTestSaveBoardAgain",
     {"重新保存测试结果", "Save Board Result Again", "重新儲存測試結果", "検査結果の再保存"}},
    {"ActTestDiscardBoard",
     {"放弃未保存的测试结果", "Discard Unsaved Board Result", "放棄未儲存的測試結果",
      "未保存の検査結果を破棄"}},
    {"ActSetSystem", {"系统设置", "System Setting", "系統設定", "システム設定"}},
    {"ActSetCameraDemarcate", {"摄像头标定", "Camera Calibration", "攝像頭標定", "カメラ校正"}},
    {"ActSetLightSourceTest", {"光源亮度检测", "Light Source Test", "光源亮度檢測", "光源輝度検査"}},
    {"ActSetCameraHeight", {"调整相机高度", "Camera Height", "調整相機高度", "カメラ高さ調整"}},
    {"ActCtrMachineReset", {"机器复位", "Machine Reset", "機器復位", "機械リセット"}},
    {"ActCtrBackOrigin", {"回坐标原点", "Go to Origin", "回座標原點", "原点へ移動"}},
    {"ActCtrBackPcbLoadPoint", {"回PCB加载点", "Go to Load Point", "回PCB載入點", "基板投入位置へ"}},
    {"ActCtrStop", {"停止运动", "Stop Motion", "停止運動", "動作停止"}},
    {"ActOtherShowPlus", {"显示十字", "Show Cross", "顯示十字", "十字表示"}},
    {"ActOtherPlusColor", {"十字颜色", "Cross Colour", "十字顏色", "十字の色"}},
    {"ActOtherShowPicRealTime", {"实时显示图像", "Live Picture", "即時顯示影像", "ライブ画像"}},
    {"ActOtherPickPic", {"抓取一副图像", "Grab Picture", "擷取一幅影像", "画像取込"}},
    {"ActOtherLoadPic", {"调入图像", "Load Picture", "調入影像", "画像読込"}},
    {"ActOtherSavePic", {"保存图像", "Save Picture", "儲存影像", "画像保存"}},
    {"ActOtherChangePassword", {"更改编辑密码", "Change Password", "更改編輯密碼", "パスワード変更"}},
    {"ActOtherChangeEditMode", {"重新登录", "Log In Again", "重新登入", "再ログイン"}},
    {"ActOtherLangChn",
     {"简体中文(Simple Chinese)", "简体中文(Simple Chinese)", "简体中文(Simple Chinese)",
      "简体中文(Simple Chinese)"}},
    {"ActOtherLangEng", {"英文(English)", "英文(English)", "英文(English)", "英文(English)"}},
    {"ActOtherDBManage", {"系统维护", "Maintenance", "系統維護", "システム保守"}},
    {"ActOtherGenRightItem", {"生成权限功能项", "Build Rights Items", "生成權限功能項", "権限項目の生成"}},
    {"ActOtherRight", {"权限管理", "Rights", "權限管理", "権限管理"}},
    {"ActOtherMachineCheck", {"机器检测", "Machine Check", "機器檢測", "機械チェック"}},
    {"ActClearTotalTime",
     {"清除测试汇总时间", "Clear Total Test Time", "清除測試匯總時間", "検査合計時間クリア"}},
    {"ActOtherOper", {"操作员设置", "Operators", "操作員設定", "オペレータ設定"}},
    {"ActMainAbout", {"关于", "About", "關於", "バージョン情報"}},
    {"ActFile", {"文件", "File", "檔案", "ファイル"}},
    {"ActEdit", {"编辑", "Edit", "編輯", "編集"}},
    {"ActTest0", {"测试", "Test", "測試", "検査"}},
    {"ActSystem", {"系统设置", "Setting", "系統設定", "システム設定"}},
    {"ActMovement", {"运动控制", "Motion", "運動控制", "動作制御"}},
    {"ActOther", {"其他", "Other", "其他", "その他"}},
    {"ActCompType", {"元件类别建立", "Component Types", "元件類別建立", "部品種類作成"}},
    {"ActCompLib", {"元件库操作", "Component Library", "元件庫操作", "部品ライブラリ"}},
    {"NLoadOlpPic", {"调入离线编程图", "Load Offline Pictures", "調入離線編程圖", "オフライン画像読込"}},
    {"NOlpDebug", {"离线调试", "Offline Debugging", "離線調試", "オフラインデバッグ"}},
    {"MenuMakeMiniature", {"创建缩略图", "Make Thumbnail", "建立縮略圖", "サムネイル作成"}},
    {"MenuFlagCheck", {"程序面标识验证", "Side Flag Check", "程式面標識驗證", "面識別確認"}},
    {"MenuLanguage",
     {"语言选择(Language)", "语言选择(Language)", "语言选择(Language)", "语言选择(Language)"}},
    {"TsProgGroup", {"程序组", "Programs", "程式組", "プログラム"}},
    {"TsMiniature", {"缩略图窗口", "Thumbnail", "縮略圖視窗", "サムネイル"}},
    {"TsData", {"数据窗口", "Data", "資料視窗", "データ"}},
    {"TsStandardLib", {"元件标准", "Standards", "元件標準", "部品標準"}},
    {"TsCheck", {"检测窗口", "Machine", "檢測視窗", "機械状態"}},
    {"TsResult", {"测试结果", "Results", "測試結果", "検査結果"}},
    {"ResultPanel", {"检测", "Inspection", "檢測", "検査"}},
    {"PanelSecurity",
     {"屏蔽光幕，请注意安全", "Light curtain bypassed, take care", "屏蔽光幕，請注意安全",
      "ライトカーテン無効、注意してください"}},
    {"BtbStopDebug", {"调试完成", "Debugging Done", "調試完成", "デバッグ完了"}},
    {"BtbCancelDebug", {"取消调试", "Cancel Debugging", "取消調試", "デバッグ取消"}},
    {"AutoTestGroup", {"测试方式", "Test Mode", "測試方式", "検査方式"}},
    {"AutoTest", {"自动测试", "Automatic", "自動測試", "自動検査"}},
    {"ManualTest", {"手动测试", "Manual", "手動測試", "手動検査"}},
    {"Btn90", {"逆90度", "90° Counter-clockwise", "逆90度", "反時計回り90度"}},
    {"Btn270", {"顺90度", "90° Clockwise", "順90度", "時計回り90度"}},
    {"BtnRotateFree", {"旋转", "Rotate", "旋轉", "回転"}},
    {"BtnRotateWhole", {"整体旋转", "Rotate Group", "整體旋轉", "全体回転"}},
    {"BtnAssembly", {"合成元件", "Assemble Components", "合成元件", "部品合成"}},
    {"BtnRegStandard", {"注册标准", "Register Standard", "註冊標準", "標準登録"}},
    {"BtnLink", {"链接标准", "Link Standard", "連結標準", "標準リンク"}},
    {"FrmAoiFov", {"主体窗口(ZEPAOI)", "Field View (ZEPAOI)", "主體視窗(ZEPAOI)", "メイン画面(ZEPAOI)"}},
    {"FrmMiniature", {"缩略图窗口", "Thumbnail", "縮略圖視窗", "サムネイル"}},
    {"FrmNcData", {"数据窗口", "Component Data", "資料視窗", "部品データ"}},
    {"FrmStandardLib", {"元件标准", "Standards", "元件標準", "部品標準"}},
    {"FrmCheck", {"检测窗口", "Machine Status", "檢測視窗", "機械状態"}},
    {"FrmTestResult", {"测试结果", "Test Results", "測試結果", "検査結果"}},
    {"FrmAoiFov", {"主体窗口(ZEPAOI)", "Main Form(ZEPAOI)", "主體視窗(ZEPAOI)", "メインフォーム(ZEPAOI)"}},
    {"CkbViewFrame", {"显示元件", "Show Component", "顯示元件", "部品表示"}},
    {"CkbViewPic", {"实时显示图像", "Real-time Snap", "即時顯示影像", "リアルタイム表示"}},
    {"CkbViewCross", {"显示十字", "Show Cross", "顯示十字", "十字表示"}},
    {"CkbLoop", {"循环测试", "Circle test", "循環測試", "連続検査"}},
    {"FovGoto", {"FOV 定位", "Locate FOV", "FOV 定位", "FOV 位置決め"}},
    {"FovTest", {"FOV 检测", "FOV Test", "FOV 檢測", "FOV 検査"}},
    {"ActAddJt", {"增加镜头", "Add Cell", "增加鏡頭", "視野追加"}},
    {"ActLink", {"链接", "Link", "連結", "リンク"}},
    {"ActBreak", {"断开", "Dislink", "斷開", "リンク解除"}},
    {"ActDel", {"删除", "Delete", "刪除", "削除"}},
    {"ActAutoGoto", {"自动定位", "Auto Loacte", "自動定位", "自動位置決め"}},
    {"ActStudy", {"学习", "Study", "學習", "学習"}},
    {"ActCancelStudy", {"取消学习", "Cancel Study", "取消學習", "学習取消"}},
    {"ActPause", {"暂停", "Pause", "暫停", "一時停止"}},
    {"ActCancelPause", {"取消暂停", "Cancel Pause", "取消暫停", "一時停止取消"}},
    {"ActModifyCompName", {"修改元件名称", "Modify Component Name", "修改元件名稱", "部品名変更"}},
    {"ActCopy", {"复制", "Copy", "複製", "コピー"}},
    {"ActPaste", {"粘贴", "Paste", "貼上", "貼り付け"}},
    {"ActBatchPaste", {"批量粘贴", "Paste by Batch", "批量貼上", "一括貼り付け"}},
    {"ActRegStandard", {"注册标准", "Register Standard", "註冊標準", "標準登録"}},
    {"ActRotateGroup", {"整体转动", "Rotate All", "整體轉動", "全体回転"}},
    {"ActModifyAngle", {"旋转", "Turn", "旋轉", "回転"}},
    {"ActSendToBack", {"置后", "Send to Back", "置後", "最背面へ"}},
    {"ActBringToFront", {"提前", "Bring to Front", "提前", "最前面へ"}},
    {"ActAssembly", {"组合成元件", "Combine Into One Component", "組合成元件", "部品に結合"}},
    {"ActDisassembly", {"拆开元件", "Divide Component", "拆開元件", "部品分割"}},
    {"ActAutoDrawFrame", {"自动画框(Space)", "Auto Draw Frame(Space)", "自動畫框(Space)", "自動枠描画(Space)"}},
    {"ActAsModel", {"设定模板(Ctrl+Z)", "Set as Template", "設定模板(Ctrl+Z)", "テンプレート設定"}},
    {"NSetPad", {"设置焊盘大小", "Set Pad Size", "設置焊盤大小", "パッドサイズ設定"}},
    {"nSetCode", {"设置面条码标记", "Set side code mark", "設置面條碼標記", "面コードマーク設定"}},
    {"N10", {"定位测试结果", "定位测试结果", "定位測試結果", "定位测试结果"}},
};

// Turns a language number counted from 1 into an index counted from 0. Language 3 gives 2,
// Traditional Chinese; 0, 5 or a negative number gives 1, English. The result is always within 0
// to 3, which lets Text index the array without a check of its own.
int Column(int language)
{
    // The fallback is the index 1, not the language number 1: it selects English, whereas language
    // 1 selects index 0.
    return language >= 1 && language <= 4 ? language - 1 : 1;
}

} // namespace

namespace MainActions {

// Searches by id first and picks the language afterwards, so an unknown language still gives a
// text while an unknown id gives none. The same function serves actions, pages, menus and windows,
// so all of them share one set of ids and a new id must not clash with one of another kind.
QString Text(const QString &id, int language)
{
    // A linear search from the top that stops at the first match; a later row with the same id is
    // not reached. Each call walks the table again, which is cheap for a caption but worth knowing
    // before calling it in a tight loop.
    for (const WindowText &text : kTexts) {
        // The whole id has to match, which keeps "ActTest" and "ActTest0" apart although one
        // begins with the other. The id is plain ASCII, so comparing it as Latin-1 is exact; the
        // texts are not, and need the UTF-8 conversion on the next line. That in turn requires the
        // literals to be compiled as UTF-8, or the Chinese and Japanese captions come out garbled.
        if (id == QLatin1String(text.id))
            return QString::fromUtf8(text.texts[Column(language)]);
    }
    // An empty string tells the caller that the id has no row. It is not replaced by the id
    // itself, so a caller that wants something visible has to test for it.
    return QString();
}

// Gives the ids in table order, as they stand, without sorting them or removing repeats. Passing
// any of them to Text finds a row, so the list can be used to walk through the texts in every
// language.
QStringList TextIds()
{
    // Built anew on each call, so a caller may change its list without affecting the table.
    QStringList ids;
    // Reads the same table as Text, so a row added there shows up here without a second list to
    // maintain.
    for (const WindowText &text : kTexts)
        ids << QString::fromLatin1(text.id);
    return ids;
}

} // namespace MainActions

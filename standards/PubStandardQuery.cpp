/*
 * Supplies the wording and the decisions behind the public standard windows without touching a
 * widget. Text picks a string by id and interface language, and the other wording functions build
 * on it. The rest work from their arguments alone; CopyVisibleRows also moves its source's cursor
 * while it copies.
 */
#include "standards/PubStandardQuery.h"

#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "platform/dataset/ClientDataSet.h"
#include "standards/PublicLibraryStore.h"

namespace PubStandardQuery {

namespace {

struct WindowText
{
    const char *id;
    const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
};

const WindowText kTexts[] = {
    {"IDS2", {"请输入料号", "Input part No.", "請輸入料號", "品番を入力してください"}},
    {"IDS3",
     {"已存在料号[%s]的公用标准", "Already have public standard of part No.[%s]", "已存在料號[%s]的公用標準",
      "品番[%s]の共通標準は既にあります"}},
    {"IDS4", {"不能删除", "Cannot be deleted", "不能刪除", "削除できません"}},
    {"DeleteFailed",
     {"删除失败，标准未改变！", "Delete failed, the standard is unchanged!", "刪除失敗，標準未改變！",
      "削除に失敗しました。標準は変更されていません！"}},
    {"Quantity", {"数量:", "Quantity:", "數量:", "数量:"}},
    {"ExportFailed",
     {"导出失败，未写入文件：", "Export failed, no file was written: ", "匯出失敗，未寫入檔案：",
      "エクスポートに失敗しました。ファイルは書き込まれていません："}},
    {"ImportDamaged",
     {"文件损坏或不是公用标准交换文件，未导入任何标准：",
      "The file is damaged or not a public standard exchange "
      "file, nothing was imported: ",
      "檔案損壞或不是公用標準交換檔案，未匯入任何標準：",
      "ファイルが壊れているか共通標準の交換ファイルではありません。何もインポートされていません："}},
    {"ImportFailed",
     {"导入失败，该标准未写入：", "Import failed, nothing of the standard was written: ",
      "匯入失敗，該標準未寫入：", "インポートに失敗しました。この標準は書き込まれていません："}},
};

} // namespace

QString Text(const QString &id)
{
    // gLanguage counts from 1, so 2 gives column 1, English. A value outside 1 to 4 falls back to
    // Simplified Chinese.
    int column = gLanguage.load() - 1;
    if (column < 0 || column > 3)
        column = 0;
    for (const WindowText &text : kTexts) {
        if (id == QLatin1String(text.id))
            return QString::fromUtf8(text.texts[column]);
    }
    return QString();
}

QString AlreadyHavePartNumber(const QString &partNumber)
{
    QString text = Text(QStringLiteral("IDS3"));
    // The placeholder is cut out by position, so a part number that itself contains "%s" goes in
    // unchanged.
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, partNumber);
    return text;
}

QString TypeHintOf(bool rootSelected, bool bookmarkValid, const QString &typeId, const QString &previousHint)
{
    if (rootSelected)
        return kRootType;
    return bookmarkValid ? typeId : previousHint;
}

QString QuantityText(int count)
{
    return Text(QStringLiteral("Quantity")) + QString::number(count);
}

QPoint CentredPosition(const QSize &windowSize, const QSize &panelSize)
{
    // Dividing by 2.0 keeps the half for the rounding: a difference of 3 gives 1.5 and so 2, a
    // difference of 1 gives 0.5 and so 0. A panel larger than the window gets a negative corner.
    return QPoint(RoundHalfEven((windowSize.width() - panelSize.width()) / 2.0),
                  RoundHalfEven((windowSize.height() - panelSize.height()) / 2.0));
}

bool CanOpenManager(bool testRunning, bool editMode)
{
    return !testRunning && editMode;
}

bool CopyVisibleRows(TClientDataSet &source, TClientDataSet &target)
{
    target.Close();
    if (!source.Active())
        return false;
    target.FieldDefs() = source.FieldDefs();
    if (!target.CreateDataSet())
        return false;
    // AppendRows leaves source behind its last row, so the bookmark brings back the row that was
    // current before.
    const TBookmark at = source.GetBookmark();
    PublicLibraryStore::AppendRows(source, target);
    if (source.BookmarkValid(at))
        source.GotoBookmark(at);
    target.First();
    return true;
}

} // namespace PubStandardQuery

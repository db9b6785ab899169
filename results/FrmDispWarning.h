#pragma once
// The repeat-defect warning list of the review: the places over a limit (upper grid) and the defect
// rows per board serial (lower grid), both on the review's own warning tables. Delete empties the
// three warning tables, so all counting starts again from nothing.

#include <QDialog>

#include <memory>

class QPushButton;
class QTableView;
class TClientDataSet;
class TDataSource;
class TsiLang;
class DataSetModel;
class QIdentityProxyModel;

class TFrm_DispWarning : public QDialog
{
    Q_OBJECT
public:
    // disp: CdsWarningDisp, detail: CdsWarningD, total: CdsWarningTotal (emptied by Delete too).
    TFrm_DispWarning(TClientDataSet &disp, TClientDataSet &detail, TClientDataSet &total,
                     QWidget *parent = nullptr);
    ~TFrm_DispWarning() override;

    void SetLanguage(int language, const QFont &font);
    QString Text(const QString &id) const;

    void SpBtnDelClick();
    void BitBtn2Click();

    TsiLang *siLang1;
    QTableView *DBGridEh1, *DBGridEh2;
    QPushButton *SpBtnDel, *BitBtn2;

private:
    void Retranslate();

    TClientDataSet &m_disp, &m_detail, &m_total;
    std::unique_ptr<TDataSource> m_dispSource, m_detailSource;
    std::unique_ptr<DataSetModel> m_dispModel, m_detailModel;
    QIdentityProxyModel *m_dispTitles, *m_detailTitles;
};

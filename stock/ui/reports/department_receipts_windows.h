// Stock receipts by department: the query window "TfPadalPajamUzkl" (a new
// one on every press; it stays open) and the report window
// "TfPadalPajamAtask" with its text print and workbook "PadalPajam".
#pragma once

#include "core/ui/report_windows.h"
#include "stock/reports/department_receipts.h"

#include <QAbstractTableModel>

#include <memory>

namespace core {
class PageDescription;
}

namespace stock {

class RadioChoice;

class DepartmentReceiptsModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;
    DepartmentReceiptsModel(const DepartmentReceipts &report, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const DepartmentReceipts &report_;
    int rows_ = 0;
};

class TfPadalPajamUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfPadalPajamUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfPadalPajamUzkl() override;

    QLineEdit *EditLaikotarpis, *EditPadalinys, *EditPreke, *EditGrupe;
    std::unique_ptr<RadioChoice> RadioGroupForma;
    QCheckBox *CheckBox4, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    DepartmentReceiptsParams parameters() const;
};

class TfPadalPajamAtask : public core::ReportResultWindow {
    Q_OBJECT
public:
    // core::ConvertError for a period that is no date.
    explicit TfPadalPajamAtask(const DepartmentReceiptsParams &params, QWidget *parent = nullptr);
    ~TfPadalPajamAtask() override;

    QLabel *Label1, *LabelLaikotarpis, *LabelPadalinys, *LabelPreke, *LabelGrupe;
    QTableView *Grid;
    QPushButton *sbXLS;

    const DepartmentReceipts &report() const { return *report_; }
    DepartmentReceiptsModel *model() const { return model_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();

private:
    std::unique_ptr<DepartmentReceipts> report_;
    DepartmentReceiptsModel *model_;
};

void registerDepartmentReceiptsWindows(core::FormRegistry &registry);

}  // namespace stock

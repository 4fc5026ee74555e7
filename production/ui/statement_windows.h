// The production statement's query window (TfGamApyskUzkl) and the statement
// window (TfGamApysk): its labels, the grid of its own rows, the Excel sheet
// and the printed forms of type 94 filled from these rows.
#pragma once

#include "core/ui/report_windows.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"
#include "printforms/forward.h"

#include <memory>
#include <vector>

class QStandardItemModel;

namespace core {
class TDateEdit;
}  // namespace core

namespace production {

struct ProductionStatementRow;
struct ProductionStatementLabels;

class TfGamApyskUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TfGamApyskUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfGamApyskUzkl() override;
    void recordOk() override;

    core::TDateEdit *Edit1 = nullptr;
    QLineEdit *EditAsmuo = nullptr, *EditPadalinys = nullptr, *EditAsmuo2 = nullptr, *EditPreke = nullptr,
              *EditGrupe = nullptr;
    QCheckBox *CheckBoxIsiminti = nullptr;
};

class TfGamApysk : public core::ReportResultWindow {
    Q_OBJECT
public:
    TfGamApysk(const QString &date, const QString &person, const QString &balancePerson, const QString &goods,
               const QString &group, const QString &department, QWidget *parent = nullptr);
    ~TfGamApysk() override;

    // The workbook written; empty when none was.
    QString sbXLSClick();
    void SpeedButton1Click();
    const std::vector<ProductionStatementRow> &rows() const { return *rows_; }
    const printforms::PrintSource &printSource() const { return *source_; }
    QTableView *grid() const { return Grid; }

    QLabel *LabelPadalinys = nullptr, *LabelPreke = nullptr, *LabelGrupe = nullptr, *LabelAsmuo = nullptr,
           *LabelAsmuoS = nullptr;
    QPushButton *sbXLS = nullptr, *SpeedButton1 = nullptr;

private:
    QTableView *Grid = nullptr;
    QStandardItemModel *model_ = nullptr;
    std::unique_ptr<ProductionStatementLabels> labels_;
    std::unique_ptr<std::vector<ProductionStatementRow>> rows_;
    std::unique_ptr<printforms::PrintSource> source_;
};

void registerStatementWindows(core::FormRegistry &registry);

}  // namespace production

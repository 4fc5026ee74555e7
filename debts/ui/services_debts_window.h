// The buyer debts by services TVideo1a ("Pagal paslaugas" of the client
// periodic summary) over debts::DebtsByServices: the grid, the printout and
// the workbook "SUVP".
#pragma once

#include "core/page_description.h"
#include "core/ui/report_windows.h"
#include "debts/summary/services_debts.h"

#include <memory>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace core {
class FormRegistry;
}

namespace debts {

inline constexpr char kServicesDebtsClass[] = "TVideo1a";

class TVideo1a : public core::ReportResultWindow {
    Q_OBJECT
public:
    explicit TVideo1a(const DebtSummaryParams &params, QWidget *parent = nullptr);
    ~TVideo1a() override;

    const DebtsByServices &report() const { return *report_; }
    QTableView *grid() const { return grid_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "Skolos pagal paslaugas"; the file written, empty when none was.
    QString sbXLSClick();

    QLabel *Label1, *Label2, *Label3;
    QPushButton *sbXLS;

private:
    std::unique_ptr<DebtsByServices> report_;
    QStandardItemModel *model_;
    QTableView *grid_;
};

void registerServicesDebtsWindow(core::FormRegistry &registry);

}  // namespace debts

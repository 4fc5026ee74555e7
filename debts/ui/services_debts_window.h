// The buyer debts by services TVideo1a ("Pagal paslaugas" of the client
// periodic summary) over debts::DebtsByServices: the grid, the printout and
// the workbook "SUVP".
#pragma once

#include "debts/summary/services_debts.h"
#include "debts/ui/report_frame.h"
#include "core/forward.h"

#include <memory>

class QLabel;

namespace debts {

inline constexpr char kServicesDebtsClass[] = "TVideo1a";

class TVideo1a : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TVideo1a(const DebtSummaryParams &params, QWidget *parent = nullptr);
    ~TVideo1a() override;

    const DebtsByServices &report() const { return *report_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    // The workbook "Skolos pagal paslaugas"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *Label1, *Label2, *Label3;

private:
    std::unique_ptr<DebtsByServices> report_;
};

void registerServicesDebtsWindow(core::FormRegistry &registry);

}  // namespace debts

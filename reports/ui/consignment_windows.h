// The windows of the goods handed over for consignment: the query window,
// which fills the report's parameters on "Gerai" (or Enter in "Klientas") and
// opens a new report window through a typed open request each time, and the
// report window holding the result it built and its own work table
// PrekKonsign (grid, printout, workbook).
#pragma once

#include "core/open_request.h"
#include "reports/trade/consignment.h"
#include "reports/ui/trade_report_frame.h"
#include "documents/forward.h"

#include <functional>
#include <memory>

namespace trade {

struct ConsignmentRequest : core::OpenPayload {
    ConsignmentParams params;
};

class TfPrekesKonsignUzkl : public TradeQuery<ConsignmentParams> {
    Q_OBJECT
public:
    explicit TfPrekesKonsignUzkl(QMdiArea *area, QWidget *parent = nullptr);

    QLineEdit *EditLaikotarpis, *EditPreke, *EditGrupe, *EditPadalinys, *EditKlientas;
};

class TfPrekesKonsign : public PrintedResultWindow {
    Q_OBJECT
public:
    explicit TfPrekesKonsign(const ConsignmentParams &params, QWidget *parent = nullptr);
    ~TfPrekesKonsign() override;

    const ConsignmentResult &result() const { return result_; }
    QString tableName() const;
    QLabel *LabelLaikotarpis, *LabelPreke, *LabelGrupe, *LabelKlientas;
    QPushButton *sbXLS;
    QTableView *AtaskGrid;


private:
    void fillTable();

    ConsignmentResult result_;
    std::unique_ptr<documents::WorkTable> table_;
};

void printConsignment(core::TextListPrinter &printer, const ConsignmentResult &r);

// Registers TfPrekesKonsignUzkl and TfPrekesKonsign.
void registerConsignmentWindows(core::FormRegistry &registry);

}  // namespace trade

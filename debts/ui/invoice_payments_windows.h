// The invoice payments by expense items: the query window TfFakturosMokUzkl
// and the report window TfFakturosMok over debts::InvoicePaymentsByItems,
// with the workbook "FaktApmok" and the printed forms of type 93.
#pragma once

#include "core/ui/report_windows.h"
#include "debts/summary/invoice_payments.h"
#include "debts/ui/report_frame.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

namespace debts {

inline constexpr char kInvoicePaymentsQueryClass[] = "TfFakturosMokUzkl";
inline constexpr char kInvoicePaymentsReportClass[] = "TfFakturosMok";

class TfFakturosMokUzkl : public DebtQueryWindow {
    Q_OBJECT
public:
    explicit TfFakturosMokUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfFakturosMokUzkl() override;

    void recordOk() override;
    InvoicePaymentsParams parameters();

    QLineEdit *EditLaikotarpis, *EditIstraipsnis, *EditKlientas;
};

class TfFakturosMok : public DebtReportWindow {
    Q_OBJECT
public:
    explicit TfFakturosMok(const InvoicePaymentsParams &params, QWidget *parent = nullptr);
    ~TfFakturosMok() override;

    const InvoicePaymentsResult &result() const { return report_.result(); }
    // "Spausdinti" and the picture button: the forms of type 93.
    void recordPrint() override;
    // The workbook "FaktApmok"; the file written, empty when none was.
    QString sbXLSClick() override;

    QLabel *Label1, *Label6, *Label2, *Label3, *Label4, *Label5, *Label7;
    QLineEdit *Edit1;
    QPushButton *SpeedButton1;

private:
    InvoicePaymentsByItems report_;
};

void registerInvoicePaymentsWindows(core::FormRegistry &registry);

}  // namespace debts

// The stock correction (window TfPardFaktPertvirt): sales invoices, stock
// write-offs and internal movements un-confirmed over a period and confirmed
// again in date order, so that each issue takes again the lots the earlier
// documents left. Each command is one write transaction: it commits whole
// or, when a document refuses, changes nothing and names that document.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <stdexcept>

namespace stock {

// What the sales invoice provides (the sales module sets it; stock cannot
// reach the invoice model): un-confirm and full re-save of one invoice, each
// inside the caller's transaction, throwing when it cannot.
struct InvoiceCorrectionSteps {
    std::function<void(const QString &dataFolder, int invoice)> unconfirm;
    std::function<void(const QString &dataFolder, int invoice)> reconfirm;
};
void setInvoiceCorrectionSteps(InvoiceCorrectionSteps steps);
const InvoiceCorrectionSteps &invoiceCorrectionSteps();

enum class CorrectionDocument { Invoice, WriteOff, Movement };

// A command stopped at a document; nothing of the command stayed.
class CorrectionStopped : public std::runtime_error {
public:
    CorrectionStopped(CorrectionDocument kind, int number, const QString &reason);
    CorrectionDocument kind() const { return kind_; }
    int number() const { return number_; }
    QString reason() const { return reason_; }
    // "Faktūra Nr. 7: ..." for the message.
    QString text() const;

private:
    CorrectionDocument kind_;
    int number_;
    QString reason_;
};

// A period with both ends; either end missing takes every date.
struct CorrectionPeriod {
    QDate from, to;
    bool contains(const QString &date) const;
};

class StockCorrection {
public:
    explicit StockCorrection(const QString &dataFolder = QString(), const QString &workFolder = QString());

    CorrectionPeriod unconfirmPeriod;  // the left edit
    CorrectionPeriod reconfirmPeriod;  // the right edit

    // "Atitvirtinti pardavimus": invoices with lot links in the period.
    int unconfirmSales();
    // "Atitvirtinti atsargų nurašymus": confirmed write-offs not of kind 3.
    int unconfirmWriteOffs();
    // "Atitvirtinti vidinius judėjimus": confirmed movements.
    int unconfirmMovements();
    // "Patvirtinti tik pardavimus".
    int reconfirmSales();
    // "Patvirtinti vidinius ir nurašymus": up to each date of an unconfirmed movement.
    int reconfirmMovementsAndWriteOffs();
    // "Patvirtinti tik nurašymus".
    int reconfirmWriteOffs();
    // "Patvirtinti viską": on each invoice date movements, write-offs, then its invoices.
    int reconfirmAll();

private:
    QString dataFolder_, workFolder_;
};

}  // namespace stock

// A receipt on the POS SA-97 register without a window: the register made
// and made ready, the invoice's goods lines sent, the total shown, the
// cash payment, and the cancel and close of every way out. The window
// TFPOSSA drives it; tests drive it on the device simulator. Messages go
// through the prompter; a register that stops answering shows its error
// once and the receipt can still be closed (the cancel is still sent).
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "sales/registers/register_common.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace devices {
class Sa97;
}

namespace sales::registers {

class Sa97Receipt {
public:
    struct Setup {
        QList<LineRow> lines;
        VatRows vat;
        int priceDecimals = 2;
        QString currencySign = QStringLiteral("LTL");
        QString port = QStringLiteral("COM1");
    };

    explicit Sa97Receipt(Setup setup);
    ~Sa97Receipt();
    Sa97Receipt(const Sa97Receipt &) = delete;
    Sa97Receipt &operator=(const Sa97Receipt &) = delete;

    // Makes the register object and readies it: false (message shown) when
    // the server is missing or the register does not answer 0.
    bool Start();
    // The receipt: its start, a sale per goods line (afterLine runs after each,
    // with the count sent), the total on the register's display. False when
    // the register stopped answering (message shown).
    bool SendLines(const std::function<void(int)> &afterLine = {});
    // The cash payment: false (nothing sent) while the tendered text is no
    // number or too small; false when the register failed.
    bool Pay(const QString &tenderedText);
    // Every way out: the cancel while a receipt is open, then the close.
    void Finish();

    double total() const { return total_; }
    QString totalText() const;
    // "GRĄŽA" while the payment is refused, else the change as an amount.
    QString changeText(const QString &tenderedText) const;
    bool paymentAllowed(const QString &tenderedText) const;
    bool receiptOpen() const { return receiptOpen_; }
    bool failed() const { return failed_; }
    int lineCount() const { return int(setup_.lines.size()); }

private:
    void deviceFailed(const QString &text);

    Setup setup_;
    std::unique_ptr<devices::Sa97> device_;
    double total_ = 0;
    bool receiptOpen_ = false;
    bool failed_ = false;
    bool finished_ = false;
};

// The set-up of a receipt of the invoice lines from the company settings and
// the data folder's VAT table.
Sa97Receipt::Setup Sa97SetupFor(const QList<LineRow> &lines, const QString &dataFolder);

}  // namespace sales::registers

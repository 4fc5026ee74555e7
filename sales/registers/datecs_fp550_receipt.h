// A receipt on a DATECS FP-550 or FP-1000 register through its server
// ("fp550.dll"), which passes numbered register commands with an argument
// text, without a window. The register is made, its port opened and its
// connection checked once per program run; per showing the receipt is
// opened (command 48), a sale sent per goods line (52), subtotalled, paid
// in one of four kinds (53) after the register's VAT is checked against
// the invoice's, and the last receipt number (113) written back. Daily and
// period reports and eight cash movements go the same way. The window
// TFDATECS_FP550 drives it.
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "sales/registers/register_common.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace devices {
class DatecsFp550;
}

namespace sales::registers {

// The register's settings, kept in the user's Tarvel.ini (section
// "DatecsFP550"; the file is kept to its owner: it holds the cashier code).
struct Fp550Settings {
    int COMPort = 1;
    int KasininkoNumeris = 1;
    int KasininkoKodas = 0;
    int KasosKodas = 1;
    int MaxPrekesPvadinimoIlgis = 42;
    bool SpausdintiLogotipa = true;
    bool KompaktiskasCekis = false;
    QStringList CekioVirsus;  // six lines
    QStringList CekioApacia;  // two lines
};
Fp550Settings ReadFp550Settings(const QString &iniPath);
bool WriteFp550Settings(const QString &iniPath, const Fp550Settings &s);

enum class Fp550Payment { Cash, Card, GiftVoucher, Transfer };
QChar Fp550PaymentLetter(Fp550Payment p);

// The argument text of command 52 for a goods line at the unit price.
QString Fp550LineCommand(const LineRow &line, double price, int nameWidth);
// The command that opens a receipt: cashier number, code of at least four
// digits, "0001", "S" compact or "I".
QString Fp550OpenCommand(const Fp550Settings &s);
// The register's VAT of the receipt from the CmdPvm answer: the whole
// numbers of fields 2 to 6 (empty ones skipped) in cents, read by the
// file-number reader; nothing when a field is no number or past its bound.
std::optional<double> Fp550RegisterVat(const QString &answer);
// The receipt number after a command 113 answer: the number after its first
// three characters plus one; nothing when that is no number.
std::optional<int> Fp550NextReceiptNumber(const QString &answer);

// The eight cash movements of command 70, by their prefixes.
struct Fp550CashMovement {
    QString caption;
    QString prefix;
};
const QList<Fp550CashMovement> &Fp550CashMovements();

class DatecsFp550Receipt : public PrintedReceipt {
public:
    struct Invoice {
        QList<LineRow> lines;
        VatRows vat;
        int priceDecimals = 2;
        QString currencySign = QStringLiteral("LTL");
    };

    explicit DatecsFp550Receipt(Fp550Settings settings);
    ~DatecsFp550Receipt() override;
    DatecsFp550Receipt(const DatecsFp550Receipt &) = delete;
    DatecsFp550Receipt &operator=(const DatecsFp550Receipt &) = delete;

    // Makes the register object, opens its port and asks whether the
    // register answers ("NO": message, the window still works). False
    // (message shown, nothing sent) when the server is missing.
    bool Create();
    // A new showing: the open receipt the register may hold is cancelled.
    void Prepare(Invoice invoice, InvoiceSide side);
    // Header and footer texts, the receipt opened and its lines; afterLine
    // runs after each line (window messages) and the walk stops when the
    // receipt was closed meanwhile. True when the receipt is ready to pay.
    bool Print(const std::function<void(int)> &afterLine = {}) override;
    // The payment with the tendered text as typed; true when the window ends
    // with "OK" (the receipt number written back, or left empty and said
    // when the register's answer held none).
    bool Pay(Fp550Payment payment, const QString &tenderedText);
    // "Anuliuoti": the register's receipt cancelled.
    void Cancel();
    // Every closing: the open receipt ended.
    void Close() override;
    // Reports and cash movements: the command and arguments as the window's
    // button gives them.
    void Report(int command, const QString &arguments);
    bool CashMovement(const QString &prefix, const QString &amountText);
    // Program end: the port closed.
    void End();

    const Fp550Settings &settings() const { return settings_; }
    void setSettings(const Fp550Settings &s) { settings_ = s; }
    double total() const { return total_; }
    QString totalText() const override;
    QString changeText(const QString &tenderedText) const;
    bool paymentAllowed(const QString &tenderedText) const;
    bool receiptOpen() const { return receiptOpen_; }
    int lineCount() const override { return int(invoice_.lines.size()); }

private:
    std::optional<QString> command(int number, const QString &arguments);
    bool deviceFailed(const QString &text);

    Fp550Settings settings_;
    std::unique_ptr<devices::DatecsFp550> device_;
    Invoice invoice_;
    InvoiceSide side_;
    double total_ = 0;
    bool receiptOpen_ = false;
    bool failed_ = false;
    bool closed_ = false;
    bool ended_ = false;
};

DatecsFp550Receipt::Invoice Fp550InvoiceFor(const QList<LineRow> &lines, const QString &dataFolder);

}  // namespace sales::registers

// A receipt on the Euro-2000T ALPHA register without a window. The register
// is reached through its own program ("dialow.exe"): the receipt is written
// as the command file struct.inp in the program's folder, the program is run
// and waited for, and its answer struct.out gives the receipt number and the
// register's totals, checked against the invoice. The window TFPOSSAX drives
// it; the invoice side is reached through callbacks so that tests can stand
// in for the sales window.
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "sales/registers/register_common.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sales::registers {

// Whole cents as an amount text: 5 → "0.05", 45 → "0.45", 12345 → "123.45".
QString CentsToText(qint64 cents);

enum class Euro2000tPayment { Cash, Card, Credit };

// What the register's program answered.
struct StructAnswer {
    bool registerError = false;
    QString receiptNumber;             // after "fk 0000 00 00 " up to the first "."
    std::optional<QString> totalsText;  // the rest of the "ft 0000 00 00 " line
};
StructAnswer ScanStructAnswer(const QByteArray &answer);

// The register's sums in cents: the receipt total (field 1), the same by
// parts (2 + 3 + 5 + 7 + 9) and the VAT (4 + 6 + 8 + 10), each field a whole
// number read by the file-number reader; nothing when a field is missing,
// no number or past its bound.
struct RegisterTotals {
    qint64 total = 0;
    qint64 parts = 0;
    qint64 vat = 0;
};
std::optional<RegisterTotals> ReadRegisterTotals(const QString &totalsText);

class Euro2000tReceipt {
public:
    struct Setup {
        QList<LineRow> lines;
        VatRows vat;
        QString currencySign = QStringLiteral("LTL");
        QString pdbPath;        // FAKTURA_NUO KasosNr and KasosPrograma
        QStringList registers;  // "KasosNr(KasosID)" in KasosNr order
    };

    explicit Euro2000tReceipt(Setup setup);

    // The register in force: the stored number's item, else the first; an
    // empty setting is given the first register's number.
    int registerIndex() const;
    void chooseRegister(int index);
    QString programPath() const;
    void storeProgramPath(const QString &path);
    const QStringList &registers() const { return setup_.registers; }

    double total() const { return total_; }
    QString totalText() const;
    QString changeText(const QString &tenderedText) const;
    bool paymentAllowed(const QString &tenderedText) const;

    // The command file's lines; nothing with the message shown when a line
    // cannot be written.
    std::optional<QStringList> CommandLines(const QString &tenderedText, Euro2000tPayment payment) const;
    // The whole payment; true when the receipt was printed and written back
    // (the window then closes).
    bool Pay(const QString &programPath, const QString &tenderedText, Euro2000tPayment payment,
             const InvoiceSide &side);

private:
    QString registerNumber() const;

    Setup setup_;
    double total_ = 0;
    int chosen_ = 0;
};

// The registers of KasosAp.db in KasosNr order, as the list shows them.
QStringList Euro2000tRegisterItems(const QString &dataFolder);

// The set-up of a receipt of the invoice lines from the company settings,
// the data folder's VAT table and registers and the .pdb's settings.
Euro2000tReceipt::Setup Euro2000tSetupFor(const QList<LineRow> &lines, const QString &dataFolder,
                                          const QString &pdbPath);

}  // namespace sales::registers

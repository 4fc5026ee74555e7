// What the receipt drivers of every register kind share: the VAT rows they
// price by, the unit price and the receipt total sent to a register, the
// amount texts of their windows, the tendered amount and the change, and
// the field of a register's answer.
#pragma once

#include "sales/invoice/invoice_rows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sales::registers {

// The sales window as the receipt reads and writes it.
struct InvoiceSide {
    std::function<QString()> totalText;  // "Bendra suma"
    std::function<QString()> vatText;    // "PVM"
    std::function<void(const QString &)> showChange;
    // A null register number leaves the window's own.
    std::function<void(const QString &registerNr, const QString &receiptNr, const QString &date)> setReceipt;
    // The register's VAT typed into "PVM" and taken as the edit's leaving.
    std::function<void(const QString &)> replaceVat;
    // The invoice's computed VAT total.
    std::function<double()> computedVat;
};

// A receipt whose lines a register window sends one by one: what the
// window's printing and closing ask of it, whatever the register.
class PrintedReceipt {
public:
    virtual ~PrintedReceipt() = default;
    // The receipt's lines; afterLine runs after each line with the count sent.
    virtual bool Print(const std::function<void(int)> &afterLine = {}) = 0;
    virtual void Close() = 0;
    virtual QString totalText() const = 0;
    virtual int lineCount() const = 0;
};

// The register kinds of the company settings (FAKTURA_NUO KasosAparatas).
enum class RegisterKind {
    CommandFile = 0,  // kvitas.inp for the DATECS MP-500T program
    Sa97 = 1,
    Euro2000T = 2,
    Datecs = 3,
    None = 4,
    DatecsFp550 = 5,
};

struct VatRow {
    double PVMPr1 = 0;  // on top of the net amount
    double PVMPr2 = 0;  // contained in the amount
};

// pvm.db of a data folder, read once.
class VatRows {
public:
    VatRows() = default;
    static VatRows load(const QString &dataFolder);
    void insert(int code, const VatRow &row) { rows_.insert(code, row); }
    // Null for an unknown code.
    const VatRow *find(int code) const;

private:
    QHash<int, VatRow> rows_;
};

// The invoice's lines a register is sent: all but the blank ones.
QList<LineRow> ReceiptLines(const QList<LineRow> &lines);

// The register's VAT of a receipt against the invoice's. Within a cent they
// are the same. Up to what the receipt's rounding can make (half a cent of
// each line's VAT and of its unit price for each unit sent) the register's
// figure is the fiscal one and the invoice takes it, as the drivers say.
// Further apart the register did not count what it was sent (its own rates,
// a lost line): the invoice keeps its own figures and the user is told.
enum class RegisterVatMatch { Same, Rounding, Apart };
RegisterVatMatch MatchRegisterVat(double registerVat, double invoiceVat, const QList<LineRow> &sent);
// Said when they are apart: both amounts and the difference.
void ShowRegisterVatApart(double registerVat, double invoiceVat);

// The unit price a register is sent: the price with the VAT on top rounded
// to the sale-price decimals, and with the line's surcharge or discount when
// applyProc (SA-97 and DATECS) rounded again.
double RegisterUnitPrice(const LineRow &line, const VatRows &vat, int decimals, bool applyProc);

// The receipt's total: each line's amount, with its VAT when its code adds
// VAT on top. A code not in the VAT table adds none: it must not take the
// rate of the line before.
double ReceiptTotal(const QList<LineRow> &lines, const VatRows &vat);

// The word for the base currency the registers' texts use: "Lt" for the
// sign "LTL", else the sign ("EUR").
QString RegisterCurrencyWord(const QString &currencySign);
// "12.50 Lt" when the base currency's sign is "LTL", else "12.50 EUR".
QString RegisterAmountText(double amount, const QString &currencySign);

// The tendered amount as typed ("," read as "."); nothing for an empty text
// or one that is no number: the payment then stays refused.
std::optional<double> TenderedAmount(const QString &text);

// Whether a change (tendered less total) refuses the payment at the kind's
// threshold.
bool ChangeRefused(RegisterKind kind, double change);

// Whether the tendered text pays a receipt of the total at the kind's
// threshold, and the change shown: "GRĄŽA" while it does not.
bool PaymentAllowed(RegisterKind kind, double total, const QString &tenderedText);
QString ChangeText(RegisterKind kind, double total, const QString &tenderedText, const QString &currencySign);

// A driver's error message, captioned as the program's messages are.
void ShowRegisterError(const QString &text);
// The register's refusal of a line's VAT code outside 1 to `highest`: the
// register's own words, then the goods and the code it was given and where
// those codes are set.
QString RegisterVatCodeText(int highest, const LineRow &line);
// A register this computer cannot reach (no driver of it is installed here).
QString RegisterNotReachableText(const QString &registerName);
// After a register's payment whose invoice takes the sales register number
// of the settings ("Pardavimų kasos Nr."), when none is set: where to set it,
// and that the register is also a row of the page "Kasos aparatai".
QString SalesRegisterNumberUnsetText();

// The folder where the program and the register programs of the company
// exchange their files (.pdb FAKTURA DATECS_CEKIAI_DIR; "CASYST" in the
// work folder when none is set).
QString RegisterFolder(const QString &pdbPath);
// The folder is not there: says so and where the register and its folder
// are set.
QString RegisterFolderMissingText(const QString &folder);

// A register's command file written whole (Windows-1257, CR LF); false with
// a message shown (failureText, else the file's error) when it could not be
// written.
bool WriteRegisterCommandFile(const QString &path, const QStringList &lines, const QString &failureText = QString());

// Field n (1-based) of a register's answer: the text between the (n-1)-th
// and the n-th separator; empty when the answer has fewer separators.
QString ExtractDelimitedField(const QString &text, int n, QChar separator = QLatin1Char(';'));

// A text in a register command, as the delimited writer writes a field of a
// ';' layout: ";", tabs, line breaks and other control characters (the
// commands' separators) become blanks. width >= 0: at most that many
// characters (a byte each in the register's code page).
QString RegisterCommandText(const QString &text, int width = -1);

// Memo lines as one settings value, quoted where a line holds blanks,
// commas or quotes ("a b",c), and back.
QString ToCommaText(const QStringList &lines);
QStringList FromCommaText(const QString &text);

// Today as the register receipts' date: yyyy.mm.dd.
QString ReceiptDateToday();

}  // namespace sales::registers

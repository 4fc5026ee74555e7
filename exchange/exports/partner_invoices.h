// The invoices the TELEMA/Norfa and Sanitex exports list and the lines they
// write: the confirmed invoices of a period (not those of a payment term of
// type "G") read in one statement and kept in a work table of the window's
// own (dropped with it) under the user's ticks; at forming, the ticked
// invoices' lines with their goods and VAT rates, and the clients' bank data,
// read a few hundred invoices per statement.
#pragma once

#include "core/forward.h"
#include "documents/forward.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace exchange {

struct PartnerInvoiceRow {
    int Nr = 0;      // the work table's row
    QString Faktnr;  // pard1.DokumentoNr, the printed series and number
    QString Faktd;   // yyyy.mm.dd
    qint64 TpKodas = 0;
    QString IKodas, PVMKodas, TPav, Adresas;
    double Suma = 0;     // with VAT
    double PVMSuma = 0;  // TELEMA/Norfa only
    bool Formuoti = true;
    QString Adresas2;
    QString TpPadalinys;  // empty: the invoice names no client department
    int Dienos = 0;       // days of the payment term
    QString Tekstas;
    qint64 FNr = 0;  // pard1.FaktNr
    QString Uzsakymas, UzsakymoD;
    QString ILNkodas;  // the client's ILN/GLN code (pirktiek.SaskNr2)
    qint64 Pkodas = 0;
    QString TpPadIkodas, Pavadinimas;  // the client department's code and name

    bool hasDepartment() const { return !TpPadalinys.isEmpty(); }
};

struct PartnerSelection {
    QString from, to;  // yyyy.mm.dd
    // Sanitex: the invoices of the clients on the route, or of the client
    // departments on it when the invoice names one; bound, never pasted.
    QString route;
    // TELEMA/Norfa: clients with an ILN/GLN code only, the buyer's order
    // (the newest version of the sales order) beside each.
    bool glnClientsOnly = false;
};

// "Atrinkti": the invoices in date and number order. A cancel in the
// progress keeps the rows read so far.
QList<PartnerInvoiceRow> SelectPartnerInvoices(const QString &dataFolder, const PartnerSelection &selection,
                                               core::WorkProgress *progress = nullptr);

// The window's list: a work table of its own in the work folder.
class PartnerInvoiceList {
public:
    PartnerInvoiceList(const QString &workFolder, const QString &prefix);
    ~PartnerInvoiceList();
    PartnerInvoiceList(const PartnerInvoiceList &) = delete;
    PartnerInvoiceList &operator=(const PartnerInvoiceList &) = delete;

    QString folder() const;
    QString table() const;
    static db::TableDef definition();

    // Emptied and filled in one write; the rows get their numbers.
    void replace(const QList<PartnerInvoiceRow> &rows);
    const QList<PartnerInvoiceRow> &rows() const { return rows_; }
    // The tick of row nr written at once; false when there is no such row.
    bool setTicked(int nr, bool ticked);
    int tickedCount() const;
    // The numbers of the rows of `table` in `folder` that `filter` passes, in
    // the table's order.
    static QList<int> numbersOf(const QString &folder, const QString &table, const db::Condition &filter);

private:
    std::unique_ptr<documents::WorkTable> table_;
    QList<PartnerInvoiceRow> rows_;
};

// A goods line of an invoice with its goods and VAT rate.
struct PartnerLine {
    qint64 FaktNr = 0;
    qint64 PrKodas = 0;
    bool goodsFound = false;
    QString PrPav, Vienet, Artikulas;  // "Nerasta" and empty when the goods are missing
    double Kaina = 0, Proc = 0, PrKiekis = 0, PrSuma = 0, PVMsuma = 0;
    int PVM = 0;       // the VAT code
    double rate = 0;   // pvm.PVMPr1, else PVMPr2, 0 for an unknown code
    QString GaliojaIki;
};

// What forming reads of one invoice.
struct PartnerInvoiceData {
    bool clientFound = false;  // the client is in pirktiek.db
    QString SaskNr1, BankI, BoAdr;
    QString BankSwift;  // the bank code itself when the bank is not in banks.db
    QList<PartnerLine> lines;  // in line order
};

// The invoices of these numbers that still exist, with their lines.
QHash<qint64, PartnerInvoiceData> ReadPartnerInvoices(const QString &dataFolder, const QList<qint64> &numbers);

// The unit price of a line: the price, or with a discount or mark-up the
// price changed by it, rounded half away from zero to the price decimals.
double PartnerUnitPrice(const PartnerLine &line, int priceDecimals);

// A VAT group: a code's lines added up.
struct PartnerVatGroup {
    int code = 0;
    double rate = 0, net = 0, vat = 0;
};
// As many groups as the lines have codes, in the order the codes first appear.
QList<PartnerVatGroup> PartnerVatGroups(const QList<PartnerLine> &lines);

// The own company as the partner files name it.
struct PartnerCompany {
    QString name, code, vatCode, address, account;
    QString currency;  // the base currency's sign
};

// How numbers are written: "0.00" amounts, "0.000" quantities, prices with
// the company's sale-price decimals, the system's decimal separator.
struct PartnerNumbers {
    int priceDecimals = 2;
    QChar separator = QLatin1Char('.');
    QString amount(double v) const;
    QString quantity(double v) const;
    QString price(double v) const;
};

// yyyy.mm.dd as yyyy-mm-dd (an empty text stays empty).
QString PartnerIsoDate(const QString &date);

// A file to write: its ".XML" name and its text with LF ends.
struct PartnerFile {
    QString target;
    QByteArray xmlLf;
};
// What became of one file: written, or the message why not.
struct PartnerFileOutcome {
    bool written = false;
    QString message;
};

// Each ".XML" (LF) and its ".TXT" twin (CR LF) written whole under a
// temporary name and synced before it takes the place of an older file; a
// few files at a time, so that the disk's waits overlap. The outcomes in
// the files' order.
QList<PartnerFileOutcome> WritePartnerFiles(const QList<PartnerFile> &files);

}  // namespace exchange

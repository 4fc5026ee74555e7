// A receipt on a DATECS register through its server ("mp.dll") without a
// window. The register is made and its port opened once per program run;
// each showing of the window starts afresh: header lines, a sale per goods
// line, the subtotal, then a cash or card payment whose answer gives the
// register and receipt numbers written back into the sales window. The
// window TFDATECS drives it; tests drive it on the device simulator. A
// register that stops answering shows its error once; the closing commands
// are still sent.
#pragma once

#include "sales/invoice/invoice_rows.h"
#include "sales/registers/register_common.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace devices {
class DatecsMp;
}

namespace sales::registers {

// A settings section of the user's Tarvel.ini read value by value in a
// fixed order: once a value is missing or unreadable, nothing more is read
// (each later read leaves its default). Integers are kept to their range.
class OrderedSettingsReader {
public:
    OrderedSettingsReader(const QString &iniPath, const QString &section);
    ~OrderedSettingsReader();
    void integer(const QString &key, int &value, int low, int high);
    void text(const QString &key, QString &value);
    void lines(const QString &key, QStringList &value);
    void flag(const QString &key, bool &value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes the keys of a section in one update of the user's Tarvel.ini and
// keeps the file to its owner (it may hold a cashier's code).
struct SettingsValue {
    QString key;
    QString value;
};
bool WriteUserSettings(const QString &iniPath, const QString &section, const QList<SettingsValue> &values);
// A value written so that reading gives it back as it is: the reading drops
// one pair of matching quotes around a value, and comma text may begin and
// end with one.
QString IniValueAsIs(const QString &value);

// The register's settings, kept in the user's Tarvel.ini (section "Datecs").
struct DatecsSettings {
    int COMPort = 1;
    int AparatoNr = 1;
    QStringList CekioVirsus;
    QStringList CekioApacia;
    bool Specializuotas = false;
};
// Read in this order; the first value missing or unreadable ends the reading
// and the rest keep the defaults.
DatecsSettings ReadDatecsSettings(const QString &iniPath);
bool WriteDatecsSettings(const QString &iniPath, const DatecsSettings &s);

// What the receipt reads of the sales window.
struct DatecsInvoice {
    QList<LineRow> lines;
    VatRows vat;
    int priceDecimals = 2;
    QString currencySign = QStringLiteral("LTL");
    // The specialised receipt's texts.
    QString termName;
    QString departmentName;
    QString ourPerson;
    QString buyerName;
    QString comment;
};

class DatecsReceipt : public PrintedReceipt {
public:
    explicit DatecsReceipt(DatecsSettings settings);
    ~DatecsReceipt() override;
    DatecsReceipt(const DatecsReceipt &) = delete;
    DatecsReceipt &operator=(const DatecsReceipt &) = delete;

    // Makes the register object, opens its port and readies it: false
    // (message shown, nothing further sent) when the server is missing or
    // the register does not answer.
    bool Create();
    // A new showing for the invoice.
    void Prepare(DatecsInvoice invoice, InvoiceSide side);
    // The receipt's lines. afterLine runs after each line with the count
    // sent (window messages); the walk stops when the receipt was closed
    // meanwhile. True when every line went and the subtotal was sent.
    bool Print(const std::function<void(int)> &afterLine = {}) override;
    // The payment: cash by the tendered text (refused while it does not pay
    // the total), card by the total. The answer's numbers are written back.
    bool Pay(bool card, const QString &tenderedText);
    // Every closing: the cancel while a receipt is open, then the register
    // back on line.
    void Close() override;
    // Cash put into or taken out of the register; false while the amount is
    // no number.
    bool CashIn(const QString &amountText);
    bool CashOut(const QString &amountText);
    // Program end: the register back on line and its port closed.
    void End();

    const DatecsSettings &settings() const { return settings_; }
    void setSettings(const DatecsSettings &s) { settings_ = s; }
    double total() const { return total_; }
    QString totalText() const override;
    QString changeText(const QString &tenderedText) const;
    bool paymentAllowed(const QString &tenderedText) const;
    bool receiptOpen() const { return receiptOpen_; }
    bool closed() const { return closed_; }
    int lineCount() const override { return int(invoice_.lines.size()); }

private:
    bool deviceFailed(const QString &text);

    DatecsSettings settings_;
    std::unique_ptr<devices::DatecsMp> device_;
    DatecsInvoice invoice_;
    InvoiceSide side_;
    double total_ = 0;
    bool receiptOpen_ = false;
    bool failed_ = false;
    bool closed_ = false;
    bool ended_ = false;
};

// The invoice part of a receipt from the company settings and the data
// folder (VAT table, payment terms).
DatecsInvoice DatecsInvoiceFor(const QList<LineRow> &lines, const QString &dataFolder, const QString &termCode);

// The cash amount edit's text as the register takes it: digits and "." only.
bool CashAmountReadable(const QString &amountText);

}  // namespace sales::registers

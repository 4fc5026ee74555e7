// "Pardavimų importas " (TfImportMinkTaka, hub import item 16): the sales of
// the MinkTaka program from a ";"-separated file, one invoice of one service
// line per file line, in the layouts "Brokeriai" (sums without VAT) and
// "Reklama" (with the VAT percent and sum). "Atrinkti" reads and checks the
// whole file into the window's staging tables; "Suformuoti dokumentus" writes
// each staged invoice with its account rows and type-2 operation in a write
// transaction of its own, its number taken there (a number used meanwhile by
// an invoice or an operation moves on), a new client in the transaction of its
// first invoice.
//
// Also here, for the other sales text imports (FIDEL, Miško Skaita, Alna): the
// amount reading with its comma fall-back, fields closed by their separator,
// the client codes of new clients and the invoice writer.
#pragma once

#include "exchange/imports/import_report.h"
#include "core/forward.h"
#include "documents/forward.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace exchange {

namespace salesfile {

// A number written with the workstation's decimal separator only (blanks
// around it ignored; core::ReadFileNumber); none for anything else ("1.5"
// under ",", an empty text).
std::optional<double> strictNumber(const QString &text, QChar decimalSeparator);
// How the sales text files hold an amount: the strict number; else, when the
// text holds a ",", the text before the first "," + "." + at most `keep`
// characters after it ("12,3456" under "." with keep 3 is 12.345); an empty
// one 0; anything else refused.
core::FileNumberRule commaAmount(QChar decimalSeparator, int keep);
// The fields of a line cut at the separator; a field counts only when a
// separator follows it (the text after the last one is never read).
QStringList closedFields(const QString &line, QChar separator);
// A MinkTaka invoice number over 15 characters keeps the 15 before its last one.
QString cutMinkTakaNumber(const QString &number);

// The code of a client about to be appended (on the client table's primary
// index): the text as a whole number when no client has it; else, with
// fromHundred, the first code from 100 to 2000 no client has; else the
// highest code + 1.
int newClientCode(db::Table &clients, const QString &codeText, bool fromHundred);
// Appends a client row of that code with the named values.
void appendClientRow(db::Table &clients, int code, const QList<QPair<QString, QVariant>> &values);

// A sales invoice of a text import, as pard1 takes it.
struct Invoice {
    int number = 0;
    QString date;  // yyyy.mm.dd
    int client = 0;
    QString name, documentNo, buyerAccount, agent, text, term;
    int currency = 0, department = 0;
    double rate = 1;
    double sum = 0, currencySum = 0, vat = 0;  // Suma, VSuma, PVMSu as written
    bool confirmed = false;  // TPoz "T"
    bool posted = false;     // account rows, the type-2 operation, BuhPoz
    QString comment;         // the operation's comment when posted
};
struct InvoiceLine {
    int goods = 0, vatCode = 0, department = 0;
    double quantity = 0, price = 0, currencyPrice = 0, sum = 0, currencySum = 0, vat = 0;
    QString account, vatAccount;  // revenue and VAT accounts when posted
};

// Writes invoices inside the caller's write transaction: pard1, pard2 and,
// for a posted one, its pard3 rows and type-2 operation (the revenue and VAT
// credited with the buyer's account as text, the buyer debited).
class InvoiceWriter {
public:
    explicit InvoiceWriter(const QString &folder);
    ~InvoiceWriter();
    InvoiceWriter(const InvoiceWriter &) = delete;
    InvoiceWriter &operator=(const InvoiceWriter &) = delete;
    void write(const Invoice &invoice, const QList<InvoiceLine> &lines);

private:
    struct Tables;
    std::unique_ptr<Tables> t_;
};

// The number a staged invoice gets inside its transaction: the staged one
// when neither an invoice nor a type-2 operation has it, else the next free one.
int freeSalesNumber(const QString &folder, int wanted);
// An invoice of that file number already in pard1 (of that client when client > 0).
bool salesDocumentThere(db::Table &pard1ByDocument, const QString &documentNo, int client = 0);
bool salesDocumentThere(const QString &folder, const QString &documentNo, int client = 0);
// Inside the document's transaction: the client whose field `indexField`
// (an index of the client table) holds the key, made by an earlier document
// of the run; else one appended under newClientCode(codeText, fromHundred)
// with the key and the values. *appended says which.
int clientForKey(const QString &folder, const char *indexField, const QString &key, const QString &codeText,
                 bool fromHundred, const QList<QPair<QString, QVariant>> &values, bool *appended);

// What a forming did.
struct Forming {
    ImportReport report;  // each invoice formed, each refused with why
    int formed = 0;
    bool cancelled = false;
    int finishingCode() const { return report.finishingCode(); }
};

// A staged document to write: its file line and number.
struct FormItem {
    int line = 0;
    QString doc;
};
// Writes the staged documents in the order given, each in a write transaction
// of its own. item(i): the document, none when it is not to be formed;
// write(i): writes it inside the transaction and returns its number, or 0
// when the file's number is there already (refused with thereText + the
// number, nothing written); done(i, number) after its commit. A failure rolls
// its document back and is reported under its line; a cancel stops.
void formEach(Forming &out, const QString &pdbPath, core::WorkProgress *progress, const QString &caption,
              const QList<int> &order, const std::function<std::optional<FormItem>(int)> &item,
              const QString &thereText, const std::function<int(int)> &write,
              const std::function<void(int, int)> &done, const std::function<void(int)> &beforeCommit);
// 0, 1, ... count - 1.
QList<int> tableOrder(qsizetype count);

}  // namespace salesfile

inline constexpr char kMinkTakaSection[] = "ImportasMinkTaka";

struct MinkTakaSelection {
    int fileErrorCode = 0;  // 22: the file is missing
    QString stop;           // a refused file, goods code or account: nothing read
    ImportReport report;    // the refusals ("Klaidos")
    int staged = 0;
};

class MinkTakaImport {
public:
    enum Layout { Brokeriai = 0, Reklama = 1 };

    // The staging tables ImportPard1/ImportPard2 in the work folder.
    MinkTakaImport(const QString &dataFolder, const QString &workFolder);
    ~MinkTakaImport();
    MinkTakaImport(const MinkTakaImport &) = delete;
    MinkTakaImport &operator=(const MinkTakaImport &) = delete;

    // "Atrinkti": the staging tables emptied and filled from the file.
    MinkTakaSelection AtrinktiButtonClick(const QString &path, const QString &goods, Layout layout,
                                          QChar decimalSeparator = QLatin1Char('.'));
    // "Suformuoti dokumentus": each staged invoice still to be formed in a
    // transaction of its own; beforeCommit (a test hook) gets its number.
    salesfile::Forming IplaukuFormavBtnClick(const QString &pdbPath, core::WorkProgress *progress = nullptr,
                                             const std::function<void(int)> &beforeCommit = {});

    QString workFolder() const;
    QString invoices() const;  // ImportPard1
    QString lines() const;     // ImportPard2

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> pard1_, pard2_;
};

}  // namespace exchange

// The health-fund payment import ("Mokėjimų importas TLK"): the payment
// file of the fund's distribution program or a bank statement read into the
// window's own work table (PavedimaiTLK), then formed into supplier payments
// (mok1-mok3) paying the clients' open purchase-book documents, the rest as
// advances; confirmed ones raise the paid amounts and post type 5. The
// forming is one write transaction; the batch gate runs both without a
// window.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace bank {

// How the window was opened (TlkImportMode): 0 the command line, 1 the
// import list's item 22, 2 its item 35 (bank statements only).
enum class TlkMode { Batch = 0, ImportList = 1, Statement = 2 };
enum class TlkLayout { Distribution = 0, Statement = 1 };

// A row of the work table.
struct TlkRow {
    qint64 Numeris = 0;
    int Mbudas = 0;
    qint64 TpKodas = 0;
    QString Pavadinimas;
    QString Tsask;
    QString Istraipsnis;
    double Suma = 0;
    QString Data;
    QString Tekstas;
    QString DokumentoNr;
    QString DokData;
    QString Pnum;
};

// One line of the distribution file: number|date|method|client|item|amount.
struct DistributionLine {
    int line = 0;
    QString number;
    QString date;  // yyyy.mm.dd
    QString method;
    QString client;
    QString item;
    double amount = 0;
};
// False with *error ("Eilutė 3, laukas 6: „12a4“ – ne skaičius") when the
// date or amount does not read. An empty amount is 0.
bool ParseDistributionLine(const QString &text, int line, DistributionLine *out, QString *error);

// One "010" line of the bank statement (tab separated).
struct TlkStatementLine {
    int line = 0;
    QString kind;  // field 2
    QString date;
    double amount = 0;  // field 5 in cents
    QString side;       // field 7, "D" or "C"
    QString orderNumber;
    QString text;
    QString account;
    QString code;  // field 19, else 20
};
// False without an error for a line that is no "010" line; false with
// *error when its date or amount does not read.
bool ParseTlkStatementLine(const QString &text, int line, TlkStatementLine *out, QString *error);

// The work table of one window: PavedimaiTLK and a time tag in the work
// folder, dropped with the object.
class TlkTable {
public:
    explicit TlkTable(const QString &workFolder);
    ~TlkTable();
    TlkTable(const TlkTable &) = delete;
    TlkTable &operator=(const TlkTable &) = delete;

    QString folder() const { return folder_; }
    QString table() const { return table_; }
    void clear();
    void append(const QList<TlkRow> &rows);
    // In the forming's order: client, account, item, method for the
    // distribution file; client, document, its date for a statement.
    QList<TlkRow> rows(TlkLayout layout) const;
    int rowCount() const;
    bool update(const TlkRow &row);
    void remove(qint64 numeris);

private:
    QString folder_;
    QString table_;
};

struct TlkImportRequest {
    TlkMode mode = TlkMode::ImportList;
    TlkLayout layout = TlkLayout::Distribution;
    QString path;
    QString methodText;  // Edit3: the method of statement rows
};

struct TlkImportResult {
    QString stop;        // the file cannot be read: nothing staged
    QStringList errors;  // the lines not staged and why
    int staged = 0;
    double total = 0;
};

// "Importuoti": the file read whole into the emptied table.
TlkImportResult ImportTlkFile(const QString &dataFolder, TlkTable &table, const TlkImportRequest &request,
                              core::WorkProgress *progress = nullptr);

struct TlkFormingRequest {
    TlkMode mode = TlkMode::ImportList;
    TlkLayout layout = TlkLayout::Distribution;
    QString methodText;  // mode 2: the method of every row
    bool confirm = false;
};

struct TlkFormingOutcome {
    enum class Status { Formed, Stopped, Cancelled, Failed };
    Status status = Status::Formed;
    QString message;
    QList<qint64> payments;  // mok1 numbers in the order formed
    double total = 0;        // the amount of the rows formed
    QStringList refused;     // rows not formed and why
};

// "Suformuoti mokėjimus": every row of the table in one write transaction.
TlkFormingOutcome FormTlkPayments(const QString &dataFolder, const TlkTable &table, const TlkFormingRequest &request,
                                  core::WorkProgress *progress = nullptr);

// The command line's "-PI_MOKEJIMU_IMP <file>": the distribution file read
// and formed confirmed. Throws core::BatchError listing every refused line
// (exit code 1) unless every line was formed. The work table lies in the
// station's work folder.
void RunTlkPaymentImport(const QString &dataFolder, const QString &workFolder, const QString &path);

}  // namespace bank

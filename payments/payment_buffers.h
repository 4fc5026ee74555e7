// The edit buffers of a receipt and a payment: the documents being paid
// (ApiDok.db of the receipt, APMDOK.DB of the payment) and the account
// lines (IplBuh.db, MokBuh.db), work tables of the work folder named per
// window instance and dropped with it. The models read them into rows,
// compute, and write the rows back; the grids show them.
#pragma once

#include "platform/forward.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace payments {

// One document share being paid. The receipt's and the payment's buffers
// hold the same fields (the receipt's also the contract).
struct PaidRow {
    int Nr = 0;
    QString Data;
    QString Tfaktnr;
    double Skola = 0;
    double MokSuma = 0;  // the field "Mok.suma"
    QString Tekstas;
    int Faktnr = 0;
    QString Poz;
    QString Bsask;
    int Vkodas = 0;
    double Vkursas = 0;
    int Pkodas = 0;
    QString KursoSask;
    double KursoPasikeit = 0;
    double MoksumaLt = 0;
    double SkolaDokVal = 0;
    double MoksumDokVal = 0;
    QString IStraipsnis;
    int Projekt = 0;
    int Objekt = 0;
    double MokamaSumaLt = 0;
    int Sutartis = 0;
    // The stored line's own Avans, for a row shown from a stored line that
    // joined no listed document (-1 otherwise). Held in memory only: a
    // listing, which any change of the document's kind or party makes, drops
    // the row with it.
    int storedAvans = -1;

    // What the line pays: a stored line keeps its own mark (a payroll line
    // by code is marked as an advance line so that it pays nothing), any
    // other line is of the document's kind.
    int lineAvans(int documentKind) const { return storedAvans >= 0 ? storedAvans : documentKind; }
    // Rows of one document share the key: document, department, project,
    // object, expense item (the item without regard to case).
    bool sameShare(int faktnr, int pkodas, int projekt, int objekt, const QString &item) const;
    bool byCode() const { return Poz.trimmed() == QLatin1String("M"); }
};

// One account line: an account, its corresponding account, department,
// project and object, with its debit and credit.
struct AccountRow {
    QString Saskaita;
    QString Ksask;
    int Pkodas = 0;
    int Projekt = 0;
    int Objekt = 0;
    QString Pavadinimas;
    double Dsuma = 0;
    double Ksuma = 0;
};

enum class BufferKind { Receipt, Payment };

// The name of the field "Mok.suma" as the tables spell it.
inline constexpr char kMokSumaField[] = "Mok.suma";

// The documents being paid, in list order (by date, then as appended).
class PaidRowsBuffer {
public:
    PaidRowsBuffer(BufferKind kind, const QString &workFolder);
    ~PaidRowsBuffer();
    PaidRowsBuffer(const PaidRowsBuffer &) = delete;
    PaidRowsBuffer &operator=(const PaidRowsBuffer &) = delete;

    QString folder() const { return folder_; }
    QString table() const { return table_; }
    BufferKind kind() const { return kind_; }

    QList<PaidRow> rows() const;
    int count() const;
    // The row of that Nr; a row with Nr 0 when there is none.
    PaidRow row(int nr) const;
    // Writes the rows back: changed ones rewritten, those with Nr 0
    // appended (their Nr set), those missing removed. One transaction.
    void store(QList<PaidRow> &rows);
    void append(PaidRow &row);
    void update(const PaidRow &row);
    // One value of row nr changed; false when there is no such row.
    bool setAmount(int nr, double amount);
    bool setDimensions(int nr, int department, int project, int object, const QString &item);
    bool setText(int nr, const QString &text);
    void remove(int nr);
    void clear();

private:
    BufferKind kind_;
    QString folder_;
    QString table_;
    // The rows as last read or written: every write goes through the buffer.
    mutable std::optional<QList<PaidRow>> rows_;
};

// The account lines, one row per account, corresponding account,
// department, project and object.
class AccountLinesBuffer {
public:
    AccountLinesBuffer(BufferKind kind, const QString &workFolder);
    ~AccountLinesBuffer();
    AccountLinesBuffer(const AccountLinesBuffer &) = delete;
    AccountLinesBuffer &operator=(const AccountLinesBuffer &) = delete;

    QString folder() const { return folder_; }
    QString table() const { return table_; }
    QList<AccountRow> rows() const;
    // Replaces every row (one transaction).
    void replace(const QList<AccountRow> &rows);
    void clear();

private:
    BufferKind kind_;
    QString folder_;
    QString table_;
};

// Adds an amount to the row of (account, corresponding account, department,
// project, object), appending it when missing; accounts compare without
// regard to case, as the buffers' index does.
void addToAccountRows(QList<AccountRow> &rows, const AccountRow &key, double debit, double credit);

// The names of the accounts (SaPav of SASK.DB) filled in, one read of each
// account; missingName for an account not in the chart.
void nameAccounts(const QString &dataFolder, QList<AccountRow> &rows, const QString &missingName = QString());

}  // namespace payments

// Currency revaluation of client debts: the rows of a revaluation document
// (open foreign-currency invoices and advances of one side revalued at the
// rate of a date), opening and deleting saved documents, and the
// confirmation that writes the document, its settlement documents, their
// postings and the new rates in one transaction. No window: the window
// "TfKLientSkolVal" shows the rows and calls these.
#pragma once

#include "core/forward.h"
#include "documents/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ledger {

using WorkProgress = core::WorkProgress;

// The revaluation documents of a side: Nr of kursoitaka1.db under Tipas.
documents::NumberSeries revaluationNumberSeries(const QString &dataFolder, int side);

// Side 1: suppliers (purchase book, payments settle debts); 2: buyers.
inline constexpr int kRevaluationSuppliers = 1;
inline constexpr int kRevaluationBuyers = 2;

// Names of the left-out documents follow this text after a computation.
inline constexpr char kNoRateMessage[] = "Neperskaičiuota, nes nėra kurso: ";
// The document of every settlement a revaluation writes.
inline constexpr char kRevaluationDocument[] = "Kurso pasikeit.";
// The comment of a payment method the confirmation creates.
inline constexpr char kRevaluationMethodName[] = "Valiutų kursų pasikeitimas";

// One row of the work table "pkursopersk": an invoice, advance or share.
struct RevaluationRow {
    qint64 Nr = 0;
    int Tpkodas = 0;
    int Pozymis = 1;  // 1 gain, 2 loss
    QString Data;
    QString Tfaktnr;
    int Vkodas = 0;
    QString Valiuta;
    double VSuma = 0;
    double Vkursas1 = 0;
    double SumaLt1 = 0;
    double Vkursas2 = 0;
    double SumaLt2 = 0;
    QString KursoSask;
    double KursoPasikeit = 0;
    int MokejimoNr = 0;
    QString SkolosSask;
    int Avansas = 0;  // 1 advance
    int Pkodas = 0;
    QString Istraipsnis;
    int Projektas = 0;
    int Objektas = 0;
};

// A rate of a currency on a date: base = currency x rate / units.
struct RevaluationRate {
    bool known = false;
    double rate = 0;
    int units = 1;
    QString symbol;
};
// Gives the rate of (currency code, date); may ask the user.
using RevaluationRateSource = std::function<RevaluationRate(int code, const QString &date)>;
// The stored rates of the folder (vkursas.db), never asking.
RevaluationRateSource storedRevaluationRates(const QString &dataFolder);
// The rate a currency look-up left in the program's currency state.
RevaluationRate revaluationRateFromState(bool known);

class RevaluationModel {
public:
    // Empty folders follow the open database. The work table gets a name of
    // its own in the work folder.
    RevaluationModel(int side, const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~RevaluationModel();
    RevaluationModel(const RevaluationModel &) = delete;
    RevaluationModel &operator=(const RevaluationModel &) = delete;

    int side() const { return side_; }
    QString workTableName() const { return workTable_; }

    // Settings the computation reads; default from the company settings.
    void setRateSource(RevaluationRateSource source) { rates_ = std::move(source); }
    void setDetailed(bool on) { detailed_ = on; }
    bool detailed() const { return detailed_; }
    void setExpenseItemAccounts(bool on) { expenseItemAccounts_ = on; }
    void setProgress(WorkProgress *progress) { progress_ = progress; }

    // A new document: today's date, the next number of the side, no rows.
    void newDocument(const QString &date = QString());
    bool isNew() const { return isNew_; }
    int number() const { return number_; }
    QString date() const { return date_; }
    // Sets the date of a new document (normalised); true when it changed,
    // which calls for a new computation.
    bool setDate(const QString &typed);

    // Rows of the date; false when cancelled. Names the left-out documents
    // in one message.
    bool compute();
    // The numbers left out for want of a rate by the last computation.
    QStringList leftOutForRate() const { return leftOut_; }

    // A saved document; false when there is none.
    bool open(int number);
    bool confirmed() const { return confirmed_; }

    const std::vector<RevaluationRow> &rows() const { return rows_; }
    double gainTotal() const { return gain_; }
    double lossTotal() const { return loss_; }
    // "Iš viso           pajamų" + gain + eleven blanks + "sąnaudų" + loss.
    QString totalsLine() const;
    // The client's name from the client list; empty when missing.
    QString clientName(int code) const;

    // Deletes a row of a new document after question 7; true when deleted.
    bool deleteRow(int index);
    // Deletes the document's header after question 7; true when deleted.
    bool deleteDocument();

    enum class ConfirmResult { Confirmed, NotAsked, ClosedPeriod, Cancelled, Failed };
    // Writes the new document ("Pa&tvirtinti" checked): checks first, then
    // one transaction for everything; every message through the prompter.
    ConfirmResult confirm(bool confirmChecked);
    // Whether the last confirmation posted its settlements.
    bool posted() const { return posted_; }

    // The workbook "SkoluPersk" of the sheet below; the file written.
    QString exportToExcel() const;
    // The company heading, the date, the title row, one row per row, the totals.
    void fillSheet(excel::Sheet &sheet) const;

private:
    void clearRows();
    void addRow(RevaluationRow r);
    void sortAndStore();
    void storeWorkRows();
    void countTotal(const RevaluationRow &r, double sign);

    int side_;
    QString dataFolder_;
    QString workFolder_;
    QString workTable_;
    std::unique_ptr<db::Table> work_;
    RevaluationRateSource rates_;
    bool detailed_ = false;
    bool expenseItemAccounts_ = false;
    WorkProgress *progress_ = nullptr;

    bool isNew_ = false;
    bool confirmed_ = false;
    bool posted_ = false;
    int number_ = 0;
    QString date_;
    std::vector<RevaluationRow> rows_;
    double gain_ = 0;
    double loss_ = 0;
    QStringList leftOut_;
    qint64 nextNr_ = 1;

    friend class RevaluationComputation;
    friend class RevaluationConfirmation;
};

}  // namespace ledger

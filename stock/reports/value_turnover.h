// The stock value turnover ("Atsargų suminė apyvarta"): a journal of the
// stock's cost value over a period for a range of departments: the opening
// balance, every receipt document with its account lines and their total,
// every issue document likewise, the closing balance and the debit and
// credit sums per account. Each table is read once; the work tables PadAp
// and PadSas of the window are written once at the end.
#pragma once

#include "stock/reports/stock_report_common.h"
#include "core/forward.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace stock {

struct ValueTurnoverParams {
    QString dataFolder, workFolder;
    QString periodStart, periodEnd;  // yyyy.mm.dd
    QString departments;             // as typed: "a-b" or one code
    bool rollUp = false;             // "Pridėti pagr.padalinio poskyrius"
};

// A row of PadAp: a document (with its first account line), a further
// account line, a summary, an empty row or an account total.
struct PadApRow {
    std::optional<qint64> Dnum;
    QString Data;
    std::optional<qint64> Tpkodas;
    QString Pavadinimas;
    std::optional<double> Suma;
    QString Saskaita;
    std::optional<double> Debetas, Kreditas;
    QString DokumentoNr;
};

class ValueTurnover {
public:
    // core::ConvertError for a department range that is no number.
    explicit ValueTurnover(ValueTurnoverParams params);
    ~ValueTurnover();
    ValueTurnover(const ValueTurnover &) = delete;
    ValueTurnover &operator=(const ValueTurnover &) = delete;

    // The five passes and the totals. A cancel (during the purchases or the
    // sales) keeps the rows so far, the opening row without its amount.
    void Calculate(core::WorkProgress *progress = nullptr);

    // Kind 1 a document row, kind 2 an account line (the first one completes
    // the document's row), kind 3 a summary row.
    void AddReportRow(qint64 number, std::optional<qint64> client, const QString &date, int kind,
                      std::optional<double> amount, const QString &account, const QString &name);
    // The account's debit (side 1) or credit sum grows by the amount.
    void AddAccountTotal(const QString &account, double amount);

    const ValueTurnoverParams &params() const { return p_; }
    const std::vector<PadApRow> &rows() const { return rows_; }
    // Account, debit and credit sums, in account order.
    const std::map<QString, std::pair<double, double>> &accountSums() const { return sums_; }
    bool cancelled() const { return cancelled_; }
    double opening() const { return opening_; }
    double receipts() const { return receipts_; }
    double issues() const { return issues_; }
    QString rowsTableName() const;
    QString accountsTableName() const;

private:
    struct Data;
    struct AccountLine {
        int side = 0;
        double amount = 0;
        QString account;
        int department = 0;
    };
    struct Movement;
    bool departmentCounts(int &department) const;
    void accountLine(const AccountLine &line);
    void AddMovementReceipt(const Movement &m);
    void AddMovementIssue(const Movement &m);
    void write();

    ValueTurnoverParams p_;
    CodeRange departments_;
    bool defaultRange_ = true;
    int start_ = 0, end_ = 0;
    std::unique_ptr<Data> d_;
    std::vector<PadApRow> rows_;
    std::map<QString, std::pair<double, double>> sums_;
    double opening_ = 0, receipts_ = 0, issues_ = 0;
    QString documentText_;
    int lineCount_ = 0, side_ = 1;
    bool cancelled_ = false;
    std::unique_ptr<ReportWorkTable> rowsTable_, accountsTable_;
};

}  // namespace stock

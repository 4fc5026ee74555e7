// The cash book of one cash account and period: the opening balance, one or
// more rows per cash receipt and cash expense operation, the totals, the
// closing balance and the wages line. Window-free; the window passes the
// parameters.
#pragma once

#include "ledger/reports/report_common.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace ledger {

struct CashBookParams {
    QString dataFolder;
    QString workFolder;
    QString firstDate;  // yyyy.mm.dd
    QString lastDate;
    QString cashAccount;
};

// One grid row; the amounts are blank when empty.
struct CashBookRow {
    QString order{};     // "mm.dd - reference", or the operation number
    QString text{};      // comment, at most 50 characters, or a closing label
    QString account{};   // corresponding account
    std::optional<double> receipt{}, expense{};
    bool operator==(const CashBookRow &) const = default;
};

struct CashBookResult {
    std::vector<CashBookRow> rows;  // the opening row first, the three closing rows last
    double opening = 0, receipts = 0, expenses = 0;
    bool cancelled = false;
};

// The account that carries purchase role 101 in the chart (the default cash
// account); empty when none does.
QString defaultCashAccount(const QString &dataFolder);
// The window caption: "Kasa už  " + first + " -  " + last.
QString cashBookCaption(const QString &firstDate, const QString &lastDate);
// The account label: account, four blanks, its name; a warning when the
// account is not in the chart.
QString cashAccountLabel(const QString &dataFolder, const QString &account);

// The amount typed for wages: "0.00" padded to 12 when at least 0.009 in
// absolute value, else empty.
QString normalizeWagesText(const QString &typed);

class CashBookReport {
public:
    explicit CashBookReport(CashBookParams params);
    CashBookReport(const CashBookReport &) = delete;
    CashBookReport &operator=(const CashBookReport &) = delete;

    // Collects and lists; a stop keeps the rows listed so far.
    CashBookResult build(WorkProgress *progress = nullptr);

private:
    CashBookParams p_;
};

// The five grid column titles.
QStringList cashBookColumnTitles();
// A row's five cell texts as the grid, printout and file show them; the
// wages row's receipt cell shows wagesText.
QStringList cashBookCells(const CashBookRow &row);

// The rows in the five-column grid (row 0 of the grid is the header).
class CashBookModel : public QAbstractTableModel {
public:
    explicit CashBookModel(QObject *parent = nullptr);
    void setRows(std::vector<CashBookRow> rows);
    const std::vector<CashBookRow> &rows() const { return rows_; }
    // The wages text goes into the receipt cell of the last row.
    void setWagesText(const QString &text);
    QString wagesText() const { return wages_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The cells of a row as shown (the wages cell included).
    QStringList cells(int row) const;

private:
    std::vector<CashBookRow> rows_;
    QString wages_;
};

// Writes "KasosKnyga.CSV" into the folder in Windows-1257 with CR LF: the
// date and caption, the heading and account label, then the title row and
// every row, each cell followed by ";". Returns the path; throws
// std::runtime_error with a Lithuanian text when it cannot be written.
QString WriteCashBookCsv(const QString &folder, const QString &today, const QString &caption,
                         const QString &heading, const QString &accountLabel, const CashBookModel &model);

}  // namespace ledger

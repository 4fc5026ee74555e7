// Currency account turnover: the movements of one account with their
// currency amounts (from the receipt and payment headers) and base amounts,
// then the opening balance, the period turnover and the closing balance in
// both currencies. Window-free; the window passes the parameters.
#pragma once

#include "ledger/reports/report_common.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <optional>
#include <vector>

namespace ledger {

struct CurrencyTurnoverParams {
    QString dataFolder;
    QString firstDate;  // yyyy.mm.dd
    QString lastDate;
    QString account;
};

struct CurrencyTurnoverRow {
    QString date{}, number{}, comment{};
    std::optional<double> currencyDebit{}, currencyCredit{}, baseDebit{}, baseCredit{};
    bool operator==(const CurrencyTurnoverRow &) const = default;
};

struct CurrencyTurnoverResult {
    std::vector<CurrencyTurnoverRow> rows;  // movements, then the three closing rows
    double openingBase = 0, openingCurrency = 0;
    double debitBase = 0, creditBase = 0, debitCurrency = 0, creditCurrency = 0;
    bool cancelled = false;
};

// Walks the account's lines up to the last date; a stop keeps the rows so far
// (the closing rows then follow them).
CurrencyTurnoverResult BuildCurrencyTurnover(const CurrencyTurnoverParams &params,
                                             WorkProgress *progress = nullptr);

// "Valiutinės sąskaitos apyvarta už  " + first + " -  " + last.
QString currencyTurnoverCaption(const QString &firstDate, const QString &lastDate);
// Account, four blanks, name; "Klaidinga sąskaita:" + account when not in the chart.
QString currencyAccountLabel(const QString &dataFolder, const QString &account);
// The seven column titles; the base columns name the base currency's sign.
QStringList currencyTurnoverColumnTitles(const QString &baseSign);
// The seven cell texts; amounts "0.00" padded to 12.
QStringList currencyTurnoverCells(const CurrencyTurnoverRow &row);

class CurrencyTurnoverModel : public QAbstractTableModel {
public:
    explicit CurrencyTurnoverModel(const QString &baseSign, QObject *parent = nullptr);
    void setRows(std::vector<CurrencyTurnoverRow> rows);
    const std::vector<CurrencyTurnoverRow> &rows() const { return rows_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString sign_;
    std::vector<CurrencyTurnoverRow> rows_;
};

// The sheet: heading, caption, account label, today, the title row and the
// rows from row 7.
void writeCurrencyTurnoverSheet(excel::Sheet &sheet, const QString &heading, const QString &caption,
                                const QString &accountLabel, const QString &today, const QString &baseSign,
                                const std::vector<CurrencyTurnoverRow> &rows);
// StartExcel "Saskaita valiuta", the sheet, FinishExcel "ValSask"; the file.
QString ExportCurrencyTurnoverToExcel(const QString &heading, const QString &caption, const QString &accountLabel,
                                      const QString &today, const QString &baseSign,
                                      const std::vector<CurrencyTurnoverRow> &rows);

}  // namespace ledger

// The payment and receipt forecast (TfMokPrognozAtask without its window):
// the unpaid sales invoices (mode 1) or purchase-book entries (mode 2), or
// their prepayment invoices, whose settlement date (the date plus the
// term's days) falls on or before a date, by that date, optionally grouped,
// with running and group totals. The rows are the work table MokPrognoz's,
// held in memory in its index order (Indeksas). Qt Core only.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "printforms/container.h"
#include "core/forward.h"

namespace debts {

// The groupings of the query window after its empty first item; mode 1
// adds "Klientas,sutartis".
QStringList paymentForecastGroupings(int mode);
inline constexpr char kForecastByContract[] = "Klientas,sutartis";

struct PaymentForecastParams {
    QString dataFolder;
    int mode = 1;       // 1 receipts (sales), 2 payments (purchases)
    QString untilDate;  // yyyy.mm.dd; empty: every unpaid invoice
    QString grouping;   // a caption of paymentForecastGroupings(), empty: none
    // The range edits as typed ("a-b" or one value).
    QString client, category, agent, department, debtAccount, currency;
    int form = 0;                 // 0 "Trumpa", 1 "Galutinės sumos"
    int kind = 0;                 // 0 invoices, 1 prepayment invoices
    bool numberChoice = false;    // CheckBox1
    bool subDepartments = false;  // CheckBox4
};

// A row of the work table.
struct ForecastRow {
    QString Indeksas, Adata, Faktnr;
    std::optional<int> Klientas, Dienos;
    QString Pavad;
    std::optional<double> Suma1, Suma2;
    QString Bsask, Faktd, SutartisNr;
    // The row adds to the grand total (an invoice; a group's sum in the
    // totals-only form).
    bool inTotal = false;
};

struct PaymentForecastResult : printforms::PrintSource {
    QString dataFolder;
    int mode = 1;
    bool byContract = false;
    QString untilDate;
    std::optional<int> oneClient;  // the client of a one-client range
    QString caption, labelKlientas, label1, label2, labelVisoSk;
    std::vector<ForecastRow> rows;  // in Indeksas order
    double total = 0;
    int count = 0;
    bool cancelled = false;
};

// "Iplaukų prognozė" or "Mokėjimų prognozė".
QString paymentForecastCaption(int mode);

PaymentForecastResult BuildPaymentForecast(const PaymentForecastParams &p,
                                           core::WorkProgress *progress = nullptr);

// "Perskaičiuoti bendrą sumą": the running total restarts at 0 and walks the
// rows shown (shown[i] false: hidden by the grid's filter; missing: shown)
// in index order; each row the grand total adds gets the running total in
// Suma2 and is counted; the total and the count label follow. Headers,
// subtotals and the closing total neither add nor count.
void RecalculateForecastTotal(PaymentForecastResult &r, const std::vector<bool> &shown);

// Writes MokPrognoze.CSV into the folder (cp1257, CR LF, ';' after every
// field): the heading lines, the titles and a line a row. The file's full
// path; empty with *error set when it cannot be written.
QString WriteForecastCsv(const QString &folder, const PaymentForecastResult &r,
                         const QString &companyHeading, const QString &today,
                         const QStringList &titles, QString *error);

// The statement it runs (tests check its plan).
QString paymentForecastStatement(const PaymentForecastParams &p);

}  // namespace debts

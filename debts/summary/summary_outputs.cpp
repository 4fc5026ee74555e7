/*
 * Writes the summary's rows, totals included, to an Excel sheet and to two CSV files. allRows
 * feeds each of them, and shownColumns decides on optional titles for the sheet and on optional
 * columns for the first CSV. The second CSV instead walks the rows client by client, merges what
 * stands before the period into one carry line and converts to euro. Both CSV writers build the
 * text in memory, save it in one go and return the path; a failed write ends in an exception.
 */
#include "debts/summary/summary_outputs.h"

#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>

#include <cmath>
#include <stdexcept>

namespace debts {

namespace {

QString outFieldName(const char *n) { return QString::fromLatin1(n); }

// Compares the row's kind with whole entries of the comma list, so "P" matches "T,P". A row
// without a kind matches no list, and the callers rely on that to treat it as an ordinary line.
bool isKind(const SummaryRow &r, const char *kinds) {
    const QString k = r.Dpoz.trimmed();
    return !k.isEmpty() && QString::fromLatin1(kinds).split(QLatin1Char(',')).contains(k);
}

// A stored float as its text: the shortest form, the decimal point given.
QString plainNumber(const std::optional<double> &v, QChar point) {
    if (!v) return QString();
    // Fifteen significant digits drop the binary tail of a double: 0.1 + 0.2 comes out as 0.3.
    QString t = QString::number(*v, 'g', 15);
    if (point != QLatin1Char('.')) t.replace(QLatin1Char('.'), point);
    return t;
}

void writeOrThrow(const QString &path, const QByteArray &bytes) {
    QString error;
    if (!output::writeFile(path, bytes, &error)) throw std::runtime_error(error.toStdString());
}

std::vector<SummaryRow> allRows(const DebtSummary &s) { return s.summaryRows(1, s.rowCount()); }

}  // namespace

SummaryColumns shownColumns(const DebtSummary &s) {
    SummaryColumns c;
    c.account = s.params().documentCurrency || s.layout() == SummaryLayout::ByAccounts;
    c.credit = s.params().splitBalances;
    return c;
}

void WriteSummarySheet(excel::Sheet &sheet, const DebtSummary &s) {
    const DebtSummaryParams &p = s.params();
    const bool totals = s.layout() == SummaryLayout::TotalsOnly;
    const bool split = p.splitBalances;
    const bool byAccounts = s.layout() == SummaryLayout::ByAccounts;
    const SummaryLabels labels = s.labels();
    sheet.setColumnWidth(1, totals ? 45 : 35);
    sheet.setColumnWidth(excel::Range(1, 2, 1, 8), 10);
    sheet.setText(1, 1, labels.company);
    sheet.setText(2, 2, labels.caption);
    sheet.setText(3, 1, labels.period);
    sheet.setText(1, 3, labels.filter);
    // The grid's titles as shown.
    QStringList titles{QStringLiteral("          Pavadinimas")};
    if (shownColumns(s).account) titles << (p.documentCurrency ? QStringLiteral("Valiuta") : QStringLiteral("Saskaita"));
    if (split)
        titles << QStringLiteral("DebetoLikutis") << QStringLiteral("KreditoLikutis") << QStringLiteral("DebetoApyvarta")
               << QStringLiteral("KreditoApyvarta") << QStringLiteral("DebetoGLikutis") << QStringLiteral("KreditoGLikutis");
    else
        titles << QStringLiteral("    Pradinis likutis") << QStringLiteral("DebetoApyvarta")
               << QStringLiteral("KreditoApyvarta") << QStringLiteral("    Galutinis likutis");
    titles << QStringLiteral("Sutartis") << QStringLiteral("SutNumeris");
    int column = 1;
    // In the totals layout the code takes column 1 and the name moves to column 2, so the titles
    // start one column later and the widths set above are replaced.
    if (totals) {
        sheet.setText(4, 1, QStringLiteral("Kodas"));
        column = 2;
        sheet.setColumnWidth(1, 10);
        sheet.setColumnWidth(2, 45);
    }
    for (const QString &t : titles) sheet.setText(4, column++, t);
    const excel::Range head(4, 1, 4, split ? 8 : 6);
    sheet.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(head, excel::Outline | excel::InsideVertical);
    sheet.setBold(head);

    // The first amount column by layout and currency.
    int first = byAccounts ? 3 : 2;
    if (totals) first = p.documentCurrency ? 4 : 3;
    int row = 6;
    for (const SummaryRow &r : allRows(s)) {
        if (totals) {
            if (!r.Dpoz.trimmed().isEmpty()) {
                sheet.setText(row, 2, QLatin1Char('\'') + r.Tekstas.trimmed());
            } else {
                const QString text = r.Tekstas.trimmed();
                // The text up to its first blank is cut off, since the code is written from its
                // own field: "15 Alfa" gives "Alfa". Text without a blank leaves no name, and a
                // longer name is cut to 50 characters.
                const qsizetype blank = text.indexOf(QLatin1Char(' '));
                sheet.setNumber(row, 1, double(r.Tpkodas));
                sheet.setText(row, 2,
                              QLatin1Char('\'') + (blank < 0 ? QString() : text.mid(blank + 1).left(50).trimmed()));
            }
            if (p.documentCurrency) sheet.setText(row, 3, r.Saskaita);
        } else {
            sheet.setText(row, 1, r.Tekstas);
            if (byAccounts) sheet.setText(row, 2, r.Saskaita);
        }
        int c = first;
        // A missing amount leaves its cell empty, but the column still moves on, so later amounts
        // keep their places. Starting at column 2, the amounts fill 2 to 5, or 2 to 7 with split
        // balances.
        auto put = [&](const std::optional<double> &v) {
            if (v) {
                sheet.setNumberFormat(excel::Range(row, c), QStringLiteral("0.00"));
                sheet.setNumber(row, c, *v);
            }
            ++c;
        };
        put(r.DebetoLikutis);
        if (split) put(r.KreditoLikutis);
        put(r.DebetoApyvarta);
        put(r.KreditoApyvarta);
        put(r.DebetoGalutLikutis);
        if (split) put(r.KreditoGalutLikutis);
        // By now c is the column after the last amount. A contract of 0 leaves it empty, and the
        // contract's number goes one further either way.
        if (r.Sutartis != 0) sheet.setNumber(row, c, r.Sutartis);
        sheet.setText(row, c + 1, r.SutNumeris);
        ++row;
    }
}

QString ExportSummaryToExcel(const DebtSummary &s) {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Suvestinė"));
    WriteSummarySheet(wb.activeSheet(), s);
    return core::FinishExcel(wb, QStringLiteral("SUV"));
}

QString WriteSummaryCsv(const QString &folder, const DebtSummary &s, const SummaryCsvContext &c) {
    const SummaryLabels labels = s.labels();
    const SummaryColumns shown = shownColumns(s);
    const bool euro = c.baseSign == QLatin1String("LTL");
    delimited::Writer w;
    w.record({c.today, labels.caption});
    w.record({c.companyText, labels.company, labels.period, labels.filter});
    // The grid's titles but the last.
    QStringList titles{QStringLiteral("          Pavadinimas")};
    if (shown.account)
        titles << (s.params().documentCurrency ? QStringLiteral("Valiuta") : QStringLiteral("Saskaita"));
    titles << (shown.credit ? QStringLiteral("DebetoLikutis") : QStringLiteral("    Pradinis likutis"));
    if (shown.credit) titles << QStringLiteral("KreditoLikutis");
    titles << QStringLiteral("DebetoApyvarta") << QStringLiteral("KreditoApyvarta")
           << (shown.credit ? QStringLiteral("DebetoGLikutis") : QStringLiteral("    Galutinis likutis"));
    if (shown.credit) titles << QStringLiteral("KreditoGLikutis");
    titles << QStringLiteral("Sutartis");
    w.record(titles);
    db::Table clients(s.params().dataFolder, outFieldName(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    for (const SummaryRow &r : allRows(s)) {
        w.field(r.Tekstas);
        // The fields follow the order and the conditions of the titles above; changing one side
        // alone would shift the columns.
        if (shown.account) w.field(r.Saskaita);
        w.field(plainNumber(r.DebetoLikutis, c.decimalPoint));
        if (shown.credit) w.field(plainNumber(r.KreditoLikutis, c.decimalPoint));
        w.field(plainNumber(r.DebetoApyvarta, c.decimalPoint)).field(plainNumber(r.KreditoApyvarta, c.decimalPoint));
        w.field(plainNumber(r.DebetoGalutLikutis, c.decimalPoint));
        if (shown.credit) w.field(plainNumber(r.KreditoGalutLikutis, c.decimalPoint));
        QString account;
        // The client table is searched for rows of kind P only. Other rows, and clients not found,
        // write an empty field, so what follows keeps its place.
        if (isKind(r, "P") && clients.findKey({r.Tpkodas}))
            account = clients.field(outFieldName(ddf::Pirktiek::SaskNr2)).asString().trimmed();
        w.field(account);
        // The euro closing balance comes last in the record, so rows without it shift nothing.
        // Rows of kind T or P and rows with no closing amount go without it. A balance of 345.28
        // at a rate of 3.4528 gives "100.00".
        if (euro && !isKind(r, "T,P") && (r.DebetoGalutLikutis || r.KreditoGalutLikutis)) {
            const double closing = r.DebetoGalutLikutis.value_or(0) - r.KreditoGalutLikutis.value_or(0);
            w.field(QString::number(core::RoundToDecimals(2, closing / c.euroRate), 'f', 2));
        }
        w.endRecord();
    }
    const QString path = QDir(folder).filePath(QStringLiteral("KlientoSkola.CSV"));
    writeOrThrow(path, w.bytes());
    return path;
}

QString WriteEuroDebtCsv(const QString &folder, const DebtSummary &s, double euroRate) {
    // Only the start of the account range is used: it is written in every line, and the rows are
    // not filtered by it here.
    const QString account = accountRangeOf(s.params().accountRange).from;
    const QString from = s.params().periodFrom;
    db::Table invoices(s.params().dataFolder, outFieldName(ddf::pard1::table_));
    invoices.open(db::OpenMode::ReadOnly);
    const core::PaymentTermTypes terms(s.params().dataFolder);
    db::Table clients(s.params().dataFolder, outFieldName(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    auto euro = [euroRate](const SummaryRow &r) {
        return core::RoundToDecimals(2, (r.DebetoGalutLikutis.value_or(0) - r.KreditoGalutLikutis.value_or(0)) / euroRate);
    };
    auto clientName = [&](qint64 code) {
        return clients.findKey({code}) ? clients.field(outFieldName(ddf::Pirktiek::TPav)).asString().trimmed() : QString();
    };
    delimited::Writer w;
    auto line = [&](const QString &number, const QString &date, qint64 client, double amount) {
        QString printed, term;
        bool whole = false;
        // A number such as "AB12" is not whole: the invoice look-up is skipped, and the printed
        // number and the term stay empty.
        const qint64 n = number.trimmed().toLongLong(&whole);
        if (whole && invoices.findKey({n})) {
            printed = invoices.field(outFieldName(ddf::pard1::DokumentoNr)).asString().trimmed();
            if (printed.isEmpty()) printed = number.trimmed();
            term = invoices.field(outFieldName(ddf::pard1::MTerm)).asString().trimmed();
            if (terms.isReturn(term)) {
                printed += QStringLiteral(" - Grąž.");
                term.clear();
            }
        }
        const QString a = QString::number(amount, 'f', 2);
        // Twenty fields in fixed places: the amount stands twice, the account is twelfth and the
        // client's name last; the empty ones hold the positions.
        w.record({number.trimmed(), date, QString::number(client), printed, term, a, a, QStringLiteral("0"),
                  QStringLiteral("1"), QStringLiteral("1"), QString(), account, QString(), QString(), QString(), QString(),
                  QString(), QString(), QString(), clientName(client)});
    };
    const std::vector<SummaryRow> rows = allRows(s);
    // Steps by client through i = j at the end. Rows of a client must be adjacent, or the client
    // could get more than one carry line.
    for (size_t i = 0; i < rows.size();) {
        const qint64 client = rows[i].Tpkodas;
        size_t j = i;
        // The client's leading lines before the period give one carry line.
        double carry = 0;
        const SummaryRow *last = nullptr;
        // The dates are compared as text, which follows the calendar for yyyy.mm.dd. The run stops
        // at the client's first row dated at or after the period's start; rows without a date
        // belong to the run.
        for (; j < rows.size() && rows[j].Tpkodas == client &&
               (rows[j].DokumentData.isEmpty() || rows[j].DokumentData < from);
             ++j) {
            if (isKind(rows[j], "K,T,P,V,Z")) continue;
            // The sum stays in the base currency and is converted once: two lines of 0.50 at
            // 3.4528 give 0.29, while rounding each would give 0.28.
            carry += (rows[j].DebetoGalutLikutis.value_or(0) - rows[j].KreditoGalutLikutis.value_or(0));
            // The carry line takes its number and date from the last row that had a closing
            // amount.
            if (rows[j].DebetoGalutLikutis || rows[j].KreditoGalutLikutis) last = &rows[j];
        }
        carry = core::RoundToDecimals(2, carry / euroRate);
        if (std::fabs(carry) > 0.009 && last) line(last->DokumentNr, last->DokumentData, client, carry);
        for (; j < rows.size() && rows[j].Tpkodas == client; ++j) {
            const SummaryRow &r = rows[j];
            if (isKind(r, "K,T,P,V,Z") || (!r.DebetoGalutLikutis && !r.KreditoGalutLikutis)) continue;
            bool whole = false;
            r.DokumentNr.trimmed().toLongLong(&whole);
            // From here each document gets its own line, if its number is whole and its euro
            // balance reaches a cent. The carry line makes no such demand on the number.
            if (!whole || std::fabs(euro(r)) <= 0.009) continue;
            line(r.DokumentNr, r.DokumentData, client, euro(r));
        }
        i = j;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("PirkejuSkolosEUR.CSV"));
    writeOrThrow(path, w.bytes());
    return path;
}

}  // namespace debts

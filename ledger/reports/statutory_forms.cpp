/*
 * Builds the balance and profit forms from a definition table in the data folder and lays the
 * result out on a worksheet. BuildStatutoryForm makes one pass for text lines and account sums,
 * then one pass for each computed type, because computed lines refer by number to figures stored
 * earlier. FormEvaluation carries those figures between the passes and gathers the finished lines.
 * A bad date, an empty definition, a cancel or an unreadable percentage ends the build early and
 * is marked in the result, so the marks have to be checked before the lines are taken as complete.
 */
#include "ledger/reports/statutory_forms.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/reports/report_params.h"
#include "ledger/reports/report_table.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QHash>

#include <map>

namespace ledger {

namespace {

// One definition row. The type decides how sets is read: type 2 takes three account sets, types 3
// to 5 take line numbers or a percentage with an account, and type 1 ignores them. A row of
// another type yields no line.
struct FormDefinition {
    FormLine line;
    int type = 0;
    QString sets[3];
};

// The AKBAL field names are used whichever table the kind selects, so the definition tables must
// share these names. The order by Nr also settles which computed line of a type comes first.
std::vector<FormDefinition> readFormDefinition(const QString &folder, DefinitionKind kind) {
    std::vector<FormDefinition> out;
    const db::SqlTable t(folder, definitionTable(kind), QStringLiteral("f"));
    const auto f = [&t](const char *name) { return t.field(QLatin1String(name)); };
    db::Query q(folder);
    // The first arg call fills %1 to %9 and the second the remaining %10 to %12, so the order of
    // both lists must follow the markers.
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 ORDER BY %12")
               .arg(f(ddf::AKBAL::Nr), f(ddf::AKBAL::Eil_Nr_), f(ddf::AKBAL::Turtas), f(ddf::AKBAL::Kodai),
                    f(ddf::AKBAL::Tipas), f(ddf::AKBAL::Saskaitos), f(ddf::AKBAL::Sask2), f(ddf::AKBAL::Sask3),
                    f(ddf::AKBAL::Eilsk))
               .arg(f(ddf::AKBAL::Lp), t.from(), t.key(QLatin1String(ddf::AKBAL::Nr))));
    for (; !q.eof(); q.next()) {
        FormDefinition d;
        d.line.nr = q.value(0).toInt();
        d.line.eilNr = q.value(1).toString();
        d.line.turtas = q.value(2).toString();
        d.line.kodai = q.value(3).toString();
        d.type = q.value(4).toInt();
        // Trimming makes a set of blanks count as empty in the isEmpty tests of the evaluation.
        for (int i = 0; i < 3; ++i) d.sets[i] = q.value(5 + i).toString().trimmed();
        d.line.eilsk = q.value(8).toInt();
        d.line.lp = q.value(9).toString();
        out.push_back(d);
    }
    return out;
}

// The state of one build. It keeps references to the parameters and the result, so both must
// outlive it, and the result's kind must be set before the first call because profit() reads it
// from there.
class FormEvaluation {
public:
    FormEvaluation(const LedgerReportParams &p, BalanceSource source, StatutoryFormResult &res)
        : p_(p), res_(res), balances_(p.dataFolder, source), departments_(NumberSpan{p.Range3From, p.Range3To}) {}

    // An account set's current and comparison figures, debit less credit.
    void accountSet(const QString &set, double sign, double *current, double *comparison) {
        if (set.isEmpty()) return;
        // A set is a single code or a range split at its first dash: "271" gives 271 to 271,
        // "20-24" gives 20 to 24.
        const qsizetype dash = set.indexOf(u'-');
        const QString from = dash < 0 ? set : set.left(dash).trimmed();
        const QString to = dash < 0 ? set : set.mid(dash + 1).trimmed();
        // The figures are added to what the caller already holds, so several sets can build up one
        // line. An account with debit 500 and credit 200 adds 300 with sign 1 and takes 300 off
        // with sign -1.
        for (const ChartAccount &a : balances_.AccountsInRange(from, to)) {
            SideSums c, m;
            // The profit form sets the period's turnover against a balance taken at the start
            // date; the balance forms set a balance at the end date against one at the start date.
            // The same department range goes into each call.
            if (profit()) {
                c = balances_.PeriodTurnover(a.code, p_.DateFrom, p_.DateTo, departments_, true);
                m = balances_.BalanceUpToDate(a.code, p_.DateFrom, false, departments_, true);
            } else {
                c = balances_.BalanceUpToDate(a.code, p_.DateTo, true, departments_, false);
                m = balances_.BalanceUpToDate(a.code, p_.DateFrom, false, departments_, false);
            }
            *current += sign * (c.Debit - c.Credit);
            *comparison += sign * (m.Debit - m.Credit);
        }
    }

    // The debit lines of the account dated from..to (no lower end when empty).
    double debitLines(const QString &account, const QString &from, const QString &to, bool toInclusive) {
        const QString folder = p_.dataFolder;
        const db::SqlTable l(folder, QLatin1String(ddf::buh2::table_), QStringLiteral("l"));
        // The outer coalesce turns the null sum of no matching lines into 0. The one on Pkodas
        // treats a line without a department as department 0, so it counts only when the range
        // includes 0.
        QString sql = QStringLiteral("SELECT coalesce(sum(%1), 0) FROM %2 WHERE %3 AND %4 = 1 AND %5 AND "
                                     "coalesce(%6, 0) BETWEEN :dlo AND :dhi")
                          .arg(l.field(QLatin1String(ddf::buh2::Suma)), l.from(),
                               l.where(QLatin1String(ddf::buh2::Bsask), QStringLiteral("="), QStringLiteral(":acc")),
                               l.field(QLatin1String(ddf::buh2::Sapoz)),
                               l.where(QLatin1String(ddf::buh2::Rdata), toInclusive ? QStringLiteral("<=") : QStringLiteral("<"),
                                       QStringLiteral(":to")),
                               l.field(QLatin1String(ddf::buh2::Pkodas)));
        // The lower bound enters the text and the bindings under the same condition; the two tests
        // must stay alike, or a marker and its value no longer match.
        if (!from.isEmpty())
            sql += QStringLiteral(" AND ") + l.where(QLatin1String(ddf::buh2::Rdata), QStringLiteral(">="), QStringLiteral(":from"));
        db::Query q(folder);
        q.prepare(sql);
        q.bind(QStringLiteral("acc"), account);
        q.bind(QStringLiteral("to"), to);
        q.bind(QStringLiteral("dlo"), p_.Range3From);
        q.bind(QStringLiteral("dhi"), p_.Range3To);
        if (!from.isEmpty()) q.bind(QStringLiteral("from"), from);
        q.exec();
        // A sum without grouping gives one row even when nothing matches, so no eof test is
        // needed.
        return q.value(0).toDouble();
    }

    // Credit less debit of the account's first opening-balance row, whatever its date.
    double firstBalance(const QString &account) {
        const QString folder = p_.dataFolder;
        const db::SqlTable d(folder, QLatin1String(ddf::dklik::table_), QStringLiteral("d"));
        db::Query q(folder);
        // The sort settles which row is first: by Pldata, then by Pkodas. Further rows of the
        // account are not read.
        q.prepare(QStringLiteral("SELECT coalesce(%1, 0) - coalesce(%2, 0) FROM %3 WHERE %4 ORDER BY %5, %6, %7")
                      .arg(d.field(QLatin1String(ddf::dklik::Ksuma)), d.field(QLatin1String(ddf::dklik::Dsuma)), d.from(),
                           d.where(QLatin1String(ddf::dklik::Bsask), QStringLiteral("="), QStringLiteral(":acc")),
                           d.key(QLatin1String(ddf::dklik::Bsask)), d.key(QLatin1String(ddf::dklik::Pldata)),
                           d.key(QLatin1String(ddf::dklik::Pkodas))));
        q.bind(QStringLiteral("acc"), account);
        q.exec();
        // An account without an opening row counts as 0. The sign is the reverse of accountSet,
        // which takes debit less credit.
        const double v = q.eof() ? 0 : q.value(0).toDouble();
        q.close();
        return v;
    }

    // A computed line; false when its percentage is no number.
    bool computed(const FormDefinition &d, double *current, double *comparison) {
        const QString &s = d.sets[0];
        const qsizetype percent = s.indexOf(u'%');
        if (percent >= 0) {
            bool ok = false;
            int n = s.left(percent).trimmed().toInt(&ok);
            if (!ok) n = 99;
            const double pc = s.mid(percent + 1).trimmed().toDouble(&ok);
            if (!ok) return false;
            const QString x = d.sets[1];
            double xc = 0, xp = 0;
            if (!x.isEmpty()) {
                // The profit form adds only the period's debit lines to the opening balance, the
                // balance forms all of them up to the end date.
                xc = firstBalance(x) + (profit() ? debitLines(x, p_.DateFrom, p_.DateTo, true)
                                                 : debitLines(x, QString(), p_.DateTo, true));
                // The start date itself is left out here, since it belongs to the current period.
                xp = debitLines(x, QString(), p_.DateFrom, false);
            }
            const double c = current_.value(n) - 2 * xc, m = comparison_.value(n) - 2 * xp;
            *current = c > 0 ? c * pc * 0.01 : 0;
            *comparison = m > 0 ? m * pc * 0.01 : 0;
            return true;
        }
        // Line numbers joined by "+"; a term that is no number stands for line 699.
        const auto add = [&](const QString &terms, double sign) {
            // Only "+" separates terms and empty parts are skipped, so an empty set adds nothing,
            // while "10-20" is one unreadable term.
            for (const QString &t : terms.split(u'+', Qt::SkipEmptyParts)) {
                bool ok = false;
                int n = t.trimmed().toInt(&ok);
                if (!ok) n = 699;
                *current += sign * current_.value(n);
                *comparison += sign * comparison_.value(n);
            }
        };
        // The first set is added and the second taken off: "10+20" and "30" with lines at 500, 200
        // and 100 give 600.
        add(d.sets[0], 1);
        add(d.sets[1], -1);
        return true;
    }

    void store(const FormDefinition &d, double current, double comparison) {
        // Figures are rounded before other lines can use them, so computed totals add up from the
        // amounts shown on the form.
        const double c = core::RoundToDecimals(0, current), m = core::RoundToDecimals(0, comparison);
        current_[d.line.nr] = c;
        comparison_[d.line.nr] = m;
        FormLine line = d.line;
        // The unrounded figure is tested: an exact zero leaves the cell blank, while 0.3 is kept
        // and shows as 0.
        if (current != 0) line.suma1 = c;
        if (comparison != 0) line.suma2 = m;
        // insert does not replace, so with a repeated number the first line stays on the form,
        // while the two hashes above take the latest figures.
        lines_.insert({line.nr, line});
    }

    // No figure is stored for a text line, so a computed line that refers to it reads 0.
    void text(const FormDefinition &d) { lines_.insert({d.line.nr, d.line}); }
    bool profit() const { return res_.kind == DefinitionKind::ProfitLossForm; }
    // Keyed by line number, so the form comes out in that order although computed lines are added
    // last.
    std::map<int, FormLine> lines_;

private:
    const LedgerReportParams &p_;
    StatutoryFormResult &res_;
    AccountBalances balances_;
    std::optional<NumberSpan> departments_;
    QHash<int, double> current_, comparison_;
};

}  // namespace

DefinitionKind statutoryFormKind(const LedgerReportParams &p) {
    // The caption is tested first, so the radio button matters only for the balance.
    if (p.caption == QString::fromUtf8(kProfitReport)) return DefinitionKind::ProfitLossForm;
    return p.RB[2] ? DefinitionKind::ShortBalanceForm : DefinitionKind::FullBalanceForm;
}

QString emptyDefinitionText(DefinitionKind kind) {
    return QStringLiteral("Formos apibrėžimas tuščias: ") + definitionTable(kind) +
           QStringLiteral(". Užpildykite jį lange „") + definitionListCaption(kind) +
           QStringLiteral("“ (mygtukas „Apibrėžimas“).");
}

QString formFigure(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 0) : QString(); }

QString statutoryWorkbookName(DefinitionKind kind) {
    return kind == DefinitionKind::ShortBalanceForm ? QStringLiteral("KBAL")
           : kind == DefinitionKind::FullBalanceForm ? QStringLiteral("MBAL")
                                                     : QStringLiteral("KPEL");
}

StatutoryFormResult BuildStatutoryForm(const LedgerReportParams &p, WorkProgress *reporter, BalanceSource source) {
    StatutoryFormResult res;
    res.kind = statutoryFormKind(p);
    const bool profit = res.kind == DefinitionKind::ProfitLossForm;
    res.caption = profit ? QStringLiteral("Pelno (nuostolio) ataskaita") : QStringLiteral("Balansas");
    res.formName = res.kind == DefinitionKind::ShortBalanceForm ? QStringLiteral("Forma E")
                   : res.kind == DefinitionKind::FullBalanceForm ? QStringLiteral("Forma A")
                                                                 : QStringLiteral("Forma F");
    res.label1 = companyHeading();
    res.dateFrom = p.DateFrom;
    res.dateTo = p.DateTo;
    // The end date is checked first and is the one reported when both are bad. The headings are
    // already filled at this point, but no line has been read.
    for (const QString &date : {p.DateTo, p.DateFrom})
        if (!db::textToDate(date).isValid()) {
            res.badDate = date;
            return res;
        }
    res.label2 = core::DateToLithuanianText(db::textToDate(p.DateTo));
    const std::vector<FormDefinition> defs = readFormDefinition(p.dataFolder, res.kind);
    if (defs.empty()) {
        res.emptyDefinition = true;
        return res;
    }
    // The total is the number of definitions and only the first pass steps, counting computed ones
    // as well; the later passes neither move the progress nor look for a cancel.
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), qint64(defs.size()));
    FormEvaluation eval(p, source, res);
    // Called on each way out from here on, so a cancelled or failed build still returns the lines
    // made so far.
    const auto finish = [&] {
        for (const auto &[nr, line] : eval.lines_) res.lines.push_back(line);
    };
    qint64 done = 0;
    for (const FormDefinition &d : defs) {
        if (progress.stepAndCancelled(++done)) {
            res.cancelled = true;
            finish();
            return res;
        }
        if (d.type == 1) {
            eval.text(d);
        } else if (d.type == 2) {
            double current = 0, comparison = 0;
            // The first set is added and the other two are taken off: sets worth 900, 200 and 100
            // give 600.
            for (int i = 0; i < 3; ++i) eval.accountSet(d.sets[i], i == 0 ? 1 : -1, &current, &comparison);
            eval.store(d, current, comparison);
        }
    }
    // Computed lines by type: a later type sees the earlier ones.
    for (int type = 3; type <= 5; ++type)
        for (const FormDefinition &d : defs) {
            // Within a type the lines go by Nr, so one can use a lower-numbered line of its own
            // type; a reference to a line not yet computed reads 0.
            if (d.type != type) continue;
            double current = 0, comparison = 0;
            if (!eval.computed(d, &current, &comparison)) {
                res.badNumber = d.sets[0];
                finish();
                return res;
            }
            eval.store(d, current, comparison);
        }
    finish();
    return res;
}

void fillStatutoryFormSheet(excel::Sheet &sheet, const StatutoryFormResult &res) {
    const core::CompanySettings &cs = core::companySettings();
    sheet.setText(QStringLiteral("A1"), QStringLiteral("Pavadinimas: ") + res.label1);
    sheet.setText(QStringLiteral("A2"), QStringLiteral("Buveinė: ") + cs.company.ImAdr);
    sheet.setText(QStringLiteral("A3"), QStringLiteral("Patvirtinimo data:..................."));
    sheet.setText(QStringLiteral("D1"), res.formName);
    sheet.setText(QStringLiteral("D2"), QStringLiteral("Patvirtinta Finansų ministerijos"));
    sheet.setText(QStringLiteral("D3"), QStringLiteral("raštu Nr. 83N"));
    // The trailing spaces push the right-aligned texts away from the cell's right edge.
    const std::pair<const char *, QString> right[] = {{"B4", res.label2 + QString(13, u' ')},
                                                      {"B5", res.caption},
                                                      {"B6", u'(' + cs.currencySign + u')' + QString(26, u' ')}};
    for (const auto &[cell, text] : right) {
        sheet.setText(QString::fromLatin1(cell), text);
        sheet.setHorizontalAlignment(excel::Range(QString::fromLatin1(cell)), excel::HorizontalAlignment::Right);
    }
    const bool profit = res.kind == DefinitionKind::ProfitLossForm;
    const QString heads[] = {QStringLiteral("Eil. Nr."), profit ? QStringLiteral("Straipsniai") : QStringLiteral("Turtas"),
                             QStringLiteral("Kodai"), QStringLiteral("Atask.laikotarpis"),
                             QStringLiteral("Ankst.laikotarpis")};
    for (int c = 0; c < 5; ++c) sheet.setText(8, c + 1, heads[c]);
    sheet.setVerticalAlignment(excel::Range(QStringLiteral("A8:E8")), excel::VerticalAlignment::Center);
    sheet.setRowHeight(8, 25);
    // The headings stand in row 8 and row 9 stays empty, so the lines start at 10.
    int row = 10;
    for (const FormLine &l : res.lines) {
        // A leading apostrophe marks text in Excel, so a number such as 1.10 keeps its final zero.
        sheet.setValue(row, 1, l.eilNr.trimmed().isEmpty() ? QString() : QStringLiteral("'") + l.eilNr.trimmed());
        sheet.setText(row, 2, l.turtas.trimmed());
        sheet.setValue(row, 3, l.kodai.trimmed().isEmpty() ? QString() : QStringLiteral("'") + l.kodai.trimmed());
        // A missing figure leaves the cell blank instead of writing 0.
        if (l.suma1) sheet.setNumber(row, 4, *l.suma1);
        if (l.suma2) sheet.setNumber(row, 5, *l.suma2);
        ++row;
    }
    // Three lines fill rows 10 to 12 and give 12; with no lines it is 9, so the borders still
    // enclose the headings and the empty row.
    const int last = qMax(8, row - 1);
    const excel::Range table(8, 1, last, 5);
    sheet.setBorders(table, excel::AllEdges);
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 50);
    sheet.setColumnWidth(3, 7);
    sheet.setColumnWidth(excel::Range(QStringLiteral("D:E")), 14);
    sheet.setHorizontalAlignment(excel::Range(8, 4, last, 5), excel::HorizontalAlignment::Center);
    sheet.setHorizontalAlignment(excel::Range(8, 3, last, 3), excel::HorizontalAlignment::Left);
    // Placed relative to the last row, so these texts move down with the table: after row 12 they
    // stand in rows 14 and 15.
    sheet.setText(last + 2, 2, cs.company.Imvad);
    sheet.setText(last + 3, 2, cs.company.Imfin);
}

}  // namespace ledger

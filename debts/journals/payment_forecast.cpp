/*
 * Turns unpaid invoices into a forecast of receipts or payments by due date.
 * buildForecastStatement makes a SELECT and a count over the same joins, conditions and binds;
 * BuildPaymentForecast runs both, drops further rows in code and appends invoices, headers and
 * subtotals to one vector. Each row carries a text key in Indeksas, and a stable sort on it puts
 * headers above and totals below their invoices. The final running totals are taken from the
 * sorted rows. The query's order matters as well, since a group ends when the next row's value
 * differs.
 */
#include "debts/journals/payment_forecast.h"

#include <QDate>
#include <QDir>
#include <algorithm>
#include <cmath>

#include "core/dates.h"
#include "core/lookups/payment_term_types.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/journals/journal_common.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

namespace debts {

namespace {

using namespace journals;

// A range edit: one value fills both ends; a missing or unreadable end takes
// the default.
struct ForecastRange {
    // False when nothing was typed; no condition is added then and the ends are not read.
    bool set = false;
    QVariant from, to;
};

// Splits at the first dash: "5" gives 5 to 5, "5-" gives 5 to upper, "-7" gives 0 to 7 and "abc"
// gives 0 to upper. A leading dash is thus a separator and not a minus.
ForecastRange forecastNumericRange(const QString &typed, qint64 upper) {
    ForecastRange r;
    const QString t = typed.trimmed();
    if (t.isEmpty()) return r;
    r.set = true;
    const int dash = t.indexOf(u'-');
    const QString a = (dash < 0 ? t : t.left(dash)).trimmed(),
                  b = (dash < 0 ? t : t.mid(dash + 1)).trimmed();
    bool ok = false;
    const qint64 f = a.toLongLong(&ok);
    r.from = ok ? f : qint64(0);
    const qint64 e = b.toLongLong(&ok);
    r.to = ok ? e : upper;
    return r;
}

// The same split, but the ends stay strings and are bound as such: "2410-2419" gives those two
// texts, "2410" alone gives it twice.
ForecastRange forecastTextRange(const QString &typed) {
    ForecastRange r;
    const QString t = typed.trimmed();
    if (t.isEmpty()) return r;
    r.set = true;
    const int dash = t.indexOf(u'-');
    r.from = (dash < 0 ? t : t.left(dash)).trimmed();
    r.to = (dash < 0 ? t : t.mid(dash + 1)).trimmed();
    return r;
}

// Positions in the SELECT list of buildForecastStatement. A column added there needs its entry
// here at the same place, or the reading loop takes shifted values.
enum ForecastCol {
    fcFaktNr,
    fcFaktD,
    fcClient,
    fcTpav,
    fcSuma,
    fcPaid,
    fcBsask,
    fcTermKind,
    fcDays,
    fcPozTp,
    fcNumber,
    fcTipas,
    fcGroup,
    fcGroupName,
    fcContract
};

struct ForecastBuilt {
    // Both statements share FROM, WHERE and the names in binds, so one binding routine serves
    // either.
    QString sql, countSql;
    QList<std::pair<QString, QVariant>> binds;
    QString group;  // the grouping in effect
    bool byClient = false, byName = false, byCurrency = false, byContract = false;
};

// A column the table's definition lacks has a negative index; callers then skip the condition or
// select NULL instead.
bool forecastHasField(const db::SqlTable &t, const char *name) {
    return t.def().fieldIndex(bn(name)) >= 0;
}

// Mode 1 reads the sales tables and any other mode the purchase ones; kind 1 takes the prepayment
// table of that side. Joins are added to FROM as the grouping and the filters call for them, each
// under an alias of its own, and the pieces are put together at the end.
ForecastBuilt buildForecastStatement(const PaymentForecastParams &p) {
    const QString d = p.dataFolder;
    const bool sales = p.mode == 1, prepayments = p.kind == 1;
    const char *table = sales ? (prepayments ? ddf::parduz1::table_ : ddf::pard1::table_)
                              : (prepayments ? ddf::Pirkuz1::table_ : ddf::pirknyg1::table_);
    const db::SqlTable h(d, bn(table), QStringLiteral("h"));
    const db::SqlTable m(d, bn(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable c(d, bn(ddf::Pirktiek::table_), QStringLiteral("c"));
    ForecastBuilt b;
    const bool salesInvoices = sales && !prepayments;
    // The agent and the contract are the sales invoices' only.
    b.group = p.grouping;
    // A grouping that the chosen table does not serve is cleared, so the forecast runs ungrouped.
    if (b.group == QStringLiteral("Agentas") && !salesInvoices) b.group.clear();
    if (b.group == QLatin1String(kForecastByContract) && !salesInvoices) b.group.clear();
    b.byContract = b.group == QLatin1String(kForecastByContract);
    b.byClient = b.group == QStringLiteral("Klientas") || b.byContract;
    b.byName = b.group == QStringLiteral("Kliento pavadinimas");
    b.byCurrency = b.group == QStringLiteral("Valiuta");
    // NULL holds the place of a column the table lacks, which keeps the later columns at their
    // ForecastCol positions.
    const auto field = [&](const char *name) {
        return forecastHasField(h, name) ? h.field(bn(name)) : QStringLiteral("NULL");
    };

    // Left joins keep an invoice whose term or client is not found; its days then read as 0 and it
    // falls due on its own date.
    QString from =
        QStringLiteral("%1 LEFT JOIN %2 ON %3 LEFT JOIN %4 ON %5")
            .arg(h.from(), core::PaymentTermsSql(d, m.alias()),
                 core::PaymentTermOn(m.alias(), h.field(QStringLiteral("MTerm"))), c.from(),
                 c.where(QStringLiteral("Tpkodas"), QStringLiteral("="),
                         h.field(QStringLiteral("TpKodas"))));
    QString groupValue = QStringLiteral("NULL"), groupName = QStringLiteral("NULL");
    // Sets the group's value and name and joins the naming table as g. The branches below exclude
    // each other, so the alias appears once at most. A value without an entry in that table keeps
    // its invoices and gets an empty name.
    const auto dict = [&](const QString &value, const char *dictTable, const char *key,
                          const char *name) {
        const db::SqlTable g(d, bn(dictTable), QStringLiteral("g"));
        groupValue = value;
        groupName = g.field(bn(name));
        from += QStringLiteral(" LEFT JOIN %1 ON %2")
                    .arg(g.from(), g.where(bn(key), QStringLiteral("="), value));
    };
    // The client table is already joined as c, so no further join is needed. The contract grouping
    // is a client grouping with one more level.
    if (b.byClient) {
        groupValue = h.field(QStringLiteral("TpKodas"));
        groupName = c.field(QStringLiteral("TPav"));
    } else if (b.byName) {
        // The name written on the invoice is both value and name, so two spellings of one client
        // make two groups.
        groupValue = groupName = h.field(QStringLiteral("TPav"));
    } else if (b.group == QStringLiteral("Kliento kategorija")) {
        dict(c.field(QStringLiteral("PTKat")), ddf::pirktiekkat::table_, "Kodas", "Pavadinimas");
    } else if (b.group == QStringLiteral("Skolos sąskaita")) {
        // Without the column the value stays NULL on every row, and all invoices fall into one
        // unnamed group.
        if (forecastHasField(h, "BSask"))
            dict(h.field(QStringLiteral("BSask")), ddf::SASK::table_, "BSASK", "SAPAV");
    } else if (b.group == QStringLiteral("Padalinys")) {
        dict(h.field(QStringLiteral("PKodas")), ddf::Padal::table_, "Kodas", "Pava");
    } else if (b.group == QStringLiteral("Agentas")) {
        dict(h.field(QStringLiteral("Agentas")), ddf::asmenys::table_, "Kodas", "Pava");
    } else if (b.byCurrency) {
        dict(h.field(QStringLiteral("VKodas")), ddf::valiuta::table_, "Kodas", "Zenklas");
    }
    QString contract = QStringLiteral("NULL");
    // The extra conditions on the contract stand in ON and not in WHERE, so an invoice without a
    // matching contract stays in the list with an empty contract number.
    if (b.byContract) {
        const db::SqlTable s(d, bn(ddf::sutart1::table_), QStringLiteral("s"));
        contract = s.field(QStringLiteral("SutNumeris"));
        from +=
            QStringLiteral(" LEFT JOIN %1 ON %2 AND %3 = 0 AND %4 IS NULL")
                .arg(s.from(),
                     s.where(QStringLiteral("Numeris"), QStringLiteral("="),
                             h.field(QStringLiteral("Sutartis"))),
                     s.field(QStringLiteral("PirkPard")), s.field(QStringLiteral("Pakeitimas")));
    }

    QString where = QStringLiteral("%1 = 'T' AND %2 IS NULL")
                        .arg(h.field(QStringLiteral("TPoz")), h.field(QStringLiteral("APoz")));
    if (!prepayments)
        where += QStringLiteral(" AND %1 IS NULL").arg(h.field(QStringLiteral("Avans")));
    int n = 0;
    // Adds a closed range under two fresh names: the first range that is set takes :r0 and :r1,
    // the next :r2 and :r3. A NULL column passes neither comparison, so a category filter also
    // drops invoices whose client was not found.
    const auto between = [&](const QString &expr, const ForecastRange &r) {
        if (!r.set) return;
        const QString lo = QStringLiteral(":r%1").arg(n++), hi = QStringLiteral(":r%1").arg(n++);
        where += QStringLiteral(" AND %1 >= %2 AND %1 <= %3").arg(expr, lo, hi);
        b.binds << std::pair{lo, r.from} << std::pair{hi, r.to};
    };
    between(c.field(QStringLiteral("PTKat")), forecastNumericRange(p.category, 32760));
    between(h.field(QStringLiteral("TpKodas")), forecastNumericRange(p.client, 2147483640));
    if (forecastHasField(h, "BSask"))
        between(h.field(QStringLiteral("BSask")), forecastTextRange(p.debtAccount));
    const ForecastRange departments = forecastNumericRange(p.department, 32760);
    // A department matches by its own code or by its parent's. With "1" typed, department 3 under
    // parent 1 fails the first pair and passes the second; only one level is joined, so deeper
    // descent is not followed. The alias pd keeps this join apart from the grouping's g.
    if (departments.set && p.subDepartments) {
        const db::SqlTable pd(d, bn(ddf::Padal::table_), QStringLiteral("pd"));
        from += QStringLiteral(" LEFT JOIN %1 ON %2")
                    .arg(pd.from(), pd.where(QStringLiteral("Kodas"), QStringLiteral("="),
                                             h.field(QStringLiteral("PKodas"))));
        where +=
            QStringLiteral(" AND ((%1 >= :d1 AND %1 <= :d2) OR (%2 >= :d1 AND %2 <= :d2))")
                .arg(h.field(QStringLiteral("PKodas")), pd.field(QStringLiteral("PagrPadalinys")));
        b.binds << std::pair{QStringLiteral(":d1"), departments.from}
                << std::pair{QStringLiteral(":d2"), departments.to};
    } else {
        between(h.field(QStringLiteral("PKodas")), departments);
    }
    if (salesInvoices)
        between(h.field(QStringLiteral("Agentas")), forecastNumericRange(p.agent, 32760));
    between(h.field(QStringLiteral("VKodas")), forecastNumericRange(p.currency, 32760));

    // NULL here makes the row builder fall back to FaktNr.
    const QString number = !p.numberChoice || prepayments ? QStringLiteral("NULL")
                           : sales                        ? h.field(QStringLiteral("DokumentoNr"))
                                                          : h.field(QStringLiteral("TFaktNr"));
    // Must follow the order of ForecastCol. Under the currency grouping the amount and the paid
    // part come from the currency columns, so each group adds up in its own currency.
    const QStringList cols{
        h.field(QStringLiteral("FaktNr")),
        h.field(QStringLiteral("FaktD")),
        h.field(QStringLiteral("TpKodas")),
        h.field(QStringLiteral("TPav")),
        b.byCurrency ? h.field(QStringLiteral("Vsuma")) : h.field(QStringLiteral("Suma")),
        b.byCurrency ? h.field(QStringLiteral("Vapsuma")) : h.field(QStringLiteral("ASuma")),
        field("BSask"),
        m.field(QStringLiteral("Tipas")),
        m.field(QStringLiteral("Dienos")),
        c.field(QStringLiteral("Poztp")),
        number,
        salesInvoices ? h.field(QStringLiteral("Tipas")) : QStringLiteral("NULL"),
        groupValue,
        groupName,
        contract};
    // The reader compares neighbouring rows only, so the group must lead and the contract come
    // second; otherwise one group would open several times.
    QString order;
    if (!b.group.isEmpty()) order = groupValue + QStringLiteral(", ");
    if (b.byContract) order += contract + QStringLiteral(", ");
    order +=
        h.field(QStringLiteral("FaktD")) + QStringLiteral(", ") + h.field(QStringLiteral("FaktNr"));
    b.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                .arg(cols.join(QStringLiteral(", ")), from, where, order);
    // Counts the rows the loop will read, including those it then skips, which makes it the right
    // total for the progress display.
    b.countSql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, where);
    return b;
}

}  // namespace

// buildForecastStatement compares these captions literally, so a text changed in one place alone
// breaks that grouping.
QStringList paymentForecastGroupings(int mode) {
    QStringList g{QStringLiteral("Klientas"),
                  QStringLiteral("Kliento kategorija"),
                  QStringLiteral("Kliento pavadinimas"),
                  QStringLiteral("Skolos sąskaita"),
                  QStringLiteral("Valiuta"),
                  QStringLiteral("Agentas"),
                  QStringLiteral("Padalinys")};
    if (mode == 1) g << QLatin1String(kForecastByContract);
    return g;
}

QString paymentForecastCaption(int mode) {
    return (mode == 1 ? QStringLiteral("Iplaukų") : QStringLiteral("Mokėjimų")) +
           QStringLiteral(" prognozė");
}

QString paymentForecastStatement(const PaymentForecastParams &p) {
    return buildForecastStatement(p).sql;
}

// Writes the rows as they stand, headers and totals included, below four heading lines. Each row
// has nine fields in a fixed order that the caller's titles must follow. An absent amount or
// client becomes an empty field and not 0.
QString WriteForecastCsv(const QString &folder, const PaymentForecastResult &r,
                         const QString &companyHeading, const QString &today,
                         const QStringList &titles, QString *error) {
    const auto number = [](const std::optional<double> &v) {
        return v ? QString::number(*v, 'g', 15) : QString();
    };
    // The labels carry the report's own ';' cell breaks.
    delimited::Writer w;
    w.field(companyHeading).field(QString()).field(QString()).cells(r.label2).endLine();
    w.record({today, r.caption});
    w.cells(r.labelKlientas).field(QString()).field(QString()).cells(r.label1).endLine();
    w.record(titles);
    for (const ForecastRow &row : r.rows)
        w.record({row.Adata, row.Faktnr, row.Klientas ? QString::number(*row.Klientas) : QString(), row.Pavad,
                  number(row.Suma1), number(row.Suma2), row.Bsask, row.Faktd, row.SutartisNr});
    const QByteArray bytes = w.bytes();
    const QString path = QDir(folder).filePath(QStringLiteral("MokPrognoze.CSV"));
    // The chain stops at the first step that fails, and the error text is then taken from the same
    // object.
    output::OutputFile file(path);
    if (!(file.open() && file.write(bytes) && file.commit())) {
        if (error) *error = file.errorString();
        return QString();
    }
    return path;
}

// Counts, then reads the invoices once, deciding row by row what is due and how much is open. A
// group's header is pushed when its first listed invoice arrives and its total when the group
// ends; the sort, the running totals and the closing row follow. A cancelled run returns the rows
// so far, without grand total or count label.
PaymentForecastResult BuildPaymentForecast(const PaymentForecastParams &p,
                                           core::WorkProgress *progress) {
    PaymentForecastResult res;
    res.dataFolder = p.dataFolder;
    res.mode = p.mode;
    res.untilDate = p.untilDate;
    res.oneClient = journals::singleCode(p.client);
    res.caption = paymentForecastCaption(p.mode);
    if (!p.untilDate.trimmed().isEmpty()) res.caption += QStringLiteral(" - ") + p.untilDate;
    res.labelKlientas = QStringLiteral("Klientas: ") +
                        (p.client.trimmed().isEmpty() ? QStringLiteral("Visi;") : p.client);
    if (!p.category.trimmed().isEmpty())
        res.labelKlientas += QStringLiteral("  Kateg.:") + p.category;
    if (!p.agent.trimmed().isEmpty())
        res.label2 += QStringLiteral("Agentas:") + p.agent + QStringLiteral("    ");
    if (!p.department.trimmed().isEmpty())
        res.label2 += QStringLiteral("Padalinys:") + p.department;
    if (!p.debtAccount.trimmed().isEmpty())
        res.label1 += QStringLiteral("Skolos sąskaita: ") + p.debtAccount + u';';
    if (!p.currency.trimmed().isEmpty()) res.label1 += QStringLiteral("  Valiuta:") + p.currency;

    const ForecastBuilt b = buildForecastStatement(p);
    res.byContract = b.byContract;
    const bool grouped = !b.group.isEmpty();
    const bool totalsOnly = p.form == 1;
    // Neither the client's code nor its name: a header row and separators.
    const bool ownHeaders = grouped && !b.byClient && !b.byName;
    // Texts of the dates compare as the dates; no date: everything.
    const QString until =
        p.untilDate.trimmed().isEmpty() ? QStringLiteral("9999.99.99") : p.untilDate.trimmed();

    db::Query q(p.dataFolder);
    // Runs after each of the two prepares, as both statements hold the same placeholders.
    const auto bind = [&] {
        for (const auto &[name, value] : b.binds) q.bind(name, value);
    };
    q.prepare(b.countSql);
    bind();
    q.exec();
    const qint64 total = q.eof() ? 0 : q.value(0).toLongLong();
    q.close();
    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), total);
    q.prepare(b.sql);
    bind();
    q.exec();

    std::vector<ForecastRow> &rows = res.rows;
    // A first running total in reading order, which remains visible only after a cancel; a full
    // run sets Suma2 again from the sorted rows.
    double running = 0, allListed = 0;
    // Brings codes of different length to one width, since in a text key 12 would otherwise sort
    // before 5.
    const auto pad9 = [](const QString &t) { return core::PadNumberLeft(t, 9); };
    // The group being built.
    bool inGroup = false;
    QString groupValue, groupName, contract;
    // An index and not a pointer, because later push_back calls can move the rows.
    std::optional<size_t> headerRow;
    double groupTotal = 0, contractTotal = 0;
    bool contractOpen = false;
    // The ending 9999.99.97 is no real date: it sorts after the contract's due dates and before
    // the 98 or 99 of the group's total. A sum within 0.009 of zero leaves no row, yet the state
    // is reset all the same.
    const auto closeContract = [&] {
        if (contractOpen && std::abs(contractTotal) > 0.009) {
            ForecastRow t;
            t.Indeksas = pad9(groupValue) + contract + QStringLiteral("9999.99.97");
            // The grand total of the totals-only form recognises contract subtotals by this
            // opening text, so the two must change together.
            t.Pavad = QStringLiteral("Iš viso pagal sutartį: ") + contract;
            t.Suma1 = contractTotal;
            rows.push_back(t);
        }
        contractOpen = false;
        contractTotal = 0;
    };
    // Must run while groupValue and contract still belong to the group that ends, as both go into
    // the key. The contract is closed first, and its subtotal is written in the totals-only form
    // too.
    const auto closeGroup = [&](bool last) {
        if (b.byContract) closeContract();
        if (std::abs(groupTotal) > 0.009) {
            const QString key =
                pad9(groupValue) + contract +
                (last ? QStringLiteral("9999.99.99") : QStringLiteral("9999.99.98"));
            // In the totals-only form the header row itself takes the sum; a group that nets to
            // zero keeps its header without an amount.
            if (totalsOnly && headerRow) {
                rows[*headerRow].Suma1 = groupTotal;
            } else if (!totalsOnly) {
                ForecastRow t;
                t.Indeksas = key;
                t.Pavad = QStringLiteral("Iš viso: ") + groupName;
                t.Suma1 = groupTotal;
                rows.push_back(t);
            }
            // The separator has the same key as the total and stays below it because the sort is
            // stable. The last group gets none, as the closing part adds its own.
            if (ownHeaders && !totalsOnly && !last) {
                ForecastRow s;
                s.Indeksas = key;
                rows.push_back(s);
            }
        }
        inGroup = false;
    };

    qint64 read = 0;
    for (; !q.eof(); q.next()) {
        // Rows skipped further down count as read too, in line with the count query. On a cancel
        // the open group is left unclosed and the rows are only sorted.
        if (scope.stepAndCancelled(++read)) {
            res.cancelled = true;
            std::stable_sort(
                rows.begin(), rows.end(), [](const ForecastRow &x, const ForecastRow &y) {
                    return QString::compare(x.Indeksas, y.Indeksas, Qt::CaseInsensitive) < 0;
                });
            return res;
        }
        const QString faktD = text(q, fcFaktD);
        const int days = q.value(fcDays).toInt();
        // An invoice of 1 March with 30 days falls due on 31 March. When the date cannot be read,
        // its text is kept as the due date.
        const QDate due = QDate::fromString(faktD, QStringLiteral("yyyy.MM.dd")).addDays(days);
        const QString adata = due.isValid() ? due.toString(QStringLiteral("yyyy.MM.dd")) : faktD;
        const QString termKind = text(q, fcTermKind).trimmed().toUpper();
        // Year-first texts of fixed width compare like dates, and an invoice due on the last day
        // itself is still listed. Clients whose Poztp is 10 are left out; a NULL reads as 0 and
        // stays.
        if (adata > until || q.value(fcPozTp).toInt() == 10) continue;
        // Only sales invoices select Tipas; for the other tables it is NULL, reads as empty and
        // passes.
        if (text(q, fcTipas).trimmed().toUpper() == QLatin1String("G")) continue;
        if (termKind == QLatin1String("K")) continue;
        const double suma = q.value(fcSuma).toDouble(), paid = q.value(fcPaid).toDouble();
        // In mode 1 a term of kind G adds the paid part and turns the sign: 100 with -40 paid
        // gives -60. Otherwise 100 with 40 paid leaves 60.
        const double a =
            p.mode == 1 && termKind == QLatin1String("G") ? -(suma + paid) : suma - paid;
        // Less than a cent left counts as settled, and the margin absorbs binary rounding. As the
        // skips come before the grouping, a group with nothing listed gets no header.
        if (std::abs(a) <= 0.009) continue;

        const QString gv = text(q, fcGroup);
        const QString rowContract = b.byContract ? text(q, fcContract) : QString();
        if (grouped) {
            if (inGroup && gv != groupValue) closeGroup(false);
            if (!inGroup) {
                inGroup = true;
                groupValue = gv;
                groupTotal = 0;
                headerRow.reset();
                contract = rowContract;
                // For client groupings the name on the group's first listed invoice is used, not
                // the one in the client table.
                groupName = b.byClient ? text(q, fcTpav) : text(q, fcGroupName);
                if (ownHeaders || totalsOnly) {
                    ForecastRow hd;
                    // Without a date this key is the beginning of the invoices' keys, so the
                    // header sorts above them.
                    hd.Indeksas = pad9(gv) + rowContract;
                    bool ok = false;
                    const int code = gv.toInt(&ok);
                    // A group value that is no number, such as a client's name, gives 0 here.
                    hd.Klientas = ok ? code : 0;
                    hd.Pavad = text(q, fcGroupName);
                    if (!b.byClient && !b.byName) groupName = hd.Pavad;
                    rows.push_back(hd);
                    headerRow = rows.size() - 1;
                }
            }
            if (b.byContract) {
                // The old contract is closed before the variable is overwritten, since its
                // subtotal is labelled and keyed with it. On a group's first row no contract is
                // open yet.
                if (contractOpen && rowContract != contract) closeContract();
                contract = rowContract;
                contractOpen = true;
                contractTotal += a;
            }
            groupTotal += a;
        }
        // The row builder.
        running += a;
        // Needed when the list is both ungrouped and totals-only, where no rows exist to add up.
        allListed += a;
        ++res.count;
        if (!totalsOnly) {
            ForecastRow r;
            // Invoices of one group due on the same day have equal keys and keep the order in
            // which the query gave them.
            r.Indeksas = grouped ? pad9(gv) + rowContract + adata : adata;
            r.Adata = adata;
            const QString number = text(q, fcNumber);
            // The chosen document number is used when there is one, padded to 8 in mode 2 and to 9
            // otherwise.
            r.Faktnr = number.isEmpty() ? pad9(text(q, fcFaktNr))
                                        : core::PadNumberLeft(number, p.mode == 2 ? 8 : 9);
            r.Klientas = q.value(fcClient).isNull() ? std::nullopt
                                                    : std::optional<int>(q.value(fcClient).toInt());
            r.Pavad = text(q, fcTpav);
            r.Suma1 = a;
            r.Suma2 = running;
            r.Bsask = text(q, fcBsask);
            r.Dienos = days;
            r.Faktd = faktD;
            r.SutartisNr = rowContract;
            rows.push_back(r);
        }
    }
    if (grouped && inGroup) closeGroup(true);

    const auto byIndex = [](const ForecastRow &x, const ForecastRow &y) {
        return QString::compare(x.Indeksas, y.Indeksas, Qt::CaseInsensitive) < 0;
    };
    // The query orders by invoice date but the list by due date, so an older invoice with a longer
    // term may have to move down.
    std::stable_sort(rows.begin(), rows.end(), byIndex);
    // The running total restarts at every row that is no invoice.
    double sum = 0;
    for (ForecastRow &r : rows) {
        if (r.Adata.isEmpty()) {
            sum = 0;
            continue;
        }
        // Invoices of 100 and 50, a total row and an invoice of 30 show 100, 150 and, after the
        // restart, 30.
        sum += r.Suma1.value_or(0);
        r.Suma2 = sum;
    }
    double grand = 0;
    if (!totalsOnly) {
        for (ForecastRow &r : rows)
            if (!r.Adata.isEmpty()) {
                // Group and contract totals are passed over, or an invoice would count more than
                // once.
                grand += r.Suma1.value_or(0);
                r.inTotal = true;
            }
    } else if (grouped) {
        // The header rows: a contract's subtotal is in its client's total.
        for (ForecastRow &r : rows)
            if (!r.Pavad.startsWith(QStringLiteral("Iš viso pagal sutartį"))) {
                grand += r.Suma1.value_or(0);
                r.inTotal = true;
            }
    } else {
        grand = allListed;
    }
    res.total = grand;
    // Amounts in different currencies make no meaningful sum, so that grouping gets no closing
    // row, although total is still set.
    if (!b.byCurrency) {
        if ((!grouped || ownHeaders) && !totalsOnly) {
            ForecastRow s;
            s.Indeksas = QStringLiteral("zxxxxxxxx9999.99.98");
            rows.push_back(s);
        }
        ForecastRow t;
        // Client names may themselves begin with z or ž, so that grouping needs a higher key. The
        // row is last in any case, being appended after the sort.
        t.Indeksas = b.byName ? QStringLiteral("žžzxxxxxxxx9999.99.99")
                              : QStringLiteral("zxxxxxxxx9999.99.99");
        t.Pavad = QStringLiteral("Iš viso:");
        t.Suma1 = grand;
        rows.push_back(t);
    }
    res.labelVisoSk = QStringLiteral("Iš viso  %1  faktūrų.").arg(res.count);
    return res;
}

// Unlike the building pass, the sum runs on across groups without a restart. Hidden rows keep
// their old Suma2.
void RecalculateForecastTotal(PaymentForecastResult &r, const std::vector<bool> &shown) {
    double running = 0;
    int count = 0;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        ForecastRow &row = r.rows[i];
        if (i < shown.size() && !shown[i]) continue;
        if (!row.inTotal) continue;
        running += row.Suma1.value_or(0);
        row.Suma2 = running;
        ++count;
    }
    r.total = running;
    r.count = count;
    r.labelVisoSk = QStringLiteral("Iš viso  %1  faktūrų.").arg(count);
}

}  // namespace debts

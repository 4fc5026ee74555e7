/*
 * Builds the journal of receipts or payments as a list of typed rows: headings, payments, account
 * lines, totals and closing rows. buildStatement makes the SQL, which yields one row per payment
 * line with the grouping's columns first in the order. BuildPaymentJournal reads it one row ahead,
 * gathers the consecutive lines of a payment, and writes each payment under its heading while the
 * group's sums grow. One branch handles the two-level grouping by project and expense item, the
 * other a single grouping or none. The grid and the print then take their texts from cell().
 */
#include "debts/journals/payment_journal.h"

#include "debts/journals/journal_common.h"

#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <cmath>
#include <map>

namespace debts {

namespace {

using namespace journals;

// A grouping: the group column, and the dictionary that names its values.
struct Grouping {
    QString caption;
    QString field;     // an expression over the statement's aliases; empty: not grouped
    QString nameExpr;  // the name's expression, with its join
    // Begins with a space and may refer to the aliases h, l, c and i, so it is appended to FROM
    // after their joins. Empty when the name comes from the client table.
    QString join;
    // Makes the amounts come from the currency columns and drops the grand total, as the groups
    // cannot be added together.
    bool byCurrency = false;
};

// Positions in the column list of buildStatement. The two must be changed together, as readLine
// takes the values by these numbers.
enum Col {
    cMnum, cMdata, cTpkodas, cMatAts, cTpav, cAvans, cPnum, cSuma, cVsuma, cTfaktNr, cAsuma, cAvsuma, cTekstas,
    cClientFound, cIkodas, cGroup, cGroupName, cProjekt, cProjektName, cItem, cItemName
};

struct Built {
    QString sql;
    // Serves sql and countSql, which have the same conditions. The account lines' statement takes
    // just :datap and :datag from it, bound separately.
    QList<std::pair<QString, QVariant>> binds;
    QString countSql;
    QString linesSql;  // the account lines of the detailed form
    Grouping g;
};

// Mode 1 reads the ipl tables and any other mode the mok ones, under the same aliases, so the rest
// of the text is shared. h holds the payment and l its lines; filters on l therefore cut single
// lines out of a payment, and its amount is then the sum of the lines left.
Built buildStatement(const PaymentJournalParams &p) {
    const QString d = p.dataFolder;
    const bool receipts = p.mode == 1;
    const db::SqlTable h(d, bn(receipts ? ddf::ipl1::table_ : ddf::mok1::table_), QStringLiteral("h"));
    const db::SqlTable l(d, bn(receipts ? ddf::ipl2::table_ : ddf::mok2::table_), QStringLiteral("l"));
    const db::SqlTable c(d, bn(ddf::Pirktiek::table_), QStringLiteral("c"));
    const db::SqlTable i(d, bn(ddf::pard1::table_), QStringLiteral("i"));
    const db::SqlTable pd(d, bn(ddf::Padal::table_), QStringLiteral("pd"));
    Built b;

    // Returns the name's expression and the join text without touching FROM, so the caller decides
    // where the join goes. A left join keeps the lines whose code has no entry in the dictionary.
    const auto dict = [&](const char *table, const char *alias, const char *key, const char *name,
                          const QString &value) {
        const db::SqlTable t(d, bn(table), bn(alias));
        return std::pair{t.field(bn(name)), QStringLiteral(" LEFT JOIN %1 ON %2")
                                                .arg(t.from(), t.where(bn(key), QStringLiteral("="), value))};
    };
    Grouping &g = b.g;
    g.caption = p.grouping;
    const QString gc = p.grouping;
    const auto set = [&](const QString &field, std::pair<QString, QString> name) {
        g.field = field;
        g.nameExpr = name.first;
        g.join = name.second;
    };
    // The captions are compared literally with those of paymentJournalGroupings. One that matches
    // no branch, such as the agent's in the payments journal, leaves the field empty and the
    // journal ungrouped.
    if (gc == QStringLiteral("Mokėjimo būdas"))
        set(h.field(QStringLiteral("Mbud")), dict(ddf::mokejim::table_, "g", "mkod", "Koment", h.field(QStringLiteral("Mbud"))));
    else if (gc == QStringLiteral("Klientas"))
        set(h.field(QStringLiteral("Tpkodas")), {c.field(QStringLiteral("TPav")), QString()});
    else if (gc == QStringLiteral("Skolos sąskaita"))
        set(l.field(QStringLiteral("Bsask")), dict(ddf::SASK::table_, "g", "BSASK", "SAPAV", l.field(QStringLiteral("Bsask"))));
    else if (gc == QStringLiteral("Valiuta")) {
        set(h.field(QStringLiteral("Vkodas")), dict(ddf::valiuta::table_, "g", "Kodas", "Zenklas", h.field(QStringLiteral("Vkodas"))));
        g.byCurrency = true;
    } else if (gc == QStringLiteral("Padalinys"))
        set(l.field(QStringLiteral("Pkodas")), dict(ddf::Padal::table_, "g", "Kodas", "Pava", l.field(QStringLiteral("Pkodas"))));
    else if (gc == QStringLiteral("Išlaidų straipsniai"))
        set(l.field(QStringLiteral("Istraipsnis")),
            dict(ddf::SASK::table_, "g", "BSASK", "SAPAV", l.field(QStringLiteral("Istraipsnis"))));
    else if (gc == QStringLiteral("Agentas") && receipts)
        set(i.field(QStringLiteral("Agentas")), dict(ddf::asmenys::table_, "g", "Kodas", "Pava", i.field(QStringLiteral("Agentas"))));
    else if (gc == QStringLiteral("Projektas"))
        set(l.field(QStringLiteral("Projekt")), dict(ddf::projekt::table_, "g", "Kodas", "Pavadinimas", l.field(QStringLiteral("Projekt"))));
    else if (gc == QStringLiteral("Objektas"))
        set(l.field(QStringLiteral("Objekt")), dict(ddf::objekt::table_, "g", "Kodas", "Pavadinimas", l.field(QStringLiteral("Objekt"))));
    else if (gc == QStringLiteral("Kliento vadybininkas"))
        set(c.field(QStringLiteral("Agentas")), dict(ddf::asmenys::table_, "g", "Kodas", "Pava", c.field(QStringLiteral("Agentas"))));
    else if (gc == QStringLiteral("Kliento kategorija"))
        set(c.field(QStringLiteral("PtKat")),
            dict(ddf::pirktiekkat::table_, "g", "Kodas", "Pavadinimas", c.field(QStringLiteral("PtKat"))));
    // This grouping has two levels and does not fit the single field of Grouping, which stays
    // empty; its joins and order are added separately below.
    const bool projectItem = gc == QLatin1String(kGroupProjectItem);

    // The invoice is joined for the agent (receipts only: the payments
    // journal has no agent), the department's parent for the sub-departments.
    const bool agentJoin = receipts && (!p.agent.trimmed().isEmpty() || gc == QStringLiteral("Agentas"));
    // Without a department typed there is nothing to widen, so the extra join is spared.
    const bool subDepartments = p.subDepartments && !p.department.trimmed().isEmpty();
    // The inner join on the lines means that a payment without lines does not appear, while one
    // whose client is not found stays.
    QString from = QStringLiteral("%1 JOIN %2 ON %3 LEFT JOIN %4 ON %5")
                       .arg(h.from(), l.from(), l.where(QStringLiteral("Mnum"), QStringLiteral("="), h.field(QStringLiteral("Mnum"))),
                            c.from(), c.where(QStringLiteral("Tpkodas"), QStringLiteral("="), h.field(QStringLiteral("Tpkodas"))));
    // The agent is that of the invoice a line pays, so the lines of one payment can belong to
    // different agents.
    if (agentJoin)
        from += QStringLiteral(" LEFT JOIN %1 ON %2").arg(i.from(), i.where(QStringLiteral("FaktNr"), QStringLiteral("="), l.field(QStringLiteral("FaktNr"))));
    if (subDepartments)
        from += QStringLiteral(" LEFT JOIN %1 ON %2").arg(pd.from(), pd.where(QStringLiteral("Kodas"), QStringLiteral("="), l.field(QStringLiteral("Pkodas"))));
    // Comes after the invoice's join because the agent grouping's own join refers to i.
    from += g.join;
    QString projectName = QStringLiteral("NULL"), itemName = QStringLiteral("NULL");
    // Aliases of their own let the project and the expense item be named side by side.
    if (projectItem) {
        const auto pj = dict(ddf::projekt::table_, "pj", "Kodas", "Pavadinimas", l.field(QStringLiteral("Projekt")));
        const auto it = dict(ddf::SASK::table_, "it", "BSASK", "SAPAV", l.field(QStringLiteral("Istraipsnis")));
        projectName = pj.first;
        itemName = it.first;
        from += pj.second + it.second;
    }

    // The account lines' statement reuses these two names, so both queries cover the same period.
    QString where = h.between(QStringLiteral("Mdata"), QStringLiteral(":datap"), QStringLiteral(":datag"));
    b.binds << std::pair{QStringLiteral(":datap"), QVariant(p.dateFrom)}
            << std::pair{QStringLiteral(":datag"), QVariant(p.dateTo)};
    const QString tpoz = h.field(QStringLiteral("Tpoz")), avans = h.field(QStringLiteral("Avans"));
    // Kinds 0 to 4 take confirmed payments only, kind 5 the ones without the mark, and kind 6 does
    // not look at it.
    if (p.kind >= 0 && p.kind <= 4) where += QStringLiteral(" AND %1 = 'T'").arg(tpoz);
    switch (p.kind) {
    case 1: where += QStringLiteral(" AND %1 IS NULL AND %2 IS NULL").arg(avans, l.field(QStringLiteral("Mpoz"))); break;
    case 2: where += QStringLiteral(" AND %1 = 1").arg(avans); break;
    case 3: where += QStringLiteral(" AND %1 = 2").arg(avans); break;
    case 4: where += QStringLiteral(" AND %1 = 'M'").arg(l.field(QStringLiteral("Mpoz"))); break;
    case 5: where += QStringLiteral(" AND %1 IS NULL").arg(tpoz); break;
    // With an amount of 100, no used part stored gives 100 and the advance is listed; a used part
    // of 100 leaves 0 and drops it. The margin of 0.009 keeps out rounding residue.
    case 6:
        // An advance never used has no used part stored: it counts as 0.
        where += QStringLiteral(" AND %1 = 1 AND (%2 - coalesce(%3, 0)) > 0.009 AND %4 IS NOT NULL")
                     .arg(avans, h.field(QStringLiteral("Suma")), h.field(QStringLiteral("ASuma")),
                          h.field(QStringLiteral("Tpkodas")));
        break;
    default: break;
    }
    // Here the department is read as one range, "1-3" giving 1 to 3, and a line passes by its own
    // department or by that department's parent. The list condition on Pkodas is then left out
    // further down, or it would cut the sub-departments off again.
    if (subDepartments) {
        const NumRange r = numRange(p.department);
        where += QStringLiteral(" AND ((%1 >= :d1 AND %1 <= :d2) OR (%2 >= :d1 AND %2 <= :d2))")
                     .arg(l.field(QStringLiteral("Pkodas")), pd.field(QStringLiteral("PagrPadalinys")));
        b.binds << std::pair{QStringLiteral(":d1"), QVariant(r.from)} << std::pair{QStringLiteral(":d2"), QVariant(r.to)};
    }
    // One exact account, neither a list nor a range.
    if (!p.settlementAccount.trimmed().isEmpty()) {
        where += QStringLiteral(" AND %1 = :tsask").arg(h.field(QStringLiteral("TSask")));
        b.binds << std::pair{QStringLiteral(":tsask"), QVariant(p.settlementAccount)};
    }
    // The value lists, their values bound by name in order.
    const auto list = [&](const QString &field, const QString &typed, bool text) {
        where += valueListCondition(field, typed, text, &b.binds);
    };
    // The aliases are written out here and must match those given to the tables above. An empty
    // filter adds no condition.
    list(QStringLiteral("h.Tpkodas"), p.client, false);
    list(QStringLiteral("h.Mbud"), p.method, false);
    list(QStringLiteral("l.Bsask"), p.debtAccount, true);
    list(QStringLiteral("h.Vkodas"), p.currency, false);
    if (!p.subDepartments) list(QStringLiteral("l.Pkodas"), p.department, false);
    // The condition appears only when an agent was typed, which is also when the invoice is
    // joined, so i is not named without its join.
    if (receipts) list(QStringLiteral("i.Agentas"), p.agent, false);
    list(QStringLiteral("l.Istraipsnis"), p.expenseItem, true);
    list(QStringLiteral("l.Projekt"), p.project, false);
    list(QStringLiteral("l.Objekt"), p.object, false);
    list(QStringLiteral("h.Pnum"), p.documents, true);
    list(QStringLiteral("c.Agentas"), p.clientManager, false);
    list(QStringLiteral("c.PtKat"), p.category, false);

    // The grouping leads because the reader opens a new heading whenever the value changes between
    // neighbouring rows; scattered values would repeat their headings and split their totals.
    QString order;
    if (projectItem)
        order = l.field(QStringLiteral("Projekt")) + QStringLiteral(", ") + l.field(QStringLiteral("Istraipsnis")) +
                QStringLiteral(", ");
    else if (!g.field.isEmpty())
        order = g.field + QStringLiteral(", ");
    const QString mnum = h.field(QStringLiteral("Mnum")), mdata = h.field(QStringLiteral("Mdata"));
    // The number last, so that the rows of a payment stay together.
    if (p.sortOrder == 1)
        order += mnum + QStringLiteral(", ") + mdata;
    else if (p.sortOrder == 2)
        order += h.field(QStringLiteral("Pnum")) + QStringLiteral(", ") + mdata + QStringLiteral(", ") + mnum;
    else
        order += mdata + QStringLiteral(", ") + mnum;

    // Must follow the order of Col. NULL holds the places of the group and its name when there is
    // no grouping, so the later positions do not move.
    const QStringList cols{mnum, mdata, h.field(QStringLiteral("Tpkodas")), h.field(QStringLiteral("MatAts")),
                           h.field(QStringLiteral("Tpav")), avans, h.field(QStringLiteral("Pnum")),
                           l.field(QStringLiteral("Suma")), l.field(QStringLiteral("VSuma")),
                           l.field(QStringLiteral("TfaktNr")), h.field(QStringLiteral("ASuma")),
                           h.field(QStringLiteral("AVsuma")), h.field(QStringLiteral("Tekstas")),
                           c.field(QStringLiteral("Tpkodas")), c.field(QStringLiteral("Ikodas")),
                           g.field.isEmpty() ? QStringLiteral("NULL") : g.field,
                           g.nameExpr.isEmpty() ? QStringLiteral("NULL") : g.nameExpr,
                           l.field(QStringLiteral("Projekt")), projectName, l.field(QStringLiteral("Istraipsnis")),
                           itemName};
    b.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(cols.join(QStringLiteral(", ")), from, where, order);
    // Counts payment lines and not payments, the same unit in which the reading loop reports its
    // progress.
    b.countSql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, where);

    // The detailed form's lines are selected by period alone. The journal's own filters have
    // already decided which payments are written, and the project, object and department are
    // tested when a payment's lines are added.
    if (p.form == 1) {
        const db::SqlTable a(d, bn(receipts ? ddf::ipl3::table_ : ddf::mok3::table_), QStringLiteral("a"));
        const db::SqlTable s(d, bn(ddf::SASK::table_), QStringLiteral("s"));
        const db::SqlTable ap(d, bn(ddf::Padal::table_), QStringLiteral("ap"));
        // The twenty places are filled in three calls, each taking the lowest numbers still open:
        // 1 to 9, 10 to 18, then 19 and 20.
        b.linesSql =
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 JOIN %11 ON %12 LEFT JOIN %13 ON %14 "
                           "LEFT JOIN %15 ON %16 WHERE %17 ORDER BY %18, %19, %20")
                .arg(a.field(QStringLiteral("Mnum")), a.field(QStringLiteral("Bsask")), a.field(QStringLiteral("Sapoz")),
                     a.field(QStringLiteral("Suma")), a.field(QStringLiteral("Pkodas")),
                     a.field(QStringLiteral("Projekt")), a.field(QStringLiteral("Objekt")),
                     s.field(QStringLiteral("SAPAV")), ap.field(QStringLiteral("PagrPadalinys")))
                .arg(h.from(), a.from(), a.where(QStringLiteral("Mnum"), QStringLiteral("="), mnum), s.from(),
                     s.where(QStringLiteral("BSASK"), QStringLiteral("="), a.field(QStringLiteral("Bsask"))),
                     ap.from(), ap.where(QStringLiteral("Kodas"), QStringLiteral("="), a.field(QStringLiteral("Pkodas"))),
                     h.between(QStringLiteral("Mdata"), QStringLiteral(":datap"), QStringLiteral(":datag")),
                     a.key(QStringLiteral("Mnum")))
                .arg(a.key(QStringLiteral("Bsask")), a.key(QStringLiteral("Sapoz")));
    }
    return b;
}


// A query row held while its payment is built.
struct Line {
    int mnum = 0;
    QString mdata, client, tpav, pnum, tfaktnr, tekstas, ikodas, group, groupName, projekt, projektName, item,
        itemName;
    // The flags tell a code missing from its dictionary from one whose name is merely empty;
    // clientFound does the same for the client's join.
    bool clientFound = false, advance = false, groupNamed = false, projektNamed = false, itemNamed = false;
    // The amount is the line's own, but paid is the used part of the whole payment, repeated on
    // each of its lines, so it may be subtracted only once.
    double amount = 0, paid = 0;
};

struct AccountLine {
    QString bsask, name;
    // An sapoz of 2 turns the sign of suma when the line is written.
    int sapoz = 0, pkodas = 0, projekt = 0, objekt = 0;
    // Empty when the department has no parent or was not found, which must not be confused with a
    // parent of code 0.
    std::optional<int> parent;
    double suma = 0;
};

}  // namespace

// buildStatement recognises a grouping by these exact texts, so a caption changed here must be
// changed there too.
QStringList paymentJournalGroupings() {
    return {QStringLiteral("Mokėjimo būdas"), QStringLiteral("Klientas"),    QStringLiteral("Skolos sąskaita"),
            QStringLiteral("Valiuta"),        QStringLiteral("Padalinys"),   QStringLiteral("Išlaidų straipsniai"),
            QStringLiteral("Agentas"),        QStringLiteral("Projektas"),   QStringLiteral("Objektas"),
            QStringLiteral("Kliento vadybininkas"), QLatin1String(kGroupProjectItem),
            QStringLiteral("Kliento kategorija")};
}

QString paymentJournalCaption(int mode) {
    return (mode == 1 ? QStringLiteral("Iplaukų") : QStringLiteral("Mokėjimų")) + QStringLiteral(" žurnalas");
}

QStringList PaymentJournalResult::titles() const {
    return {QStringLiteral("  Numeris"), QStringLiteral("     Data"),
            form == 3 ? QStringLiteral("Apm.dok.nr.") : QStringLiteral("Pavedimo nr."), QStringLiteral("    Klientas"),
            QStringLiteral("                 Pavadinimas"), QStringLiteral("      Suma")};
}

// The display text of a row's column. Numbers are padded on the left to a fixed width to line up
// in the grid, and printing trims them again. What a column shows depends on the kind of row: only
// payments and paid documents have a number and a document.
QString PaymentJournalResult::cell(const PaymentJournalRow &r, int column) const {
    const bool document = r.kind == PaymentJournalRow::Payment || r.kind == PaymentJournalRow::PaidDocument;
    switch (column) {
    case 0: return document ? core::PadNumberLeft(r.number, 9) : QString();
    case 1: return r.date;
    case 2:
        if (!document) return QString();
        // The word for an advance is left as it is, while document numbers are padded to 10.
        // writePayment puts exactly this text in.
        return r.document == QStringLiteral("Avansas") ? r.document : core::PadNumberLeft(r.document, 10);
    case 3:
        if (document) return core::PadNumberLeft(r.code, 9);
        if (r.kind == PaymentJournalRow::Account) return core::PadNumberLeft(r.code, 10);
        return r.code;
    case 4: return r.name;
    // A row without an amount stays blank, but an amount of zero is shown.
    case 5: return r.amount ? padded(*r.amount) : QString();
    default: return QString();
    }
}

// The index of the first empty row is also the number of rows before it. A cancelled journal has
// no closing rows, so all its rows count as body.
int PaymentJournalResult::bodyRows() const {
    // The body holds no empty row: the first one opens the closing rows.
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].kind == PaymentJournalRow::Empty) return int(k);
    return int(rows.size());
}

// Gives two statements, and a third for the account lines in the detailed form.
QStringList paymentJournalStatements(const PaymentJournalParams &p) {
    const Built b = buildStatement(p);
    QStringList out{b.sql, b.countSql};
    if (!b.linesSql.isEmpty()) out << b.linesSql;
    return out;
}

// Sets the captions, counts the lines, reads the account lines if the form shows them, and then
// walks the main query payment by payment. On a cancel it returns the rows written so far, with
// the open groups unclosed and without closing rows or the count label.
PaymentJournalResult BuildPaymentJournal(const PaymentJournalParams &p, core::WorkProgress *progress) {
    PaymentJournalResult res;
    res.mode = p.mode;
    res.form = p.form;
    res.dateFrom = p.dateFrom;
    res.dateTo = p.dateTo;
    const QString folder = p.dataFolder;
    db::Query q(folder);
    const Built b = buildStatement(p);
    const bool projectItem = p.grouping == QLatin1String(kGroupProjectItem);
    // The two-level grouping has no single field, so it must be named here as well.
    res.grouped = !b.g.field.isEmpty() || projectItem;
    res.byCurrency = b.g.byCurrency;

    // The caption and the labels.
    static const char *const kinds[] = {"", " - (apmokėtos skolos)", " - (avansai)", " - (avansų grąžinimai)",
                                        " - (pastovūs)", " - (nepatvirtinti)"};
    res.caption = paymentJournalCaption(p.mode);
    // The bounds keep the index inside the table of texts; kind 6 has none and leaves the caption
    // bare.
    if (p.kind >= 1 && p.kind <= 5) res.caption += QString::fromUtf8(kinds[p.kind]);
    const auto orAll = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("Visi;") : t; };
    res.labelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    res.labelKlientas = QStringLiteral("Klientas: ") + orAll(p.client);
    res.labelMbudas = QStringLiteral("Mokėjimo būdas: ") + orAll(p.method);
    if (!p.documents.trimmed().isEmpty()) res.labelMbudas += QStringLiteral("    Mok.dokumentai:  ") + p.documents;
    QString l1;
    if (!p.debtAccount.trimmed().isEmpty()) l1 += QStringLiteral("Skolos sąskaita: ") + p.debtAccount + QStringLiteral("; ");
    if (!p.currency.trimmed().isEmpty()) l1 += QStringLiteral("Valiuta:") + p.currency + QStringLiteral("; ");
    if (!p.department.trimmed().isEmpty()) {
        l1 += QStringLiteral("Padalinys:") + p.department;
        // A name is looked up for one single code only; a range or a list shows just what was
        // typed.
        if (const auto one = singleCode(p.department))
            l1 += QStringLiteral("  ") + dictionaryName(folder, ddf::Padal::table_, "Pava", *one);
    }
    if (p.mode == 1 && !p.agent.trimmed().isEmpty()) l1 += QStringLiteral("  Agentas:") + p.agent;
    if (!p.expenseItem.trimmed().isEmpty()) l1 += QStringLiteral("Išl.str.: ") + p.expenseItem + QStringLiteral(";");
    if (!p.clientManager.trimmed().isEmpty())
        l1 += QStringLiteral("Kliento vadyb.: ") + p.clientManager + QStringLiteral(";");
    if (!p.category.trimmed().isEmpty())
        l1 += QStringLiteral("Kliento kategorija: ") + p.category + QStringLiteral(";");
    res.label1 = l1;
    if (!p.project.trimmed().isEmpty()) {
        res.label2 = QStringLiteral("Projektas:") + p.project;
        if (const auto one = singleCode(p.project))
            res.label2 += QStringLiteral("  ") + dictionaryName(folder, ddf::projekt::table_, "Pavadinimas", *one);
    }
    if (!p.object.trimmed().isEmpty()) {
        res.label3 = QStringLiteral("Objektas:") + p.object;
        if (const auto one = singleCode(p.object))
            res.label3 += QStringLiteral("  ") + dictionaryName(folder, ddf::objekt::table_, "Pavadinimas", *one);
    }

    // Used after both prepares, since the count and the main statement hold the same placeholders.
    const auto bind = [&] {
        for (const auto &[name, value] : b.binds) q.bind(name, value);
    };
    q.prepare(b.countSql);
    bind();
    q.exec();
    const qint64 total = q.eof() ? 0 : q.value(0).toLongLong();
    q.close();

    // The account lines of the period's payments, by payment, read once.
    QHash<int, std::vector<AccountLine>> accountLines;
    // One query for the whole period, kept by payment number, saves a query for each payment while
    // the main one is being read.
    if (p.form == 1) {
        db::Query a(folder);
        a.prepare(b.linesSql);
        a.bind(QStringLiteral(":datap"), p.dateFrom);
        a.bind(QStringLiteral(":datag"), p.dateTo);
        a.exec();
        for (; !a.eof(); a.next()) {
            AccountLine al;
            al.bsask = text(a, 1);
            al.sapoz = a.value(2).toInt();
            al.suma = a.value(3).toDouble();
            al.pkodas = a.value(4).toInt();
            al.projekt = a.value(5).toInt();
            al.objekt = a.value(6).toInt();
            al.name = text(a, 7);
            if (!a.value(8).isNull()) al.parent = a.value(8).toInt();
            accountLines[a.value(0).toInt()].push_back(std::move(al));
        }
    }
    // Unset when nothing was typed, and then every code passes.
    const NumRange projects = numRange(p.project), objects = numRange(p.object), departments = numRange(p.department);
    // Keyed by account and sapoz, so the two sides of an account are summed apart; the map's order
    // is also the order of the closing list.
    std::map<std::pair<QString, int>, double> sums;
    QHash<QString, QString> accountNames;

    core::WorkProgressScope scope(progress, QString::fromUtf8(kBusyCaption), total);
    q.prepare(b.sql);
    bind();
    q.exec();
    const bool byCurrency = b.g.byCurrency;
    // Copies the current row into a Line, since the query moves on before the payment is written.
    const auto readLine = [&](Line &ln) {
        ln.mnum = q.value(cMnum).toInt();
        ln.mdata = text(q, cMdata);
        ln.client = text(q, cTpkodas);
        // A payment without a client code shows MatAts in its place.
        if (ln.client.isEmpty()) ln.client = text(q, cMatAts);
        ln.tpav = text(q, cTpav);
        ln.advance = q.value(cAvans).toInt() == 1;
        ln.pnum = text(q, cPnum);
        ln.amount = q.value(byCurrency ? cVsuma : cSuma).toDouble();
        ln.paid = q.value(byCurrency ? cAvsuma : cAsuma).toDouble();
        ln.tfaktnr = text(q, cTfaktNr);
        ln.tekstas = text(q, cTekstas);
        // The column comes from the joined client table, so NULL means that no client matched.
        ln.clientFound = !q.value(cClientFound).isNull();
        ln.ikodas = text(q, cIkodas);
        ln.group = text(q, cGroup);
        ln.groupNamed = !q.value(cGroupName).isNull();
        ln.groupName = text(q, cGroupName);
        ln.projekt = text(q, cProjekt);
        ln.projektNamed = !q.value(cProjektName).isNull();
        ln.projektName = text(q, cProjektName);
        ln.item = text(q, cItem);
        ln.itemNamed = !q.value(cItemName).isNull();
        ln.itemName = text(q, cItemName);
    };
    const bool grouped = !b.g.field.isEmpty();
    const bool totalsOnly = p.form == 2;
    std::vector<PaymentJournalRow> &rows = res.rows;
    // Hands back the row's index so that a heading can get its total later; a reference would not
    // survive the growth of the vector.
    const auto push = [&](PaymentJournalRow r) {
        rows.push_back(std::move(r));
        return rows.size() - 1;
    };

    // The payment's rows; its amount.
    const auto writePayment = [&](const std::vector<Line> &pay, bool companyCode) {
        const Line &f = pay.front();
        PaymentJournalRow r;
        r.number = QString::number(f.mnum);
        r.date = f.mdata;
        r.document = f.pnum;
        // The company code replaces the client's own only when the client was found; otherwise the
        // payment would show an empty code.
        r.code = companyCode && f.clientFound ? f.ikodas : f.client;
        r.name = p.withComment && !f.tekstas.isEmpty() ? f.tpav + QStringLiteral(" - ") + f.tekstas : f.tpav;
        double amount = 0;
        bool first = true;
        // For kind 6, an advance with lines of 60 and 40 and a used part of 30 gives 30 for the
        // first line and 40 for the second, 70 in all.
        for (const Line &ln : pay) {
            // The unused part of an advance: its used part once a payment.
            const double a = ln.amount - (p.kind == 6 && first ? ln.paid : 0);
            first = false;
            amount += a;
            // One row for each paid document. It copies the payment's number, date, code and name
            // and puts in its own document and amount.
            if (p.form == 3) {
                PaymentJournalRow d = r;
                d.kind = PaymentJournalRow::PaidDocument;
                // A line without a document number is called an advance only if the payment is
                // marked as one; otherwise the field stays empty.
                d.document = ln.tfaktnr.isEmpty() && ln.advance ? QStringLiteral("Avansas") : ln.tfaktnr;
                d.amount = a;
                push(d);
            }
        }
        // Form 3 has already written its rows line by line, and the totals-only form shows just
        // the headings' sums.
        if (p.form != 3 && !totalsOnly) {
            r.kind = PaymentJournalRow::Payment;
            r.amount = amount;
            push(r);
        }
        // Counts payments as written: one whose lines fall into two groups appears in both and
        // counts twice.
        ++res.count;
        if (p.form == 1) {
            const auto it = accountLines.constFind(f.mnum);
            if (it != accountLines.constEnd())
                for (const AccountLine &al : *it) {
                    // A project or object that is NULL was read as 0, so a filter such as "1-5"
                    // leaves the line out.
                    if (!projects.contains(al.projekt) || !objects.contains(al.objekt)) continue;
                    // The same rule as in the main statement: the line's department fits, or its
                    // parent does when sub-departments are included.
                    if (departments.set && !departments.contains(al.pkodas) &&
                        !(p.subDepartments && al.parent && departments.contains(*al.parent)))
                        continue;
                    // Lines with sapoz 2 count as negative, both in the row and in the closing
                    // sums.
                    const double s = al.sapoz == 2 ? -al.suma : al.suma;
                    PaymentJournalRow ar;
                    ar.kind = PaymentJournalRow::Account;
                    ar.code = al.bsask;
                    ar.name = al.name;
                    ar.amount = s;
                    push(ar);
                    accountNames.insert(al.bsask, al.name);
                    // A key met for the first time starts at 0.
                    double &sum = sums[{al.bsask, al.sapoz}];
                    // Rounded to cents at each step, so that residue such as 0.1 + 0.2 =
                    // 0.30000000000000004 does not build up over many lines.
                    sum = std::round((sum + s) * 100) / 100;
                }
        }
        return amount;
    };

    // The payments one by one: the consecutive rows of one number (and
    // group value).
    Line next;
    // One row is always held in advance: the end of a payment shows only when the first row of the
    // next one has been read.
    bool have = !q.eof();
    if (have) readLine(next);
    qint64 read = 0;
    // Gathers the lines of the next payment, starting with the row held back by the previous call,
    // and returns false when none is left. Afterwards next holds the row that did not fit, to open
    // the following payment.
    const auto nextPayment = [&](std::vector<Line> &pay) {
        pay.clear();
        if (!have) return false;
        pay.push_back(next);
        for (;;) {
            q.next();
            // Counts each row passed, so that at the end it equals the number given by the count
            // query.
            ++read;
            have = !q.eof();
            if (!have) break;
            readLine(next);
            const Line &f = pay.front();
            // The number alone is not enough. If payment 15 closes the group of account 2410 and
            // also opens that of 4430, its rows are neighbours but belong under two headings.
            if (next.mnum != f.mnum || next.group != f.group ||
                (projectItem && (next.projekt != f.projekt || next.item != f.item)))
                break;
            pay.push_back(next);
        }
        return true;
    };

    std::vector<Line> pay;
    if (projectItem) {
        // Empty means that no heading is open yet, which differs from an open heading whose code
        // is the empty text.
        std::optional<QString> project, item;
        size_t itemRow = 0;
        double projectTotal = 0, itemTotal = 0;
        // In the totals-only form the sum goes into the item's heading; otherwise a total row of
        // its own follows the payments.
        const auto closeItem = [&] {
            if (totalsOnly) {
                rows[itemRow].amount = itemTotal;
            } else {
                PaymentJournalRow t;
                t.kind = PaymentJournalRow::Total;
                t.name = QStringLiteral("    Iš viso pagal išl. straipsnį:  ") + *item;
                t.amount = itemTotal;
                push(t);
            }
        };
        // A project always gets a total row, as its heading carries no amount in any form.
        const auto closeProject = [&] {
            PaymentJournalRow t;
            t.kind = PaymentJournalRow::Total;
            t.name = QStringLiteral("    Iš viso pagal projektą:  ") + *project;
            t.amount = projectTotal;
            push(t);
        };
        while (nextPayment(pay)) {
            if (scope.cancelRequested()) {
                res.cancelled = true;
                return res;
            }
            const Line &f = pay.front();
            const bool newProject = !project || *project != f.projekt;
            // item may be read here because it is set whenever project is, and a missing project
            // ends the test earlier. A new project also opens a new item, even one with the same
            // code as before.
            if (newProject || *item != f.item) {
                // The item is closed before its project, so that its total stands above the
                // project's.
                if (item) closeItem();
                if (newProject) {
                    if (project) closeProject();
                    PaymentJournalRow hd;
                    hd.kind = PaymentJournalRow::Heading;
                    hd.code = f.projekt;
                    // The substitute text covers both a line without a project and a code missing
                    // from the dictionary; the expense item below is treated alike.
                    hd.name = f.projekt.isEmpty() || !f.projektNamed ? QStringLiteral("***Projektas nenurodytas***")
                                                                     : f.projektName;
                    push(hd);
                    project = f.projekt;
                    projectTotal = 0;
                }
                PaymentJournalRow ih;
                ih.kind = PaymentJournalRow::Heading;
                ih.code = f.item;
                ih.name = f.item.isEmpty() || !f.itemNamed ? QStringLiteral("***Straipsnis nenurodytas***") : f.itemName;
                // Remembered for closeItem, which writes the sum into this row in the totals-only
                // form.
                itemRow = push(ih);
                item = f.item;
                itemTotal = 0;
            }
            // One payment feeds three sums at once. In this grouping the client's own code is
            // shown whatever companyCode says.
            const double a = writePayment(pay, false);
            itemTotal += a;
            projectTotal += a;
            res.total += a;
        }
        // The loop closes a heading only when the next one opens, so the last item and project are
        // closed here. With no payments at all neither is set.
        if (item) closeItem();
        if (project) closeProject();
    } else {
        std::optional<QString> group;
        size_t headRow = 0;
        double groupTotal = 0;
        // The total row has no name here, unlike those of the two-level grouping; it stands
        // directly under its payments.
        const auto closeGroup = [&] {
            if (totalsOnly) {
                rows[headRow].amount = groupTotal;
            } else {
                PaymentJournalRow t;
                t.kind = PaymentJournalRow::Total;
                t.amount = groupTotal;
                push(t);
            }
        };
        while (nextPayment(pay)) {
            // Progress moves by whole payments but is told in rows, so a payment of three lines
            // advances it by three.
            scope.step(read);
            if (scope.cancelRequested()) {
                res.cancelled = true;
                return res;
            }
            const Line &f = pay.front();
            // Without a grouping no heading is opened, group stays empty, and no total is written
            // after the loop either.
            if (grouped && (!group || *group != f.group)) {
                if (group) closeGroup();
                PaymentJournalRow hd;
                hd.kind = PaymentJournalRow::Heading;
                hd.code = f.group;
                // A code without an entry in the dictionary keeps its heading, with the code
                // alone.
                if (f.groupNamed) hd.name = f.groupName;
                headRow = push(hd);
                group = f.group;
                groupTotal = 0;
            }
            const double a = writePayment(pay, p.companyCode);
            groupTotal += a;
            res.total += a;
        }
        if (group) closeGroup();
    }
    // This empty row ends the body: bodyRows looks for the first one, so none may be pushed
    // earlier.
    push(PaymentJournalRow{});
    // The groups are in different currencies, so no row shows their sum, though res.total is still
    // filled.
    if (!byCurrency) {
        PaymentJournalRow t;
        t.kind = PaymentJournalRow::GrandTotal;
        t.name = QStringLiteral("Iš viso:");
        t.amount = res.total;
        push(t);
    }
    if (p.form == 1) {
        push(PaymentJournalRow{});
        // An account with 500 under sapoz 1 and 200 under sapoz 2 gives two rows, 500 and -200,
        // and not one of 300.
        for (const auto &[key, sum] : sums) {
            PaymentJournalRow s;
            s.kind = PaymentJournalRow::AccountSum;
            s.code = key.first;
            s.name = accountNames.value(key.first);
            s.amount = sum;
            push(s);
        }
    }
    res.labelVisoSk = QStringLiteral("Iš viso  %1  ").arg(res.count) +
                      (p.mode == 2 ? QStringLiteral("mokėjimų.") : QStringLiteral("įplaukų."));
    return res;
}

}  // namespace debts

/*
 * Builds the internal stock movement report, writes it to an Excel sheet and feeds two print
 * containers. The constructor turns the typed filters into ranges and labels; sql() builds a
 * statement sorted so that lines belonging together are neighbours, and BuildReport walks it once,
 * folding them into display rows and totals. The sheet writer and TVidJudContainer read those
 * rows, so BuildReport has to run before either. TAtsrgJud2Container works the same way on a
 * StockMovementReport instead. registerMovementContainers ties both containers to their type
 * numbers and lists slot numbers that must agree with the ones the Kopijuoti methods fill.
 */
#include "stock/reports/internal_movement_report.h"

#include "core/excel_handover.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "stock/reports/movement_report.h"
#include "stock/reports/report_containers.h"

#include <cmath>

namespace stock {

namespace {

QString imT(const char *name) { return QString::fromLatin1(name); }

// The whole trimmed text has to be a number: "12a" takes the fallback, not 12, and so does the
// empty end of a half-open range such as "12-".
qint64 imEnd(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

// SplitCodeRange: one value both ends, "a-b" split at the first '-'; an
// end that is no whole number takes its default.
CodeRange imRange(const QString &typed, qint64 from, qint64 to) {
    CodeRange r{from, to, false};
    const QString t = typed.trimmed();
    // Blank input leaves given false. For reason and client this drops the condition from the
    // statement altogether, which is not the same as applying the default range.
    if (t.isEmpty())
        return r;
    r.given = true;
    // Since the first '-' is always the separator, "-50" means from the default up to 50, never
    // minus fifty. "12-40" gives 12 and 40, and "12-" gives 12 up to the default. At most ten
    // characters after the dash are read, enough for the largest default, 2147483640.
    const qsizetype dash = t.indexOf(u'-');
    r.from = imEnd(dash < 0 ? t : t.left(dash), from);
    r.to = imEnd(dash < 0 ? t : t.mid(dash + 1, 10), to);
    return r;
}

// Tidies the typed range for the labels only; the filter uses imRange. "3 - 7" becomes "3-7" and
// "5-5" becomes "5".
QString imNormal(const QString &typed) {
    const QString t = typed.trimmed();
    const qsizetype dash = t.indexOf(u'-');
    if (dash < 0)
        return t;
    const QString a = t.left(dash).trimmed(), b = t.mid(dash + 1, 10).trimmed();
    return a == b ? a : a + u'-' + b;
}

// Positions in the select list of sql(). A column added, removed or moved there has to change here
// as well, or BuildReport reads the wrong field without any error.
enum ImColumn { IcGoods, IcDate, IcPrice, IcQuantity, IcAmount, IcNumber, IcSender, IcReceiver, IcClient, IcReason,
                IcProject, IcObject, IcName, IcUnit, IcGroup, IcArticle };

// The dictionary that names a grouping's values: table, key, name.
struct ImDictionary {
    const char *table, *key, *name;
};

// For None all three pointers are null; groupName in BuildReport tests the table pointer before it
// uses the others.
ImDictionary imDictionary(MovementGrouping g) {
    using namespace ddf;
    switch (g) {
    case MovementGrouping::Sender:
    case MovementGrouping::Receiver: return {Padal::table_, Padal::Kodas, Padal::Pava};
    case MovementGrouping::Goods: return {prekes::table_, prekes::PrKodas, prekes::PrPav};
    case MovementGrouping::Group: return {Lentyna::table_, Lentyna::Lnr, Lentyna::LPav};
    case MovementGrouping::Client: return {Pirktiek::table_, Pirktiek::Tpkodas, Pirktiek::TPav};
    case MovementGrouping::Reason: return {NurasPriez::table_, NurasPriez::kodas, NurasPriez::pavad};
    case MovementGrouping::Project: return {projekt::table_, projekt::Kodas, projekt::Pavadinimas};
    case MovementGrouping::Object: return {objekt::table_, objekt::Kodas, objekt::Pavadinimas};
    case MovementGrouping::None: break;
    }
    return {nullptr, nullptr, nullptr};
}

}  // namespace

// The order follows MovementGrouping, with an empty caption for None, so a caption's index equals
// the enum value. Keep both lists in step.
QStringList movementGroupingCaptions() {
    return {QString(),
            QStringLiteral("Siuntėjas"),
            QStringLiteral("Gavėjas"),
            QStringLiteral("Prekė"),
            QStringLiteral("Prekės grupė"),
            QStringLiteral("Klientas"),
            QStringLiteral("Priežastis"),
            QStringLiteral("Projektas"),
            QStringLiteral("Objektas")};
}

// Six titles for the six cells of a row. The leading blanks are removed again by the sheet writer.
QStringList InternalMovementReport::titles() {
    return {QStringLiteral(" Kodas"), QStringLiteral("  Pavadinimas"), QStringLiteral("M.Vnt."),
            QStringLiteral("   Kaina"), QStringLiteral("   Kiekis"), QStringLiteral("   Suma")};
}

// Ranges come first because the labels test them. Everything set here depends on the parameters
// alone, so BuildReport can run again without repeating it.
InternalMovementReport::InternalMovementReport(InternalMovementParams params) : p_(std::move(params)) {
    sender_ = imRange(p_.sender, 0, 32760);
    receiver_ = imRange(p_.receiver, 0, 32760);
    goods_ = imRange(p_.goods, 0, 2147483640);
    groups_ = imRange(p_.groups, 0, 32760);
    reason_ = imRange(p_.reason, 0, 32760);
    // The client range starts at -1 where the others start at 0. The default counts only for a
    // half-typed range, because a blank client adds no condition.
    client_ = imRange(p_.client, -1, 2147483640);
    articles_ = parseArticleRange(p_.article);
    // A group range narrows when either end differs from its default.
    groupNarrows_ = groups_.from != 0 || groups_.to != 32760 || p_.grouping == MovementGrouping::Group || articles_.set;
    const QString f = p_.dataFolder;
    db::Table padal(f, imT(ddf::Padal::table_));
    padal.open(db::OpenMode::ReadOnly);
    // A blank filter shows the "Visi" text, while a typed one shows its tidied form. The
    // department table must already be open, since the lambda looks up names in it.
    const auto department = [&](const QString &caption, const QString &typed, const CodeRange &r) {
        QString label = caption + (typed.trimmed().isEmpty() ? QStringLiteral("Visi ; ") : imNormal(typed));
        // A name is added only when the range is a single code, typed as "5" or "5-5". findKey
        // positions the table on the record that field then reads.
        if (r.given && r.from == r.to && padal.findKey({r.from}))
            label += QStringLiteral("  ") + padal.field(imT(ddf::Padal::Pava)).asString();
        return label;
    };
    senderLabel_ = department(QStringLiteral("Siuntėjas : "), p_.sender, sender_);
    receiverLabel_ = department(QStringLiteral("Gavėjas : "), p_.receiver, receiver_);
    goodsLabel_ = QStringLiteral("Prekė : ") + (p_.goods.trimmed().isEmpty() ? QStringLiteral("Visos ; ") : imNormal(p_.goods));
    if (articles_.set)
        goodsLabel_ += p_.article;
    groupLabel_ = QStringLiteral("Grupė : ") + (p_.groups.trimmed().isEmpty() ? QStringLiteral("Visos ; ") : imNormal(p_.groups));
    if (reason_.given)
        reasonLabel_ = QStringLiteral("Priežastis:") + imNormal(p_.reason);
    if (client_.given) {
        clientLabel_ = QStringLiteral("Klientas: ") + imNormal(p_.client);
        db::Table clients(f, imT(ddf::Pirktiek::table_));
        clients.open(db::OpenMode::ReadOnly);
        if (client_.from == client_.to && clients.findKey({client_.from}))
            clientLabel_ += clients.field(imT(ddf::Pirktiek::TPav)).asString();
    }
    // The department tree is loaded into memory once, because DepartmentsInRange may be asked for
    // every line of the query. Departments without a main department are left out, so contains()
    // answers whether there is a level above.
    db::Query q(f);
    const db::SqlTable d(f, imT(ddf::Padal::table_), QStringLiteral("d"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                  .arg(d.field(imT(ddf::Padal::Kodas)), d.field(imT(ddf::Padal::PagrPadalinys)), d.from()));
    q.exec();
    for (; !q.eof(); q.next())
        mainDepartment_.insert(int(q.integer(0)), int(q.integer(1)));
}

InternalMovementReport::~InternalMovementReport() = default;

QString InternalMovementReport::caption() const {
    return QStringLiteral("Atsargų vidinis judėjimas  ") + p_.periodStart + QStringLiteral(" -  ") + p_.periodEnd;
}

// Both sides must pass, and the step up is not repeated. With a sender range of 10-10, department
// 15 under 10 passes, but 17 under 15 fails even though 15 is under 10. A side already in its
// range keeps its own code.
bool InternalMovementReport::DepartmentsInRange(int sender, int receiver) const {
    if (!receiver_.contains(receiver) && mainDepartment_.contains(receiver))
        receiver = mainDepartment_.value(receiver);
    if (!sender_.contains(sender) && mainDepartment_.contains(sender))
        sender = mainDepartment_.value(sender);
    return sender_.contains(sender) && receiver_.contains(receiver);
}

QString InternalMovementReport::sql() const {
    const QString f = p_.dataFolder;
    const db::SqlTable l(f, imT(ddf::pvid2::table_), QStringLiteral("l"));
    const db::SqlTable h(f, imT(ddf::Pvid1::table_), QStringLiteral("h"));
    const db::SqlTable g(f, imT(ddf::prekes::table_), QStringLiteral("g"));
    // The client code is trimmed and cast so that it compares as a number; as text, "9" would sort
    // after "10".
    const QString client = QStringLiteral("CAST(trim(%1) AS INTEGER)").arg(h.field(imT(ddf::Pvid1::Tpkodas)));
    // The order of this list is the order of ImColumn.
    QStringList cols{l.field(imT(ddf::pvid2::Prkodas)),   l.field(imT(ddf::pvid2::Data)),
                     l.field(imT(ddf::pvid2::Kaina)),     l.field(imT(ddf::pvid2::Prkiekis)),
                     l.field(imT(ddf::pvid2::Prsuma)),    l.field(imT(ddf::pvid2::Nr)),
                     h.field(imT(ddf::Pvid1::Siuntejas)), h.field(imT(ddf::Pvid1::Gavejas)),
                     h.field(imT(ddf::Pvid1::Tpkodas)),   l.field(imT(ddf::pvid2::Priezastis)),
                     l.field(imT(ddf::pvid2::Projekt)),   l.field(imT(ddf::pvid2::Objekt)),
                     g.field(imT(ddf::prekes::PrPav)),    g.field(imT(ddf::prekes::Vienet)),
                     g.field(imT(ddf::prekes::LNr)),      g.field(imT(ddf::prekes::Artikulas))};
    // The join to the header drops lines that have no header, while the left join keeps lines
    // whose goods record is missing, so they can still be shown as "Nerasta". Placeholders carry
    // fixed numbers, so optional conditions can be left out without renumbering the rest;
    // BuildReport must bind under exactly the same flags.
    QString s = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + l.from() +
                QStringLiteral(" JOIN ") + h.from() + QStringLiteral(" ON ") +
                h.where(imT(ddf::Pvid1::Nr), QStringLiteral("="), l.field(imT(ddf::pvid2::Nr))) +
                QStringLiteral(" LEFT JOIN ") + g.from() + QStringLiteral(" ON ") +
                g.where(imT(ddf::prekes::PrKodas), QStringLiteral("="), l.field(imT(ddf::pvid2::Prkodas))) +
                QStringLiteral(" WHERE trim(%1) = 'T' AND %2 >= ?1 AND %2 <= ?2")
                    .arg(h.field(imT(ddf::Pvid1::Tpoz)), l.field(imT(ddf::pvid2::Data)));
    // With sub-departments on, the ranges cannot be tested here: a department outside them may
    // still qualify through its main department. BuildReport then tests each line with
    // DepartmentsInRange.
    if (!p_.subDepartments)
        s += QStringLiteral(" AND %1 >= ?3 AND %1 <= ?4 AND %2 >= ?5 AND %2 <= ?6")
                 .arg(h.field(imT(ddf::Pvid1::Siuntejas)), h.field(imT(ddf::Pvid1::Gavejas)));
    s += QStringLiteral(" AND %1 >= ?7 AND %1 <= ?8").arg(l.field(imT(ddf::pvid2::Prkodas)));
    // Depends on given, not on the values: typed text that yields no number still applies the
    // default range, and that excludes lines whose reason is null.
    if (reason_.given)
        s += QStringLiteral(" AND %1 >= ?9 AND %1 <= ?10").arg(l.field(imT(ddf::pvid2::Priezastis)));
    if (client_.given)
        s += QStringLiteral(" AND %1 >= ?11 AND %1 <= ?12").arg(client);
    // This condition also removes lines without a goods record, because their group is null and a
    // comparison with null is never true. An article filter switches it on too, even with the
    // default group range.
    if (groupNarrows_)
        s += QStringLiteral(" AND %1 >= ?13 AND %1 <= ?14").arg(g.field(imT(ddf::prekes::LNr)));
    QString group;
    // The column chosen here must be the one groupValue in BuildReport reads, otherwise the sort
    // and the group breaks disagree.
    switch (p_.grouping) {
    case MovementGrouping::Sender: group = h.field(imT(ddf::Pvid1::Siuntejas)); break;
    case MovementGrouping::Receiver: group = h.field(imT(ddf::Pvid1::Gavejas)); break;
    case MovementGrouping::Goods: group = l.field(imT(ddf::pvid2::Prkodas)); break;
    case MovementGrouping::Group: group = g.field(imT(ddf::prekes::LNr)); break;
    case MovementGrouping::Client: group = h.field(imT(ddf::Pvid1::Tpkodas)); break;
    case MovementGrouping::Reason: group = l.field(imT(ddf::pvid2::Priezastis)); break;
    case MovementGrouping::Project: group = l.field(imT(ddf::pvid2::Projekt)); break;
    case MovementGrouping::Object: group = l.field(imT(ddf::pvid2::Objekt)); break;
    case MovementGrouping::None: break;
    }
    // BuildReport only compares neighbouring lines, so this order is part of its logic. Group must
    // come first, then goods and price; without that, one group or one goods and price pair would
    // appear several times. Date, number and line number only settle the order of document lines
    // within a run.
    s += QStringLiteral(" ORDER BY ") + (group.isEmpty() ? QString() : group + QStringLiteral(", ")) +
         l.field(imT(ddf::pvid2::Prkodas)) + QStringLiteral(", ") + l.field(imT(ddf::pvid2::Kaina)) +
         QStringLiteral(", ") + l.field(imT(ddf::pvid2::Data)) + QStringLiteral(", ") + l.field(imT(ddf::pvid2::Nr)) +
         QStringLiteral(", ") + l.field(imT(ddf::pvid2::Eilnr));
    return s;
}

void InternalMovementReport::BuildReport(core::WorkProgress *progress) {
    // State left from an earlier run is cleared, so a repeated call does not add to old rows or
    // totals.
    rows_.clear();
    totalQ_ = totalA_ = 0;
    cancelled_ = false;
    const int qd = p_.decimals.quantity, pd = p_.decimals.purchasePrice;
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    db::Query q(p_.dataFolder);
    q.prepare(sql());
    // binds[i - 1] belongs to placeholder ?i. The first two entries are fillers, because the
    // period dates are strings and are bound separately.
    const qint64 binds[] = {0, 0, sender_.from, sender_.to, receiver_.from, receiver_.to, goods_.from, goods_.to,
                            reason_.from, reason_.to, client_.from, client_.to, groups_.from, groups_.to};
    q.bind(1, p_.periodStart);
    q.bind(2, p_.periodEnd);
    // These tests repeat the ones in sql(); a placeholder left out there must not be bound here,
    // and one present must be.
    if (!p_.subDepartments)
        for (int i = 3; i <= 6; ++i)
            q.bind(i, binds[i - 1]);
    q.bind(7, binds[6]);
    q.bind(8, binds[7]);
    if (reason_.given) {
        q.bind(9, binds[8]);
        q.bind(10, binds[9]);
    }
    if (client_.given) {
        q.bind(11, binds[10]);
        q.bind(12, binds[11]);
    }
    if (groupNarrows_) {
        q.bind(13, binds[12]);
        q.bind(14, binds[13]);
    }
    q.exec();

    // A copy of one query row. It is needed because the loop reads ahead, and the query has
    // already moved on while a line is still being worked on.
    struct Line {
        int goods = 0;
        QString date;
        double price = 0, quantity = 0, amount = 0;
        qint64 number = 0;
        int sender = 0, receiver = 0;
        QString group, name, unit, article;
        bool found = false;
    };
    const auto groupValue = [&]() -> QString {
        switch (p_.grouping) {
        case MovementGrouping::Sender: return q.value(IcSender).toString();
        case MovementGrouping::Receiver: return q.value(IcReceiver).toString();
        case MovementGrouping::Goods: return q.value(IcGoods).toString();
        case MovementGrouping::Group: return q.value(IcGroup).toString();
        case MovementGrouping::Client: return q.value(IcClient).toString();
        case MovementGrouping::Reason: return q.value(IcReason).toString();
        case MovementGrouping::Project: return q.value(IcProject).toString();
        case MovementGrouping::Object: return q.value(IcObject).toString();
        case MovementGrouping::None: break;
        }
        return QString();
    };
    // Reads the query's current row, so it may be called only after eof() has been checked.
    const auto read = [&] {
        Line l;
        l.goods = int(q.integer(IcGoods));
        l.date = q.value(IcDate).toString();
        l.price = q.real(IcPrice);
        l.quantity = q.real(IcQuantity);
        l.amount = q.real(IcAmount);
        l.number = q.integer(IcNumber);
        l.sender = int(q.integer(IcSender));
        l.receiver = int(q.integer(IcReceiver));
        l.group = groupValue();
        // The goods record counts as missing when both its name and its unit are null, the result
        // of the left join finding no match.
        l.found = q.kind(IcName) != db::Query::Kind::Null || q.kind(IcUnit) != db::Query::Kind::Null;
        l.name = l.found ? q.value(IcName).toString() : QStringLiteral("Nerasta");
        l.unit = q.value(IcUnit).toString();
        l.article = q.value(IcArticle).toString();
        return l;
    };
    const bool grouping = p_.grouping != MovementGrouping::None;
    const ImDictionary dict = imDictionary(p_.grouping);
    std::unique_ptr<db::Table> names;
    // The dictionary is opened at the first heading and then kept open for the later ones. A group
    // value that is not a whole number, or a code not in the dictionary, gives an empty name, and
    // the heading shows the bare value.
    const auto groupName = [&](const QString &value) {
        if (!dict.table)
            return QString();
        if (!names) {
            names = std::make_unique<db::Table>(p_.dataFolder, imT(dict.table));
            names->open(db::OpenMode::ReadOnly);
            names->setIndexFields(imT(dict.key));
        }
        bool ok = false;
        const qint64 key = value.toLongLong(&ok);
        return ok && names->findKey({key}) ? names->field(imT(dict.name)).asString() : QString();
    };
    // The returned reference is good only until the next add, because rows_ may move its elements
    // as it grows. Fill in the figures straight away; anything needed later has to be kept as an
    // index, as headingRow is.
    const auto add = [&](VidJudRowKind kind, QStringList cells) -> VidJudRow & {
        VidJudRow r;
        r.kind = kind;
        r.cells = std::move(cells);
        rows_.push_back(std::move(r));
        return rows_.back();
    };
    // Figures are padded on the left to line up in the grid, so readers of the cells must strip
    // the blanks. Quantities use the configured decimals and amounts always two.
    const auto qty = [&](double v) { return core::PadNumberLeft(fixedText(v, qd), 12); };
    const auto sum = [&](double v) { return core::PadNumberLeft(fixedText(v, 2), 12); };

    QString currentGroup;
    bool newGroup = false;
    int headingRow = -1;
    double groupQ = 0, groupA = 0;
    const auto subtotal = [&] {
        // "Galutinės sumos": the group's figures go into its heading row.
        if (p_.form == 2 && headingRow >= 0) {
            // Cells 4 and 5 are quantity and amount, the same positions as in the other rows. No
            // row is added, so each group stays a single line in this form.
            rows_[size_t(headingRow)].cells[4] = qty(groupQ);
            rows_[size_t(headingRow)].cells[5] = sum(groupA);
            rows_[size_t(headingRow)].quantity = groupQ;
            rows_[size_t(headingRow)].amount = groupA;
            return;
        }
        VidJudRow &r = add(VidJudRowKind::GroupSubtotal, {QString(), QString(), QString(), QString(), qty(groupQ), sum(groupA)});
        r.quantity = groupQ;
        r.amount = groupA;
    };
    // The tests that the statement leaves to the program: departments when sub-departments are on,
    // and the article range.
    const auto passes = [&](const Line &l) {
        if (p_.subDepartments && !DepartmentsInRange(l.sender, l.receiver))
            return false;
        return articles_.contains(l.article);
    };
    // Counts every line read, including rejected ones, so progress and the cancel check keep going
    // through long stretches with nothing to show.
    qint64 done = 0;
    bool first = true;
    bool pending = !q.eof();
    Line next = pending ? read() : Line();
    while (pending) {
        // One line is always read ahead: l is the line being worked on and next the one after it.
        // The advance comes before any test, so the continue below cannot get stuck on the same
        // line.
        const Line l = next;
        q.next();
        pending = !q.eof();
        if (pending)
            next = read();
        if (!passes(l)) {
            if (scope.stepAndCancelled(++done)) {
                cancelled_ = true;
                return;
            }
            continue;
        }
        if (grouping) {
            if (first) {
                currentGroup = l.group;
                newGroup = true;
            } else if (l.group != currentGroup) {
                // A group whose figures cancel out gets no subtotal on the change of group:
                // quantities 5 and -5 with amounts 10 and -10 leave both sums at zero. The
                // tolerances absorb floating point residue, and either sum above its own limit is
                // enough to write the figures.
                if (std::fabs(groupQ) > 0.000001 || std::fabs(groupA) > 0.009)
                    subtotal();
                // Reset only after subtotal() has used the old sums.
                currentGroup = l.group;
                groupQ = groupA = 0;
                newGroup = true;
            }
            if (newGroup) {
                add(VidJudRowKind::GroupHeading, {l.group, groupName(l.group), QString(), QString(), QString(), QString()});
                // Remembered for subtotal(), which in form 2 writes the group's sums back into
                // this row once they are known.
                headingRow = int(rows_.size()) - 1;
                newGroup = false;
            }
        }
        // Cleared by the first line that passes the filters, so if none does, no subtotal is
        // written at the end.
        first = false;
        // The run: same goods, a price within 0.000001 and the same group.
        double runQ = 0, runA = 0;
        const auto take = [&](const Line &x) -> bool {
            // On a cancel the unfinished run is dropped: its sums have not reached the group or
            // the totals, though document rows already added stay.
            if (scope.stepAndCancelled(++done)) {
                cancelled_ = true;
                return false;
            }
            runQ += x.quantity;
            runA += x.amount;
            // In the detailed form each document line is written as it is read, so the lines stand
            // above the goods row that sums them.
            if (p_.form == 1) {
                VidJudRow &r = add(VidJudRowKind::DocumentLine,
                                   {core::PadNumberLeft(QString::number(x.number), 9), x.date, QString(),
                                    core::PadNumberLeft(fixedText(l.price, pd), 11), qty(x.quantity), sum(x.amount)});
                r.quantity = x.quantity;
                r.amount = x.amount;
            }
            return true;
        };
        if (!take(l))
            return;
        // Prices are compared with the run's first line, not the previous one, so small
        // differences cannot add up along a run. The group test matters where one group ends and
        // the next begins with the same goods at the same price; without it the second group's
        // lines would be counted in the first.
        while (pending && next.goods == l.goods && std::fabs(next.price - l.price) <= 0.000001 &&
               (!grouping || next.group == l.group)) {
            const Line x = next;
            q.next();
            pending = !q.eof();
            if (pending)
                next = read();
            // Only the departments are tested again. The article belongs to the goods record, and
            // the whole run has one goods code, so the check on the first line covers it.
            if (p_.subDepartments && !DepartmentsInRange(x.sender, x.receiver)) {
                if (scope.stepAndCancelled(++done)) {
                    cancelled_ = true;
                    return;
                }
                continue;
            }
            if (!take(x))
                return;
        }
        // AddGoodsLine
        if (p_.form != 2) {
            // Form 2 shows no goods rows, but the sums below are still added, because its heading
            // rows and the total need them.
            VidJudRow &r = add(VidJudRowKind::Goods, {QString::number(l.goods), l.name, l.unit,
                                                       core::PadNumberLeft(fixedText(l.price, pd), 11), qty(runQ), sum(runA)});
            r.goods = l.goods;
            r.quantity = runQ;
            r.amount = runA;
        }
        groupQ += runQ;
        groupA += runA;
        totalQ_ += runQ;
        totalA_ += runA;
    }
    if (grouping) {
        // The loop writes a subtotal only when the next group begins, so the last group has to be
        // closed here.
        if (!first)
            subtotal();
        // A blank row of six cells sets the total apart from the groups. The total row itself is
        // written even when no line passed.
        add(VidJudRowKind::Empty, QStringList(6));
    }
    VidJudRow &t = add(VidJudRowKind::Total, {QString(), QStringLiteral("Iš viso:"), QString(), QString(), qty(totalQ_), sum(totalA_)});
    t.quantity = totalQ_;
    t.amount = totalA_;
}

// ---------------------------------------------------------------- workbook

void writeInternalMovementSheet(excel::Sheet &s, const InternalMovementReport &r) {
    // Rows 1 to 3 hold the labels and the caption, row 4 the column titles, and the data starts at
    // row 5.
    const ReportDecimals &d = r.params().decimals;
    s.setText(1, 1, r.senderLabel());
    s.setText(1, 4, r.receiverLabel());
    s.setText(2, 2, r.caption());
    s.setText(3, 1, r.goodsLabel());
    s.setText(3, 4, r.groupLabel());
    s.setVerticalAlignment(QStringLiteral("A4:F4"), excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(QStringLiteral("A4:F4"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:F4"));
    // For example, 3 decimals give "0.000" and 0 decimals give "0" without a trailing point.
    const auto mask = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    // Used for the title row as well as the data. The first three cells go in as text; the last
    // three lose the grid's padding and get a number format.
    const auto put = [&](int row, const QStringList &cells) {
        for (int c = 0; c < 3; ++c)
            s.setText(row, c + 1, cells.value(c).trimmed());
        // In the order of columns D to F: price, quantity, amount.
        const QString formats[] = {mask(d.purchasePrice), mask(d.quantity), QStringLiteral("0.00")};
        for (int c = 3; c < 6; ++c) {
            s.setValue(row, c + 1, core::RemoveBlanks(cells.value(c)));
            s.setNumberFormat(excel::Range(row, c + 1), formats[c - 3]);
        }
    };
    put(4, InternalMovementReport::titles());
    int row = 5;
    for (const VidJudRow &v : r.rows())
        put(row++, v.cells);
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 40);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:F"), 10);
}

QString ExportInternalMovementToExcel(const InternalMovementReport &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu judejimai"));
    writeInternalMovementSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("ATSARGVID"));
}

// ---------------------------------------------------------------- type 91

TVidJudContainer::TVidJudContainer() : Container(Kind::Detail) {}

// Company variables are set for any source. If the source is not an InternalMovementReport, or is
// null, the cast gives null and nothing else is filled.
void TVidJudContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const InternalMovementReport *>(source);
    if (!r)
        return;
    const InternalMovementParams &p = r->params();
    // The slot numbers here and below are the ones offered by the menus in
    // registerMovementContainers; change them together.
    setSlot(1, p.periodEnd);
    setSlot(130, p.periodStart);
    printforms::VariableFillers fill(p.dataFolder);
    fill.OpenGoodsVariablesTables();
    db::Table goods(p.dataFolder, imT(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    double netto = 0, brutto = 0, sale = 0;
    const int wd = p.weightDecimals;
    // Every row but the total; a row of a goods item (goods rows, not the
    // document lines of "Detali") carries the goods data.
    for (const VidJudRow &row : r->rows()) {
        if (row.kind == VidJudRowKind::Total)
            continue;
        printforms::TEilute &e = rows().AddRow();
        // Taken from the cell rather than row.quantity, so weights and sale amounts are worked out
        // from the quantity as printed. A blank cell, as in a heading without figures, counts as
        // 0.
        const double quantity = core::StrToFloatDef(core::RemoveBlanks(row.cells.value(4)), 0);
        if (row.kind == VidJudRowKind::Goods) {
            fill.AddGoodsValues(e, row.goods);
        } else {
            // What the two values mean depends on the row: a heading gives its group value and
            // name, a document line its number and date.
            e.AddValue(40, row.cells.value(0).trimmed());
            e.AddValue(41, row.cells.value(1).trimmed());
        }
        e.AddValue(100, row.cells.value(3).trimmed());
        e.AddValue(101, row.cells.value(4).trimmed());
        e.AddValue(103, row.cells.value(5).trimmed());
        // Without a goods record these values are left off the row, and the item adds nothing to
        // the weight and sale totals. Otherwise a unit weight of 0.5 and a quantity of 12 give 6
        // for the row.
        if (row.kind == VidJudRowKind::Goods && goods.findKey({row.goods})) {
            const double n = goods.field(imT(ddf::prekes::Svoris)).asFloat() * quantity;
            const double b = goods.field(imT(ddf::prekes::SvorisBrutto)).asFloat() * quantity;
            const double price = goods.field(imT(ddf::prekes::RKaina)).asFloat();
            e.AddValue(57, goods.field(imT(ddf::prekes::SvorioVienet)).asString());
            e.AddValue(58, fixedText(n, wd));
            e.AddValue(59, fixedText(b, wd));
            e.AddValue(112, fixedText(price, p.decimals.salePrice));
            e.AddValue(115, fixedText(price * quantity, 2));
            // The unrounded products are added up, so a printed total may differ in the last digit
            // from the sum of the printed rows.
            netto += n;
            brutto += b;
            sale += price * quantity;
        }
    }
    // Quantity and amount come from the report's own totals, which is why the total row could be
    // skipped above.
    setSlot(24, fixedText(r->totalAmount(), 2));
    setSlot(22, fixedText(r->totalQuantity(), p.decimals.quantity));
    setSlot(110, fixedText(netto, wd));
    setSlot(111, fixedText(brutto, wd));
    setSlot(113, fixedText(sale, 2));
    fill.CloseGoodsVariablesTables();
}

// ---------------------------------------------------------------- type 83

TAtsrgJud2Container::TAtsrgJud2Container() : Container(Kind::Detail) {}

// Follows the same pattern as the type 91 container: company variables first, then the rest only
// when the source really is a StockMovementReport.
void TAtsrgJud2Container::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *r = dynamic_cast<const StockMovementReport *>(source);
    if (!r)
        return;
    const ReportDecimals &d = r->params().decimals;
    setSlot(101, r->caption());
    setSlot(102, r->documentsLabel());
    setSlot(103, r->goodsLabel());
    setSlot(104, r->groupLabel());
    setSlot(105, r->departmentLabel());
    setSlot(106, r->openingLabel());
    setSlot(107, r->totalText(McPradLikutis));
    setSlot(108, r->closingLabel());
    setSlot(109, r->totalText(McGalLikutis));
    setSlot(110, r->totalText(McPirkimai));
    setSlot(111, r->totalText(McNurasymai));
    setSlot(112, r->totalText(McVJudejimas));
    setSlot(113, r->totalText(McPardavimai));
    setSlot(114, r->totalText(McPelnas));
    printforms::VariableFillers fill(r->params().dataFolder);
    fill.OpenGoodsVariablesTables();
    // A column without a value prints as zero.
    const auto v = [](const At601Row &row, int c) { return row.v[size_t(c)].value_or(0); };
    // The six movement columns in the slots' order.
    const int order[] = {McPradLikutis, McPirkimai, McPardavimai, McNurasymai, McVJudejimas, McGalLikutis};
    // The print line being filled. It outlives one pass of the loop because a goods item arrives
    // as several report rows, with EilNr 1, 2 and 3, that share one print line.
    printforms::TEilute *current = nullptr;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        const At601Row row = r->row(i);
        if (row.OpKodas == 50 && row.EilNr == 1)
            continue;
        // Rows with a non-zero OpKodas, and those with EilNr 0 or 1, start a new print line; EilNr
        // 2 and 3 add to the one already open.
        if (row.OpKodas != 0 || row.EilNr == 0 || row.EilNr == 1)
            current = &rows().AddRow();
        // A continuation row that comes before any print line has nowhere to go and is skipped.
        if (!current)
            continue;
        printforms::TEilute &e = *current;
        // These rows use only three of the columns, and each takes its own decimals: quantity,
        // purchase price and two places for the amount.
        if (row.OpKodas != 0) {
            e.AddValue(41, row.Pavadinimas);
            e.AddValue(141, fixedText(v(row, McPradLikutis), d.quantity));
            e.AddValue(142, fixedText(v(row, McPirkimai), d.purchasePrice));
            e.AddValue(143, fixedText(v(row, McPardavimai), 2));
        } else if (row.EilNr == 0) {
            e.AddValue(41, row.Pavadinimas);
            // The slot is the base plus the position in order[], so i = 2 puts McPardavimai in
            // slot 143. The inner i hides the row index of the outer loop.
            for (int i = 0; i < 6; ++i)
                e.AddValue(141 + i, fixedText(v(row, order[i]), 2));
            e.AddValue(150, fixedText(v(row, McPelnas), 2));
        } else if (row.EilNr == 1) {
            bool ok = false;
            // In this row Pavadinimas is read as the goods code; text that is not a whole number
            // is passed on as code 0.
            const int code = row.Pavadinimas.trimmed().toInt(&ok);
            fill.AddGoodsValues(e, ok ? code : 0);
            // The three rows of an item fill parallel slots, quantities from 121, prices from 131
            // and sums from 141. McPirkimai, at position 1, therefore lands in 122, 132 and 142.
            for (int i = 0; i < 6; ++i)
                e.AddValue(121 + i, fixedText(v(row, order[i]), d.quantity));
        } else if (row.EilNr == 2) {
            for (int i = 0; i < 6; ++i)
                e.AddValue(131 + i, fixedText(v(row, order[i]), d.purchasePrice));
        } else if (row.EilNr == 3) {
            for (int i = 0; i < 6; ++i)
                e.AddValue(141 + i, fixedText(v(row, order[i]), 2));
            e.AddValue(150, fixedText(v(row, McPelnas), 2));
        }
    }
    fill.CloseGoodsVariablesTables();
}

void registerMovementContainers() {
    // The captions contain Lithuanian letters, so they are read as UTF-8; imT reads Latin-1 and
    // would garble them.
    const auto v = [](const char *caption, int slot) {
        const QString c = QString::fromUtf8(caption);
        return printforms::VariableItem{c, c, slot};
    };
    printforms::RegisterContainer(kInternalMovementReportType, [] { return std::make_unique<TVidJudContainer>(); });
    printforms::VariablesMenus vid;
    // Each number must be a slot that TVidJudContainer fills, or the variable has no value in
    // print.
    vid.header = {v("Laikotarpio pradžios data", 130), v("Laikotarpio pabaigos data", 1), v("Bendras kiekis", 22),
                  v("Bendra suma", 24),                 v("Iš viso svoris netto", 110),   v("Iš viso svoris brutto", 111),
                  v("Bendra suma p.pard.kaina", 113)};
    printforms::InsertSharedGroup(vid.header, 0, printforms::SharedGroup::Company);
    vid.rows = {v("Kaina", 100), v("Kiekis", 101), v("Suma", 103), v("Suma p.pardav. kaina", 115)};
    printforms::InsertSharedGroup(vid.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kInternalMovementReportType, vid);

    printforms::RegisterContainer(kStockMovementReport2Type, [] { return std::make_unique<TAtsrgJud2Container>(); });
    printforms::VariablesMenus jud;
    jud.header = {v("Ataskaitos pavadinimas", 101),
                  v("Dokumentai", 102),
                  v("Prekių intervalas", 103),
                  v("Prekių grupės", 104),
                  v("Padaliniai", 105),
                  v("Laikotarpio pradžios data", 106),
                  v("Likutis laikotarpio pradžiai, Lt", 107),
                  v("Laikotarpio pabaigos data", 108),
                  v("Likutis laikotarpio pabaigai, Lt", 109),
                  v("Pirkimai", 110),
                  v("Nurašymai", 111),
                  v("Vidinis judėjimas", 112),
                  v("Pardavimai", 113),
                  v("Pardavimų pelnas", 114)};
    printforms::InsertSharedGroup(jud.header, 0, printforms::SharedGroup::Company);
    const char *const groups[] = {"Pradinis likutis", "Pirkta", "Parduota", "Nurašyta", "Vid.judėjimas",
                                  "Galutinis likutis"};
    // The groups stand in the same order as order[] in TAtsrgJud2Container::Kopijuoti. For i = 2,
    // "Parduota" gets 123, 133 and 143; reordering one list alone would put figures under the
    // wrong caption.
    for (int i = 0; i < 6; ++i) {
        const QString g = QString::fromUtf8(groups[i]);
        jud.rows << printforms::VariableItem{g + QStringLiteral(": Kiekis"), QStringLiteral("Kiekis"), 121 + i}
                 << printforms::VariableItem{g + QStringLiteral(": Kaina"), QStringLiteral("Kaina"), 131 + i}
                 << printforms::VariableItem{g + QStringLiteral(": Suma"), QStringLiteral("Suma"), 141 + i};
    }
    jud.rows << v("Pelnas", 150) << v("Pavadinimas", 41);
    printforms::InsertSharedGroup(jud.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kStockMovementReport2Type, jud);
}

}  // namespace stock

/*
 * Works out what stands open on each employee and account from the documents before the closing
 * date, and later writes the remainders back as payments. Collector runs one query per document
 * family and adds signed amounts into a shared map, which DarbuotojuSkolos returns as a list.
 * UzrasytiDarbuotojuSkolas turns that list into one header and one line per balance. The
 * collecting has to happen while the source documents still exist, and the writing after the old
 * payments are closed, because the new rows are themselves dated before the closing date.
 */
#include "maintenance/closing/period_closing.h"

#include "core/rounding.h"
#include "platform/db/db.h"
#include "platform/db/sql_keys.h"

#include <QDate>

namespace closing {

namespace {

constexpr char kEmployeesCaption[] = "Prašom palaukti - skaičiuoju darbuotojų skolas...";
constexpr char kBalanceText[] = "Avanso likutis";

QString en(const char *name) { return QString::fromLatin1(name); }

// Serves one run: the query, the balances and the row counter are shared by all the family
// methods, so each family must read its result to the end before the next one prepares the query
// again.
class Collector {
public:
    Collector(const QString &folder, const QString &date, WorkProgress &p) : folder_(folder), date_(date), p_(p), q_(folder) {}

    // The families only add to the map, so each balance is the net of them all. For example, a
    // payment without a client of 200 and a confirmed advance report of 150 on the same account
    // leave 50.
    EmployeeBalances run() {
        if (!exists("asmenys.db"))
            return {};
        p_.start(QString::fromUtf8(kEmployeesCaption), 0);
        if (p_.cancelRequested())
            throw RecalcCancelled();
        purchases();
        sales();
        advanceReports();
        money(true);
        money(false);
        EmployeeBalances out;
        // The map is ordered by employee code and then account, which fixes the order in which the
        // balances later receive their document numbers.
        for (const auto &[key, b] : balances_)
            out.push_back(b);
        return out;
    }

private:
    bool exists(const char *table) const { return db::Folder::tableExists(folder_, en(table)); }

    // The sum is rounded at every addition, in the order of employee and date.
    void add(int code, const QString &name, const QString &account, double amount) {
        // The first amount for a pair creates its entry with operator[]; later ones find it again,
        // and the name is simply set anew.
        EmployeeBalance &b = balances_[{code, account}];
        b.Kodas = code;
        b.Bsask = account;
        b.Pavadinimas = name;
        b.Suma = core::RoundToDecimals(2, b.Suma + amount);
        // Cancelling is looked at once per 1024 added amounts, which keeps the check cheap and
        // still stops a long read part way.
        if (++rows_ % 1024 == 0 && p_.cancelRequested())
            throw RecalcCancelled();
    }

    // Runs "SELECT <employee>, <name>, columns… FROM headers h JOIN asmenys e
    // … WHERE <date before>" over the headers of an employee (confirmed
    // ones where `confirmed` names the mark), ordered by employee and date.
    void select(const db::SqlTable &h, const char *employee, const char *date, const QString &columns,
                const QString &joins, const QString &more) {
        // The employee table is an inner join, so a document whose employee is not listed there
        // yields no row. Columns 0 and 1 are the employee's code and name, which is why the
        // callers' own columns start at 2.
        const db::SqlTable e(folder_, en("asmenys.db"), QStringLiteral("e"));
        q_.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 %5 JOIN %6 ON %7 WHERE %8 < :d %9 ORDER BY 1, %10, h._rid")
                       .arg(h.field(en(employee)), e.field(en("Pava")), columns, h.from(), joins, e.from(),
                            e.where(en("Kodas"), QStringLiteral("="), h.field(en(employee))), h.key(en(date)), more,
                            h.field(en(date))));
        q_.bind(QStringLiteral(":d"), date_);
        q_.exec();
    }
    // These three read the current row of the shared query; text() trims, so a field of blanks
    // counts as empty and padded account codes fall into one balance.
    int code() const { return q_.value(0).toInt(); }
    QString name() const { return q_.value(1).toString(); }
    QString text(int i) const { return q_.value(i).toString().trimmed(); }

    void purchases() {
        if (!exists("pirkim1.db"))
            return;
        // A purchase counts only with the mark T and an empty Gpoz. It lowers the balance by both
        // sums: Suma 100 and PVMsu 21 add -121.
        const db::SqlTable h(folder_, en("pirkim1.db"), QStringLiteral("h"));
        select(h, "Matats", "FaktD",
               QStringLiteral("%1, %2, %3, %4, %5").arg(h.field(en("TPoz")), h.field(en("Gpoz")), h.field(en("BSask")),
                                                         h.field(en("Suma")), h.field(en("PVMsu"))),
               QString(), QString());
        for (; !q_.eof(); q_.next())
            if (code() != 0 && markIs(q_.value(2), "T") && text(3).isEmpty())
                add(code(), name(), text(4), -(q_.value(5).toDouble() + q_.value(6).toDouble()));
    }
    void sales() {
        if (!exists("pard1.db"))
            return;
        // Sales have the opposite sign to purchases, so a sale of 80 adds 80 to the balance on its
        // account.
        const db::SqlTable h(folder_, en("pard1.db"), QStringLiteral("h"));
        select(h, "MatAts", "FaktD",
               QStringLiteral("%1, %2, %3").arg(h.field(en("TPoz")), h.field(en("BSask")), h.field(en("Suma"))),
               QString(), QString());
        for (; !q_.eof(); q_.next())
            if (code() != 0 && markIs(q_.value(2), "T"))
                add(code(), name(), text(3), q_.value(4).toDouble());
    }
    void advanceReports() {
        if (!exists("AvansAp1.db") || !exists("AvansAp2.db"))
            return;
        // The inner join to the lines gives one row per report line, so each line's sum is
        // subtracted separately on the account named in the header.
        const db::SqlTable h(folder_, en("AvansAp1.db"), QStringLiteral("h"));
        const db::SqlTable l(folder_, en("AvansAp2.db"), QStringLiteral("l"));
        select(h, "matats", "DataIki",
               QStringLiteral("%1, %2, %3").arg(h.field(en("patvirt")), h.field(en("bsask")), l.field(en("suma"))),
               QStringLiteral("JOIN %1 ON %2").arg(l.from(), l.where(en("Nr"), QStringLiteral("="), h.field(en("Nr")))),
               QString());
        for (; !q_.eof(); q_.next())
            if (code() != 0 && q_.value(2).toBool())
                add(code(), name(), text(3), -q_.value(4).toDouble());
    }
    // Payments (lines and the method's account) or receipts.
    void money(bool payments) {
        const char *headers = payments ? "mok1.db" : "ipl1.db", *lines = payments ? "mok2.db" : "ipl2.db";
        if (!exists(headers) || !exists(lines) || !exists("mokejim.db"))
            return;
        // The lines and the payment method are left joins: a document with several lines gives one
        // row for each, and one whose method is not found still counts, with empty method fields.
        const db::SqlTable h(folder_, en(headers), QStringLiteral("h"));
        const db::SqlTable l(folder_, en(lines), QStringLiteral("l"));
        const db::SqlTable m(folder_, en("mokejim.db"), QStringLiteral("m"));
        select(h, "MatAts", "Mdata",
               QStringLiteral("%1, %2, %3, %4, %5, %6")
                   .arg(h.field(en("Tpoz")), h.field(en("Tpkodas")), l.field(en("Suma")), l.field(en("Bsask")),
                        m.field(en("bsask")), m.field(en("asask"))),
               QStringLiteral("LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                   .arg(l.from(), l.where(en("Mnum"), QStringLiteral("="), h.field(en("Mnum"))), m.from(),
                        m.where(en("mkod"), QStringLiteral("="), h.field(en("Mbud")))),
               QString());
        for (; !q_.eof(); q_.next()) {
            // A document without lines adds nothing.
            if (code() == 0 || !markIs(q_.value(2), "T") || q_.value(4).isNull())
                continue;
            const double line = q_.value(4).toDouble();
            const QString account = text(5), method = text(6);
            if (!payments) {
                // A receipt line of 40 lowers the balance on the line's own account by 40; the
                // method's account plays no part.
                add(code(), name(), account, -line);
                continue;
            }
            // A blank client and a client of 0 both mean no client. Such a payment raises the
            // balance on the line's account, while one with a client lowers the balance on the
            // method's account.
            const QVariant client = q_.value(3);
            if (!client.isNull() && client.toInt() != 0)
                add(code(), name(), method, -line);
            else
                add(code(), name(), account, line);
            if (text(7).compare(QLatin1String("Asmuo"), Qt::CaseInsensitive) == 0)
                add(code(), name(), method, -line);
        }
    }

    const QString folder_, date_;
    WorkProgress &p_;
    db::Query q_;
    std::map<std::pair<int, QString>, EmployeeBalance> balances_;
    qint64 rows_ = 0;
};

}  // namespace

EmployeeBalances DarbuotojuSkolos(const QString &folder, const ClosingOptions &o, WorkProgress &p) {
    return Collector(folder, o.date, p).run();
}

// Call this after UzdarytiMok: the rows are dated before the closing date and have no client, so
// that step would delete them again.
void UzrasytiDarbuotojuSkolas(const QString &folder, const ClosingOptions &o, const EmployeeBalances &balances) {
    db::Query q(folder);
    const db::SqlTable h(folder, en("mok1.db"), QStringLiteral("h"));
    // The payment with the lowest Mnum lends its method to every new header; when no payment is
    // left the method stays null.
    QVariant method;
    qint64 number = 0;
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1").arg(h.field(en("Mbud")), h.from(), h.key(en("Mnum"))));
    if (!q.eof())
        method = q.value(0);
    // max() over an empty table gives one null row, which reads as 0, so numbering then starts at
    // 1.
    q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(h.key(en("Mnum")), h.from()));
    if (!q.eof())
        number = q.value(0).toLongLong();
    q.close();
    // The day before the closing date, also across a month's end: 2024.05.01 gives 2024.04.30.
    const QString day = db::dateToText(QDate::fromString(o.date, QStringLiteral("yyyy.MM.dd")).addDays(-1));

    db::Table headers(folder, en("mok1.db")), lines(folder, en("mok2.db"));
    headers.open();
    lines.open();
    // One buffer per table is reused for every balance; fill() blanks all the fields first, so
    // nothing is carried over from the previous employee.
    QVariantList hr(headers.fieldCount()), lr(lines.fieldCount());
    const auto set = [](db::Table &t, QVariantList &row, const char *field, const QVariant &v) {
        row[t.fieldPos(en(field))] = v;
    };
    for (const EmployeeBalance &b : balances) {
        if (!leftOver(b.Suma))
            continue;
        // Numbered only after the check above, so balances that are skipped leave no gaps. The
        // same number goes into Mnum of the header and of the line and ties them together.
        ++number;
        hr.fill(QVariant());
        set(headers, hr, "Mnum", number);
        set(headers, hr, "Mbud", method);
        set(headers, hr, "Mdata", day);
        set(headers, hr, "Odata", day);
        set(headers, hr, "Tpoz", QStringLiteral("T"));
        set(headers, hr, "Ipoz", QStringLiteral("T"));
        set(headers, hr, "Tpav", b.Pavadinimas);
        set(headers, hr, "Suma", b.Suma);
        set(headers, hr, "VSuma", b.Suma);
        set(headers, hr, "Vkodas", 0);
        set(headers, hr, "Vkursas", 1);
        set(headers, hr, "BuhPoz", false);
        set(headers, hr, "MatAts", b.Kodas);
        set(headers, hr, "Tekstas", QString::fromUtf8(kBalanceText));
        headers.appendRecord(hr);
        lr.fill(QVariant());
        set(lines, lr, "Mnum", number);
        set(lines, lr, "Mdata", day);
        set(lines, lr, "Tpoz", QStringLiteral("T"));
        set(lines, lr, "Suma", b.Suma);
        set(lines, lr, "VSuma", b.Suma);
        set(lines, lr, "SumDokVal", b.Suma);
        set(lines, lr, "Bsask", b.Bsask);
        lines.appendRecord(lr);
    }
}

}  // namespace closing

/*
 * Builds a table of net account changes, accounts down and departments across, and gives it to a
 * grid, a spreadsheet and a CSV file. BuildDepartmentChange reads the department codes first,
 * because they fix the column positions, then runs the statement from departmentChangeLinesSql and
 * folds its groups into rows, relying on that statement's order by account. texts() turns the
 * numbers into one table of strings with the titles in row 0. The model, the sheet and the CSV
 * start from that table, so a change to its layout reaches each of them.
 */
#include "ledger/reports/department_change.h"

#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/text/delimited.h"

#include <QHash>

#include <climits>

namespace ledger {

// The four flags decide which placeholders the text contains, so the caller has to bind :pf/:pt,
// :jf/:jt, :of/:ot and :af/:at under the same conditions.
QString departmentChangeLinesSql(const QString &folder, bool departments, bool projects, bool objects,
                                 bool accounts) {
    const db::TableDef lines = db::Folder::tableDef(folder, QLatin1String(ddf::buh2::table_));
    const db::TableDef chart = db::Folder::tableDef(folder, QLatin1String(ddf::SASK::table_));
    const QString date = indexedColumn(lines, QLatin1String(ddf::buh2::Rdata));
    const QString acc = indexedColumn(lines, QLatin1String(ddf::buh2::Bsask));
    const QString chartKey = indexedColumn(chart, QLatin1String(ddf::SASK::BSASK));
    const QString buh2 = sqlTable(folder, QLatin1String(ddf::buh2::table_));
    // The accounts of the lines one after another through the index on the
    // account (each the next one after the last), then each account's lines
    // of the period through the same index: no walk of the whole book.
    const QString accountsOfLines =
        QStringLiteral("WITH RECURSIVE a(v) AS (SELECT min(x.%1) FROM %2 x%3 UNION ALL "
                       "SELECT (SELECT min(x.%1) FROM %2 x WHERE x.%1 > a.v) FROM a WHERE a.v IS NOT NULL%4) ")
            .arg(acc, buh2, accounts ? QStringLiteral(" WHERE x.%1 >= :af").arg(acc) : QString(),
                 accounts ? QStringLiteral(" AND a.v <= :at") : QString());
    // The recursion ends with a NULL once no greater account exists, and that row joins to no
    // line: accounts 100, 200 and 300 give 100, 200, 300, NULL. The type comes from a subselect
    // and not a join, so an account missing from the chart keeps its lines and gets a NULL type.
    QString sql = accountsOfLines +
                  QStringLiteral("SELECT b.%1, ifnull(b.%2, 0), sum(CASE WHEN b.%3 = 1 THEN b.%4 ELSE -b.%4 END), "
                                 "(SELECT s.%5 FROM %6 s WHERE s.%7 = b.%1) "
                                 "FROM a JOIN %8 b ON b.%10 = a.v WHERE b.%9 <= :datag AND b.%9 >= :datap")
                      .arg(QLatin1String(ddf::buh2::Bsask), QLatin1String(ddf::buh2::Pkodas),
                           QLatin1String(ddf::buh2::Sapoz), QLatin1String(ddf::buh2::Suma),
                           QLatin1String(ddf::SASK::SATIP), sqlTable(folder, QLatin1String(ddf::SASK::table_)),
                           chartKey, buh2, date)
                      .arg(acc);
    // A line without a department counts as department 0, as in the selected column, so a range
    // starting at 0 takes it in.
    if (departments) sql += QStringLiteral(" AND ifnull(b.%1, 0) >= :pf AND ifnull(b.%1, 0) <= :pt").arg(QLatin1String(ddf::buh2::Pkodas));
    // Cast to numbers, code 9 comes before 10, which a text comparison would turn round; a line
    // without a project counts as 0.
    if (projects)
        sql += QStringLiteral(" AND CAST(ifnull(b.%1, '') AS INTEGER) >= :jf AND CAST(ifnull(b.%1, '') AS INTEGER) <= :jt")
                   .arg(QLatin1String(ddf::buh2::Projekt));
    if (objects)
        sql += QStringLiteral(" AND CAST(ifnull(b.%1, '') AS INTEGER) >= :of AND CAST(ifnull(b.%1, '') AS INTEGER) <= :ot")
                   .arg(QLatin1String(ddf::buh2::Objekt));
    // Needed although the recursion knows the same bounds, because it stops only after passing
    // :at. With :at = 250 and accounts 200 and 300, a also holds 300, and this condition drops its
    // lines.
    if (accounts) sql += QStringLiteral(" AND b.%1 >= :af AND b.%1 <= :at").arg(acc);
    // Keeps the groups of one account adjacent, which BuildDepartmentChange needs to collect them
    // into a single row.
    sql += QStringLiteral(" GROUP BY 1, 2 ORDER BY b.%1").arg(acc);
    return sql;
}

// One Query object serves the statements in turn, so each result is read to its end before the
// next prepare. A cancel leaves the labels, the columns and the rows added to the result so far.
DepartmentChangeResult BuildDepartmentChange(const DepartmentChangeParams &p, WorkProgress *reporter) {
    WorkProgressScope progress(reporter, QString::fromUtf8(kReportBusyCaption), 100);
    DepartmentChangeResult r;
    const QString folder = p.dataFolder;
    const IntRange departments = parseIntRange(p.department);
    const IntRange projects = parseIntRange(p.project);
    const IntRange objects = parseIntRange(p.object);
    const AccountRange accounts = parseAccountRange(p.account, folder, false);
    r.periodLabel = QStringLiteral("Ataskaitinis laikotarpis: ") + p.periodText;
    if (departments.set) {
        r.departmentLabel = QStringLiteral("Padalinys:") + departments.text + QStringLiteral("  ");
        if (departments.from == departments.to)
            r.departmentLabel += departmentName(folder, departments.from) + QStringLiteral("    ");
    }
    if (accounts.set) r.accountLabel = QStringLiteral("Sąskaita: ") + accounts.text;
    if (projects.set) r.projectLabel = QStringLiteral("Projektas:") + projects.text;
    if (objects.set) r.objectLabel = QStringLiteral("Objektas:") + objects.text;

    db::Query q(folder);
    // The columns: the departments of the filter's range in code order.
    {
        const db::TableDef def = db::Folder::tableDef(folder, QLatin1String(ddf::Padal::table_));
        const QString k = indexedColumn(def, QLatin1String(ddf::Padal::Kodas));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= :f AND %3 <= :t ORDER BY %3")
                      .arg(QLatin1String(ddf::Padal::Kodas), sqlTable(folder, QLatin1String(ddf::Padal::table_)), k));
        // Without a filter the range still ends at 32760; a department with a greater code gets no
        // column.
        q.bind(QStringLiteral("f"), departments.set ? departments.from : INT_MIN);
        q.bind(QStringLiteral("t"), departments.set ? departments.to : 32760);
        q.exec();
        for (; !q.eof(); q.next()) r.departments << q.value(0).toInt();
    }
    // Maps a department code to its column index: with departments 3, 7 and 12, code 7 gives 1.
    QHash<int, int> column;
    for (int i = 0; i < r.departments.size(); ++i) column.insert(r.departments.at(i), i);

    // The sums by account and department, every value bound.
    const QString sql = departmentChangeLinesSql(folder, departments.set, projects.set, objects.set, accounts.set);
    q.prepare(sql);
    q.bind(QStringLiteral("datap"), p.dateFrom);
    q.bind(QStringLiteral("datag"), p.dateTo);
    bindRange(q, QStringLiteral("pf"), QStringLiteral("pt"), departments);
    bindRange(q, QStringLiteral("jf"), QStringLiteral("jt"), projects);
    bindRange(q, QStringLiteral("of"), QStringLiteral("ot"), objects);
    bindRange(q, QStringLiteral("af"), QStringLiteral("at"), accounts);
    progress.step(reportPercent(0, 2));
    q.exec();
    if (progress.cancelRequested()) {
        r.cancelled = true;
        return r;
    }
    auto blankRow = [&r](const QString &account) {
        DepartmentChangeRow row;
        row.account = account;
        // Both lists get their full length at once, since the sums are written by column index and
        // the lists never grow.
        row.values = QList<double>(r.departments.size(), 0.0);
        row.filled = QList<bool>(r.departments.size(), false);
        return row;
    };
    const QString chartKey =
        indexedColumn(db::Folder::tableDef(folder, QLatin1String(ddf::SASK::table_)), QLatin1String(ddf::SASK::BSASK));
    QList<DepartmentChangeRow> used;
    for (; !q.eof(); q.next()) {
        const QString account = q.value(0).toString().trimmed();
        // The row is made before the department is looked up, so an account whose departments have
        // no column still appears, with empty cells.
        if (used.isEmpty() || used.last().account != account) used << blankRow(account);
        const int type = q.value(3).toInt();
        // Types 2 and 3 have the sign turned: debit 100 and credit 300 arrive as -200 and become
        // 200. A NULL type reads as 0 and keeps the sign.
        const double net = (type == 2 || type == 3) ? -q.value(2).toDouble() : q.value(2).toDouble();
        // A department without a column (0 among them) is dropped.
        const auto at = column.constFind(q.value(1).toInt());
        if (at == column.cend()) continue;
        used.last().values[*at] += net;
        // Records that there were lines, so movements that cancel out show 0.00 and not a blank.
        used.last().filled[*at] = true;
    }
    if (!p.allAccounts) {
        r.rows = used;
    } else {
        // Here the chart decides which rows appear and in what order; an account found in used
        // brings its sums, another gets a blank row.
        QHash<QString, int> usedAt;
        for (int i = 0; i < used.size(); ++i) usedAt.insert(used.at(i).account, i);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= :f AND %3 <= :t ORDER BY %3")
                      .arg(QLatin1String(ddf::SASK::BSASK), sqlTable(folder, QLatin1String(ddf::SASK::table_)),
                           chartKey));
        // Bound whether or not accounts.set is true, so the bounds matter even without an account
        // filter.
        q.bind(QStringLiteral("f"), accounts.from);
        q.bind(QStringLiteral("t"), accounts.to);
        q.exec();
        for (; !q.eof(); q.next()) {
            const QString account = q.value(0).toString().trimmed();
            const auto at = usedAt.constFind(account);
            r.rows << (at == usedAt.cend() ? blankRow(account) : used.at(*at));
            if (progress.cancelRequested()) {
                r.cancelled = true;
                return r;
            }
        }
    }
    progress.step(reportPercent(2, 2));
    return r;
}

QList<QStringList> DepartmentChangeResult::texts() const {
    QList<QStringList> out;
    QStringList titles{QStringLiteral("Sąskaita")};
    for (int d : departments) titles << QString::number(d);
    out << titles;
    for (const DepartmentChangeRow &row : rows) {
        QStringList line{row.account};
        for (int i = 0; i < row.values.size(); ++i) line << (row.filled.at(i) ? amountCell(row.values.at(i)) : QString());
        out << line;
    }
    return out;
}

// ---------------------------------------------------------------- grid

DepartmentChangeModel::DepartmentChangeModel(QObject *parent) : QAbstractTableModel(parent) {}

// The texts are made once here, so showing a cell is a plain lookup. Both members change inside
// the reset because rowCount reads one and data the other.
void DepartmentChangeModel::setResult(const DepartmentChangeResult &result) {
    beginResetModel();
    result_ = result;
    texts_ = result.texts();
    endResetModel();
}

int DepartmentChangeModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(result_.rows.size());
}

int DepartmentChangeModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(result_.departments.size()) + 1;
}

QVariant DepartmentChangeModel::data(const QModelIndex &index, int role) const {
    // Row 0 of texts_ holds the titles, so grid row 0 shows texts_ row 1.
    if (!index.isValid() || index.row() + 1 >= texts_.size()) return {};
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    return texts_.at(index.row() + 1).value(index.column());
}

QVariant DepartmentChangeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || texts_.isEmpty() || section < 0 ||
        section >= texts_.first().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return texts_.first().at(section);
}

// ---------------------------------------------------------------- exports

void fillDepartmentChangeSheet(excel::Sheet &sheet, const DepartmentChangeResult &result) {
    const QList<QStringList> texts = result.texts();
    for (int r = 0; r < texts.size(); ++r) {
        const QStringList &line = texts.at(r);
        if (!line.value(0).isEmpty()) sheet.setText(r + 1, 1, line.value(0));
        sheet.setHorizontalAlignment(excel::Range(r + 1, 1), excel::HorizontalAlignment::Left);
        for (int c = 1; c < line.size(); ++c) {
            // The left padding serves the grid's alignment; the sheet gets the bare amount, and a
            // department without turnover leaves its cell untouched.
            const QString cell = line.at(c).trimmed();
            if (cell.isEmpty()) continue;
            sheet.setValue(r + 1, c + 1, cell);
            // The title row is left out because its cells are department codes: 7 would show as
            // 7.00.
            if (r > 0) sheet.setNumberFormat(excel::Range(r + 1, c + 1), QStringLiteral("0.00"));
        }
    }
}

// For "2024.03.01" mid(5, 2) gives "03", so the name is "PadaliniuAp03.csv". The year is not part
// of it, so the same month of two years gives the same name.
QString departmentChangeCsvName(const QString &dateFrom) {
    return QStringLiteral("PadaliniuAp") + dateFrom.mid(5, 2) + QStringLiteral(".csv");
}

// A blank cell is still written as an empty field, so the columns after it keep their place.
QByteArray departmentChangeCsv(const DepartmentChangeResult &result) {
    delimited::Writer w;
    for (const QStringList &line : result.texts()) {
        w.field(line.value(0));
        for (int c = 1; c < line.size(); ++c) w.field(line.at(c).trimmed());
        w.endRecord();
    }
    return w.bytes();
}

}  // namespace ledger

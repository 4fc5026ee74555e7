/*
 * Answers questions about the department hierarchy and supplies captions and columns by field
 * name. The constructor reads the department table once and derives parent, child and root maps;
 * subtree, DepartmentRoot and expand then work from memory, so later changes to the table show
 * only in a new tree. The two free functions match a field name regardless of case.
 */
#include "lowvalue/reports/report_support.h"

#include "ddf/names.h"
#include "lowvalue/code_names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QRegularExpression>

namespace lowvalue {

DepartmentTree::DepartmentTree(const QString &dataFolder) {
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QString::fromLatin1(ddf::Padal::table_), QStringLiteral("p"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                  .arg(p.field(QStringLiteral("Kodas")), p.field(QStringLiteral("PagrPadalinys")), p.from(),
                       p.key(QStringLiteral("Kodas"))));
    q.exec();
    for (; !q.eof(); q.next()) {
        const int code = q.value(0).toInt();
        bool ok = false;
        // The parent is read as text, since it may be blank; blank or non-numeric text counts as
        // no parent.
        const int parent = q.value(1).toString().trimmed().toInt(&ok);
        parent_.insert(code, ok ? parent : 0);
        codes_ << code;
    }
    q.close();
    for (int code : codes_) {
        const int parent = parent_.value(code);
        // A department that names itself as parent is not listed as its own child. Children keep
        // the table's code order, which subtree passes on within each level.
        if (parent != 0 && parent != code) children_[parent] << code;
    }
    // The top-level department of each: walk up; a department that is its own
    // parent, or a loop through several, has none.
    QSet<int> inLoops;
    for (int code : codes_) {
        // The path holds the departments walked through so far. With 5 under 3 and 3 under 1 it
        // grows to 5, 3, 1 and the root is 1.
        QList<int> path{code};
        int at = code;
        int root = 0;
        for (;;) {
            const int parent = parent_.value(at);
            if (parent == 0) {
                root = at;
                break;
            }
            // Meeting a code already on the path means a loop, and without this test the walk
            // would not end. If 9 is under 2, and 2 and 4 are each other's parents, the path 9, 2,
            // 4 yields the loop 2, 4; 9 gets root 0 too, though it is not in the loop.
            if (path.contains(parent)) {
                // A loop is reported once, by the department met first.
                const QList<int> members = path.mid(path.indexOf(parent));
                if (!inLoops.contains(members.first())) {
                    QStringList loop;
                    for (int c : members) {
                        loop << QString::number(c);
                        inLoops.insert(c);
                    }
                    problems_ << QStringLiteral("Blogai nurodytas padal. ") + loop.join(u',');
                }
                root = 0;
                break;
            }
            // A parent missing from the table ends the walk, and the last known department serves
            // as the top level. Each missing parent is reported once, however many departments
            // name it.
            if (!parent_.contains(parent)) {
                const QString text = QStringLiteral("Nera pagr.padalinio ") + QString::number(parent);
                if (!problems_.contains(text)) problems_ << text;
                root = at;
                break;
            }
            path << parent;
            at = parent;
        }
        root_.insert(code, root);
    }
}

QList<int> DepartmentTree::subtree(int code) const {
    if (!parent_.contains(code)) return {};
    QList<int> out{code};
    // Codes already taken are skipped, which also makes the search end when the parents form a
    // loop.
    QSet<int> seen{code};
    QList<int> level{code};
    while (!level.isEmpty()) {
        QList<int> next;
        for (int c : level)
            for (int child : children_.value(c))
                if (!seen.contains(child)) {
                    seen.insert(child);
                    out << child;
                    next << child;
                }
        level = next;
    }
    return out;
}

int DepartmentTree::DepartmentRoot(int code) const { return root_.value(code, 0); }

QList<int> DepartmentTree::expand(const QString &text) const {
    QList<int> out;
    QSet<int> seen;
    // Shared by all the items, so a department selected twice, as in "3,3-5", is listed once,
    // where it was first met.
    auto add = [&](int code) {
        for (int c : subtree(code))
            if (!seen.contains(c)) {
                seen.insert(c);
                out << c;
            }
    };
    for (QString item : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
        item = item.trimmed();
        if (item.isEmpty()) continue;
        // The search starts at the second character, so a leading minus is read as a sign and not
        // as a range: "-5" is one code, "3-5" a range.
        const qsizetype dash = item.indexOf(QRegularExpression(QStringLiteral("[-:]")), 1);
        bool a = false, b = false;
        if (dash > 0) {
            const int from = item.left(dash).trimmed().toInt(&a), to = item.mid(dash + 1).trimmed().toInt(&b);
            if (!a || !b) continue;
            // The range is matched against existing codes, so gaps in the numbering do no harm and
            // a wide range costs one pass over the table. A reversed range such as 5-3 selects
            // nothing.
            for (int code : codes_)
                if (code >= from && code <= to) add(code);
        } else {
            const int code = item.toInt(&a);
            if (a) add(code);
        }
    }
    return out;
}

QString groupCaptionName(CodeNames &names, const QString &field, const QString &value, bool writeOffReasons) {
    const QString v = value.trimmed();
    if (v.isEmpty()) return QString();
    // Text that is no number gives 0 here. Classes and accounts are looked up by the text itself,
    // the other fields by this code.
    const int code = v.toInt();
    QString name;
    const QString f = field.toLower();
    if (f == QLatin1String("pkodas")) name = names.department(code).value_or(QString());
    else if (f == QLatin1String("matatsnew") || f == QLatin1String("matats")) name = names.person(code).value_or(QString());
    else if (f == QLatin1String("klase")) {
        if (const auto c = names.assetClass(v)) name = c->Pavadinima;
    } else if (f == QLatin1String("tsask") || f == QLatin1String("fondas")) name = names.account(v).value_or(QString());
    else if (f == QLatin1String("rusys")) {
        if (const auto k = names.kind(code)) name = k->Pavad;
    } else if (f == QLatin1String("priezastis")) {
        if (writeOffReasons) {
            if (const auto r = names.writeOffReason(code)) name = r->Pavad;
        } else {
            name = names.purchaseReason(code).value_or(QString());
        }
    }
    // Long names are cut to 120 characters; the two leading spaces let the caller append the
    // result straight to the value.
    name = name.left(120);
    return name.isEmpty() ? QString() : QStringLiteral("  ") + name;
}

ReportColumn reportColumn(const QString &field) {
    const QString f = field.toLower();
    if (f == QLatin1String("kortnr")) return {QStringLiteral("Kort.Nr"), 62};
    if (f == QLatin1String("pavad")) return {QStringLiteral("Pavadinimas"), 440};
    if (f == QLatin1String("pkodas")) return {QStringLiteral("Padalinys"), 62};
    // Both field names for the responsible person lead to the same column, as in groupCaptionName.
    if (f == QLatin1String("matatsnew") || f == QLatin1String("matats")) return {QStringLiteral("Mat.ats"), 62};
    if (f == QLatin1String("klase")) return {QStringLiteral("Klase"), 62};
    if (f == QLatin1String("tsask")) return {QStringLiteral("Sąskaita"), 62};
    if (f == QLatin1String("fondas")) return {QStringLiteral("Fondas"), 62};
    if (f == QLatin1String("rusys")) return {QStringLiteral("Rūšis"), 62};
    if (f == QLatin1String("priezastis")) return {QStringLiteral("Priežast."), 62};
    if (f == QLatin1String("dnum")) return {QStringLiteral("Dok.Nr."), 62};
    if (f == QLatin1String("data")) return {QStringLiteral("Data"), 62};
    return {};
}

}  // namespace lowvalue

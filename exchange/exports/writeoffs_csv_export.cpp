/*
 * Exports one department's write-off lines as delimited text. ExportWriteOffsCsv checks the typed
 * department and the folder, has WriteOffsCsvBytes build the whole content in memory, and then
 * writes it in one go. The column list in WriteOffsCsvBytes governs both the SELECT and the loop
 * that writes values, so the file's columns follow it directly. Each failure is reported in the
 * result: a code for a wrong department or folder, a text for a failed write.
 */
#include "exchange/exports/writeoffs_csv_export.h"

#include "core/work_progress.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QLocale>

namespace exchange {

namespace {

// A stored value as its text: numbers in their shortest form, blanks empty.
QString storedText(const QVariant &v) {
    if (v.isNull()) return QString();
    // The shortest text that reads back as the same number: 2.50 is written "2.5", and 0.1 does
    // not grow a tail of binary digits.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

}  // namespace

QByteArray WriteOffsCsvBytes(const QString &dataFolder, int department, const QString &from, const QString &to,
                             int *lines, core::WorkProgress *progress) {
    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, QStringLiteral("atsnur1.db"), QStringLiteral("h"));
    const db::SqlTable l(dataFolder, QStringLiteral("atsnur2.db"), QStringLiteral("l"));
    const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
    const db::SqlTable t(dataFolder, QStringLiteral("lentyna.db"), QStringLiteral("t"));
    const db::SqlTable p(dataFolder, QStringLiteral("projekt.db"), QStringLiteral("p"));
    const db::SqlTable o(dataFolder, QStringLiteral("objekt.db"), QStringLiteral("o"));
    auto lf = [&](const char *f) { return l.field(QString::fromLatin1(f)); };
    // The order here is the order of columns in the file. Inserting or moving a field changes the
    // layout for whoever reads it; the loop below adapts by itself.
    const QStringList fields{h.field(QStringLiteral("Nr")), h.field(QStringLiteral("Data")), lf("Prkodas"),
                             g.field(QStringLiteral("PrPav")), g.field(QStringLiteral("LNr")), t.field(QStringLiteral("LPav")),
                             g.field(QStringLiteral("Vienet")), lf("PrKaina"), lf("Prkiekis"), lf("PrSuma"), lf("Projekt"),
                             p.field(QStringLiteral("Pavadinimas")), lf("Objekt"), o.field(QStringLiteral("Pavadinimas")),
                             lf("Priezastis"), lf("Bsask")};
    // Lines are joined strictly, so a write-off without lines gives no row, while goods, group,
    // project and object are left joins: a code missing from its table leaves the name empty but
    // keeps the line. The group is found through the goods record, so unknown goods have no group
    // either. The first arg call fills %1 to %9 and the second %10 to %17; a new placeholder
    // shifts both lists.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4 LEFT JOIN %5 ON %6 LEFT JOIN %7 ON %8 LEFT JOIN %9 ON %10 "
                             "LEFT JOIN %11 ON %12 WHERE %13 AND %14 = 'T' AND %15 = :dept ORDER BY %16, %17")
                  .arg(fields.join(QStringLiteral(", ")), h.from(), l.from(),
                       l.where(QStringLiteral("Nr"), QStringLiteral("="), h.field(QStringLiteral("Nr"))), g.from(),
                       g.where(QStringLiteral("PrKodas"), QStringLiteral("="), lf("Prkodas")), t.from(),
                       t.where(QStringLiteral("Lnr"), QStringLiteral("="), g.field(QStringLiteral("LNr"))), p.from())
                  .arg(p.where(QStringLiteral("Kodas"), QStringLiteral("="), lf("Projekt")), o.from(),
                       o.where(QStringLiteral("Kodas"), QStringLiteral("="), lf("Objekt")),
                       h.between(QStringLiteral("Data"), QStringLiteral(":datap"), QStringLiteral(":datag")),
                       h.field(QStringLiteral("Tpoz")), h.field(QStringLiteral("Pkodas")), h.key(QStringLiteral("Nr")),
                       l.addedOrder()));
    // The period and the department are bound as values and never become part of the SQL text.
    q.bind(QStringLiteral("datap"), from);
    q.bind(QStringLiteral("datag"), to);
    q.bind(QStringLiteral("dept"), department);
    q.exec();
    core::WorkProgressScope steps(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), 0);
    delimited::Layout layout = delimited::ShortLineLayout();
    // A record ends with its last value, with no separator after it.
    layout.closingSeparator = false;
    delimited::Writer out(layout);
    int n = 0;
    for (; !q.eof(); q.next()) {
        for (int i = 0; i < fields.size(); ++i) out.field(storedText(q.value(i)));
        out.endRecord();
        // Cancelling is tested after the record is ended, so the text stops at a whole line and n
        // includes that line.
        if (steps.stepAndCancelled(++n)) break;
    }
    if (lines) *lines = n;
    return out.bytes();
}

WriteOffsCsvExportResult ExportWriteOffsCsv(const QString &dataFolder, const QString &folder,
                                            const QString &departmentText, const QString &from, const QString &to,
                                            core::WorkProgress *progress) {
    WriteOffsCsvExportResult r;
    bool ok = false;
    // The whole trimmed text must be a number; otherwise ok stays false, the table is not opened
    // and the department counts as unknown.
    const int department = departmentText.trimmed().toInt(&ok);
    bool known = false;
    if (ok) {
        db::Table d(dataFolder, QStringLiteral("Padal.db"));
        d.open(db::OpenMode::ReadOnly);
        known = d.findKey({department});
    }
    if (!known) {
        r.errorCode = 6;
        r.errorText = QStringLiteral(" padalinio ");
        return r;
    }
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        r.errorCode = 42;
        return r;
    }
    // The name uses the parsed number, not the typed text: " 03 " for January 2024 gives
    // "3TR2024.01.01_2024.01.31.csv".
    r.file = QDir(target).filePath(QString::number(department) + QStringLiteral("TR") + from + QLatin1Char('_') + to +
                                   QStringLiteral(".csv"));
    // Built before the output file is opened, so the target is not touched while the query runs. A
    // cancelled run returns the rows read so far, and these are written like a full result.
    const QByteArray bytes = WriteOffsCsvBytes(dataFolder, department, from, to, &r.lines, progress);
    output::OutputFile f(r.file);
    // Commit is reached only after open and write have both succeeded. On failure r.lines still
    // holds the number of rows read, so a caller must look at r.error first.
    if (!f.open() || !f.write(bytes) || !f.commit()) r.error = f.errorString();
    return r;
}

}  // namespace exchange

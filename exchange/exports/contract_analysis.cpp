/*
 * Reads the tables of a data folder into text files held in memory, then writes them to a chosen
 * folder. ContractAnalysisFiles runs its queries one after another on a single query object, and
 * each row passes through fieldText into a FileLines that collects the bytes.
 * ExportContractAnalysis checks the folder before any query runs and starts writing only when the
 * whole list is built. The order of the list is the order of writing.
 */
#include "exchange/exports/contract_analysis.h"

#include "core/lookups/payment_term_types.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QVariant>

namespace exchange {

namespace {

// A value as its field's text: dates as stored, numbers in the locale's
// shortest form, nothing for a blank.
QString fieldText(const QVariant &v) {
    // The null test has to come first, as a null typed as a double would otherwise be written as
    // 0.
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) {
        // This is the application's default locale, so the decimal sign follows it: with a decimal
        // comma 12.5 becomes "12,5". Grouping is switched off to keep thousands marks out of the
        // number.
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

// A file of the export: its titles ("KOD;PAV;"), then a record per row, ';'
// after every field.
class FileLines {
public:
    // The titles end in ';', so splitting them leaves an empty last part. Skipping it keeps the
    // title record as wide as the rows: "KOD;PAV;" gives two fields, KOD and PAV.
    explicit FileLines(const QString &titles) { out_.record(titles.split(u';', Qt::SkipEmptyParts)); }
    // The number of values is not compared with the titles; the caller has to pass one value per
    // title, in the same order.
    void add(const QStringList &values) { out_.record(values); }
    QByteArray bytes() const { return out_.bytes(); }

private:
    delimited::Writer out_;
};

// A left join keeps the contract or invoice row when the joined table has no match. The missing
// columns are then null, and fieldText writes them as empty fields.
QString contractJoin(const db::SqlTable &t, const QString &condition) {
    return QStringLiteral(" LEFT JOIN %1 ON %2").arg(t.from(), condition);
}

// The value is passed on as a piece of SQL, either another table's column or a literal such as 0,
// and not as data to be bound.
QString eq(const db::SqlTable &t, const char *field, const QString &value) {
    return t.where(QLatin1String(field), QStringLiteral("="), value);
}

// A code and name dictionary in the order of its primary index.
QByteArray dictionary(db::Query &q, const QString &dataFolder, const QString &table, const char *code, const char *name) {
    // The column names are parameters because the tables differ: sask.db has BSASK and SAPAV,
    // projekt.db has Kodas and Pavadinimas, asmenys.db has Kodas and Pava.
    const db::SqlTable t(dataFolder, table, QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                  .arg(t.field(QLatin1String(code)), t.field(QLatin1String(name)), t.from(), t.key(QLatin1String(code))));
    q.exec();
    FileLines f(QStringLiteral("KOD;PAV;"));
    for (; !q.eof(); q.next()) f.add({fieldText(q.value(0)), fieldText(q.value(1))});
    return f.bytes();
}

}  // namespace

// The period limits only the last file, PSKPAJ.TXT; the others are written in full whatever the
// dates are. As one query object serves all the statements, the rows of each must be read to the
// end before the next prepare.
QList<ContractAnalysisFile> ContractAnalysisFiles(const QString &dataFolder, const QString &from, const QString &to) {
    QList<ContractAnalysisFile> files;
    db::Query q(dataFolder);
    files << ContractAnalysisFile{QStringLiteral("PSKSASK.TXT"), dictionary(q, dataFolder, QStringLiteral("sask.db"), "BSASK", "SAPAV")};
    files << ContractAnalysisFile{QStringLiteral("PSKPROJ.TXT"),
                                  dictionary(q, dataFolder, QStringLiteral("projekt.db"), "Kodas", "Pavadinimas")};
    files << ContractAnalysisFile{QStringLiteral("PSKOBJ.TXT"),
                                  dictionary(q, dataFolder, QStringLiteral("objekt.db"), "Kodas", "Pavadinimas")};
    files << ContractAnalysisFile{QStringLiteral("PSKKURAT.TXT"), dictionary(q, dataFolder, QStringLiteral("asmenys.db"), "Kodas", "Pava")};
    files << ContractAnalysisFile{QStringLiteral("Padal.TXT"), dictionary(q, dataFolder, QStringLiteral("padal.db"), "Kodas", "Pava")};

    const db::SqlTable s(dataFolder, QStringLiteral("sutart1.db"), QStringLiteral("s"));
    const db::SqlTable l(dataFolder, QStringLiteral("sutart3.db"), QStringLiteral("l"));
    const db::SqlTable g(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("g"));
    const db::SqlTable c(dataFolder, QStringLiteral("pirktiek.db"), QStringLiteral("c"));

    // The goods of every contract line, each code once.
    q.prepare(QStringLiteral("SELECT %1, MAX(%2) FROM %3").arg(l.field(QStringLiteral("PrKodas")), g.field(QStringLiteral("PrPav")), l.from()) +
              contractJoin(g, eq(g, "PrKodas", l.field(QStringLiteral("PrKodas")))) +
              QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(l.field(QStringLiteral("PrKodas"))));
    // Grouping leaves one row per goods code, and MAX merely picks a name for it. Three lines with
    // the same code give one record; a code without a goods record gets an empty name.
    q.exec();
    {
        FileLines f(QStringLiteral("KOD;PAV;"));
        for (; !q.eof(); q.next()) f.add({fieldText(q.value(0)), fieldText(q.value(1))});
        files << ContractAnalysisFile{QStringLiteral("PSKPASLAUGA.TXT"), f.bytes()};
    }

    // The clients of the contracts, each once.
    q.prepare(QStringLiteral("SELECT %1, MAX(%2), MAX(%3) FROM %4")
                  .arg(s.field(QStringLiteral("Klientas")), c.field(QStringLiteral("TPav")), c.field(QStringLiteral("Ikodas")), s.from()) +
              contractJoin(c, eq(c, "Tpkodas", s.field(QStringLiteral("Klientas")))) +
              QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(s.field(QStringLiteral("Klientas"))));
    // Neither this query nor the goods one tests PirkPard or Paskutinis, so they also take in
    // contracts and versions that PSKSUTART.TXT leaves out. In return, each client and goods code
    // in that file is found in these two lists.
    q.exec();
    {
        FileLines f(QStringLiteral("KOD;PAV;IMKOD;"));
        for (; !q.eof(); q.next()) f.add({fieldText(q.value(0)), fieldText(q.value(1)), fieldText(q.value(2))});
        files << ContractAnalysisFile{QStringLiteral("PSKORG.TXT"), f.bytes()};
    }

    // The sales contracts' lines, of each contract its newest version only.
    const QStringList contractColumns{s.field(QStringLiteral("Klientas")), c.field(QStringLiteral("Ikodas")),
                                      s.field(QStringLiteral("SutNumeris")), s.field(QStringLiteral("Data")),
                                      s.field(QStringLiteral("NuoData")),    s.field(QStringLiteral("IkiData")),
                                      l.field(QStringLiteral("Objekt")),     l.field(QStringLiteral("PrKodas")),
                                      s.field(QStringLiteral("Numeris")),    s.field(QStringLiteral("Padalinys")),
                                      s.field(QStringLiteral("Iniciatorius")), s.field(QStringLiteral("Kuratorius4")),
                                      s.field(QStringLiteral("Kuratorius1")), s.field(QStringLiteral("Kuratorius2")),
                                      s.field(QStringLiteral("Kuratorius3"))};
    // The lines are joined on the version number Pakeitimas as well as on the contract; without it
    // the newest header would also be paired with the lines of older versions. The join is an
    // inner one, so a contract without lines gives no record.
    q.prepare(QStringLiteral("SELECT ") + contractColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + s.from() +
              QStringLiteral(" JOIN %1 ON %2 AND %3 AND %4")
                  .arg(l.from(), eq(l, "PirkPard", s.field(QStringLiteral("PirkPard"))),
                       eq(l, "Numeris", s.field(QStringLiteral("Numeris"))), eq(l, "Pakeitimas", s.field(QStringLiteral("Pakeitimas")))) +
              contractJoin(c, eq(c, "Tpkodas", s.field(QStringLiteral("Klientas")))) + QStringLiteral(" WHERE ") +
              eq(s, "PirkPard", QStringLiteral("0")) + QStringLiteral(" AND %1 = 1 ORDER BY %2, %3")
                  .arg(s.field(QStringLiteral("Paskutinis")), s.key(QStringLiteral("Numeris")), l.key(QStringLiteral("EilNr"))));
    q.exec();
    {
        FileLines f(QStringLiteral("ORGKOD;ORGIMKOD;SUTNR;SUTDT;SUTDT1;SUTDT2;OBJKOD;PASLKOD;SUTID;PADALINYS;KURATKOD;POZ;"));
        for (; !q.eof(); q.next()) {
            // One contract line becomes one record per responsible person. These ten leading
            // columns are repeated in each, so the first ten entries of contractColumns must stay
            // in the order of the titles.
            QStringList ten;
            for (int i = 0; i < 10; ++i) ten << fieldText(q.value(i));
            // The initiator's record is written even when the field is blank, so a contract line
            // with no persons still appears once. With initiator 7, Kuratorius1 set to 3 and the
            // rest blank, two records follow: 7 with POZ 1 and 3 with POZ 2.
            f.add(ten + QStringList{fieldText(q.value(10)), QStringLiteral("1")});
            // Column 11 is Kuratorius4, placed ahead of the other three in the select because it
            // shares POZ 1 with the initiator. Columns 12 to 14 get POZ 2.
            if (!q.value(11).isNull()) f.add(ten + QStringList{fieldText(q.value(11)), QStringLiteral("1")});
            for (int i = 12; i <= 14; ++i)
                if (!q.value(i).isNull()) f.add(ten + QStringList{fieldText(q.value(i)), QStringLiteral("2")});
        }
        files << ContractAnalysisFile{QStringLiteral("PSKSUTART.TXT"), f.bytes()};
    }

    // The period's income: each line of a confirmed invoice under the
    // version of its sales contract valid at the invoice's date (a later
    // version from its start, the first one before).
    const db::SqlTable p(dataFolder, QStringLiteral("pard1.db"), QStringLiteral("p"));
    const db::SqlTable i(dataFolder, QStringLiteral("pard2.db"), QStringLiteral("i"));
    const db::SqlTable m(dataFolder, QStringLiteral("mter.db"), QStringLiteral("m"));
    // The contract table is opened a second time under its own alias, so that the subquery can
    // search all versions while s stands for the one chosen.
    const db::SqlTable x(dataFolder, QStringLiteral("sutart1.db"), QStringLiteral("x"));
    const db::SqlTable grp(dataFolder, QStringLiteral("lentyna.db"), QStringLiteral("n"));
    // Takes the highest version that has started by the invoice date, with version 0 admitted
    // whatever its start. If version 1 starts in March and version 2 in June, an April invoice
    // gets 1 and a January invoice gets 0. When no version qualifies, MAX is null, the join finds
    // nothing and the invoice line is left out.
    const QString validVersion =
        QStringLiteral("(SELECT MAX(%1) FROM %2 WHERE %3 AND %4 AND (%1 = 0 OR %5 <= %6))")
            .arg(x.field(QStringLiteral("Pakeitimas")), x.from(), eq(x, "PirkPard", QStringLiteral("0")),
                 eq(x, "Numeris", i.field(QStringLiteral("Sutartis"))), x.field(QStringLiteral("NuoData")),
                 p.field(QStringLiteral("FaktD")));
    // These thirteen columns match the titles of PSKPAJ.TXT one for one; a change here needs the
    // same change in the titles and in the loop's limit.
    const QStringList incomeColumns{p.field(QStringLiteral("TpKodas")), c.field(QStringLiteral("Ikodas")),
                                    s.field(QStringLiteral("SutNumeris")), s.field(QStringLiteral("Data")),
                                    p.field(QStringLiteral("FaktNr")), p.field(QStringLiteral("FaktD")),
                                    i.field(QStringLiteral("PKodas")), i.field(QStringLiteral("PrKodas")),
                                    i.field(QStringLiteral("Objekt")), i.field(QStringLiteral("Projekt")),
                                    i.field(QStringLiteral("PrSuma")), s.field(QStringLiteral("Numeris")),
                                    grp.field(QStringLiteral("PardSa"))};
    // The inner joins drop invoice lines without a sales contract, while the left joins only add
    // details. PardSa is reached in two steps, from the goods to their LNr and from there to
    // lentyna.db. The null test on Tipas keeps invoices without a matching payment term, since
    // comparing null with 'G' is never true in SQL.
    q.prepare(QStringLiteral("SELECT ") + incomeColumns.join(QStringLiteral(", ")) +
              QStringLiteral(" FROM ") + p.from() +
              QStringLiteral(" JOIN %1 ON %2")
                  .arg(i.from(), eq(i, "FaktNr", p.field(QStringLiteral("FaktNr")))) +
              QStringLiteral(" JOIN %1 ON %2 AND %3 AND %4 = %5")
                  .arg(s.from(), eq(s, "PirkPard", QStringLiteral("0")),
                       eq(s, "Numeris", i.field(QStringLiteral("Sutartis"))),
                       s.field(QStringLiteral("Pakeitimas")), validVersion) +
              QStringLiteral(" LEFT JOIN ") +
              core::PaymentTermJoin(dataFolder, m.alias(), p.field(QStringLiteral("MTerm"))) +
              contractJoin(c, eq(c, "Tpkodas", p.field(QStringLiteral("TpKodas")))) +
              contractJoin(g, eq(g, "PrKodas", i.field(QStringLiteral("PrKodas")))) +
              contractJoin(grp, eq(grp, "Lnr", g.field(QStringLiteral("LNr")))) +
              QStringLiteral(" WHERE ") +
              p.between(QStringLiteral("FaktD"), QStringLiteral(":Nuo"), QStringLiteral(":Iki")) +
              QStringLiteral(" AND %1 = 'T' AND (%2 IS NULL OR %2 <> 'G') ORDER BY %3, %4, %5")
                  .arg(p.field(QStringLiteral("TPoz")), m.field(QStringLiteral("Tipas")),
                       p.key(QStringLiteral("FaktD")), i.key(QStringLiteral("FaktNr")),
                       i.key(QStringLiteral("EilNr"))));
    // The values can be bound only after prepare, and the names are given without the colon they
    // have in the statement.
    q.bind(QStringLiteral("Nuo"), from);
    q.bind(QStringLiteral("Iki"), to);
    q.exec();
    {
        FileLines f(QStringLiteral("ORGKOD;ORGIMKOD;SUTNR;SUTDT;PAJNR;SKDATA;PADALINYS;PASLKOD;OBJKOD;PROJKOD;PAJAMOS;SUTID;BUHKOD;"));
        for (; !q.eof(); q.next()) {
            QStringList values;
            // The counter is called k because i is the invoice line table in this scope.
            for (int k = 0; k < 13; ++k) values << fieldText(q.value(k));
            f.add(values);
        }
        files << ContractAnalysisFile{QStringLiteral("PSKPAJ.TXT"), f.bytes()};
    }
    return files;
}

ContractAnalysisResult ExportContractAnalysis(const QString &dataFolder, const QString &folder, const QString &from,
                                              const QString &to) {
    ContractAnalysisResult r;
    // A blank text is caught before exportFolder so that it gets a message of its own.
    if (folder.trimmed().isEmpty()) {
        r.message = QStringLiteral("Nenurodytas eksporto failų adresas!");
        return r;
    }
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        r.message = QStringLiteral("Klaidingas eksporto failų adresas!");
        return r;
    }
    // The function is called once, before the loop's first pass, so the files are all in memory
    // when the first one is written.
    for (const ContractAnalysisFile &f : ContractAnalysisFiles(dataFolder, from, to)) {
        const QString path = QDir(target).filePath(f.name);
        QString error;
        if (!output::writeFile(path, f.bytes, &error)) {
            r.message = error;
            return r;
        }
        // A path is added only after its file was written, so after a failure the list shows
        // exactly what is already in the folder.
        r.files << path;
    }
    r.written = true;
    return r;
}

}  // namespace exchange

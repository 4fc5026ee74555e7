/*
 * Makes a goods list for another program from a stock balance report and writes it to a file.
 * BuildGoodsList checks the request, picks the report rows, adds the goods records read in one
 * query and formats each picked row as bytes through EmpirijaLine or AsteraLine. A line carries no
 * line end; GoodsListBytes adds it when WriteGoodsList puts the file together. The encoding is
 * thus settled while building, and the writing step takes the bytes as they are.
 */
#include "exchange/exports/goods_list_export.h"

#include "core/text_helpers.h"
#include "exchange/outside_folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "platform/text/delimited.h"
#include "stock/open_requests.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace exchange {

namespace {

// A stored number as its plain text (integers without ".0").
QString glPlainNumber(double d) {
    // The limit keeps the cast within qint64. 12.0 gives "12"; 2.5 takes the next line, where 15
    // digits hide binary remains, as 0.1 + 0.2 gives "0.3".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// A line of the list: one record of the delimited writer without its line
// end (the file puts CR LF after each).
delimited::Writer lineWriter(const char *separator, bool closing = false, QChar quote = QChar()) {
    delimited::Layout l;
    l.separator = QString::fromLatin1(separator);
    l.closingSeparator = closing;
    l.quote = quote;
    l.lineEnd.clear();
    return delimited::Writer(l);
}

// A text whose Windows-1257 bytes are the DOS Lithuanian letters of the
// value (every byte decodes to the character it comes back as).
QString dosLetters(const QString &value) { return text::fromCp1257(core::toDosLt(delimited::LineText(value))); }

}  // namespace

QByteArray EmpirijaLine(int mode, const GoodsListGoods &g, const QString &quantity) {
    // This layout has eight fields, with the goods code in two of them and a 0 for a missing
    // price. Name and unit do not go through dosLetters here, unlike in modes 1 and 2.
    if (mode == 3) {
        const QString price = g.KainaSuPVM.trimmed();
        delimited::Writer w = lineWriter(";", true);
        w.record({g.PrPav.trimmed(), g.PrKodas.trimmed(), g.PrKodas.trimmed(), price.isEmpty() ? QStringLiteral("0") : price,
                  g.Vienet.trimmed(), QStringLiteral("0"), QString(), quantity.trimmed()});
        return w.bytes();
    }
    const QStringList values{g.PrKodas, dosLetters(g.PrPav), g.PVMKodas, g.KainaSuPVM, quantity, dosLetters(g.Vienet)};
    delimited::Writer w = mode == 1 ? lineWriter(",", false, QLatin1Char('"')) : lineWriter("\t");
    for (const QString &v : values) w.quoted(v);
    w.endLine();
    return w.bytes();
}

QByteArray AsteraLine(int mode, const GoodsListGoods &g, const QString &price, int department, const QString &quantity) {
    delimited::Writer w = lineWriter(mode == 1 ? ";" : "\t");
    w.line({g.PrKodas, g.PrPav, g.Vienet, price, QString::number(department), quantity});
    return w.bytes();
}

QHash<int, GoodsListGoods> ReadGoodsListGoods(const QString &dataFolder, const QList<int> &codes) {
    QHash<int, GoodsListGoods> goods;
    // For an empty list minmax_element returns the end, which must not be dereferenced below.
    if (codes.isEmpty()) return goods;
    const auto [lo, hi] = std::minmax_element(codes.begin(), codes.end());
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("p"));
    // A range keeps the statement the same size for a long list, at the price of extra records:
    // codes 5 and 900 read the goods from 5 to 900. Codes without a record get no entry.
    q.prepare(QStringLiteral("SELECT %1 AS PrKodas, %2 AS PrPav, %3 AS Vienet, %4 AS PVMKodas, %5 AS KainaSuPVM "
                             "FROM %6 WHERE %7")
                  .arg(p.field(QStringLiteral("PrKodas")), p.field(QStringLiteral("PrPav")),
                       p.field(QStringLiteral("Vienet")), p.field(QStringLiteral("PVMKodas")),
                       p.field(QStringLiteral("KainaSuPVM")), p.from(),
                       p.between(QStringLiteral("PrKodas"), QStringLiteral(":lo"), QStringLiteral(":hi"))));
    q.bind(QStringLiteral("lo"), qint64(*lo));
    q.bind(QStringLiteral("hi"), qint64(*hi));
    q.exec();
    for (; !q.eof(); q.next()) {
        GoodsListGoods g;
        g.PrKodas = q.asString(QStringLiteral("PrKodas"));
        g.PrPav = q.asString(QStringLiteral("PrPav"));
        g.Vienet = q.asString(QStringLiteral("Vienet"));
        g.PVMKodas = q.asString(QStringLiteral("PVMKodas"));
        g.KainaSuPVM = q.asString(QStringLiteral("KainaSuPVM"));
        goods.insert(int(q.asInteger(QStringLiteral("PrKodas"))), g);
    }
    return goods;
}

GoodsListBuild BuildGoodsList(GoodsListKind kind, int source, int mode, const stock::GoodsExportRows *rows,
                              qint64 codeFrom, qint64 codeTo) {
    GoodsListBuild b;
    // Must stay the first check, since the later ones read through rows. The source just picks the
    // wording.
    if (!rows) {
        b.refusal = source == 2 ? QStringLiteral("Nesuformuota atsargų likučių datai (detaliomis kainomis) ataskaita!\n"
                                                 "Modulis: Atsargos. Ataskaitos->Atsargų likučiai datai. {Kaina: \"Visos kainos\"}")
                                : QStringLiteral("Nesuformuota atsargų likučių datai ataskaita!\n"
                                                 "Modulis: Atsargos. Ataskaitos->Atsargų likučiai datai");
        return b;
    }
    // AsteraLine is given departmentFrom for each row, which holds when the range is a single
    // department.
    if (kind == GoodsListKind::Astera && rows->departmentFrom != rows->departmentTo) {
        b.refusal = QStringLiteral("Pasirinktas daugiau nei vienas padalinys!\nPasirinkite tik vieną padalinį.");
        return b;
    }
    const int modes = kind == GoodsListKind::Empirija ? 3 : 2;
    if (mode < 1 || mode > modes) {
        b.refusal = QStringLiteral("Pasirinkite duomenų perkėlimo būdą.");
        b.modeMissing = true;
        return b;
    }
    // Pointers into the report's own rows, so the report must not change until the lines are made.
    // The codes are gathered first because the query needs their lowest and highest; a code that
    // occurs twice gives two lines.
    QList<const stock::GoodsExportRow *> taken;
    QList<int> codes;
    for (const stock::GoodsExportRow &r : rows->rows) {
        if (r.PrKodas < codeFrom || r.PrKodas > codeTo) continue;
        // Group rows carry no goods.
        if (r.PrKodas == 0) continue;
        taken << &r;
        codes << r.PrKodas;
    }
    const QHash<int, GoodsListGoods> goods = ReadGoodsListGoods(rows->dataFolder, codes);
    for (const stock::GoodsExportRow *r : taken) {
        GoodsListGoods g = goods.value(r->PrKodas);
        // A code without a goods record yields an empty GoodsListGoods; the line is still made,
        // with the report's code and blank goods values.
        if (g.PrKodas.isEmpty()) g.PrKodas = QString::number(r->PrKodas);
        // Empirija takes the quantity as a number turned into plain text, Astera the price and
        // quantity as the report's own texts.
        if (kind == GoodsListKind::Empirija)
            b.lines << EmpirijaLine(mode, g, glPlainNumber(r->Kiekis));
        else
            b.lines << AsteraLine(mode, g, r->KainaText, rows->departmentFrom, r->KiekisText);
    }
    return b;
}

QByteArray GoodsListBytes(const QList<QByteArray> &lines) {
    QByteArray out;
    for (const QByteArray &l : lines) out += l + "\r\n";
    return out;
}

GoodsListWritten WriteGoodsList(const QString &folder, const QString &fileName, const QList<QByteArray> &lines,
                                const QString &dataFolder) {
    GoodsListWritten w;
    const QString target = exportFolder(folder, dataFolder);
    if (target.isEmpty()) {
        // This failure comes as a code with the error text left empty, so a caller has to look at
        // both fields to know the list was written.
        w.errorCode = 42;
        return w;
    }
    const QString name = fileName.trimmed();
    // The name is a file of the chosen folder, never a path out of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String("..")) {
        w.error = QStringLiteral("Klaidingas failo pavadinimas: ") + fileName;
        return w;
    }
    w.file = QDir(target).filePath(name);
    output::OutputFile f(w.file);
    // Stops at the first step that fails, so commit is reached after the write has succeeded;
    // w.file is filled in either way.
    if (!f.open() || !f.write(GoodsListBytes(lines)) || !f.commit()) w.error = f.errorString();
    return w;
}

}  // namespace exchange

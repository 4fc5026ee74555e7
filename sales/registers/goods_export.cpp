/*
 * Turns goods records into the price lists that several cash register programs take in: dBase
 * tables, fixed-width text and delimited lines. One joined SELECT is built here, its rows are read
 * by column position into RegisterGoods, and the formatters for the different registers work from
 * that record. The table exports run in a fixed order: check the fields, pack the table, open it
 * again, append rows. File and table failures come back as a message in the result or as the
 * returned text, empty on success, while a typed number that cannot be read throws ConvertError
 * past the exports.
 */
#include "sales/registers/goods_export.h"

#include "core/error_messages.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/dbf/dbf_table.h"
#include "platform/ini/ini_file.h"
#include "platform/input/outside_file.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sales::registers {

namespace {

// Accepts blanks around the number, so " 12 " gives 12; an empty text, "1.5" or "12a" throws, with
// the text quoted as it was typed.
qint64 geWholeNumber(const QString &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return v;
}

// Whole number of an edit that may be empty (0).
qint64 geNumberOrZero(const QString &text) { return text.trimmed().isEmpty() ? 0 : geWholeNumber(text); }

// A price as the register programs read it: the shortest decimal form.
QString gePlainNumber(double v) {
    // Fixed notation keeps an exponent out of the text. The loop then takes off zeros and at last
    // the point: 12.5 goes from "12.5000000000" to "12.5", and 3 ends as "3". It stops once the
    // point is gone, so 100 keeps its own zeros.
    QString s = QString::number(core::RoundToDecimals(10, v), 'f', 10);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
    // A tiny negative value rounds to minus zero, which prints with its sign.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Rounds after the multiplication because 19.99 * 100 is slightly below 1999 in binary and a plain
// cast would give 1998. The text has no leading zeros: 0.05 gives "5".
QString geCents(double price) { return QString::number(qint64(core::RoundToDecimals(0, price * 100))); }

// The indexes follow the column order set in geGoodsSql, so a column added or moved there must be
// matched here.
RegisterGoods geGoodsRow(const db::Query &q) {
    RegisterGoods g;
    g.PrKodas = q.value(0).toLongLong();
    g.PrPav = q.value(1).toString();
    g.Paieska = q.value(2).toString();
    g.Artikulas = q.value(3).toString();
    g.Vienet = q.value(4).toString();
    g.KData = q.value(5).toString();
    g.KainaSuPVM = q.value(6).toDouble();
    g.RKaina = q.value(7).toDouble();
    g.PVMKodas = q.value(8).toInt();
    g.LNr = q.value(9).toInt();
    // The VAT table is joined with a LEFT JOIN, so a goods item without a VAT row arrives with
    // null in this column. The rate then reads as 0, and this flag tells that apart from a real
    // zero rate.
    g.vatFound = !q.value(10).isNull();
    g.PVMPr1 = q.value(10).toDouble();
    g.LPav = q.value(11).toString();
    return g;
}

// The goods columns every export reads, their VAT row and group name joined
// on their keys (and the price list's price when a list is named: :k). The
// query must already hold the folder.
struct GoodsSql {
    QString select;  // SELECT ... FROM ... joins
    QString order;   // ORDER BY the code's key
    // Handed back so that callers build their WHERE conditions on the goods table under the same
    // alias as the SELECT.
    db::SqlTable p;
};
// Gives the statement in two parts so that a caller can put its WHERE between them. The columns
// are numbered 0 to 11, and the price list's price, when asked for, is number 12.
GoodsSql geGoodsSql(const QString &folder, bool withPriceList = false) {
    const db::SqlTable p(folder, QStringLiteral("prekes.db"), QStringLiteral("p"));
    const db::SqlTable v(folder, QStringLiteral("pvm.db"), QStringLiteral("v"));
    const db::SqlTable l(folder, QStringLiteral("Lentyna.db"), QStringLiteral("l"));
    QStringList columns;
    // These take indexes 0 to 9 in geGoodsRow. A name added here would shift the VAT rate, the
    // group name and the price-list price.
    for (const char *f : {"PrKodas", "PrPav", "Paieska", "Artikulas", "Vienet", "Kdata", "KainaSuPVM", "RKaina",
                          "PVMKodas", "LNr"})
        columns << p.field(QString::fromLatin1(f));
    columns << v.field(QStringLiteral("PVMPr1")) << l.field(QStringLiteral("LPav"));
    QString joins = QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
                        .arg(v.from(), v.where(QStringLiteral("PVMKod"), QStringLiteral("="), p.field(QStringLiteral("PVMKodas"))),
                             l.from(), l.where(QStringLiteral("Lnr"), QStringLiteral("="), p.field(QStringLiteral("LNr"))));
    // The list number is tested in the join and not in WHERE, so goods missing from the list stay
    // in the result with a null price. A caller that asks for this join must bind :k.
    if (withPriceList) {
        const db::SqlTable k(folder, QStringLiteral("kainos.db"), QStringLiteral("k"));
        columns << k.field(QStringLiteral("KainaSuPVM"));
        joins += QStringLiteral(" LEFT JOIN %1 ON %2 AND %3")
                     .arg(k.from(), k.where(QStringLiteral("Preke"), QStringLiteral("="), p.field(QStringLiteral("PrKodas"))),
                          k.where(QStringLiteral("Kainorastis"), QStringLiteral("="), QStringLiteral(":k")));
    }
    return {QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + p.from() + joins,
            QStringLiteral(" ORDER BY ") + p.key(QStringLiteral("PrKodas")), p};
}

// Checks the fields a target table must have; the message naming the first missing.
QString geMissingField(const dbf::Writer &t, const QStringList &fields) {
    // An empty answer means that all the fields are there.
    for (const QString &f : fields)
        if (t.fieldIndex(f) < 0) return QStringLiteral("Faile %1 nėra lauko %2").arg(t.path(), f);
    return QString();
}

// Every record marked deleted, then the table packed: empty on disk.
QString geEmptyTable(const QString &path) {
    {
        // The writer lives only in this block, so it is gone before PackTable works on the same
        // path.
        dbf::Writer t;
        if (!t.open(path)) return t.error();
        // Marking alone leaves the records in the table; the pack below removes them.
        for (int i = 0; i < t.recordCount(); ++i) t.markDeleted(i);
    }
    QString error;
    if (!dbf::PackTable(path, &error)) return error;
    return QString();
}

ExportResult geExportFailed(const QString &error) {
    ExportResult r;
    r.error = error;
    return r;
}

Prekes2KasaResult geTransferFailed(const QString &error) {
    Prekes2KasaResult r;
    r.error = error;
    return r;
}

}  // namespace

// Reads "5-10" as 5 to 10, "7" as 7 to 7, "5-" as 5 up to kRangeTop and "-10" as 0 to 10. An end
// that is empty or no number opens the range on that side instead of raising an error. The ends
// are not swapped when the first is the larger.
CodeRange ReadCodeRange(const QString &text) {
    CodeRange r;
    const QString t = text.trimmed();
    // The first dash divides the text, so a leading minus is a missing lower end and not a sign.
    const int dash = t.indexOf(QLatin1Char('-'));
    const QString low = dash < 0 ? t : t.left(dash).trimmed();
    const QString high = dash < 0 ? t : t.mid(dash + 1).trimmed();
    bool ok = false;
    const qint64 a = low.toLongLong(&ok);
    r.from = ok ? a : 0;
    const qint64 b = high.toLongLong(&ok);
    r.to = ok ? b : kRangeTop;
    return r;
}

// A path that starts with a slash is used as typed. From anything else only the last part is kept
// and put in the work folder, so "C:\kasa\out.txt" becomes out.txt there.
QString OutputPathInFolder(const QString &typed, const QString &workFolder) {
    const QString t = typed.trimmed();
    if (t.startsWith(QLatin1Char('/'))) return t;
    // Both searches give -1 when there is no separator, and the cut then starts at 0 and keeps the
    // whole text.
    const int cut = std::max(t.lastIndexOf(QLatin1Char('\\')), t.lastIndexOf(QLatin1Char('/')));
    return QDir(workFolder).filePath(t.mid(cut + 1));
}

// ---- CashManager

CashManagerSettings ReadCashManagerSettings(const QString &pdbPath) {
    const ini::IniFile f(pdbPath);
    const QString sec = QStringLiteral("CASH_DATECS");
    // An empty GODGROUPNA has a meaning of its own: the export then writes the name of the goods
    // item's own group.
    return {f.readString(sec, QStringLiteral("GODGROUPNA"), QString()),
            f.readString(sec, QStringLiteral("SUPPLIER"), QStringLiteral("Supplier #1")),
            f.readString(sec, QStringLiteral("LOCATION"), QStringLiteral("Location #1")),
            f.readString(sec, QStringLiteral("STAND"), QStringLiteral("Stand #1"))};
}

void WriteCashManagerSettings(const QString &pdbPath, const CashManagerSettings &s) {
    ini::IniFile f(pdbPath);
    ini::IniFile::Changes c;
    const QString sec = QStringLiteral("CASH_DATECS");
    c.writeString(sec, QStringLiteral("GODGROUPNA"), s.GODGROUPNA);
    c.writeString(sec, QStringLiteral("SUPPLIER"), s.SUPPLIER);
    c.writeString(sec, QStringLiteral("LOCATION"), s.LOCATION);
    c.writeString(sec, QStringLiteral("STAND"), s.STAND);
    // A settings file that cannot be written leaves the defaults in force.
    static_cast<void>(f.update(c));
}

// The order is a contract with the values list in ExportToCashManager, which is written by
// position. The names are looked up in the table exactly as spelled here.
QStringList CashManagerFields() {
    return {QStringLiteral("LongName"),   QStringLiteral("Name"),       QStringLiteral("Code"),
            QStringLiteral("GodGroupNa"), QStringLiteral("Price"),      QStringLiteral("GoodGroup"),
            QStringLiteral("TaxRateNam"), QStringLiteral("CurrencyNa"), QStringLiteral("CashPrice"),
            QStringLiteral("MinAval"),    QStringLiteral("MaxAval"),    QStringLiteral("SupplierNa"),
            QStringLiteral("LoacationN"), QStringLiteral("StandName")};
}

// Adds rows to those the table already holds; packing removes only records marked deleted earlier.
// On a failure in mid-run, written still tells how many rows were completed.
ExportResult ExportToCashManager(const QString &dataFolder, const QString &pdbPath, const QString &tablePath,
                                 const CashManagerChoice &choice) {
    ExportResult r;
    // An empty edit counts as 0 here, so an empty upper code is not an open end as it is in
    // ReadCodeRange.
    const qint64 from = geNumberOrZero(choice.codeFrom);
    const qint64 to = geNumberOrZero(choice.codeTo);
    const qint64 group = geNumberOrZero(choice.group);
    const CashManagerSettings s = ReadCashManagerSettings(pdbPath);
    // Writing back what was just read puts the defaults into the settings as keys that the user
    // can then edit.
    WriteCashManagerSettings(pdbPath, s);
    {
        // The fields are checked before packing so that a table of another layout is refused
        // unchanged.
        dbf::Writer check;
        if (!check.open(tablePath)) return geExportFailed(check.error());
        r.error = geMissingField(check, CashManagerFields());
        if (!r.error.isEmpty()) return r;
    }
    if (!dbf::PackTable(tablePath, &r.error)) return r;
    dbf::Writer t;
    if (!t.open(tablePath)) return geExportFailed(t.error());
    QList<int> f;
    // Indexes in the order of CashManagerFields, looked up once instead of for each row.
    for (const QString &name : CashManagerFields()) f << t.fieldIndex(name);
    db::Query q(dataFolder);
    const GoodsSql sql = geGoodsSql(dataFolder);
    // A group other than 0 takes the place of the code range; the two are not combined.
    q.prepare(sql.select + QStringLiteral(" WHERE ") +
              (group != 0 ? sql.p.where(QStringLiteral("LNr"), QStringLiteral("="), QStringLiteral(":g"))
                          : sql.p.between(QStringLiteral("PrKodas"), QStringLiteral(":a"), QStringLiteral(":b"))) +
              sql.order);
    // Only the placeholders present in the statement chosen above are bound.
    if (group != 0) {
        q.bind(QStringLiteral(":g"), group);
    } else {
        q.bind(QStringLiteral(":a"), from);
        q.bind(QStringLiteral(":b"), to);
    }
    // With both dates empty the filter is off. Otherwise the dates are compared as text, which
    // follows the calendar only when they are written year first with a fixed width.
    const bool noDates = choice.dateFrom.isEmpty() && choice.dateTo.isEmpty();
    for (q.exec(); !q.eof(); q.next()) {
        const RegisterGoods g = geGoodsRow(q);
        if (!noDates && !(g.KData >= choice.dateFrom && g.KData <= choice.dateTo)) continue;
        const QString price = gePlainNumber(g.KainaSuPVM).left(10);
        const QString name = g.Paieska.isEmpty() ? g.PrPav.left(22) : g.Paieska.left(22);
        // One value for each field, in the order of CashManagerFields. The same price text goes
        // into Price and CashPrice.
        const QStringList values = {g.PrPav.left(30),
                                    name,
                                    QString::number(g.PrKodas).left(9),
                                    (s.GODGROUPNA.isEmpty() ? g.LPav : s.GODGROUPNA).left(25),
                                    price,
                                    QString::number(g.LNr).left(9),
                                    QStringLiteral("PVM"),
                                    QStringLiteral("LT"),
                                    price,
                                    QStringLiteral("0"),
                                    QStringLiteral("0"),
                                    s.SUPPLIER,
                                    s.LOCATION,
                                    s.STAND};
        const int rec = t.appendRecord();
        // The first value that cannot be set stops the rest, so the table's error text is still
        // that of the failure.
        bool ok = rec >= 0;
        for (int i = 0; ok && i < values.size(); ++i) ok = t.setText(rec, f.at(i), values.at(i));
        if (!ok) {
            r.error = t.error();
            return r;
        }
        ++r.written;
    }
    return r;
}

// ---- Omron and Vilkasa

QByteArray OmronLine(const RegisterGoods &g, bool priceFixed, const QString &department) {
    // The rate is compared as a rounded whole number so that a small binary error does not matter:
    // 17.9999 still gives class 01. Another rate, or no VAT row, gives 03.
    const QString vatClass =
        g.vatFound && QString::number(core::RoundToDecimals(0, g.PVMPr1), 'f', 0) == QLatin1String("18")
            ? QStringLiteral("01")
            : QStringLiteral("03");
    const QString cents = geCents(g.KainaSuPVM);
    // Pieces of fixed width, one after another; the line end is the file's.
    delimited::Layout layout;
    // Without separators the pieces stand directly side by side, and their widths alone tell them
    // apart. The line end is cleared too because ExportOmron adds its own.
    layout.separator.clear();
    layout.closingSeparator = false;
    layout.lineEnd.clear();
    delimited::Writer w(layout);
    // The article is filled with zeros on the left to 12 places: "4770001" becomes "000004770001".
    w.field(QStringLiteral("0000")).padded(g.Artikulas, 12, delimited::Align::Right, u'0').field(QStringLiteral("0000"));
    w.field(priceFixed ? QStringLiteral("0") : QStringLiteral("9")).field(vatClass).field(QStringLiteral("000"));
    w.field(QStringLiteral("00000")).field(department).field(QStringLiteral("0000000")).padded(g.PrPav, 16);
    w.field(QStringLiteral("000"));
    // The price takes eight places, filled on the left: 1.50 gives five blanks and "150". A zero
    // price is written as three zeros.
    w.padded(cents == QLatin1String("0") ? QStringLiteral("000") : cents, 8, delimited::Align::Right).field(QStringLiteral(" n"));
    w.endLine();
    return w.bytes();
}

OmronSettings ReadOmronSettings(const QString &pdbPath) {
    const ini::IniFile f(pdbPath);
    OmronSettings s;
    // The value the new struct already holds serves as the default, so the defaults are kept in
    // one place, the struct itself.
    s.Failas = f.readString(QStringLiteral("OMRON"), QStringLiteral("Failas"), s.Failas);
    s.Skyrius = f.readString(QStringLiteral("OMRON"), QStringLiteral("Skyrius"), s.Skyrius);
    return s;
}

void WriteOmronSettings(const QString &pdbPath, const OmronSettings &s) {
    ini::IniFile f(pdbPath);
    ini::IniFile::Changes c;
    c.writeString(QStringLiteral("OMRON"), QStringLiteral("Failas"), s.Failas);
    c.writeString(QStringLiteral("OMRON"), QStringLiteral("Skyrius"), s.Skyrius);
    // A settings file that cannot be written leaves the defaults in force.
    static_cast<void>(f.update(c));
}

// A blank range sets no condition, so two blank ranges give all the goods; when both are filled
// in, an item must fit both. The rows come in code order and are held in memory together.
QList<RegisterGoods> ReadRangeGoods(const QString &dataFolder, const QString &codeRange, const QString &groupRange) {
    QStringList where;
    const CodeRange codes = ReadCodeRange(codeRange);
    const CodeRange groups = ReadCodeRange(groupRange);
    db::Query q(dataFolder);
    const GoodsSql sql = geGoodsSql(dataFolder);
    if (!codeRange.trimmed().isEmpty())
        where << sql.p.between(QStringLiteral("PrKodas"), QStringLiteral(":a"), QStringLiteral(":b"));
    if (!groupRange.trimmed().isEmpty())
        where << sql.p.between(QStringLiteral("LNr"), QStringLiteral(":c"), QStringLiteral(":d"));
    q.prepare(sql.select + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
              sql.order);
    // The same blank tests as above decide the binding, so a parameter is bound exactly when its
    // placeholder is in the statement. Both places must change together.
    if (!codeRange.trimmed().isEmpty()) {
        q.bind(QStringLiteral(":a"), codes.from);
        q.bind(QStringLiteral(":b"), codes.to);
    }
    if (!groupRange.trimmed().isEmpty()) {
        q.bind(QStringLiteral(":c"), groups.from);
        q.bind(QStringLiteral(":d"), groups.to);
    }
    QList<RegisterGoods> out;
    for (q.exec(); !q.eof(); q.next()) out << geGoodsRow(q);
    return out;
}

QString ExportOmron(const QString &dataFolder, const QString &filePath, const QString &codeRange,
                    const QString &groupRange, bool priceFixed, const QString &department) {
    // The order is open, write, commit, and success is reported only after the commit. A range
    // without goods still commits an empty list.
    output::OutputFile file(filePath);
    if (!file.open()) return file.errorString();
    for (const RegisterGoods &g : ReadRangeGoods(dataFolder, codeRange, groupRange))
        if (!file.write(OmronLine(g, priceFixed, department) + "\r\n")) return file.errorString();
    if (!file.commit()) return file.errorString();
    return QString();
}

QString VilkasaLine(const RegisterGoods &g, const VilkasaChoice &c) {
    // "7" becomes "0007". A blank number or 0 would give four zeros and is sent as a single "0"
    // instead.
    QString reg = c.registerNumber.trimmed().rightJustified(4, QLatin1Char('0'));
    if (reg == QLatin1String("0000")) reg = QStringLiteral("0");
    // The rate goes out in hundredths of a percent: 21 gives "2100". No VAT row counts as rate 0,
    // which is written below as "000".
    const qint64 rate = g.vatFound ? qint64(core::RoundToDecimals(0, g.PVMPr1 * 100)) : 0;
    // A record has 30 places and a value's meaning lies in its position; the places not set below
    // go out empty.
    QStringList f(30);
    f[0] = reg;
    f[1] = c.remove ? QStringLiteral("VE") : QStringLiteral("VA");
    f[2] = c.groupNumber;
    f[3] = c.groupName;
    f[4] = QString::number(g.PrKodas);
    f[5] = g.Artikulas;
    // The article again, trimmed and filled with zeros to 12 places. A longer one is not cut.
    f[6] = g.Artikulas.trimmed().rightJustified(12, QLatin1Char('0'));
    f[7] = g.PrPav;
    f[10] = geCents(g.KainaSuPVM);
    f[20] = rate == 0 ? QStringLiteral("000") : QString::number(rate);
    f[21] = c.departmentNumber.trimmed();
    f[22] = c.departmentName.trimmed();
    f[29] = g.Vienet;
    // A line of the list (the file's line end added when written), cut as
    // the register's program reads it.
    delimited::Layout layout;
    layout.lineEnd.clear();
    // UTF-8 only carries the text through the writer's bytes and back without loss. The cut to 255
    // is made after that, so it counts characters and cannot split one.
    layout.encoding = delimited::Encoding::Utf8;
    delimited::Writer w(layout);
    w.record(f);
    return QString::fromUtf8(w.bytes()).left(255);
}

QStringList VilkasaLines(const QString &dataFolder, qint64 from, qint64 to, const VilkasaChoice &c) {
    db::Query q(dataFolder);
    const GoodsSql sql = geGoodsSql(dataFolder);
    q.prepare(sql.select + QStringLiteral(" WHERE ") +
              sql.p.between(QStringLiteral("PrKodas"), QStringLiteral(":a"), QStringLiteral(":b")) + sql.order);
    q.bind(QStringLiteral(":a"), from);
    q.bind(QStringLiteral(":b"), to);
    QStringList out;
    for (q.exec(); !q.eof(); q.next()) out << VilkasaLine(geGoodsRow(q), c);
    return out;
}

QString GoodsGroupName(const QString &dataFolder, int group) {
    db::Query q(dataFolder);
    const db::SqlTable l(dataFolder, QStringLiteral("Lentyna.db"), QStringLiteral("l"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(l.field(QStringLiteral("LPav")), l.from(), l.where(QStringLiteral("Lnr"), QStringLiteral("="), QStringLiteral(":g"))));
    q.bind(QStringLiteral(":g"), group);
    q.exec();
    // A group that does not exist and a group with an empty name give the same answer.
    return q.eof() ? QString() : q.value(0).toString();
}

// The refusal is set only on failure, so the caller should pass it in empty: an empty list without
// a refusal is simply an empty input.
QStringList ReadTextLines(const QString &path, QString *refusal) {
    const input::OutsideFile f = input::ReadOutsideFile(path);
    if (!f.ok()) {
        if (refusal) *refusal = f.message;
        return {};
    }
    QStringList out;
    for (QByteArray line : f.bytes.split('\n')) {
        // Lines ended by CR LF and by LF alone are both read.
        if (line.endsWith('\r')) line.chop(1);
        out << text::fromCp1257(line);
    }
    // The split leaves an empty piece after the final line end: "a\r\nb\r\n" gives "a", "b" and
    // "". Only that one is dropped, so a blank line before it is kept.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

QByteArray TextLinesBytes(const QStringList &lines) {
    // Each line a record already formed: one piece, its separators its own.
    delimited::Layout layout;
    // The lines from VilkasaLine already hold their separators, and more of them here would shift
    // the fields.
    layout.separator.clear();
    layout.closingSeparator = false;
    delimited::Writer w(layout);
    for (const QString &l : lines) w.field(l).endLine();
    return w.bytes();
}

// ---- Euro-2000T

QString EuroVatDigit(int vatCode) {
    // Three VAT codes have a digit of their own; another code goes through as its own number, such
    // as 9 as "9".
    switch (vatCode) {
    case 0: return QStringLiteral("0");
    case 5: return QStringLiteral("2");
    case 21: return QStringLiteral("1");
    default: return QString::number(vatCode);
    }
}

// Fills the code or article to 13 places: 1234 gives "0000000001234". A longer key is not cut, and
// an empty article gives thirteen zeros.
QString EuroGoodsKey(const RegisterGoods &g, bool byArticle) {
    const QString key = byArticle ? g.Artikulas : QString::number(g.PrKodas);
    return key.rightJustified(13, QLatin1Char('0'));
}

// Works in stages: drop old rows, pack, append the goods, then fill the table up to kEuroPluRows
// with numbered fillers. Only goods rows count as written.
ExportResult ExportToEuro2000t(const QString &dataFolder, const QString &folder, const Euro2000tChoice &choice,
                               int saleDecimals, core::WorkProgress *progress) {
    ExportResult r;
    // The name is matched without regard to case because a file system may tell Eura_PLU.DBF from
    // eura_plu.dbf.
    const QString path = dbf::findFileIgnoringCase(folder, QStringLiteral("Eura_PLU.DBF"));
    if (path.isEmpty()) {
        r.error = QStringLiteral("Nerastas eksporto failas ") + folder + QStringLiteral("/Eura_PLU.DBF");
        return r;
    }
    const QStringList fields = {QStringLiteral("Nr"),     QStringLiteral("Pavadin"), QStringLiteral("Kodas"),
                                QStringLiteral("Kaina"),  QStringLiteral("Kiekis"),  QStringLiteral("Suma"),
                                QStringLiteral("Pozym1"), QStringLiteral("Pozym2")};
    {
        dbf::Writer t;
        if (!t.open(path)) return geExportFailed(t.error());
        r.error = geMissingField(t, fields);
        if (!r.error.isEmpty()) return r;
        // The fillers of an earlier export go; a new table loses every row.
        const int kodas = t.fieldIndex(QStringLiteral("Kodas"));
        // A filler is known by its code of thirteen zeros, the same text that the last loop
        // writes; the two must stay alike or old fillers would pile up when appending.
        for (int i = 0; i < t.recordCount(); ++i)
            if (!choice.append || t.text(i, kodas) == QLatin1String("0000000000000")) t.markDeleted(i);
    }
    if (!dbf::PackTable(path, &r.error)) return r;
    const QList<RegisterGoods> goods = ReadRangeGoods(dataFolder, choice.codeRange, choice.groupRange);
    dbf::Writer t;
    if (!t.open(path)) return geExportFailed(t.error());
    QList<int> f;
    for (const QString &name : fields) f << t.fieldIndex(name);
    // Numbering goes on from the rows that were kept: with 120 of them the first new row is 121.
    int n = t.recordCount();
    // Takes the values in the order of the fields list and leaves the table's message in the
    // result, so a caller only has to return on false.
    const auto put = [&](const QStringList &values) {
        const int rec = t.appendRecord();
        bool ok = rec >= 0;
        for (int i = 0; ok && i < values.size(); ++i) ok = t.setText(rec, f.at(i), values.at(i));
        if (!ok) r.error = t.error();
        return ok;
    };
    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), goods.size());
    qint64 done = 0;
    for (const RegisterGoods &g : goods) {
        // The test comes before the row is added, so a cancelled run has exactly the written rows
        // added and no fillers.
        if (scope.stepAndCancelled(++done)) {
            r.cancelled = true;
            return r;
        }
        ++n;
        // The price keeps its trailing zeros, unlike in the other table exports: 3.5 with two
        // decimals is "3.50".
        const QString price = QString::number(core::RoundToDecimals(saleDecimals, g.KainaSuPVM), 'f', saleDecimals);
        // The seventh value is joined from the VAT digit, the department and "003": VAT code 21 in
        // department "2" gives "12003".
        if (!put({QString::number(n), g.PrPav.left(14), EuroGoodsKey(g, choice.byArticle), price, QStringLiteral("0"),
                  QStringLiteral("0"), EuroVatDigit(g.PVMKodas) + choice.department + QStringLiteral("003"),
                  QStringLiteral("10118")}))
            return r;
        ++r.written;
    }
    // Starts after the last goods row, so after 120 rows the first filler is PRK121. A table that
    // already has kEuroPluRows rows or more gets none.
    for (int i = n + 1; i <= kEuroPluRows; ++i)
        if (!put({QString::number(i), QStringLiteral("PRK") + QString::number(i), QStringLiteral("0000000000000"),
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1000"),
                  QStringLiteral("10118")}))
            return r;
    return r;
}

// ---- DATECS MP-500x

QString EmptyRegisterTables(const QString &folder) {
    // The two tables are emptied one after the other. TransferToRegister makes sure that both
    // exist before it calls this.
    for (const char *name : {"PLU_imp.dbf", "PLU_exp.dbf"}) {
        const QString path = dbf::findFileIgnoringCase(folder, QString::fromLatin1(name));
        if (path.isEmpty()) return QStringLiteral("Nerastas failas: ") + QDir(folder).filePath(QString::fromLatin1(name));
        const QString error = geEmptyTable(path);
        if (!error.isEmpty()) return error;
    }
    return QString();
}

// First settles the input and finds both tables, then prepares the import table, and last adds the
// goods it does not hold yet. Input errors also name the edit to return to in focus.
Prekes2KasaResult TransferToRegister(const QString &dataFolder, const QString &folder, const QString &workFolder,
                                     const Prekes2KasaChoice &choice) {
    Prekes2KasaResult r;
    if (choice.department.trimmed().isEmpty()) {
        r.error = QStringLiteral("Pasirinkite prekių skyrių !!!");
        r.focus = QStringLiteral("department");
        return r;
    }
    if (choice.range.trimmed().isEmpty()) {
        r.error = QStringLiteral("Pasirinkite prekių intervalą !!!");
        r.focus = QStringLiteral("range");
        return r;
    }
    qint64 from = 0, to = 0;
    const QString range = choice.range.trimmed();
    // A single code goes through geWholeNumber because ReadCodeRange would read a mistyped one as
    // the whole range; here it throws instead.
    if (range.contains(QLatin1Char('-'))) {
        const CodeRange c = ReadCodeRange(range);
        from = c.from;
        to = c.to;
    } else {
        from = to = geWholeNumber(range);
    }
    // The department is capped at 9 and the group at 99, so 12 becomes department 9. The cap comes
    // before the cast to int so that a very large number cannot overflow.
    r.department = int(std::min<qint64>(geWholeNumber(choice.department), 9));
    r.group = int(std::min<qint64>(choice.group.trimmed().isEmpty() ? 0 : geWholeNumber(choice.group), 99));
    bool listOk = false;
    const int priceList = choice.priceList.trimmed().toInt(&listOk);
    const QString impPath = dbf::findFileIgnoringCase(folder, QStringLiteral("PLU_imp.dbf"));
    const QString expPath = dbf::findFileIgnoringCase(folder, QStringLiteral("PLU_exp.dbf"));
    if (impPath.isEmpty() || expPath.isEmpty()) {
        r.error = QStringLiteral("Nerastas failas: ") +
                  QDir(folder).filePath(impPath.isEmpty() ? QStringLiteral("PLU_imp.dbf") : QStringLiteral("PLU_exp.dbf"));
        return r;
    }
    // The flag is inverted: "0" lets the cashier change the price.
    const QString change = choice.cashierMayChange ? QStringLiteral("0") : QStringLiteral("1");
    // When appending, the import table is rebuilt from the records of the export table. Otherwise
    // both tables start empty.
    if (choice.append) {
        r.error = geEmptyTable(impPath);
        if (!r.error.isEmpty()) return r;
        dbf::Writer imp;
        if (!imp.open(impPath)) return geTransferFailed(imp.error());
        dbf::Writer expRaw;
        if (!expRaw.open(expPath)) return geTransferFailed(expRaw.error());
        for (int i = 0; i < expRaw.recordCount(); ++i) {
            if (expRaw.isDeleted(i)) continue;
            const int rec = imp.appendRecord();
            bool ok = rec >= 0;
            // The first seven fields are copied raw and by position, so both tables need the same
            // layout there. The eighth is not copied but set from the present choice.
            for (int fld = 0; ok && fld < 7 && fld < expRaw.fieldCount() && fld < imp.fieldCount(); ++fld)
                ok = imp.setRawField(rec, fld, expRaw.rawField(i, fld));
            if (ok && imp.fieldCount() > 7) ok = imp.setText(rec, 7, change);
            if (!ok) return geTransferFailed(imp.error());
        }
    } else {
        r.error = EmptyRegisterTables(folder);
        if (!r.error.isEmpty()) return r;
    }
    // On a terminal server the table is worked on in the work folder and
    // copied back whole; a failed copy stops before anything goes back.
    QString work = impPath;
    if (choice.terminalServer) {
        work = QDir(workFolder).filePath(QFileInfo(impPath).fileName());
        // QFile::copy refuses an existing target, so a copy left by an earlier run must go first.
        QFile::remove(work);
        if (!QFile::copy(impPath, work)) {
            r.error = QStringLiteral("Nepavyko nukopijuoti failo %1 į %2").arg(impPath, work);
            return r;
        }
    }
    {
        // The block ends the writer before the work table is copied back.
        dbf::Writer imp;
        if (!imp.open(work)) return geTransferFailed(imp.error());
        const QStringList needed = {QStringLiteral("PLUBAR"), QStringLiteral("PLUIME"), QStringLiteral("CENA"),
                                    QStringLiteral("DPT"),    QStringLiteral("GRP"),    QStringLiteral("VAT")};
        r.error = geMissingField(imp, needed);
        if (!r.error.isEmpty()) return r;
        // The codes the table holds, read once: each goods record is then one look-up.
        QSet<QString> codes;
        // Field 0 is compared as text with the plain digits of the goods code.
        for (int i = 0; i < imp.recordCount(); ++i)
            if (!imp.isDeleted(i)) codes.insert(imp.text(i, 0));
        // The price-list price joined on its key (Preke;Kainorastis).
        const bool usePriceList = !choice.priceList.trimmed().isEmpty();
        db::Query q(dataFolder);
        const GoodsSql sql = geGoodsSql(dataFolder, true);
        q.prepare(sql.select + QStringLiteral(" WHERE ") +
                  sql.p.between(QStringLiteral("PrKodas"), QStringLiteral(":a"), QStringLiteral(":b")) + sql.order);
        // The placeholder is in the statement even when no list is chosen, so it needs a value. A
        // list number that cannot be read is looked up as 0.
        q.bind(QStringLiteral(":k"), usePriceList && listOk ? priceList : 0);
        q.bind(QStringLiteral(":a"), from);
        q.bind(QStringLiteral(":b"), to);
        // The code goes into the first field whatever its name; the other indexes follow the order
        // of needed, and values below must keep to it.
        QList<int> f = {0};
        for (const QString &n : needed) f << imp.fieldIndex(n);
        for (q.exec(); !q.eof(); q.next()) {
            const RegisterGoods g = geGoodsRow(q);
            const QString code = QString::number(g.PrKodas);
            // A code already in the table keeps its row and price as they are. This also stops a
            // second row for a code that the joins return twice.
            if (codes.contains(code)) continue;
            // Later choices win: the price list's price, then the price with VAT, then RKaina,
            // raised or not. With raise21 an RKaina of 10 gives 12.1. An item missing from the
            // list keeps the price from the earlier steps.
            double price = choice.raise21 ? g.RKaina * 1.21 : g.RKaina;
            if (choice.withVat) price = g.KainaSuPVM;
            if (usePriceList && !q.value(12).isNull()) price = q.value(12).toDouble();
            // The name is cut after the change to capitals because some letters grow longer by it,
            // such as ß to SS.
            const QStringList values = {code,
                                        g.Artikulas,
                                        g.PrPav.toUpper().left(255),
                                        gePlainNumber(price),
                                        QString::number(r.department),
                                        QString::number(r.group),
                                        QStringLiteral("1")};
            const int rec = imp.appendRecord();
            bool ok = rec >= 0;
            for (int i = 0; ok && i < values.size(); ++i) ok = imp.setText(rec, f.at(i), values.at(i));
            if (ok && imp.fieldCount() > 7) ok = imp.setText(rec, 7, change);
            if (!ok) return geTransferFailed(imp.error());
            codes.insert(code);
            ++r.added;
        }
    }
    if (choice.terminalServer) {
        // The copy is made beside the target and then renamed over it, so a copy that breaks off
        // leaves the old table whole. std::rename is used because QFile::rename does not replace
        // an existing file.
        const QString back = impPath + QStringLiteral(".copy");
        QFile::remove(back);
        if (!QFile::copy(work, back) || std::rename(QFile::encodeName(back).constData(),
                                                    QFile::encodeName(impPath).constData()) != 0) {
            QFile::remove(back);
            r.error = QStringLiteral("Nepavyko nukopijuoti failo %1 į %2").arg(work, impPath);
            return r;
        }
    }
    return r;
}

}  // namespace sales::registers

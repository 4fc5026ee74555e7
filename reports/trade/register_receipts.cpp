/*
 * Reads cash register receipts and their lines, sums them and lays them out for a printed list.
 * Amounts are rounded to two decimals one by one before they are added or shown, so totals agree
 * with the figures listed. The container prints the totals that its source brings along instead of
 * adding up again, so the source has to be filled beforehand. Goods names are looked up by code in
 * a separate step, and a code without a record gets a warning text in the list.
 */
#include "reports/trade/register_receipts.h"

#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <QSet>

namespace trade {

namespace {

QString rrL(const char *s) { return QString::fromLatin1(s); }

// An amount counted as it is shown: with two decimals.
double rrShown(double v) { return core::RoundToDecimals(2, v); }

printforms::VariableItem rrVariable(const QString &caption, int slot) {
    return printforms::VariableItem{caption, caption, slot};
}

}  // namespace

QString MissingGoodsName() { return QStringLiteral(" Klaida !!! Tokios prekės nėra Prekių žodyne."); }

// Rounds before formatting, with the same rounding as the totals; 2.5 gives 2.50.
QString ReceiptAmountText(double v) { return QString::number(rrShown(v), 'f', 2); }

ReceiptTotals ComputeReceiptTotals(const QString &dataFolder, const db::Condition &filter) {
    using namespace ddf::cekis1;
    ReceiptTotals t;
    db::Table r(dataFolder, rrL(table_));
    r.open(db::OpenMode::ReadOnly);
    r.setFilter(filter);
    // The field handles are taken once and read the current record at each step of the loop.
    const db::Field total = r.field(rrL(BendraSuma)), vat = r.field(rrL(PVMSuma)), less = r.field(rrL(NuolAntkSuma));
    for (r.first(); !r.eof(); r.next()) {
        // Each amount is rounded before it is added: two receipts of 1.004 give 2.00, as the list
        // shows them, not 2.01.
        t.total += rrShown(total.asFloat());
        t.vat += rrShown(vat.asFloat());
        t.discount += rrShown(less.asFloat());
    }
    return t;
}

// Codes with no goods record are simply absent from the result, so the caller supplies its own
// default. An empty list runs no query.
QHash<qint64, QString> ReadGoodsNames(const QString &dataFolder, const QList<qint64> &codes) {
    QHash<qint64, QString> out;
    const QList<qint64> unique = QSet<qint64>(codes.cbegin(), codes.cend()).values();
    constexpr int kChunk = 400;
    // The codes go in blocks to limit the placeholders of one statement: 900 different codes make
    // three queries, of 400, 400 and 100.
    for (int at = 0; at < unique.size(); at += kChunk) {
        const QList<qint64> part = unique.mid(at, kChunk);
        QStringList values;
        // The names start again at :c0 in each block; the bind loop below counts the same way.
        for (int i = 0; i < part.size(); ++i) values << QStringLiteral("(:c%1)").arg(i);
        db::Query q(dataFolder);
        const db::SqlTable p(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("p"));
        // The four texts are filled in by one arg call, so a % inside one of them is not taken for
        // a marker.
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                      .arg(p.field(QStringLiteral("PrKodas")), p.field(QStringLiteral("PrPav")), p.from(),
                           p.in(QStringLiteral("PrKodas"), QStringLiteral("VALUES ") + values.join(QLatin1Char(',')))));
        for (int i = 0; i < part.size(); ++i) q.bind(QStringLiteral(":c%1").arg(i), part.at(i));
        for (q.exec(); !q.eof(); q.next()) out.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    return out;
}

// Finds the names for one receipt by a join instead of a list of codes. The inner join drops lines
// whose goods record is missing, and goods on several lines collapse into one entry, since the
// code is the key.
QHash<qint64, QString> ReadReceiptGoodsNames(const QString &dataFolder, int registerNr, const QString &registerId,
                                             qint64 receiptNr, const QString &receiptDate) {
    QHash<qint64, QString> out;
    db::Query q(dataFolder);
    const db::SqlTable c(dataFolder, QStringLiteral("cekis2.db"), QStringLiteral("c"));
    const db::SqlTable p(dataFolder, QStringLiteral("prekes.db"), QStringLiteral("p"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 JOIN %4 ON %5 WHERE %6 AND %7 AND %8 AND %9")
                  .arg(p.field(QStringLiteral("PrKodas")), p.field(QStringLiteral("PrPav")), c.from(), p.from(),
                       p.where(QStringLiteral("PrKodas"), QStringLiteral("="), c.field(QStringLiteral("PrekeKodas"))),
                       c.where(QStringLiteral("KasosNr"), QStringLiteral("="), QStringLiteral(":n")),
                       c.where(QStringLiteral("KasosID"), QStringLiteral("="), QStringLiteral(":i")),
                       c.where(QStringLiteral("CekisNr"), QStringLiteral("="), QStringLiteral(":c")),
                       c.where(QStringLiteral("CekisData"), QStringLiteral("="), QStringLiteral(":d"))));
    q.bind(QStringLiteral(":n"), registerNr);
    q.bind(QStringLiteral(":i"), registerId);
    q.bind(QStringLiteral(":c"), receiptNr);
    q.bind(QStringLiteral(":d"), receiptDate);
    for (q.exec(); !q.eof(); q.next()) out.insert(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

TKasosCekiaiContainer::TKasosCekiaiContainer() : Container(Kind::Detail) {}

void TKasosCekiaiContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const ReceiptListSource *>(source);
    if (!s) return;
    setSlot(101, s->today);
    setSlot(111, s->total);
    setSlot(112, s->vat);
    setSlot(113, s->discount);

    // The receipts in view in key order, each with its lines (cekis2's index
    // on the same key, walked alongside): the lines' names read once after.
    struct Line {
        // Kept as a number for the name lookup; the other members hold text ready to print.
        qint64 code;
        QString qty, total, vat, less;
    };
    struct Receipt {
        QStringList fields;  // 121..130
        QList<Line> lines;
    };
    QList<Receipt> receipts;
    QList<qint64> codes;
    {
        using namespace ddf::cekis1;
        db::Table r(s->dataFolder, rrL(table_));
        r.open(db::OpenMode::ReadOnly);
        r.setFilter(s->filter);
        db::Table l(s->dataFolder, rrL(ddf::cekis2::table_));
        l.open(db::OpenMode::ReadOnly);
        // The range below works on this index, so it has to be chosen before setRange.
        l.setIndex(QStringLiteral("Cekis"));
        for (r.first(); !r.eof(); r.next()) {
            Receipt rec;
            const QString nr = r.field(rrL(KasosNr)).asString(), id = r.field(rrL(KasosID)).asString(),
                          date = r.field(rrL(CekisData)).asString();
            const qint64 number = r.field(rrL(CekisNr)).asInteger();
            // The order matters: item i goes to slot 121 + i, so the date, item 4, lands in 125.
            rec.fields = {nr + QString(10, QLatin1Char(' ')),
                          QStringLiteral("  Kasos aparatas DATECS 500x"),
                          id,
                          QString::number(number),
                          date,
                          r.field(rrL(Kasininkas)).asString(),
                          ReceiptAmountText(r.field(rrL(BendraSuma)).asFloat()),
                          ReceiptAmountText(r.field(rrL(PVMSuma)).asFloat()),
                          ReceiptAmountText(r.field(rrL(NuolAntkSuma)).asFloat()),
                          r.field(rrL(FaktNr)).asString()};
            using namespace ddf::cekis2;
            const QVariantList key{r.field(rrL(ddf::cekis1::KasosNr)).value(), id, number, date};
            // The same key at both ends limits l to this receipt's lines. Without lines the inner
            // loop does nothing, and the receipt still gets its own row.
            l.setRange(key, key);
            for (l.first(); !l.eof(); l.next()) {
                const qint64 code = l.field(rrL(PrekeKodas)).asInteger();
                codes << code;
                rec.lines << Line{code, QString::number(core::RoundToDecimals(3, l.field(rrL(PrekeQTY)).asFloat()), 'f', 3),
                                  ReceiptAmountText(l.field(rrL(PrekeTotal)).asFloat()),
                                  ReceiptAmountText(l.field(rrL(PrekePVM)).asFloat()),
                                  ReceiptAmountText(l.field(rrL(PrekeNuolAntkSuma)).asFloat())};
            }
            receipts << rec;
        }
    }
    // One lookup for all receipts replaces a query per line; repeated codes are dropped inside.
    const QHash<qint64, QString> names = ReadGoodsNames(s->dataFolder, codes);
    for (const Receipt &rec : receipts) {
        printforms::TEilute &row = rows().AddRow();
        for (int i = 0; i < rec.fields.size(); ++i) row.AddValue(121 + i, rec.fields.at(i));
        // Line rows follow their receipt and reuse its slots with another meaning: 123 holds the
        // register's ID on the receipt row and the quantity here.
        for (const Line &line : rec.lines) {
            printforms::TEilute &d = rows().AddRow();
            d.AddValue(121, QString::number(line.code));
            d.AddValue(122, names.value(line.code, MissingGoodsName()));
            d.AddValue(123, line.qty);
            d.AddValue(124, line.total);
            d.AddValue(125, line.vat);
            d.AddValue(126, line.less);
            // Blank values give a line row the same slots, 121 to 130, as a receipt row.
            for (int slot = 127; slot <= 130; ++slot) d.AddValue(slot, QString());
        }
    }
}

void registerReceiptListContainer() {
    printforms::RegisterContainer(kReceiptListFormType, [] { return std::make_unique<TKasosCekiaiContainer>(); });
    printforms::VariablesMenus menus;
    menus.header = {rrVariable(QStringLiteral("Ataskaitos data"), 101),
                    rrVariable(QStringLiteral("Suma (iš viso), Lt"), 111),
                    rrVariable(QStringLiteral("PVM suma, Lt"), 112),
                    rrVariable(QStringLiteral("Nuol./Antk. suma, Lt"), 113)};
    printforms::InsertSharedGroup(menus.header, 0, printforms::SharedGroup::Company);
    // Captions with a slash name both uses of a slot, the receipt's value and then the line's.
    menus.rows = {rrVariable(QStringLiteral("Kasos Nr.  /   Prekės kodas"), 121),
                  rrVariable(QStringLiteral("Prekės pavadinimas"), 122),
                  rrVariable(QStringLiteral("Kasos ID  /  Kiekis"), 123),
                  rrVariable(QStringLiteral("Čekio Nr.  /  Suma, Lt"), 124),
                  rrVariable(QStringLiteral("Čekio data  /  PVM suma, Lt"), 125),
                  rrVariable(QStringLiteral("Kasininkas  /  Nuol./Antk. suma, Lt"), 126),
                  rrVariable(QStringLiteral("Suma (iš viso), Lt"), 127),
                  rrVariable(QStringLiteral("PVM suma, Lt"), 128),
                  rrVariable(QStringLiteral("Nuol./Antk. suma, Lt"), 129),
                  rrVariable(QStringLiteral("Fakt. Nr."), 130)};
    printforms::RegisterVariablesMenus(kReceiptListFormType, menus);
}

}  // namespace trade

/*
 * Pasted text is decoded in full into orders held in memory, and only when no line has failed are
 * these priced and written. Client, goods and price look-ups are remembered for the run, while the
 * tables written to stay open under one cursor each. Each order goes to the batching helper as a
 * write step with callbacks for its outcome. The lists of imported and refused orders are
 * therefore complete only after the final commit.
 */
#include "contracts/order_text_import.h"

#include "contracts/contract_lookups.h"
#include "contracts/contract_records.h"
#include "core/error_messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "documents/batched_saves.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <optional>

namespace contracts {

namespace {

QString tn(const char *s) { return QString::fromLatin1(s); }

// A whole number of the pasted text (core::ReadFileNumber).
bool toInt(const QString &text, int *out) {
    // The helper reads into a double, and out is assigned only once that has succeeded, so a
    // failed conversion leaves the caller's value as it was.
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule::whole(), &v)) return false;
    *out = int(v);
    return true;
}

// The date is that of the order's first line. Later lines join on client and clientDepartment
// alone, so their own dates are not kept in the header.
struct PastedOrder {
    int firstLine = 0;
    QString date;
    int client = 0, clientDepartment = 0;
    QList<PastedOrderLine> lines;
};

// pnuol is a percentage added to every price of the order, negative to lower it. A priceList of 0
// means the client has no list and pays the goods' own rkaina.
struct ClientRow {
    double pnuol = 0;
    int priceList = 0;
};

struct GoodsRow {
    double rkaina = 0;
    int vat = -1;  // -1: none
};

// What the orders look up, each code read once on its key.
class ImportLookups {
public:
    explicit ImportLookups(const QString &folder) : folder_(folder), vat_(folder) {}

    std::optional<ClientRow> client(int code) {
        const auto it = clients_.constFind(code);
        if (it != clients_.constEnd()) return *it;
        // Stays empty when the code is not in the table. The empty answer is stored too, so a
        // wrong code repeated in the text is searched for only once.
        std::optional<ClientRow> row;
        db::Table &t = cursor(clientsTable_, ddf::Pirktiek::table_);
        if (t.findKey({code})) {
            ClientRow c;
            c.pnuol = t.field(tn(ddf::Pirktiek::Pnuol)).asFloat();
            c.priceList = int(t.field(tn(ddf::Pirktiek::Kainorastis)).asInteger());
            row = c;
        }
        clients_.insert(code, row);
        return row;
    }

    std::optional<GoodsRow> goods(int code) {
        const auto it = goods_.constFind(code);
        if (it != goods_.constEnd()) return *it;
        std::optional<GoodsRow> row;
        db::Table &t = cursor(goodsTable_, ddf::prekes::table_);
        if (t.findKey({code})) {
            GoodsRow g;
            g.rkaina = t.field(tn(ddf::prekes::RKaina)).asFloat();
            const db::Field vat = t.field(tn(ddf::prekes::PVMKodas));
            // Null becomes -1 to keep it apart from a stored 0: vat() answers -1 with a null
            // pointer, while 0 is still looked up.
            g.vat = vat.isNull() ? -1 : int(vat.asInteger());
            row = g;
        }
        goods_.insert(code, row);
        return row;
    }

    // The client's own price list's price; 0 when the list has none.
    double listPrice(int list, int goods) {
        // Both codes share one key, the list in the upper 32 bits and the goods in the lower: list
        // 2 with goods 5 gives 2 * 4294967296 + 5 = 8589934597. The cast to quint32 stops a
        // negative goods code from spilling its sign bits into the list's half.
        const qint64 key = (qint64(list) << 32) | quint32(goods);
        const auto it = prices_.constFind(key);
        if (it != prices_.constEnd()) return *it;
        double price = 0;
        db::Table &t = cursor(pricesTable_, ddf::kainos::table_);
        // The table's key runs goods first, then list, the reverse of the parameters. A missing
        // price is stored as 0 as well and not searched for again.
        if (t.findKey({goods, list})) price = t.field(tn(ddf::kainos::Kaina)).asFloat();
        prices_.insert(key, price);
        return price;
    }

    const VatCode *vat(int code) const { return code < 0 ? nullptr : vat_.vat(code); }

private:
    // One read-only cursor per table over the run, opened at its first look-up.
    db::Table &cursor(std::unique_ptr<db::Table> &t, const char *table) {
        // The pointer comes in by reference, so the table created here stays in the caller's
        // member for the next look-up.
        if (!t) {
            t = std::make_unique<db::Table>(folder_, tn(table));
            t->open(db::OpenMode::ReadOnly);
        }
        return *t;
    }

    QString folder_;
    ContractLookups vat_;
    std::unique_ptr<db::Table> clientsTable_, goodsTable_, pricesTable_;
    QHash<int, std::optional<ClientRow>> clients_;
    QHash<int, std::optional<GoodsRow>> goods_;
    QHash<qint64, double> prices_;
};

// The highest number of sutart1.db over every kind, on the Numeris index.
// The highest Numeris of every kind, on the cursor's Numeris index; the
// cursor is left in its primary order.
int highestNumber(db::Table &t) {
    t.setIndex(QStringLiteral("Numeris"));
    t.last();
    // On an empty table the cursor is at both ends at once; 0 is returned then, which makes the
    // first order number 1.
    const int n = t.eof() && t.bof() ? 0 : int(t.field(tn(ddf::sutart1::Numeris)).asInteger());
    t.setIndex(QString());
    return n;
}

QString orderName(const PastedOrder &o) {
    return QStringLiteral("Užsakymas iš eilutės %1 (klientas %2, padalinys %3)")
        .arg(o.firstLine)
        .arg(o.client)
        .arg(o.clientDepartment);
}

}  // namespace

// Windows, old Mac and Unix line ends all become a single \n. A \r left behind would count towards
// the minimum length and end up in the quantity, the last field of the line.
QStringList keptPastedLines(const QString &text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The shortest line with four one-digit fields just reaches the minimum: "2024-01-15#1#2#3#4"
    // is 10 + 1 + 7 = 18 characters. Blank lines fall out here too, and the line numbers in
    // messages count only what is kept.
    QStringList kept;
    for (const QString &line : t.split(QLatin1Char('\n')))
        if (line.size() >= kPastedLineMinimum) kept << line;
    return kept;
}

bool decodePastedLine(const QString &line, int lineNo, PastedOrderLine *out, QString *error) {
    const auto fail = [&](const QString &what) {
        if (error) *error = QStringLiteral("Eilutė %1: %2").arg(lineNo).arg(what);
        return false;
    };
    // Filled as a local and copied to out at the very end, so a line that fails leaves the
    // caller's record untouched.
    PastedOrderLine l;
    l.lineNo = lineNo;
    QString d = line.left(10);
    // The separators are overwritten whatever they were, so "2024-01-15" and "2024/01/15" both
    // become "2024.01.15". The length check keeps the two index writes inside the text.
    if (d.size() == 10) {
        d[4] = QLatin1Char('.');
        d[7] = QLatin1Char('.');
    }
    // The calendar is checked as well as the form: "2024.02.30" is refused.
    const QDate date = QDate::fromString(d, QStringLiteral("yyyy.MM.dd"));
    if (!date.isValid()) return fail(QStringLiteral("\"%1\" nėra data.").arg(line.left(10)));
    l.date = d;
    // From character 12 the four fields, each to the next '#'; the quantity
    // to the end of the line.
    const QString rest = line.mid(11);
    // The split may give more or fewer than four parts. Surplus parts are joined back onto the
    // fourth, so "1#2#3#4#5" leaves "4#5" as the quantity, and absent ones are added as empty
    // texts; the loop below can then index 0 to 3 without a check.
    QStringList f = rest.split(QLatin1Char('#'));
    while (f.size() > 4) f[3] += QLatin1Char('#') + f.takeAt(4);
    while (f.size() < 4) f << QString();
    // The entries stand in the order of the fields in the line; each pairs the member to fill with
    // the name used in the message.
    const struct {
        int *to;
        const char *name;
    } fields[] = {{&l.client, "kliento kodas"},
                  {&l.clientDepartment, "kliento padalinys"},
                  {&l.goods, "prekės kodas"},
                  {&l.quantity, "kiekis"}};
    for (int i = 0; i < 4; ++i)
        if (!toInt(f[i], fields[i].to))
            return fail(QStringLiteral("\"%1\" nėra sveikasis skaičius (%2).")
                            .arg(f[i].trimmed(), QString::fromUtf8(fields[i].name)));
    *out = l;
    return true;
}

QString OrderTextImportResult::summary() const {
    if (!errors.isEmpty())
        return QStringLiteral("Nieko neimportuota:\n") + errors.join(QLatin1Char('\n'));
    // The plain success text needs both no refusal and no cancel. Otherwise the number of orders
    // written comes first and the reasons follow.
    QString s = refused.isEmpty() && !cancelled ? QStringLiteral("Importas atliktas!")
                                                : QStringLiteral("Importuota užsakymų: %1.").arg(imported.size());
    if (!refused.isEmpty()) s += QStringLiteral("\nNeimportuota:\n") + refused.join(QLatin1Char('\n'));
    if (cancelled) s += QStringLiteral("\nImportas nutrauktas.");
    return s;
}

OrderTextImportResult ImportPastedOrders(const QString &text, const QString &dataFolder,
                                         core::WorkProgress *progress) {
    const QString folder = dataFolder.isEmpty() ? core::session().dataFolder : dataFolder;
    OrderTextImportResult r;
    const QStringList lines = keptPastedLines(text);

    // Every line decoded first: a line that does not convert changes nothing.
    QList<PastedOrder> orders;
    for (int i = 0; i < lines.size(); ++i) {
        PastedOrderLine l;
        QString error;
        if (!decodePastedLine(lines[i], i + 1, &l, &error)) {
            r.errors << error;
            // Decoding goes on after a bad line, so that one run reports all of them.
            continue;
        }
        // Only the order before is compared, so the sequence of lines matters: clients 5, 5, 7, 5
        // in one department give three orders, not two.
        if (orders.isEmpty() || orders.last().client != l.client ||
            orders.last().clientDepartment != l.clientDepartment) {
            PastedOrder o;
            o.firstLine = l.lineNo;
            o.date = l.date;
            o.client = l.client;
            o.clientDepartment = l.clientDepartment;
            orders << o;
        }
        orders.last().lines << l;
    }
    if (!r.errors.isEmpty()) return r;

    ImportLookups look(folder);
    // The cursors stay open over the run; the orders are committed in batches,
    // each whole or not at all, and a refusal is listed in its place among them.
    db::Table headers(folder, tn(ddf::sutart1::table_)), goods(folder, tn(ddf::sutart3::table_)),
        plans(folder, tn(ddf::sutart2::table_));
    headers.open();
    goods.open();
    plans.open();
    documents::BatchedSaves batches;
    batches.setReasonText([](const std::exception &e) { return core::translatedExceptionText(e); });
    // The text is built at once and captured by value, because the callback may run when the loop
    // is already at a later order.
    const auto refuse = [&](const PastedOrder &o, const QString &why) {
        batches.after([&r, text = orderName(o) + why] { r.refused << text; });
    };
    QHash<int, int> formed;  // order -> its number, until its batch is committed
    core::WorkProgressScope scope(progress, QStringLiteral("Užsakymų importas iš interneto"), orders.size());
    for (int k = 0; k < orders.size(); ++k) {
        const PastedOrder &o = orders[k];
        // Checked before the order is looked at, so a cancel never leaves one half prepared.
        // Orders already handed to the batches are still committed after the loop.
        if (scope.stepAndCancelled(k + 1)) {
            r.cancelled = true;
            break;
        }
        const std::optional<ClientRow> client = look.client(o.client);
        if (!client) {
            refuse(o, QStringLiteral(": nėra kliento %1.").arg(o.client));
            continue;
        }
        ContractHeader h;
        h.PirkPard = kSalesOrder;
        h.Pakeitimas = 0;
        // The contract list in its form 0 shows only records with this flag set.
        h.Paskutinis = true;
        h.Data = o.date;
        h.Klientas = o.client;
        h.TpPadalinys = o.clientDepartment;
        h.Rusis = 1000;
        h.VKodas = 0;
        h.Proc = client->pnuol;
        h.Komentaras = QStringLiteral("Užsakyta per internetą");

        QList<GoodsLine> goodsLines;
        QString missing;
        // Summed unrounded over the lines; rounding happens once, on the order's totals.
        double net = 0, vat = 0;
        for (const PastedOrderLine &pl : o.lines) {
            const std::optional<GoodsRow> g = look.goods(pl.goods);
            if (!g) {
                missing = QStringLiteral(": eilutėje %1 nėra prekės %2.").arg(pl.lineNo).arg(pl.goods);
                break;
            }
            GoodsLine l;
            l.EilNr = goodsLines.size() + 1;
            l.PrKodas = pl.goods;
            l.Kiekis = pl.quantity;
            // When the client has a list but the goods are not in it, the price is 0; there is no
            // fall back to rkaina.
            l.Kaina = client->priceList == 0 ? g->rkaina : look.listPrice(client->priceList, pl.goods);
            l.PVMKodas = g->vat;
            l.Proc = client->pnuol;
            l.ProcBlank = false;
            // With a price of 10, pnuol -5 and quantity 3 this is (10 - 0.5) * 3 = 28.5.
            l.Suma = (l.Kaina + l.Kaina * client->pnuol / 100) * l.Kiekis;
            // One amount that does not fit refuses the whole order, just as unknown goods do,
            // because the loop stops and nothing has been written yet.
            if (!core::FileAmountFits(l.Suma)) {
                missing = QStringLiteral(": ") + core::FileAmountRefusal(pl.lineNo, QStringLiteral("4"), l.Suma);
                break;
            }
            const VatSplit s = splitByVat(look.vat(l.PVMKodas), l.Suma);
            net += s.net;
            vat += s.vat;
            goodsLines << l;
        }
        if (!missing.isEmpty()) {
            refuse(o, missing);
            continue;
        }
        // The order editor's sums, so that an imported order equals the same order typed.
        h.Susumuota = core::RoundToDecimals(2, net);
        h.SusumuotaPVM = core::RoundToDecimals(2, vat);
        // Added from the two rounded parts, so the three stored figures agree: net 10.004 and VAT
        // 2.104 give 10.00 + 2.10 = 12.10, where rounding the raw sum would give 12.11.
        h.SusumuotaViso = core::RoundToDecimals(2, h.Susumuota + h.SusumuotaPVM);
        h.VSuma = h.SusumuotaViso;
        h.VSumaBlank = false;

        // The write step holds its own copies of k, h and goodsLines, since it may run after this
        // pass of the loop has ended. It is mutable because the header receives its number inside.
        batches.save(
            [&, k, h, goodsLines]() mutable {
                // The number taken inside the write: the highest of every kind + 1.
                h.Numeris = highestNumber(headers) + 1;
                h.SutNumeris = QString::number(h.Numeris);
                {
                    // The inner block ends the guard once the header is posted, before the order's
                    // lines are written under the same number.
                    db::EditGuard g(headers, db::EditGuard::Start::Insert);
                    writeHeader(headers, h);
                    g.post();
                }
                replaceVersionRows(goods, plans, h, goodsLines, {});
                // The number is only noted here; the success callback moves it from this map to
                // r.imported.
                formed.insert(k, h.Numeris);
            },
            [&r, &formed, k] { r.imported << formed.take(k); },
            [&r, &orders, k](const QString &why, bool) { r.refused << orderName(orders[k]) + QStringLiteral(": ") + why; });
    }
    // A cancel keeps the orders written.
    batches.commit();
    // Tested after the commit because the callbacks fill r.imported; a run that wrote no order
    // announces no table change.
    if (!r.imported.isEmpty()) {
        core::noteTableWritten(tn(ddf::sutart1::table_));
        core::noteTableWritten(tn(ddf::sutart3::table_));
    }
    return r;
}

}  // namespace contracts

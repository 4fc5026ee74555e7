/*
 * Plans which stock lots feed the recipes of the products made, and what each product then costs.
 * PlanMaterialLots turns each material line into a needed quantity and draws it from the issuing
 * department's lots, recording takes and shortages. Only when nothing is short does a second pass
 * price the products and post account lines and debit/credit pairs. The passes share one Run, so
 * what one product takes from a lot is gone for the next. Stock and accounts are reached through
 * reader callbacks; databasePlanReaders supplies the ones backed by tables.
 */
#include "production/lot_plan.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "production/production_helpers.h"
#include "stock/lot_read.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace production {

namespace {

// Slack for comparing quantities held as doubles: a difference this small counts as zero, so it
// neither opens another take nor reports a shortage.
constexpr double kQuantityTolerance = 0.000009;

// Working state of one planning call. The input and the readers are held by reference and must
// outlive it; issue has to finish for the whole recipe before cost reads the takes.
struct Run {
    const PlanInput &in;
    const PlanReaders &read;
    LotPlan out;
    // Indexes rather than pointers, because out.lots grows as further materials are read and may
    // move its elements.
    std::map<int, std::vector<size_t>> lotsOf;  // material -> indexes into out.lots

    double quantity(double v) const { return core::RoundToDecimals(in.formats.quantityDecimals, v); }
    double price(double v) const { return core::RoundToDecimals(in.formats.priceDecimals, v); }
    static double money(double v) { return core::RoundToDecimals(2, v); }

    // The department's account, else the goods group's purchase account
    // ("0" when none) lengthened by the department's sub-account when that
    // account exists.
    QString accountFor(const QString &bsask, const QString &subsask, int goods) const {
        if (!bsask.trimmed().isEmpty()) return bsask.trimmed();
        QString account = read.groupPurchaseAccount ? read.groupPurchaseAccount(goods).trimmed() : QString();
        if (account.isEmpty()) account = QStringLiteral("0");
        // The joined code is cut to ten characters before the lookup, so it is the cut code that
        // must exist: "2010" with sub-account "05" gives "201005" if the reader knows it, else
        // plain "2010".
        const QString longer = (account + subsask.trimmed()).left(10);
        if (!subsask.trimmed().isEmpty() && read.account && read.account(longer)) return longer;
        return account;
    }

    // Keeps one line per account, numbered in order of first use. An account posted on both sides
    // collects both sums on that line, rounded to cents after each posting.
    void addAccountLine(int side, const QString &account, double amount) {
        auto it = std::find_if(out.accountLines.begin(), out.accountLines.end(),
                               [&](const PlanAccountLine &l) { return l.GSask == account; });
        if (it == out.accountLines.end()) {
            PlanAccountLine l;
            l.EilNr = int(out.accountLines.size()) + 1;
            l.GSask = account;
            // Set by the first posting only; a later one on the other side changes the sums but
            // not this.
            l.SaPoz = side;
            if (read.account)
                if (const std::optional<QString> name = read.account(account)) l.SasPav = *name;
            out.accountLines.push_back(l);
            it = out.accountLines.end() - 1;
        }
        (side == kDebit ? it->SumaD : it->SumaK) = money((side == kDebit ? it->SumaD : it->SumaK) + amount);
    }

    void addPair(const QString &debit, const QString &credit, double amount) {
        auto it = std::find_if(out.pairs.begin(), out.pairs.end(),
                               [&](const PlanPair &p) { return p.debit == debit && p.credit == credit; });
        if (it == out.pairs.end()) {
            out.pairs.push_back({int(out.pairs.size()) + 1, debit, credit, 0});
            it = out.pairs.end() - 1;
        }
        it->Suma = money(it->Suma + amount);
    }

    // Reads a material's lots once and remembers them, even when there are none. A second read
    // would bring back the stored quantities and forget what earlier products took. The returned
    // reference stays valid while other materials are added, since std::map does not move its
    // values.
    const std::vector<size_t> &lotsOfMaterial(int material, const QString &name) {
        auto found = lotsOf.find(material);
        if (found != lotsOf.end()) return found->second;
        std::vector<size_t> &mine = lotsOf[material];
        const QList<stock::Lot> lots = read.openLots ? read.openLots(in.issuingDepartment, material) : QList<stock::Lot>();
        for (const stock::Lot &lot : lots) {
            // Lots dated after the document cannot feed it.
            if (lot.Pardpoz || lot.Data > in.date) continue;
            PlanLot p;
            p.EilNr = int(out.lots.size()) + 1;
            p.lot = lot;
            p.PrKaina = price(lot.Kaina);
            p.PrKiekis = quantity(lot.Kiekis - lot.Pardkie);
            p.Pardsum = money(lot.PardSum);
            p.Suma = money(lot.Suma);
            mine.push_back(out.lots.size());
            out.lots.push_back(p);
        }
        Q_UNUSED(name);
        return mine;
    }

    // Books q out of a lot for one product. The lot's own taken quantity and value are updated
    // here, which is what the next take from it starts from.
    void take(size_t lotIndex, bool whole, double q, const PlanProduct &product, const PlanRecipeLine &line) {
        PlanLot &lot = out.lots[lotIndex];
        PlanTake t;
        t.EilNr = int(out.takes.size()) + 1;
        t.GamPrKod = product.PrKodas;
        t.PrKodas = line.MedzKod;
        t.PrPavad = line.Pavadinimas;
        t.PrKaina = lot.PrKaina;
        t.PrKiekis = quantity(q);
        lot.Pardkie = quantity(lot.Pardkie + q);
        if (whole) {
            // A used-up lot gives its recorded value to the last cent.
            t.PrSuma = lot.Suma - lot.Pardsum;
            lot.Pardsum = lot.Suma;
        } else {
            // A partial take is charged at the rounded price, and the odd cents wait for the take
            // that empties the lot: 3 units worth 10.00 at 3.33 give 6.66 for two, then 10.00 -
            // 6.66 = 3.34 for the last.
            t.PrSuma = lot.PrKaina * q;
            lot.Pardsum += t.PrSuma;
        }
        lot.Pardsum = money(lot.Pardsum);
        t.PrSuma = money(t.PrSuma);
        t.PrSask = accountFor(in.issuingBsask, in.issuingSubsask, line.MedzKod);
        t.GamSask = accountFor(in.receivingBsask, in.receivingSubsask, product.PrKodas);
        // The recipe's quantity per batch, not the quantity taken.
        t.RecKiek = quantity(line.Kiekis);
        t.whole = whole;
        t.lotIndex = int(lotIndex);
        out.takes.push_back(t);
    }

    // Walks the lots in the reader's order until the need is met. A need of 5 against lots of 3
    // and 4 empties the first and takes 2 from the second.
    void issue(const PlanProduct &product, const PlanRecipeLine &line, double need) {
        for (size_t index : lotsOfMaterial(line.MedzKod, line.Pavadinimas)) {
            if (need <= kQuantityTolerance) break;
            const PlanLot &lot = out.lots[index];
            const double available = quantity(lot.PrKiekis - lot.Pardkie);
            if (available >= need - kQuantityTolerance) {
                // The take also counts as whole when the need matches what is left, so the lot
                // closes at its recorded value.
                take(index, std::abs(available - need) <= kQuantityTolerance, need, product, line);
                need = 0;
                break;
            }
            if (available > kQuantityTolerance) {
                take(index, true, available, product, line);
                need = quantity(need - available);
            }
        }
        if (need > kQuantityTolerance) {
            // Only the uncovered remainder is reported. Planning carries on after it, so one run
            // gathers the shortages of the other lines too.
            out.shortages.push_back({product.PrKodas, line.MedzKod, line.Pavadinimas,
                                     core::FormatNumberText(QString::number(need, 'g', 17),
                                                            MakeDecimalFormat(in.formats.quantityDecimals))});
            out.ok = false;
        }
    }

    // Credits the material accounts, debits the product with its rounded value, and posts the
    // difference between the two to a rounding account so that debits equal credits.
    void cost() {
        for (PlanProduct &product : out.products) {
            double total = 0;
            for (const PlanTake &t : out.takes) {
                if (t.GamPrKod != product.PrKodas) continue;
                total += t.PrSuma;
                addAccountLine(kCredit, t.PrSask, t.PrSuma);
                addPair(product.Sask, t.PrSask, t.PrSuma);
            }
            for (const PlanRecipeLine &line : in.recipe) {
                if (line.GamPrKod != product.PrKodas || line.Poz != 1) continue;
                // A line with Poz 1 draws no lot; its Kiekis is an amount of money per batch.
                // 12.00 for a batch of 100 becomes 30.00 when 250 are made.
                const double amount = money(line.Kiekis * product.PrKiekis / line.Kiekis1);
                addAccountLine(kCredit, line.Sask, amount);
                addPair(product.Sask, line.Sask, amount);
                total += amount;
            }
            // A product costing less than a cent keeps the zero price and sum set before planning.
            if (total <= 0.009) continue;
            product.Kaina = price(total / product.PrKiekis);
            product.Suma = money(product.Kaina * product.PrKiekis);
            out.total = money(out.total + product.Suma);
            addAccountLine(kDebit, product.Sask, product.Suma);
            const double rounded = money(total);
            // The unit price is rounded first, so price times quantity can miss the cost. 10.00
            // over 3 units at two decimals is 3.33, or 9.99, and 0.01 goes to the rounding debit;
            // over 6 units it is 1.67, or 10.02, and 0.02 goes to the rounding credit.
            if (product.Suma < rounded - 0.0001) {
                const double d = money(rounded - product.Suma);
                addAccountLine(kDebit, in.roundingDebit, d);
                addPair(in.roundingDebit, product.Sask, d);
            } else if (product.Suma > rounded + 0.0001) {
                const double d = money(product.Suma - rounded);
                addAccountLine(kCredit, in.roundingCredit, d);
                addPair(product.Sask, in.roundingCredit, d);
            }
        }
    }
};

}  // namespace

LotPlan PlanMaterialLots(const PlanInput &input, const PlanReaders &readers) {
    Run run{input, readers, {}, {}};
    LotPlan &out = run.out;
    out.products = input.products;
    // Code order decides which product draws first from a lot they share; equal codes keep their
    // input order.
    std::stable_sort(out.products.begin(), out.products.end(),
                     [](const PlanProduct &a, const PlanProduct &b) { return a.PrKodas < b.PrKodas; });
    // Every run values the products afresh: an earlier preview's cost never
    // reaches a product that costs nothing now.
    for (PlanProduct &p : out.products) p.Kaina = p.Suma = 0;
    // Both passes divide by the batch size Kiekis1, so it is checked before any lot is read. A Poz
    // 1 line is checked even with a zero Kiekis, because cost divides it regardless, while issuing
    // skips such material lines.
    for (const PlanProduct &product : out.products)
        for (const PlanRecipeLine &line : input.recipe)
            if (line.GamPrKod == product.PrKodas && line.Kiekis1 <= 0 &&
                (line.Poz == 1 || line.Kiekis > 0)) {
                out.ok = false;
                out.badBatchProduct = product.PrKodas;
                return out;
            }
    for (const PlanProduct &product : out.products)
        for (const PlanRecipeLine &line : input.recipe) {
            if (line.GamPrKod != product.PrKodas || line.Poz != 0 || line.Kiekis <= 0) continue;
            // Scales the recipe to the quantity made: 2 per batch of 10 for 25 products needs 5.
            const double need = run.quantity(line.Kiekis * product.PrKiekis / line.Kiekis1);
            run.issue(product, line, need);
        }
    // A short plan keeps its shortages and unpriced products but drops the half-built takes and
    // lots.
    if (!out.ok) {
        out.lots.clear();
        out.takes.clear();
        out.accountLines.clear();
        out.pairs.clear();
        return out;
    }
    run.cost();
    return out;
}

// The tables are opened once here and shared by the callbacks, whose captured pointers keep them
// alive after this returns.
PlanReaders databasePlanReaders(const QString &dataFolder) {
    auto lots = std::make_shared<db::Table>(dataFolder, stock::LotTable());
    auto goods = std::make_shared<db::Table>(dataFolder, QString::fromLatin1(ddf::prekes::table_));
    auto groups = std::make_shared<db::Table>(dataFolder, QString::fromLatin1(ddf::Lentyna::table_));
    auto accounts = std::make_shared<db::Table>(dataFolder, QString::fromLatin1(ddf::SASK::table_));
    for (auto *t : {lots.get(), goods.get(), groups.get(), accounts.get()}) t->open();
    PlanReaders r;
    // The order asked for here is the order in which issue uses up the lots, and so decides whose
    // price is charged first.
    r.openLots = [lots](int department, int material) {
        return stock::OpenLots(*lots, department, material, stock::LotOrder::ByDate, 0);
    };
    // Goes from the goods record to its group's account. A missing record gives an empty string,
    // which accountFor turns into "0".
    r.groupPurchaseAccount = [goods, groups](int code) {
        if (!goods->findKey({code})) return QString();
        if (!groups->findKey({goods->field(ddf::prekes::LNr).asInteger()})) return QString();
        return groups->field(ddf::Lentyna::PirkSa).asString();
    };
    // No value means the account does not exist, which accountFor relies on to reject a lengthened
    // code.
    r.account = [accounts](const QString &code) -> std::optional<QString> {
        if (code.isEmpty() || !accounts->findKey({code})) return std::nullopt;
        return accounts->field(ddf::SASK::SAPAV).asString();
    };
    return r;
}

}  // namespace production

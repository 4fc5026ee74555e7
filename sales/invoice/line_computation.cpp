/*
 * Computes one sales invoice line. FillLineFromItem copies the goods record into the line and
 * picks its price, VAT code, discount and department; RecalcLine then settles accounts, quantity,
 * price, sum and cost, calling CostFromLots when stock is to be walked. Settings, look-ups, stock
 * and the question to the user come in through the context, which also carries the last line's
 * department from call to call. LineBaseAmounts converts a finished line's price and sum to the
 * base currency.
 */
#include "sales/invoice/line_computation.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/rounding.h"

#include <QDate>

#include <cmath>

namespace sales {

namespace {

// Settings placed in the context win over the program-wide ones, so a computation can run with its
// own set.
const core::CompanySettings &lcSettings(const LineContext &ctx)
{
    return ctx.settings ? *ctx.settings : core::companySettings();
}

double lcRound2(double x)
{
    return core::RoundToDecimals(2, x);
}

// A typed whole number; 0 when the text is not one.
int lcWholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Code 0 gives empty text, so a line without a department compares equal to an invoice without
// one.
QString lcDepartmentText(int code)
{
    return code == 0 ? QString() : QString::number(code);
}

std::optional<VatRate> lcFindRate(const QList<VatRate> &rates, int code)
{
    for (const VatRate &r : rates)
        if (r.PVMKod == code)
            return r;
    return std::nullopt;
}

}  // namespace

// The rate is given per `units` of the currency. Price 2.50 at 50 per 100 units gives KainLt 1.25;
// with quantity 4 and Proc 10 the sum is 2.75 * 50 / 100 * 4 = 5.50.
BaseAmounts LineBaseAmounts(const LineRow &line, int currency, double rate, int units,
                            int salePriceDecimals)
{
    BaseAmounts b;
    if (currency == 0) {
        b.KainLt = core::RoundToDecimals(salePriceDecimals, line.Kaina);
        b.SumLt = line.Suma;
        return b;
    }
    // Units of 0 count as 1, which also keeps the divisions below from dividing by zero.
    const double u = units == 0 ? 1 : units;
    double r = line.Kaina * rate / u;
    b.KainLt = core::RoundToDecimals(salePriceDecimals, r);
    const bool withProc = std::fabs(line.Proc) > 0.009;
    // With a percentage the unrounded unit price is multiplied and rounding waits for the end;
    // without one the rounded KainLt is used, so the sum agrees with the price shown.
    if (withProc)
        r = (line.Kaina + line.Kaina * line.Proc * 0.01) * rate / u;
    else
        r = b.KainLt;
    // A line without quantity has just its sum, so that sum is converted.
    if (line.Kiekis != 0)
        r = r * line.Kiekis;
    else
        r = lcRound2(line.Suma * rate / u);
    b.SumLt = lcRound2(r);
    return b;
}

// Tries the whole text, then the part before the first blank, then the first two characters, then
// the first one: "30", "30 d.", "30d." and "5d" give 30, 30, 30 and 5. Once a blank is found the
// shorter guesses are not tried.
std::optional<int> ShelfLifeDays(const QString &gdata)
{
    bool ok = false;
    int days = gdata.trimmed().toInt(&ok);
    if (ok)
        return days;
    const int blank = gdata.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        days = gdata.left(blank + 1).trimmed().toInt(&ok);
        if (ok)
            return days;
        return std::nullopt;
    }
    days = gdata.left(2).trimmed().toInt(&ok);
    if (ok)
        return days;
    days = gdata.left(1).trimmed().toInt(&ok);
    if (ok)
        return days;
    return std::nullopt;
}

// Walks the lots by date and returns the cost of the first whose open quantity exceeds openAbove,
// or 0 when there is none or no stock source. With bySize a lot sold below zero counts by its
// absolute size. An empty upToDate sets no date limit.
double FirstLotCost(StockSource *stock, int department, int goods, const QString &upToDate,
                    double openAbove, bool bySize)
{
    if (!stock)
        return 0;
    double cost = 0;
    stock->walkLots(department, goods, LotOrder::ByDate, 0, [&](const StockLot &lot) {
        // Returning false ends the walk, so the source has to deliver the lots of one department
        // and goods together.
        if (lot.Pkodas != department || lot.Prkodas != goods)
            return false;
        if (!upToDate.isEmpty() && lot.Data > upToDate)
            return true;
        const double open = lot.Kiekis - lot.Pardkie;
        if ((bySize ? std::fabs(open) : open) > openAbove) {
            cost = lot.Kaina;
            return false;
        }
        return true;
    });
    return cost;
}

// Fills the line after its goods code changed. The order matters: the line's old department is
// remembered before the goods record overwrites it, and the account suffix is read once the final
// department is known.
LineOutcome FillLineFromItem(LineRow &line, LineContext &ctx)
{
    LineOutcome out;
    if (!ctx.codeChanged)
        return out;
    const core::CompanySettings &s = lcSettings(ctx);
    const std::optional<core::CurrentGoodsRecord> found = ctx.lookups->goodsItem(line.Kodas);
    // An unknown code carries on with an empty record, so the previous goods' name, unit and group
    // are cleared from the line.
    const core::CurrentGoodsRecord g = found.value_or(core::CurrentGoodsRecord{});
    if (!found) {
        out.found = false;
        if (ctx.interactive)
            core::ShowErrorByCode(6, QStringLiteral("prekės"));
    }

    double price = g.RKaina;
    // Turns the base price into the client's currency, the reverse of LineBaseAmounts: 100 at a
    // rate of 50 per 100 units becomes 200.
    if (ctx.clientCurrency != 0 && ctx.rate != 0)
        price = price / ctx.rate * (ctx.units == 0 ? 1 : ctx.units);

    int vatCode = ctx.clientType == 7 ? 0 : g.PVMKodas;
    // The client's own VAT code has the last word, even over the 0 set for client type 7.
    if (!ctx.clientVatCode.trimmed().isEmpty())
        vatCode = lcWholeNumber(ctx.clientVatCode);

    const QList<VatRate> rates = ctx.lookups->vatRates();
    bool withVat = false;
    double rememberedRate = 0;
    if (const auto r = lcFindRate(rates, vatCode)) {
        if (r->Pvmpr2 != 0) {
            withVat = true;
            price = g.KainaSuPVM;
            rememberedRate = r->Pvmpr2;
        } else {
            rememberedRate = r->Pvmpr1;
        }
    }
    // Looks for a code whose Pvmpr2 equals the percentage found above, compared as text with two
    // decimals so that tiny floating-point differences do not matter. When none matches, the code
    // stays but the price including VAT is still taken.
    if (ctx.pricedWithVatBox && !withVat) {
        const QString wanted = QString::number(rememberedRate, 'f', 2);
        for (const VatRate &r : rates) {
            if (r.Pvmpr2 != 0 && QString::number(r.Pvmpr2, 'f', 2) == wanted) {
                vatCode = r.PVMKod;
                break;
            }
        }
        price = g.KainaSuPVM;
        withVat = true;
    }
    // A price from the client's list replaces the one chosen so far; withVat decides which of its
    // two prices is read.
    if (const auto lp = ctx.lookups->listPrice(line.Kodas, ctx.priceList))
        price = withVat ? lp->KainaSuPVM : lp->Kaina;
    price = core::RoundToDecimals(s.company.Pard_Kain, price);

    if (line.Pkodas != 0)
        ctx.lineDepartment = line.Pkodas;

    line.Pavadinimas = g.PrPav;
    line.Vnt = g.Vienet;
    line.Tara = g.Tara;
    line.Grupe = g.LNr;
    line.Pnur = g.Poz;
    line.Artikulas = g.Artikulas;

    if (s.budgetInstitution || s.IslaiduStraipsniai) {
        line.Istraipsnis = g.Istraipsnis2.isEmpty() ? g.Istraipsnis : g.Istraipsnis2;
        line.Fondas = g.Fondas;
    }

    const bool listTyped = !ctx.priceListText.trimmed().isEmpty();
    // With KlientPrekNuolaida off the client's discount stands alone; with it on the goods'
    // AntNuol is added, so 5 and 3 give 8, unless a price list is chosen, when Proc stays as it
    // is.
    if (ctx.clientDiscount != 0) {
        if (!s.KlientPrekNuolaida)
            line.Proc = lcRound2(ctx.clientDiscount);
        else if (!listTyped)
            line.Proc = lcRound2(g.AntNuol + ctx.clientDiscount);
    }

    line.NurMetodas = g.NurasMetodas;
    // Stocked goods without a write-off method get method 1.
    if (g.Stocked && line.NurMetodas == 0)
        line.NurMetodas = 1;

    if (s.PrekesSvoris) {
        line.Netto1 = g.Svoris;
        line.Brutto1 = g.SvorisBrutto;
    }

    if (s.SkaiciuotiGdata) {
        if (const auto days = ShelfLifeDays(g.Gdata)) {
            const QDate d = QDate::fromString(ctx.invoiceDate, QStringLiteral("yyyy.MM.dd"));
            if (d.isValid())
                line.GaliojaIki = d.addDays(*days - 1).toString(QStringLiteral("yyyy.MM.dd"));
        }
    }

    // Goods without a price leave the price already in the line.
    if (price != 0)
        line.Kaina = price;

    // Method 4 writes off by cost, so the line needs a starting cost, which CostFromLots later
    // passes to the walk as fromCost. The remembered department is used because line.Pkodas is
    // replaced just below.
    if (line.NurMetodas == 4)
        line.Savikaina =
            FirstLotCost(ctx.stock, ctx.lineDepartment, line.Kodas, ctx.operationDate, 0.001, true);

    line.Pkodas = lcWholeNumber(g.Pkodas);
    line.Pvm = vatCode;
    line.AkcizoKodas = ctx.exciseCode;
    if (!ctx.exciseRateText.trimmed().isEmpty()) {
        bool ok = false;
        const double rate = ctx.exciseRateText.trimmed().toDouble(&ok);
        line.AkcizoTarifas = ok ? rate : 0;
    }

    if (ctx.clientDiscount == 0 && ctx.procColumnVisible) {
        if (!s.KlientPrekNuolaida)
            line.Proc = lcRound2(g.AntNuol);
        else if (!listTyped)
            line.Proc = lcRound2(g.AntNuol);
    }

    // Goods without a department of their own take the remembered one, and failing that the
    // invoice's.
    if (line.Pkodas == 0) {
        if (ctx.lineDepartment == 0)
            ctx.lineDepartment = lcWholeNumber(ctx.invoiceDepartment);
        line.Pkodas = ctx.lineDepartment;
    }

    out.departmentReadOnly = s.DokPadalVienas;

    const auto dept = ctx.lookups->department(line.Pkodas);
    line.SubSask = dept ? dept->Subsask : QString();

    if (line.GaliojaIki.isEmpty())
        line.GaliojaIki = ctx.rememberedExpiry;
    return out;
}

// Covers the line's quantity from its lots and adds up their cost. For quantity 5, a lot with 3
// open and 30.01 left gives 30.01, the next at 12.00 gives 2 * 12.00, so the cost is 54.01. If the
// stock falls short, the line may be cut to what was covered, which is why callers must read
// Kiekis again.
LotWalk CostFromLots(LineRow &line, LineContext &ctx)
{
    const core::CompanySettings &s = lcSettings(ctx);
    LotWalk w;
    const double start = line.Kiekis;
    double remaining = line.Kiekis;
    const int dept = line.Pkodas;
    ctx.lineDepartment = dept;
    const bool byCost = line.NurMetodas == 4;
    const double fromCost = byCost ? core::RoundToDecimals(s.company.Pirk_Kain, line.Savikaina) : 0;
    if (ctx.stock) {
        ctx.stock->walkLots(dept, line.Kodas, byCost ? LotOrder::ByCost : LotOrder::ByDate,
                            fromCost, [&](const StockLot &lot) {
                                if (lot.Pkodas != dept || lot.Prkodas != line.Kodas)
                                    return false;
                                const double open = lot.Kiekis - lot.Pardkie;
                                // Used-up lots and, below, lots dated after the operation are
                                // passed over without ending the walk.
                                if (std::fabs(open) < 0.00001)
                                    return true;
                                if (lot.Data > ctx.operationDate)
                                    return true;
                                double take = 0;
                                double amount = 0;
                                // A partly used lot is priced by quantity; a lot used up gives its
                                // remaining amount, so no rounding cents stay behind on it. An
                                // oversold lot also takes the second branch: open -2 raises
                                // remaining from 5 to 7.
                                if (open > remaining) {
                                    take = remaining;
                                    amount = lcRound2(take * lot.Kaina);
                                } else {
                                    take = open;
                                    amount = lot.Suma - lot.PardSum;
                                }
                                w.cost += amount;
                                remaining -= take;
                                w.covered += take;
                                return remaining >= 0.001;
                            });
    }

    // Without a user to ask, the line stays whole and the caller sees the shortage in covered.
    if (std::fabs(start - w.covered) <= 0.00001 || !ctx.interactive)
        return w;
    // Stays true when the question is off and the invoice is confirmed: the line is then cut
    // without asking. An unconfirmed invoice is asked even with the question off.
    bool cut = true;
    if (ctx.askShortage || !ctx.confirmed) {
        const core::Ask q = core::Ask::question(4, QString::number(w.covered, 'f', s.company.Pr_Kiek) +
                                                       QStringLiteral(" Prekė: ") + QString::number(line.Kodas));
        const std::optional<core::Answer> a = ctx.ask ? ctx.ask(q) : core::AskByCode(q.code, q.text);
        // Only "Ne" cuts the line; "Taip", a cancelled question and one not
        // answered yet keep it.
        cut = a == core::Answer::No;
    }
    if (!cut)
        return w;
    line.Kiekis = core::RoundToDecimals(s.company.Pr_Kiek, w.covered);
    line.Suma = lcRound2(line.Kaina * w.covered);
    if (!ctx.askShortage && ctx.stock) {
        Shortage sh;
        sh.FaktNr = ctx.invoiceNumber;
        sh.Preke = line.Kodas;
        sh.Pkodas = dept;
        // The part not covered is recorded at the line's price: 10 wanted and 7 covered at 2.50
        // record 3 and 7.50.
        sh.Kiekis = start - w.covered;
        sh.Kaina = line.Kaina;
        sh.Suma = lcRound2(sh.Kiekis * sh.Kaina);
        sh.Tpkodas = ctx.buyer;
        sh.TpPadalinys = ctx.buyerDepartment;
        ctx.stock->recordShortage(sh);
    }
    if (!ctx.askShortage && std::fabs(line.Kiekis) < 0.000001)
        w.deleteLine = true;
    return w;
}

// Recomputes the line in place. withStock walks the lots for the cost and may ask the user;
// without it the stored SvkSuma is kept as the cost.
LineOutcome RecalcLine(LineRow &line, bool withStock, LineContext &ctx)
{
    LineOutcome out;
    if (ctx.gridReadOnly)
        return out;
    const core::CompanySettings &s = lcSettings(ctx);
    SalesLookups &lk = *ctx.lookups;
    const std::optional<core::CurrentGoodsRecord> found = lk.goodsItem(line.Kodas);
    const core::CurrentGoodsRecord g = found.value_or(core::CurrentGoodsRecord{});
    out.found = found.has_value();

    const QString &sub = line.SubSask;
    // The goods' account with the department suffix is tried first, then, for sales, the account
    // without it, and last the default from the settings.
    QString sasP = g.PardSa + sub;
    if (!lk.accountExists(sasP)) {
        sasP = g.PardSa;
        if (!lk.accountExists(sasP))
            sasP = s.salesAccount(5);
    }
    QString sasD = g.PardSvk + sub;
    if (!lk.accountExists(sasD))
        sasD = s.salesAccount(4);
    QString sasK = g.PirkSa;
    if (!lk.accountExists(sasK))
        sasK = s.salesAccount(3);
    if (!ctx.departmentAccount.isEmpty()) {
        sasK = ctx.departmentAccount;
        // The invoice department's account holds for its own lines; a line from another department
        // takes that department's account when the department is found.
        if (lcDepartmentText(line.Pkodas) != ctx.invoiceDepartment.trimmed()) {
            if (const auto d = lk.department(line.Pkodas))
                sasK = d->Bsask;
        }
    } else {
        sasK += sub;
        if (!lk.accountExists(sasK))
            sasK = g.PirkSa;
    }
    if (!lk.accountExists(sasK))
        sasK = s.salesAccount(3);

    const int qd = s.company.Pr_Kiek;
    const int pd = s.company.Pard_Kain;
    double qty = core::RoundToDecimals(qd, line.Kiekis);
    double covered = 0;
    double cost = 0;
    const bool lotsApply = g.Stocked && line.NurMetodas != 3 && std::fabs(qty) > 0.000009;
    if (withStock && lotsApply) {
        const LotWalk w = CostFromLots(line, ctx);
        covered = w.covered;
        cost = w.cost;
        if (w.deleteLine) {
            out.deleteLine = true;
            out.covered = covered;
            return out;
        }
        // CostFromLots may have cut the quantity, and the sum must follow the cut one.
        qty = core::RoundToDecimals(qd, line.Kiekis);
    } else if (lotsApply) {
        cost = line.SvkSuma;
    }

    const double discount = s.company.AntkPozymis != 0 ? 0 : line.Proc;
    const double price = core::RoundToDecimals(pd, line.Kaina);
    double sum = 0;
    if (std::fabs(qty) <= 0.00001) {
        sum = line.Suma;
    } else {
        sum = core::RoundToDecimals(pd, price + price * discount * 0.01) * qty;
        // Keeps a typed sum that differs from price times quantity by rounding alone. Quantity 3
        // and sum 10.00 at two decimals give a back price of 3.33; against price 3.33 both
        // products are 9.99, so 10.00 stays. A line with a discount takes the computed sum.
        const double backPrice = core::RoundToDecimals(pd, line.Suma / qty);
        const double backSum =
            core::RoundToDecimals(pd, backPrice + backPrice * discount * 0.01) * qty;
        if (std::fabs(line.Suma) > 0.009 && std::fabs(price - backPrice) <= 0.01 &&
            std::fabs(discount) < 0.01 && std::fabs(sum - backSum) <= 0.03)
            sum = line.Suma;
    }

    if (std::fabs(qty) > 0.0009)
        line.Kiekis = qty;
    if (std::fabs(price) > 0.0009 && s.KoreguotiKaina)
        line.Kaina = price;
    line.Nur_Kie = core::RoundToDecimals(qd, covered);
    line.Suma = lcRound2(sum);

    // The unit cost is the lots' cost spread over the quantity, 54.01 / 5 = 10.80 at two decimals;
    // the quantity test prevents a division by zero. Method 4 keeps its own cost and looks for a
    // lot's cost when it has none.
    if (line.NurMetodas < 3 && std::fabs(qty) > 0.0001 && g.Stocked) {
        line.Savikaina = core::RoundToDecimals(s.company.Pirk_Kain, cost / qty);
    } else if (line.NurMetodas != 4) {
        line.Savikaina = 0;
    } else if (line.Savikaina < 0.000001) {
        line.Savikaina = FirstLotCost(ctx.stock, line.Pkodas, line.Kodas, QString(), 0.0000001, false);
    }

    line.SasD = sasD;
    line.SasK = sasK;
    line.SasP = sasP;
    // Stored for the next run without stock, which reads its cost from here.
    line.SvkSuma = lcRound2(cost);
    out.covered = covered;
    return out;
}

}  // namespace sales

/*
 * Fills the numbered slots of a print container with the values of a purchase invoice and offers
 * the same numbers, with titles, to the form's variable menus. PurchaseModelSource copies the
 * invoice model into plain values; TPirkContainer::fill passes them to PurchaseFill, which writes
 * header slots and one row per invoice line. The steps of the fill are ordered, because the
 * deductions overwrite two slots that the totals set before. The menu tables and the fill are tied
 * together only by slot number, so a change to a number has to be made in both.
 */
#include "purchases/container/purchase_container.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "printforms/variable_entries.h"
#include "printforms/fillers.h"
#include "purchases/invoice/invoice_layout.h"
#include "purchases/invoice/invoice_links.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/invoice/purchase_lookups.h"

#include <QHash>
#include <QMap>

#include <cmath>

namespace purchases {

namespace {

QString pcMoney(double v) { return documents::amountText(v); }

// The value in a display mask of the company, never "-0".
QString pcFmt(double v, const QString &mask) {
    // The number is written out with ten decimals and the mask then shapes it. An empty result
    // makes the function fall back to the plain money text.
    QString s = core::FormatNumberText(QString::number(v, 'f', 10), mask);
    if (s.isEmpty())
        return pcMoney(v);
    if (s.startsWith(u'-')) {
        // A small negative value can turn into zeros behind a minus sign: -0.004 shown with two
        // decimals would read "-0.00". When no digit other than 0 is left, the sign is cut off.
        bool zero = true;
        for (QChar ch : s.mid(1))
            if (ch.isDigit() && ch != u'0')
                zero = false;
        if (zero)
            s = s.mid(1);
    }
    return s;
}

// Divides by the company's euro rate, so at a rate of 2 an amount of 10 gives 5. A rate of zero
// gives 0 instead of a division by zero.
double pcEuro(double v) {
    const double rate = core::companySettings().euroRate;
    return rate != 0 ? v / rate : 0;
}

// The sign and cents name of a currency for the words; the company's sign and
// "ct" when the code is not found.
QPair<QString, QString> pcCurrencyWords(const QString &folder, int code) {
    // The defaults are replaced one by one: a currency with a sign but no cents name keeps "ct",
    // and a missing table or code keeps both.
    QPair<QString, QString> w{core::companySettings().currencySign, QStringLiteral("ct")};
    if (!db::Folder::tableExists(folder, QLatin1String(ddf::valiuta::table_)))
        return w;
    db::Table t(folder, ddf::valiuta::table_);
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(ddf::valiuta::Kodas);
    if (t.findKey({code})) {
        const QString sign = t.field(ddf::valiuta::Zenklas).asString().trimmed();
        const QString cents = t.field(ddf::valiuta::Centai).asString().trimmed();
        if (!sign.isEmpty())
            w.first = sign;
        if (!cents.isEmpty())
            w.second = cents;
    }
    return w;
}

// Names of one dictionary (code -> the name field), read on demand.
class PcNames {
public:
    // Keeps only the pointers to the field names, so they must outlive the object; the callers
    // pass constants of the table definitions. The table itself is opened at the first lookup that
    // the cache can't answer.
    PcNames(const QString &folder, const char *table, const char *key, const char *name)
        : folder_(folder), table_(QLatin1String(table)), key_(key), name_(name) {}
    // The name, or nullptr when the code is not found.
    const QString *find(int code) {
        // The cache also remembers misses: a null string stands for a code that wasn't found, so
        // an unknown code is searched for only once.
        const auto it = cache_.constFind(code);
        if (it != cache_.constEnd())
            return it->isNull() ? nullptr : &*it;
        QString found;
        if (db::Folder::tableExists(folder_, table_)) {
            if (!t_) {
                t_ = std::make_unique<db::Table>(folder_, table_);
                t_->open(db::OpenMode::ReadOnly);
                t_->setIndexFields(QLatin1String(key_));
            }
            if (t_->findKey({code})) {
                found = t_->field(QLatin1String(name_)).asString();
                // A record whose name is null is stored as an empty but non-null string, otherwise
                // the cache would take it for a code that doesn't exist.
                if (found.isNull())
                    found = QLatin1String("");
            }
        }
        const auto put = cache_.insert(code, found);
        // The pointer leads into the hash and may become invalid when a later find inserts another
        // code, so the caller has to use it before the next call.
        return put->isNull() ? nullptr : &*put;
    }

private:
    QString folder_, table_;
    const char *key_;
    const char *name_;
    std::unique_ptr<db::Table> t_;
    QHash<int, QString> cache_;
};

// Slots 150 and 151 from the last version of a purchase or common contract.
void pcContract(printforms::Container &c, const QString &folder, const QString &numberText) {
    if (!db::Folder::tableExists(folder, QLatin1String(ddf::sutart1::table_)))
        return;
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    if (!ok)
        return;
    db::Query q(folder);
    const db::SqlTable s(folder, QLatin1String(ddf::sutart1::table_), QStringLiteral("s"));
    auto f = [&](const char *name) { return s.field(QLatin1String(name)); };
    // Besides the number, the row must carry the last-version mark and either the purchase mark or
    // the common one. When no row fits, both slots stay as they were.
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 = 1 AND (%6 = 1 OR %7 = 1)")
                  .arg(f(ddf::sutart1::SutNumeris), f(ddf::sutart1::Data), s.from(),
                       s.where(QLatin1String(ddf::sutart1::Numeris), QStringLiteral("="), QStringLiteral(":n")),
                       f(ddf::sutart1::Paskutinis), f(ddf::sutart1::PirkPard), f(ddf::sutart1::PozymisBendra)));
    q.bind(QStringLiteral("n"), number);
    q.exec();
    if (q.eof())
        return;
    c.setSlot(150, q.value(0).toString());
    c.setSlot(151, q.value(1).toString());
}

// Does one fill and is then thrown away. It holds references to the container and the values, so
// both must live until run() returns.
class PurchaseFill {
public:
    PurchaseFill(printforms::Container &c, const PurchaseContainerValues &v)
        : c_(c), v_(v), fillers_(v.dataFolder), cs_(core::companySettings()) {}

    // After the company values.
    void run() {
        if (!v_.contractNumber.trimmed().isEmpty()) {
            pcContract(c_, v_.dataFolder, v_.contractNumber);
            // The number is printed even when pcContract found no contract for it.
            c_.setSlot(189, v_.contractNumber);
        }
        bool ok = false;
        int supplier = v_.supplierCodeText.trimmed().toInt(&ok);
        // Text that is no number, including the empty text that stands for no supplier, becomes
        // -999; toInt alone would leave 0.
        if (!ok)
            supplier = -999;
        fillers_.OpenClientVariablesTable();
        fillers_.SetBuyerVariables(c_, supplier);
        fillers_.CloseClientVariablesTable();

        c_.setSlot(1, core::DateToLithuanianText(core::DateTextToDate(v_.invoiceDate)));
        c_.setSlot(108, v_.number);
        c_.setSlot(71, v_.supplierInvoice);
        c_.setSlot(27, v_.invoiceDate);
        c_.setSlot(36, v_.departmentCode);
        c_.setSlot(37, v_.departmentName);
        c_.setSlot(31, v_.currencySign);
        c_.setSlot(147, v_.comment);
        // The totals must come before the deductions: they put the full amount into slots 39 and
        // 34, and the deductions then replace it with what is left to pay.
        totals();
        KopijuotiPrekes();
        deductions();
        accounts();
    }

private:
    // A zero leaves the slot unset instead of printing a zero amount. The slots written directly
    // with pcMoney do show zeros.
    void setIfNotZero(int slot, double v) {
        if (v != 0)
            c_.setSlot(slot, pcMoney(v));
    }

    // The words use the invoice's currency, while slot 111 below is worded in the base currency.
    QString invoiceWords(double amount) const {
        const auto w = pcCurrencyWords(v_.dataFolder, v_.currencyCode);
        return core::AmountInWords(w.first, w.second, amount);
    }

    void totals() {
        const double total = v_.net + v_.vat;
        setIfNotZero(29, v_.net);
        setIfNotZero(30, v_.vat);
        setIfNotZero(69, total);
        setIfNotZero(72, v_.costs);
        setIfNotZero(70, v_.paid);
        setIfNotZero(39, total);
        c_.setSlot(34, invoiceWords(total));
        c_.setSlot(148, invoiceWords(total));
        // The cost sum in base currency is split in two ways. With a cost sum of 120, packaging of
        // 20 and costs of 15, slots 105 and 106 get 100 and 20, and slots 115 and 116 get 105 and
        // 15. Both pairs add up to slot 110.
        c_.setSlot(105, pcMoney(v_.costSumBase - v_.tareSum));
        c_.setSlot(106, pcMoney(v_.tareSum));
        c_.setSlot(110, pcMoney(v_.costSumBase));
        PurchasePrintData base;
        ReadBaseCurrencyWords(v_.dataFolder, base);
        c_.setSlot(111, core::AmountInWords(base.baseWord, QStringLiteral("ct"), v_.costSumBase));
        c_.setSlot(115, pcMoney(v_.costSumBase - v_.costsBase));
        c_.setSlot(116, pcMoney(v_.costsBase));
        c_.setSlot(117, pcMoney(v_.vatBase));
        c_.setSlot(118, pcMoney(v_.costSumBase + v_.vatBase));
        c_.setSlot(125, pcFmt(v_.physicalQuantity, cs_.quantityFormat));
        c_.setSlot(149, pcMoney(v_.advancePaid));
        c_.setSlot(156, v_.operationDate);
    }

    void KopijuotiPrekes() {
        // The three dictionaries live for the whole loop, so a project, object or department that
        // repeats on many lines is read from its table once.
        PcNames projects(v_.dataFolder, ddf::projekt::table_, ddf::projekt::Kodas, ddf::projekt::Pavadinimas);
        PcNames objects(v_.dataFolder, ddf::objekt::table_, ddf::objekt::Kodas, ddf::objekt::Pavadinimas);
        PcNames departments(v_.dataFolder, ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava);
        fillers_.OpenGoodsVariablesTables();
        const QString &qty = cs_.quantityFormat;
        const QString &price = cs_.purchasePriceFormat;
        const QString &sale = cs_.salePriceFormat;
        const QString &weight = cs_.weightFormat;
        // A zero rate or unit count is taken as 1, which keeps the price conversion below from
        // dividing by zero. A price of 50 at a rate of 4 for 10 units comes to 20.
        const double rate = v_.rate == 0 ? 1 : v_.rate;
        const int units = v_.units == 0 ? 1 : v_.units;
        double quantities = 0, physicalSums = 0, saleSum = 0, saleWithVat = 0, brutto = 0, netto = 0;
        for (const PurchaseContainerLine &pl : v_.lines) {
            const LineRow &l = pl.line;
            printforms::TEilute &row = c_.rows().AddRow();
            fillers_.AddGoodsValues(row, l.Kodas);
            row.AddValue(86, pcFmt(l.Kiekis, qty));
            row.AddValue(94, pcFmt(pl.Savikaina, price));
            row.AddValue(92, pcMoney(l.Suma));
            row.AddValue(89, QString::number(l.Pvm));
            row.AddValue(93, pcMoney(l.Suma + l.PVMSuma));
            // Unit prices are worked out from the sums, and a line without a quantity gets none. A
            // sum of 100 with VAT of 21 for a quantity of 4 gives 25 without VAT and 30.25 with
            // it.
            if (l.Kiekis != 0) {
                row.AddValue(88, pcFmt((l.Suma + l.PVMSuma) / l.Kiekis, price));
                row.AddValue(87, pcFmt(l.Suma / l.Kiekis, price));
            }
            row.AddValue(90, pcMoney(l.PVMSuma));
            row.AddValue(91, QString());
            row.AddValue(104, l.GaliojaIki);
            row.AddValue(107, l.Tekstas);
            row.AddValue(119, pcFmt(pl.KainLt, price));
            row.AddValue(109, pcMoney(pl.SumLt));
            row.AddValue(161, pcFmt(l.Kaina, price));
            row.AddValue(112, pcFmt(l.Kaina * rate / units, price));
            // The line's cost sum without its share of the costs, which is the sum at the purchase
            // price; the share itself follows in 114.
            row.AddValue(113, pcMoney(pl.SumLt - l.PislLt));
            row.AddValue(114, pcMoney(l.PislLt));
            row.AddValue(120, pcMoney(pl.RKaina * l.Kiekis));
            row.AddValue(121, pcMoney(pl.KainaSuPVM * l.Kiekis));
            // The euro values are left out of the row when the goods have no positive price with
            // VAT.
            if (pl.KainaSuPVM > 0) {
                row.AddValue(190, pcFmt(pcEuro(pl.KainaSuPVM), sale));
                row.AddValue(191, pcMoney(pcEuro(pl.KainaSuPVM * l.Kiekis)));
            }
            row.AddValue(124, pcFmt(l.FizinisKiekis, qty));
            row.AddValue(152, pcFmt(l.PardKaina, sale));
            row.AddValue(153, pcMoney(l.PardSuma));
            // Rounded for each line before it is added up, so slot 160 equals the sum of the
            // amounts printed in the rows. The difference in 159 is negative when the physical
            // count is short: 9 counted against 10 gives -1 in 158.
            const double physical = core::RoundToDecimals(2, pl.KainLt * l.FizinisKiekis);
            row.AddValue(157, pcMoney(physical));
            row.AddValue(158, pcFmt(l.FizinisKiekis - l.Kiekis, qty));
            row.AddValue(159, pcMoney(physical - pl.SumLt));
            row.AddValue(46, pcFmt(l.Netto1, weight));
            row.AddValue(58, pcFmt(l.Netto2, weight));
            row.AddValue(56, pcFmt(l.Brutto1, weight));
            row.AddValue(59, pcFmt(l.Brutto2, weight));
            row.AddValue(182, QString::number(l.Projekt));
            // The code is printed in any case; an unknown code only leaves the name out of the
            // row.
            if (const QString *name = projects.find(l.Projekt))
                row.AddValue(183, *name);
            row.AddValue(184, QString::number(l.Objekt));
            if (const QString *name = objects.find(l.Objekt))
                row.AddValue(185, *name);
            row.AddValue(187, QString::number(l.Padalinys));
            if (const QString *name = departments.find(l.Padalinys))
                row.AddValue(188, *name);
            // A header slot written again for each line, so the last line's value is what remains.
            // Without lines it isn't set here.
            c_.setSlot(33, QString::number(l.Pvm));
            quantities += l.Kiekis;
            physicalSums += physical;
            // The sale sums are added up unrounded and rounded only when they are printed, unlike
            // the physical sums above.
            saleSum += pl.RKaina * l.Kiekis;
            saleWithVat += pl.KainaSuPVM * l.Kiekis;
            brutto += l.Brutto2;
            netto += l.Netto2;
        }
        c_.setSlot(102, pcFmt(netto, weight));
        c_.setSlot(103, pcFmt(brutto, weight));
        c_.setSlot(122, pcMoney(saleSum));
        c_.setSlot(123, pcMoney(saleWithVat));
        c_.setSlot(192, pcMoney(pcEuro(saleWithVat)));
        // This sum and the discount come ready from the invoice's totals, not from the loop.
        c_.setSlot(154, pcMoney(v_.receivedSaleSum));
        c_.setSlot(155, pcMoney(v_.discount));
        c_.setSlot(160, pcMoney(physicalSums));
        c_.setSlot(186, pcFmt(quantities, qty));
        fillers_.CloseGoodsVariablesTables();
    }

    void deductions() {
        // Without a deductions table the slots from 126 to 146 stay unset, and 39 and 34 keep the
        // full total.
        if (!v_.deductionsOpen)
            return;
        double total = 0;
        for (int i = 1; i <= v_.deductions.size(); ++i) {
            const auto &d = v_.deductions.at(i - 1);
            // Ten deductions have slots: the texts go to 126 to 135 and the amounts to 136 to 145.
            // An eleventh text would land on the first amount, so further deductions are only
            // counted in the total.
            if (i <= 10) {
                c_.setSlot(125 + i, d.first);
                c_.setSlot(135 + i, pcMoney(d.second));
            }
            total += d.second;
        }
        // The receipt's own advance is used when there is one, even if it is zero; otherwise the
        // advance known to the invoice.
        const double advance = v_.receiptAdvance.value_or(v_.advancePaid);
        c_.setSlot(146, pcMoney(total + advance));
        // For an invoice of 121 with deductions of 30 and an advance of 41, slot 146 shows 71 and
        // slot 39 shows 50. Slots 69 and 148 keep the full 121.
        const double rest = v_.net + v_.vat - total - advance;
        c_.setSlot(39, pcMoney(rest));
        c_.setSlot(34, invoiceWords(rest));
    }

    // Debit and credit sums by account: five accounts each, the fifth
    // carrying every further one.
    void accounts() {
        // Rows of the same account are added together first, and the map puts the accounts in text
        // order, which decides who gets the first slots.
        QMap<QString, QPair<double, double>> sums;
        for (const AccountRow &a : v_.accounts) {
            auto &s = sums[a.Saskaita];
            s.first += a.Dsuma;
            s.second += a.Ksuma;
        }
        // Fills one side: five account slots and five sum slots counted from the given numbers.
        // The debit side takes 162 to 166 and 167 to 171, the credit side 172 to 176 and 177 to
        // 181.
        auto side = [&](int firstAccountSlot, int firstSumSlot, bool debit) {
            int n = 0;
            double fifth = 0;
            for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) {
                const double v = debit ? it.value().first : it.value().second;
                // An account without an amount on this side takes up no slot. Negative sums are
                // kept, since the size is compared without the sign.
                if (std::fabs(v) <= 0.009)
                    continue;
                if (n < 5) {
                    c_.setSlot(firstAccountSlot + n, it.key());
                    c_.setSlot(firstSumSlot + n, pcMoney(v));
                    // The slot holds only formatted text, so the fifth sum is also kept as a
                    // number that later accounts can be added to.
                    if (n == 4)
                        fifth = v;
                } else {
                    // With seven accounts the fifth slot lists the last three, separated by
                    // semicolons, and its sum slot holds their joint amount.
                    c_.setSlot(firstAccountSlot + 4, c_.slot(firstAccountSlot + 4) + QLatin1Char(';') + it.key());
                    fifth += v;
                    c_.setSlot(firstSumSlot + 4, pcMoney(fifth));
                }
                ++n;
            }
        };
        side(162, 167, true);
        side(172, 177, false);
    }

    printforms::Container &c_;
    const PurchaseContainerValues &v_;
    printforms::VariableFillers fillers_;
    const core::CompanySettings &cs_;
};

using MenuEntry = printforms::VariableEntry;

constexpr char kDebit[] = "Debeto sąskaitos";
constexpr char kCredit[] = "Kredito sąskaitos";

// PMenuTitle of TfDok_Pirk; the submenu goes into the hint. A line holds
// one kind of value: dates and numbers, sums, weights, base currency sums,
// the receipt's texts and sums, the account sums.
constexpr MenuEntry kHeaderEntries[] = {
    {1, "Pilna data"}, {27, "Sutrumpinta data"},
    {29, "Suma be PVM"}, {30, "PVM suma"}, {31, "Valiutos ženklas"}, {33, "PVM tarifas"},
    {34, "Mokama suma žodžiais"}, {36, "Padalinio kodas"}, {37, "Padalinys"}, {39, "Mokama suma"},
    {69, "Bendra suma"}, {70, "Apmokėta suma"}, {71, "Tiekėjo faktūros numeris"}, {72, "Išlaidų suma"},
    {102, "Iš viso svoris netto"}, {103, "Iš viso svoris bruto"},
    {105, "Prekių suma"}, {106, "Taros suma"}, {108, "Faktūros numeris"},
    {110, "Savikainos suma litais"}, {111, "Savikainos suma litais žodžiais"},
    {115, "Suma pagal pirkimo kaina litais"}, {116, "Išlaidų suma litais"}, {117, "PVM suma litais"},
    {118, "Bendra suma litais"},
    {122, "Suma pagal pardavimo kaina"}, {123, "Suma pagal pardavimo su PVM"}, {125, "Bendras fizinis kiekis"},
    {126, "Tekstas", nullptr, 10}, {136, "Suma", nullptr, 10}, {146, "Suma iš viso"},
    {147, "Komentaras"}, {148, "Bendra suma žodžiais"}, {149, "Sumokėto avanso suma"},
    {150, "Kliento sutarties numeris"}, {151, "Kliento sutarties data"},
    {154, "Suma pagal užpajamuotą pard.kainą"}, {155, "Nuolaidos suma"}, {156, "Operacijos data"},
    {160, "Bendra fizinė suma"},
    {162, "Sąskaita", kDebit, 5}, {167, "Suma", kDebit, 5}, {172, "Sąskaita", kCredit, 5}, {177, "Suma", kCredit, 5},
    {186, "Bendras kiekis"}, {189, "Sutarties numeris (kompiuterinis)"}, {192, "Suma pagal pardavimo su PVM EUR"}};

// PMenuDetal of TfDok_Pirk.
constexpr MenuEntry kRowEntries[] = {
    {86, "Kiekis"}, {94, "Savikaina"}, {92, "Suma be PVM"}, {89, "PVM kodas"}, {93, "Suma su PVM"},
    {88, "Kaina su PVM"}, {87, "Kaina be PVM"}, {90, "PVM suma"},
    {104, "Galiojimo data"}, {107, "Tekstas"}, {119, "Savikaina litais"}, {109, "Suma litais"},
    {161, "Pirkimo kaina"}, {112, "Pirkimo kaina litais"}, {113, "Suma pagal pirkimo kaina litais"},
    {114, "Išlaidų suma litais"},
    {120, "Suma pagal pardavimo kaina"}, {121, "Suma pagal pardavimo kaina su PVM"},
    {190, "Pardavimo kaina EUR"}, {191, "Pardavimo suma EUR"},
    {124, "Fizinis kiekis"}, {152, "Užpajamuota pardavimo kaina"}, {153, "Pardavimo suma"}, {157, "Fizin.suma"},
    {158, "Fizinis kiekis - kiekis"}, {159, "Fizin.suma - suma"},
    {58, "Viso svoris netto"}, {59, "Viso svoris brutto"},
    {182, "Projektas"}, {183, "Projekto pavadinimas"}, {184, "Objektas"}, {185, "Objekto pavadinimas"},
    {187, "Padalinys"}, {188, "Padalinio pavadinimas"}};

// Variable groups that are shared with other documents; they are named here and have no entries in
// the table above.
constexpr printforms::SharedGroup kHeaderGroups[] = {printforms::SharedGroup::Company,
                                                     printforms::SharedGroup::Buyer};

// The one description of this document for printing. The menus and the registration both take it
// from here, so the variables offered and the container that fills them stay together. A new
// container is made at each call of the last function.
documents::InvoicePrintSide purchasePrintSide() {
    return {kPurchaseInvoiceDocumentType, kHeaderGroups,
            [](QList<printforms::VariableItem> &header) { printforms::AppendVariables(header, kHeaderEntries); },
            kRowEntries, [] { return std::make_unique<TPirkContainer>(); }};
}

}  // namespace

// Takes a copy of what the print needs, so the fill works from plain values and doesn't touch the
// model.
PurchaseContainerValues PurchaseModelSource::values() const {
    PurchaseInvoiceModel &m = model_;
    const PurchaseHeader &h = m.header;
    PurchaseContainerValues v;
    v.dataFolder = m.dataFolder();
    // No supplier is passed on as empty text, not as "0", so the fill treats it as no valid code.
    // The contract number below is handled in the same way.
    v.supplierCodeText = h.TpKodas == 0 ? QString() : QString::number(h.TpKodas);
    v.number = m.numberText;
    v.invoiceDate = h.FaktD;
    v.operationDate = h.Odata;
    v.supplierInvoice = h.TFaktNr;
    v.departmentCode = QString::number(h.PKodas);
    v.departmentName = m.departmentName;
    v.currencyCode = h.VKodas;
    // The company's sign serves both an invoice in the base currency, code 0, and a foreign
    // currency for which the model has no sign.
    v.currencySign = h.VKodas == 0 || m.currencySign.isEmpty() ? core::companySettings().currencySign
                                                                : m.currencySign;
    v.rate = h.Vkursas;
    v.units = h.Vkiekis;
    v.comment = h.Tekstas;
    v.contractNumber = h.Sutartis == 0 ? QString() : QString::number(h.Sutartis);
    v.net = m.totals.net;
    v.vat = m.totals.vat;
    v.paid = h.ASuma;
    v.costs = m.totals.costsDocument;
    v.costsBase = m.totals.costsBase;
    v.vatBase = m.totals.baseVat;
    v.tareSum = m.totals.packaging;
    v.physicalQuantity = m.totals.physicalQuantity;
    v.advancePaid = m.totals.advancesCovered;
    v.receivedSaleSum = m.totals.saleSum;
    v.discount = m.totals.discount;
    for (const LineRow &l : m.lines()) {
        PurchaseContainerLine pl;
        pl.line = l;
        pl.Savikaina = m.unitCost(l);
        pl.KainLt = m.baseUnitCost(l);
        pl.SumLt = m.baseSum(l);
        // A line without a goods code, or with one that isn't found, keeps the initial sale prices
        // of the line structure.
        if (l.Kodas != 0) {
            if (const auto goods = m.lookups().goodsItem(l.Kodas)) {
                pl.RKaina = goods->RKaina;
                pl.KainaSuPVM = goods->KainaSuPVM;
            }
        }
        v.costSumBase += pl.SumLt;
        v.lines << pl;
    }
    // Rounded once after the adding, because sums of fractions in binary leave small remainders
    // that would show up in the differences built on this value.
    v.costSumBase = core::RoundToDecimals(2, v.costSumBase);
    v.accounts = m.accountRows();
    if (receipt_ && !receipt_->table.isEmpty()) {
        // The flag depends on the receipt having a table, not on rows in it: with an empty table
        // the advance is still subtracted from the amount to pay.
        v.deductionsOpen = true;
        db::Table t(m.workFolder(), receipt_->table);
        t.open(db::OpenMode::ReadOnly);
        // The fields are read by position, 1 for the text and 2 for the amount, so the column
        // order of this work table must stay as it is.
        for (t.first(); !t.eof(); t.next())
            v.deductions << qMakePair(t.fieldByPos(1).asString(), t.fieldByPos(2).asFloat());
        v.receiptAdvance = receipt_->advanceTotal;
    }
    return v;
}

void TPirkContainer::fill(const printforms::PrintSource *source) {
    // A source of another kind, or none, leaves the container as it is.
    const auto *s = dynamic_cast<const PurchaseInvoiceSource *>(source);
    if (!s) return;
    // Kept in a local variable because PurchaseFill stores only a reference to the values.
    const PurchaseContainerValues v = s->values();
    PurchaseFill(*this, v).run();
}

printforms::VariablesMenus purchaseInvoiceVariablesMenus() {
    return documents::InvoiceVariablesMenus(purchasePrintSide());
}

void registerPurchaseInvoicePrinting() { documents::RegisterInvoicePrinting(purchasePrintSide()); }

}  // namespace purchases

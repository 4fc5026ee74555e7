/*
 * Copies a stock movement, a write-off document or the write-off report into the numbered slots
 * and row values that print forms refer to. Each Kopijuoti tells its source by dynamic_cast;
 * shared company, department and goods values come from the fillers, while the document's own
 * values and totals are set here. The numbers are the contract: registerStockContainers offers
 * them under Lithuanian captions, so a number changed in a copy method must change in the menus
 * too. The filler's tables are opened before their values are set and closed afterwards.
 */
#include "stock/stock_containers.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "stock/movement_model.h"
#include "stock/stock_printouts.h"
#include "stock/reports/write_off_report.h"
#include "stock/write_off_model.h"

#include <QMap>

#include <cmath>
#include <optional>

namespace stock {

namespace {

using namespace ddf;

QString scT(const char *t) { return QString::fromLatin1(t); }

// The caption serves as the item's hint too; the account sub-menus below build their items
// directly because their hint differs.
printforms::VariableItem scVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

// The goods values a row needs beside the shared goods group.
struct GoodsPrintValues {
    // Tells a goods item that is missing from one whose prices and weights are zero.
    bool found = false;
    int vatCode = 0;
    double RKaina = 0, KainaSuPVM = 0, Svoris = 0, SvorisBrutto = 0;
    QString SvorioVienet;
};

// Read-only tables opened once for a whole copy, since each row may look up its goods, rate,
// project and object. Results are returned as copies, so a later lookup does not change them.
class PrintLookups {
public:
    explicit PrintLookups(const QString &folder)
        : goods_(folder, scT(prekes::table_)), vat_(folder, scT(pvm::table_)),
          projects_(folder, scT(projekt::table_)), objects_(folder, scT(objekt::table_)) {
        for (db::Table *t : {&goods_, &vat_, &projects_, &objects_})
            t->open(db::OpenMode::ReadOnly);
    }
    GoodsPrintValues goods(int code) {
        GoodsPrintValues g;
        if (!goods_.findKey({code}))
            return g;
        g.found = true;
        g.vatCode = int(goods_.field(prekes::PVMKodas).asInteger());
        g.RKaina = goods_.field(prekes::RKaina).asFloat();
        g.KainaSuPVM = goods_.field(prekes::KainaSuPVM).asFloat();
        g.Svoris = goods_.field(prekes::Svoris).asFloat();
        g.SvorisBrutto = goods_.field(prekes::SvorisBrutto).asFloat();
        g.SvorioVienet = goods_.field(prekes::SvorioVienet).asString();
        return g;
    }
    // The rate of the code; nothing when the code is not in PVM.DB.
    std::optional<double> rate(int code) {
        if (!vat_.findKey({code}))
            return std::nullopt;
        // The second rate counts only when the first is zero. If both are zero the result is a
        // rate of 0, which is different from no rate at all.
        const double first = vat_.field(pvm::PVMPr1).asFloat();
        return first != 0 ? first : vat_.field(pvm::PVMPr2).asFloat();
    }
    // An unknown code gives an empty text, so the printed row shows the code without a name.
    QString projectName(int code) { return projects_.findKey({code}) ? projects_.fieldByPos(1).asString() : QString(); }
    QString objectName(int code) { return objects_.findKey({code}) ? objects_.fieldByPos(1).asString() : QString(); }

private:
    db::Table goods_, vat_, projects_, objects_;
};

QString scWords(double amount) { return AmountWordsOf(amount); }

}  // namespace

// Only the derived side is rounded; the price given is returned unchanged. At a rate of 21 and two
// decimals, a net 10 gives the gross 10 + 2.10 = 12.10, and a gross 12.10 gives the net 12.10 -
// 12.10 * 21 / 121 = 10.00.
NetGross SalePriceWithVat(double price, double rate, bool pricesWithoutVat, int salePriceDecimals) {
    NetGross r{price, price};
    if (pricesWithoutVat)
        r.gross = core::RoundToDecimals(salePriceDecimals, price + price * rate * 0.01);
    else
        r.net = core::RoundToDecimals(salePriceDecimals, price - price * rate / (rate + 100));
    return r;
}

// ---------------------------------------------------------------- type 13

TAtsVidContainer::TAtsVidContainer() : Container(Kind::Detail) {}

// Sets the header slots first, then adds one row per movement line while gathering the totals, and
// sets the total slots last. A source of another type leaves the container untouched.
void TAtsVidContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *m = dynamic_cast<const MovementModel *>(source);
    if (!m)
        return;
    const core::CompanySettings &cs = core::companySettings();
    const DocFormats f = DocFormats::company();
    const QString folder = m->dataFolder();
    printforms::SetCompanyVariables(*this);
    printforms::VariableFillers fill(folder);
    fill.OpenClientVariablesTable();
    fill.OpenDepartmentVariablesTables();
    if (!m->clientText.trimmed().isEmpty())
        fill.SetSecondClientVariables(*this, m->clientText.trimmed().toInt());
    // A blank department is passed on as -1 rather than skipped, unlike the client above, so the
    // call is made in both cases.
    fill.SetDepartmentVariables(*this, m->senderText.trimmed().isEmpty() ? -1 : m->senderCode());
    fill.SetReceiverDepartmentVariables(*this, m->receiverText.trimmed().isEmpty() ? -1 : m->receiverCode());
    setSlot(105, m->numberText);
    setSlot(1, m->date);
    setSlot(26, m->senderText);
    setSlot(27, m->senderName);
    setSlot(28, m->receiverText);
    setSlot(29, m->receiverName);
    setSlot(30, m->comment);
    setSlot(114, m->orderText);
    fill.CloseClientVariablesTable();
    fill.CloseDepartmentVariablesTables();

    // The rows and the totals.
    fill.OpenGoodsVariablesTables();
    PrintLookups look(folder);
    db::Table stored(folder, scT(pvid2::table_));
    stored.open(db::OpenMode::ReadOnly);
    // The invoice lookup in the loop passes the document number, line number and goods code in
    // exactly this order.
    stored.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    // With the setting at 1 the line's sale price is taken as net and VAT is added to it;
    // otherwise it is taken as gross and VAT is taken out.
    const bool withoutVat = cs.VidinioPardKainaSuPVM == 1;
    // The sums run on unrounded products and are rounded only when the slots are set.
    double quantity = 0, physical = 0, net = 0, gross = 0, netto = 0, brutto = 0;
    int boxes = 0;
    for (const MovementLine &l : m->lines()) {
        printforms::TEilute &row = rows().AddRow();
        fill.AddGoodsValues(row, l.Kodas);
        const GoodsPrintValues g = look.goods(l.Kodas);
        NetGross price{g.RKaina, g.KainaSuPVM};
        // A sale price on the line replaces both prices of the goods table. Net and gross start
        // out equal and stay so when the goods' VAT code has no rate.
        if (l.PardKaina != 0) {
            row.AddValue(52, f.salePriceText(l.PardKaina));
            price = {l.PardKaina, l.PardKaina};
            if (const auto rate = look.rate(g.vatCode))
                price = SalePriceWithVat(l.PardKaina, *rate, withoutVat, f.lots.salePriceDecimals);
        }
        const double lineNet = l.Kiekis * price.net, lineGross = l.Kiekis * price.gross;
        row.AddValue(101, f.quantityText(l.Kiekis));
        row.AddValue(100, f.priceText(l.Kaina));
        row.AddValue(102, amountText(l.Suma));
        row.AddValue(103, amountText(lineNet));
        row.AddValue(104, amountText(lineGross));
        row.AddValue(116, f.salePriceText(price.net));
        row.AddValue(133, f.salePriceText(price.gross));
        // The same text goes to 117, offered as the expiry date, and to 120, offered as the number
        // of boxes.
        row.AddValue(117, l.GaliojaIki);
        row.AddValue(118, l.Pastaba);
        row.AddValue(120, l.GaliojaIki);
        row.AddValue(140, f.quantityText(l.FizinisKiekis));
        quantity += l.Kiekis;
        physical += l.FizinisKiekis;
        net += lineNet;
        gross += lineGross;
        // With the Dezes setting on, the field is read as a number of boxes; text that is no whole
        // number adds 0.
        if (cs.Dezes && !l.GaliojaIki.trimmed().isEmpty())
            boxes += l.GaliojaIki.trimmed().toInt();
        row.AddValue(58, f.weightText(l.Kiekis * g.Svoris));
        row.AddValue(59, f.weightText(l.Kiekis * g.SvorisBrutto));
        row.AddValue(57, g.SvorioVienet);
        // The purchase invoice of the stored line of this buffer line.
        QString invoice;
        // Needs a saved document and a saved line; the stored line must also have the same goods
        // code and be of type kPurchaseLots. Otherwise the value is printed blank. The lookup has
        // to stay ahead of the field reads, since it positions the table.
        if (m->number != 0 && l.EilNr != 0 && stored.findKey({m->number, l.EilNr, l.Kodas}) &&
            stored.field(pvid2::Dtipas).asInteger() == kPurchaseLots)
            invoice = stored.field(pvid2::FaktNr).asString();
        row.AddValue(132, invoice);
        // Code 0 means no project, and both values are then blank rather than "0"; the object
        // below works the same way.
        row.AddValue(142, l.Projekt ? QString::number(l.Projekt) : QString());
        row.AddValue(143, l.Projekt ? look.projectName(l.Projekt) : QString());
        row.AddValue(144, l.Objekt ? QString::number(l.Objekt) : QString());
        row.AddValue(145, l.Objekt ? look.objectName(l.Objekt) : QString());
        netto += l.Kiekis * g.Svoris;
        brutto += l.Kiekis * g.SvorisBrutto;
    }
    fill.CloseGoodsVariablesTables();
    setSlot(110, f.weightText(netto));
    setSlot(111, f.weightText(brutto));
    setSlot(112, amountText(net));
    setSlot(113, amountText(gross));
    // The VAT is the difference of the two rounded sums, so the printed figures add up. With net
    // 10.004 and gross 12.106 it is 12.11 - 10.00 = 2.11, whereas the raw difference 2.102 would
    // round to 2.10.
    setSlot(119, amountText(round2(gross) - round2(net)));
    setSlot(121, QString::number(boxes));
    setSlot(141, amountText(physical));
    setSlot(22, f.quantityText(quantity));
    setSlot(23, core::AmountInWords(QStringLiteral("."), QString(), quantity));
    setSlot(24, amountText(m->costTotal));
    // Rounded before it is spelled out, so that the words match the figures in 113.
    setSlot(115, scWords(round2(gross)));
    setSlot(25, scWords(round2(m->costTotal)));
}

// ---------------------------------------------------------------- type 14

TAtsNurContainer::TAtsNurContainer() : Container(Kind::Detail) {}

// Serves two sources: the report goes to KopijuotiPrekes2 and ends there, a write-off document
// goes on below. Anything else, a null source included, leaves the container unchanged.
void TAtsNurContainer::Kopijuoti(const printforms::PrintSource *source) {
    if (const auto *report = dynamic_cast<const StockWriteOffReport *>(source)) {
        KopijuotiPrekes2(*report);
        return;
    }
    const auto *m = dynamic_cast<const WriteOffModel *>(source);
    if (!m)
        return;
    printforms::SetCompanyVariables(*this);
    printforms::VariableFillers fill(m->dataFolder());
    fill.OpenDepartmentVariablesTables();
    fill.SetDepartmentVariables(*this, m->departmentCode());
    setSlot(33, m->numberText);
    setSlot(1, m->date);
    setSlot(132, core::DateToLithuanianText(core::DateTextToDate(m->date)));
    setSlot(26, m->departmentText);
    setSlot(27, m->departmentName);
    // The numbers are not consecutive because 31, 32 and 33 hold the kind, the comment and the
    // document number.
    const int memberSlots[] = {28, 29, 30, 34, 35};
    for (size_t i = 0; i < 5; ++i)
        setSlot(memberSlots[i], m->commissionNames[i]);
    setSlot(32, m->comment);
    static const char *const kinds[] = {"Atsargų nurašymas", "Inventorizacija", "Gamybos žaliavos", "Netekimai"};
    // Kinds count from 1. The bound keeps the index inside the four texts: kind 2 gives index 1,
    // kind 0 gives index 0 and kind 9 gives index 3.
    setSlot(31, QString::fromUtf8(kinds[qBound(1, m->kind, 4) - 1]));
    KopijuotiPrekes(*m, fill);
    KopijuotiSaskaitas(*m);
    fill.CloseDepartmentVariablesTables();
}

// Prints either the FIFO lots or the document's own lines, through one lambda that writes the
// common values and adds up the totals. The caller's filler is reused for the goods tables, which
// are opened and closed here.
void TAtsNurContainer::KopijuotiPrekes(const WriteOffModel &m, printforms::VariableFillers &fill) {
    const DocFormats f = DocFormats::company();
    fill.OpenGoodsVariablesTables();
    PrintLookups look(m.dataFolder());
    db::Table invoices(m.dataFolder(), scT(pirkim1::table_));
    invoices.open(db::OpenMode::ReadOnly);
    double quantity = 0, balanceQuantity = 0, countedQuantity = 0, amount = 0, balanceAmount = 0,
           countedAmount = 0, sale = 0, netto = 0, brutto = 0;

    // The values both kinds of row carry.
    struct Line {
        // Both calls of addLine fill this struct by position, so reordering the members would
        // silently swap quantities and amounts.
        int Kodas = 0;
        double Kaina = 0, Kiekis = 0, Likutis = 0, Suma = 0, FaktKiekis = 0, balanceAmount = 0;
        QString SasD, SasK;
    };
    // Returns the new row so that the document's lines can add their extra values to it.
    auto addLine = [&](const Line &l) -> printforms::TEilute & {
        printforms::TEilute &row = rows().AddRow();
        fill.AddGoodsValues(row, l.Kodas);
        const GoodsPrintValues g = look.goods(l.Kodas);
        row.AddValue(100, f.priceText(l.Kaina));
        row.AddValue(101, f.quantityText(l.Kiekis));
        row.AddValue(102, f.quantityText(l.Likutis));
        row.AddValue(103, amountText(l.Suma));
        row.AddValue(104, l.SasD);
        row.AddValue(116, amountText(l.balanceAmount));
        row.AddValue(117, f.quantityText(l.FaktKiekis));
        row.AddValue(118, amountText(l.FaktKiekis * l.Kaina));
        // A code missing from the goods table has no weight and no sale price.
        if (g.found) {
            row.AddValue(57, g.SvorioVienet);
            row.AddValue(58, f.weightText(l.Kiekis * g.Svoris));
            row.AddValue(59, f.weightText(l.Kiekis * g.SvorisBrutto));
            row.AddValue(112, f.salePriceText(g.RKaina));
            row.AddValue(115, amountText(g.RKaina * l.Kiekis));
        }
        row.AddValue(131, amountText(l.Kaina));
        row.AddValue(133, l.SasK);
        quantity += l.Kiekis;
        balanceQuantity += l.Likutis;
        countedQuantity += l.FaktKiekis;
        // A missing goods item has a zero price and zero weights, so it adds nothing to the sale
        // and weight totals.
        sale += g.RKaina * l.Kiekis;
        balanceAmount += l.balanceAmount;
        // Rounded per row, unlike the other sums, so the total equals the sum of the rounded row
        // amounts: three rows of 1.004 give 3.00, not 3.012.
        countedAmount += core::RoundToDecimals(2, l.FaktKiekis * l.Kaina);
        netto += g.Svoris * l.Kiekis;
        brutto += g.SvorisBrutto * l.Kiekis;
        return row;
    };

    // The lots are printed only when the FIFO page was shown and has lines; otherwise the
    // document's own lines are used.
    const QList<FifoLine> lots = m.fifoPageShown ? m.fifoLines() : QList<FifoLine>();
    if (!lots.isEmpty()) {
        for (const FifoLine &l : lots) {
            // A lot's balance amount is its price times its quantity, where a document line brings
            // LikSuma. A quantity not counted prints as 0.
            addLine({l.Kodas, l.Kaina, l.Kiekis, l.Likutis, l.Suma, l.FaktKiekis.value_or(0), l.Kaina * l.Kiekis,
                     l.SasD, l.SasK});
            amount += l.Suma;
        }
    } else {
        // Here the total is the model's own, while for lots it is summed from their amounts.
        amount = m.totalAmount;
        for (const WriteOffLine &l : m.lines()) {
            printforms::TEilute &row = addLine({l.Kodas, l.Kaina, l.Kiekis, l.Likutis, l.Suma,
                                                l.FaktKiekis.value_or(0), l.LikSuma, l.SasD, l.SasK});
            row.AddValue(125, l.Turinys);
            row.AddValue(126, l.Projekt ? QString::number(l.Projekt) : QString());
            row.AddValue(127, l.Projekt ? look.projectName(l.Projekt) : QString());
            row.AddValue(128, l.Objekt ? QString::number(l.Objekt) : QString());
            row.AddValue(129, l.Objekt ? look.objectName(l.Objekt) : QString());
            // The purchase invoice's supplier number, or the text kept.
            const QString invoice = l.FaktNr.trimmed();
            // A blank invoice sets no value 182 at all.
            if (!invoice.isEmpty()) {
                bool ok = false;
                const int number = invoice.toInt(&ok);
                // Text that is no whole number ends the whole copy with an error, after earlier
                // rows have already been added.
                if (!ok)
                    throw core::ConvertError(
                        QStringLiteral("'%1' is not a valid integer value").arg(invoice).toStdString());
                // An invoice found in the table prints its supplier number; a number not found
                // prints as it was kept on the line.
                row.AddValue(182, invoices.findKey({number}) ? invoices.field(pirkim1::TFaktNr).asString() : l.FaktNr);
            }
        }
    }
    fill.CloseGoodsVariablesTables();
    setSlot(110, f.weightText(netto));
    setSlot(111, f.weightText(brutto));
    setSlot(113, amountText(sale));
    setSlot(114, scWords(round2(sale)));
    setSlot(119, amountText(balanceAmount));
    setSlot(120, scWords(round2(balanceAmount)));
    setSlot(121, amountText(countedAmount));
    setSlot(122, scWords(round2(countedAmount)));
    setSlot(123, f.quantityText(balanceQuantity));
    setSlot(124, f.quantityText(countedQuantity));
    setSlot(22, f.quantityText(quantity));
    setSlot(23, core::AmountInWords(QStringLiteral("."), QString(), quantity));
    setSlot(24, amountText(amount));
    setSlot(25, scWords(round2(amount)));
}

// Sums the rows per account first, so an account is placed once a side however many rows it has.
// The map sorts the accounts as text, so "10" comes before "2", and that order decides which
// accounts get a slot of their own.
void TAtsNurContainer::KopijuotiSaskaitas(const WriteOffModel &m) {
    // The account summary grouped by its account, in the account's order.
    QMap<QString, std::pair<double, double>> sums;
    for (const AccountSumRow &r : m.accountRows()) {
        auto &s = sums[r.Bsask];
        s.first += r.Dsuma;
        s.second += r.Ksuma;
    }
    // Five slots a side; the fifth holds the fifth and every later account.
    auto place = [this](int accountSlot, int sumSlot, int &count, double &overflow, const QString &account,
                        double sum) {
        // A sum of less than a cent counts as zero and takes up no slot, so an account with debits
        // only does not appear on the credit side.
        if (std::abs(sum) <= 0.009)
            return;
        ++count;
        if (count <= 5) {
            setSlot(accountSlot + count - 1, account);
            setSlot(sumSlot + count - 1, amountText(sum));
            // The fifth sum is kept as a number, since the sums of later accounts are added to it.
            if (count == 5)
                overflow = sum;
            return;
        }
        // From the sixth account on, the fifth pair of slots is shared. If the fifth sum is 30.00
        // and the sixth 12.50, the account slot holds both codes joined by a semicolon and the sum
        // slot shows 42.50.
        setSlot(accountSlot + 4, slot(accountSlot + 4) + QLatin1Char(';') + account);
        overflow += sum;
        setSlot(sumSlot + 4, amountText(overflow));
    };
    // Each side has its own count and overflow, so the same account may stand at different places
    // on the debit and the credit side.
    int debits = 0, credits = 0;
    double debitOverflow = 0, creditOverflow = 0;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        place(162, 167, debits, debitOverflow, it.key(), it.value().first);
        place(172, 177, credits, creditOverflow, it.key(), it.value().second);
    }
}

// Prints the report instead of a document: the texts come from the report's cells, weights and
// sale prices are looked up, and the grand totals come from the report's fields. Calculate must
// have run before, or there are no rows to print.
void TAtsNurContainer::KopijuotiPrekes2(const StockWriteOffReport &report) {
    const DocFormats f = DocFormats::company();
    const WriteOffReportParams &p = report.params();
    printforms::SetCompanyVariables(*this);
    printforms::VariableFillers fill(p.dataFolder);
    fill.OpenDepartmentVariablesTables();
    // The start of the typed department range, which is 0 when none was typed or the text is no
    // number.
    fill.SetDepartmentVariables(*this, report.departmentFrom);
    fill.CloseDepartmentVariablesTables();
    setSlot(1, p.periodEnd);
    setSlot(130, p.periodStart);
    // For the report, 162 holds the account label, where a document puts its first debit account.
    setSlot(162, report.LabelSaskaita);
    {
        db::Table projects(p.dataFolder, scT(projekt::table_)), objects(p.dataFolder, scT(objekt::table_));
        projects.open(db::OpenMode::ReadOnly);
        objects.open(db::OpenMode::ReadOnly);
        // A project or object found replaces what the department put there.
        if (!report.projectCode.isEmpty() && projects.findKey({report.projectCode.toInt()}))
            setSlot(183, report.projectCode + QStringLiteral("  ") + projects.fieldByPos(1).asString());
        // An empty code, as after a typed list or range, or a code not found leaves the slot as it
        // was.
        if (!report.objectCode.isEmpty() && objects.findKey({report.objectCode.toInt()}))
            setSlot(184, report.objectCode + QStringLiteral("  ") + objects.fieldByPos(1).asString());
    }
    fill.OpenGoodsVariablesTables();
    PrintLookups look(p.dataFolder);
    double netto = 0, brutto = 0, sale = 0;
    for (const WriteOffRow &r : report.rows()) {
        // The totals row is not printed as a row; its figures go to the slots after the loop. A
        // cancelled report has no such row, and the loop then ends with the last row there is.
        if (r.kind == WriteOffRowKind::Totals)
            break;
        printforms::TEilute &row = rows().AddRow();
        if (!r.cells.value(3).trimmed().isEmpty()) {
            bool ok = false;
            const int code = r.cells.value(0).trimmed().toInt(&ok);
            fill.AddGoodsValues(row, ok ? code : -1);
            const GoodsPrintValues g = ok ? look.goods(code) : GoodsPrintValues{};
            if (g.found) {
                row.AddValue(57, g.SvorioVienet);
                row.AddValue(58, f.weightText(r.quantity * g.Svoris));
                row.AddValue(59, f.weightText(r.quantity * g.SvorisBrutto));
                row.AddValue(112, f.salePriceText(g.RKaina));
                row.AddValue(115, amountText(g.RKaina * r.quantity));
                netto += r.quantity * g.Svoris;
                brutto += r.quantity * g.SvorisBrutto;
                sale += g.RKaina * r.quantity;
            }
        } else {
            // Group headings, subtotals and empty rows have no price cell, so their first two
            // texts are copied as they stand and no goods are looked up.
            row.AddValue(40, r.cells.value(0).trimmed());
            row.AddValue(41, r.cells.value(1).trimmed());
        }
        // The report's own texts are printed without their padding, so the form shows the same
        // rounding as the grid.
        row.AddValue(100, r.cells.value(3).trimmed());
        row.AddValue(101, r.cells.value(4).trimmed());
        row.AddValue(103, r.cells.value(5).trimmed());
    }
    fill.CloseGoodsVariablesTables();
    setSlot(24, amountText(report.totalAmount));
    setSlot(25, scWords(round2(report.totalAmount)));
    setSlot(22, f.quantityText(report.totalQuantity));
    setSlot(23, core::AmountInWords(QStringLiteral("."), QString(), report.totalQuantity));
    // A code missing from the goods table is left out of the weights and the sale value, though
    // its cost stays in the report's total.
    setSlot(110, f.weightText(netto));
    setSlot(111, f.weightText(brutto));
    setSlot(113, amountText(sale));
    setSlot(114, scWords(round2(sale)));
}

// ---------------------------------------------------------------- registration

void registerStockContainers() {
    // The factory makes a new container at each call, so slots and rows do not carry over from one
    // to the next.
    printforms::RegisterContainer(kMovementDocumentType, [] { return std::make_unique<TAtsVidContainer>(); });
    // One container type serves both the write-off document and the report; Kopijuoti tells them
    // apart.
    printforms::RegisterContainer(kWriteOffDocumentType, [] { return std::make_unique<TAtsNurContainer>(); });
    printforms::VariablesMenus movement;
    // These numbers must match the setSlot calls of TAtsVidContainer::Kopijuoti, just as the row
    // items below must match its AddValue calls.
    movement.header = {
        scVariable("Numeris", 105),          scVariable("Data", 1),
        scVariable("Bendras kiekis", 22),    scVariable("Bendras kiekis žodžiais", 23),
        scVariable("Bendra suma", 24),       scVariable("Bendra suma žodžiais", 25),
        scVariable("Siuntėjo kodas", 26),    scVariable("Siuntėjo pavadinimas", 27),
        scVariable("Gavėjo kodas", 28),      scVariable("Gavėjo pavadinimas", 29),
        scVariable("Komentaras", 30),        scVariable("Iš viso svoris netto", 110),
        scVariable("Iš viso svoris brutto", 111),
        scVariable("Bendra suma p.pardavimo kaina be PVM", 112),
        scVariable("Bendra suma p.pardav.kaina su PVM", 113),
        scVariable("Užsakymo numeris", 114),
        scVariable("Bendra suma p.pard.kaina žodžiais", 115),
        scVariable("PVM suma", 119),         scVariable("Dėžių skaičius iš viso", 121),
        scVariable("Bendras fizinis kiekis", 141)};
    // The four shared groups go in at rising positions ahead of the document's own items, so the
    // order of these calls has to stay.
    printforms::InsertSharedGroup(movement.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(movement.header, 1, printforms::SharedGroup::SecondBuyer);
    printforms::InsertSharedGroup(movement.header, 2, printforms::SharedGroup::Department);
    printforms::InsertSharedGroup(movement.header, 3, printforms::SharedGroup::ReceiverDepartment);
    movement.rows = {scVariable("Kiekis", 101),
                     scVariable("Savikaina", 100),
                     scVariable("Suma", 102),
                     scVariable("Suma p.pardavimo kaina be PVM", 103),
                     scVariable("Suma p.pardavimo kaina su PVM", 104),
                     scVariable("Pardavimo kaina be PVM", 116),
                     scVariable("Pardavimo kaina su PVM", 133),
                     scVariable("Galiojimo data", 117),
                     scVariable("Pastaba", 118),
                     scVariable("Dėžių skaičius", 120),
                     scVariable("Fizinis kiekis", 140),
                     scVariable("Pirkimo faktūros nr.", 132),
                     scVariable("Projektas", 142),
                     scVariable("Projekto pavadinimas", 143),
                     scVariable("Objektas", 144),
                     scVariable("Objekto pavadinimas", 145)};
    printforms::InsertSharedGroup(movement.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kMovementDocumentType, movement);

    printforms::VariablesMenus writeOff;
    // One menu for both sources, though each fills only a part: 130 is set here for the report,
    // and 26 to 35 for a document.
    writeOff.header = {scVariable("Numeris", 33),
                       scVariable("Sutrumpinta data", 1),
                       scVariable("Pilna data", 132),
                       scVariable("Laikotarpio pradžios data", 130),
                       scVariable("Bendras kiekis", 22),
                       scVariable("Bendras kiekis žodžiais", 23),
                       scVariable("Bendra suma", 24),
                       scVariable("Bendra suma žodžiais", 25),
                       scVariable("Padalinio kodas", 26),
                       scVariable("Padalinio pavadinimas", 27),
                       scVariable("Komisijos narys 1", 28),
                       scVariable("Komisijos narys 2", 29),
                       scVariable("Komisijos narys 3", 30),
                       scVariable("Komisijos narys 4", 34),
                       scVariable("Komisijos narys 5", 35),
                       scVariable("Nurašymo tipas", 31),
                       scVariable("Komentaras", 32),
                       scVariable("Iš viso svoris netto", 110),
                       scVariable("Iš viso svoris brutto", 111),
                       scVariable("Bendra suma p.pard.kaina", 113),
                       scVariable("Bendra suma p.pard.kaina žodžiais", 114),
                       scVariable("Bendras likučio kiekis", 123),
                       scVariable("Bendra likučio suma", 119),
                       scVariable("Bendra likučio suma žodžiais", 120),
                       scVariable("Bendras faktinio likučio kiekis", 124),
                       scVariable("Bendra faktinio likučio suma", 121),
                       scVariable("Bendra faktinio likučio suma žodžiais", 122)};
    // The account sub-menus: the hint names the sub-menu.
    for (const auto &[submenu, first] : {std::pair{"Debeto sąskaitos", 162}, std::pair{"Kredito sąskaitos", 172}}) {
        const QString group = QString::fromUtf8(submenu) + QStringLiteral(": ");
        for (int i = 0; i < 10; ++i) {
            // The first five items are accounts, the next five their sums: on the debit side i = 7
            // gives "Suma3" with number 169. The starts 162 and 172 must agree with those in
            // KopijuotiSaskaitas.
            const QString c = QString::fromUtf8(i < 5 ? "Sąskaita" : "Suma") + QString::number(i % 5 + 1);
            writeOff.header << printforms::VariableItem{c, group + c, first + i};
        }
    }
    // For the report, these take the project and object when a single code was typed and found.
    writeOff.header << scVariable("Projektas", 183) << scVariable("Objektas", 184);
    printforms::InsertSharedGroup(writeOff.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(writeOff.header, 1, printforms::SharedGroup::Department);
    // Not each row carries all of these: 125 to 129 and 182 are set for document lines only, and
    // 112 and 115 need a goods item that was found.
    writeOff.rows = {scVariable("Kaina", 100),
                     scVariable("Kiekis", 101),
                     scVariable("Suma", 103),
                     scVariable("Likutis", 102),
                     scVariable("Likučio suma", 116),
                     scVariable("Faktinis likutis", 117),
                     scVariable("Faktinio likučio suma", 118),
                     scVariable("Debeto sąskaita", 104),
                     scVariable("Kredito sąskaita", 133),
                     scVariable("Pardavimo kaina", 112),
                     scVariable("Suma p.pardav. kaina", 115),
                     scVariable("Priežastis", 125),
                     scVariable("Projekto kodas", 126),
                     scVariable("Projekto pavadinimas", 127),
                     scVariable("Objekto kodas", 128),
                     scVariable("Objekto pavadinimas", 129),
                     scVariable("Kaina (du ženklai po kablelio)", 131),
                     scVariable("Pirkimo faktūros nr.", 182)};
    printforms::InsertSharedGroup(writeOff.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kWriteOffDocumentType, writeOff);
}

}  // namespace stock

// The two sales-invoice fills: the open invoice (kind 0) and a stored one
// read from pard1/pard2 (kind 14).
#include "sales/container/fill_common.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/word_handover.h"
#include "ddf/names.h"
#include "debts/client_debt.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "sales/invoice/stored_invoice.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace sales::fill {

namespace {

// The row as the word exporter takes it: slot i at i - 1, later pairs
// replacing earlier ones.
QStringList wordRow(const printforms::TEilute &row) {
    QStringList cells;
    // Every cell is laid out first, so the list always has kWordDetailSlots entries and a slot the
    // row lacks stays an empty text instead of shifting the later ones.
    for (int i = 0; i < core::kWordDetailSlots; ++i)
        cells << QString();
    for (const auto &[slot, text] : row.pairs())
        if (slot >= 1 && slot <= core::kWordDetailSlots)
            cells[slot - 1] = text;
    return cells;
}

// Slots 141 and 149 from the contract of the number (sales contracts).
void contractSlots(Fill &f, const QString &numberText) {
    const QString table = QStringLiteral("sutart1.db");
    // A folder without the contracts table is normal here: both slots keep what they had, and so
    // they do for a text that is no number or a number not found.
    if (!db::Folder::tableExists(f.folder, table))
        return;
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    // The whole trimmed text must be a number: " 15 " looks up contract 15, while "15/2" fails the
    // conversion and ends the look-up.
    if (!ok)
        return;
    db::Query q(f.folder);
    q.prepare(QStringLiteral("SELECT SutNumeris, Data FROM %1 WHERE Paskutinis = 1 AND Numeris = ? AND PirkPard = 0")
                  .arg(db::Folder::sqlName(f.folder, table)));
    q.bind(1, number);
    q.exec();
    // One row is read at most; should several match, the first the query returns gives both
    // values.
    if (q.eof())
        return;
    f.c.setSlot(141, q.value(0).toString());
    f.c.setSlot(149, q.value(1).toString());
}

}  // namespace

// Prints the invoice as the window holds it: most totals come ready in v, while the rows,
// surcharges, costs and interest are worked out here. The general slots are written first, then
// the rows, then the totals that depend on them. Client type 11 and the surcharge mode afterwards
// overwrite some of those totals, so the order of the writes decides what prints. Each printed row
// and, at the end, all slots also go to the Word export.
void FillFromInvoiceWindow(Fill &f, const OpenInvoiceValues &v) {
    printforms::Container &c = f.c;
    const core::CompanySettings &s = core::companySettings();
    const documents::DocumentHeader &h = v.document.header;
    const bool surchargeMode = s.company.AntkPozymis == 1;
    const int numberLength = documentNumberLength(f.folder);
    if (!h.contract.trimmed().isEmpty())
        contractSlots(f, h.contract);
    const Words words = wordsByCode(f.folder, h.currency);
    const Words base = baseWords();
    // Must be set before the rows: lineVat and clientType work with the fill's client, and the
    // type is loaded only once, at the first call.
    f.clientCode = h.client;
    f.fillers.SetBuyerVariables(c, f.clientCode);
    printforms::SetCompanyBankVariables(c, v.bankIndex);

    debts::ClientDebt debt;
    const QString debtDate = debts::DebtDate(h.date);
    // With SKOLOSM off no query runs and debt keeps its initial values, which the debt and payout
    // slots below then print.
    if (s.SKOLOSM) {
        debts::ClientDebtQuery q;
        q.dataFolder = f.folder;
        q.client = f.clientCode;
        // The payout in slot 143 adds this invoice's gross to the debt, so the invoice itself is
        // left out of the query; otherwise it would count twice.
        q.skipInvoice = h.number;
        q.debtDate = debtDate;
        q.receipts = debts::ClientDebtQuery::Receipts::UpToLimit;
        q.receiptLimit = h.date;
        debt = debts::ComputeClientDebt(q);
    }
    setDates(c, h.date);
    if (!h.clientDepartment.trimmed().isEmpty())
        f.clientDepartment(f.clientCode, h.clientDepartment);

    setHeaderTexts(c, QString::number(h.number), QString::number(h.department), h.departmentName, h.contact,
                   h.ourPerson, h.comment);
    c.setSlot(32, v.document.paymentText);
    c.setSlot(116, h.agentName);
    c.setSlot(127, v.discountPercent);
    setRegisterSlots(c, h, numberLength);
    c.setSlot(259, h.order);
    c.setSlot(31, v.currencySign);
    c.setSlot(30, money(v.vat));
    c.setSlot(132, money(v.baseNet));
    c.setSlot(133, money(v.baseVat));
    c.setSlot(134, money(v.baseGross));
    c.setSlot(135, base.lt(v.baseGross));
    // In the surcharge mode the header's discount is not part of the base amounts, so it is added
    // to the euro net, the euro remainder and the payout. With baseNet 100 and a discount of 5,
    // slot 252 converts 105; slots 253 and 254 stay without it.
    const double onTop = surchargeMode ? h.discount : 0;
    c.setSlot(252, euroMoney(v.baseNet + onTop));
    c.setSlot(253, euroMoney(v.baseVat));
    c.setSlot(254, euroMoney(v.baseGross));
    c.setSlot(255, euroMoney(v.baseGross - h.advance + onTop));
    c.setSlot(60, v.carrierText);
    // The six cargo texts fill slots 61 to 66 in order.
    for (int i = 0; i < 6; ++i)
        c.setSlot(61 + i, v.cargo[size_t(i)]);
    const Driver driver = findDriver(f.folder, h.driver);
    if (driver.found)
        c.setSlot(177, driver.personalCode);
    c.setSlot(236, h.contract);
    double invoiceTotal = v.gross;
    // Taken before the interest comes off invoiceTotal, so the sum to pay still includes it. Gross
    // 121, interest 10 and advance 21 give 111 in slot 69 but 100 in slot 85.
    const double toPay = v.gross - h.advance;

    // The codes are gathered over all lines first, so that names and rates are fetched once per
    // set and not once per line.
    QSet<int> projects, objects, departments, vatCodes;
    for (const documents::DocumentLine &l : v.document.lines) {
        projects << l.project;
        objects << l.object;
        departments << l.department;
        vatCodes << l.vatCode;
    }
    const LineNames names = lineNames(f.folder, projects, objects, departments);
    f.rates = vatRates(f.folder, vatCodes);

    // Comes before the row loop, which writes its pages into this export.
    core::CreateWordExportIni();
    QList<documents::DocumentLine> lines = v.document.lines;
    // Group subtotals need the lines of one group side by side. The sort works on a copy, as v is
    // const, and is stable, so lines keep their entered order within a group.
    if (v.groupSums)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const documents::DocumentLine &a, const documents::DocumentLine &b) { return a.group < b.group; });
    const bool language = !v.languageNumber.trimmed().isEmpty();
    // With zeroAmounts on, an amount under a cent either way leaves its slot out of the row: 0.009
    // is skipped, 0.01 prints. With it off nothing is skipped.
    const auto zero = [&](double x) { return v.zeroAmounts && std::fabs(x) < 0.01; };
    double interest = 0, groupSum = 0, unitWeights = 0, quantities = 0, surcharges = 0, costs = 0;
    double recomputedGross = 0;
    int boxes = 0, rowCount = 0;
    QString lastGroupName;
    // Closes a group with a row of its own, holding just the name and the net sum, and restarts
    // the sum. The name is the last non-empty slot 68 seen. Such a row is neither counted in
    // rowCount nor sent to the Word export.
    const auto subtotal = [&] {
        printforms::TEilute &row = c.rows().AddRow();
        row.AddValue(41, lastGroupName);
        row.AddValue(92, money(groupSum));
        groupSum = 0;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const documents::DocumentLine &l = lines.at(i);
        // Has to stand before the "D" test. If a new group opened with a "D" line and that line
        // were skipped first, the next line would match its predecessor's group and the two
        // groups' sums would run together.
        if (v.groupSums && i > 0 && l.group != lines.at(i - 1).group)
            subtotal();
        // A "D" line is interest: it gives no row, quantity or cost, and its amount is only
        // collected, to be taken off the invoice total after the loop.
        if (l.writeOffMark == QLatin1String("D")) {
            interest += l.amountDocument;
            continue;
        }
        printforms::TEilute &row = f.startRow(l.goods);
        if (!row.GetValue(68).isEmpty())
            lastGroupName = row.GetValue(68);
        unitWeights += Fill::unitWeight(row);
        quantities += l.quantity;
        // In the other language the line's own name replaces slot 41; otherwise that slot keeps
        // what startRow put there. Slot 235 carries the name in both cases.
        if (language) {
            row.AddValue(41, l.nameOther);
            row.AddValue(44, l.unitOther);
            row.AddValue(235, l.nameOther);
        } else {
            row.AddValue(235, l.name);
            row.AddValue(44, l.unit);
        }
        row.AddValue(94, QString::number(l.percent));
        CurrentLine cur = currentLine(l.amountDocument, l.quantity, l.priceDocument);
        // Guards the divisions by quantity below. A line without quantity prints no prices or VAT,
        // yet its amount still reaches slot 92, the group sum and the surcharge.
        if (l.quantity != 0) {
            row.AddValue(86, fmt(l.quantity, s.quantityFormat));
            // cur is passed by reference and may be changed here, so its price, net and
            // vatIncluded are read only after this call.
            double vat = f.lineVat(cur, row, l.vatCode, l.amountDocument);
            row.AddValue(87, fmt(cur.price, s.salePriceFormat));
            row.AddValue(168, money(cur.price));
            double gross = cur.net + vat;
            // The price with VAT is the entered price when that already includes VAT, else the
            // gross per unit, rounded. Gross 121 for 3 units with Pard_Kain at 2 gives 40.33.
            const double priceVat =
                cur.vatIncluded ? l.priceDocument : core::RoundToDecimals(s.company.Pard_Kain, gross / l.quantity);
            // For client type 11 the row must equal quantity times the rounded price, so gross and
            // VAT are rebuilt from it. Net 100, VAT 21 and 3 units at 40.33 give gross 120.99 and
            // VAT 20.99; the net stays. The sum of these grosses replaces the invoice totals
            // further down.
            if (f.clientType() == 11) {
                gross = round2(l.quantity * priceVat);
                vat = gross - cur.net;
                recomputedGross += gross;
            }
            row.AddValue(90, money(vat));
            row.AddValue(93, money(gross));
            row.AddValue(88, fmt(priceVat, s.salePriceFormat));
            row.AddValue(169, money(priceVat));
            // The unit price with the line's percent applied: 10 at 5 percent prints 10.50, and a
            // negative percent lowers it.
            row.AddValue(102, fmt(l.priceDocument + l.priceDocument * l.percent * 0.01, s.salePriceFormat));
            row.AddValue(170, money(l.amountDocument / l.quantity));
            // These two convert amounts in the document currency, and euro() starts from the base
            // currency, so they print only when the document is in the base currency.
            if (h.currency == 0) {
                row.AddValue(256, fmt(euro(priceVat), s.salePriceFormat));
                row.AddValue(257, euroMoney(gross));
            }
        }
        groupSum += cur.net;
        if (!zero(cur.net))
            row.AddValue(92, money(cur.net));
        const double listSum = round2(l.priceDocument * l.quantity);
        if (!zero(listSum))
            row.AddValue(103, money(listSum));
        // In the surcharge mode it is the percent of the amount: 200 at 5 gives 10.00. Otherwise
        // it is the amount less the list sum: 3 units at 10 sold for 27 give -3.00. A percent
        // within 0.009 of zero counts as none there, so that rounding differences between the two
        // sums do not show up as a surcharge.
        const double surcharge = surchargeMode ? round2(l.amountDocument * l.percent * 0.01)
                                 : std::fabs(l.percent) <= 0.009 ? 0
                                                              : l.amountDocument - listSum;
        row.AddValue(89, QString::number(l.vatCode));
        row.AddValue(104, money(surcharge));
        addWeightsAndNotes(row, l.unitNetWeight, l.netWeight, l.unitGrossWeight, l.grossWeight, l.expiry, l.note);
        if (!zero(l.cost)) {
            row.AddValue(122, fmt(l.cost, s.purchasePriceFormat));
            row.AddValue(123, money(l.cost * l.quantity));
        }
        if (!zero(l.price))
            row.AddValue(130, fmt(l.price, s.salePriceFormat));
        if (!zero(l.amount)) {
            row.AddValue(131, money(l.amount));
            row.AddValue(232, money(l.amount + (surchargeMode ? surcharge : 0)));
        }
        surcharges += surcharge;
        // Each line is rounded before it is added: three lines of 0.334 make 0.99, not 1.00.
        costs += round2(l.cost * l.quantity);
        // With Dezes on, the expiry field serves as a box count: "12" prints in slot 128 and adds
        // 12 to slot 129.
        if (s.Dezes && !l.expiry.isEmpty()) {
            row.AddValue(128, l.expiry);
            boxes += intOf(l.expiry);  // not a whole number: counted as none
        }
        addProjectObject(row, names, l.project, l.object);
        row.AddValue(171, QString::number(l.department));
        if (names.departments.contains(l.department))
            row.AddValue(172, LineNames::of(names.departments, l.department));
        row.AddValue(237, QString::number(intOf(l.contract)));
        row.AddValue(250, fmt(euro(l.price), s.salePriceFormat));
        row.AddValue(251, euroMoney(l.amount));
        ++rowCount;
        // The export takes at most 99 rows, numbered from 1; later ones stay in the container
        // only. wordRow copies the values, so this has to follow the last AddValue of the row.
        if (rowCount <= 99)
            core::WriteContainerPageToWordIni(wordRow(row), rowCount);
    }
    invoiceTotal -= interest;
    // A subtotal is otherwise triggered by the next group's first line, so the last group is
    // closed here.
    if (v.groupSums && !lines.isEmpty())
        subtotal();

    const double netShown = v.gross - v.vat - interest;
    c.setSlot(84, money(netShown));
    c.setSlot(69, money(invoiceTotal));
    c.setSlot(71, words.lt(invoiceTotal));
    c.setSlot(112, words.en(invoiceTotal));
    if (h.advance != 0) {
        c.setSlot(70, money(h.advance));
        c.setSlot(183, v.document.advanceText);
    }
    // Nothing is written when the advance covers the invoice exactly. The two overrides below
    // write slots 85 and 34 without this test.
    if (toPay != 0) {
        c.setSlot(85, money(toPay));
        c.setSlot(34, words.lt(toPay));
    }
    c.setSlot(38, fmt(unitWeights, s.weightFormat));
    c.setSlot(72, fmt(quantities, s.quantityFormat));
    c.setSlot(81, fmt(v.netWeight, s.weightFormat));
    c.setSlot(82, fmt(v.grossWeight, s.weightFormat));
    c.setSlot(105, money(surcharges));
    // Outside the surcharge mode the net already contains the surcharges, so they are taken out to
    // give the net at list prices: 27 with surcharges of -3 prints 30.
    c.setSlot(106, money(v.net - (surchargeMode ? 0 : surcharges)));
    c.setSlot(120, money(v.baseNet - h.packaging - v.includedVat));
    c.setSlot(121, money(h.packaging));
    c.setSlot(124, money(costs));
    c.setSlot(125, words.lt(costs));
    c.setSlot(126, money(v.goodsWithVat));
    c.setSlot(129, QString::number(boxes));
    c.setSlot(142, money(debt.debt));
    // Term type "G" sets the invoice against the debt instead of adding it, and leaves slot 187
    // alone. Debt 100 and gross 121 give 221 normally and -21 for "G".
    if (h.term.type != QLatin1String("G")) {
        const double payout = debt.debt + v.baseGross + onTop;
        c.setSlot(143, money(payout));
        c.setSlot(187, base.lt(payout));
        c.setSlot(258, euroMoney(payout));
    } else {
        const double payout = debt.debt - v.baseGross;
        c.setSlot(143, money(payout));
        c.setSlot(258, euroMoney(payout));
    }
    c.setSlot(150, money(interest));
    c.setSlot(151, money(invoiceTotal + interest));
    c.setSlot(152, words.lt(invoiceTotal + interest));
    c.setSlot(226, words.lt(netShown));
    c.setSlot(227, v.document.dueDate);
    c.setSlot(228, v.rateText);
    c.setSlot(229, fmt(quantities, QStringLiteral("0")));
    c.setSlot(230, fmt(v.netWeight, QStringLiteral("0")));
    c.setSlot(231, fmt(v.grossWeight, QStringLiteral("0")));
    c.setSlot(234, debtDate);
    c.setSlot(233, money(debt.debtToDate));
    // Replaces the totals written above with the sum of the rebuilt row grosses, so that they
    // agree with the printed rows. Slots 151 and 152 keep the window's figures.
    if (f.clientType() == 11) {
        c.setSlot(30, money(v.vat));
        c.setSlot(84, money(recomputedGross - v.vat));
        c.setSlot(69, money(recomputedGross));
        c.setSlot(71, words.lt(recomputedGross));
        c.setSlot(112, words.en(recomputedGross));
        c.setSlot(85, money(recomputedGross - h.advance));
        c.setSlot(34, words.lt(recomputedGross - h.advance));
    }
    // Comes last and so wins for slots 84, 85 and 34 when the client is also of type 11; slots 69,
    // 71 and 112 then keep the rebuilt gross.
    if (surchargeMode) {
        c.setSlot(84, money(invoiceTotal - v.vat + h.discount));
        c.setSlot(85, money(toPay + h.discount));
        c.setSlot(34, words.lt(toPay + h.discount));
    }
    writeVatGroups(c, v.document.vatGroups, true);
    f.writeCommonRate();

    // Copies the finished container, so every setSlot has to come before it. Here slot i is entry
    // i, counted from 0, unlike the row cells, which start at slot 1.
    QStringList texts;
    for (int i = 0; i < printforms::kSlotCount; ++i)
        texts << c.slot(i);
    core::WriteTextsToWordIni(texts);
}

// Prints the invoice from its stored header and lines. Weights, surcharges, costs and VAT groups
// are summed from the lines during the row loop, while the total and its VAT come from the header.
// This fill writes nothing to the Word export.
void FillFromStoredInvoice(Fill &f, int invoiceNumber) {
    printforms::Container &c = f.c;
    const QString &folder = f.folder;
    const core::CompanySettings &s = core::companySettings();
    const bool surchargeMode = s.company.AntkPozymis == 1;
    const int numberLength = documentNumberLength(folder);

    // The header with its term, department and agent, the lines with their
    // goods, groups, texts and VAT codes: one read.
    const documents::DocumentView v = ReadStoredInvoice(folder, invoiceNumber);
    // An unknown number leaves the container and the fill as they were, since nothing is written
    // before this test.
    if (!v.found)
        return;
    const documents::DocumentHeader &h = v.header;
    const QString &date = h.date;
    const double suma = h.total;
    const double vatTotal = h.vat;
    const double advance = h.advance;
    const int client = h.client;

    const Words words = wordsByCode(folder, h.currency);
    const Words base = baseWords();
    setDates(c, date);
    c.setSlot(117, QString::number(invoiceNumber));
    c.setSlot(36, QString::number(h.department));
    if (!h.departmentName.isEmpty())
        c.setSlot(37, h.departmentName);
    c.setSlot(100, h.contact);
    c.setSlot(67, h.comment);
    c.setSlot(101, h.ourPerson);
    if (!h.agentName.isEmpty())
        c.setSlot(116, h.agentName);
    const Driver stored = findDriver(folder, h.driver.trimmed());
    if (stored.found) {
        c.setSlot(61, stored.vehicle);
        c.setSlot(62, stored.surname);
        c.setSlot(177, stored.personalCode);
    }
    setRegisterSlots(c, h, numberLength);
    // The stored total includes VAT, so the net is found by subtraction: 121 with VAT 21 prints
    // 100.
    c.setSlot(132, money(suma - vatTotal));
    c.setSlot(133, money(vatTotal));
    c.setSlot(30, money(vatTotal));
    c.setSlot(134, money(suma));
    c.setSlot(135, base.lt(suma));
    c.setSlot(228, QString::number(h.rate, 'f', 4));
    c.setSlot(259, h.order);
    c.setSlot(252, euroMoney(suma - vatTotal));
    c.setSlot(253, euroMoney(vatTotal));
    c.setSlot(254, euroMoney(suma));
    c.setSlot(255, euroMoney(suma - advance));
    if (advance != 0)
        c.setSlot(70, money(advance));
    const double toPay = suma - advance;
    if (toPay != 0) {
        c.setSlot(85, money(toPay));
        c.setSlot(34, words.lt(toPay));
    }
    if (h.prepaid != 1 && !v.dueDate.isEmpty())
        c.setSlot(227, v.dueDate);
    c.setSlot(236, h.contract);
    c.setSlot(32, v.paymentText);
    f.clientCode = client;
    f.fillers.SetBuyerVariables(c, client);
    // A department text that is no number, or 0, means no department. Slot 64 is then joined from
    // the buyer's slots, otherwise from the department's, so the call filling those slots has to
    // come before they are read back.
    const int tp = intOf(h.clientDepartment);
    if (tp != 0) {
        f.clientDepartment(client, QString::number(tp));
        c.setSlot(64, c.slot(109) + QStringLiteral("  ") + c.slot(110));
    } else {
        c.setSlot(64, c.slot(18) + QStringLiteral("  ") + c.slot(28) + QStringLiteral("  ") + c.slot(29));
    }

    debts::ClientDebt debt;
    const QString debtDate = debts::DebtDate(date);
    if (s.SKOLOSM) {
        debts::ClientDebtQuery q;
        q.dataFolder = folder;
        q.client = client;
        q.skipInvoice = invoiceNumber;
        q.debtDate = debtDate;
        // Unlike the open invoice, no receipt limit is set here: receipts are asked for without a
        // closing date.
        q.receipts = debts::ClientDebtQuery::Receipts::All;
        debt = debts::ComputeClientDebt(q);
    }

    QSet<int> projects, objects;
    for (const documents::DocumentLine &x : v.lines) {
        projects << x.project;
        objects << x.object;
        // The rates come with the lines, so no separate query is needed. They must be in place
        // before the row loop, where lineVat and vatGroupOf look them up; a code without a found
        // rate is not entered.
        if (x.vatRateFound)
            f.rates.insert(x.vatCode, PrintVatRate{x.vatRate.added, x.vatRate.contained, x.vatRate.name});
    }
    const LineNames names = lineNames(folder, projects, objects, {});
    // The first line's percent stands for the whole invoice; the test is needed because first()
    // requires a non-empty list.
    if (!v.lines.isEmpty())
        c.setSlot(127, money(v.lines.first().percent));

    // The five VAT groups a printout has room for.
    documents::VatTotals groups;
    double interest = 0, quantities = 0, weights = 0, grossWeights = 0, surcharges = 0, costs = 0;
    int boxes = 0;
    for (const documents::DocumentLine &x : v.lines) {
        // Interest lines are recognised by groupMark here. As in the open invoice they give no row
        // and come off the total later.
        if (x.groupMark == QLatin1String("D")) {
            interest += x.amount;
            continue;
        }
        printforms::TEilute &row = f.startRow(x.goods);
        CurrentLine cur = currentLine(x.amount, x.quantity, x.price);
        quantities += x.quantity;
        // The stored VAT holds only for a line without quantity, which still counts in its VAT
        // group. Other lines have it replaced by what lineVat works out.
        double lineVat = x.vat;
        if (x.quantity != 0) {
            row.AddValue(86, fmt(x.quantity, s.quantityFormat));
            row.AddValue(95, fmt(x.goodsWeight, s.weightFormat));
            row.AddValue(96, fmt(x.goodsWeight * x.quantity, s.weightFormat));
            row.AddValue(97, fmt(x.goodsGrossWeight, s.weightFormat));
            row.AddValue(98, fmt(x.goodsGrossWeight * x.quantity, s.weightFormat));
            weights += x.goodsWeight * x.quantity;
            grossWeights += x.goodsGrossWeight * x.quantity;
            lineVat = f.lineVat(cur, row, x.vatCode, x.amount);
            row.AddValue(87, fmt(cur.price, s.salePriceFormat));
            row.AddValue(168, money(cur.price));
            const double gross = lineVat + cur.net;
            const double priceVat = core::RoundToDecimals(s.company.Pard_Kain, gross / x.quantity);
            row.AddValue(90, money(lineVat));
            row.AddValue(93, money(gross));
            row.AddValue(88, fmt(priceVat, s.salePriceFormat));
            row.AddValue(169, money(priceVat));
            row.AddValue(102, fmt(x.amount / x.quantity, s.salePriceFormat));
            row.AddValue(170, money(x.amount / x.quantity));
            if (h.currency == 0) {
                row.AddValue(256, fmt(euro(priceVat), s.salePriceFormat));
                row.AddValue(257, euroMoney(gross));
            }
        }
        // Its VAT group; a sixth code finds none and is left out of them.
        if (documents::VatGroup *group = vatGroupOf(groups, x.vatCode, f.rates)) {
            // cur.net is taken after lineVat has run, so the taxable amount belongs with the VAT
            // added beside it.
            group->taxable += cur.net;
            group->vat += lineVat;
        }
        row.AddValue(92, money(cur.net));
        const double listSum = round2(x.price * x.quantity);
        row.AddValue(103, money(listSum));
        row.AddValue(94, QString::number(x.percent));
        const double surcharge = surchargeMode ? round2(x.amount * x.percent * 0.01)
                                 : std::fabs(x.percent) <= 0.009 ? 0
                                                                 : x.amount - listSum;
        row.AddValue(104, money(surcharge));
        row.AddValue(118, x.expiry);
        row.AddValue(122, fmt(x.cost, s.purchasePriceFormat));
        row.AddValue(123, money(x.cost * x.quantity));
        surcharges += surcharge;
        costs += round2(x.cost * x.quantity);
        if (s.Dezes && !x.expiry.isEmpty()) {
            row.AddValue(128, x.expiry);
            boxes += intOf(x.expiry);  // not a whole number: counted as none
        }
        addProjectObject(row, names, x.project, x.object);
        if (x.textNumber != 0)
            row.AddValue(119, x.goodsText);
        row.AddValue(237, QString::number(intOf(x.contract)));
        row.AddValue(250, fmt(euro(x.price), s.salePriceFormat));
        row.AddValue(251, euroMoney(cur.net));
    }
    // Slots 69, 71 and 112 show the total without interest and stay unwritten when it is zero.
    // toPay was taken from the full header total and still includes the interest.
    const double total = suma - interest;
    if (total != 0) {
        c.setSlot(69, money(total));
        c.setSlot(71, words.lt(total));
        c.setSlot(112, words.en(total));
    }
    c.setSlot(72, fmt(quantities, s.quantityFormat));
    c.setSlot(81, fmt(weights, s.weightFormat));
    c.setSlot(82, fmt(grossWeights, s.weightFormat));
    c.setSlot(105, money(surcharges));
    c.setSlot(229, fmt(quantities, QStringLiteral("0")));
    c.setSlot(230, fmt(weights, QStringLiteral("0")));
    c.setSlot(231, fmt(grossWeights, QStringLiteral("0")));
    c.setSlot(234, debtDate);
    c.setSlot(233, money(debt.debtToDate));
    // Total 121, VAT 21 and surcharges 5 print 105 in slot 84 and 100 in slot 106 in the surcharge
    // mode, where surcharges go on top. Otherwise they are part of the net, and the slots print
    // 100 and 95. Slots 85 and 34 are overwritten only in the first case.
    if (surchargeMode) {
        c.setSlot(84, money(total - vatTotal + surcharges));
        c.setSlot(106, money(total - vatTotal));
        c.setSlot(85, money(toPay + surcharges));
        c.setSlot(34, Words{base.sign, QStringLiteral("ct.")}.lt(toPay + surcharges));
    } else {
        c.setSlot(84, money(total - vatTotal));
        c.setSlot(106, money(total - vatTotal - surcharges));
    }
    c.setSlot(120, money(total - vatTotal));
    c.setSlot(124, money(costs));
    c.setSlot(125, words.lt(costs));
    c.setSlot(126, money(0));
    c.setSlot(129, QString::number(boxes));
    c.setSlot(150, money(interest));
    c.setSlot(151, money(total + interest));
    c.setSlot(152, words.lt(total + interest));
    c.setSlot(142, money(debt.debt));
    c.setSlot(226, words.lt(total - vatTotal - interest));
    if (h.term.type != QLatin1String("G")) {
        // Adding the interest back restores the header's total, so the payout is the earlier debt
        // plus the whole invoice.
        const double payout = debt.debt + total + interest;
        c.setSlot(143, money(payout));
        c.setSlot(187, words.lt(payout));
        c.setSlot(258, euroMoney(payout));
    } else {
        const double payout = debt.debt - total;
        c.setSlot(143, money(payout));
        c.setSlot(258, euroMoney(payout));
    }
    // Runs after the loop has filled the groups. The defaults apply: amounts keep their sign and
    // slots 206 to 217 are not repeated.
    writeVatGroups(c, groups.groups());
}

}  // namespace sales::fill

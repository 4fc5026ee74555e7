// The two sales-invoice fills: the open invoice (kind 0) and a stored one
// read from pard1/pard2 (kind 14).
#include "sales/container/fill_common.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/word_handover.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "sales/container/client_debt.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace sales::fill {

namespace {

// The row as the word exporter takes it: slot i at i - 1, later pairs
// replacing earlier ones.
QStringList wordRow(const printforms::TEilute &row) {
    QStringList cells;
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
    if (!db::Folder::tableExists(f.folder, table))
        return;
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    if (!ok)
        return;
    db::Query q(f.folder);
    q.prepare(QStringLiteral("SELECT SutNumeris, Data FROM %1 WHERE Paskutinis = 1 AND Numeris = ? AND PirkPard = 0")
                  .arg(db::Folder::sqlName(f.folder, table)));
    q.bind(1, number);
    q.exec();
    if (q.eof())
        return;
    f.c.setSlot(141, q.value(0).toString());
    f.c.setSlot(149, q.value(1).toString());
}

}  // namespace

void FillFromInvoiceWindow(Fill &f, const OpenInvoiceValues &v) {
    printforms::Container &c = f.c;
    const core::CompanySettings &s = core::companySettings();
    const bool surchargeMode = s.company.AntkPozymis == 1;
    const int numberLength = documentNumberLength(f.folder);
    if (!v.contractNumber.trimmed().isEmpty())
        contractSlots(f, v.contractNumber);
    const Words words = wordsByCode(f.folder, v.currencyCode);
    const Words base = baseWords();
    f.clientCode = intOf(v.clientText);
    f.fillers.SetBuyerVariables(c, f.clientCode);
    printforms::SetCompanyBankVariables(c, v.bankIndex);

    ClientDebt debt;
    const QString debtDate = DebtDate(v.date);
    if (s.SKOLOSM) {
        ClientDebtQuery q;
        q.dataFolder = f.folder;
        q.client = f.clientCode;
        q.skipInvoice = v.invoiceNumber;
        q.debtDate = debtDate;
        q.receipts = ClientDebtQuery::Receipts::UpToLimit;
        q.receiptLimit = v.date;
        debt = ComputeClientDebt(q);
    }
    setDates(c, v.date);
    if (!v.buyerDepartment.trimmed().isEmpty())
        f.clientDepartment(f.clientCode, v.buyerDepartment);

    setHeaderTexts(c, QString::number(v.invoiceNumber), v.departmentCode, v.departmentName, v.contact, v.ourPerson,
                   v.comment);
    c.setSlot(32, v.paymentConditions);
    c.setSlot(116, v.agentName);
    c.setSlot(127, v.discountPercent);
    setDocumentNumber(c, v.documentNumber, numberLength);
    c.setSlot(138, v.cashRegisterNr);
    c.setSlot(139, v.cashRegisterId);
    c.setSlot(140, v.receiptNr);
    c.setSlot(225, v.receiptDate);
    c.setSlot(184, v.paymentTerm);
    c.setSlot(259, v.orderNumber);
    c.setSlot(31, v.currencySign);
    c.setSlot(30, money(v.vat));
    c.setSlot(132, money(v.baseNet));
    c.setSlot(133, money(v.baseVat));
    c.setSlot(134, money(v.baseGross));
    c.setSlot(135, base.lt(v.baseGross));
    const double onTop = surchargeMode ? v.discount : 0;
    c.setSlot(252, euroMoney(v.baseNet + onTop));
    c.setSlot(253, euroMoney(v.baseVat));
    c.setSlot(254, euroMoney(v.baseGross));
    c.setSlot(255, euroMoney(v.baseGross - v.advancePaid + onTop));
    c.setSlot(60, v.carrierText);
    for (int i = 0; i < 6; ++i)
        c.setSlot(61 + i, v.cargo[size_t(i)]);
    const Driver driver = findDriver(f.folder, v.driverCode);
    if (driver.found)
        c.setSlot(177, driver.personalCode);
    c.setSlot(236, v.contractNumber);
    double invoiceTotal = v.gross;
    const double toPay = v.gross - v.advancePaid;

    QSet<int> projects, objects, departments, vatCodes;
    for (const OpenInvoiceLine &l : v.lines) {
        projects << l.Projekt;
        objects << l.Objekt;
        departments << l.Pkodas;
        vatCodes << l.Pvm;
    }
    const LineNames names = lineNames(f.folder, projects, objects, departments);
    f.rates = vatRates(f.folder, vatCodes);

    core::CreateWordExportIni();
    QList<OpenInvoiceLine> lines = v.lines;
    if (v.groupSums)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const OpenInvoiceLine &a, const OpenInvoiceLine &b) { return a.Grupe < b.Grupe; });
    const bool language = !v.languageNumber.trimmed().isEmpty();
    const auto zero = [&](double x) { return v.zeroAmounts && std::fabs(x) < 0.01; };
    double interest = 0, groupSum = 0, unitWeights = 0, quantities = 0, surcharges = 0, costs = 0;
    double recomputedGross = 0;
    int boxes = 0, rowCount = 0;
    QString lastGroupName;
    const auto subtotal = [&] {
        printforms::TEilute &row = c.rows().AddRow();
        row.AddValue(41, lastGroupName);
        row.AddValue(92, money(groupSum));
        groupSum = 0;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const OpenInvoiceLine &l = lines.at(i);
        if (v.groupSums && i > 0 && l.Grupe != lines.at(i - 1).Grupe)
            subtotal();
        if (l.Pnur == QLatin1String("D")) {
            interest += l.Suma;
            continue;
        }
        printforms::TEilute &row = f.startRow(l.Kodas);
        if (!row.GetValue(68).isEmpty())
            lastGroupName = row.GetValue(68);
        unitWeights += Fill::unitWeight(row);
        quantities += l.Kiekis;
        if (language) {
            row.AddValue(41, l.PavKitaKalba);
            row.AddValue(44, l.VntKitaKalba);
            row.AddValue(235, l.PavKitaKalba);
        } else {
            row.AddValue(235, l.Pavadinimas);
            row.AddValue(44, l.Vnt);
        }
        row.AddValue(94, QString::number(l.Proc));
        CurrentLine cur = currentLine(l.Suma, l.Kiekis, l.Kaina);
        if (l.Kiekis != 0) {
            row.AddValue(86, fmt(l.Kiekis, s.quantityFormat));
            double vat = f.lineVat(cur, row, l.Pvm, l.Suma);
            row.AddValue(87, fmt(cur.price, s.salePriceFormat));
            row.AddValue(168, money(cur.price));
            double gross = cur.net + vat;
            const double priceVat =
                cur.vatIncluded ? l.Kaina : core::RoundToDecimals(s.company.Pard_Kain, gross / l.Kiekis);
            if (f.clientType() == 11) {
                gross = round2(l.Kiekis * priceVat);
                vat = gross - cur.net;
                recomputedGross += gross;
            }
            row.AddValue(90, money(vat));
            row.AddValue(93, money(gross));
            row.AddValue(88, fmt(priceVat, s.salePriceFormat));
            row.AddValue(169, money(priceVat));
            row.AddValue(102, fmt(l.Kaina + l.Kaina * l.Proc * 0.01, s.salePriceFormat));
            row.AddValue(170, money(l.Suma / l.Kiekis));
            if (v.currencyCode == 0) {
                row.AddValue(256, fmt(euro(priceVat), s.salePriceFormat));
                row.AddValue(257, euroMoney(gross));
            }
        }
        groupSum += cur.net;
        if (!zero(cur.net))
            row.AddValue(92, money(cur.net));
        const double listSum = round2(l.Kaina * l.Kiekis);
        if (!zero(listSum))
            row.AddValue(103, money(listSum));
        const double surcharge = surchargeMode ? round2(l.Suma * l.Proc * 0.01)
                                 : std::fabs(l.Proc) <= 0.009 ? 0
                                                              : l.Suma - listSum;
        row.AddValue(89, QString::number(l.Pvm));
        row.AddValue(104, money(surcharge));
        addWeightsAndNotes(row, l.Netto1, l.Netto2, l.Brutto1, l.Brutto2, l.GaliojaIki, l.Pastaba);
        if (!zero(l.Savikaina)) {
            row.AddValue(122, fmt(l.Savikaina, s.purchasePriceFormat));
            row.AddValue(123, money(l.Savikaina * l.Kiekis));
        }
        if (!zero(l.KainLt))
            row.AddValue(130, fmt(l.KainLt, s.salePriceFormat));
        if (!zero(l.SumLt)) {
            row.AddValue(131, money(l.SumLt));
            row.AddValue(232, money(l.SumLt + (surchargeMode ? surcharge : 0)));
        }
        surcharges += surcharge;
        costs += round2(l.Savikaina * l.Kiekis);
        if (s.Dezes && !l.GaliojaIki.isEmpty()) {
            row.AddValue(128, l.GaliojaIki);
            boxes += intOf(l.GaliojaIki);  // not a whole number: counted as none
        }
        addProjectObject(row, names, l.Projekt, l.Objekt);
        row.AddValue(171, QString::number(l.Pkodas));
        if (names.departments.contains(l.Pkodas))
            row.AddValue(172, LineNames::of(names.departments, l.Pkodas));
        row.AddValue(237, QString::number(l.Sutartis));
        row.AddValue(250, fmt(euro(l.KainLt), s.salePriceFormat));
        row.AddValue(251, euroMoney(l.SumLt));
        ++rowCount;
        if (rowCount <= 99)
            core::WriteContainerPageToWordIni(wordRow(row), rowCount);
    }
    invoiceTotal -= interest;
    if (v.groupSums && !lines.isEmpty())
        subtotal();

    const double netShown = v.gross - v.vat - interest;
    c.setSlot(84, money(netShown));
    c.setSlot(69, money(invoiceTotal));
    c.setSlot(71, words.lt(invoiceTotal));
    c.setSlot(112, words.en(invoiceTotal));
    if (v.advancePaid != 0) {
        c.setSlot(70, money(v.advancePaid));
        c.setSlot(183, v.advanceDateText);
    }
    if (toPay != 0) {
        c.setSlot(85, money(toPay));
        c.setSlot(34, words.lt(toPay));
    }
    c.setSlot(38, fmt(unitWeights, s.weightFormat));
    c.setSlot(72, fmt(quantities, s.quantityFormat));
    c.setSlot(81, fmt(v.netWeight, s.weightFormat));
    c.setSlot(82, fmt(v.grossWeight, s.weightFormat));
    c.setSlot(105, money(surcharges));
    c.setSlot(106, money(v.net - (surchargeMode ? 0 : surcharges)));
    c.setSlot(120, money(v.baseNet - v.packaging - v.includedVat));
    c.setSlot(121, money(v.packaging));
    c.setSlot(124, money(costs));
    c.setSlot(125, words.lt(costs));
    c.setSlot(126, money(v.goodsWithVat));
    c.setSlot(129, QString::number(boxes));
    c.setSlot(142, money(debt.debt));
    if (v.termType != QLatin1String("G")) {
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
    c.setSlot(227, v.settlementDate);
    c.setSlot(228, v.rateText);
    c.setSlot(229, fmt(quantities, QStringLiteral("0")));
    c.setSlot(230, fmt(v.netWeight, QStringLiteral("0")));
    c.setSlot(231, fmt(v.grossWeight, QStringLiteral("0")));
    c.setSlot(234, debtDate);
    c.setSlot(233, money(debt.debtToDate));
    if (f.clientType() == 11) {
        c.setSlot(30, money(v.vat));
        c.setSlot(84, money(recomputedGross - v.vat));
        c.setSlot(69, money(recomputedGross));
        c.setSlot(71, words.lt(recomputedGross));
        c.setSlot(112, words.en(recomputedGross));
        c.setSlot(85, money(recomputedGross - v.advancePaid));
        c.setSlot(34, words.lt(recomputedGross - v.advancePaid));
    }
    if (surchargeMode) {
        c.setSlot(84, money(invoiceTotal - v.vat + v.discount));
        c.setSlot(85, money(toPay + v.discount));
        c.setSlot(34, words.lt(toPay + v.discount));
    }
    writeVatGroups(c, v.vatGroups, true);
    f.writeCommonRate();

    QStringList texts;
    for (int i = 0; i < printforms::kSlotCount; ++i)
        texts << c.slot(i);
    core::WriteTextsToWordIni(texts);
}

void FillFromStoredInvoice(Fill &f, int invoiceNumber) {
    printforms::Container &c = f.c;
    const QString &folder = f.folder;
    const core::CompanySettings &s = core::companySettings();
    const bool surchargeMode = s.company.AntkPozymis == 1;
    const int numberLength = documentNumberLength(folder);

    // The header with its payment term: one query.
    db::Query h(folder);
    h.prepare(QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, p.%6, p.%7, p.%8, p.%9, p.%10, p.%11, p.%12, "
                             "p.%13, p.%14, p.%15, p.%16, p.%17, p.%18, p.%19, p.%20, p.%21, p.%22, m.%23, m.%24, p.%29 "
                             "FROM %25 p LEFT JOIN %26 m ON m.%27 = p.%6 WHERE p.%28 = ?")
                  .arg(QLatin1String(ddf::pard1::FaktD), QLatin1String(ddf::pard1::PKodas),
                       QLatin1String(ddf::pard1::APard), QLatin1String(ddf::pard1::Tekstas),
                       QLatin1String(ddf::pard1::APirk), QLatin1String(ddf::pard1::MTerm),
                       QLatin1String(ddf::pard1::Agentas), QLatin1String(ddf::pard1::Vairuotojas),
                       QLatin1String(ddf::pard1::DokumentoNr))
                  .arg(QLatin1String(ddf::pard1::KasosNr), QLatin1String(ddf::pard1::KasosID),
                       QLatin1String(ddf::pard1::CekisNr), QLatin1String(ddf::pard1::CekisData),
                       QLatin1String(ddf::pard1::Suma), QLatin1String(ddf::pard1::PVMSu),
                       QLatin1String(ddf::pard1::Vkursas), QLatin1String(ddf::pard1::Uzsakymas),
                       QLatin1String(ddf::pard1::AvSuma), QLatin1String(ddf::pard1::VKodas))
                  .arg(QLatin1String(ddf::pard1::Avans), QLatin1String(ddf::pard1::Sutartis),
                       QLatin1String(ddf::pard1::TpKodas), QLatin1String(ddf::Mter::Tipas),
                       QLatin1String(ddf::Mter::Dienos), db::Folder::sqlName(folder, ddf::pard1::table_),
                       db::Folder::sqlName(folder, ddf::Mter::table_), keyColumn(folder, ddf::Mter::table_, ddf::Mter::Kodas),
                       keyColumn(folder, ddf::pard1::table_, ddf::pard1::FaktNr))
                  .arg(QLatin1String(ddf::pard1::TpPadalinys)));
    h.bind(1, invoiceNumber);
    h.exec();
    if (h.eof())
        return;
    const QString date = h.value(0).toString();
    const int department = h.value(1).toInt();
    const QString term = h.value(5).toString().trimmed();
    const int agent = h.value(6).toInt();
    const QString driver = h.value(7).toString().trimmed();
    const double suma = h.value(13).toDouble();
    const double vatTotal = h.value(14).toDouble();
    const double advance = h.value(17).toDouble();
    const int currency = h.value(18).toInt();
    const int prepaid = h.value(19).toInt();
    const int client = h.value(21).toInt();
    const bool termFound = !h.value(22).isNull() && !term.isEmpty();
    const QString termType = termFound ? h.value(22).toString().trimmed() : QString();
    const int termDays = h.value(23).toInt();
    QString conditions = QStringLiteral("Mokėjimo sąlygos:     ");

    const Words words = wordsByCode(folder, currency);
    const Words base = baseWords();
    setDates(c, date);
    c.setSlot(117, QString::number(invoiceNumber));
    c.setSlot(36, QString::number(department));
    const auto deptName = rowsByCodes(folder, ddf::Padal::table_, ddf::Padal::Kodas, {ddf::Padal::Pava}, {department});
    if (deptName.contains(department))
        c.setSlot(37, deptName.value(department).value(0));
    c.setSlot(100, h.value(2).toString());
    c.setSlot(67, h.value(3).toString());
    c.setSlot(101, h.value(4).toString());
    const auto agentName = rowsByCodes(folder, ddf::asmenys::table_, ddf::asmenys::Kodas, {ddf::asmenys::Pava}, {agent});
    if (agentName.contains(agent))
        c.setSlot(116, agentName.value(agent).value(0));
    const Driver stored = findDriver(folder, driver);
    if (stored.found) {
        c.setSlot(61, stored.vehicle);
        c.setSlot(62, stored.surname);
        c.setSlot(177, stored.personalCode);
    }
    setDocumentNumber(c, h.value(8).toString(), numberLength);
    c.setSlot(138, h.value(9).toString());
    c.setSlot(139, h.value(10).toString());
    c.setSlot(140, h.value(11).toString());
    c.setSlot(225, h.value(12).toString());
    c.setSlot(184, h.value(5).toString());
    c.setSlot(132, money(suma - vatTotal));
    c.setSlot(133, money(vatTotal));
    c.setSlot(30, money(vatTotal));
    c.setSlot(134, money(suma));
    c.setSlot(135, base.lt(suma));
    c.setSlot(228, QString::number(h.value(15).toDouble(), 'f', 4));
    c.setSlot(259, h.value(16).toString());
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
    if (prepaid == 1) {
        conditions = QStringLiteral("Apmokėta avansu.");
    } else if (termFound) {
        if (termType == QLatin1String("K")) {
            conditions += QStringLiteral("Apmokėta grynaisiais per kasą.");
        } else if (termType == QLatin1String("G")) {
            conditions += QStringLiteral("Grąžinimas");
        } else {
            const QString due = db::dateToText(db::textToDate(date).addDays(termDays));
            conditions += QStringLiteral("Apmokėti iki ") + due;
            c.setSlot(227, due);
        }
    }
    c.setSlot(236, h.value(20).toString());
    c.setSlot(32, conditions);
    f.clientCode = client;
    f.fillers.SetBuyerVariables(c, client);
    const int tp = h.value(24).toInt();
    h.close();
    if (tp != 0) {
        f.clientDepartment(client, QString::number(tp));
        c.setSlot(64, c.slot(109) + QStringLiteral("  ") + c.slot(110));
    } else {
        c.setSlot(64, c.slot(18) + QStringLiteral("  ") + c.slot(28) + QStringLiteral("  ") + c.slot(29));
    }

    ClientDebt debt;
    const QString debtDate = DebtDate(date);
    if (s.SKOLOSM) {
        ClientDebtQuery q;
        q.dataFolder = folder;
        q.client = client;
        q.skipInvoice = invoiceNumber;
        q.debtDate = debtDate;
        q.receipts = ClientDebtQuery::Receipts::All;
        debt = ComputeClientDebt(q);
    }

    // The lines with their goods weights and group mark: one query.
    struct Line {
        int goods, vatCode, project, object, contract, textNo;
        double price, percent, quantity, sum, vat, cost, weight, weightGross;
        QString expiry, groupMark, goodsText;
    };
    QList<Line> lines;
    {
        db::Query l(folder);
        l.prepare(QStringLiteral("SELECT l.%1, l.%2, l.%3, l.%4, l.%5, l.%6, l.%7, l.%8, l.%9, l.%10, l.%11, l.%12, "
                                 "l.%13, g.%14, g.%15, k.%16, t.%25 FROM %17 l LEFT JOIN %18 g ON g.%19 = l.%1 "
                                 "LEFT JOIN %20 k ON k.%21 = g.%22 "
                                 "LEFT JOIN %26 t ON l.%6 <> 0 AND t.%27 = l.%1 AND t.%28 = l.%6 "
                                 "WHERE l.%23 = ? ORDER BY l.%24, l.%1")
                      .arg(QLatin1String(ddf::pard2::PrKodas), QLatin1String(ddf::pard2::PVM),
                           QLatin1String(ddf::pard2::Projekt), QLatin1String(ddf::pard2::Objekt),
                           QLatin1String(ddf::pard2::Sutartis), QLatin1String(ddf::pard2::TekstoNr),
                           QLatin1String(ddf::pard2::Kaina), QLatin1String(ddf::pard2::Proc),
                           QLatin1String(ddf::pard2::PrKiekis))
                      .arg(QLatin1String(ddf::pard2::PrSuma), QLatin1String(ddf::pard2::PVMsuma),
                           QLatin1String(ddf::pard2::Savik), QLatin1String(ddf::pard2::GaliojaIki),
                           QLatin1String(ddf::prekes::Svoris), QLatin1String(ddf::prekes::SvorisBrutto),
                           QLatin1String(ddf::Lentyna::Poz), db::Folder::sqlName(folder, ddf::pard2::table_),
                           db::Folder::sqlName(folder, ddf::prekes::table_),
                           keyColumn(folder, ddf::prekes::table_, ddf::prekes::PrKodas))
                      .arg(db::Folder::sqlName(folder, ddf::Lentyna::table_),
                           keyColumn(folder, ddf::Lentyna::table_, ddf::Lentyna::Lnr), QLatin1String(ddf::prekes::LNr),
                           keyColumn(folder, ddf::pard2::table_, ddf::pard2::FaktNr),
                           QLatin1String(ddf::pard2::EilNr), QLatin1String(ddf::prekinfo::Tekstas),
                           db::Folder::sqlName(folder, ddf::prekinfo::table_),
                           keyColumn(folder, ddf::prekinfo::table_, ddf::prekinfo::PrKodas),
                           keyColumn(folder, ddf::prekinfo::table_, ddf::prekinfo::TekstoNr)));
        l.bind(1, invoiceNumber);
        l.exec();
        for (; !l.eof(); l.next()) {
            Line x;
            x.goods = l.value(0).toInt();
            x.vatCode = l.value(1).toInt();
            x.project = l.value(2).toInt();
            x.object = l.value(3).toInt();
            x.contract = l.value(4).toInt();
            x.textNo = l.value(5).toInt();
            x.price = l.value(6).toDouble();
            x.percent = l.value(7).toDouble();
            x.quantity = l.value(8).toDouble();
            x.sum = l.value(9).toDouble();
            x.vat = l.value(10).toDouble();
            x.cost = l.value(11).toDouble();
            x.expiry = l.value(12).toString();
            x.weight = l.value(13).toDouble();
            x.weightGross = l.value(14).toDouble();
            x.groupMark = l.value(15).toString().trimmed();
            x.goodsText = l.value(16).toString();
            lines << x;
        }
    }
    QSet<int> projects, objects, vatCodes;
    for (const Line &x : lines) {
        projects << x.project;
        objects << x.object;
        vatCodes << x.vatCode;
    }
    const LineNames names = lineNames(folder, projects, objects, {});
    f.rates = vatRates(folder, vatCodes);
    if (!lines.isEmpty())
        c.setSlot(127, money(lines.first().percent));

    VatGroupSlots groups;
    double interest = 0, quantities = 0, weights = 0, grossWeights = 0, surcharges = 0, costs = 0;
    int boxes = 0;
    for (const Line &x : lines) {
        if (x.groupMark == QLatin1String("D")) {
            interest += x.sum;
            continue;
        }
        printforms::TEilute &row = f.startRow(x.goods);
        CurrentLine cur = currentLine(x.sum, x.quantity, x.price);
        quantities += x.quantity;
        double lineVat = x.vat;
        if (x.quantity != 0) {
            row.AddValue(86, fmt(x.quantity, s.quantityFormat));
            row.AddValue(95, fmt(x.weight, s.weightFormat));
            row.AddValue(96, fmt(x.weight * x.quantity, s.weightFormat));
            row.AddValue(97, fmt(x.weightGross, s.weightFormat));
            row.AddValue(98, fmt(x.weightGross * x.quantity, s.weightFormat));
            weights += x.weight * x.quantity;
            grossWeights += x.weightGross * x.quantity;
            lineVat = f.lineVat(cur, row, x.vatCode, x.sum);
            row.AddValue(87, fmt(cur.price, s.salePriceFormat));
            row.AddValue(168, money(cur.price));
            const double gross = lineVat + cur.net;
            const double priceVat = core::RoundToDecimals(s.company.Pard_Kain, gross / x.quantity);
            row.AddValue(90, money(lineVat));
            row.AddValue(93, money(gross));
            row.AddValue(88, fmt(priceVat, s.salePriceFormat));
            row.AddValue(169, money(priceVat));
            row.AddValue(102, fmt(x.sum / x.quantity, s.salePriceFormat));
            row.AddValue(170, money(x.sum / x.quantity));
            if (currency == 0) {
                row.AddValue(256, fmt(euro(priceVat), s.salePriceFormat));
                row.AddValue(257, euroMoney(gross));
            }
        }
        // Its VAT group; a sixth code finds none and is left out of them.
        if (VatGroupValues *group = vatGroupOf(groups, x.vatCode, f.rates)) {
            group->taxable += cur.net;
            group->vat += lineVat;
        }
        row.AddValue(92, money(cur.net));
        const double listSum = round2(x.price * x.quantity);
        row.AddValue(103, money(listSum));
        row.AddValue(94, QString::number(x.percent));
        const double surcharge = surchargeMode ? round2(x.sum * x.percent * 0.01)
                                 : std::fabs(x.percent) <= 0.009 ? 0
                                                                 : x.sum - listSum;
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
        if (x.textNo != 0)
            row.AddValue(119, x.goodsText);
        row.AddValue(237, QString::number(x.contract));
        row.AddValue(250, fmt(euro(x.price), s.salePriceFormat));
        row.AddValue(251, euroMoney(cur.net));
    }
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
    if (termType != QLatin1String("G")) {
        const double payout = debt.debt + total + interest;
        c.setSlot(143, money(payout));
        c.setSlot(187, words.lt(payout));
        c.setSlot(258, euroMoney(payout));
    } else {
        const double payout = debt.debt - total;
        c.setSlot(143, money(payout));
        c.setSlot(258, euroMoney(payout));
    }
    writeVatGroups(c, groups);
}

}  // namespace sales::fill

/*
 * Turns finished reports on contracts, orders and settlements into numbered print form values, and
 * registers the forms that show them. Each container's Kopijuoti casts the source it is given to
 * its own report type, fills the header slots and adds one detail row per report row; some also
 * add client, goods or department values by code. registerContractListPrinting ties each container
 * to a document type and lists slots with their captions for the variables menus. The slot numbers
 * are the link between the two halves, so a changed number has to be changed in both.
 */
#include "contracts/reports/list_containers.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

#include <cmath>

namespace contracts {

namespace {

QString lcMoney(double v) { return QString::number(v, 'f', 2); }

printforms::VariableItem lcItem(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

// Prints the contract list with two shapes of row: contract rows with their own fields, and other
// rows that carry only the client and, on a total, the sum and area.
class TSutSarContainer : public printforms::Container {
public:
    TSutSarContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        // Set before the source is checked, so the company's values are there even if the source
        // does not fit.
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const ContractListPrintSource *>(source);
        // dynamic_cast gives null both for a null source and for the source of another report;
        // then no row is added and no slot of this report is set.
        if (!s || !s->report) return;
        const ContractListReport &r = *s->report;
        setSlot(69, s->client);
        setSlot(70, s->category);
        setSlot(71, s->side);
        setSlot(72, s->kind);
        setSlot(73, s->person);
        setSlot(74, s->driver);
        setSlot(75, s->initiator);
        setSlot(76, s->curator);
        setSlot(91, s->department);
        // The sums of the listed contracts as stored, whatever their currencies.
        setSlot(33, lcMoney(r.totalSum));
        setSlot(66, lcMoney(r.totalArea));
        printforms::VariableFillers fill(core::session().dataFolder);
        // The tables are opened once for the whole list and closed after the loop. A return added
        // in between would skip the Close calls.
        fill.OpenClientVariablesTable();
        fill.OpenDepartmentVariablesTables();
        using K = ContractListRow::Kind;
        for (const ContractListRow &c : r.rows) {
            printforms::TEilute &row = rows().AddRow();
            if (c.kind != K::Contract) {
                // The client code goes into both 26 and 16. These rows end at the continue below,
                // before the lookups through fill.
                row.AddValue(26, c.Klientas);
                row.AddValue(15, c.TPav);
                row.AddValue(16, c.Klientas);
                if (c.kind == K::Total) {
                    row.AddValue(47, lcMoney(c.VSuma));
                    row.AddValue(65, lcMoney(c.Plotas));
                }
                continue;
            }
            row.AddValue(41, QString::number(c.Numeris));
            row.AddValue(42, QString::number(c.Pakeitimas));
            row.AddValue(43, c.Data);
            row.AddValue(44, c.SutNumeris);
            row.AddValue(45, c.NuoData);
            row.AddValue(46, c.IkiData);
            row.AddValue(47, lcMoney(c.VSuma));
            row.AddValue(48, c.MTer);
            row.AddValue(49, lcMoney(c.tarifas));
            if (!r.grouped) {
                // Code 0 means no person and gives a blank, not 0.
                row.AddValue(50, c.Asmuo ? QString::number(c.Asmuo) : QString());
                row.AddValue(51, c.personName);
                row.AddValue(54, c.Zenklas);
            }
            row.AddValue(52, c.Komentaras);
            row.AddValue(53, QString::number(c.Rusis));
            // Blank instead of "Ne" when not settled, while the next slot spells out both answers.
            row.AddValue(55, c.Atsiskaityta ? QStringLiteral("Taip") : QString());
            row.AddValue(56, c.Tipas ? QStringLiteral("Taip") : QStringLiteral("Ne"));
            row.AddValue(57, c.Period);
            row.AddValue(58, c.SkaicNuoData);
            row.AddValue(59, c.KuriMenesi);
            row.AddValue(60, lcMoney(c.Susumuota));
            row.AddValue(61, lcMoney(c.SusumuotaPVM));
            row.AddValue(62, lcMoney(c.SusumuotaViso));
            row.AddValue(65, lcMoney(c.Plotas));
            row.AddValue(67, QString::number(c.Proc));
            // Klientas is text in this report, so the test is for an empty string and the code is
            // converted for the lookup; Padalinys is a number with 0 for none.
            if (!c.Klientas.isEmpty()) fill.AddClientValues(row, c.Klientas.toInt());
            if (c.Padalinys) fill.AddDepartmentValues(row, c.Padalinys);
        }
        fill.CloseDepartmentVariablesTables();
        fill.CloseClientVariablesTable();
    }
};

// Prints the supplier orders. A row keeps its cells as texts by position, so the indexes below
// depend on the column order of SupplierOrdersReport; cell 2 is not printed.
class TTiekUzsakContainer : public printforms::Container {
public:
    TTiekUzsakContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const SupplierOrdersPrintSource *>(source);
        if (!s || !s->report) return;
        const SupplierOrdersReport &r = *s->report;
        setSlot(60, r.periodLabel);
        setSlot(61, r.departmentLabel);
        setSlot(62, r.goodsLabel);
        // The total is written with six decimals before the company's quantity mask is applied, so
        // anything finer is already rounded away.
        setSlot(63, core::FormatNumberText(QString::number(r.total, 'f', 6), core::companySettings().quantityFormat));
        setSlot(64, r.supplierLabel);
        setSlot(65, r.groupLabel);
        printforms::VariableFillers fill(core::session().dataFolder);
        fill.OpenClientVariablesTable();
        fill.OpenGoodsVariablesTables();
        for (const SupplierOrderRow &o : r.rows) {
            printforms::TEilute &row = rows().AddRow();
            // value() returns empty text for a cell the row does not have, so a short row gives
            // blanks.
            row.AddValue(89, o.cells.value(0).trimmed());
            row.AddValue(81, o.cells.value(1).trimmed());
            row.AddValue(86, o.cells.value(3).trimmed());
            row.AddValue(82, o.cells.value(4).trimmed());
            row.AddValue(84, o.cells.value(5).trimmed());
            if (o.personCode) {
                row.AddValue(90, QString::number(o.personCode));
                row.AddValue(91, o.personName);
            }
            // Goods values on goods rows only (a supplier's code is no goods code).
            if (o.goodsFound) fill.AddGoodsValues(row, o.cells.value(0).trimmed().toInt());
            if (o.clientCode) fill.AddClientValues(row, o.clientCode);
        }
        fill.CloseGoodsVariablesTables();
        fill.CloseClientVariablesTable();
    }
};

// Prints the order fulfilment rows, whose amounts are optional. Only the goods tables are opened
// here, so a client lookup added to the loop would need its own Open and Close calls.
class TUzsakVykdContainer : public printforms::Container {
public:
    TUzsakVykdContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const OrderFulfilmentPrintSource *>(source);
        if (!s || !s->report) return;
        setSlot(60, s->period);
        setSlot(61, s->department);
        setSlot(62, s->goods);
        setSlot(63, s->kind);
        setSlot(64, s->client);
        setSlot(65, s->group);
        const core::CompanySettings &cs = core::companySettings();
        // An absent value becomes empty text, while a real 0 is still formatted. The mask is a
        // parameter because price and quantities follow different company settings.
        const auto num = [](const std::optional<double> &v, const QString &mask) {
            return v ? core::FormatNumberText(QString::number(*v, 'f', 6), mask) : QString();
        };
        const auto money = [](const std::optional<double> &v) { return v ? lcMoney(*v) : QString(); };
        printforms::VariableFillers fill(core::session().dataFolder);
        fill.OpenGoodsVariablesTables();
        for (const OrderFulfilmentRow &o : s->report->rows) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(89, o.Kodas);
            row.AddValue(81, o.Pavadinimas);
            row.AddValue(82, o.Mvnt);
            row.AddValue(83, num(o.Kaina, cs.salePriceFormat));
            row.AddValue(84, num(o.UzsakKiekis, cs.quantityFormat));
            row.AddValue(85, money(o.UzsakSuma));
            row.AddValue(86, num(o.Kiekis, cs.quantityFormat));
            row.AddValue(87, money(o.Suma));
            row.AddValue(88, money(o.Skirtumas));
            // Goods values on goods rows only (a group's code is no goods code).
            if (o.goods) fill.AddGoodsValues(row, o.goods);
        }
        fill.CloseGoodsVariablesTables();
    }
};

// Prints the curators' summary. Its rows take no client or goods values, so no VariableFillers is
// needed.
class TSutKuratContainer : public printforms::Container {
public:
    TSutKuratContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const CuratorSummaryPrintSource *>(source);
        if (!s || !s->summary) return;
        setSlot(60, s->caption);
        setSlot(61, s->period);
        setSlot(64, s->department);
        setSlot(62, s->goods);
        setSlot(63, lcMoney(s->summary->total));
        setSlot(65, lcMoney(s->summary->curators));
        setSlot(66, lcMoney(s->summary->initiators));
        for (const CuratorSummaryRow &r : s->summary->rows) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(70, r.EilNr);
            row.AddValue(71, QString::number(r.Kodas));
            row.AddValue(72, r.Pavadinimas);
            row.AddValue(73, r.Pozymis);
            row.AddValue(74, lcMoney(r.Priedas));
        }
    }
};

// Prints the report built by BuildIncomeReport. Column k has its title in header slot 30 + k and
// its values in row slot 100 + k, so the third column, C, uses 32 and 102.
class TSutPajContainer : public printforms::Container {
public:
    TSutPajContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const IncomeReportPrintSource *>(source);
        if (!s || !s->report) return;
        const IncomeReport &r = *s->report;
        // With at most 26 columns the titles end at slot 55, short of the filter slots that start
        // at 69. Without that limit the fortieth column would land on 69.
        for (int k = 0; k < r.columns.size(); ++k) setSlot(30 + k, r.columns.at(k).title);
        setSlot(69, s->client);
        setSlot(70, s->category);
        setSlot(71, s->side);
        setSlot(72, s->kind);
        setSlot(73, s->person);
        printforms::VariableFillers fill(core::session().dataFolder);
        fill.OpenClientVariablesTable();
        for (const IncomeReportRow &c : r.rows) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(60, c.SutNumeris);
            row.AddValue(61, c.Data);
            if (c.Klientas) fill.AddClientValues(row, c.Klientas);
            // A column that does not apply leaves its slot unset, while a zero is written as 0.00.
            for (int k = 0; k < c.values.size(); ++k)
                if (c.values.at(k)) row.AddValue(100 + k, lcMoney(*c.values.at(k)));
        }
        fill.CloseClientVariablesTable();
    }
};

// Prints the employee report, in which rows with an EilNr stand for a client and the others get no
// client code or client values.
class TSutDarbContainer : public printforms::Container {
public:
    TSutDarbContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const EmployeeReportPrintSource *>(source);
        if (!s || !s->report) return;
        setSlot(60, s->caption);
        setSlot(61, s->period);
        setSlot(62, s->employee);
        setSlot(64, s->department);
        setSlot(63, lcMoney(s->report->total));
        printforms::VariableFillers fill(core::session().dataFolder);
        fill.OpenClientVariablesTable();
        // Amounts smaller than a cent are left out: 0.01 is above the limit of 0.009 and is
        // written, 0.005 is not. The absolute value lets negative amounts through.
        const auto amount = [](printforms::TEilute &row, int slot, double v) {
            if (std::abs(v) > 0.009) row.AddValue(slot, lcMoney(v));
        };
        for (const EmployeeReportRow &r : s->report->rows) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(70, r.EilNr);
            if (!r.EilNr.isEmpty()) {
                row.AddValue(71, QString::number(r.Klientas));
                fill.AddClientValues(row, r.Klientas);
            }
            row.AddValue(72, r.Pavadinimas);
            row.AddValue(73, r.SutNumeris);
            amount(row, 74, r.PajamuSuma);
            amount(row, 75, r.Procentas);
            amount(row, 76, r.PriedoSuma);
            amount(row, 88, r.Skola);
        }
        fill.CloseClientVariablesTable();
    }
};

class TSutSuvContainer : public printforms::Container {
public:
    TSutSuvContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const ExecutionSummaryPrintSource *>(source);
        if (!s || !s->summary) return;
        setSlot(28, s->client);
        setSlot(29, s->category);
        setSlot(30, s->side);
        setSlot(31, s->kind);
        setSlot(32, s->form);
        setSlot(33, s->person);
        for (const ExecutionSummaryRow &r : s->summary->rows) {
            printforms::TEilute &row = rows().AddRow();
            row.AddValue(40, r.Klientas);
            // The slot number moves on even when a value is absent, so the others keep their
            // places: without Israsyta, slot 42 stays unset and Apmoketa still goes to 43. The
            // order of this list must match the captions registered for slots 41 to 45.
            int slot = 41;
            for (const std::optional<double> &v : {r.Suma, r.Israsyta, r.Apmoketa, r.Nesumoketa, r.Skola}) {
                if (v) row.AddValue(slot, lcMoney(*v));
                ++slot;
            }
        }
    }
};

// Prints the settlements in two passes: the first adds up the positive and the negative balances,
// the second writes the rows and puts those sums on the last one.
class TGrSkoluContainer : public printforms::Container {
public:
    TGrSkoluContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const SettlementsPrintSource *>(source);
        if (!s || !s->report) return;
        const QString period = s->from + QStringLiteral(" - ") + s->to;
        setSlot(60, s->caption);
        setSlot(61, period);
        setSlot(62, s->client);
        setSlot(63, s->kind);
        setSlot(64, s->city);
        printforms::VariableFillers fill(core::session().dataFolder);
        fill.OpenClientVariablesTable();
        const auto amount = [](printforms::TEilute &row, int slot, const std::optional<double> &v) {
            if (v) row.AddValue(slot, lcMoney(*v));
        };
        // The common debt of a row, on the side it falls.
        const auto common = [](const SettlementsRow &r) { return r.PardSkola.value_or(0) - r.PirkSkola.value_or(0); };
        // Sums of the common debts by sign. A row with 100 in PardSkola and 30 in PirkSkola gives
        // 70 and goes to positive; one with only 20 in PirkSkola gives -20 and goes to negative.
        double negative = 0, positive = 0;
        for (const SettlementsRow &r : s->report->rows) {
            const double d = common(r);
            // Rows with Pozymis 9 are kept out of the sums, and so are balances under a cent. The
            // conditional expression yields the variable itself, so += changes positive or
            // negative directly.
            if (r.Pozymis != 9 && std::abs(d) > 0.009) (d > 0 ? positive : negative) += d;
        }
        // Signed, so an empty report gives -1 and the loop does not run.
        const qsizetype last = s->report->rows.size() - 1;
        for (qsizetype k = 0; k <= last; ++k) {
            const SettlementsRow &r = s->report->rows.at(k);
            printforms::TEilute &row = rows().AddRow();
            // A code is written wherever the row has one, but only rows with Pozymis 1 have it
            // looked up as a client's, with the period beside it.
            if (r.Kodas) row.AddValue(71, QString::number(*r.Kodas));
            if (r.Kodas && r.Pozymis == 1) {
                fill.AddClientValues(row, int(*r.Kodas));
                row.AddValue(86, period);
            }
            row.AddValue(72, r.Pavad);
            amount(row, 73, r.PirkSuma);
            amount(row, 74, r.PardSuma);
            amount(row, 75, r.TarpDengSuma);
            // Payments are shown without the offset VAT, which has its own slot 85: 121 paid with
            // 21 of VAT gives 100.00. A missing VAT counts as 0; a missing payment leaves the slot
            // unset.
            if (r.MokSuma) row.AddValue(76, lcMoney(*r.MokSuma - r.PVMSuma.value_or(0)));
            amount(row, 81, r.IplSuma);
            amount(row, 78, r.PirkSkola);
            amount(row, 79, r.PardSkola);
            amount(row, 85, r.PVMSuma);
            const double d = common(r);
            // The balance goes to 82 and again to 84 or 83 by its sign, a negative one keeping its
            // minus. A balance under a cent sets none of the three here.
            if (std::abs(d) > 0.009) {
                row.AddValue(82, lcMoney(d));
                row.AddValue(d > 0 ? 84 : 83, lcMoney(d));
            }
            // Position alone marks the grand total: the last row is taken for it, so the report
            // has to end with that row. Both 83 and 84 are written here, also when a sum is 0.00.
            if (k == last) {
                // The grand total also carries the sums of the debts of either sign.
                row.AddValue(83, lcMoney(negative));
                row.AddValue(84, lcMoney(positive));
                row.AddValue(86, period);
            }
        }
        fill.CloseClientVariablesTable();
    }
};

}  // namespace

// For each document type it registers a factory for the container and then the menus for header
// and rows. The factories capture nothing and make a new container at each call. An item list is
// assigned before InsertSharedGroup is called on it, since a later assignment would throw the
// inserted group away.
void registerContractListPrinting() {
    printforms::RegisterContainer(kSettlementsDocumentType, [] { return std::make_unique<TGrSkoluContainer>(); });
    printforms::VariablesMenus settlements;
    settlements.header = {lcItem("Ataskaitos pavadinimas", 60), lcItem("Laikotarpis", 61), lcItem("Klientas", 62),
                          lcItem("Sutarties rūšis", 63), lcItem("Miestas", 64)};
    printforms::InsertSharedGroup(settlements.header, 0, printforms::SharedGroup::Company);
    // The items are not in slot order (81 comes before 78, 84 before 83); the number in each item,
    // not its place, ties it to AddValue in TGrSkoluContainer.
    settlements.rows = {lcItem("Kodas", 71),          lcItem("Pavadinimas", 72),       lcItem("Pirkimų suma", 73),
                        lcItem("Pardavimų suma", 74), lcItem("Padengta suma", 75),     lcItem("Mokėjimų suma", 76),
                        lcItem("Iplaukų suma", 81),   lcItem("Įmonės skola", 78),      lcItem("Skola įmonei", 79),
                        lcItem("Bendra skola", 82),   lcItem("Bendra teigiama skola", 84),
                        lcItem("Bendra neigiama skola", 83), lcItem("Užskaitytas PVM", 85),
                        lcItem("Atsiskaitymo laikotarpis", 86)};
    printforms::InsertSharedGroup(settlements.rows, 1, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kSettlementsDocumentType, settlements);

    printforms::RegisterContainer(kExecutionSummaryDocumentType, [] { return std::make_unique<TSutSuvContainer>(); });
    printforms::VariablesMenus execution;
    execution.header = {lcItem("Klientas", 28),       lcItem("Klientų kategorija", 29), lcItem("Sutarčių tipas", 30),
                        lcItem("Sutarties rūšis", 31), lcItem("Forma", 32),              lcItem("Asmuo", 33)};
    printforms::InsertSharedGroup(execution.header, 0, printforms::SharedGroup::Company);
    // Slots 41 to 45 are filled by a counter in TSutSuvContainer, so a new amount has to take the
    // same place in both lists. There is no Buyer group, as that container looks up no client.
    execution.rows = {lcItem("Klientas", 40),  lcItem("Suma", 41),      lcItem("Išrašyta", 42),
                      lcItem("Apmokėta", 43), lcItem("Skirtumas", 44), lcItem("Įsiskolinimas", 45)};
    printforms::RegisterVariablesMenus(kExecutionSummaryDocumentType, execution);

    printforms::RegisterContainer(kEmployeeReportDocumentType, [] { return std::make_unique<TSutDarbContainer>(); });
    printforms::VariablesMenus employee;
    employee.header = {lcItem("Ataskaitos pavadinimas", 60), lcItem("Laikotarpis", 61), lcItem("Darbuotojas", 62),
                       lcItem("Padalinys", 64), lcItem("Bendra suma", 63)};
    printforms::InsertSharedGroup(employee.header, 0, printforms::SharedGroup::Company);
    employee.rows = {lcItem("Eilės numeris", 70), lcItem("Kliento kodas", 71), lcItem("Pavadinimas", 72),
                     lcItem("Sutarties numeris", 73), lcItem("Pajamos", 74), lcItem("Procentas", 75),
                     lcItem("Priedas", 76), lcItem("Kliento skola", 88)};
    printforms::InsertSharedGroup(employee.rows, 2, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kEmployeeReportDocumentType, employee);

    printforms::RegisterContainer(kIncomeReportDocumentType, [] { return std::make_unique<TSutPajContainer>(); });
    printforms::VariablesMenus income;
    income.header = {lcItem("Klientas", 69), lcItem("Klientų kategorija", 70), lcItem("Sutarčių tipas", 71),
                     lcItem("Sutarties rūšis", 72), lcItem("Asmuo", 73)};
    income.rows = {lcItem("Numeris", 60), lcItem("Data", 61)};
    // Offers all 26 letters, however many columns a definition has, because no report is at hand
    // when the menus are registered. k = 0 gives A with slots 30 and 100, k = 25 gives Z with 55
    // and 125.
    for (int k = 0; k < 26; ++k) {
        const QString c = QStringLiteral("%1 stulpelis").arg(QChar(u'A' + k));
        income.header.push_back(printforms::VariableItem{c, QStringLiteral("Stulpelių pavadinimai"), 30 + k});
        income.rows.push_back(printforms::VariableItem{c, c, 100 + k});
    }
    printforms::InsertSharedGroup(income.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(income.rows, 2, printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kIncomeReportDocumentType, income);

    printforms::RegisterContainer(kCuratorSummaryDocumentType, [] { return std::make_unique<TSutKuratContainer>(); });
    printforms::VariablesMenus curators;
    // Slot numbers belong to one document type: 62 is the goods here but the client in the
    // settlements.
    curators.header = {lcItem("Ataskaitos pavadinimas", 60), lcItem("Laikotarpis", 61), lcItem("Padalinys", 64),
                       lcItem("Prekė (paslauga)", 62),      lcItem("Bendra suma", 63), lcItem("Viso kuratorių", 65),
                       lcItem("Viso iniciatorių", 66)};
    printforms::InsertSharedGroup(curators.header, 0, printforms::SharedGroup::Company);
    curators.rows = {lcItem("Eilės numeris", 70), lcItem("Kodas", 71), lcItem("Darbuotojo pavardė", 72),
                     lcItem("Požymis", 73),       lcItem("Priedas", 74)};
    printforms::RegisterVariablesMenus(kCuratorSummaryDocumentType, curators);

    printforms::RegisterContainer(kOrderFulfilmentDocumentType, [] { return std::make_unique<TUzsakVykdContainer>(); });
    printforms::VariablesMenus fulfilment;
    fulfilment.header = {lcItem("Laikotarpis", 60), lcItem("Padalinys", 61), lcItem("Prekė", 62),
                         lcItem("Užsakymo rūšis", 63), lcItem("Klientas", 64), lcItem("Grupė", 65)};
    printforms::InsertSharedGroup(fulfilment.header, 0, printforms::SharedGroup::Company);
    fulfilment.rows = {lcItem("Kodas", 89),     lcItem("Pavadinimas", 81), lcItem("Matavimo vnt.", 82),
                       lcItem("Kaina", 83),     lcItem("Užsakytas kiekis", 84), lcItem("Užsakyta suma", 85),
                       lcItem("Kiekis", 86),    lcItem("Suma", 87),        lcItem("Skirtumas", 88)};
    // Passing the size puts the Goods group after the form's own items, however many there are.
    printforms::InsertSharedGroup(fulfilment.rows, int(fulfilment.rows.size()), printforms::SharedGroup::Goods);
    printforms::RegisterVariablesMenus(kOrderFulfilmentDocumentType, fulfilment);

    printforms::RegisterContainer(kContractListDocumentType, [] { return std::make_unique<TSutSarContainer>(); });
    printforms::VariablesMenus list;
    list.header = {lcItem("Bendra suma", 33),      lcItem("Sutarčių skaičius", 34), lcItem("Bendras plotas", 66),
                   lcItem("Klientas", 69),         lcItem("Klientų kategorija", 70), lcItem("Sutarčių tipas", 71),
                   lcItem("Sutarties rūšis", 72),  lcItem("Asmuo", 73),             lcItem("Vairuotojas", 74),
                   lcItem("Iniciatorius", 75),     lcItem("Kuratorius", 76),        lcItem("Padalinys", 91)};
    printforms::InsertSharedGroup(list.header, 0, printforms::SharedGroup::Company);
    // Heading and total rows also fill 15, 16 and 26, which have no item of their own in this
    // list.
    list.rows = {lcItem("Numeris", 41),        lcItem("Pakeitimas", 42),        lcItem("Sutarties numeris", 44),
                 lcItem("Data", 43),           lcItem("Galioja nuo", 45),       lcItem("Galioja iki", 46),
                 lcItem("Pradėti nuo", 58),    lcItem("Sutarties suma", 47),    lcItem("Mokėjimo terminas", 48),
                 lcItem("Baudos tarifas", 49), lcItem("Asmuo", 50),             lcItem("Asmens pavardė", 51),
                 lcItem("Komentaras", 52),     lcItem("Rūšis", 53),             lcItem("Valiuta", 54),
                 lcItem("Atsiskaityta", 55),   lcItem("Tipas", 56),             lcItem("Periodiškumas", 57),
                 lcItem("Pajamų mėnuo", 59),   lcItem("Prekių suma be PVM", 60), lcItem("Prekių PVM suma", 61),
                 lcItem("Prekių bendra suma", 62), lcItem("Plotas", 65),        lcItem("Nuolaidos procentas", 67)};
    printforms::InsertSharedGroup(list.rows, 3, printforms::SharedGroup::Buyer);
    // Two groups go in because TSutSarContainer looks up both the client and the department of a
    // contract. Position 4 refers to the list as it stands after the insertion before it.
    printforms::InsertSharedGroup(list.rows, 4, printforms::SharedGroup::Department);
    printforms::RegisterVariablesMenus(kContractListDocumentType, list);

    printforms::RegisterContainer(kSupplierOrdersDocumentType, [] { return std::make_unique<TTiekUzsakContainer>(); });
    printforms::VariablesMenus orders;
    orders.header = {lcItem("Laikotarpis", 60), lcItem("Padalinys", 61), lcItem("Prekė", 62),
                     lcItem("Bendras kiekis", 63), lcItem("Klientas", 64), lcItem("Grupė", 65)};
    printforms::InsertSharedGroup(orders.header, 0, printforms::SharedGroup::Company);
    // The captions tell what the cells read by position hold: cell 3 is the quantity in 86, cell 4
    // the order number in 82, cell 5 the date in 84.
    orders.rows = {lcItem("Kodas", 89),        lcItem("Pavadinimas", 81), lcItem("Kiekis", 86),
                   lcItem("Užsakymo Nr.", 82), lcItem("Data", 84),        lcItem("Asmuo", 90),
                   lcItem("Asmens vardas, pavardė", 91)};
    printforms::InsertSharedGroup(orders.rows, int(orders.rows.size()), printforms::SharedGroup::Goods);
    // The size is read again, so it counts what the Goods group added and the Buyer group comes
    // after it.
    printforms::InsertSharedGroup(orders.rows, int(orders.rows.size()), printforms::SharedGroup::Buyer);
    printforms::RegisterVariablesMenus(kSupplierOrdersDocumentType, orders);
}

}  // namespace contracts

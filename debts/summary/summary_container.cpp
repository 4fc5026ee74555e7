/*
 * Fills the print container of the client debt summary with numbered values, some for the form's
 * header and some for its rows. Kopijuoti takes the summary from the print request, sets company
 * and buyer values, and hands over to one of two copiers: one row per document with client
 * subtotals, or one row per client. Both use the client variables table it has opened and write
 * amounts through summarySlotAmount. The menus at the end offer the slot numbers under captions,
 * so a slot changed in a copier has to be changed there too.
 */
#include "debts/summary/summary_container.h"

#include "core/amount_words.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"

#include <cmath>

namespace debts {

namespace {

// Rounds by the core rule before formatting, so the two printed digits come from that rule and not
// from QString::number; 5 becomes "5.00", with a point in any locale.
QString summarySlotAmount(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

// The base currency's name (stored as "EURAI") in small letters, so that
// the words decline it ("eurų"), or its sign when it has no name.
QString summaryCurrencyWord(const QString &folder) {
    db::Table t(folder, QString::fromLatin1(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({0})) return QStringLiteral("EUR");
    const QString name = t.field(QString::fromLatin1(ddf::valiuta::Pavadinimas)).asString().trimmed().toLower();
    return name.isEmpty() ? t.field(QString::fromLatin1(ddf::valiuta::Zenklas)).asString().trimmed()
                          : QLatin1Char(' ') + name;
}

// The client names of the summary's client table, looked up by key.
class SummaryClientNames {
public:
    explicit SummaryClientNames(const QString &folder) : t_(folder, QString::fromLatin1(ddf::Pirktiek::table_)) {
        t_.open(db::OpenMode::ReadOnly);
    }
    QString name(qint64 code) {
        return t_.findKey({code}) ? t_.field(QString::fromLatin1(ddf::Pirktiek::TPav)).asString().trimmed() : QString();
    }

private:
    db::Table t_;
};

}  // namespace

TKlientSkolContainer::TKlientSkolContainer() : Container(Kind::Detail) {}

void TKlientSkolContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // The cast gives null for a null source as well as for a source of another type; the container
    // then holds the company values alone.
    const auto *s = dynamic_cast<const SummaryPrintSource *>(source);
    if (!s) return;
    const DebtSummaryParams &p = s->summary.params();
    printforms::VariableFillers fill(p.dataFolder);
    fill.OpenClientVariablesTable();
    const CodeRange range = clientRangeOf(p.clientRange);
    // A blank range text does not count as one client, even if its parsed ends are equal. With one
    // client, say 15 to 15, the buyer values go to the header and the copiers leave them out of
    // the rows.
    const bool oneClient = !p.clientRange.trimmed().isEmpty() && range.from == range.to;
    if (oneClient) fill.SetBuyerVariables(*this, int(range.from));
    if (s->summary.layout() == SummaryLayout::TotalsOnly)
        KopijuotiSuvestine(s->summary, fill, oneClient);
    else
        KopijuotiDokumentus(s->summary, fill, oneClient);
    fill.CloseClientVariablesTable();
}

void TKlientSkolContainer::KopijuotiDokumentus(const DebtSummary &s, printforms::VariableFillers &fill,
                                               bool oneClient) {
    const DebtSummaryParams &p = s.params();
    SummaryClientNames names(p.dataFolder);
    double totalDebit = 0, totalCredit = 0;
    const std::vector<DebtDocumentRow> docs = s.allDocumentRows();
    // No step here: the inner loop moves i past the client's documents, at least one each time, so
    // the outer loop ends. Documents of one client must stand next to each other, or the client
    // would get several groups and subtotals.
    for (size_t i = 0; i < docs.size();) {
        const qint64 client = docs[i].Tpkodas;
        double debit = 0, credit = 0, net = 0;
        int written = 0;
        for (; i < docs.size() && docs[i].Tpkodas == client; ++i) {
            const DebtDocumentRow &d = docs[i];
            const double q = d.DebetoLikutis - d.KreditoLikutis;
            // Documents whose opening balance is under a cent are left out even when they have
            // turnover. They do not count as written, so the next document kept still gets the
            // client's values.
            if (std::fabs(q) <= 0.009) continue;
            printforms::TEilute &row = rows().AddRow();
            if (written == 0) {
                if (!oneClient) fill.AddClientValues(row, int(client));
                row.AddValue(50, QString::number(client));
                const QString name = names.name(client);
                if (!name.isEmpty()) row.AddValue(51, name);
            }
            row.AddValue(52, d.DokumentNr);
            row.AddValue(63, d.DokumentoNr.trimmed().isEmpty() ? d.DokumentNr : d.DokumentoNr);
            row.AddValue(53, d.DokumentData);
            // The balance goes to one side by its sign, without a minus there: for -30, slot 55
            // gets "30.00", credit grows by 30 and slot 56 shows "-30.00". Zero cannot get here
            // past the check above.
            if (q > 0) {
                row.AddValue(54, summarySlotAmount(q));
                debit += q;
            } else {
                row.AddValue(55, summarySlotAmount(-q));
                credit -= q;
            }
            net += q;
            row.AddValue(56, summarySlotAmount(q));
            row.AddValue(57, summarySlotAmount(d.DebetoApyvarta));
            row.AddValue(58, summarySlotAmount(d.KreditoApyvarta));
            // The closing balance is worked out from the row: opening 100, debit 50 and credit 120
            // give "30.00".
            row.AddValue(59, summarySlotAmount(q + d.DebetoApyvarta - d.KreditoApyvarta));
            ++written;
        }
        // A subtotal would only repeat a single document, so it takes two. Its label goes in the
        // date's slot.
        if (written >= 2) {
            printforms::TEilute &total = rows().AddRow();
            total.AddValue(53, QStringLiteral("Iš viso:"));
            total.AddValue(54, summarySlotAmount(debit));
            total.AddValue(55, summarySlotAmount(credit));
            total.AddValue(56, summarySlotAmount(net));
        }
        totalDebit += debit;
        totalCredit += credit;
    }
    setSlot(31, p.periodFrom);
    setSlot(32, p.periodTo);
    setSlot(33, summarySlotAmount(totalDebit));
    setSlot(34, summarySlotAmount(totalCredit));
    setSlot(35, summarySlotAmount(totalDebit - totalCredit));
    // The words get the absolute amount, so the sign of the difference shows only in slot 35.
    // Rounding comes first to keep the words equal to the printed figure.
    setSlot(41, core::AmountInWords(summaryCurrencyWord(p.dataFolder), QStringLiteral("ct"),
                                    std::fabs(core::RoundToDecimals(2, totalDebit - totalCredit))));
}

void TKlientSkolContainer::KopijuotiSuvestine(const DebtSummary &s, printforms::VariableFillers &fill,
                                              bool oneClient) {
    const DebtSummaryParams &p = s.params();
    // A missing amount counts as 0 and prints as "0.00".
    const auto amount = [](const std::optional<double> &v) { return v.value_or(0.0); };
    // The client rows only: the totals that follow them are not copied.
    for (const SummaryRow &r : s.summaryRows(1, s.firstGrandTotalRow() - 1)) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(50, QString::number(r.Tpkodas));
        row.AddValue(51, r.Tekstas);
        if (!oneClient) fill.AddClientValues(row, int(r.Tpkodas));
        // Without split balances the debit fields alone are read for the balance, which goes to
        // slots 56 and 61; slots 54, 55, 59 and 60 stay unset.
        if (p.splitBalances) {
            row.AddValue(54, summarySlotAmount(amount(r.DebetoLikutis)));
            row.AddValue(55, summarySlotAmount(amount(r.KreditoLikutis)));
            row.AddValue(56, summarySlotAmount(amount(r.DebetoLikutis) - amount(r.KreditoLikutis)));
            row.AddValue(59, summarySlotAmount(amount(r.DebetoGalutLikutis)));
            row.AddValue(60, summarySlotAmount(amount(r.KreditoGalutLikutis)));
            row.AddValue(61, summarySlotAmount(amount(r.DebetoGalutLikutis) - amount(r.KreditoGalutLikutis)));
        } else {
            row.AddValue(56, summarySlotAmount(amount(r.DebetoLikutis)));
            row.AddValue(61, summarySlotAmount(amount(r.DebetoGalutLikutis)));
        }
        row.AddValue(57, summarySlotAmount(amount(r.DebetoApyvarta)));
        row.AddValue(58, summarySlotAmount(amount(r.KreditoApyvarta)));
    }
    const SummarySums g = s.grandSums();
    setSlot(31, p.periodFrom);
    setSlot(32, p.periodTo);
    setSlot(33, summarySlotAmount(g.debitOpening));
    setSlot(34, summarySlotAmount(g.creditOpening));
    setSlot(35, summarySlotAmount(g.debitOpening - g.creditOpening));
    setSlot(36, summarySlotAmount(g.debitTurnover));
    setSlot(37, summarySlotAmount(g.creditTurnover));
    setSlot(38, summarySlotAmount(g.debitClosing));
    setSlot(39, summarySlotAmount(g.creditClosing));
    setSlot(40, summarySlotAmount(g.debitClosing - g.creditClosing));
}

printforms::VariablesMenus debtSummaryVariablesMenus() {
    struct Entry {
        int slot;
        const char *caption;
    };
    static const Entry head[] = {
        {31, "Ataskaitinio laikotarpio pradžios data"},
        {32, "Ataskaitinio laikotarpio pabaigos data"},
        {33, "Bendra prad.debeto likučio suma"},
        {34, "Bendra prad.kredito likučio suma"},
        {35, "Bendra prad. likučio suma"},
        {36, "Bendra debeto apyvartos suma"},
        {37, "Bendra kredito apyvartos suma"},
        {38, "Bendra galut.debeto likučio suma"},
        {39, "Bendra galut.kredito likučio suma"},
        {40, "Bendra galut. likučio suma"},
        {41, "Bendra pradinio likučio suma žodžiais"},
    };
    // Slot 62 is offered hidden by the designer's form only: never filled.
    static const Entry detail[] = {
        {50, "Kodas"},
        {51, "Pavadinimas"},
        {52, "Faktūros numeris"},
        {63, "Dokumento nr."},
        {53, "Dokumento data"},
        {54, "Pradinis debeto likutis"},
        {55, "Pradinis kredito likutis"},
        {56, "Pradinis likutis"},
        {57, "Debeto apyvarta"},
        {58, "Kredito apyvarta"},
        {59, "Debeto likutis"},
        {60, "Kredito likutis"},
        {61, "Likutis"},
    };
    printforms::VariablesMenus m;
    for (const Entry &e : head) {
        const QString caption = QString::fromUtf8(e.caption);
        m.header << printforms::VariableItem{caption, caption, e.slot};
    }
    for (const Entry &e : detail) {
        const QString caption = QString::fromUtf8(e.caption);
        m.rows << printforms::VariableItem{caption, caption, e.slot};
    }
    // The company items go in at the front and push the summary's own down. The buyer group's
    // index is the company group's size, so it lands right behind: with 5 company items the
    // buyer's start at index 5.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(
        m.header, int(printforms::SharedVariablesMenu(printforms::SharedGroup::Company).items.size()),
        printforms::SharedGroup::Buyer);
    return m;
}

void registerDebtSummaryPrinting() {
    printforms::RegisterContainer(kDebtSummaryDocumentType, [] { return std::make_unique<TKlientSkolContainer>(); });
    printforms::RegisterVariablesMenus(kDebtSummaryDocumentType, debtSummaryVariablesMenus());
}

}  // namespace debts

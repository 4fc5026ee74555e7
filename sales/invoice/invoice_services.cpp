/*
 * Connects a sales invoice model to the code that computes it: the callbacks copy header, buyer,
 * department and settings into a context, run the line, totals, advance or debt computation and
 * carry the results back. They share one state object, so a record read for one line serves the
 * next, and the department one line settled on reaches the following one. A save works on the same
 * state: lines recomputed between beginSaveStock and endSaveStock see the save's stock view, and
 * their shortage questions go to the checks set through setSaveChecks.
 */
#include "sales/invoice/invoice_model.h"

#include "core/asks.h"
#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "ddf/names.h"
#include "debts/client_debt.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "sales/invoice/advances.h"
#include "sales/invoice/invoice_save.h"
#include "sales/invoice/line_computation.h"
#include "sales/invoice/line_computation_lookups.h"
#include "sales/invoice/stock_source.h"
#include "sales/invoice/totals.h"

#include <memory>
#include <optional>

namespace sales {

namespace {

// What the services keep for one model: the reference data and lots of its
// folder, the buyer and department last looked up (a line recomputation runs
// per line, the look-ups not), and the accounts the totals keep between runs.
// The shortage question of the line computation: off when param.db row 50
// has Pav1 "N"; on without the row or the table.
bool psShortageQuestion(const QString &folder) {
    const QString table = QString::fromLatin1(ddf::param::table_);
    if (!db::Folder::tableExists(folder, table)) return true;
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({50})) return true;
    return t.field(QString::fromLatin1(ddf::param::Pav1)).asString().trimmed() != QLatin1String("N");
}

struct ProgramState {
    explicit ProgramState(const QString &folder)
        : folder(folder), lookups(folder), stock(folder), refs(folder), askShortage(psShortageQuestion(folder)) {}

    // Keeps the last buyer read, so a change in the table is not seen until another code has been
    // asked for. Code 0 and an unknown code both give an empty record. The reference points into
    // this object; a call with another code changes what it shows.
    const core::CurrentClientRecord &client(int code) {
        if (code != clientCode) {
            clientCode = code;
            clientRecord = code != 0 ? refs.findClient(code).value_or(core::CurrentClientRecord{})
                                     : core::CurrentClientRecord{};
        }
        return clientRecord;
    }
    const core::CurrentDepartmentRecord &department(int code) {
        if (code != departmentCode) {
            departmentCode = code;
            departmentRecord = code != 0 ? lookups.department(code).value_or(core::CurrentDepartmentRecord{})
                                         : core::CurrentDepartmentRecord{};
        }
        return departmentRecord;
    }

    // Builds a new context from the header as it is now. It points into this state and must not
    // outlive it. lineDepartment goes in as a copy, so the caller has to store it back after the
    // computation.
    LineContext lineContext(const InvoiceModel &m, const InvoiceHeader &h, bool interactive) {
        const core::CurrentClientRecord &c = client(h.TpKodas);
        LineContext ctx;
        ctx.lookups = &lookups;
        ctx.stock = &stock;
        ctx.interactive = interactive;
        ctx.askShortage = askShortage;
        // Outside a save ask stays empty and CostFromLots asks through core::AskByCode instead.
        if (core::Checks *checks = saveChecks)
            ctx.ask = [checks](const core::Ask &q) { return checks->choose(q); };
        ctx.confirmed = h.TPoz == QLatin1String("T");
        // Makes RecalcLine return at once with the line untouched; a confirmed invoice whose model
        // is still writable is recomputed.
        ctx.gridReadOnly = ctx.confirmed && m.readOnly();
        ctx.clientType = c.Poztp;
        ctx.clientDiscount = c.Pnuol;
        ctx.clientCurrency = h.VKodas;
        ctx.clientVatCode = c.PozPVM;
        ctx.priceList = c.PriceList;
        // List 0 becomes empty text because FillLineFromItem takes non-blank text here as a chosen
        // price list, which can keep it from setting the discount.
        ctx.priceListText = c.PriceList != 0 ? QString::number(c.PriceList) : QString();
        ctx.rate = h.Vkursas;
        ctx.units = h.Vkiekis;
        ctx.departmentAccount = department(h.PKodas).Bsask;
        ctx.invoiceDepartment = h.PKodas != 0 ? QString::number(h.PKodas) : QString();
        ctx.invoiceDate = h.FaktD;
        ctx.operationDate = h.OData;
        ctx.pricedWithVatBox = m.pricesWithVat;
        ctx.lineDepartment = lineDepartment;
        ctx.invoiceNumber = h.FaktNr;
        ctx.buyer = h.TpKodas;
        ctx.buyerDepartment = h.TpPadalinys;
        return ctx;
    }

    AdvanceQuery advanceQuery(const InvoiceHeader &h) const {
        AdvanceQuery q;
        q.dataFolder = folder;
        q.invoice = h.FaktNr;
        q.buyer = h.TpKodas;
        q.invoiceDate = h.FaktD;
        q.contract = h.Sutartis != 0 ? QString::number(h.Sutartis) : QString();
        q.confirmed = h.TPoz == QLatin1String("T");
        q.byContract = core::companySettings().AvansaiPagalSutartis;
        return q;
    }

    QString folder;
    DbSalesLookups lookups;
    SaveStockView stock;
    core::ReferenceLookups refs;
    // Read once by the constructor, so a later change in param.db reaches only services made after
    // it.
    bool askShortage = true;
    core::Checks *saveChecks = nullptr;  // while a save's checks run
    // -1 differs from code 0, so even a first call for "no buyer" goes through the branch that
    // sets the record.
    int clientCode = -1;
    core::CurrentClientRecord clientRecord;
    int departmentCode = -1;
    core::CurrentDepartmentRecord departmentRecord;
    int lineDepartment = 0;
    int personCode = 0;
    QString personAccount;
    TotalsContext totals;
};

}  // namespace

// The callbacks own the state together through the shared pointer but hold the model by plain
// pointer, so the model must outlive them.
InvoiceServices ProgramInvoiceServices(InvoiceModel &model) {
    auto st = std::make_shared<ProgramState>(model.dataFolder());
    InvoiceModel *m = &model;
    InvoiceServices s;
    // No lots are walked and nothing is asked: the line keeps the cost it already has in SvkSuma
    // while its accounts, price and sum are worked out again.
    s.recalcLineWithoutStock = [st, m](const InvoiceHeader &h, LineRow &line) {
        LineContext ctx = st->lineContext(*m, h, false);
        RecalcLine(line, false, ctx);
        st->lineDepartment = ctx.lineDepartment;
    };
    s.fillLineFromItem = [st, m](const InvoiceHeader &h, LineRow &line) {
        LineContext ctx = st->lineContext(*m, h, true);
        // Without this flag FillLineFromItem returns before it touches the line.
        ctx.codeChanged = true;
        const LineOutcome out = FillLineFromItem(line, ctx);
        st->lineDepartment = ctx.lineDepartment;
        return out.found;
    };
    s.recalcLine = [st, m](const InvoiceHeader &h, LineRow &line) {
        LineContext ctx = st->lineContext(*m, h, true);
        const LineOutcome out = RecalcLine(line, true, ctx);
        st->lineDepartment = ctx.lineDepartment;
        // False tells the caller to drop the line: no stock covered it and the shortage question
        // is switched off.
        return !out.deleteLine;
    };
    s.recalcTotals = [st, m](InvoiceHeader &h, QList<LineRow> &lines, const QList<AdvanceRow> &advances,
                             QList<AccountRow> &accounts, ShownTotals &shown) {
        const core::CurrentClientRecord &c = st->client(h.TpKodas);
        // This context lives on between runs, unlike the line contexts, so a debtor found earlier
        // stays until the buyer's account, the buyer's type or the accountable person changes.
        TotalsContext &ctx = st->totals;
        ctx.lookups = &st->lookups;
        // The debtor follows the buyer: look it up again for another one.
        if (ctx.clientDebtor != c.Ksask1 || ctx.clientType != c.Poztp) ctx.debtor.clear();
        ctx.clientType = c.Poztp;
        ctx.clientDebtor = c.Ksask1;
        ctx.clientAdvance = c.Ksask3;
        ctx.termType = m->termType;
        ctx.termAccount = m->termAccount;
        ctx.departmentSuffix = st->department(h.PKodas).Subsask;
        ctx.invoiceDepartment = h.PKodas;
        ctx.pricedWithVatBox = m->pricesWithVat;
        ctx.isNew = m->isNew;
        // The accountable person's account is the debtor: another person
        // resolves it again.
        if (h.MatAts != st->personCode) {
            st->personCode = h.MatAts;
            const auto e = h.MatAts != 0 ? st->refs.findEmployee(h.MatAts) : std::nullopt;
            st->personAccount = e ? (*e)[5] : QString();
            ctx.debtor.clear();
        }
        ctx.personSet = h.MatAts != 0;
        ctx.personAccount = st->personAccount;
        ctx.debtDepartment = h.SkolPkodas != 0 ? QString::number(h.SkolPkodas) : QString();
        const InvoiceTotals t = RecalcTotals(h, lines, advances, accounts, ctx);
        // The box goes in with the context and comes back from it, so the model takes over
        // whatever value the totals leave there.
        m->pricesWithVat = ctx.pricedWithVatBox;
        shown.net = t.net;
        shown.vat = t.vat;
        shown.gross = t.gross;
        shown.profit = t.profit;
        shown.advancesCovered = t.covered;
        shown.lineCount = t.lineCount;
        shown.baseNet = t.baseNet;
        shown.baseVat = t.baseVat;
        shown.grandTotal = t.grandTotal;
        shown.packaging = t.packaging;
        shown.includedBase = t.includedBase;
        shown.vatOnlyAdded = t.vatOnlyAdded;
        shown.differingAdvanceAccounts = t.differingAdvanceAccounts;
        shown.fromStoredHeader = false;
    };
    s.loadClientAdvances = [st](const InvoiceHeader &h) { return LoadClientAdvances(st->advanceQuery(h)); };
    s.loadUsedAdvances = [st](const InvoiceHeader &h) {
        const bool confirmed = h.TPoz == QLatin1String("T");
        // A confirmed invoice starts from an empty list; an unconfirmed one starts from the
        // buyer's advances, and ShowUsedAdvances then works on that list.
        QList<AdvanceRow> rows = confirmed ? QList<AdvanceRow>() : LoadClientAdvances(st->advanceQuery(h));
        ShowUsedAdvances(st->folder, h.FaktNr, confirmed, rows);
        return rows;
    };
    // The "Skola" button: every confirmed, not fully paid invoice of the
    // buyer whatever its date, no advance receipt taken off.
    s.clientDebt = [st](const InvoiceHeader &h) {
        debts::ClientDebtQuery q;
        q.dataFolder = st->folder;
        q.client = h.TpKodas;
        // The open invoice is left out, so the debt shown is that of the buyer's other invoices.
        q.skipInvoice = h.FaktNr;
        q.receipts = debts::ClientDebtQuery::Receipts::None;
        return debts::ComputeClientDebt(q).debt;
    };
    // Acts on the same stock object that lineContext hands out, which is how line recomputations
    // during a save come to see the save's view.
    s.beginSaveStock = [st](int storedInvoice, const QList<LineRow> &lines) {
        st->stock.beginSave(storedInvoice, lines);
    };
    s.endSaveStock = [st](bool write) { st->stock.endSave(write); };
    // The pointer is not owned: it has to be set back to null before the checks are destroyed, or
    // the next line context would capture a dangling one.
    s.setSaveChecks = [st](core::Checks *checks) { st->saveChecks = checks; };
    return s;
}

}  // namespace sales

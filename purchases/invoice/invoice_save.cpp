/*
 * Saves and deletes a purchase invoice held in a PurchaseInvoiceModel. A save runs in two stages:
 * svCheck reads the model and the tables and fills an SvChecked, then svWrite stores that result
 * inside one DocumentSave. The write takes back and removes the stored rows first, then inserts
 * lines, lots, account lines, book, advances and costs, and the header last, because the header
 * needs sums and numbers gathered on the way. A deletion runs the same undo without the new rows.
 * Both note the changed tables and move the model on only after the commit.
 */
#include "purchases/invoice/invoice_save.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/payment_term_types.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/empty_line.h"
#include "documents/posting.h"
#include "documents/stored_codes.h"
#include "documents/numbering.h"
#include "platform/db/table.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/own_paid.h"
#include "purchases/invoice/purchase_book.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/invoice/purchase_settings.h"
#include "purchases/invoice/stored_invoice.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <QMap>
#include <QSet>

#include <cmath>
#include <tuple>

namespace purchases {

QString NotDeletableText() { return QStringLiteral("Šio dokumento pašalinti negalima."); }

namespace {

// Table and field names reach the database layer through this, so a name must be plain Latin-1;
// texts with Lithuanian letters use QStringLiteral instead.
QString svL(const char *s) { return QString::fromLatin1(s); }
double svR2(double v) { return documents::round2(v); }

// What stopping the save at a check means to the window's boxes.
enum SvMark {
    kSvUnconfirm = 1,      // "Patvirtinti,užraš.ir į didž.&knygą" cleared
    kSvUnconfirmBoth = 2,  // both confirm boxes cleared
};

QString recordLockedText() { return QStringLiteral("Įrašas užblokuotas"); }

// Names the book row in refusal 14, which svCheck gives before the write and svWrite throws again
// inside it.
QString svBookNumberText(int book) { return QStringLiteral("Sąsk.Nr.") + QString::number(book); }

// The cards formed from the invoice's low-value link stand in the way.
core::Ask svFormedCardsRefusal(const QStringList &cards) {
    // Carries no SvMark, so svStopped leaves both confirm boxes as the user set them.
    return core::Ask::refusal(0, QStringLiteral("Trumpalaikio turto kortelės jau suformuotos: ") +
                                     cards.join(QStringLiteral(", ")));
}

// The first stored book row of the invoice that payments, settlement acts or
// returns paid on; 0 when none.
int svBookRowPaidByOthers(const QString &folder, int invoice) {
    // The hash is keyed by book number and has no fixed order: with several paid rows, which
    // number comes back is not determined. Callers may rely only on zero against non-zero and on
    // the number being one of the paid rows.
    const QHash<int, BookPaid> paid = PaidByOthers(folder, ReadStoredInvoice(folder, invoice));
    for (auto it = paid.cbegin(); it != paid.cend(); ++it)
        if (it.value().any()) return it.key();
    return 0;
}

// What svCheck hands to svWrite. The header and rows are copies, so the number, supplier number
// and text numbers set during the write do not reach the model's own header and rows; a write that
// fails halfway leaves those as they were.
struct SvChecked {
    documents::StoredCodes codes;  // looked up again inside the write
    PurchaseHeader h;
    QList<LineRow> lines;
    QList<CostRow> costs;
    QList<AdvanceRow> advances;
    QList<CostAccountRow> costAccounts;
    QList<AccountRow> accounts;
    // Starts as the model's totals; a recalculation in svCheck replaces the fields it computes and
    // leaves costsBase as it was.
    PurchaseTotals totals;
    QString settlementAccount, advanceAccount;
    bool advanceFlag = false;
    bool confirm = false;     // to the book
    bool quantities = false;  // "P&atvirtinti tik prekių kiekius"
    // Set only when the invoice goes to the book and its date is not before Fdata of the purchase
    // settings; a confirmed invoice can therefore be in the book with nothing posted to the
    // ledger.
    bool post = false;
    bool isReturn = false;
    int returned = 0;  // the purchase a return returns; 0 none
};

// The lot each stocked line of a receipt brings in, numbered by the line
// counter of the save (every line counted).
QList<stock::NewLot> svLots(PurchaseInvoiceModel &m, const PurchaseHeader &h, const QList<LineRow> &lines) {
    // The counter must run exactly as the one in svWrite's line loop, since both number the same
    // list and the lot's line has to equal the EilNr stored in pirkim2. With a stocked, an
    // unstocked and a stocked line the lots get the numbers 1 and 3, not 1 and 2.
    QList<stock::NewLot> out;
    int counter = 0;
    for (const LineRow &l : lines) {
        ++counter;
        if (!l.Sand) continue;
        stock::NewLot n;
        n.kind = stock::kPurchaseLots;
        n.document = h.FaktNr;
        n.line = counter;
        n.department = l.Padalinys;
        n.goods = l.Kodas;
        n.date = h.FaktD;
        n.quantity = l.Kiekis;
        n.quantityAsGiven = true;
        n.price = m.baseUnitCost(l);
        n.sum = m.baseSum(l);
        n.salePrice = l.PardKaina;
        n.textNumber = l.TekstoNr;
        n.expiry = l.GaliojaIki;
        n.user = QString::number(core::session().userId);
        out << n;
    }
    return out;
}

// The first stored lot of the invoice that was issued from and that the
// lines would change or drop; 0 when none.
int svIssuedLotInTheWay(const QString &folder, int invoice, const QList<stock::NewLot> &lots) {
    db::Table t(folder, stock::LotTable());
    t.open(db::OpenMode::ReadOnly);
    const core::CompanySettings &cs = core::companySettings();
    for (const stock::Lot &s : stock::ReceiptLots(t, invoice)) {
        // A lot from which nothing was issued may change or go freely; the small limit keeps a
        // floating-point remainder from counting as an issue.
        if (s.Pardkie <= 0.000001) continue;
        bool same = false;
        // The new price and sum are rounded before they are compared. With four price decimals a
        // computed 1.23456 is compared as 1.2346, so the unrounded tail does not look like a
        // change.
        for (const stock::NewLot &n : lots)
            same = same || (n.line == s.Eilnr && n.goods == s.Prkodas && n.department == s.Pkodas && n.date == s.Data &&
                            std::fabs(n.quantity - s.Kiekis) < 1e-9 &&
                            std::fabs(core::RoundToDecimals(cs.company.Pirk_Kain, n.price) - s.Kaina) < 1e-9 &&
                            std::fabs(svR2(n.sum) - s.Suma) < 1e-9);
        if (!same) return s.Prkodas;
    }
    return 0;
}

// The checks before anything is written; they read the model and the
// tables, write nothing and show nothing.
void svCheck(PurchaseInvoiceModel &m, core::Checks &c, SvChecked &out) {
    // The checks run from cheap to costly and stop at the first refusal, or at a question that
    // ends the run. The mark given with a refusal decides which confirm boxes svStopped clears.
    // Two parts of the model can still change here: refusedCode, and the settlement account when
    // none is chosen yet.
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    PurchaseLookups &lk = m.lookups();
    // The lists below are appended to, so starting from an empty result keeps rows of an earlier
    // run out of this one.
    out = SvChecked();
    PurchaseHeader &h = out.h;
    h = m.header;
    out.confirm = m.bookBox;
    out.quantities = m.quantitiesBox;
    out.isReturn = m.termType == QLatin1String(kTermReturn);
    out.advanceFlag = m.advanceFlag;
    if (h.TpKodas == 0) {
        c.refuse(core::Ask::refusal(0, QStringLiteral("Būtina nurodyti tiekėją"), kSvUnconfirm));
        return;
    }
    {
        // The codes gathered here travel on in SvChecked, because svWrite looks the same ones up
        // again after its DocumentSave has begun. Department and employee are optional: 0 means
        // none and is not looked up. The field name given with a code lets the refusal point at
        // its place through refusedCode.
        documents::StoredCodes &codes = out.codes;
        codes.add(documents::CodeKind::Client, h.TpKodas, {svL(ddf::pirkim1::TpKodas)}, QString(), kSvUnconfirm);
        if (h.PKodas != 0)
            codes.add(documents::CodeKind::Department, h.PKodas, {svL(ddf::pirkim1::PKodas)}, QString(), kSvUnconfirm);
        if (h.Matats != 0)
            codes.add(documents::CodeKind::Employee, h.Matats, {svL(ddf::pirkim1::Matats)}, QString(), kSvUnconfirm);
        if (documents::refuseUnknownCode(c, codes.firstUnknown(folder), &m.refusedCode)) return;
    }
    // Comparing the texts orders them by date because they are "yyyy.mm.dd" with leading zeros:
    // "2024.02.10" sorts before "2024.10.02". A date in another form would break this test and the
    // Fdata one below.
    if (cs.dateWindow && (h.FaktD < cs.TIK_DATA_E1 || h.FaktD > cs.TIK_DATA_E2)) {
        c.confirm(core::Ask::question(1, h.FaktD));
        if (c.ended()) return;
    }
    // Applies only to an invoice going to the book and only when the setting asks for it. The
    // range holds the supplier's invoices with this number; on a re-save the invoice's own stored
    // row is among them and has to be passed over.
    if (out.confirm && RefuseKnownSupplierNumber(m.pdbPath())) {
        db::Table t(folder, svL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
        t.setRange({h.TpKodas, h.TFaktNr}, {h.TpKodas, h.TFaktNr});
        for (t.first(); !t.eof(); t.next()) {
            if (!m.isNew && t.field(svL(ddf::pirkim1::FaktNr)).asInteger() == h.FaktNr) continue;
            c.refuse(core::Ask::refusal(
                0, QStringLiteral("Tiekėjo faktūra ") + h.TFaktNr + QStringLiteral(" jau yra. Faktūra nebus patvirtinta."),
                kSvUnconfirm));
            return;
        }
    }
    // Left out of the book, its stored rows would go with what others paid.
    if (!out.confirm && !m.isNew) {
        if (const int book = svBookRowPaidByOthers(folder, h.FaktNr)) {
            c.refuse(core::Ask::refusal(14, svBookNumberText(book)));
            return;
        }
    }
    if (out.confirm) {
        // Fdata is the first invoice date that is posted to the ledger. With Fdata "2024.01.01" an
        // invoice of that day is posted, provided the journal is not closed for it, while one of
        // "2023.12.31" raises question 8 and, if accepted, goes to the book with post left false.
        const PurchaseSettingsRow s = ReadPurchaseSettings(folder);
        if (s.Fdata <= h.FaktD) {
            if (const std::optional<core::Ask> closed = core::closedJournalRefusal(h.FaktD, kSvUnconfirm)) {
                c.refuse(*closed);
                return;
            }
            out.post = true;
        } else {
            c.confirm(core::Ask::question(8, QString(), kSvUnconfirm));
            if (c.ended()) return;
        }
    }

    // Works on a copy of the line, so the values set here reach the saved list and not the model.
    // Empty lines are dropped before numbering: the line numbers stored later count only what is
    // in out.lines.
    for (LineRow l : m.lines()) {
        if (documents::IsEmptyLine(l.Kodas, l.Suma)) continue;
        const std::optional<core::CurrentGoodsRecord> goods = lk.goodsItem(l.Kodas);
        if (!goods) {
            c.refuse(core::Ask::refusal(6, QStringLiteral("prekės"), kSvUnconfirm));
            return;
        }
        // The stocked mark comes from the current goods record, not from the buffer, since it
        // decides whether the line makes a lot and whether a return takes from lots.
        l.Sand = goods->Stocked;
        // With this setting the document has one department, so the header's code replaces
        // whatever the line held.
        if (cs.DokPadalVienas) l.Padalinys = h.PKodas;
        const QString code = QString::number(l.Kodas);
        // Guards against a sum that no longer fits quantity and unit cost, with 0.03 allowed for
        // rounding. At a unit cost of 3.33 and a quantity of 3 the product is 9.99: a sum of 10.00
        // passes and 10.03 is refused. A line with zero quantity has no unit cost to test and is
        // passed over.
        if (std::fabs(l.Kiekis) > 0.00001 && std::fabs(svR2(m.unitCost(l) * l.Kiekis) - l.Suma) > 0.03) {
            c.refuse(core::Ask::refusal(0, QStringLiteral("Klaidinga prekės ") + code + QStringLiteral(" suma. Taisykite.."),
                                        kSvUnconfirm));
            return;
        }
        // A return states its amounts as positive; the direction comes from the term type. Sums
        // down to -0.009 pass as rounding remainders.
        if (out.isReturn && l.Suma < -0.009) {
            c.refuse(core::Ask::refusal(
                0, QStringLiteral("Grąžinimo faktūroje negali būti sumų su minusu. Prekė: ") + code, kSvUnconfirm));
            return;
        }
        out.lines << l;
    }

    out.costs = m.costs();
    if (out.confirm) {
        // Book rows are built from the distribution, so a cost must still be what it was when
        // distributed. A cost of 100 at rate 1.1 was distributed as 110.00; changing the rate to
        // 1.101 gives 110.10, which is 0.10 away and refused. An invoice left out of the book
        // skips this and may hold costs not yet distributed.
        for (const CostRow &cost : out.costs) {
            QString refusal;
            if (!cost.Paskirstyta) refusal = QStringLiteral("Nepaskirtyta papild.išlaida: ");
            else if (cost.Tiekejas2 != cost.Tiekejas)
                refusal = QStringLiteral("Po išlaidų paskirstymo buvo pakeistas tiekėjas.: ");
            else if (std::fabs(CostBaseAmount(cost) - cost.PaskirstytaSuma) > 0.09)
                refusal = QStringLiteral("Po išlaidų paskirstymo buvo pakeista suma.: ");
            if (!refusal.isEmpty()) {
                c.refuse(core::Ask::refusal(0, refusal + cost.Kodas, kSvUnconfirm));
                return;
            }
            // The supplier's own costs are billed in the invoice's currency.
            if ((cost.Tiekejas == 0 || cost.Tiekejas == h.TpKodas) && cost.Vkodas != h.VKodas) {
                c.refuse(core::Ask::refusal(34, QString(), kSvUnconfirm));
                return;
            }
        }
    }

    // A return names the purchase it returns by carrying the same supplier and supplier number. No
    // row under that pair is refusal 13.
    if (out.isReturn) {
        db::Table t(folder, svL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
        t.setRange({h.TpKodas, h.TFaktNr}, {h.TpKodas, h.TFaktNr});
        t.first();
        if (t.eof()) {
            c.refuse(core::Ask::refusal(13, h.TFaktNr, kSvUnconfirm));
            return;
        }
        const core::PaymentTermTypes terms(folder);
        // Returns are stored under the same supplier number as the purchase, so rows with a return
        // term are passed over and the first other row is taken. Its number tells takeForReturn
        // whose lots to take from.
        for (; !t.eof() && out.returned == 0; t.next())
            if (!terms.isReturn(t.field(svL(ddf::pirkim1::MTerm)).asString()))
                out.returned = int(t.field(svL(ddf::pirkim1::FaktNr)).asInteger());
    }

    out.totals = m.totals;
    // Recalculates so that the stored accounts and totals fit the lines. It is skipped when the
    // VAT was entered by hand or the costs were distributed, because it would replace those
    // figures with computed ones; the other branch takes the rows as the model holds them.
    if (!m.vatByHand && !m.costsDistributed) {
        const PurchaseInvoiceModel::Recomputed r = m.recompute();
        out.accounts = r.result.accounts;
        out.advanceFlag = r.advanceFlag;
        out.settlementAccount = r.state.settlementAccount;
        out.advanceAccount = r.state.advanceAccount;
        PurchaseTotals &t = out.totals;
        t.net = r.result.net;
        t.vat = r.result.vat;
        t.baseNet = r.result.baseNet;
        t.baseVat = r.result.baseVat;
        t.discount = r.result.discount;
        t.packaging = r.result.packaging;
        t.saleSum = r.result.saleSum;
        t.costDifference = r.result.costDifference;
        t.advancesCovered = r.result.advancesCovered;
        // The lines carry the VAT the recalculation gave them.
        QHash<int, double> vatOf;
        // Matched by the buffer number Nr and not by position, because empty lines are missing
        // from out.lines. A line the recalculation does not know keeps its own VAT.
        for (const LineRow &l : r.result.lines) vatOf.insert(l.Nr, l.PVMSuma);
        for (LineRow &l : out.lines) l.PVMSuma = vatOf.value(l.Nr, l.PVMSuma);
        out.costAccounts = m.costAccountRows();
        // Rows written by the distribution and rows with a cost code are kept; the remaining ones
        // came from an earlier recalculation and are replaced by the fresh postingRows. Appending
        // without this filter would post them twice.
        if (m.costsChanged) {
            QList<CostAccountRow> kept;
            for (const CostAccountRow &row : out.costAccounts)
                if (row.fromDistribution || !row.IslKod.isEmpty()) kept << row;
            out.costAccounts = kept + r.result.postingRows;
        }
    } else {
        // This branch has no recalculation to supply the account, so it is chosen now, before the
        // state is read a few lines below.
        if (m.state.settlementAccount.isEmpty()) m.SelectSettlementAccount();
        out.accounts = m.accountRows();
        out.costAccounts = m.costAccountRows();
        out.settlementAccount = m.state.settlementAccount;
        out.advanceAccount = m.state.advanceAccount;
    }
    // An advance list that is not open counts as no advances: the write then adds no pirkim5 rows
    // and uses up no payment.
    out.advances = m.advancesOpen ? m.advances() : QList<AdvanceRow>();

    if (out.confirm) {
        QSet<QString> seen;
        // Looks up each distinct account once. A repeated account answers true even if it was not
        // found the first time; that does no harm, as missing is already set by then and stays
        // set.
        auto known = [&](const QString &account) {
            const QString a = account.trimmed();
            if (seen.contains(a)) return true;
            seen.insert(a);
            return lk.accountExists(a);
        };
        bool missing = false;
        // Checks the rows that will really be written as account lines: with distributed costs
        // both the debit and the credit of the cost rows, otherwise the account of the account
        // rows. It matches the choice svWriteAccountLines makes from costsDistributed.
        if (m.costsDistributed) {
            for (const CostAccountRow &r : out.costAccounts) missing = missing || !known(r.Bsask) || !known(r.Ksask);
        } else {
            for (const AccountRow &r : out.accounts) missing = missing || !known(r.Saskaita);
        }
        if (missing) {
            c.refuse(core::Ask::refusal(9, QStringLiteral("pirkimų"), kSvUnconfirmBoth));
            return;
        }
    }
    // Only a marked invoice that is not a return brings goods in. Otherwise the stored lots would
    // all go, so the check below runs against an empty list and refuses if one of them was issued
    // from.
    const bool receives = (out.confirm || out.quantities) && !out.isReturn;
    if (!m.isNew) {
        if (const int goods = svIssuedLotInTheWay(folder, h.FaktNr, receives ? svLots(m, h, out.lines) : QList<stock::NewLot>())) {
            c.refuse(core::Ask::refusal(25, QStringLiteral(" Prekė: ") + QString::number(goods)));
            return;
        }
        // Cards formed from the invoice's low-value lines keep those lines.
        if (out.confirm) {
            QList<core::ReferenceLookups::LowValueLine> lowValue;
            for (const LineRow &l : out.lines)
                if (l.Poz.trimmed() == QLatin1String("T")) lowValue.append({l.Kodas, l.Padalinys, l.Kiekis, m.baseSum(l)});
            const QStringList cards = core::ReferenceLookups(folder).formedLowValueCardsInTheWay(h.FaktNr, lowValue);
            if (!cards.isEmpty()) {
                c.refuse(svFormedCardsRefusal(cards));
                return;
            }
        }
    }
}

// A save stopped at a check: what its mark unticks.
void svStopped(PurchaseInvoiceModel &m, const core::Ask &stop) {
    // Both marks take the invoice out of the book, but only the second also clears the quantities
    // box. A stop with another mark leaves the boxes alone, so the user can correct the cause and
    // save again as chosen.
    if (stop.mark == kSvUnconfirm || stop.mark == kSvUnconfirmBoth) m.bookBox = false;
    if (stop.mark == kSvUnconfirmBoth) m.quantitiesBox = false;
}

// ---------------------------------------------------------------- the write

struct Pirkim3Key {
    // Rows equal in all five parts become one pirkim3 row; the map's order by this key is also the
    // order in which the rows are inserted.
    QString account;
    // Side 1 is debit and side 2 is credit, as stored in Sapoz.
    int side = 1, department = 0, project = 0, object = 0;
    bool operator<(const Pirkim3Key &o) const {
        return std::tie(account, side, department, project, object) <
               std::tie(o.account, o.side, o.department, o.project, o.object);
    }
};

// Stores the invoice's account lines, one for each account, side, department, project and object.
// The source is the cost posting rows when costs were distributed, else the account rows.
void svWriteAccountLines(const QString &folder, const SvChecked &ck, bool fromCostRows) {
    QMap<Pirkim3Key, std::pair<double, QString>> merged;
    auto add = [&](const QString &account, int side, double amount, int department, int project, int object,
                   const QString &kind) {
        // The account is trimmed so that "401 " and "401" add up in one row. Amounts are summed,
        // while the kind is that of the last row added under the key.
        auto &v = merged[{account.trimmed(), side, department, project, object}];
        v.first += amount;
        v.second = kind;
    };
    if (fromCostRows) {
        for (const CostAccountRow &r : ck.costAccounts) {
            // Amounts are stored positive, so a negative row is turned round: -50 with debit A and
            // credit B becomes debit B 50 and credit A 50.
            const bool swap = r.Suma < 0;
            add(swap ? r.Ksask : r.Bsask, 1, std::fabs(r.Suma), r.Pkodas, 0, 0, QString());
            add(swap ? r.Bsask : r.Ksask, 2, std::fabs(r.Suma), r.Pkodas, 0, 0, QString());
        }
    } else {
        for (const AccountRow &r : ck.accounts) {
            // A row holding both sums is reduced to one side and one amount by documents::sideOf.
            // Otherwise the debit is taken when it exceeds 0.009, and what remains is written as
            // credit.
            if (std::fabs(r.Dsuma) > 0.001 && std::fabs(r.Ksuma) > 0.001) {
                const documents::SideAmount s = documents::sideOf(r.Dsuma, r.Ksuma);
                add(r.Saskaita, int(s.side), s.amount, r.Pkodas, r.Projekt, r.Objekt, r.Pkn);
            } else if (std::fabs(r.Dsuma) > 0.009) {
                add(r.Saskaita, 1, r.Dsuma, r.Pkodas, r.Projekt, r.Objekt, r.Pkn);
            } else {
                add(r.Saskaita, 2, r.Ksuma, r.Pkodas, r.Projekt, r.Objekt, r.Pkn);
            }
        }
    }
    db::Table t(folder, svL(ddf::pirkim3::table_));
    t.open();
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        using namespace ddf::pirkim3;
        t.field(Faktnr).setAsInteger(ck.h.FaktNr);
        t.field(Bsask).setAsString(it.key().account);
        t.field(Sapoz).setAsInteger(it.key().side);
        t.field(Pkodas).setAsInteger(it.key().department);
        t.field(Projekt).setAsInteger(it.key().project);
        t.field(Objekt).setAsInteger(it.key().object);
        t.field(Faktd).setAsString(ck.h.FaktD);
        // Rounded once, after adding up: three parts of 0.333 give 1.00, where rounding them
        // singly would give 0.99.
        t.field(Suma).setAsFloat(svR2(it.value().first));
        t.field(Otipas).setAsString(it.value().second);
        row.post();
    }
}

// Stores one line both in the base currency and in the invoice's currency. It reads the computed
// values from the model, so the line must already hold its final department, VAT and text number.
void svWriteLine(db::Table &t, const PurchaseHeader &h, const LineRow &l, int counter, bool mark,
                 PurchaseInvoiceModel &m) {
    const core::CompanySettings &cs = core::companySettings();
    // A rate or unit count of 0 counts as 1, which keeps the division below defined and leaves the
    // price unchanged.
    const double rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    const double units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    db::EditGuard row(t, db::EditGuard::Start::Insert);
    using namespace ddf::pirkim2;
    auto price = [&](double v) { return core::RoundToDecimals(cs.company.Pirk_Kain, v); };
    t.field(FaktNr).setAsInteger(h.FaktNr);
    t.field(EilNr).setAsInteger(counter);
    t.field(PrKodas).setAsInteger(l.Kodas);
    t.field(FaktD).setAsString(h.FaktD);
    if (mark) t.field(TPoz).setAsString(QStringLiteral("T"));
    const double baseSum = m.baseSum(l);
    t.field(PrKaina).setAsFloat(price(m.baseUnitCost(l)));
    t.field(PrKiekis).setAsFloat(l.Kiekis);
    t.field(FizinisKiekis).setAsFloat(l.FizinisKiekis);
    // The base sum is split into goods and additional costs: a base sum of 110 with a cost share
    // of 10 is stored as PrSuma 100 and PiSuma 10. Vsuma further down keeps the share inside.
    t.field(PrSuma).setAsFloat(svR2(baseSum - l.PislLt));
    t.field(PiSuma).setAsFloat(svR2(l.PislLt));
    t.field(PVM).setAsInteger(l.Pvm);
    t.field(PVMsuma).setAsFloat(svR2(l.PVMSuma));
    t.field(Vkaina).setAsFloat(price(l.Kaina));
    t.field(Vsuma).setAsFloat(svR2(l.Suma));
    // The invoice price converted without additional costs: 10 at rate 1.2 for 1 unit gives 12.
    // PrKaina above holds the base unit cost instead.
    t.field(PirkKaina).setAsFloat(price(l.Kaina * rate / units));
    t.field(Pkodas).setAsInteger(l.Padalinys);
    t.field(Sutartis).setAsInteger(l.Sutartis);
    t.field(GaliojaIki).setAsString(l.GaliojaIki);
    t.field(TekstoNr).setAsInteger(l.TekstoNr);
    t.field(Projekt).setAsInteger(l.Projekt);
    t.field(Objekt).setAsInteger(l.Objekt);
    t.field(Istraipsnis).setAsString(l.Istraipsnis);
    t.field(Fondas).setAsString(l.Fondas);
    t.field(PardKaina).setAsFloat(core::RoundToDecimals(cs.company.Pard_Kain, l.PardKaina));
    t.field(PardSuma).setAsFloat(svR2(l.PardSuma));
    t.field(PerkainKaina).setAsFloat(core::RoundToDecimals(cs.company.Pard_Kain, l.PardKaina));
    t.field(Nuolaida).setAsFloat(l.Nuolaida);
    t.field(bsask).setAsString(l.Bsask);
    t.field(BruttoSvoris).setAsFloat(core::RoundToDecimals(cs.company.Svoris_Decm, l.Brutto2));
    t.field(NettoSvoris).setAsFloat(core::RoundToDecimals(cs.company.Svoris_Decm, l.Netto2));
    row.post();
}

// Writes the checked invoice in a fixed order: take back and remove the stored rows, then insert
// the new ones. Data problems found on the way are thrown, so the save ends before its commit and
// the caller gets the exception.
SaveOutcome svWrite(PurchaseInvoiceModel &m, SvChecked &ck, const core::Answers &answers,
                    const std::function<void()> &beforeCommit) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    PurchaseHeader &h = ck.h;
    // Marked means that the goods count in stock, whether the invoice also goes to the book or
    // only its quantities are confirmed.
    const bool marked = ck.confirm || ck.quantities;

    // Other stations' table locks: wait, or stop quietly.
    for (const char *table : {ddf::pirkim1::table_, ddf::pirkim2::table_, ddf::pirknyg1::table_,
                              ddf::pirknyg2::table_, ddf::PrekJud::table_, ddf::pirkim5::table_}) {
        // This happens before the DocumentSave is created, so stopping here leaves nothing to
        // undo.
        db::Table t(folder, svL(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
    }

    documents::DocumentSave save(m.pdbPath());
    // Another station may have removed a supplier, department or employee between svCheck and the
    // start of the write. The stop is handled like one at a check: the place is remembered and the
    // mark's boxes are cleared.
    if (const std::optional<documents::UnknownCode> gone = ck.codes.firstGoneInWrite(folder)) {
        save.rollback();
        answers.show(gone->message);
        m.refusedCode = gone->place;
        svStopped(m, gone->message);
        return SaveOutcome::Stopped;
    }
    if (m.isNew) {
        bool ok = false;
        // A text that is no number, or a number below 1, counts as 1. takeNumber may give another
        // number than the one typed, and the user is then told which typed number could not be
        // used. The table counter is raised to the number actually taken.
        qint64 typed = m.numberText.trimmed().toLongLong(&ok);
        if (!ok || typed < 1) typed = 1;
        const documents::NumberSeries series{folder, svL(ddf::pirkim1::table_), QString(), {}, svL(ddf::pirkim1::FaktNr)};
        const qint64 number = documents::takeNumber(series, typed, 9);
        if (number != typed) answers.show(core::Ask::refusal(4, QString::number(typed)));
        documents::raiseTableCounter(folder, svL(ddf::PIRKSASK::table_), svL(ddf::PIRKSASK::Faktnr), number);
        h.FaktNr = int(number);
    }
    // An invoice in the book needs a supplier number; an empty one becomes the invoice's own, so
    // 125 gives "125". This has to follow the numbering above, as a new invoice has no number
    // before it.
    if (ck.confirm && h.TFaktNr.trimmed().isEmpty()) h.TFaktNr = QString::number(h.FaktNr);

    const StoredInvoice stored = m.isNew ? StoredInvoice() : ReadStoredInvoice(folder, h.FaktNr);
    // Read before the stored rows go.
    const QHash<int, BookPaid> paidByOthers = PaidByOthers(folder, stored);
    // Comes before the advances are read again: what this invoice put on its payments is off them
    // by then, so a re-save does not see its own earlier use as spent by somebody else.
    TakeBackStoredAdditions(folder, stored);
    // What each advance has left, read again where no other station spends
    // it: one used meanwhile (or given back by a refund) is not used twice.
    if (ck.confirm)
        if (const std::optional<core::Ask> spent =
                documents::AdvancesSpentMeanwhile(folder, ddf::mok1::table_, ck.advances)) {
            answers.show(*spent);
            return SaveOutcome::Stopped;
        }
    // Pairs of goods and text number that the new lines still use. The removal below spares those
    // texts, since the line loop stores them again under the same number.
    QSet<QPair<int, int>> keepTexts;
    for (const LineRow &l : ck.lines)
        if (l.TekstoNr != 0 && !l.Tekstas.trimmed().isEmpty()) keepTexts.insert({l.Kodas, l.TekstoNr});
    DeleteInvoiceRows(folder, stored, keepTexts, true);

    core::ReferenceLookups refs(folder);
    refs.setKeepFormedLowValueLink(true);
    int lowValueLink = 0;
    if (marked) {
        double lowValueSum = 0;
        bool lowValueLines = false;
        for (const LineRow &l : ck.lines)
            if (l.Poz.trimmed() == QLatin1String("T")) {
                lowValueLines = true;
                lowValueSum += m.baseSum(l);
            }
        // Runs for a confirmed invoice even without low-value lines, so that an earlier link can
        // follow the change. It must precede the line loop, which passes lowValueLink on with each
        // low-value line.
        if (ck.confirm)
            refs.relinkLowValuePurchase(h.FaktNr, h.TpKodas, h.TFaktNr, h.FaktD, svR2(lowValueSum), lowValueLines,
                                        lowValueLink);
    }

    // The lines, and what a return takes from the returned purchase's lots.
    stock::LotEngine lots(folder, stock::Formats::company());
    // One returned line can be covered by portions of several lots, so the line number is kept
    // with each portion until the pirkim4 rows are written.
    struct Taken {
        stock::Portion portion;
        int line;
    };
    QList<Taken> taken;
    double stockedTotal = 0;
    {
        db::Table lineTable(folder, svL(ddf::pirkim2::table_));
        lineTable.open();
        QSet<int> projects, objects, departments;
        int counter = 0;
        // By reference on purpose: the text number set here is read again by svLots after the
        // loop.
        for (LineRow &l : ck.lines) {
            ++counter;
            const QString code = QString::number(l.Kodas);
            // The text is stored before the line, so that the line row, and later the lot, carry
            // the number it received.
            if (!l.Tekstas.trimmed().isEmpty()) l.TekstoNr = refs.storeGoodsText(l.Kodas, l.TekstoNr, 1, l.Tekstas);
            svWriteLine(lineTable, h, l, counter, marked, m);
            double rest = 0;
            // Takes the returned quantity from the lots of the purchase found in svCheck,
            // recording each portion. If 5 are returned and 2 of them find no lot, rest is 2 and
            // the line ends in the ENeraLikucio at the end of the loop body.
            if (ck.isReturn && l.Sand && marked) {
                const stock::IssueResult r = lots.takeForReturn(
                    {ck.returned, l.Padalinys, l.Kodas, l.Kiekis, l.Kaina},
                    [&](const stock::Portion &p) { taken << Taken{p, counter}; });
                rest = r.shortage ? r.rest : 0;
            }
            // Project, object and department are each looked up once per distinct code, and 0
            // means none. An unknown code throws although rows are already written, which is why
            // the loop runs within the DocumentSave.
            if (l.Projekt != 0 && !projects.contains(l.Projekt)) {
                if (!refs.projectExists(l.Projekt))
                    throw EMinusSand(QStringLiteral("Klaidingas projekto kodas: ") + QString::number(l.Projekt));
                projects.insert(l.Projekt);
            }
            if (l.Objekt != 0 && !objects.contains(l.Objekt)) {
                if (!refs.objectExists(l.Objekt))
                    throw EMinusSand(QStringLiteral("Klaidingas objekto kodas: ") + QString::number(l.Objekt));
                objects.insert(l.Objekt);
            }
            if (l.Padalinys != 0 && !departments.contains(l.Padalinys)) {
                if (!refs.findDepartment(l.Padalinys))
                    throw EZemiauSavik(QStringLiteral("Klaidingas padalinio kodas: ") + QString::number(l.Padalinys));
                departments.insert(l.Padalinys);
            }
            if (l.Sand && marked) {
                // A stocked line of a marked invoice cannot have a negative quantity. An unmarked
                // invoice may be stored with one, as it does not touch the stock.
                if (l.Kiekis < 0)
                    throw EMinusSand(QStringLiteral("Negalima vesti su minusu sandėliuojamos prekės: ") + code);
                stockedTotal += m.baseSum(l);
            }
            // A fixed asset is counted in whole units, hence the rounding: a quantity held as
            // 1.9999999 gives 2. The unit cost goes over as text with the company's number of
            // purchase price decimals.
            if (ck.confirm && l.Poz.trimmed() == QLatin1String("1"))
                refs.updateFixedAssetPurchase(h.FaktNr, l.Kodas, int(std::lround(l.Kiekis)),
                                              QString::number(m.baseUnitCost(l), 'f', cs.company.Pirk_Kain), h.FaktD,
                                              h.TFaktNr, QString(), QString::number(h.TpKodas), l.Bsask,
                                              svL(ddf::ITurtas::table_));
            if (ck.confirm && l.Poz.trimmed() == QLatin1String("T"))
                refs.addLowValuePurchaseLine(h.FaktNr, h.TpKodas, l.Kodas, l.Padalinys, h.TFaktNr, h.FaktD,
                                             l.Pavadinimas, l.Vnt, m.baseUnitCost(l), l.Kiekis, m.baseSum(l),
                                             lowValueLink);
            if (rest > 0.00001)
                throw ENeraLikucio(QStringLiteral("Negalima grąžinti daugiau negu yra.Prekė ") + code);
        }
    }
    refs.CloseLookupTables();
    // Called in every save. A return or an unmarked invoice passes an empty list, which drops the
    // lots an earlier save brought in. A goods code coming back means that a lot already issued
    // from stands in the way; svCheck tested this too, but before the write began.
    const bool receives = marked && !ck.isReturn;
    if (const std::optional<int> goods = lots.replaceReceipt(h.FaktNr, receives ? svLots(m, h, ck.lines)
                                                                               : QList<stock::NewLot>()))
        throw SaveAbort(core::errorTextByCode(25, QStringLiteral(" Prekė: ") + QString::number(*goods)));
    if (!taken.isEmpty()) {
        db::Table links(folder, svL(ddf::pirkim4::table_));
        links.open();
        for (const Taken &t : taken) {
            db::EditGuard row(links, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim4;
            // The link between both documents: Faktnr and EilNr2 are the return and its line,
            // while Pirknr and Eilnr are the document and line of the lot the goods came from.
            links.field(Faktnr).setAsInteger(h.FaktNr);
            links.field(Pirknr).setAsInteger(t.portion.lot.document);
            links.field(Eilnr).setAsInteger(t.portion.lot.line);
            links.field(Prkodas).setAsInteger(t.portion.lot.goods);
            links.field(Dtipas).setAsInteger(t.portion.lot.kind);
            links.field(EilNr2).setAsInteger(t.line);
            links.field(Pkodas).setAsInteger(t.portion.department);
            links.field(Prkiekis).setAsFloat(t.portion.quantity);
            links.field(Prsuma).setAsFloat(t.portion.cost);
            row.post();
        }
    }

    // Written for unconfirmed invoices as well; only the book and the ledger below depend on the
    // confirmation.
    svWriteAccountLines(folder, ck, m.costsDistributed);

    // The purchase book and the ledger operation.
    BookResult book;
    if (ck.confirm) {
        BookInput in;
        in.header = h;
        // The advance account is kept as a number in RPoz. An empty or non-numeric account gives
        // 0, here as in the header row below.
        in.header.RPoz = ck.advanceAccount.trimmed().toInt();
        in.supplierName = m.supplierName;
        in.supplierKind = m.supplierKind;
        in.termType = m.termType;
        in.settlementAccount = ck.settlementAccount;
        in.debtDepartment = m.debtDepartmentFound ? h.SkolPkodas : 0;
        in.debtClient = m.debtClient;
        in.debtClientAccount = m.debtClientAccount;
        in.post = ck.post;
        in.buyerPaysVat = m.buyerPaysVat;
        in.advanceFlag = ck.advanceFlag;
        in.costsDistributed = m.costsDistributed;
        in.net = ck.totals.net;
        in.vat = ck.totals.vat;
        in.baseNet = ck.totals.baseNet;
        in.baseVat = ck.totals.baseVat;
        // The net includes the additional costs spread over the lines, so their shares are taken
        // off to get the goods alone: a net of 110 with shares of 10 gives 100.
        double shares = 0;
        for (const LineRow &l : ck.lines) shares += l.Pisl;
        in.goodsNet = svR2(ck.totals.net - shares);
        for (const AdvanceRow &a : ck.advances) {
            if (std::fabs(a.MokSuma) <= 0.001) continue;
            in.advancesUsed += svR2(a.MokSuma2);
            in.advancesPaid += svR2(a.MokSuma2);
            in.advancesDocument += svR2(a.SumDokVal);
        }
        in.saleSum = ck.totals.saleSum;
        in.accounts = ck.accounts;
        in.costs = ck.costs;
        in.costAccounts = ck.costAccounts;
        // The earlier book numbers are handed over so that the rows can be written again under
        // them; the check after this block insists on it for rows that others have paid on.
        in.bookNumber = stored.header.PKnyga;
        in.costBookNumbers = stored.costBookNumbers;
        in.expenseItemPick = core::session().expenseItem.trimmed().toInt();
        in.paidByOthers = paidByOthers;
        book = WritePurchaseBook(folder, in);
    } else if (stored.exists && stored.header.BuhPoz && stored.header.PKnyga != 0) {
        // The invoice was posted before and is now left out of the book, so its ledger operation
        // has to go. It is found by operation type 4 and the book number, the same pair
        // DeleteInvoiceBody uses.
        core::LedgerPosting posting(folder);
        posting.RemoveOperation(4, stored.header.PKnyga);
    }

    // A stored book row others paid on is written again under its number,
    // or the save stops: their paid lines would name a missing entry.
    for (auto it = paidByOthers.cbegin(); it != paidByOthers.cend(); ++it)
        if (it.value().any() && it.key() != book.bookNumber && !book.costBookNumbers.contains(it.key()))
            throw SaveAbort(core::errorTextByCode(14, svBookNumberText(it.key())));

    // The advances used: their links, and (in the book) what each payment
    // has been used for, exactly what the undo takes back.
    double advancesUsed = 0, advancesPaid = 0, advancesDocument = 0;
    {
        db::Table uses(folder, svL(ddf::pirkim5::table_));
        uses.open();
        db::Table payments(folder, svL(ddf::mok1::table_));
        payments.open();
        for (const AdvanceRow &a : ck.advances) {
            if (std::fabs(a.MokSuma) <= 0.001) continue;
            const double sum = svR2(a.MokSuma2);
            // A rate effect of up to 0.001 counts as none; the link row then gets neither the
            // account nor the amount of the effect.
            const double rateEffect = std::fabs(a.KursoPasikeit) > 0.001 ? svR2(a.KursoPasikeit) : 0;
            const double inPaymentCurrency = svR2(a.SumMokVal);
            advancesUsed += sum;
            // The header's paid sum leaves the rate effect out: an advance of 103 with an effect
            // of 3 adds 100.
            advancesPaid += svR2(a.MokSuma) - rateEffect;
            advancesDocument += svR2(a.SumDokVal);
            {
                db::EditGuard row(uses, db::EditGuard::Start::Insert);
                using namespace ddf::pirkim5;
                uses.field(FaktNr).setAsInteger(h.FaktNr);
                // The number is 0 when the invoice is not in the book. The link row is still
                // stored, but without a book number, and the payment below is not touched.
                if (book.bookNumber != 0) uses.field(SaskNr).setAsInteger(book.bookNumber);
                uses.field(MokNr).setAsInteger(a.MokNr);
                uses.field(Vkodas).setAsInteger(a.Vkodas);
                uses.field(Suma).setAsFloat(sum);
                uses.field(VSuma).setAsFloat(svR2(a.SumDokVal));
                uses.field(SumMokVal).setAsFloat(inPaymentCurrency);
                if (rateEffect != 0) {
                    uses.field(KursoSask).setAsString(a.KursoSask);
                    uses.field(KursoPasikeit).setAsFloat(rateEffect);
                }
                uses.field(Projekt).setAsInteger(a.Projekt);
                uses.field(Objekt).setAsInteger(a.Objekt);
                uses.field(Pkodas).setAsInteger(a.Pkodas);
                uses.field(Istraipsnis).setAsString(a.Istraipsnis);
                row.post();
            }
            // Raises what the payment has been used for: with a sum of 100 and a rate effect of 3,
            // ASuma grows by 103, and AVsuma by the amount in the payment's currency. These must
            // stay equal to what TakeBackStoredAdditions removes, or the payment drifts with every
            // re-save.
            if (book.bookNumber != 0 && payments.findKey({a.MokNr})) {
                if (core::WaitForRecordUnlock(payments)) throw EMinusSand(recordLockedText());
                db::EditGuard e(payments);
                using namespace ddf::mok1;
                payments.field(ASuma).setAsFloat(svR2(payments.field(ASuma).asFloat() + sum + rateEffect));
                payments.field(AVsuma).setAsFloat(svR2(payments.field(AVsuma).asFloat() + inPaymentCurrency));
                e.post();
            }
        }
    }

    // The additional costs and their rows by account.
    {
        db::Table costs(folder, svL(ddf::pirkim6::table_));
        costs.open();
        // Two numberings run side by side. Costs of 50, 0 and 20 are stored as EilNr 1 and 2,
        // while their book numbers are still taken from positions 0 and 2, because costBookNumbers
        // follows the full list.
        int counter = 0;
        for (int i = 0; i < ck.costs.size(); ++i) {
            const CostRow &c = ck.costs.at(i);
            if (std::fabs(c.Suma) <= 0.001) continue;
            db::EditGuard row(costs, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim6;
            costs.field(FaktNr).setAsInteger(h.FaktNr);
            // The list is empty when nothing was written to the book, so the size is tested first
            // and SaskNr stays unset.
            const int saskNr = i < book.costBookNumbers.size() ? book.costBookNumbers.at(i) : 0;
            if (saskNr != 0) costs.field(SaskNr).setAsInteger(saskNr);
            costs.field(EilNr).setAsInteger(++counter);
            costs.field(IslKod).setAsString(c.Kodas);
            costs.field(Tpkodas).setAsInteger(c.Tiekejas);
            costs.field(Tfaktnr).setAsString(c.Tfaktnr);
            costs.field(Suma).setAsFloat(CostBaseAmount(c));
            costs.field(Vkodas).setAsInteger(c.Vkodas);
            costs.field(Bsask).setAsString(c.Bsask);
            costs.field(Vsuma).setAsFloat(svR2(c.Suma));
            // A cost in the base currency (code 0) is stored with rate 1 for 1 unit whatever the
            // row held, and a unit count of 0 becomes 1.
            costs.field(Vkursas).setAsFloat(c.Vkodas == 0 ? 1 : c.Vkursas);
            costs.field(Vkiekis).setAsInteger(c.Vkodas == 0 || c.Vkiekis == 0 ? 1 : c.Vkiekis);
            costs.field(Paskirstyta).setAsBoolean(c.Paskirstyta);
            costs.field(PVMkodas).setAsInteger(c.PVMkodas);
            costs.field(PVMsuma).setAsFloat(svR2(c.PVMSuma));
            row.post();
        }
        // Rows with one key are stored as a single row, rounded after adding up; the kind is taken
        // from the last of them.
        QMap<std::tuple<int, QString, int, QString, QString>, std::pair<double, QString>> byAccount;
        for (const CostAccountRow &r : ck.costAccounts) {
            auto &v = byAccount[{r.Tiekejas, r.IslKod, r.Pkodas, r.Bsask, r.Ksask}];
            v.first += r.Suma;
            v.second = r.Otipas;
        }
        db::Table rows(folder, svL(ddf::pirkim7::table_));
        rows.open();
        for (auto it = byAccount.constBegin(); it != byAccount.constEnd(); ++it) {
            db::EditGuard row(rows, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim7;
            rows.field(Faktnr).setAsInteger(h.FaktNr);
            rows.field(Tiekejas).setAsInteger(std::get<0>(it.key()));
            rows.field(IslKod).setAsString(std::get<1>(it.key()));
            rows.field(Pkodas).setAsInteger(std::get<2>(it.key()));
            rows.field(Bsask).setAsString(std::get<3>(it.key()));
            rows.field(Ksask).setAsString(std::get<4>(it.key()));
            rows.field(Suma).setAsFloat(svR2(it.value().first));
            rows.field(Otipas).setAsString(it.value().second);
            row.post();
        }
    }

    // The header.
    {
        // Inserted as a new row even on a re-save, because the stored one went with
        // DeleteInvoiceRows. It comes this late because it needs the stocked total, the sums of
        // the advances and the book number.
        db::Table t(folder, svL(ddf::pirkim1::table_));
        t.open();
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        using namespace ddf::pirkim1;
        const PurchaseTotals &tt = ck.totals;
        t.field(FaktNr).setAsInteger(h.FaktNr);
        t.field(FaktD).setAsString(h.FaktD);
        // An empty Odata falls back on the invoice date.
        t.field(Odata).setAsString(h.Odata.trimmed().isEmpty() ? h.FaktD : h.Odata);
        t.field(TpKodas).setAsInteger(h.TpKodas);
        t.field(TPav).setAsString(m.supplierName.isEmpty() ? h.TPav : m.supplierName);
        t.field(MTerm).setAsString(h.MTerm);
        t.field(TFaktNr).setAsString(h.TFaktNr);
        t.field(PKodas).setAsInteger(h.PKodas);
        t.field(Tekstas).setAsString(h.Tekstas);
        t.field(Uzsakymas).setAsInteger(h.Uzsakymas);
        t.field(Sutartis).setAsInteger(h.Sutartis);
        t.field(Suma).setAsFloat(svR2(tt.baseNet));
        t.field(PVMsu).setAsFloat(svR2(tt.baseVat));
        t.field(ISuma).setAsFloat(svR2(tt.costsBase));
        t.field(IslPaklaida).setAsFloat(svR2(tt.costDifference));
        t.field(NuolaidSuma).setAsFloat(svR2(tt.discount));
        t.field(TarosSuma).setAsFloat(svR2(tt.packaging));
        t.field(PardSuma).setAsFloat(svR2(tt.saleSum));
        if (std::fabs(stockedTotal) > 0.001) t.field(SandSuma).setAsFloat(svR2(stockedTotal));
        t.field(Vsuma).setAsFloat(svR2(tt.net));
        t.field(Vkursas).setAsFloat(h.VKodas == 0 ? 1 : h.Vkursas);
        t.field(Vkiekis).setAsInteger(h.VKodas == 0 || h.Vkiekis == 0 ? 1 : h.Vkiekis);
        t.field(VKodas).setAsInteger(h.VKodas);
        t.field(RPoz).setAsInteger(ck.advanceAccount.trimmed().toInt());
        t.field(BSask).setAsString(ck.settlementAccount);
        t.field(AvSuma).setAsFloat(svR2(advancesUsed));
        if (marked) t.field(TPoz).setAsString(QStringLiteral("T"));
        // The paid sums belong to an invoice in the book; AvSuma above is stored in either case
        // and shows the advances chosen.
        if (ck.confirm) {
            t.field(PKnyg).setAsString(QStringLiteral("T"));
            t.field(ASuma).setAsFloat(svR2(advancesPaid));
            t.field(VApsuma).setAsFloat(svR2(advancesDocument));
        }
        if (book.bookNumber != 0) t.field(PKnyga).setAsInteger(book.bookNumber);
        // Says that a ledger operation exists. Later saves and the deletion rely on it to decide
        // whether there is one to remove, so it needs confirmation, posting and a book number
        // together.
        t.field(BuhPoz).setAsBoolean(ck.confirm && ck.post && book.bookNumber != 0);
        if (ck.advanceFlag) t.field(Avans).setAsInteger(1);
        if (m.buyerPaysVat) t.field(IsKur).setAsInteger(kBuyerPaysVatMark);
        t.field(DVieta).setAsInteger(core::session().userId);
        t.field(KData).setAsDate(core::today());
        t.field(Fondas).setAsString(h.Fondas);
        t.field(IStraipsnis).setAsString(h.IStraipsnis);
        if (h.Matats != 0) t.field(Matats).setAsInteger(h.Matats);
        t.field(SkolPkodas).setAsInteger(h.SkolPkodas);
        t.field(Gpoz).setAsString(h.Gpoz);
        t.field(Tipas).setAsString(h.Tipas);
        t.field(GrazFaktura).setAsString(h.GrazFaktura);
        t.field(PFaktNr).setAsString(h.PFaktNr);
        row.post();
    }

    // Puts the new invoice number on the prepayment document within the same save, so both change
    // or neither does. A document no longer found is passed over.
    if (m.prepaymentLinkPending && m.prepaymentNumber != 0) {
        db::Table u(folder, svL(ddf::Pirkuz1::table_));
        u.open();
        if (u.findKey({m.prepaymentNumber})) {
            if (core::WaitForRecordUnlock(u)) throw EMinusSand(recordLockedText());
            db::EditGuard row(u);
            u.field(svL(ddf::Pirkuz1::Faktn)).setAsInteger(h.FaktNr);
            row.post();
        }
    }

    save.commit(beforeCommit);

    for (const char *table : {ddf::pirkim1::table_, ddf::pirknyg1::table_})
        core::noteTableWritten(svL(table));
    // The model changes from new to stored only after the commit; had the write thrown, it would
    // still be new and could be saved again. The number has to be set before ShowInvoice shows the
    // stored invoice.
    m.prepaymentLinkPending = false;
    m.header.FaktNr = h.FaktNr;
    m.copy = false;
    m.isNew = false;
    // Kept in a local over ShowInvoice, so that the wish to close survives the reload whatever
    // that does to the flag.
    const bool closes = m.closeAfterSave;
    m.ShowInvoice();
    m.closeAfterSave = closes;
    m.modified = false;
    return SaveOutcome::Saved;
}

}  // namespace

// Returns NothingToSave for an unmodified model and Stopped after a refusal or a declined
// question. Exceptions thrown by the write are not caught here, so the caller has to deal with
// them.
SaveOutcome SaveInvoiceBody(PurchaseInvoiceModel &m, const core::Answers &answers,
                            const std::function<void()> &beforeCommit) {
    // Clears the place of an earlier refusal, so that a stop for another reason does not point at
    // an old field.
    m.refusedCode = documents::CodePlace();
    if (!m.modified) return SaveOutcome::NothingToSave;
    SvChecked checked;
    const std::optional<core::Ask> stop =
        core::answerChecks([&](core::Checks &c) { svCheck(m, c, checked); }, answers);
    if (stop) {
        svStopped(m, *stop);
        return SaveOutcome::Stopped;
    }
    return svWrite(m, checked, answers, beforeCommit);
}

// Refuses first and asks last: the user is asked to confirm only when payments and formed cards do
// not stand in the way. Returns true only after the commit.
bool DeleteInvoiceBody(PurchaseInvoiceModel &m, const core::Answers &answers,
                       const std::function<void()> &beforeCommit) {
    if (m.isNew || !m.deleteAllowed || !m.editable) return false;
    const QString folder = m.dataFolder();
    const int number = m.header.FaktNr;
    // Payments and settlements name its book rows: it stays while they do.
    if (svBookRowPaidByOthers(folder, number) != 0) {
        answers.show(core::Ask::refusal(0, NotDeletableText()));
        return false;
    }
    // Cards formed from its low-value link keep the link, as they keep a re-save's lines.
    if (const QStringList cards = core::ReferenceLookups(folder).formedLowValueCardsInTheWay(number, {});
        !cards.isEmpty()) {
        answers.show(svFormedCardsRefusal(cards));
        return false;
    }
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    {
        // Read after the question, as the invoice may have been removed while it was open; in that
        // case nothing is written.
        const StoredInvoice stored = ReadStoredInvoice(folder, number);
        if (!stored.exists) return false;
        documents::DocumentSave save(m.pdbPath());
        // Needs the stored rows to know what to take back from the payments, so it runs before
        // they are removed. The empty set passed to the removal spares none of the texts.
        TakeBackStoredAdditions(folder, stored);
        DeleteInvoiceRows(folder, stored, {});
        stock::LotEngine lots(folder, stock::Formats::company());
        // An empty receipt drops the invoice's lots. If one was issued from, its goods code comes
        // back and the throw ends the deletion before the commit.
        if (const std::optional<int> goods = lots.replaceReceipt(number, {}))
            throw SaveAbort(core::errorTextByCode(25, QStringLiteral(" Prekė: ") + QString::number(*goods)));
        if (stored.header.BuhPoz && stored.header.PKnyga != 0) {
            core::LedgerPosting posting(folder);
            posting.RemoveOperation(4, stored.header.PKnyga);
        }
        save.commit(beforeCommit);
    }
    for (const char *table : {ddf::pirkim1::table_, ddf::pirknyg1::table_})
        core::noteTableWritten(svL(table));
    // The invoice the list now stands on.
    m.modified = false;
    // Shows the next invoice, else the previous one, and a blank one when neither exists. The
    // modified mark is cleared beforehand because the changes belonged to the deleted invoice, and
    // again after NewInvoice so the blank one starts unchanged.
    if (!m.move(PurchaseInvoiceModel::Move::Next) && !m.move(PurchaseInvoiceModel::Move::Prior)) {
        m.NewInvoice();
        m.modified = false;
    }
    return true;
}

}  // namespace purchases

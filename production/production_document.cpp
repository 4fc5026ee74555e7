/*
 * Edits, prices, stores, loads and deletes a production document, which is kept as a purchase of
 * the products (pirkim1 to pirkim3), a write-off of the materials (Atsnur1, atsnur2) and the
 * recipe as applied (Gamrecis). Edits change lines and recipe in memory; Preview() and Save() both
 * pass them through planInput() to PlanMaterialLots(), which chooses lots and prices. Save()
 * stores everything under one commit, and only confirming adds lot changes, ledger entries and
 * write-off lines. Lines, numbers and totals in memory change only once the write has succeeded.
 * The applied recipe is found by document number and date, not by purchase number.
 */
#include "production/production_document.h"

#include "core/clock.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "production/production_helpers.h"
#include "production/production_parameters.h"
#include "production/recipes.h"
#include "production/work_tables.h"
#include "stock/lot_engine.h"
#include "stock/stock_documents.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace production {

namespace {

using namespace ddf;

QString pdT(const char *name) { return QString::fromLatin1(name); }

// Used after each addition of the ledger and write-off sums, so they stay at whole cents and the
// tests against 0 are not upset by binary remainders.
double money(double v) { return core::RoundToDecimals(2, v); }

// What identifies a recipe line within its product and Poz: the material's code for Poz 0,
// otherwise the account. It is text, so codes also sort as text and 10 comes before 9.
QString codeOf(const PlanRecipeLine &l) { return l.Poz == 0 ? QString::number(l.MedzKod) : l.Sask.trimmed(); }

}  // namespace

ProductionDocument::ProductionDocument(const QString &dataFolder, const QString &pdbPath)
    : ProductionDocumentCore(dataFolder, pdbPath) {}

// Code 0 or a code not in the table gives an empty Department with found false. The accounts are
// trimmed because ApplyProductAccounts() decides by whether they are empty.
ProductionDocument::Department ProductionDocument::department(int code) const {
    Department d;
    db::Table t(folder_, pdT(Padal::table_));
    t.open(db::OpenMode::ReadOnly);
    if (code == 0 || !t.findKey({code})) return d;
    d.found = true;
    d.Bsask = t.field(Padal::Bsask).asString().trimmed();
    d.Subsask = t.field(Padal::Subsask).asString().trimmed();
    d.name = t.field(Padal::Pava).asString().trimmed();
    return d;
}

// Starts from the purchase account of the product's goods group. The receiving department's Bsask
// replaces it; failing that, its Subsask is appended, but only if the longer account exists.
// Example: group account 2010 with Subsask 05 gives 201005 when there is such an account,
// otherwise 2010 stays.
void ProductionDocument::ApplyProductAccounts() {
    const PlanReaders read = databasePlanReaders(folder_);
    const Department d = department(header.receivingDepartment);
    for (ProductionLine &line : lines) {
        QString account = read.groupPurchaseAccount(line.PrKodas).trimmed();
        if (!d.Bsask.isEmpty()) {
            account = d.Bsask;
        } else if (!d.Subsask.isEmpty()) {
            // Cut to 10 characters, the same length to which fillRecipeCode() cuts an account
            // code.
            const QString longer = (account + d.Subsask).left(10);
            if (read.account(longer)) account = longer;
        }
        line.Sask = account;
    }
}

// The recipe that checks, planning and storing work with. Base recipes are read afresh only when
// recipeChoice is 1 and the document is being confirmed; an unconfirmed save with choice 1 still
// stores the lines as typed.
std::vector<PlanRecipeLine> ProductionDocument::chosenRecipe() const {
    if (header.recipeChoice != 1 || !header.confirm) {
        // A typed line still without its code or quantity is no line.
        std::vector<PlanRecipeLine> typed;
        for (const PlanRecipeLine &l : recipe)
            if (l.Kiekis != 0 && (l.Poz == 0 ? l.MedzKod != 0 : !l.Sask.isEmpty())) typed.push_back(l);
        return typed;
    }
    std::vector<PlanRecipeLine> base;
    // A product on two lines brings its base recipe once; twice, checkDuplicates() would report
    // each of its materials as repeated.
    std::set<int> seen;
    for (const ProductionLine &line : lines) {
        if (!seen.insert(line.PrKodas).second) continue;
        for (PlanRecipeLine &l : BaseRecipeLines(folder_, line.PrKodas)) base.push_back(std::move(l));
    }
    return base;
}

bool ProductionDocument::CheckRecipeDuplicates() { return checkDuplicates(chosenRecipe()); }

// The key is product, Poz and code, so two products may share a material, and a material and an
// account with the same digits do not clash. Repeats are gathered per product first, to show one
// message for each product with all its codes; a code present three times is listed twice.
bool ProductionDocument::checkDuplicates(const std::vector<PlanRecipeLine> &chosen) {
    std::map<int, QStringList> repeated;
    std::set<std::tuple<int, int, QString>> seen;
    for (const PlanRecipeLine &l : chosen)
        if (!seen.insert({l.GamPrKod, l.Poz, codeOf(l)}).second) repeated[l.GamPrKod] << codeOf(l);
    for (const auto &[product, codes] : repeated)
        answers.show(core::Ask::refusal(0, QStringLiteral("receptūroje ") + QString::number(product) +
                                               QStringLiteral(" kartojasi medžiagos:") + u' ' + codes.join(u' ')));
    return repeated.empty();
}

// Preview() and Save() both build their plan input here, so they plan by the same rules. The
// lines' accounts are taken as they stand, so ApplyProductAccounts() has to have run before.
PlanInput ProductionDocument::planInput(const std::vector<PlanRecipeLine> &chosen) const {
    ProductionParameters parameters(folder_);
    parameters.load();
    const Department issuing = department(header.issuingDepartment);
    const Department receiving = department(header.receivingDepartment);
    PlanInput in;
    in.issuingDepartment = header.issuingDepartment;
    in.date = header.date;
    in.issuingBsask = issuing.Bsask;
    in.issuingSubsask = issuing.Subsask;
    in.receivingBsask = receiving.Bsask;
    in.receivingSubsask = receiving.Subsask;
    // The accounts for rounding differences come from the production parameters, which are read
    // again at each call.
    in.roundingDebit = parameters.values().Sask.trimmed();
    in.roundingCredit = parameters.values().SaskK.trimmed();
    for (const ProductionLine &line : lines) in.products.push_back({line.PrKodas, line.Kiekis, line.Sask.trimmed()});
    in.recipe = chosen;
    in.formats = stock::Formats::company();
    return in;
}

// Plans without writing to the tables. A shortage does not stop it: the lines still take the
// plan's prices and shortages_ keeps what is lacking. A bad batch does, before lines and total are
// touched.
LotPlan ProductionDocument::Preview() {
    shortages_.clear();
    const std::vector<PlanRecipeLine> chosen = chosenRecipe();
    if (!checkDuplicates(chosen)) return LotPlan{false};
    LotPlan plan = PlanMaterialLots(planInput(chosen), databasePlanReaders(folder_));
    if (plan.badBatchProduct != 0) {
        answers.show(core::Ask::refusal(0, ProductionMessage(22) + u' ' + QString::number(plan.badBatchProduct)));
        return plan;
    }
    shortages_ = plan.shortages;
    for (ProductionLine &line : lines) {
        // Cleared first, so a product missing from the plan does not keep the price of an earlier
        // preview.
        line.Kaina = line.Suma = 0;
        for (const PlanProduct &p : plan.products)
            if (p.PrKodas == line.PrKodas) {
                line.Kaina = p.Kaina;
                line.Suma = p.Suma;
            }
    }
    valueTotal_ = plan.total;
    return plan;
}

// Runs in three stages: checks that write nothing, body() with all the writes, and the update of
// the members. body() changes only local copies of the numbers, lines, totals and shortages, so a
// stopped save leaves the document as it was typed and it can be saved again.
ProductionDocument::SaveResult ProductionDocument::Save() {
    failed_ = NoField;
    if (!checkHeader(true)) return SaveResult::Refused;
    const int number = TrimBlanks(header.numberText).toInt();
    const bool confirm = header.confirm;
    // Taken once and then checked, stored and planned as the same copy. Base recipes read again
    // inside the write might differ from those checked.
    const std::vector<PlanRecipeLine> chosen = chosenRecipe();
    if (!checkDuplicates(chosen)) return SaveResult::Refused;
    // A batch of 0 or less would divide by nothing.
    for (const ProductionLine &line : lines)
        for (const PlanRecipeLine &l : chosen)
            if (line.Kiekis > 0 && l.GamPrKod == line.PrKodas && l.Kiekis1 <= 0) {
                answers.show(core::Ask::refusal(0, ProductionMessage(22) + u' ' + QString::number(line.PrKodas)));
                return SaveResult::Refused;
            }
    // Done before the write starts, so a locked table ends the save here and not halfway through
    // the rows.
    for (const char *table : {pirkim1::table_, pirkim2::table_, Atsnur1::table_, atsnur2::table_, Gamrecis::table_,
                              PrekJud::table_}) {
        db::Table t(folder_, pdT(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveResult::Refused;
    }
    const QString quantityFormat = productionQuantityFormat();
    const QString priceFormat = productionPriceFormat();
    const stock::Formats formats = stock::Formats::company();
    ProductionParameters parameters(folder_);
    parameters.load();
    const int tiek = parameters.values().Tiek;
    int purchase = purchaseNumber_;
    int writeOff = writeOffNumber_;
    double quantityTotal = 0, valueTotal = 0;
    // body() puts the prices in this copy; lines takes it over after a successful write.
    std::vector<ProductionLine> saved = lines;
    std::vector<PlanShortage> shortages;
    const auto body = [&] {
        // Covers all writes down to save.commit() at the end of body(); a SaveStop thrown on the
        // way skips that commit.
        documents::DocumentSave save(pdbPath_);
        refuseInWrite(tiek, number, int(SaveResult::Refused));
        stock::keepCounter(folder_, stock::kWriteOffCounter, 0, false);
        db::Table head(folder_, pdT(pirkim1::table_));
        head.open();
        db::Table writeOffHead(folder_, pdT(Atsnur1::table_));
        writeOffHead.open();
        // A new document needs two numbers, one for the purchase and one for the write-off. They
        // are taken inside the write, so a save refused by the checks above uses up none.
        if (isNew_) {
            purchase = int(documents::takeNextNumber({folder_, pdT(pirkim1::table_), {}, {}, pdT(pirkim1::FaktNr)}));
            writeOff = int(documents::takeNextNumber({folder_, pdT(Atsnur1::table_), {}, {}, pdT(Atsnur1::Nr)}));
        } else {
            // Both headers have to be found before the old rows below are removed.
            if (!head.findKey({purchase})) throw SaveStop{QStringLiteral("klaida Pirkim2"), int(SaveResult::Failed)};
            // Confirmed by another station meanwhile: never issued twice.
            if (head.field(pirkim1::TPoz).asString().trimmed() == QLatin1String("T"))
                throw SaveStop{ProductionMessage(10), int(SaveResult::Refused)};
            if (!writeOffHead.findKey({writeOff})) throw SaveStop{QStringLiteral("klaida Atsnur1"), int(SaveResult::Failed)};
        }
        // The old rows: the applied recipe under the number and date it was
        // stored with, the purchase and write-off lines.
        if (!isNew_) {
            // Number and date may have been retyped since the document was opened. Removing by the
            // new ones would leave the old recipe rows behind.
            removeRange(folder_, Gamrecis::table_, {storedNumber_, storedDate_});
            removeRange(folder_, pirkim2::table_, {purchase});
            removeRange(folder_, atsnur2::table_, {writeOff});
            removeRange(folder_, pirkim3::table_, {purchase});
        }

        // The applied recipe, in GamPr order.
        {
            // A sorted copy: chosen keeps its own order for planInput() below.
            std::vector<PlanRecipeLine> ordered = chosen;
            std::stable_sort(ordered.begin(), ordered.end(), [](const PlanRecipeLine &a, const PlanRecipeLine &b) {
                return std::tuple(a.GamPrKod, a.Poz, codeOf(a)) < std::tuple(b.GamPrKod, b.Poz, codeOf(b));
            });
            db::Table t(folder_, pdT(Gamrecis::table_));
            t.open();
            for (const PlanRecipeLine &l : ordered) {
                db::EditGuard row(t, db::EditGuard::Start::Insert);
                t.field(Gamrecis::GamPrKod).setAsInteger(l.GamPrKod);
                // The table's Kiekis takes the batch (Kiekis1) and its MedzKiek the quantity for
                // that batch (Kiekis); load() reads them back with the same crossing.
                t.field(Gamrecis::Kiekis).setAsFloat(RoundToFormat(l.Kiekis1, quantityFormat));
                t.field(Gamrecis::Poz).setAsInteger(l.Poz);
                t.field(Gamrecis::FaktNr).setAsInteger(number);
                t.field(Gamrecis::FaktD).setAsString(header.date);
                // Only the code that belongs to the line's kind is written; load() chooses the
                // column to read by the same Poz.
                if (l.Poz == 0) {
                    t.field(Gamrecis::MedzKod).setAsInteger(l.MedzKod);
                    t.field(Gamrecis::MedzVnt).setAsString(l.Mat);
                } else {
                    t.field(Gamrecis::Sask).setAsString(l.Sask);
                }
                t.field(Gamrecis::MedzKiek).setAsFloat(RoundToFormat(l.Kiekis, quantityFormat));
                row.post();
            }
        }

        LotPlan plan;
        if (confirm) {
            // Planned anew inside the write and not taken from Preview(), because the lots may
            // have changed since then.
            plan = PlanMaterialLots(planInput(chosen), databasePlanReaders(folder_));
            if (!plan.ok) {
                // Kept in the local first; the callback given to runSave() hands them to
                // shortages_.
                shortages = plan.shortages;
                throw SaveStop{QStringLiteral("Trūksta medžiagu"), int(SaveResult::Short)};
            }
            for (ProductionLine &line : saved) {
                line.Kaina = line.Suma = 0;
                for (const PlanProduct &p : plan.products)
                    if (p.PrKodas == line.PrKodas) {
                        line.Kaina = p.Kaina;
                        line.Suma = p.Suma;
                    }
            }
        }

        // The product lines (and when confirming their lots), in code order.
        {
            // The pointers lead into saved, which must not be resized or sorted while they are in
            // use. Lines without a quantity are left out here, so they get no row and no line
            // number.
            std::vector<const ProductionLine *> ordered;
            for (const ProductionLine &line : saved)
                if (line.Kiekis > 0) ordered.push_back(&line);
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const ProductionLine *a, const ProductionLine *b) { return a->PrKodas < b->PrKodas; });
            // Made only when confirming; for an unconfirmed document writeProductRow() gets a null
            // pointer and confirm as false.
            std::unique_ptr<stock::LotEngine> engine;
            if (confirm) engine = std::make_unique<stock::LotEngine>(folder_, formats);
            db::Table t(folder_, pdT(pirkim2::table_));
            t.open();
            int lineNo = 0;
            for (const ProductionLine *line : ordered) {
                ++lineNo;
                const double kaina = RoundToFormat(line->Kaina, priceFormat);
                const double kiekis = RoundToFormat(line->Kiekis, quantityFormat);
                const double suma = money(line->Suma);
                writeProductRow(t, engine.get(), purchase, lineNo, {line->PrKodas, kaina, kiekis, suma, line->GamData},
                                confirm);
                // The totals add the lines' own figures and are rounded once, after the loop.
                quantityTotal += line->Kiekis;
                valueTotal += line->Suma;
            }
            // The materials' lots: each take written over the lot read again.
            if (confirm)
                for (const PlanLot &lot : plan.lots)
                    if (lot.Pardkie > 0 && !engine->takePlanned(lot.lot, lot.Pardkie, lot.Pardsum))
                        throw SaveStop{QStringLiteral("Klaida nurašant PREKJUD"), int(SaveResult::Failed)};
        }
        quantityTotal = RoundToFormat(quantityTotal, quantityFormat);
        valueTotal = money(valueTotal);

        // The purchase header.
        writePurchaseHead(head, {purchase, tiek, number, quantityTotal, valueTotal, confirm, writeOff});

        // Stays 0 for an unconfirmed document, whose write-off has a header but no lines yet.
        double writeOffTotal = 0;
        if (confirm) {
            // Operation 11: for each debit account its credit pairs, then the debit.
            std::vector<PlanPair> pairs = plan.pairs;
            // Brings pairs with the same debit and credit next to each other, which the nested
            // loops below need in order to merge them.
            std::stable_sort(pairs.begin(), pairs.end(), [](const PlanPair &a, const PlanPair &b) {
                return std::pair(a.debit, a.credit) < std::pair(b.debit, b.credit);
            });
            documents::PostingBuilder op(11, purchase);
            op.setHeader(header.date, header.date,
                         QStringLiteral("Gamyba.Padalinys ") + QString::number(header.issuingDepartment) +
                             QStringLiteral("->") + QString::number(header.receivingDepartment),
                         QString::number(number));
            // Only the innermost loop advances i, and it takes at least the pair it starts on, so
            // the outer loops always end. Example: the pairs (A, x, 10), (A, x, 5) and (A, y, 3)
            // give credits of 15 on x and 3 on y, then a debit of 18 on A.
            for (size_t i = 0; i < pairs.size();) {
                const QString debit = pairs[i].debit;
                double debitTotal = 0;
                while (i < pairs.size() && pairs[i].debit == debit) {
                    const QString credit = pairs[i].credit;
                    double sum = 0;
                    for (; i < pairs.size() && pairs[i].debit == debit && pairs[i].credit == credit; ++i)
                        sum = money(sum + pairs[i].Suma);
                    // A sum of 0 or less makes no entry and is not added to debitTotal, so each
                    // debit equals the credits posted before it.
                    if (sum > 0) {
                        // The credit belongs to the issuing department and names its debit
                        // account. The debit belongs to the receiving department and names no
                        // opposite account, since several credits may stand against it.
                        op.add({credit, documents::Side::Credit, sum, header.issuingDepartment, 0, 0, debit, QString()});
                        debitTotal = money(debitTotal + sum);
                    }
                }
                if (debitTotal > 0)
                    op.add({debit, documents::Side::Debit, debitTotal, header.receivingDepartment, 0, 0, QString(),
                            QString()});
            }
            core::LedgerPosting posting(folder_);
            op.post(posting);

            // The purchase account lines, in account order.
            std::vector<PlanAccountLine> accounts = plan.accountLines;
            std::stable_sort(accounts.begin(), accounts.end(),
                             [](const PlanAccountLine &a, const PlanAccountLine &b) { return a.GSask < b.GSask; });
            db::Table p3(folder_, pdT(pirkim3::table_));
            p3.open();
            for (const PlanAccountLine &a : accounts) {
                // Each account is stored as one amount on one side. Debit 100 and credit 30 give
                // Sapoz 1 with 70; debit 20 and credit 50 give Sapoz 2 with 30. A difference of 0
                // is stored as Sapoz 2 with 0.
                const double difference = money(a.SumaD - a.SumaK);
                db::EditGuard row(p3, db::EditGuard::Start::Insert);
                p3.field(pirkim3::Faktnr).setAsInteger(purchase);
                p3.field(pirkim3::Faktd).setAsString(header.date);
                p3.field(pirkim3::Bsask).setAsString(a.GSask);
                p3.field(pirkim3::Pkodas).setAsInteger(header.receivingDepartment);
                p3.field(pirkim3::Sapoz).setAsInteger(difference > 0 ? 1 : 2);
                p3.field(pirkim3::Suma).setAsFloat(difference > 0 ? difference : money(-difference));
                row.post();
            }

            // The write-off lines, by product then material.
            std::vector<PlanTake> takes = plan.takes;
            // The sort is stable, so several takes of one material keep the order in which the
            // plan listed them.
            std::stable_sort(takes.begin(), takes.end(), [](const PlanTake &a, const PlanTake &b) {
                return std::pair(a.GamPrKod, a.PrKodas) < std::pair(b.GamPrKod, b.PrKodas);
            });
            db::Table t(folder_, pdT(atsnur2::table_));
            t.open();
            int lineNo = 0;
            for (const PlanTake &take : takes) {
                // lotIndex counts positions in plan.lots, so that vector must keep its order from
                // planning to here; the takes, pairs and accounts are sorted as copies.
                const stock::Lot &lot = plan.lots[size_t(take.lotIndex)].lot;
                const double suma = money(take.PrSuma);
                db::EditGuard row(t, db::EditGuard::Start::Insert);
                t.field(atsnur2::Nr).setAsInteger(writeOff);
                t.field(atsnur2::Data).setAsString(header.date);
                t.field(atsnur2::EilNr).setAsInteger(++lineNo);
                t.field(atsnur2::Prkodas).setAsInteger(take.PrKodas);
                // These three fields copy the lot's own Dnum, Eilnr and Dtipas, so the line can be
                // traced to the lot it was taken from.
                t.field(atsnur2::FaktNr).setAsInteger(lot.Dnum);
                t.field(atsnur2::FaktEilNr).setAsInteger(lot.Eilnr);
                t.field(atsnur2::Dtipas).setAsInteger(lot.Dtipas);
                t.field(atsnur2::Tpoz).setAsString(QStringLiteral("T"));
                t.field(atsnur2::PrKaina).setAsFloat(RoundToFormat(take.PrKaina, priceFormat));
                t.field(atsnur2::Prkiekis).setAsFloat(RoundToFormat(take.PrKiekis, quantityFormat));
                t.field(atsnur2::PrSuma).setAsFloat(suma);
                t.field(atsnur2::GamKod).setAsInteger(take.GamPrKod);
                t.field(atsnur2::Bsask).setAsString(take.GamSask);
                row.post();
                // Adds the rounded sums, so the header's total equals the sum of the stored lines.
                writeOffTotal = money(writeOffTotal + suma);
            }
        }

        // The write-off header.
        {
            // A new document has only its number so far, so its header is inserted here, with Nr
            // and Npoz set at that point only. An existing one is edited in place.
            const bool found = writeOffHead.findKey({writeOff});
            db::EditGuard row(writeOffHead, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
            if (!found) {
                writeOffHead.field(Atsnur1::Nr).setAsInteger(writeOff);
                writeOffHead.field(Atsnur1::Npoz).setAsInteger(3);
            }
            writeOffHead.field(Atsnur1::Data).setAsString(header.date);
            if (confirm)
                writeOffHead.field(Atsnur1::Tpoz).setAsString(QStringLiteral("T"));
            else
                writeOffHead.field(Atsnur1::Tpoz).clear();
            writeOffHead.field(Atsnur1::Suma).setAsFloat(writeOffTotal);
            writeOffHead.field(Atsnur1::Koment).setAsString(QStringLiteral("Gamyba.Dokumento Nr ") +
                                                          QString::number(number));
            writeOffHead.field(Atsnur1::Pkodas).setAsInteger(header.issuingDepartment);
            writeOffHead.field(Atsnur1::TfaktNr).setAsString(QString::number(number));
            writeOffHead.field(Atsnur1::Dvieta).setAsInteger(core::session().userId);
            row.post();
        }
        // Only a new document has used up a write-off number.
        if (isNew_) stock::keepCounter(folder_, stock::kWriteOffCounter, writeOff, true);
        // Runs for existing documents too, because their document number can be typed over.
        documents::raiseTableCounter(folder_, pdT(Gamparam::table_), pdT(Gamparam::DokNr), number);
        save.commit(beforeCommit);
    };
    // A value here means that body() was stopped, and it holds a SaveResult as a number. The
    // updates below are then skipped; of the members they set, only shortages_ may change, through
    // the callback.
    if (const std::optional<int> stopped =
            runSave(body, int(SaveResult::Failed), [&] { shortages_ = shortages; }))
        return SaveResult(*stopped);
    lines = saved;
    shortages_.clear();
    // The two loads below select by writeOffNumber_ and purchaseNumber_, so both numbers have to
    // be in place first; markSaved() is given the purchase number.
    writeOffNumber_ = writeOff;
    markSaved(purchase, number, quantityTotal, valueTotal, confirm);
    writeOffLines_.clear();
    ledgerLines_.clear();
    if (confirm) {
        writeOffLines_ = LoadWriteOffLines();
        ledgerLines_ = LoadLedgerLines();
    }
    for (const char *table : {pirkim1::table_, Atsnur1::table_, Gamrecis::table_, PrekJud::table_})
        core::noteTableWritten(pdT(table));
    return SaveResult::Saved;
}

// Every way of opening a document starts here, because load() appends to lines and recipe and
// would otherwise mix two documents.
void ProductionDocument::clear() {
    clearState();
    lines.clear();
    recipe.clear();
    shortages_.clear();
    writeOffLines_.clear();
    ledgerLines_.clear();
    writeOffNumber_ = 0;
}

// A row equal to lines.size() is the blank row below the last one. The line is added only after
// the code has passed each check, so a refused code leaves the document unchanged.
bool ProductionDocument::setProductCode(size_t row, int code) {
    if (row > lines.size()) return false;
    // A product may stand on one line only: recipe lines and the plan's prices are matched to
    // lines by product code alone.
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != row && lines[i].PrKodas == code) {
            answers.show(core::Ask::refusal(0, ProductionMessage(20)));
            return false;
        }
    QString recipeDate;
    bool hasRecipe = false;
    {
        db::Table r(folder_, pdT(Gamrecpt::table_));
        r.open(db::OpenMode::ReadOnly);
        // The first row in the code's range answers two questions at once: whether the product has
        // a recipe, and that recipe's date.
        r.setRange({code}, {code});
        r.first();
        hasRecipe = code > 0 && !r.eof();
        if (hasRecipe) recipeDate = r.field(Gamrecpt::GamData).asString();
    }
    if (!hasRecipe) {
        answers.show(core::Ask::refusal(0, ProductionMessage(6)));
        return false;
    }
    db::Table goods(folder_, pdT(prekes::table_));
    db::Table groups(folder_, pdT(Lentyna::table_));
    goods.open(db::OpenMode::ReadOnly);
    groups.open(db::OpenMode::ReadOnly);
    const GoodsLookup g = lookupStockGoods(goods, groups, code);
    if (!refuseUnless(g.found, g.name)) return false;
    if (row == lines.size()) lines.emplace_back();
    ProductionLine &line = lines[row];
    line.PrKodas = code;
    line.Pavadinimas = g.name;
    line.Vnt = g.unit;
    line.GamData = recipeDate;
    // Goes over all the lines, which also gives the new or changed one its account.
    ApplyProductAccounts();
    return lineEdited();
}

// Text that gives no quantity changes nothing. A quantity of 0 is the way to remove a line, so row
// may no longer be valid after a successful call.
bool ProductionDocument::setProductQuantity(size_t row, const QString &text) {
    const std::optional<double> typed = typedLineQuantity(row, lines.size(), text);
    if (!typed) return false;
    lines[row].Kiekis = *typed;
    if (lines[row].Kiekis == 0) lines.erase(lines.begin() + std::ptrdiff_t(row));
    return lineEdited();
}

// A product already listed gets the quantity added to its line, to keep one line per product: 5
// listed and 3 transferred become one line of 8. Other products are appended with the name, unit
// and account they bring along.
void ProductionDocument::AddTransferredProducts(const std::vector<TransferredProduct> &products) {
    const QString format = productionQuantityFormat();
    for (const TransferredProduct &p : products) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const ProductionLine &l) { return l.PrKodas == p.PrKodas; });
        if (it != lines.end()) {
            it->Kiekis = RoundToFormat(it->Kiekis + p.PrKiekis, format);
            continue;
        }
        ProductionLine line;
        line.PrKodas = p.PrKodas;
        line.Pavadinimas = p.PrPavad;
        line.Kiekis = RoundToFormat(p.PrKiekis, format);
        line.Vnt = p.PrVnt;
        line.Sask = p.Sask;
        lines.push_back(line);
    }
    // The new lines' recipe dates; the receiving department's rule on all.
    {
        db::Table r(folder_, pdT(Gamrecpt::table_));
        r.open(db::OpenMode::ReadOnly);
        for (ProductionLine &line : lines) {
            // A line that already has a recipe date keeps it; RefreshRecipeDates() is the method
            // that renews them all.
            if (!line.GamData.isEmpty()) continue;
            r.setRange({line.PrKodas}, {line.PrKodas});
            r.first();
            if (!r.eof()) line.GamData = r.field(Gamrecpt::GamData).asString();
        }
    }
    // Replaces the accounts that came with the transfer, so old and new lines follow one rule. A
    // confirmed document is left with its accounts.
    if (!confirmed_) ApplyProductAccounts();
    modified_ = true;
    // Comes last, since it fetches the recipes of the lines just added and sums their quantities.
    tidyLines();
}

// Brings the recipe and the total quantity in step with lines. Recipe lines of products no longer
// listed are dropped, and a product without any recipe line gets its base recipe. One remaining
// line is enough to leave an edited recipe alone, while removing a product's last recipe line
// brings the whole base recipe back at the next call.
void ProductionDocument::tidyLines() {
    // A line still without its quantity is the one being typed: it stays
    // until its quantity is given.
    std::set<int> listed;
    for (const ProductionLine &l : lines) listed.insert(l.PrKodas);
    recipe.erase(std::remove_if(recipe.begin(), recipe.end(),
                                [&](const PlanRecipeLine &r) { return !listed.count(r.GamPrKod); }),
                 recipe.end());
    std::set<int> withRecipe;
    for (const PlanRecipeLine &r : recipe) withRecipe.insert(r.GamPrKod);
    for (const ProductionLine &l : lines)
        if (l.PrKodas > 0 && !withRecipe.count(l.PrKodas))
            for (PlanRecipeLine &r : BaseRecipeLines(folder_, l.PrKodas)) recipe.push_back(std::move(r));
    double total = 0;
    for (const ProductionLine &l : lines) total += l.Kiekis;
    quantityTotal_ = RoundToFormat(total, productionQuantityFormat());
}

// Takes the batch of the product's first recipe line as that of all its lines; 0 means the product
// has no line yet.
double ProductionDocument::recipeBatch(int product) const {
    for (const PlanRecipeLine &l : recipe)
        if (l.GamPrKod == product) return l.Kiekis1;
    return 0;
}

// Returns the index of the new line, or -1 with the recipe unchanged when poz is neither 0 nor 1
// or the code is refused. No quantity is set here; while it is 0, chosenRecipe() passes over the
// typed line.
int ProductionDocument::addRecipeLine(int product, const QString &poz, const QString &code) {
    PlanRecipeLine line;
    line.GamPrKod = product;
    const QString p = TrimBlanks(poz);
    if (p != QLatin1String("0") && p != QLatin1String("1")) return -1;
    line.Poz = p.toInt();
    if (!fillRecipeCode(line, code)) return -1;
    line.Kiekis1 = recipeBatch(product);
    // The product's first line: the batch of its base recipe.
    if (line.Kiekis1 <= 0)
        for (const PlanRecipeLine &l : BaseRecipeLines(folder_, product)) {
            line.Kiekis1 = l.Kiekis1;
            break;
        }
    // After the product's last line, so its lines stay together.
    auto at = recipe.end();
    // Without a line of this product, at stays at the end. Example: in a recipe with lines for
    // products 7, 7 and 9, a new line for 7 goes in at index 2 and the line for 9 moves to 3.
    for (auto it = recipe.begin(); it != recipe.end(); ++it)
        if (it->GamPrKod == product) at = it + 1;
    // The insert may move the lines: begin() is taken after it.
    const auto inserted = recipe.insert(at, line);
    const auto index = std::distance(recipe.begin(), inserted);
    modified_ = true;
    return int(index);
}

bool ProductionDocument::setRecipePoz(size_t index, const QString &text) {
    if (index >= recipe.size()) return false;
    const QString p = TrimBlanks(text);
    if (p != QLatin1String("0") && p != QLatin1String("1")) return false;
    PlanRecipeLine &line = recipe[index];
    // Typing the same kind again keeps the code and does not mark the document as changed.
    if (line.Poz == p.toInt()) return true;
    // A code of the other kind would be looked up in the wrong table.
    line.Poz = p.toInt();
    line.MedzKod = 0;
    line.Sask.clear();
    line.Pavadinimas.clear();
    line.Mat.clear();
    modified_ = true;
    return true;
}

// Looks the text up as goods for Poz 0 and as an account otherwise, so line.Poz has to be set
// before the call. On success the code of the other kind is cleared, so a line holds one code
// only; on failure a message is shown and the line is not touched.
bool ProductionDocument::fillRecipeCode(PlanRecipeLine &line, const QString &text) {
    QString code = TrimBlanks(text);
    // Both signs are dropped wherever they stand, so "+125*" is looked up as 125.
    code.remove(u'+').remove(u'*');
    if (line.Poz == 0) {
        db::Table goods(folder_, pdT(prekes::table_));
        db::Table groups(folder_, pdT(Lentyna::table_));
        goods.open(db::OpenMode::ReadOnly);
        groups.open(db::OpenMode::ReadOnly);
        bool number = false;
        const int value = code.toInt(&number);
        // Text that is not a whole number gives an empty lookup and so ends in the same refusal as
        // an unknown code.
        const GoodsLookup g = number ? lookupStockGoods(goods, groups, value) : GoodsLookup{};
        if (!g.found) {
            answers.show(core::Ask::refusal(0, ProductionMessage(3)));
            return false;
        }
        line.MedzKod = value;
        line.Sask.clear();
        line.Pavadinimas = g.name;
        line.Mat = g.unit;
        return true;
    }
    db::Table accounts(folder_, pdT(SASK::table_));
    accounts.open(db::OpenMode::ReadOnly);
    // Shortened before the lookup, so the code kept in the line is exactly the one that was found.
    code = code.left(10);
    if (code.isEmpty() || !accounts.findKey({code})) {
        answers.show(core::Ask::refusal(0, ProductionMessage(3)));
        return false;
    }
    line.MedzKod = 0;
    line.Sask = code;
    line.Pavadinimas = TrimBlanks(accounts.field(SASK::SAPAV).asString());
    line.Mat.clear();
    return true;
}

bool ProductionDocument::setRecipeCode(size_t index, const QString &text) {
    if (index >= recipe.size()) return false;
    // Changed as a copy and written back only after the code is accepted.
    PlanRecipeLine line = recipe[index];
    if (!fillRecipeCode(line, text)) return false;
    // recipe still holds the old line at this point, so a product's only line finds its own batch
    // and keeps it.
    line.Kiekis1 = recipeBatch(line.GamPrKod);
    recipe[index] = line;
    modified_ = true;
    return true;
}

// The batch is rounded to the same quantity format as the quantity, which is also the format
// Save() stores both in.
bool ProductionDocument::setRecipeQuantity(size_t index, const QString &text) {
    if (index >= recipe.size()) return false;
    const std::optional<double> typed = typedQuantity(text);
    if (!typed) return false;
    const double value = *typed;
    const QString format = productionQuantityFormat();
    recipe[index].Kiekis = RoundToFormat(value, format);
    recipe[index].Kiekis1 = RoundToFormat(recipe[index].Kiekis1, format);
    // Tested after rounding: with a format of three decimals, 0.0004 becomes 0 and removes the
    // line. The index then belongs to the next line or to none.
    if (recipe[index].Kiekis == 0) recipe.erase(recipe.begin() + std::ptrdiff_t(index));
    modified_ = true;
    return true;
}

void ProductionDocument::removeRecipeLine(size_t index) {
    if (index >= recipe.size()) return;
    recipe.erase(recipe.begin() + std::ptrdiff_t(index));
    modified_ = true;
}

std::vector<PlanRecipeLine> ProductionDocument::baseRecipeOf(int product) const {
    return BaseRecipeLines(folder_, product);
}

int ProductionDocument::ReserveDocumentNumber() const {
    return proposeNumber(1, 0);
}

void ProductionDocument::OpenNewProductionDocument() {
    clear();
    startNew(ReserveDocumentNumber());
}

// The document held before is gone even when the load fails, because clear() comes first.
bool ProductionDocument::OpenProductionDocument(int purchaseNumber) {
    clear();
    if (!load(purchaseNumber)) return false;
    if (!confirmed_) ApplyProductAccounts();
    return true;
}

// Loads the original and then drops what belongs to it alone: its numbers, write-off, ledger
// lines, prices and value. Products, quantities and the applied recipe stay.
bool ProductionDocument::OpenProductionDocumentCopy(int purchaseNumber) {
    clear();
    if (!load(purchaseNumber)) return false;
    becomeCopy();
    writeOffNumber_ = 0;
    writeOffLines_.clear();
    ledgerLines_.clear();
    // The prices came from the lots the original used; the copy gets its own from its own plan.
    for (ProductionLine &line : lines) line.Kaina = line.Suma = 0;
    valueTotal_ = 0;
    header.numberText = QString::number(ReserveDocumentNumber());
    // For a confirmed original load() gives the goods groups' accounts only, and the copy can be
    // edited, so the department's rule is applied now.
    ApplyProductAccounts();
    modified_ = true;
    return true;
}

// Expects a cleared document, as it appends to lines and recipe. loadHead() has to come first: the
// steps after it depend on confirmed_, storedNumber_ and storedDate_.
bool ProductionDocument::load(int purchaseNumber) {
    const QString quantityFormat = productionQuantityFormat();
    StoredProductionHead head;
    if (!loadHead(purchaseNumber, head)) return false;
    // Any choice other than 1 makes chosenRecipe() use the lines in memory, so an opened document
    // stays with the recipe it was stored with.
    header.recipeChoice = 0;
    writeOffNumber_ = head.writeOffNumber;
    valueTotal_ = confirmed_ ? head.Suma : 0;
    // The lines with their goods' names (stocked goods only).
    {
        db::Query q(folder_);
        const db::SqlTable p(folder_, pdT(pirkim2::table_), QStringLiteral("p"));
        const db::SqlTable g(folder_, pdT(prekes::table_), QStringLiteral("g"));
        const db::SqlTable l(folder_, pdT(Lentyna::table_), QStringLiteral("l"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 LEFT JOIN %10 ON %11 LEFT JOIN %12 ON %13 "
                                 "WHERE %14 ORDER BY %15, %16")
                      .arg(p.field(pdT(pirkim2::PrKodas)), p.field(pdT(pirkim2::PrKiekis)), p.field(pdT(pirkim2::PrKaina)),
                           p.field(pdT(pirkim2::PrSuma)), p.field(pdT(pirkim2::GamData)), g.field(pdT(prekes::PrPav)),
                           l.field(pdT(Lentyna::Poz)), g.field(pdT(prekes::Vienet)), p.from())
                      .arg(g.from(), g.where(pdT(prekes::PrKodas), QStringLiteral("="), p.field(pdT(pirkim2::PrKodas))),
                           l.from(), l.where(pdT(Lentyna::Lnr), QStringLiteral("="), g.field(pdT(prekes::LNr))),
                           p.where(pdT(pirkim2::FaktNr), QStringLiteral("="), QStringLiteral(":n")),
                           p.key(pdT(pirkim2::FaktNr)), p.key(pdT(pirkim2::EilNr))));
        q.bind(QStringLiteral("n"), purchaseNumber);
        double quantities = 0;
        for (q.exec(); !q.eof(); q.next()) {
            ProductionLine line;
            line.PrKodas = q.value(0).toInt();
            line.Kiekis = RoundToFormat(q.value(1).toDouble(), quantityFormat);
            if (confirmed_) {
                line.Kaina = q.value(2).toDouble();
                line.Suma = q.value(3).toDouble();
            }
            line.GamData = q.value(4).toString();
            // Goods that are missing, or whose group is not marked S, keep their line but show
            // message 3 in place of the name, and no unit.
            const bool stocked = q.value(6).toString().trimmed().toUpper() == QLatin1String("S");
            line.Pavadinimas = stocked ? TrimBlanks(q.value(5).toString()) : ProductionMessage(3);
            if (stocked) line.Vnt = TrimBlanks(q.value(7).toString());
            quantities += line.Kiekis;
            lines.push_back(line);
        }
        // A quantity from the header is kept; the sum of the lines serves only when there is none.
        if (quantityTotal_ == 0) quantityTotal_ = RoundToFormat(quantities, quantityFormat);
    }
    // The stored accounts: each product's group account (the rule comes on top while editable).
    {
        const PlanReaders read = databasePlanReaders(folder_);
        for (ProductionLine &line : lines) line.Sask = read.groupPurchaseAccount(line.PrKodas).trimmed();
    }
    // The recipe as applied, with the materials' and accounts' names.
    {
        db::Query q(folder_);
        const db::SqlTable r(folder_, pdT(Gamrecis::table_), QStringLiteral("r"));
        const db::SqlTable g(folder_, pdT(prekes::table_), QStringLiteral("g"));
        const db::SqlTable a(folder_, pdT(SASK::table_), QStringLiteral("a"));
        q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 LEFT JOIN %11 ON %12 LEFT JOIN %13 ON %14 "
                                 "WHERE %15 AND %16 ORDER BY %17, %18, %19")
                      .arg(r.field(pdT(Gamrecis::GamPrKod)), r.field(pdT(Gamrecis::Poz)), r.field(pdT(Gamrecis::MedzKod)),
                           r.field(pdT(Gamrecis::Sask)), r.field(pdT(Gamrecis::MedzKiek)), r.field(pdT(Gamrecis::MedzVnt)),
                           r.field(pdT(Gamrecis::Kiekis)), g.field(pdT(prekes::PrPav)), a.field(pdT(SASK::SAPAV)))
                      .arg(r.from(), g.from(), g.where(pdT(prekes::PrKodas), QStringLiteral("="), r.field(pdT(Gamrecis::MedzKod))),
                           a.from(), a.where(pdT(SASK::BSASK), QStringLiteral("="), r.field(pdT(Gamrecis::Sask))),
                           r.where(pdT(Gamrecis::FaktNr), QStringLiteral("="), QStringLiteral(":n")),
                           r.where(pdT(Gamrecis::FaktD), QStringLiteral("="), QStringLiteral(":d")),
                           r.key(pdT(Gamrecis::GamPrKod)), r.key(pdT(Gamrecis::Poz)))
                      .arg(r.key(pdT(Gamrecis::MedzKod))));
        // Save() stores the recipe under the document's number and date, so it is read by those
        // two and not by the purchase number.
        q.bind(QStringLiteral("n"), storedNumber_);
        q.bind(QStringLiteral("d"), storedDate_);
        for (q.exec(); !q.eof(); q.next()) {
            PlanRecipeLine l;
            l.GamPrKod = q.value(0).toInt();
            l.Poz = q.value(1).toInt();
            if (l.Poz == 0) {
                l.MedzKod = q.value(2).toInt();
                l.Pavadinimas = TrimBlanks(q.value(7).toString());
                l.Mat = q.value(5).toString();
            } else {
                l.Sask = q.value(3).toString().trimmed();
                l.Pavadinimas = TrimBlanks(q.value(8).toString());
            }
            l.Kiekis = RoundToFormat(q.value(4).toDouble(), quantityFormat);
            // Every stored row carries its batch.
            l.Kiekis1 = RoundToFormat(q.value(6).toDouble(), quantityFormat);
            recipe.push_back(l);
        }
    }
    // The base recipes are put in memory only; nothing is stored until the next Save().
    if (recipe.empty() && !lines.empty()) {
        answers.show(core::Ask::notice(0, QStringLiteral("Receptūra pagal dok-tą nebuvo išsauguota.Atstatoma pagal bazinę")));
        std::set<int> seen;
        for (const ProductionLine &line : lines)
            if (seen.insert(line.PrKodas).second)
                for (PlanRecipeLine &l : BaseRecipeLines(folder_, line.PrKodas)) recipe.push_back(std::move(l));
    }
    // Save() writes these lines only when it confirms, so there is nothing to read for other
    // documents.
    if (confirmed_) {
        writeOffLines_ = LoadWriteOffLines();
        ledgerLines_ = LoadLedgerLines();
    }
    return true;
}

// Reads the lines of writeOffNumber_ in stored order and numbers them anew from 1. Goods are
// joined as optional, so a material without a goods row still appears, with a blank name.
std::vector<PlanTake> ProductionDocument::LoadWriteOffLines() const {
    std::vector<PlanTake> out;
    db::Query q(folder_);
    const db::SqlTable a(folder_, pdT(atsnur2::table_), QStringLiteral("a"));
    const db::SqlTable g(folder_, pdT(prekes::table_), QStringLiteral("g"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 WHERE %11 ORDER BY %12, %13, %14")
                  .arg(a.field(pdT(atsnur2::EilNr)), a.field(pdT(atsnur2::GamKod)), a.field(pdT(atsnur2::Prkodas)),
                       g.field(pdT(prekes::PrPav)), a.field(pdT(atsnur2::PrKaina)), a.field(pdT(atsnur2::Prkiekis)),
                       a.field(pdT(atsnur2::PrSuma)), a.from(), g.from())
                  .arg(g.where(pdT(prekes::PrKodas), QStringLiteral("="), a.field(pdT(atsnur2::Prkodas))),
                       a.where(pdT(atsnur2::Nr), QStringLiteral("="), QStringLiteral(":n")), a.key(pdT(atsnur2::Nr)),
                       a.key(pdT(atsnur2::Data)), a.key(pdT(atsnur2::EilNr))));
    q.bind(QStringLiteral("n"), writeOffNumber_);
    for (q.exec(); !q.eof(); q.next()) {
        PlanTake t;
        t.EilNr = int(out.size()) + 1;
        t.GamPrKod = q.value(1).toInt();
        t.PrKodas = q.value(2).toInt();
        t.PrPavad = TrimBlanks(q.value(3).toString());
        t.PrKaina = q.value(4).toDouble();
        t.PrKiekis = q.value(5).toDouble();
        t.PrSuma = q.value(6).toDouble();
        out.push_back(t);
    }
    return out;
}

// Reads the document's entries back from the ledger table under operation type and purchase
// number, the pair Save() gives to its PostingBuilder.
std::vector<PlanAccountLine> ProductionDocument::LoadLedgerLines() const {
    std::vector<PlanAccountLine> out;
    db::Query q(folder_);
    const db::SqlTable b(folder_, pdT(buh2::table_), QStringLiteral("b"));
    const db::SqlTable s(folder_, pdT(SASK::table_), QStringLiteral("s"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 LEFT JOIN %6 ON %7 WHERE %8 AND %9 ORDER BY %10, %11")
                  .arg(b.field(pdT(buh2::Bsask)), b.field(pdT(buh2::Sapoz)), b.field(pdT(buh2::Suma)),
                       s.field(pdT(SASK::SAPAV)), b.from(), s.from(),
                       s.where(pdT(SASK::BSASK), QStringLiteral("="), b.field(pdT(buh2::Bsask))),
                       b.where(pdT(buh2::Dtip), QStringLiteral("="), QStringLiteral(":t")),
                       b.where(pdT(buh2::Dnum), QStringLiteral("="), QStringLiteral(":n")))
                  .arg(b.key(pdT(buh2::Sapoz)), b.key(pdT(buh2::Bsask))));
    // The same operation type that Save() posts with; the two must stay equal.
    q.bind(QStringLiteral("t"), 11);
    q.bind(QStringLiteral("n"), purchaseNumber_);
    for (q.exec(); !q.eof(); q.next()) {
        PlanAccountLine l;
        l.EilNr = int(out.size()) + 1;
        l.GSask = q.value(0).toString().trimmed();
        // Sapoz 1 is the debit side and any other value the credit side, and the amount goes to
        // the matching column: a row with Sapoz 2 and 30.00 sets SumaK to 30.00.
        l.SaPoz = q.value(1).toInt() == 1 ? kDebit : kCredit;
        (l.SaPoz == kDebit ? l.SumaD : l.SumaK) = q.value(2).toDouble();
        l.SasPav = TrimBlanks(q.value(3).toString());
        out.push_back(l);
    }
    return out;
}

// Renews the date on each line, also where one is already set. A product that no longer has a
// recipe keeps the date it had.
void ProductionDocument::RefreshRecipeDates() {
    db::Table r(folder_, pdT(Gamrecpt::table_));
    r.open(db::OpenMode::ReadOnly);
    for (ProductionLine &line : lines) {
        r.setRange({line.PrKodas}, {line.PrKodas});
        r.first();
        if (!r.eof()) line.GamData = r.field(Gamrecpt::GamData).asString();
    }
}

std::vector<ProductionListRow> productionDocumentList(const QString &dataFolder) {
    std::vector<ProductionListRow> out;
    db::Query q(dataFolder);
    const db::SqlTable p(dataFolder, pdT(pirkim1::table_), QStringLiteral("p"));
    const db::SqlTable d(dataFolder, pdT(Padal::table_), QStringLiteral("d"));
    const QStringList columns{p.field(pdT(pirkim1::Suma)),   p.field(pdT(pirkim1::ASuma)),  d.field(pdT(Padal::Pava)),
                              p.field(pdT(pirkim1::Gpoz)),   p.field(pdT(pirkim1::FaktNr)), p.field(pdT(pirkim1::TFaktNr)),
                              p.field(pdT(pirkim1::FaktD)),  p.field(pdT(pirkim1::TPoz)),   p.field(pdT(pirkim1::IsKur)),
                              p.field(pdT(pirkim1::PKodas)), p.field(pdT(pirkim1::DVieta)), p.field(pdT(pirkim1::PFaktNr)),
                              p.field(pdT(pirkim1::Matats))};
    // The department joins as optional: a document whose department was
    // removed is still listed (with no name), so it can be opened and deleted.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 ON %4 WHERE %5")
                  .arg(columns.join(QStringLiteral(", ")), p.from(), d.from(),
                       d.where(pdT(Padal::Kodas), QStringLiteral("="), p.field(pdT(pirkim1::IsKur))),
                       p.where(pdT(pirkim1::TpKodas), QStringLiteral("="), QStringLiteral(":t"))));
    const int tiek = tiekOf(dataFolder);
    q.bind(QStringLiteral("t"), tiek);
    for (q.exec(); !q.eof(); q.next()) {
        // Other purchases may share the same TpKodas; only those marked G are listed. Trimming
        // lets a padded value match.
        if (q.value(3).toString().trimmed() != QLatin1String("G")) continue;
        ProductionListRow r;
        r.Suma = q.value(0).toDouble();
        r.ASuma = q.value(1).toDouble();
        r.PadPav = TrimBlanks(q.value(2).toString());
        // The names cross over here: the row's TfaktNr takes the table's FaktNr, the purchase
        // number, while the row's FaktNr takes the table's TFaktNr, the document number.
        r.TfaktNr = q.value(4).toInt();
        r.FaktNr = TrimBlanks(q.value(5).toString()).toInt();
        r.FaktD = q.value(6).toString();
        r.TPoz = q.value(7).toString().trimmed();
        r.Iskur = q.value(8).toInt();
        r.PKodas = q.value(9).toInt();
        r.DVieta = q.value(10).toInt();
        r.PFaktNr = q.value(11).toString().trimmed();
        r.Matats = q.value(12).toInt();
        r.TPKodas = tiek;
        out.push_back(r);
    }
    // In document-number order, then by purchase number.
    std::stable_sort(out.begin(), out.end(), [](const ProductionListRow &a, const ProductionListRow &b) {
        // Compared as numbers after the read, because the table holds the document number as text,
        // where 10 would come before 9.
        return std::pair(a.FaktNr, a.TfaktNr) < std::pair(b.FaktNr, b.TfaktNr);
    });
    return out;
}

// Supplies only what is particular to this kind of document: the message for a confirmed one, the
// rows to remove and the tables written. DeleteProductionPurchase() gets them in side and does the
// rest.
bool DeleteProductionDocument(const QString &dataFolder, int purchaseNumber, const core::Answers &answers) {
    ProductionDeleteSide side;
    side.confirmedMessage = 21;
    // The lambda holds references to this call's arguments, so side must not outlive the call.
    side.removeRows = [&](db::Table &head) {
        // The keys of the write-off and the recipe are read before the first removal, because the
        // header row that holds them is the first to go.
        const int writeOff = TrimBlanks(head.field(pirkim1::PFaktNr).asString()).toInt();
        const int number = TrimBlanks(head.field(pirkim1::TFaktNr).asString()).toInt();
        const QString date = head.field(pirkim1::FaktD).asString();
        removeRange(dataFolder, pirkim1::table_, {purchaseNumber});
        removeRange(dataFolder, pirkim2::table_, {purchaseNumber});
        removeRange(dataFolder, Atsnur1::table_, {writeOff});
        removeRange(dataFolder, atsnur2::table_, {writeOff});
        removeRange(dataFolder, Gamrecis::table_, {number, date});
    };
    side.writtenTables = {pirkim1::table_, Atsnur1::table_, Gamrecis::table_};
    return DeleteProductionPurchase(dataFolder, purchaseNumber, answers, side);
}

}  // namespace production

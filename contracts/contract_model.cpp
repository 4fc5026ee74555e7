/*
 * Holds one contract or order version in memory, with its goods lines and payment plan, and moves
 * it between the database and the editor. ContractDocument owns loading, moving, saving, copying
 * and deleting; ContractModel and OrderModel supply the reactions to a chosen client, goods or
 * changed totals. Edits change h_, lines_ and plan_, are mirrored into two work tables, and reach
 * the database only in Issaugoti, in one transaction. loadCurrent ends each move, save or cancel
 * by rereading the record and clearing the new and modified marks, so unsaved edits must be
 * settled through ArGalimaUzdaryti beforehand.
 */
#include "contracts/contract_model.h"

#include "contracts/contract_lookups.h"
#include "contracts/contract_settings.h"
#include "contracts/order_settings.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDate>

#include <cmath>

namespace contracts {

namespace {

namespace H = ddf::sutart1;

QString mn(const char *s) { return QString::fromLatin1(s); }
const QString kPrimaryOrder = QStringLiteral("PirkPard;Numeris;Pakeitimas");

// The field order must match lineValues, which fills a row by position.
db::TableDef linesDef() {
    using documents::WorkField;
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),     WorkField("EilNr", T::Integer),   WorkField("PrKodas", T::Integer),
                WorkField("Kaina", T::Number),   WorkField("Kiekis", T::Number),   WorkField("Proc", T::Number),
                WorkField("Suma", T::Number),    WorkField("PVMKodas", T::Short),  WorkField("Projekt", T::Integer),
                WorkField("Objekt", T::Integer), WorkField("Padalinys", T::Integer)};
    d.indexes = {documents::WorkKey()};
    return d;
}

// The field order must match planValues.
db::TableDef planDef() {
    using documents::WorkField;
    using T = db::FieldType;
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc), WorkField("EilNr", T::Integer), WorkField("Data", T::Date),
                WorkField("Suma", T::Number), WorkField("Procentas", T::Number)};
    d.indexes = {documents::WorkKey()};
    return d;
}

// A line as its buffer row; the row number is the line's place + 1.
QVariantList lineValues(const GoodsLine &l, int nr) {
    // A blank percent and a VAT code below 0 go into the buffer as null, so that they differ from
    // a real 0.
    return {nr, l.EilNr, l.PrKodas, l.Kaina, l.Kiekis, l.ProcBlank ? QVariant() : QVariant(l.Proc),
            l.Suma, l.PVMKodas < 0 ? QVariant() : QVariant(l.PVMKodas), l.Projekt, l.Objekt, l.Padalinys};
}

QVariantList planValues(const PaymentRow &r) {
    // Nr is left null, unlike in a goods line: the plan buffer is always rewritten whole, so no
    // row is sought by its number.
    return {QVariant(), r.EilNr, r.Data.isEmpty() ? QVariant() : QVariant(r.Data), r.Suma,
            r.ProcentasBlank ? QVariant() : QVariant(r.Procentas)};
}

double mround2(double v) { return core::RoundToDecimals(2, v); }

// A date text "yyyy.mm.dd" as a date; invalid when it is none.
QDate mdateOf(const QString &text) {
    const QString t = text.trimmed();
    // Only the full ten-character form counts, so "2024.1.5" is no date.
    if (t.size() != 10) return QDate();
    return QDate::fromString(t, QStringLiteral("yyyy.MM.dd"));
}

QString mtextOf(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString(); }

QString todayText() { return mtextOf(core::today()); }

// Blank or non-numeric text gives 0, which the callers take as no code.
int settingNumber(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

// "2024.03.01" gives "2024.02.29"; text that is no date gives an empty string.
QString dayBefore(const QString &date) {
    const QDate d = mdateOf(date);
    return d.isValid() ? mtextOf(d.addDays(-1)) : QString();
}

// ---------------------------------------------------------------- document

ContractDocument::ContractDocument(int kind, const QString &dataFolder, const QString &workFolder)
    : kind_(kind),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      lookups_(std::make_unique<ContractLookups>(dataFolder_)),
      order_(kPrimaryOrder) {
    answers = core::promptAnswers();
    linesBuffer_ = std::make_unique<documents::WorkTable>(workFolder_, QStringLiteral("SutPrek"), linesDef());
    planBuffer_ = std::make_unique<documents::WorkTable>(workFolder_, QStringLiteral("SutApm"), planDef());
    headers_ = std::make_unique<db::Table>(dataFolder_, mn(H::table_));
    // This cursor only reads and moves. Writing goes through separately opened tables, which is
    // why positionOn refreshes it after a save or deletion.
    headers_->open(db::OpenMode::ReadOnly);
    // The filter keeps moving about within documents of this kind.
    headers_->setFilter(db::Condition::eq(mn(H::PirkPard), kind_));
}

ContractDocument::~ContractDocument() = default;

// The document counts as modified as soon as the header is handed out, whether or not the caller
// changes it. Writing to a field this way runs none of the reactions that the setters have.
ContractHeader &ContractDocument::editHeader() {
    modified_ = true;
    return h_;
}

QString ContractDocument::linesTable() const { return linesBuffer_->name(); }
QString ContractDocument::planTable() const { return planBuffer_->name(); }

// Purchase and sale documents round prices to different numbers of decimals, both from the company
// settings.
int ContractDocument::priceDecimals() const {
    const core::CompanyRecord &c = core::companySettings().company;
    return kind_ == kPurchaseContract || kind_ == kPurchaseOrder ? c.Pirk_Kain : c.Pard_Kain;
}

double ContractDocument::roundPrice(double v) const { return core::RoundToDecimals(priceDecimals(), v); }

// While this object lives, clientPrice reads from one open price table. The prices belong to the
// client at the time it was made, so the client must not change before it goes.
ContractDocument::ClientReadOnce::ClientReadOnce(ContractDocument &d) : d_(d) {
    d_.heldPrices_ = std::make_unique<ClientPrices>(*d_.lookups_, d_.h_.Klientas);
}

ContractDocument::ClientReadOnce::~ClientReadOnce() { d_.heldPrices_.reset(); }

std::optional<double> ContractDocument::clientPrice(int goods) {
    if (heldPrices_) return heldPrices_->of(goods);
    return lookups_->clientPrice(goods, h_.Klientas);
}

bool ContractDocument::intervalOn() const { return ContractSettings().nrIntervalas == 1; }

bool ContractDocument::refuse(const QString &text) {
    answers.show(core::Ask::refusal(0, text));
    return false;
}

void ContractDocument::tell(const QString &text) { answers.show(core::Ask::notice(0, text)); }

// The whole buffer is rewritten and its rows are numbered from 1 by their place in lines_;
// syncLine depends on that numbering.
void ContractDocument::syncLines() {
    QList<QVariantList> rows;
    for (int i = 0; i < lines_.size(); ++i) rows << lineValues(lines_[i], i + 1);
    linesBuffer_->replace(rows);
}

// One changed line: its buffer row alone, so that typing stays quick in a
// long contract.
void ContractDocument::syncLine(int row) { linesBuffer_->update(row + 1, lineValues(lines_[row], row + 1)); }

void ContractDocument::syncPlan() {
    QList<QVariantList> rows;
    for (const PaymentRow &r : plan_) rows << planValues(r);
    planBuffer_->replace(rows);
}

// ---- opening and moving

void ContractDocument::setOrder(const QString &indexFields) {
    // Blank index fields bring back the primary order.
    order_ = indexFields.trimmed().isEmpty() ? kPrimaryOrder : indexFields;
    headers_->setIndexFields(order_);
}

void ContractDocument::loadCurrent() {
    empty_ = headers_->eof() && headers_->bof();
    // A cursor past either end of a table that has rows goes to the last row, so empty_ stays true
    // only when there are no documents of this kind.
    if (headers_->eof() || headers_->bof()) {
        if (!headers_->isEmpty()) {
            headers_->last();
            empty_ = false;
        }
    }
    new_ = false;
    modified_ = false;
    if (empty_) {
        h_ = ContractHeader();
        h_.PirkPard = kind_;
        stored_ = h_;
        lines_.clear();
        plan_.clear();
    } else {
        h_ = readHeader(*headers_);
        stored_ = h_;
        // For an order no payment plan is asked for.
        readVersion(dataFolder_, kind_, h_.Numeris, h_.Pakeitimas, nullptr, &lines_, isOrder() ? nullptr : &plan_);
    }
    syncLines();
    syncPlan();
    // The hook runs once header and lines are in place; an order rereads its client's data there.
    loaded();
}

// A key search needs the primary index, so the user's order is set aside for the search and put
// back afterwards. If the exact version is gone, the cursor stays at the nearest key.
void ContractDocument::positionOn(int number, int version) {
    headers_->refresh();
    headers_->setIndexFields(kPrimaryOrder);
    if (!headers_->findKey({kind_, number, version})) headers_->findNearest({kind_, number, version});
    headers_->setIndexFields(order_);
}

bool ContractDocument::open(int number, int version) {
    positionOn(number, version);
    // positionOn may have stopped at a neighbour, so the key is compared again. On false, some
    // other document is loaded, or none if there are none.
    const bool found = !headers_->eof() && headers_->field(mn(H::Numeris)).asInteger() == number &&
                       headers_->field(mn(H::Pakeitimas)).asInteger() == version;
    if (!found && headers_->eof()) headers_->first();
    loadCurrent();
    return found;
}

void ContractDocument::openFirst() {
    headers_->refresh();
    headers_->first();
    loadCurrent();
}

bool ContractDocument::atFirst() {
    if (empty_) return true;
    // Whether a row precedes this one is found by stepping back and returning by bookmark; the
    // loaded document is not touched.
    const db::Bookmark b = headers_->bookmark();
    headers_->prior();
    const bool first = headers_->bof();
    headers_->gotoBookmark(b);
    return first;
}

bool ContractDocument::atLast() {
    if (empty_) return true;
    const db::Bookmark b = headers_->bookmark();
    headers_->next();
    const bool last = headers_->eof();
    headers_->gotoBookmark(b);
    return last;
}

bool ContractDocument::moveFirst() {
    // A new document is not in the table yet, so the end check applies to stored ones only.
    if (empty_ || (!new_ && atFirst())) return false;
    // The question comes before the cursor moves, because saving or dropping the edits places the
    // cursor itself.
    if (!ArGalimaUzdaryti()) return false;
    headers_->first();
    loadCurrent();
    return true;
}

bool ContractDocument::movePrior() {
    if (empty_ || (!new_ && atFirst())) return false;
    if (!ArGalimaUzdaryti()) return false;
    if (!new_) headers_->prior();
    loadCurrent();
    return true;
}

bool ContractDocument::moveNext() {
    if (empty_ || (!new_ && atLast())) return false;
    if (!ArGalimaUzdaryti()) return false;
    headers_->next();
    loadCurrent();
    return true;
}

bool ContractDocument::moveLast() {
    if (empty_ || (!new_ && atLast())) return false;
    if (!ArGalimaUzdaryti()) return false;
    headers_->last();
    loadCurrent();
    return true;
}

// ---- goods lines

int ContractDocument::appendLine() { return pushLine(GoodsLine()); }

// The buffer row number is the new size of the list, the returned index one less. Totals are not
// recomputed here, so that a run of added lines can be summed once; the caller needs
// SusumuotiPrekes afterwards if it shows them.
int ContractDocument::pushLine(const GoodsLine &l) {
    lines_ << l;
    linesBuffer_->append(lineValues(l, int(lines_.size())));
    markChanged();
    return int(lines_.size()) - 1;
}

void ContractDocument::recomputeLine(GoodsLine &l) {
    // The percent is signed, a discount being negative: 3 pieces at 10 with -5 make 28.50.
    l.Suma = mround2(l.Kaina * l.Kiekis * (1 + l.Proc * 0.01));
}

// The way back from amount to price: 10.00 for 3 pieces with no percent gives 3.33 at two price
// decimals, and the amount stays 10.00. With quantity 0 or a percent of -100 there is nothing to
// divide by, and the price stays as it was.
void ContractDocument::priceFromSum(GoodsLine &l) {
    if (l.Kiekis == 0) return;
    const double factor = 1 + l.Proc * 0.01;
    if (factor == 0) return;
    l.Kaina = roundPrice(l.Suma / l.Kiekis / factor);
}

// The code is kept in the line even when no such goods exist; only then do price, VAT code and
// percent stay untouched, and the caller learns it from the false result.
bool ContractDocument::chooseGoods(GoodsLine &l, int code) {
    l.PrKodas = code;
    const std::optional<core::CurrentGoodsRecord> g = lookups_->goods(code);
    if (g) goodsChosen(l, *g);
    return bool(g);
}

// With three price decimals, an order line of 3 at 0.334 gets the amount 1.00 and then the price
// 0.333; a contract line keeps 0.334.
void ContractDocument::takeQuantity(GoodsLine &l, double v) {
    l.Kiekis = v;
    recomputeLine(l);
    // An order re-derives the price from the rounded amount.
    if (isOrder()) priceFromSum(l);
}

// The line setters share one order: change the line, mark the document, write the single buffer
// row, then sum. Rows out of range are ignored.
bool ContractDocument::setLineGoods(int row, int code) {
    if (row < 0 || row >= lines_.size()) return false;
    const bool found = chooseGoods(lines_[row], code);
    markChanged();
    syncLine(row);
    SusumuotiPrekes();
    return found;
}

void ContractDocument::setLineQuantity(int row, double v) {
    if (row < 0 || row >= lines_.size()) return;
    takeQuantity(lines_[row], v);
    markChanged();
    syncLine(row);
    SusumuotiPrekes();
}

// The line is completed before it joins the list, so the buffer gets one write instead of several.
int ContractDocument::appendGoodsLine(int code, double quantity) {
    GoodsLine l;
    chooseGoods(l, code);
    takeQuantity(l, quantity);
    return pushLine(l);
}

// With row equal to the number of lines the count is 0 and dropLines does nothing.
void ContractDocument::removeLinesFrom(int row) { dropLines(row, int(lines_.size()) - row); }

void ContractDocument::setLinePrice(int row, double v) {
    if (row < 0 || row >= lines_.size()) return;
    lines_[row].Kaina = v;
    recomputeLine(lines_[row]);
    if (isOrder()) priceFromSum(lines_[row]);
    markChanged();
    syncLine(row);
    SusumuotiPrekes();
}

void ContractDocument::setLinePercent(int row, double v) {
    if (row < 0 || row >= lines_.size()) return;
    lines_[row].Proc = v;
    // A typed percent, even 0, is no longer blank, so a later choice of goods will not replace it.
    lines_[row].ProcBlank = false;
    recomputeLine(lines_[row]);
    if (isOrder()) priceFromSum(lines_[row]);
    markChanged();
    syncLine(row);
    SusumuotiPrekes();
}

void ContractDocument::setLineSum(int row, double v) {
    if (row < 0 || row >= lines_.size()) return;
    lines_[row].Suma = mround2(v);
    // Here the typed amount leads and the price follows, for contracts as well as orders.
    priceFromSum(lines_[row]);
    markChanged();
    syncLine(row);
    SusumuotiPrekes();
}

void ContractDocument::setLineVat(int row, int code) {
    if (row < 0 || row >= lines_.size()) return;
    // A code below 0 means no VAT code; SusumuotiPrekes then adds the amount without VAT.
    lines_[row].PVMKodas = code;
    markChanged();
    syncLine(row);
    SusumuotiPrekes();
}

void ContractDocument::setLineProject(int row, int code) {
    if (row < 0 || row >= lines_.size()) return;
    // Project, object and department do not enter the totals, so nothing is summed after them.
    lines_[row].Projekt = code;
    markChanged();
    syncLine(row);
}

void ContractDocument::setLineObject(int row, int code) {
    if (row < 0 || row >= lines_.size()) return;
    lines_[row].Objekt = code;
    markChanged();
    syncLine(row);
}

void ContractDocument::setLineDepartment(int row, int code) {
    if (row < 0 || row >= lines_.size()) return;
    lines_[row].Padalinys = code;
    markChanged();
    syncLine(row);
}

void ContractDocument::removeLine(int row) { dropLines(row, 1); }

void ContractDocument::dropLines(int row, int count) {
    // A range that runs past the end removes nothing at all, not just its valid part.
    if (row < 0 || count < 1 || row + count > lines_.size()) return;
    lines_.remove(row, count);
    markChanged();
    // Lines after the removed ones change their numbers, so the whole buffer is rewritten.
    syncLines();
    SusumuotiPrekes();
}

QString ContractDocument::goodsName(int code) {
    const std::optional<core::CurrentGoodsRecord> g = lookups_->goods(code);
    return g ? g->PrPav.left(40) : QString();
}

QString ContractDocument::goodsUnit(int code) {
    const std::optional<core::CurrentGoodsRecord> g = lookups_->goods(code);
    return g ? g->Vienet : QString();
}

void ContractDocument::SusumuotiPrekes() {
    double net = 0, vat = 0;
    for (const GoodsLine &l : lines_) {
        const VatSplit s = splitByVat(l.PVMKodas < 0 ? nullptr : lookups_->vat(l.PVMKodas), l.Suma);
        net += s.net;
        vat += s.vat;
    }
    h_.Susumuota = mround2(net);
    h_.SusumuotaPVM = mround2(vat);
    // The total is built from the two rounded parts so that the three figures agree: sums of
    // 10.004 and 2.104 give 10.00, 2.10 and 12.10, while rounding 12.108 would give 12.11.
    h_.SusumuotaViso = mround2(mround2(net) + mround2(vat));
    totalsChanged();
}

// ---- header reactions

void ContractDocument::setClient(int code) {
    // The code must be in the header first, since clientChosen looks the client up from there.
    // Lines already entered keep their prices and percents.
    h_.Klientas = code;
    markChanged();
    clientChosen();
}

void ContractDocument::setClientDepartment(int code) {
    h_.TpPadalinys = code;
    markChanged();
}

QString ContractDocument::clientDepartmentName() {
    return lookups_->clientDepartmentName(h_.Klientas, h_.TpPadalinys).left(60);
}

void ContractDocument::setKindCode(int code) {
    h_.Rusis = code;
    markChanged();
    // The kind fills in other fields only when the settings use kinds and the code is known.
    if (!ContractSettings().isRusies || code == 0) return;
    const std::optional<ContractKindRow> k = lookups_->kind(isOrder(), code);
    if (!k) return;
    if (!isOrder()) {
        // A kind with periodicity 0 makes the contract non-periodic and leaves Period alone. An
        // order takes only the payment term, and a blank term does not erase the one entered.
        h_.Tipas = k->periodiskumas != 0;
        if (h_.Tipas) h_.Period = k->periodiskumas;
    }
    if (!k->mter.isEmpty()) h_.MTer = k->mter;
}

// ---- commands

int ContractDocument::DidziausiasNumeris() {
    const ContractSettingsData &s = ContractSettings();
    if (!intervalOn()) return largestNumber(dataFolder_, kind_);
    // Callers add 1 to the result, so one less than the free number is returned: if 102 is the
    // first free number, this gives 101 and the new document gets 102.
    return firstFreeNumber(dataFolder_, kind_, s.nrIntervalas1, s.nrIntervalas2) - 1;
}

bool ContractDocument::NumerioIntervalasKitas(bool fromList) {
    const ContractSettingsData &s = ContractSettings();
    if (s.nrIntervalas1 >= s.nrIntervalas2)
        return refuse(QStringLiteral("Sutarčių numerių intervalas nurodytas netinkamai. Taisykite."));
    const int used = countNumbersInInterval(dataFolder_, kind_, s.nrIntervalas1, s.nrIntervalas2);
    // Limits of 100 and 200 count as full at 100 used numbers. The difference is taken in 64 bits
    // so that limits far apart cannot overflow.
    if (qint64(used) == qint64(s.nrIntervalas2) - s.nrIntervalas1)
        return refuse(fromList ? QStringLiteral("Sutarčių numerių intervalas užpildytas. Prašome nurodyti naują intervalą.")
                               : QStringLiteral("Sutarčiu numerių intervalas užpildytas. Prašome nurodyti naują intervalą."));
    return true;
}

bool ContractDocument::checkHeader() {
    if (h_.Data.trimmed().isEmpty()) return refuse(QStringLiteral("Įveskite sutarties datą."));
    if (h_.Klientas == 0) return refuse(QStringLiteral("Įveskite kliento kodą."));
    // A sum of 0 is accepted; only a sum never given is refused.
    if (h_.VSumaBlank) return refuse(QStringLiteral("Įveskite sutarties sumą."));
    return true;
}

QString ContractDocument::checkRows() const {
    QList<int> codes;
    for (const GoodsLine &l : lines_) {
        // Lines without goods are skipped, so several of them may stand in one document.
        if (l.PrKodas == 0) continue;
        if (codes.contains(l.PrKodas)) return QStringLiteral("Nepavyko išsaugoti. Yra prekių su vienodu kodu.");
        codes << l.PrKodas;
    }
    return QString();
}

bool ContractDocument::Issaugoti() {
    if (intervalOn() && new_ && !NumerioIntervalasKitas()) return false;
    // In a contract, summing reaches totalsChanged, which may fill in VSuma and clear its blank
    // mark, so it has to come before checkHeader.
    recomputeSums();
    if (!checkHeader()) return false;
    const QString rows = checkRows();
    if (!rows.isEmpty()) return refuse(rows);
    try {
        db::Transaction tx;
        db::Table t(dataFolder_, mn(H::table_));
        t.open();
        // The row is sought by the stored key, not by h_, because the number or version may have
        // been edited. If the row has gone meanwhile, the document is inserted again.
        if (!new_ && t.findKey({stored_.PirkPard, stored_.Numeris, stored_.Pakeitimas})) {
            db::EditGuard g(t);
            writeHeader(t, h_);
            g.post();
            // After a change of key the lines and plan under the old key would be left without a
            // header.
            if (stored_.Numeris != h_.Numeris || stored_.Pakeitimas != h_.Pakeitimas)
                deleteVersionRows(dataFolder_, stored_.PirkPard, stored_.Numeris, stored_.Pakeitimas);
        } else {
            db::EditGuard g(t, db::EditGuard::Start::Insert);
            writeHeader(t, h_);
            g.post();
        }
        replaceVersionRows(dataFolder_, h_, lines_, plan_);
        // Runs before the commit, so a change to the neighbouring version is saved or lost
        // together with this one.
        saveVersionRules(stored_);
        tx.commit();
    } catch (const db::DbError &e) {
        if (intervalOn())
            return refuse(QStringLiteral("Nepavyko. Pabandykite uždaryti formą ir duomenis suvesti iš naujo."));
        if (e.code() == db::ErrorCode::KeyViolation && new_) {
            // Another station took the number meanwhile: the next free one, saved by the next "Gerai".
            const int old = h_.Numeris;
            // Only the number in memory changes. If 15 was taken and 17 is now the largest, the
            // document becomes 18 and the user has to confirm the save again.
            h_.Numeris = largestNumber(dataFolder_, kind_) + 1;
            return refuse(QStringLiteral("Toks numeris jau yra: %1. Pakeičiame į: %2.").arg(old).arg(h_.Numeris));
        }
        answers.show(core::Ask::failure(e));
        return false;
    }
    core::noteTableWritten(mn(H::table_));
    // The reload refreshes stored_ and clears the new and modified marks, so a following save
    // finds the row by its present key.
    positionOn(h_.Numeris, h_.Pakeitimas);
    loadCurrent();
    return true;
}

void ContractDocument::startNew() {
    // Remembers the stored document on screen, so that cancelEdits can return to it.
    hadBack_ = !empty_ && !new_;
    if (hadBack_) {
        backNumber_ = h_.Numeris;
        backVersion_ = h_.Pakeitimas;
    }
    const int number = DidziausiasNumeris() + 1;
    h_ = ContractHeader();
    h_.PirkPard = kind_;
    h_.Numeris = number;
    h_.Pakeitimas = 0;
    h_.Paskutinis = true;
    h_.PozymisBendra = false;
    h_.VKodas = 0;
    h_.Data = todayText();
    lines_.clear();
    plan_.clear();
    new_ = true;
    // A new document is modified from the start; isUntouchedNew tells whether the user has really
    // entered something.
    modified_ = true;
    empty_ = false;
    fillNewRecord();
    syncLines();
    syncPlan();
    // The snapshot is taken after fillNewRecord, otherwise the filled-in defaults would count as
    // the user's edits.
    started_ = h_;
}

bool ContractDocument::isUntouchedNew() const {
    return new_ && started_ == h_ && lines_.isEmpty() && plan_.isEmpty();
}

bool ContractDocument::Naujas() {
    // A full number interval is reported before the edits are settled, so a refusal leaves the
    // present document as it is.
    if (intervalOn() && !NumerioIntervalasKitas()) return false;
    if (!ArGalimaUzdaryti()) return false;
    startNew();
    return true;
}

bool ContractDocument::Kopija() {
    if (new_ || empty_) return false;
    // Pending edits are saved first, so the source holds what the copy takes and remains a
    // document to return to.
    if (modified_ && !Issaugoti()) return false;
    if (intervalOn() && !NumerioIntervalasKitas()) return false;
    const int number = DidziausiasNumeris() + 1;
    hadBack_ = true;
    backNumber_ = h_.Numeris;
    backVersion_ = h_.Pakeitimas;
    // A copy is a first version of its own.
    h_.Numeris = number;
    h_.Pakeitimas = 0;
    h_.Paskutinis = true;
    // The rows must not carry the line numbers of the source into the copy.
    for (GoodsLine &l : lines_) l.EilNr = 0;
    for (PaymentRow &r : plan_) r.EilNr = 0;
    // With no snapshot isUntouchedNew is false, so even an unedited copy is not dropped without a
    // question.
    started_.reset();
    new_ = true;
    modified_ = true;
    syncLines();
    syncPlan();
    return true;
}

// A new document gives way to the one it was started from, or to the first if there was none. For
// a stored document the cursor has not moved, and rereading its row drops the edits.
void ContractDocument::cancelEdits() {
    if (new_) {
        if (hadBack_) {
            positionOn(backNumber_, backVersion_);
        } else {
            headers_->refresh();
            headers_->first();
        }
    }
    loadCurrent();
}

// True means the caller may go on, the edits being saved or dropped by then. A save that is
// refused gives false, just as an answer other than yes or no does, and the document stays open
// with its edits.
bool ContractDocument::ArGalimaUzdaryti() {
    if (!modified_) return true;
    if (isUntouchedNew()) {  // dropped without a question, as "Ne" drops it
        cancelEdits();
        return true;
    }
    const core::Answer a = answers.answer(
        core::Ask::question(0, QStringLiteral("Dokumentas buvo pakeistas. Ar išsaugoti pakeitimus?")));
    if (a == core::Answer::Yes) return Issaugoti();
    if (a == core::Answer::No) {
        cancelEdits();
        return true;
    }
    return false;
}

bool ContractDocument::Pasalinti() {
    if (empty_) return false;
    core::Ask q = core::Ask::question(0, deleteQuestion());
    if (answers.answer(q) != core::Answer::Yes) return false;
    // A new document has nothing stored, so dropping it is enough.
    if (new_) {
        cancelEdits();
        return true;
    }
    // The stored key is used, since the number in h_ may have been edited without a save.
    const int number = stored_.Numeris, version = stored_.Pakeitimas;
    try {
        db::Transaction tx;
        deleteVersionRows(dataFolder_, kind_, number, version);
        db::Table t(dataFolder_, mn(H::table_));
        t.open();
        if (t.findKey({kind_, number, version})) t.remove();
        // Later versions move one step down with their rows.
        t.setRange({kind_, number}, {kind_, number});
        // The versions are collected first, because changing a key field while walking the range
        // would move rows under the cursor.
        QList<int> later;
        for (t.first(); !t.eof(); t.next()) {
            const int v = int(t.field(mn(H::Pakeitimas)).asInteger());
            if (v > version) later << v;
        }
        int to = version;
        // Going upwards, each version moves into a number just freed: when 1 of 0, 1, 2, 3 is
        // deleted, 2 becomes 1 and then 3 becomes 2. Header and rows move together in the same
        // transaction.
        for (int v : later) {
            if (t.findKey({kind_, number, v})) {
                db::EditGuard g(t);
                t.field(mn(H::Pakeitimas)).setValue(to);
                g.post();
            }
            moveVersionRows(dataFolder_, kind_, number, v, to);
            ++to;
        }
        // The newest left is the current one; it takes the deleted newest's end.
        t.cancelRange();
        t.setRange({kind_, number}, {kind_, number});
        if (!t.isEmpty()) {
            t.last();
            db::EditGuard g(t);
            t.field(mn(H::Paskutinis)).setValue(true);
            // No later version means the newest was deleted. Its predecessor may have had its end
            // cut by saveVersionRules, so it takes over the end date of the deleted one.
            if (later.isEmpty()) t.field(mn(H::IkiData)).setValue(stored_.IkiData.isEmpty() ? QVariant() : QVariant(stored_.IkiData));
            g.post();
        }
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    core::noteTableWritten(mn(H::table_));
    // The number of the deleted version now belongs to the one that moved down, if there was one;
    // otherwise a neighbour is loaded.
    positionOn(number, version);
    if (headers_->eof()) headers_->last();
    loadCurrent();
    return true;
}

// ---------------------------------------------------------------- contract

ContractModel::ContractModel(int kind, const QString &dataFolder, const QString &workFolder)
    : ContractDocument(kind, dataFolder, workFolder) {}

void ContractModel::fillNewRecord() {
    const ContractSettingsData &s = ContractSettings();
    h_.Asmuo = settingNumber(s.asmuo);
    // The contract's own number starts out equal to the running number when the settings ask for
    // it.
    if (s.priskSutNr) h_.SutNumeris = QString::number(h_.Numeris);
    if (s.periodiskumas > 0) {
        // A default periodicity makes the contract periodic with income in the first month, which
        // satisfies the checks in checkHeader.
        h_.Tipas = true;
        h_.Period = s.periodiskumas;
        h_.KuriMenesi = 1;
    }
    h_.Tarifas = core::RoundToDecimals(2, s.baudosTarifas.trimmed().toDouble());
    h_.MTer = s.terminas.trimmed();
    // A new contract is valid from its date: the date's reaction runs.
    setDate(h_.Data);
}

void ContractModel::NaujaSutartis() { startNew(); }

void ContractModel::recomputeSums() {
    SusumuotiPrekes();
    SusumuotiApmokejimus();
}

void ContractModel::goodsChosen(GoodsLine &l, const core::CurrentGoodsRecord &g) {
    l.PVMKodas = g.PVMKodas;
    double price = 0;
    if (kind_ == kPurchaseContract) {
        price = g.Kaina;
    } else {
        // Sales take the price from the client's price list and fall back on the goods' RKaina;
        // purchases use Kaina of the goods.
        const std::optional<double> p = clientPrice(l.PrKodas);
        price = p ? *p : g.RKaina;
    }
    // A price of practically zero does not overwrite the one already in the line.
    if (std::fabs(price) > 0.0005) l.Kaina = roundPrice(price);
    // Only a blank percent takes the one from the header; one typed before survives a change of
    // goods.
    if (l.ProcBlank) {
        l.Proc = h_.Proc;
        l.ProcBlank = false;
    }
    recomputeLine(l);
}

void ContractModel::clientChosen() {
    const std::optional<core::CurrentClientRecord> c = lookups_->client(h_.Klientas);
    if (!c) return;
    h_.Proc = c->Pnuol;
    // A person already set stays; the client's agent only fills an empty place.
    if (h_.Asmuo == 0) h_.Asmuo = settingNumber(c->Agentas);
    if (ContractSettings().valiutaIsKliento) h_.VKodas = c->Vkodas;
}

void ContractModel::totalsChanged() {
    // With this setting the contract sum follows the goods total, and the plan percents, being
    // shares of that sum, must follow too.
    if (ContractSettings().prekiuSumaKaipSutarties) {
        h_.VSuma = h_.SusumuotaViso;
        h_.VSumaBlank = false;
        planPercents();
    }
}

// Does once, on request, what totalsChanged does on each change when the setting is on.
void ContractModel::equalizeSumToGoods() {
    h_.VSuma = h_.SusumuotaViso;
    h_.VSumaBlank = false;
    markChanged();
    planPercents();
}

// The contract date also becomes the start of validity, and through setValidFrom it resets the
// billing start and the end date.
void ContractModel::setDate(const QString &date) {
    h_.Data = date;
    markChanged();
    setValidFrom(date);
}

void ContractModel::setValidFrom(const QString &date) {
    h_.NuoData = date;
    markChanged();
    const QDate d = mdateOf(date);
    // Text that is no date is kept as typed, and the dates derived from it stay as they were.
    if (!d.isValid()) return;
    h_.SkaicNuoData = core::RoundDateToMonth(date, true);
    // The validity is added in months and carried over the year: month 11 of 2024 plus 3 gives 14,
    // that is 2025.02.
    int y = d.year(), m = d.month() + ContractSettings().galiojimas;
    core::NormalizeYearMonth(&y, &m);
    const QString built = QString::number(y) + QLatin1Char('.') + core::TwoDigitText(m) + QLatin1Char('.') +
                          core::TwoDigitText(d.day());
    // The day is kept, so 2024.01.31 plus one month builds 2024.02.31, which does not exist; the
    // user is told and today's date is put in.
    if (QDate(y, m, d.day()).isValid()) {
        h_.IkiData = built;
    } else {
        answers.show(core::Ask::notice(18, built));
        h_.IkiData = todayText();
    }
}

void ContractModel::setValidTo(const QString &date) {
    h_.IkiData = date;
    markChanged();
}

void ContractModel::setBillingStart(const QString &typed) {
    // Anything but a full date clears the billing start.
    h_.SkaicNuoData = mdateOf(typed).isValid() ? core::RoundDateToMonth(typed, true) : QString();
    markChanged();
}

void ContractModel::setPeriodic(bool on) {
    h_.Tipas = on;
    markChanged();
}

void ContractModel::setPeriod(int months) {
    h_.Period = months <= 0 ? 1 : months;
    // The income month must lie within the period: shortening 12 months to 3 moves month 5 to 3.
    if (h_.KuriMenesi > h_.Period) h_.KuriMenesi = h_.Period;
    markChanged();
}

void ContractModel::setIncomeMonth(int month) {
    h_.KuriMenesi = month <= 0 ? 1 : month;
    // While no period is set there is no upper limit; setPeriod applies it later.
    if (h_.KuriMenesi > h_.Period && h_.Period > 0) h_.KuriMenesi = h_.Period;
    markChanged();
}

void ContractModel::setContractSum(double v) {
    h_.VSuma = mround2(v);
    h_.VSumaBlank = false;
    markChanged();
    planPercents();
}

void ContractModel::setCurrency(int code) {
    h_.VKodas = code;
    markChanged();
}

// A payment of 250 under a contract sum of 1000 is 25 percent. With a sum of 0 no share exists, so
// the row percents become blank.
void ContractModel::planPercents() {
    for (PaymentRow &r : plan_) {
        r.ProcentasBlank = h_.VSuma == 0;
        r.Procentas = h_.VSuma == 0 ? 0 : mround2(r.Suma * 100 / h_.VSuma);
    }
    h_.SusumuotaApmokProc = h_.VSuma == 0 ? 0 : mround2(h_.SusumuotaApmok * 100 / h_.VSuma);
    syncPlan();
}

int ContractModel::appendPayment() {
    plan_ << PaymentRow();
    markChanged();
    syncPlan();
    return int(plan_.size()) - 1;
}

void ContractModel::setPaymentDate(int row, const QString &date) {
    if (row < 0 || row >= plan_.size()) return;
    plan_[row].Data = date;
    markChanged();
    syncPlan();
}

void ContractModel::setPaymentSum(int row, double v) {
    if (row < 0 || row >= plan_.size()) return;
    PaymentRow &r = plan_[row];
    r.Suma = mround2(v);
    // Without a contract sum the percent is blank, and the division by zero is avoided.
    r.ProcentasBlank = h_.VSuma == 0;
    r.Procentas = h_.VSuma == 0 ? 0 : roundPrice(r.Suma * 100 / h_.VSuma);
    markChanged();
    // Renews the plan totals and also writes the row to the buffer, so syncPlan is not called
    // separately.
    SusumuotiApmokejimus();
}

void ContractModel::removePayment(int row) {
    if (row < 0 || row >= plan_.size()) return;
    plan_.removeAt(row);
    markChanged();
    SusumuotiApmokejimus();
}

void ContractModel::SusumuotiApmokejimus() {
    double sum = 0;
    for (const PaymentRow &r : plan_) sum += r.Suma;
    h_.SusumuotaApmok = mround2(sum);
    h_.SusumuotaApmokProc = h_.VSuma == 0 ? 0 : mround2(h_.SusumuotaApmok * 100 / h_.VSuma);
    syncPlan();
}

bool ContractModel::checkHeader() {
    if (!ContractDocument::checkHeader()) return false;
    const ContractHeader &h = h_;
    // The dates are compared as text, which follows the calendar only because they are written
    // year first with leading zeros.
    if (!h.NuoData.isEmpty() && !h.IkiData.isEmpty() && h.NuoData > h.IkiData)
        return refuse(QStringLiteral("\"Galioja nuo\" data negali būti didesnė nei \"Galioja iki\"."));
    // The billing fields matter for periodic contracts only; others may leave them empty.
    if (h.Tipas) {
        if (!h.SkaicNuoData.isEmpty() && !h.IkiData.isEmpty() && h.SkaicNuoData > h.IkiData)
            return refuse(QStringLiteral("\"Pradėti nuo\" data negali būti didesnė nei \"Galioja iki\"."));
        if (h.Period == 0) return refuse(QStringLiteral("Nurodykite sutarties periodiškumą."));
        if (h.Period < 1) return refuse(QStringLiteral("Periodiškumas turi būti 1 arba daugiau."));
        if (h.SkaicNuoData.isEmpty())
            return refuse(QStringLiteral("Nurodykite sutarties sumos skaičiavimo pradžios datą \"Pradėti nuo\"."));
        if (h.KuriMenesi == 0) return refuse(QStringLiteral("Nurodykite pajamų mėnesį."));
        if (h.KuriMenesi < 1) return refuse(QStringLiteral("Pajamų mėnuo turi būti 1 arba daugiau."));
        if (h.KuriMenesi > h.Period) return refuse(QStringLiteral("Pajamų mėnuo negali būti didesnis už periodą."));
    }
    // A later version may not start before the one it follows.
    if (h.Pakeitimas > 0 && !h.NuoData.isEmpty()) {
        ContractHeader before;
        // Only the header of the preceding version is read. An equal start date passes here; just
        // an earlier one is refused.
        if (readVersion(dataFolder_, kind_, h.Numeris, h.Pakeitimas - 1, &before, nullptr, nullptr) &&
            !before.NuoData.isEmpty() && h.NuoData < before.NuoData)
            return refuse(QStringLiteral("Pakeitimo \"Galioja nuo\" data negali būti ankstesnė nei ankstesnio pakeitimo."));
    }
    return true;
}

QString ContractModel::checkRows() const {
    const QString goods = ContractDocument::checkRows();
    if (!goods.isEmpty()) return goods;
    QStringList dates;
    for (const PaymentRow &r : plan_) {
        // Payments without a date do not count as duplicates of each other.
        if (r.Data.isEmpty()) continue;
        if (dates.contains(r.Data)) return QStringLiteral("Nepavyko išsaugoti. Yra apmokėjimų su vienoda data.");
        dates << r.Data;
    }
    return QString();
}

void ContractModel::saveVersionRules(const ContractHeader &) {
    // A version starting later than the one it follows ends that one the day before.
    if (h_.Pakeitimas == 0 || h_.NuoData.isEmpty()) return;
    db::Table t(dataFolder_, mn(H::table_));
    t.open();
    // If version 1 starts on 2024.05.01, version 0 gets the end date 2024.04.30. The first version
    // has none before it.
    if (!t.findKey({kind_, h_.Numeris, h_.Pakeitimas - 1})) return;
    const QString before = t.field(mn(H::NuoData)).asString();
    // With equal starts the day before would end the older version before it began, so it is left
    // alone.
    if (before.isEmpty() || h_.NuoData <= before) return;
    const QString end = dayBefore(h_.NuoData);
    // An end date that already fits is not written again.
    if (t.field(mn(H::IkiData)).asString() == end) return;
    db::EditGuard g(t);
    t.field(mn(H::IkiData)).setValue(end);
    g.post();
}

int ContractModel::issuedDocuments() {
    const bool purchase = kind_ == kPurchaseContract;
    const char *table = purchase ? ddf::pirkim2::table_ : ddf::pard2::table_;
    if (!db::Folder::tableExists(dataFolder_, mn(table))) return 0;
    const db::SqlTable l(dataFolder_, mn(table), QStringLiteral("l"));
    db::Query q(dataFolder_);
    // Distinct numbers are counted, so a document with five lines under this contract counts once.
    q.prepare(QStringLiteral("SELECT count(DISTINCT %1) FROM %2 WHERE %3")
                  .arg(l.field(QStringLiteral("FaktNr")), l.from(),
                       l.where(QStringLiteral("Sutartis"), QStringLiteral("="), QStringLiteral(":n"))));
    q.bind(QStringLiteral("n"), h_.Numeris);
    q.exec();
    return q.eof() ? 0 : int(q.value(0).toLongLong());
}

QString ContractModel::deleteQuestion() {
    // A new contract has no stored documents of its own, so nothing is counted for it.
    const int count = new_ ? 0 : issuedDocuments();
    if (count == 0) return QStringLiteral("Ar pašalinti šį dokumentą?");
    return QStringLiteral("Pagal sutartį išrašyta dokumentų: %1. Ar tikrai pašalinti?").arg(count);
}

bool ContractModel::SukurtiPakeitima() {
    if (!canAmend()) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Sukurti šios sutarties pakeitimą?"))) != core::Answer::Yes)
        return false;
    if (modified_ && !Issaugoti()) return false;
    // The copy is made after the save, because saving reloads h_.
    ContractHeader next = h_;
    try {
        db::Transaction tx;
        db::Table t(dataFolder_, mn(H::table_));
        t.open();
        if (t.findKey({kind_, h_.Numeris, h_.Pakeitimas})) {
            db::EditGuard g(t);
            // The mark of the current version passes to the new one inside one transaction, so the
            // two never both carry it, nor neither.
            t.field(mn(H::Paskutinis)).setValue(false);
            g.post();
        }
        // The new version starts with the same dates as its source; the source's end date is cut
        // only when a later start is saved, in saveVersionRules.
        next.Pakeitimas = largestVersion(dataFolder_, kind_, h_.Numeris) + 1;
        next.Paskutinis = true;
        {
            db::EditGuard g(t, db::EditGuard::Start::Insert);
            writeHeader(t, next);
            g.post();
        }
        // Working copies keep lines_ and plan_ as they are for the document on screen if the write
        // fails.
        QList<GoodsLine> lines = lines_;
        QList<PaymentRow> plan = plan_;
        replaceVersionRows(dataFolder_, next, lines, plan);
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    core::noteTableWritten(mn(H::table_));
    open(next.Numeris, next.Pakeitimas);
    return true;
}

// ---------------------------------------------------------------- order

OrderModel::OrderModel(int kind, const QString &dataFolder, const QString &workFolder)
    : ContractDocument(kind, dataFolder, workFolder) {}

void OrderModel::fillNewRecord() {
    const OrderSettingsData &s = OrderSettings();
    if (!s.data.trimmed().isEmpty()) h_.Data = s.data.trimmed();
    // The client is set through setClient, not by plain assignment, so that discount, currency and
    // the client's VAT data are read with it.
    if (!s.klientas.trimmed().isEmpty()) setClient(settingNumber(s.klientas));
    h_.TpPadalinys = settingNumber(s.klientoPadalinys);
    h_.Padalinys = settingNumber(s.padalinys);
    h_.Rusis = settingNumber(s.rusis);
    h_.Asmuo = settingNumber(s.asmuo);
    h_.MTer = s.mokejimoTerminas.trimmed();
    h_.Vairuotojas = s.vairuotojas.trimmed();
    if (s.priskirtiNumeri) h_.SutNumeris = QString::number(h_.Numeris);
    h_.VSuma = 0;
    // An order's sum comes from its goods, so it starts as a given 0, not as a blank.
    h_.VSumaBlank = false;
}

void OrderModel::NaujasUzsakymas() { startNew(); }

void OrderModel::setContractNumber(int number) {
    h_.Sutartis = number;
    markChanged();
}

// Only the remembered client data is renewed. Calling clientChosen here would overwrite the stored
// discount, term and currency of the order.
void OrderModel::loaded() { readClient(); }

std::optional<core::CurrentClientRecord> OrderModel::readClient() {
    // Cleared first, so that an unknown client leaves nothing of the previous one for goodsChosen
    // to use.
    clientPozPVM_.clear();
    clientPozTP_ = 0;
    clientPriceList_ = 0;
    const std::optional<core::CurrentClientRecord> c = lookups_->client(h_.Klientas);
    if (!c) return c;
    clientPozPVM_ = c->PozPVM.trimmed();
    clientPozTP_ = c->Poztp;
    clientPriceList_ = c->PriceList;
    return c;
}

void OrderModel::clientChosen() {
    const std::optional<core::CurrentClientRecord> c = readClient();
    if (!c) return;
    h_.Proc = c->Pnuol;
    // A client without a term does not erase the one in the order.
    if (!c->Mterm.trimmed().isEmpty()) h_.MTer = c->Mterm.trimmed();
    if (ContractSettings().valiutaIsKliento) h_.VKodas = c->Vkodas;
}

void OrderModel::goodsChosen(GoodsLine &l, const core::CurrentGoodsRecord &g) {
    // The VAT code is settled in this order: a client with Poztp 7 gets code 0, then a code set
    // for the client wins, and only then the code of the goods applies.
    if (clientPozTP_ == 7) {
        l.PVMKodas = 0;
    } else if (!clientPozPVM_.isEmpty()) {
        l.PVMKodas = settingNumber(clientPozPVM_);
    } else {
        l.PVMKodas = g.PVMKodas;
    }
    if (kind_ == kPurchaseOrder) {
        if (g.Kaina != 0) l.Kaina = roundPrice(g.Kaina);
    } else {
        const std::optional<double> p = clientPrice(l.PrKodas);
        const double price = p ? *p : g.RKaina;
        if (std::fabs(price) > 0.0005) l.Kaina = core::RoundToDecimals(core::companySettings().company.Pard_Kain, price);
    }
    if (l.ProcBlank) {
        // Without the KlientPrekNuolaida setting the header's percent applies. With it, a client
        // without a price list gets both percents added, so -5 and -3 make -8, while under a price
        // list the percent stays blank.
        if (!core::companySettings().KlientPrekNuolaida) {
            l.Proc = h_.Proc;
            l.ProcBlank = false;
        } else if (clientPriceList_ == 0) {
            l.Proc = h_.Proc + g.AntNuol;
            l.ProcBlank = false;
        }
    }
    // The department of the goods wins even over one already in the line; the header's fills in
    // only when neither is given.
    const int department = settingNumber(g.Pkodas);
    if (department != 0)
        l.Padalinys = department;
    else if (l.Padalinys == 0)
        l.Padalinys = h_.Padalinys;
    recomputeLine(l);
    // As with a typed quantity, the price is derived again from the rounded amount; while the
    // quantity is 0 the price just found stays.
    priceFromSum(l);
}

void OrderModel::totalsChanged() {
    // An order's sum always equals its goods total, with no setting involved as there is for a
    // contract.
    h_.VSuma = h_.SusumuotaViso;
    h_.VSumaBlank = false;
}

QString OrderModel::deleteQuestion() { return QStringLiteral("Ar pašalinti šį dokumentą?"); }

}  // namespace contracts

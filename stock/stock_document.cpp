/*
 * Holds a stock document while it is edited in work tables and gives its save the steps to store
 * it. What differs between kinds of document comes from StockDocumentSide or a virtual method.
 * Uzrasyti runs the derived runSave and turns its outcome into lastSave. Within a save, beginSave
 * settles the number, issuedWhole throws ENeraLikucio to abandon it, endSave commits, and
 * showSaved belongs after the commit. The edits, the move and close questions and the save share
 * changed, confirmBox and readOnly_; some refusals clear the last two so that the user can correct
 * the document. The lot methods at the end price and split quantities over a department's lots.
 */
#include "stock/stock_document.h"

#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "core/lock_wait.h"
#include "platform/db/table.h"
#include "platform/excel/workbook_reader.h"
#include "stock/lot_engine.h"

#include <algorithm>
#include <cmath>

namespace stock {

int RowAt::i(int pos) const { return int(t.fieldByPos(pos).asInteger()); }
double RowAt::f(int pos) const { return t.fieldByPos(pos).asFloat(); }
QString RowAt::s(int pos) const { return t.fieldByPos(pos).asString(); }
bool RowAt::b(int pos) const { return t.fieldByPos(pos).asBoolean(); }

// Null is tested before the value is read, so a caller can tell an empty cell from a stored 0.
std::optional<double> RowAt::opt(int pos) const {
    const db::Field cell = t.fieldByPos(pos);
    if (cell.isNull())
        return std::nullopt;
    return cell.asFloat();
}

namespace {

QString orSession(const QString &given, const QString &session) { return given.isEmpty() ? session : given; }

QString madeTable(WorkTables &work, const StockWorkTable &w) {
    return work.make(w.prefix, workTableDef(w.fields, QString::fromLatin1(w.key), w.indexes));
}

}  // namespace

// The side is kept by reference and must outlive the model. The chart and the kept reads are built
// from dataFolder_, so that member has to stay declared before them. The two WorkRows get their
// tables only in the body, once the work tables have been made and named.
StockDocumentModel::StockDocumentModel(const StockDocumentSide &side, const QString &dataFolder,
                                       const QString &workFolder, const QString &pdbPath)
    : answers(core::promptAnswers()), side_(side), dataFolder_(orSession(dataFolder, core::session().dataFolder)),
      pdbPath_(orSession(pdbPath, core::session().pdbPath)),
      work_(orSession(workFolder, core::session().workFolder)), f_(DocFormats::company()),
      chart_(std::make_unique<AccountChart>(dataFolder_)), reads_(std::make_unique<KeptReads>(dataFolder_)) {
    linesTable_ = madeTable(work_, side.lines);
    accountsTable_ = madeTable(work_, side.accounts);
    lines_ = WorkRows(work_.folder(), linesTable_);
    accounts_ = WorkRows(work_.folder(), accountsTable_);
}

StockDocumentModel::~StockDocumentModel() = default;

QString StockDocumentModel::caption() const {
    const QString c = QString::fromUtf8(side_.caption);
    return isNew ? c + QStringLiteral(" - naujas") : c;
}

int StockDocumentModel::lineCount() const { return lines_.count(); }

// Callers must go by the returned value, not by the list: a refusal is known only after the list
// has been filled with whatever ReadWorkbookLines returned.
bool StockDocumentModel::readWorkbookLines(const QString &path, QList<WorkbookLine> *lines) {
    lines->clear();
    excel::SheetCells cells;
    try {
        cells = excel::ReadActiveSheet(path);
    } catch (const excel::WorkbookReadError &e) {
        answers.show(e.kind() == excel::WorkbookReadError::Kind::Missing && side_.missingWorkbookNotice != 0
                         ? core::Ask::notice(side_.missingWorkbookNotice)
                         : core::Ask::notice(0, path + QStringLiteral(": ") + e.reason()));
        return false;
    }
    QString refusal;
    *lines = ReadWorkbookLines(cells, side_.workbook, &refusal);
    if (!refusal.isEmpty()) {
        answers.show(core::Ask::notice(0, refusal));
        return false;
    }
    return true;
}

// A save with nothing to store counts as success here; only lastSave tells it from a real one.
bool StockDocumentModel::Uzrasyti(const std::function<void()> &beforeCommit) {
    bool unconfirm = false;
    refusedCode = documents::CodePlace();
    if (RunDocumentSave(answers, [&] { lastSave = runSave(beforeCommit); }, &unconfirm))
        return lastSave != StockSaved::Stopped;
    // The save asked for the confirmation to be withdrawn: the tick goes and the document becomes
    // editable again, so the user can correct it.
    if (unconfirm) {
        confirmBox = false;
        readOnly_ = false;
    }
    // Set here because a save that threw did not assign lastSave, which would still hold the
    // result of an earlier one.
    lastSave = StockSaved::Failed;
    if (side_.failedSaveMarksChanged)
        changed = true;
    return false;
}

// runSave is called directly, not through Uzrasyti, so a failure reaches the caller as an
// exception and can end the caller's larger work.
void StockDocumentModel::reconfirmStored(int stored, const std::function<void()> &beforeCommit) {
    number = stored;
    ShowDocument();
    // printEnabled, as ShowDocument left it, is the sign that the document was found.
    if (!printEnabled)
        throw ENeraLikucio(QString::fromUtf8(side_.missingText).arg(stored));
    confirmBox = true;
    changed = true;
    lastSave = runSave(beforeCommit);
    // Even NothingToSave is a refusal here, since the document would then stay unconfirmed.
    if (lastSave != StockSaved::Saved)
        throw ENeraLikucio(QString::fromUtf8(side_.unconfirmedText).arg(stored));
}

bool StockDocumentModel::codesKnown(int unconfirmMark) {
    return knownOrRefused(storedCodes().firstUnknown(dataFolder_), unconfirmMark);
}

bool StockDocumentModel::codesKnownInWrite(documents::DocumentSave &save, int unconfirmMark) {
    const std::optional<documents::UnknownCode> gone = storedCodes().firstGoneInWrite(dataFolder_);
    // Rolled back before the message is shown, so the write transaction is not held open while the
    // user reads it.
    if (gone)
        save.rollback();
    return knownOrRefused(gone, unconfirmMark);
}

// refusedCode is set on both outcomes, so a pass also clears the place left by an earlier refusal.
// An unconfirmMark of 0 means that no refusal may untick the box.
bool StockDocumentModel::knownOrRefused(const std::optional<documents::UnknownCode> &unknown, int unconfirmMark) {
    refusedCode = unknown ? unknown->place : documents::CodePlace();
    if (!unknown)
        return true;
    answers.show(unknown->message);
    if (unconfirmMark != 0 && unknown->message.mark == unconfirmMark) {
        confirmBox = false;
        readOnly_ = false;
    }
    return false;
}

bool StockDocumentModel::checksPass(const std::function<void(core::Checks &)> &check, int unconfirmMark) {
    const std::optional<core::Ask> stop = core::answerChecks(check, answers);
    if (!stop)
        return true;
    if (unconfirmMark != 0 && stop->mark == unconfirmMark) {
        confirmBox = false;
        readOnly_ = false;
    }
    return false;
}

// Stops at the first table whose wait was given up; the ones after it are not tried. Each table is
// open only for its own turn of the loop.
bool StockDocumentModel::tablesFree(std::initializer_list<const char *> tables) const {
    for (const char *table : tables) {
        db::Table t(dataFolder_, latin(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t))
            return false;
    }
    return true;
}

// *taken is written only when the number had to change, so the caller must start it at 0. If 12
// was wanted and 13 was free, 13 is returned and *taken becomes 12, the number showSaved then
// names in its notice.
int StockDocumentModel::takeFreeNumber(int wanted, int *taken) const {
    const documents::NumberSeries series{dataFolder_, latin(side_.headerTable), QString(), {},
                                         latin(side_.numberField)};
    const int free = int(documents::takeNumber(series, wanted, 9));
    if (free != wanted)
        *taken = wanted;
    return free;
}

int StockDocumentModel::beginSave(bool fresh, int number, int *taken) const {
    keepCounter(dataFolder_, side_.counter, 0, false);
    if (fresh)
        return takeFreeNumber(number, taken);
    db::Table h(dataFolder_, latin(side_.headerTable));
    h.open();
    // Read again at save time because the document on screen may be older than the stored header.
    // Going on would issue the same lots twice.
    if (h.findKey({number}) && h.field(latin(side_.headerConfirmed)).asString().trimmed() == QLatin1String("T"))
        throw ENeraLikucio(QString());
    return number;
}

void StockDocumentModel::endSave(documents::DocumentSave &save, bool fresh, int number,
                                 const std::function<void()> &beforeCommit) const {
    // The counter is written before the commit, so the new number and its document are kept
    // together. A stored document leaves the counter alone.
    if (fresh)
        keepCounter(dataFolder_, side_.counter, number, true);
    save.commit(beforeCommit);
}

// The current index must begin with the document number, as the range is set on that alone. The
// range is lifted again, so the caller gets the table back unrestricted.
bool StockDocumentModel::anyStored(db::Table &t, int stored) {
    t.setRange({stored}, {stored});
    t.first();
    const bool any = !t.eof();
    t.cancelRange();
    return any;
}

// A lock is tested first and does not carry the side's untick flag: the goods may well be there,
// so the confirmation itself is not in doubt.
void StockDocumentModel::issuedWhole(const IssueResult &r, int goods) const {
    if (r.lockedOut)
        throw ENeraLikucio(lotLockedText());
    if (r.shortage)
        throw ENeraLikucio(noBalanceText(goods), side_.shortfallUnticks);
}

// The table and the field names are held by reference and must outlive this object.
StockLineRows::StockLineRows(db::Table &t, const StockLineFields &fields, int number, const QString &date)
    : t_(t), f_(fields), number_(number), date_(date) {}

StockLineRows::~StockLineRows() = default;

// The hash compares the name's address, not its text. Names must therefore be constants that live
// as long as the object; a reused buffer could return the position of another field.
int StockLineRows::at(const char *name) {
    auto it = at_.constFind(name);
    if (it == at_.constEnd())  // as the lookup by name: a missing field fails the same way
        it = at_.insert(name, t_.field(QString::fromLatin1(name)).position());
    return *it;
}

void StockLineRows::append(const StockLineRow &r, Own own) {
    // One value for each table field, all unset at first; a field named by neither the shared part
    // nor the side's own stays unset.
    QVariantList v(t_.fieldCount());
    const std::pair<const char *, QVariant> both[] = {
        {f_.number, qint64(number_)}, {f_.lineNo, qint64(r.lineNo)}, {f_.goods, qint64(r.goods)},
        {f_.date, date_},             {f_.price, r.price},           {f_.quantity, r.quantity},
        {f_.amount, r.amount},        {f_.project, qint64(r.project)}, {f_.object, qint64(r.object)},
        {f_.reason, qint64(r.reason)}};
    for (const auto &[name, value] : both)
        v[at(name)] = value;
    if (r.account)
        v[at(f_.account)] = *r.account;
    // The confirmed mark and the three lot fields are written together or not at all, so a marked
    // row names the lot it was issued from.
    if (r.lot) {
        v[at(f_.confirmed)] = QStringLiteral("T");
        v[at(f_.lotDocument)] = qint64(r.lot->document);
        v[at(f_.lotLine)] = qint64(r.lot->line);
        v[at(f_.lotKind)] = qint64(r.lot->kind);
    }
    // Written last, so a side's own value replaces a shared one for the same field.
    for (const auto &[name, value] : own)
        v[at(name)] = value;
    t_.appendRecord(v);
}

void StockDocumentModel::removeStored(db::Table &t, int stored) {
    t.setRange({stored}, {stored});
    removeRangeWaiting(t);
    t.cancelRange();
}

void StockDocumentModel::showSaved(int saved, int takenMeanwhile, const std::function<void()> &show) {
    if (takenMeanwhile != 0)
        answers.show(core::Ask::notice(4, QString::number(takenMeanwhile)));
    number = saved;
    numberText = QString::number(saved);
    // The document is already committed. A database error let through here would make Uzrasyti
    // report the save as failed.
    try {
        show();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
    }
}

// An amount within 0.000001 of zero counts as none, and the document is left without a question.
// No lets the caller go on without saving; an answer other than Yes or No keeps the user here.
bool StockDocumentModel::OfferSave() {
    if (!changed || std::abs(documentAmount()) < 0.000001)
        return true;
    const core::Answer a = answers.answer(core::Ask::question(2));
    if (a == core::Answer::Yes)
        return Uzrasyti();
    return a == core::Answer::No;
}

// Asks by lines, not by amount: a changed document whose lines add up to 0 is asked about here,
// though OfferSave would let it go.
bool StockDocumentModel::closeQuestion() {
    refusedCode = documents::CodePlace();
    if (!changed || lineCount() == 0)
        return true;
    const core::Answer a = answers.answer(core::Ask::question(2));
    if (a != core::Answer::Yes)
        return a == core::Answer::No;
    const bool saved = Uzrasyti();
    return side_.closesOnlyWhenSaved ? saved && lastSave == StockSaved::Saved : saved;
}

void StockDocumentModel::dateExit() {
    if (editable())
        date = core::NormalizeDateText(date);
}

// The save is offered before the number changes, because ShowDocument replaces what is on screen.
// With nowhere to move, the number and the changed mark stay. The mark is cleared last, so one set
// while loading does not remain.
bool StockDocumentModel::move(Move m) {
    if (!OfferSave())
        return false;
    const std::optional<int> to = numberAfterMove(dataFolder_, latin(side_.headerTable), latin(side_.numberField),
                                                  number, m, side_.priorBelowUnstored);
    if (!to)
        return false;
    number = *to;
    ShowDocument();
    changed = false;
    return true;
}

// A counter of 41 gives 42; a counter of 0 or less falls back to the stored headers. The number is
// not reserved: takeFreeNumber settles it at the save.
int StockDocumentModel::nextNumber() const {
    const qint64 counter = readCounter(dataFolder_, side_.counter);
    if (counter > 0)
        return int(counter + 1);
    return int(documents::lastNumber({dataFolder_, latin(side_.headerTable), QString(), {}, latin(side_.numberField)}) +
               1);
}

bool StockDocumentModel::numberLeft(bool checked) {
    if (!checked)
        return true;
    bool ok = false;
    const int typed = numberText.trimmed().toInt(&ok);
    if (!ok) {
        answers.show(core::Ask::notice(3));
        numberText = QString::number(number);
        return false;
    }
    keepTypedNumber(typed);
    return true;
}

void StockDocumentModel::keepTypedNumber(int typed) {
    number = typedNumberKept(answers, dataFolder_, latin(side_.headerTable), latin(side_.numberField), typed);
    numberText = QString::number(number);
}

// On false the caller's reason keeps its former value. Blank text is not an error but sets 0,
// which reasonOf treats as no reason.
bool StockDocumentModel::reasonLeft(int &reason) {
    if (reasonText.trimmed().isEmpty()) {
        reason = 0;
        return true;
    }
    bool ok = false;
    const int r = reasonText.trimmed().toInt(&ok);
    if (!ok) {
        answers.show(core::Ask::notice(3, reasonText));
        return false;
    }
    reason = r;
    return true;
}

bool StockDocumentModel::reasonOf(db::Table &reasons, int reason, QString *name, QString *account) const {
    if (reason == 0 || !reasons.findKey({reason}))
        return false;
    if (name)
        *name = reasons.fieldByPos(1).asString();
    if (account)
        *account = reasons.fieldByPos(2).asString();
    return true;
}

void DepartmentAccounts::take(const core::CurrentDepartmentRecord &d) {
    account = d.Bsask;
    suffix = d.Subsask;
    priceList = d.Kainorastis;
}

int StockDocumentModel::codeOf(const QString &typed) {
    bool ok = false;
    const int v = typed.trimmed().toInt(&ok);
    return ok ? v : -1;
}

std::optional<core::CurrentDepartmentRecord> StockDocumentModel::departmentLeft(const QString &typed, int code,
                                                                                QString &name,
                                                                                DepartmentAccounts &into) {
    // Emptied before the look-up, so an unknown code cannot leave the previous department's
    // accounts on the lines. The name is left as it was in that case.
    into.clear();
    core::ReferenceLookups refs(dataFolder_);
    std::optional<core::CurrentDepartmentRecord> d = refs.findDepartment(code);
    if (!d) {
        answers.show(core::Ask::notice(7, typed.trimmed()));
        return d;
    }
    name = d->Pava;
    into.take(*d);
    return d;
}

// A quantity wins over a price when both are given. With both 0 nothing changes.
void StockDocumentModel::applyLotChoice(int key, double price, const QString &text, double quantity) {
    if (std::abs(quantity) > 0) {
        spreadChosen(key, quantity);
        return;
    }
    if (price != 0)
        takeChosenPrice(key, f_.price(price), text);
}

std::optional<int> StockDocumentModel::goodsOfArticle(const QString &article) const {
    db::Table p(dataFolder_, latin(ddf::prekes::table_));
    p.open(db::OpenMode::ReadOnly);
    p.setIndexFields(QStringLiteral("Artikulas"));
    // The found article is compared again exactly, because an index may match by looser rules than
    // QString does, such as ignoring case.
    if (p.findKey({article}) && p.field(ddf::prekes::Artikulas).asString() == article)
        return int(p.field(ddf::prekes::PrKodas).asInteger());
    return std::nullopt;
}

// For 8 over lots with 5 and 10 left, the parts take 5 and 3, while the second still reports 10
// remaining. For 20 the parts add up to only 15 and `taken` stays false, so the caller must deal
// with the missing 5. For a quantity of 0, stopBefore gives no part, while without it the first
// lot is listed with a take of 0.
QList<LotPortion> StockDocumentModel::spreadOverLots(int department, int goods, double quantity, bool stopBefore,
                                                     bool *taken) {
    QList<LotPortion> out;
    if (taken)
        *taken = false;
    db::Table &lots = reads_->table(LotTable());
    double rest = quantity;
    for (const Lot &lot : ServingLots(lots, {IssueKind::WriteOffFifo, department, goods, 0, date, 0}, f_.lots)) {
        if (stopBefore && rest < 0.000001)
            break;
        const double remaining = lot.Kiekis - lot.Pardkie;
        const double take = std::min(remaining, rest);
        out << LotPortion{f_.price(lot.Kaina), take, remaining, lot.Suma - lot.PardSum};
        rest -= take;
        if (!stopBefore && rest < 0.000001) {
            if (taken)
                *taken = true;
            break;
        }
    }
    return out;
}

// With a card price of 2.00 and no stock at it, an empty oldest lot is passed over and the next
// one, holding stock at 1.85, gives 1.85. Less than 0.000001 left counts as empty.
double StockDocumentModel::priceFromLots(int department, int goods, double cardPrice) {
    db::Table &lots = reads_->table(LotTable());
    const IssueRequest atCard{side_.atPrice, department, goods, 0, date, cardPrice};
    for (const Lot &lot : ServingLots(lots, atCard, f_.lots))
        if (RemainingAsIssued(atCard, lot, f_.lots) >= 0.000001)
            return cardPrice;
    const IssueRequest oldest{IssueKind::WriteOffFifo, department, goods, 0, date, 0};
    for (const Lot &lot : ServingLots(lots, oldest, f_.lots))
        if (RemainingAsIssued(oldest, lot, f_.lots) >= 0.000001)
            return f_.price(lot.Kaina);
    return cardPrice;
}

void StockDocumentModel::refuseOverBalance(double price, double balance) {
    answers.show(core::Ask::notice(
        0, QString::fromUtf8(side_.overBalanceText).arg(f_.priceText(price), f_.quantityText(balance))));
}

}  // namespace stock

namespace stock {

// Keys must not be 0, which stands here for not found. readAll visits the rows to the end, so the
// test on key is what keeps the first match.
int StockDocumentModel::lineAtPrice(int goods, double price, const std::function<int()> &make) const {
    // Both buffers begin with the key, the goods code and the price as a key.
    int key = 0;
    lines_.readAll([&](db::Table &t) {
        if (key == 0 && int(t.fieldByPos(1).asInteger()) == goods && f_.samePrice(t.fieldByPos(2).asFloat(), price))
            key = int(t.fieldByPos(0).asInteger());
    });
    return key != 0 ? key : make();
}

bool StockDocumentModel::removeAsked(int key) {
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes)
        return false;
    lines_.remove(key);
    SetChanged();
    return true;
}

void StockDocumentModel::addPortion(const LotPortion &p, double &quantity, double &balance, double &value,
                                    double &amount, double price) {
    quantity += p.take;
    balance += p.remaining;
    value += p.value;
    // Taking the whole balance takes its exact value, so no cent stays behind in the lots. Three
    // units worth 10.00 at 3.33 give 10.00, not 9.99; two of them give 6.66.
    amount = std::abs(quantity - balance) < 0.000001 ? round2(value) : round2(price * quantity);
}

}  // namespace stock

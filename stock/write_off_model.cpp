/*
 * Holds one write-off while it is shown and edited, with its lines, FIFO rows and account summary
 * in work buffers. ShowDocument loads a stored document and ClearForNew starts another. Edits
 * arrive by line number: the row is stored, its balance read from the lots that serve its goods,
 * price, department and date, its quantity costed, and the totals rebuilt from the buffer. The
 * department also decides the accounts, which are cached by goods. Because the steps talk through
 * the buffer, a changed row must be stored before the next step reads it.
 */
#include "stock/write_off_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <QMap>

#include <cmath>
#include <tuple>

namespace stock {

namespace {

using namespace ddf;

// The buffers Atsnur (the lines), NurasFIFO (the page "Pagal FIFO") and
// Atsbuh (the account summary).
constexpr char kLinesFields[] =
    "Nr:+ Kodas:I Kain:N Gkodas:I Kaina:N Likutis:N Kiekis:N Suma:N Enr:I SasD:A10 SasK:A10 LikSuma:N "
    "FaktKiekis:N Projekt:S Objekt:S Priezastis:S Turinys:A50 Artikulas:A20 FaktNr:A20";
// fifoValues and fifoFrom go by these positions, 0 to 10. FaktKiekis stands before Kiekis here,
// the other way round than in the lines' buffer, so code cannot be copied between the two
// unchanged.
constexpr char kFifoFields[] =
    "Nr:+ Kodas:I Kaina:N Likutis:N FaktKiekis:N Kiekis:N Suma:N SasD:A10 SasK:A10 Projekt:S Objekt:S";
constexpr char kSummaryFields[] = "Bsask:A10 Ksask:A10 Projekt:S Objekt:S Dsuma:N Ksuma:N";

// The message for a quantity that is no quantity.
constexpr char kWrongQuantity[] = "Blogas kiekis!";

// A number of 0 becomes null, which leaves the numbering of the row to the buffer's own Nr field.
// The append methods set Nr to 0 for this reason.
QVariant woNr(int nr) { return nr > 0 ? QVariant(nr) : QVariant(); }
// Keeps "not counted" apart from a count of 0: the first is stored as null, the second makes the
// whole balance a shortage.
QVariant woOpt(const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); }

// The values stand in the order of kLinesFields, and lineFrom reads them back by the same
// positions, from 0 for Nr to 18 for FaktNr. A field added or moved has to change in all of these
// together.
QVariantList lineValues(const WriteOffLine &r) {
    return {woNr(r.Nr), r.Kodas,   r.Kain,    r.Gkodas,     r.Kaina,      r.Likutis,   r.Kiekis,
            r.Suma,     r.Enr,     r.SasD,    r.SasK,       r.LikSuma,    woOpt(r.FaktKiekis),
            r.Projekt,  r.Objekt,  r.Priezastis, r.Turinys, r.Artikulas,  r.FaktNr};
}

WriteOffLine lineFrom(db::Table &t) {
    const RowAt a{t};
    return WriteOffLine{a.i(0),  a.i(1),  a.f(2),    a.i(3),  a.f(4),  a.f(5),  a.f(6),
                        a.f(7),  a.i(8),  a.s(9),    a.s(10), a.f(11), a.opt(12), a.i(13),
                        a.i(14), a.i(15), a.s(16),   a.s(17), a.s(18)};
}

QVariantList fifoValues(const FifoLine &r) {
    return {woNr(r.Nr), r.Kodas, r.Kaina, r.Likutis, woOpt(r.FaktKiekis), r.Kiekis, r.Suma,
            r.SasD,     r.SasK,  r.Projekt, r.Objekt};
}

FifoLine fifoFrom(db::Table &t) {
    const RowAt a{t};
    return FifoLine{a.i(0), a.i(1), a.f(2), a.f(3), a.opt(4), a.f(5), a.f(6), a.s(7), a.s(8), a.i(9), a.i(10)};
}

QVariantList summaryValues(const AccountSumRow &r) { return {r.Bsask, r.Ksask, r.Projekt, r.Objekt, r.Dsuma, r.Ksuma}; }

AccountSumRow summaryFrom(db::Table &t) {
    const RowAt a{t};
    return AccountSumRow{a.s(0), a.s(1), a.i(2), a.i(3), a.f(4), a.f(5)};
}

bool woConfirmedText(const QString &t) { return t.trimmed() == QLatin1String("T"); }

// What the shared stock-document code needs to know of a write-off: its tables and fields, the two
// shared buffers with their indexes, the messages and the workbook layout. The values are matched
// by position, so their order matters.
const StockDocumentSide kWriteOffSide{
    "Atsargų nurašymas", Atsnur1::table_, Atsnur1::Nr, kWriteOffCounter, true,
    {"Atsnur", kLinesFields, "Nr", {QStringLiteral("Kodas;Kain;Enr;Gkodas"), QStringLiteral("Kodas;Kain;Projekt;Objekt")}},
    {"Atsbuh", kSummaryFields, "Bsask;Ksask;Projekt;Objekt", {}},
    false, false, false, "Nurašymo Nr. %1 nėra!", "Nurašymas Nr. %1 nepatvirtintas.", Atsnur1::Tpoz,
    {atsnur2::table_, atsnur2::Nr, atsnur2::EilNr, atsnur2::Prkodas, atsnur2::Data, atsnur2::PrKaina, atsnur2::Prkiekis,
     atsnur2::PrSuma, atsnur2::Bsask, atsnur2::Projekt, atsnur2::Objekt, atsnur2::Priezastis, atsnur2::Tpoz,
     atsnur2::FaktNr, atsnur2::FaktEilNr, atsnur2::Dtipas},
    IssueKind::WriteOffAtPrice, "Negalima nurašyti daugiau už likutį: kaina %1, likutis %2",
    // Rows 18 to 1000, C code, E price, F quantity; a workbook not there said as any other.
    {18, 1000, 3, 5, 6, true}, 0};

}  // namespace

// ---------------------------------------------------------------- life

WriteOffModel::WriteOffModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : StockDocumentModel(kWriteOffSide, dataFolder, workFolder, pdbPath) {
    // The description above covers the lines and the summary; the FIFO buffer belongs to the
    // write-off alone and is made here. The table has to exist before fifo_ is set on it.
    fifoTable_ = work_.make("NurasFIFO", workTableDef(kFifoFields, QStringLiteral("Nr")));
    fifo_ = WorkRows(work_.folder(), fifoTable_);
    totalAmountText = core::PadNumberLeft(amountText(0), 15);
    totalQuantityText = core::PadNumberLeft(amountText(0), 12);
}

WriteOffModel::~WriteOffModel() = default;

// ---------------------------------------------------------------- buffers

QList<WriteOffLine> WriteOffModel::lines() const { return readRows(lines_, lineFrom); }

std::optional<WriteOffLine> WriteOffModel::line(int nr) const { return readRow(lines_, nr, lineFrom); }

bool WriteOffModel::editLine(int nr, const std::function<void(WriteOffLine &)> &edit) {
    return editRow(lines_, nr, lineFrom, lineValues, edit);
}

// The row comes in as a copy, so the number of the new line reaches the caller through the result.
// A line number already given is kept; 0 takes the next one from lineCounter_.
int WriteOffModel::appendLine(WriteOffLine row) {
    row.Nr = 0;
    if (row.Enr == 0)
        row.Enr = ++lineCounter_;
    return lines_.append(lineValues(row));
}

// The counterpart of appendLine for many rows: they are numbered in memory, set behind the present
// lines and stored by a single setLines.
void WriteOffModel::appendLines(QList<WriteOffLine> rows) {
    if (rows.isEmpty())
        return;
    for (WriteOffLine &row : rows) {
        row.Nr = 0;
        if (row.Enr == 0)
            row.Enr = ++lineCounter_;
    }
    QList<WriteOffLine> all = lines();
    all += rows;
    setLines(all);
}

void WriteOffModel::updateLine(const WriteOffLine &row) { lines_.update(row.Nr, lineValues(row)); }

void WriteOffModel::removeLine(int nr) { lines_.remove(nr); }

void WriteOffModel::setLines(const QList<WriteOffLine> &rows) { lines_.replace(valuesOf(rows, lineValues)); }

QList<FifoLine> WriteOffModel::fifoLines() const { return readRows(fifo_, fifoFrom); }

int WriteOffModel::appendFifoLine(FifoLine row) {
    row.Nr = 0;
    return fifo_.append(fifoValues(row));
}

void WriteOffModel::updateFifoLine(const FifoLine &row) { fifo_.update(row.Nr, fifoValues(row)); }

void WriteOffModel::removeFifoLine(int nr) { fifo_.remove(nr); }

void WriteOffModel::setFifoLines(const QList<FifoLine> &rows) { fifo_.replace(valuesOf(rows, fifoValues)); }

QList<AccountSumRow> WriteOffModel::accountRows() const { return readRows(accounts_, summaryFrom); }

void WriteOffModel::setAccountRows(const QList<AccountSumRow> &rows) {
    accounts_.replace(valuesOf(rows, summaryValues));
}

// The summary buffer is left alone. ShowDocument replaces it through Totals or
// fillAccountsFromLedger, and ClearForNew empties it itself.
void WriteOffModel::ClearBuffers() {
    work_.empty(linesTable_);
    work_.empty(fifoTable_);
    totalAmount = 0;
}

// ---------------------------------------------------------------- state

int WriteOffModel::departmentCode() const { return codeOf(departmentText); }

// Flags by position. The fourth needs a document that is both editable and already stored, so it
// is off for a new one.
std::array<int, 8> WriteOffModel::toolbarState() const {
    const bool stored = !isNew;
    return {changed ? 1 : 0, 1, 0, editable() && stored ? 1 : 0, printEnabled ? 1 : 0, 1, 1, editable() ? 1 : 0};
}

// These values pass from one line to the next: the reason and column events set them and
// goodsEvent puts them into lines. Without the reset they would carry over into the next document.
void WriteOffModel::resetDefaults() {
    defaultReason_ = 0;
    lastProject_ = 0;
    lastObject_ = 0;
}

// ---------------------------------------------------------------- accounts of a line

void WriteOffModel::accountsFor(const QString &department) {
    // The department's suffix and account take part: the cache is theirs.
    if (department != accountsKey_) {
        accountsCache_.clear();
        accountsKey_ = department;
    }
}

// An unknown code is remembered too, with found false, so it is not searched for again until the
// department's accounts change or a document is opened.
WriteOffModel::Accounts WriteOffModel::accountsOf(int goods) {
    accountsFor(department_.suffix + u'|' + department_.account);
    const auto cached = accountsCache_.constFind(goods);
    if (cached != accountsCache_.constEnd())
        return *cached;
    const Accounts a = accountsFrom(reads_->lookups().findGoodsItem(goods));
    accountsCache_.insert(goods, a);
    return a;
}

// Reads the accounts of many goods in one lookup, so that the accountsOf calls that follow are
// answered from the cache. The list is a private copy, since codes already cached are struck from
// it.
void WriteOffModel::readAccountsOf(QList<int> goods) {
    accountsFor(department_.suffix + u'|' + department_.account);
    goods.removeIf([this](int code) { return accountsCache_.contains(code); });
    if (goods.isEmpty())
        return;
    const QHash<int, std::optional<core::CurrentGoodsRecord>> items = reads_->lookups().findGoodsItems(goods);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        accountsCache_.insert(it.key(), accountsFrom(it.value()));
}

// The debit tries the goods item's cost account with the department's suffix, then without it,
// then the company's account. The credit does the same with the stock account, but the
// department's own account comes before all of these. With account 600 and suffix 2, for example,
// 6002 is taken if the chart has it, else 600.
WriteOffModel::Accounts WriteOffModel::accountsFrom(const std::optional<core::CurrentGoodsRecord> &g) {
    const core::CompanySettings &cs = core::companySettings();
    Accounts a;
    QString costOfSales, stockAccount;
    if (g) {
        a.found = true;
        a.price = f_.price(g->Kaina);
        a.article = g->Artikulas;
        costOfSales = g->PardSvk.trimmed();
        stockAccount = g->PirkSa.trimmed();
    }
    const QString suffix = department_.suffix.trimmed();
    if (chart_->exists(costOfSales + suffix))
        a.debit = costOfSales + suffix;
    else if (chart_->exists(costOfSales))
        a.debit = costOfSales;
    else
        a.debit = cs.salesAccount(4);
    // The department's own account is taken as it is, without asking the chart.
    if (!department_.account.trimmed().isEmpty())
        a.credit = department_.account.trimmed();
    else if (chart_->exists(stockAccount + suffix))
        a.credit = stockAccount + suffix;
    else if (chart_->exists(stockAccount))
        a.credit = stockAccount;
    else
        a.credit = cs.salesAccount(3);
    return a;
}

// Price, accounts and article are overwritten, while reason, project and object are filled only
// where the line has 0, so earlier entries stay. A caller with a price of its own must set it
// after this call, as FillWithBalances does.
bool WriteOffModel::goodsEvent(WriteOffLine &row, int code) {
    const Accounts a = accountsOf(code);
    row.Kodas = code;
    row.Kain = row.Kaina = a.price;
    row.SasD = a.debit;
    row.SasK = a.credit;
    row.Artikulas = a.article;
    if (defaultReason_ != 0 && row.Priezastis == 0)
        row.Priezastis = defaultReason_;
    if (core::companySettings().company.Itipas.trimmed() != QLatin1String("1")) {
        if (row.Projekt == 0)
            row.Projekt = lastProject_;
        if (row.Objekt == 0)
            row.Objekt = lastObject_;
    }
    // Kept for lines without accounts of their own: loadLines falls back on the debit, and
    // SpreadChosenQuantity gives both to the lines it adds.
    currentDebit = a.debit;
    currentCredit = a.credit;
    return a.found;
}

// ---------------------------------------------------------------- header

bool WriteOffModel::readHeader(int nr) {
    db::Table h(dataFolder_, latin(Atsnur1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({nr}))
        return false;
    core::ReferenceLookups refs(dataFolder_);
    numberText = QString::number(nr);
    date = h.field(Atsnur1::Data).asString();
    departmentText = h.field(Atsnur1::Pkodas).isNull() ? QString() : h.field(Atsnur1::Pkodas).asString();
    comment = h.field(Atsnur1::Komentaras).asString();
    storedKoment_ = h.field(Atsnur1::Koment).asString();
    const char *members[] = {Atsnur1::Asmuo1, Atsnur1::Asmuo2, Atsnur1::Asmuo3, Atsnur1::Asmuo4, Atsnur1::Asmuo5};
    for (int i = 0; i < 5; ++i) {
        const qint64 code = h.field(members[i]).asInteger();
        commission[size_t(i)] = code != 0 ? QString::number(code) : QString();
        commissionNames[size_t(i)].clear();
        if (code != 0) {
            // Part 1 of the record goes before part 0, and a blank part 1 leaves no leading space.
            // commissionExit joins them the same way, so loaded and typed members read alike.
            if (const auto e = refs.findEmployee(int(code)))
                commissionNames[size_t(i)] = ((*e)[1].trimmed().isEmpty() ? QString() : (*e)[1] + u' ') + (*e)[0];
        } else if (i < 3) {
            // The older commission text: three names of 20 characters.
            commissionNames[size_t(i)] = storedKoment_.mid(i * 20, 20).trimmed();
        }
    }
    totalAmount = h.field(Atsnur1::Suma).asFloat();
    confirmed = woConfirmedText(h.field(Atsnur1::Tpoz).asString());
    bool ok = false;
    // Text that is no number, or a number outside 1 to 4, is read as a plain write-off.
    kind = h.field(Atsnur1::Npoz).asString().trimmed().toInt(&ok);
    if (!ok || kind < 1 || kind > 4)
        kind = kWriteOff;
    return true;
}

// The order matters: the chart and the empty cache come before any account is looked up, the
// header gives the department, and the department's suffix and account decide the accounts
// loadLines puts on the lines. The totals and the locks follow once the lines are there. A number
// without a header ends as an empty, unconfirmed write-off that cannot be printed.
void WriteOffModel::ShowDocument() {
    chart_ = std::make_unique<AccountChart>(dataFolder_);
    accountsCache_.clear();
    // The buffers emptied, filled again and the accounts shown: one commit
    // of the work folder.
    db::Transaction shown{db::Transaction::Deferred{}};
    ClearBuffers();
    resetDefaults();
    commissionNames = {};
    storedKoment_.clear();
    const bool found = readHeader(number);
    if (!found) {
        kind = kWriteOff;
        confirmed = false;
    }
    confirmBox = confirmed;
    productionLoaded = found && kind == kProductionMaterials;
    department_.clear();
    if (!departmentText.trimmed().isEmpty()) {
        core::ReferenceLookups refs(dataFolder_);
        if (const auto d = refs.findDepartment(departmentCode())) {
            departmentName = d->Pava;
            department_.take(*d);
        }
    } else {
        departmentName.clear();
    }
    isNew = false;
    reasonText.clear();
    totalQuantity = 0;
    listMode = false;
    // Restarted before loadLines, which raises it to the highest stored line number, so that lines
    // added later continue from there.
    lineCounter_ = 0;
    if (found)
        loadLines();
    // A confirmed document shows the accounts as they stand in the ledger; for the others the
    // summary is worked out from the lines.
    if (confirmed)
        fillAccountsFromLedger();
    else
        Totals();
    readOnly_ = confirmed || productionLoaded;
    // Balances and accounts of the lines belong to the chosen department, so it stays locked while
    // there are lines. deleteLine opens it again after the last one.
    departmentLocked = lineCount() > 0;
    shown.commit();
    changed = false;
    printEnabled = found;
}

void WriteOffModel::loadLines() {
    QList<WriteOffLine> buffer;
    core::ReferenceLookups refs(dataFolder_);
    db::Table reasons(dataFolder_, latin(NurasPriez::table_));
    reasons.open(db::OpenMode::ReadOnly);
    db::Table l(dataFolder_, latin(atsnur2::table_));
    l.open(db::OpenMode::ReadOnly);
    // The text field may be absent from the table. It is asked for once here, and without it the
    // text can still come from the reason below.
    const bool hasText = l.hasField(latin(atsnur2::Tekstas));
    l.setRange({number}, {number});
    for (l.first(); !l.eof(); l.next()) {
        const int goods = int(l.field(atsnur2::Prkodas).asInteger());
        const double price = l.field(atsnur2::PrKaina).asFloat();
        const double quantity = l.field(atsnur2::Prkiekis).asFloat();
        const int lineNo = int(l.field(atsnur2::EilNr).asInteger());
        const QString account = l.field(atsnur2::Bsask).asString();
        double amount = l.field(atsnur2::PrSuma).asFloat();
        // An amount this close to 0 counts as not stored and is worked out: a price of 2.50 and a
        // quantity of 4 give 10.00.
        if (std::abs(amount) < 0.001)
            amount = round2(price * quantity);
        auto same = std::find_if(buffer.begin(), buffer.end(), [&](const WriteOffLine &b) {
            return b.Kodas == goods && b.Kain == price && b.Enr == lineNo && b.SasD == account;
        });
        if (same == buffer.end()) {
            WriteOffLine b;
            b.Kodas = goods;
            b.Enr = lineNo;
            b.Kain = b.Kaina = price;
            b.SasD = account.trimmed().isEmpty() ? currentDebit : account;
            b.Projekt = int(l.field(atsnur2::Projekt).asInteger());
            b.Objekt = int(l.field(atsnur2::Objekt).asInteger());
            b.FaktNr = l.field(atsnur2::FaktNr).isNull() ? QString() : l.field(atsnur2::FaktNr).asString();
            b.Priezastis = int(l.field(atsnur2::Priezastis).asInteger());
            if (hasText)
                b.Turinys = l.field(atsnur2::Tekstas).asString();
            // A line without text of its own takes the reason's name, from position 1, provided
            // the field at position 2 of that reason is filled.
            if (b.Turinys.trimmed().isEmpty() && b.Priezastis != 0 && reasons.findKey({b.Priezastis}) &&
                !reasons.fieldByPos(2).asString().trimmed().isEmpty())
                b.Turinys = reasons.fieldByPos(1).asString();
            buffer << b;
            same = buffer.end() - 1;
        }
        same->Kiekis += quantity;
        same->Suma += amount;
        // Added up here because ShowDocument does not run Totals for a confirmed document;
        // fillAccountsFromLedger prints this sum.
        totalQuantity += quantity;
        lineCounter_ = std::max(lineCounter_, lineNo);
    }
    refs.CloseLookupTables();
    // The credit account the save posts from: the goods item's, as its
    // entry gives it; the lines' items read together.
    QList<int> goods;
    goods.reserve(buffer.size());
    for (const WriteOffLine &b : std::as_const(buffer))
        goods << b.Kodas;
    readAccountsOf(goods);
    for (WriteOffLine &b : buffer)
        b.SasK = accountsOf(b.Kodas).credit;
    // Stored before any balance is read: balanceOf subtracts the lines it finds in the buffer, and
    // it needs their numbers to leave a line itself out. That is why the rows are read back below
    // instead of using the list at hand.
    setLines(buffer);
    if (!confirmed) {
        // The balance of each line beside its own quantity, so that its
        // counted balance reads right; nothing is cut at a load.
        QList<WriteOffLine> loaded = lines();
        for (WriteOffLine &r : loaded) {
            balanceOf(r, true);
            // With 10 in stock at the price and 4 on this line, the balance reads 10 and the
            // counted balance 6.
            r.FaktKiekis = f_.quantity(r.Likutis - r.Kiekis);
        }
        setLines(loaded);
    }
}

// Adds up the ledger rows of document type 8 with this number by account, corresponding account,
// project and object. The key holds the accounts in capitals, so spellings that differ in case
// share a row. The totals are not summed from here: the amount is the header's and the quantity
// comes from loadLines.
void WriteOffModel::fillAccountsFromLedger() {
    QMap<std::tuple<QString, QString, int, int>, AccountSumRow> rows;
    db::Table b(dataFolder_, latin(buh2::table_));
    b.open(db::OpenMode::ReadOnly);
    b.setIndexFields(QStringLiteral("Dtip;Dnum"));
    b.setRange({8, number}, {8, number});
    for (b.first(); !b.eof(); b.next()) {
        AccountSumRow r;
        r.Bsask = b.field(buh2::Bsask).asString();
        r.Ksask = b.field(buh2::Tekstas).asString();
        r.Projekt = int(b.field(buh2::Projekt).asInteger());
        r.Objekt = int(b.field(buh2::Objekt).asInteger());
        AccountSumRow &row = rows[{r.Bsask.toUpper(), r.Ksask.toUpper(), r.Projekt, r.Objekt}];
        // Both accounts blank marks a row the map has just made; it takes its spelling from this
        // ledger row, and later ones add their amounts to it.
        if (row.Bsask.isEmpty() && row.Ksask.isEmpty()) {
            row.Bsask = r.Bsask;
            row.Ksask = r.Ksask;
            row.Projekt = r.Projekt;
            row.Objekt = r.Objekt;
        }
        // 1 marks the debit side; any other value is added to the credit.
        if (b.field(buh2::Sapoz).asInteger() == 1)
            row.Dsuma += b.field(buh2::Suma).asFloat();
        else
            row.Ksuma += b.field(buh2::Suma).asFloat();
    }
    setAccountRows(rows.values());
    totalAmountText = core::PadNumberLeft(amountText(totalAmount), 15);
    totalQuantityText = core::PadNumberLeft(amountText(totalQuantity), 12);
}

// OfferSave has to come first, while the fields and buffers still hold the old document.
// Everything after it overwrites them, and the new number is taken from nextNumber.
void WriteOffModel::ClearForNew() {
    OfferSave();
    chart_ = std::make_unique<AccountChart>(dataFolder_);
    accountsCache_.clear();
    ClearBuffers();
    setAccountRows({});
    isNew = true;
    kind = kWriteOff;
    confirmed = false;
    confirmBox = false;
    productionLoaded = false;
    listMode = false;
    number = nextNumber();
    numberText = QString::number(number);
    date = core::systemDateText(core::today());
    commission = {};
    commissionNames = {};
    comment.clear();
    reasonText.clear();
    departmentText.clear();
    departmentName.clear();
    department_.clear();
    storedKoment_.clear();
    totalAmount = totalQuantity = 0;
    totalAmountText = core::PadNumberLeft(amountText(0), 15);
    totalQuantityText = core::PadNumberLeft(amountText(0), 12);
    resetDefaults();
    lineCounter_ = 0;
    readOnly_ = false;
    departmentLocked = false;
    changed = false;
    printEnabled = false;
}

// 0 means that nothing was handed over. When a new document is asked for, the number serves just
// as a sign, since ClearForNew replaces it with the next free one.
void WriteOffModel::takeHandOver(int documentToOpen, bool newRequested) {
    if (documentToOpen == 0)
        return;
    number = documentToOpen;
    if (newRequested)
        ClearForNew();
    else
        ShowDocument();
    changed = false;
}

void WriteOffModel::CheckNumber() {
    bool ok = false;
    const int typed = numberText.trimmed().toInt(&ok);
    if (ok)
        keepTypedNumber(typed);
}

bool WriteOffModel::numberExit() { return numberLeft(isNew); }

bool WriteOffModel::EnterDepartment() {
    // 0 is none, as nothing typed is: the save asks for one.
    if (documents::NoCodeTyped(departmentText)) {
        department_.clear();
        departmentName.clear();
        return true;
    }
    const auto d = departmentLeft(departmentText, departmentCode(), departmentName, department_);
    if (!d)
        return false;
    if (core::companySettings().company.Itipas.trimmed() != QLatin1String("1")) {
        const QString persons[] = {d->MatAts, d->MatAts2, d->MatAts3};
        // The department's persons fill the first three commission members, but a member already
        // typed is kept. A blank or 0 person is passed over.
        for (int i = 0; i < 3; ++i) {
            if (!commission[size_t(i)].trimmed().isEmpty())
                continue;
            const QString code = persons[i].trimmed();
            if (code.isEmpty() || code == QLatin1String("0"))
                continue;
            commission[size_t(i)] = code;
            // Looks up the name of the code just set; for an unknown employee it shows notice 7
            // and clears the code again.
            commissionExit(i);
        }
    }
    return true;
}

void WriteOffModel::commissionExit(int member) {
    QString &code = commission[size_t(member)];
    QString &name = commissionNames[size_t(member)];
    if (code.trimmed().isEmpty())
        return;
    bool ok = false;
    const int c = code.trimmed().toInt(&ok);
    core::ReferenceLookups refs(dataFolder_);
    // Text that is no number is looked up as -9, so it goes the same way as an unknown employee.
    const auto e = refs.findEmployee(ok ? c : -9);
    if (!e) {
        answers.show(core::Ask::notice(7, code.trimmed()));
        code.clear();
        name.clear();
        return;
    }
    name = ((*e)[1].trimmed().isEmpty() ? QString() : (*e)[1] + u' ') + (*e)[0];
}

// The reason typed in the header lands in defaultReason_, which goodsEvent gives to lines without
// a reason. A blank text is accepted and leaves the comment as it is.
bool WriteOffModel::reasonExit() {
    if (!reasonLeft(defaultReason_))
        return false;
    if (reasonText.trimmed().isEmpty())
        return true;
    // The reason's name, as it is, becomes the comment.
    db::Table t(dataFolder_, latin(NurasPriez::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({defaultReason_}))
        comment = t.fieldByPos(1).asString();
    return true;
}

// The choice at index 2 is open only to a document loaded as production materials; otherwise the
// click falls back to index 0. The totals are rebuilt because the kind can change the debit
// account, as it does for losses.
void WriteOffModel::kindClicked(int index) {
    if (confirmed)
        return;
    if (index == 2 && !productionLoaded)
        index = 0;
    kind = index + 1;
    SetChanged();
    Totals();
}

// A confirmed document keeps its tick whatever is clicked. On an unchanged document a click locks
// it and sets the tick regardless of `ticked`; on a changed one both follow the click.
void WriteOffModel::confirmClicked(bool ticked) {
    if (confirmed) {
        confirmBox = true;
        return;
    }
    confirmBox = ticked;
    if (!changed)
        readOnly_ = true, confirmBox = true;
    else
        readOnly_ = ticked;
    SetChanged();
}

// ---------------------------------------------------------------- lines

void WriteOffModel::goodsChanged(int nr, int code) {
    // Goods, accounts and price are stored in one edit, and the balance is read afterwards,
    // because balanceOf picks the lots by the line's final goods and price.
    if (confirmed || !editLine(nr, [&](WriteOffLine &r) {
            goodsEvent(r, code);
            fifoPriceWhenCardHasNone(r);
        }))
        return;
    SetChanged();
    LineBalanceAtPrice(nr);
}

// Starts from the card's price that goodsEvent has just set and lets the department's lots decide.
// Kain follows Kaina so that the line stands under the price it is issued at. A listed balance is
// left out, as its price came from a lot.
void WriteOffModel::fifoPriceWhenCardHasNone(WriteOffLine &row) {
    if (listMode || row.Kodas == 0)
        return;
    row.Kaina = priceFromLots(departmentCode(), row.Kodas, row.Kaina);
    row.Kain = row.Kaina;
}

// The typed text is stored even when no goods carry it. When some do, goodsChanged replaces it
// with the goods item's own article and fills in the rest.
void WriteOffModel::articleChanged(int nr, const QString &article) {
    if (!editLine(nr, [&](WriteOffLine &r) { r.Artikulas = article; }))
        return;
    if (const std::optional<int> goods = goodsOfArticle(article))
        goodsChanged(nr, *goods);
}

// Kaina is the price as typed, Kain the rounded price the line is known by. In list mode Kain
// keeps the lot's price, under which FillWithBalances finds the row again.
void WriteOffModel::priceChanged(int nr, double price) {
    if (confirmed || !editLine(nr, [&](WriteOffLine &r) {
            r.Kaina = price;
            if (!listMode)
                r.Kain = f_.price(price);
        }))
        return;
    SetChanged();
    LineBalanceAtPrice(nr);
}

// The common end of a line edit. LineAmount goes first, as it may cut the quantity and sets the
// amount; Totals then adds up what is stored.
void WriteOffModel::quantityEvent(int nr) {
    SetChanged();
    LineAmount(nr);
    Totals();
}

void WriteOffModel::quantityChanged(int nr, double quantity) {
    if (confirmed)
        return;
    auto row = line(nr);
    if (!row)
        return;
    // Only goods that are there can be written off: less than nothing would
    // give the lots back, a NaN take them all. 0 is a line not yet filled in,
    // which the save leaves out.
    if (quantity < 0 || !std::isfinite(quantity)) {
        // The value is refused before anything is stored, so the line keeps its earlier quantity.
        answers.show(core::Ask::notice(0, QString::fromUtf8(kWrongQuantity)));
        return;
    }
    row->Kiekis = quantity;
    updateLine(*row);
    quantityEvent(nr);
}

// The amount does not depend on the project, but the summary is split by project and object, so it
// has to be rebuilt.
void WriteOffModel::projectChanged(int nr, int project) {
    if (!confirmed && editLine(nr, [&](WriteOffLine &r) { r.Projekt = project; }))
        quantityEvent(nr);
}

void WriteOffModel::objectChanged(int nr, int object) {
    if (!confirmed && editLine(nr, [&](WriteOffLine &r) { r.Objekt = object; }))
        quantityEvent(nr);
}

// With a balance of 10 and 7 counted, the quantity becomes 3. With 12 counted, the count is kept
// and the quantity stays as it was. The balance is carried out of the first edit because the
// quantity is set by a second one.
void WriteOffModel::countedChanged(int nr, double counted) {
    double balance = 0;
    if (!editLine(nr, [&](WriteOffLine &r) {
            r.FaktKiekis = counted;
            balance = r.Likutis;
        }))
        return;
    SetChanged();
    // Less counted than the balance: the shortage is written off.
    if (balance - counted > 0.0000009 &&
        editLine(nr, [&](WriteOffLine &r) { r.Kiekis = f_.quantity(balance - counted); }))
        quantityEvent(nr);
}

void WriteOffModel::reasonChanged(int nr, int reason) {
    // A reason with an account of its own gives the line its text and debit.
    bool withAccount = false;
    if (!editLine(nr, [&](WriteOffLine &r) {
            r.Priezastis = reason;
            db::Table t(dataFolder_, latin(NurasPriez::table_));
            t.open(db::OpenMode::ReadOnly);
            QString name, account;
            withAccount = reasonOf(t, reason, &name, &account) && !account.trimmed().isEmpty();
            if (withAccount) {
                r.Turinys = name;
                r.SasD = account.trimmed();
            }
        }))
        return;
    // Goods entered after this take the same reason from goodsEvent, if their line has none yet.
    defaultReason_ = reason;
    SetChanged();
    // Without a new debit account no amount moves between the summary rows, so they can stay.
    if (withAccount)
        Totals();
}

void WriteOffModel::textChanged(int nr, const QString &text) {
    if (editLine(nr, [&](WriteOffLine &r) { r.Turinys = text; }))
        SetChanged();
}

// Stores the account as typed. The check against the chart and the new totals wait for columnExit,
// when the column is left with a value in it.
void WriteOffModel::debitChanged(int nr, const QString &account) {
    if (editLine(nr, [&](WriteOffLine &r) { r.SasD = account; }))
        SetChanged();
}

// Works on the row already stored in the buffer; `value` just tells whether the cell holds
// anything. Leaving an empty cell does nothing.
void WriteOffModel::columnExit(int nr, Column column, const QString &value) {
    if (!editable() || value.trimmed().isEmpty())
        return;
    auto row = line(nr);
    if (!row)
        return;
    switch (column) {
    case Column::Kaina:
        if (!listMode) {
            row->Kain = f_.price(row->Kaina);
            updateLine(*row);
        }
        break;
    case Column::Projekt: lastProject_ = row->Projekt; break;
    case Column::Objekt: lastObject_ = row->Objekt; break;
    case Column::SasD:
        // A notice and no more: the unknown account stays on the line and is counted in the totals
        // below.
        if (!chart_->exists(row->SasD))
            answers.show(core::Ask::notice(8, row->SasD.trimmed()));
        Totals();
        break;
    default: break;
    }
}

// True when a line was removed. The department is opened again as soon as no line is left, also
// when the list was empty to begin with.
bool WriteOffModel::deleteLine(int nr) {
    if (lineCount() == 0) {
        departmentLocked = false;
        return false;
    }
    if (!removeAsked(nr))
        return false;
    Totals();
    if (lineCount() == 0)
        departmentLocked = false;
    return true;
}

void WriteOffModel::quantityFromBalance(int nr) {
    auto row = line(nr);
    if (!row || !editable())
        return;
    row->Kiekis = f_.quantity(row->Likutis);
    updateLine(*row);
    quantityEvent(nr);
}

// The count equals the balance, so countedChanged finds no shortage and leaves the quantity alone.
void WriteOffModel::countedFromBalance(int nr) {
    auto row = line(nr);
    if (row && editable())
        countedChanged(nr, f_.quantity(row->Likutis));
}

void WriteOffModel::spreadChosen(int nr, double quantity) { SpreadChosenQuantity(nr, quantity); }

// The text fills the line's Turinys only where it is blank. The new price points the line at other
// lots, so its balance is read again.
void WriteOffModel::takeChosenPrice(int nr, double price, const QString &text) {
    if (!editLine(nr, [&](WriteOffLine &r) {
            r.Kain = r.Kaina = price;
            if (r.Turinys.trimmed().isEmpty())
                r.Turinys = text.trimmed();
        }))
        return;
    SetChanged();
    LineBalanceAtPrice(nr);
}

// Refreshes the balance and its value, then cuts a larger quantity down to the balance without a
// message. Amount and totals are worked out again just for such a cut; in other cases the line
// keeps its amount.
void WriteOffModel::LineBalanceAtPrice(int nr, bool leaveOut) {
    auto row = line(nr);
    if (!row)
        return;
    balanceOf(*row, leaveOut);
    updateLine(*row);
    if (row->Kiekis > row->Likutis) {
        row->Kiekis = row->Likutis;
        updateLine(*row);
        quantityEvent(nr);
    }
}

// Adds up what is left in the lots that serve these goods at this price, then subtracts what lines
// of the same goods and price already take. Lots with 6 and 5 left and another line of 4 give a
// balance of 7. With leaveOut the line's own stored quantity is not subtracted. The result is set
// on the row passed in; storing it is up to the caller.
void WriteOffModel::balanceOf(WriteOffLine &line, bool leaveOut) {
    const WriteOffLine *row = &line;
    const int nr = line.Nr;
    const bool projects = core::companySettings().FAKTURA_NUO_Projektas;
    db::Table &lots = reads_->table(LotTable());
    const IssueRequest q{IssueKind::WriteOffAtPrice, departmentCode(), row->Kodas, 0, date, row->Kaina};
    double balance = 0, value = 0;
    std::optional<Origin> origin;
    std::unique_ptr<LotOrigins> origins;
    for (const Lot &lot : ServingLots(lots, q, f_.lots, &reads_->lotsLeft())) {
        balance += RemainingAsIssued(q, lot, f_.lots);
        value += lot.Suma - lot.PardSum;
        // The first serving lot with a project or an object gives the origin, and no lot is asked
        // after it. LotOrigins is made when the first lot needs it, so companies without this
        // setting do not pay for it.
        if (projects && !origin) {
            if (!origins)
                origins = std::make_unique<LotOrigins>(dataFolder_);
            const Origin o = origins->of(lot);
            if (o.project != 0 || o.object != 0)
                origin = o;
        }
    }
    for (const WriteOffLine &b : lines()) {
        if (b.Kodas != row->Kodas || !f_.samePrice(b.Kaina, row->Kaina) || (leaveOut && b.Nr == nr))
            continue;
        balance -= b.Kiekis;
        value -= b.Suma;
    }
    line.Likutis = f_.quantity(balance);
    line.LikSuma = value;
    // A project or object the line already has is kept; the lot's origin fills in just a 0.
    if (origin) {
        if (line.Projekt == 0)
            line.Projekt = origin->project;
        if (line.Objekt == 0)
            line.Objekt = origin->object;
    }
}

// A line that takes the whole balance takes the whole remaining value, so no cents stay behind on
// empty lots: 3 pieces worth 10.00 cost 10.00, not 3 x 3.33 = 9.99. A smaller quantity gets its
// cost from PreviewIssue, and one near 0 costs nothing.
void WriteOffModel::LineAmount(int nr) {
    auto row = line(nr);
    if (!row)
        return;
    // Both sides are rounded first, so a difference finer than the quantity format does not count
    // as too much. After the cut the quantity equals the balance and takes the branch for the full
    // value below.
    if (f_.quantity(row->Kiekis) > f_.quantity(row->Likutis)) {
        refuseOverBalance(row->Kaina, row->Likutis);
        row->Kiekis = row->Likutis;
    }
    double amount = 0;
    if (std::abs(row->Kiekis - row->Likutis) < 0.000001) {
        amount = row->LikSuma;
    } else if (std::abs(row->Kiekis) >= 0.000001) {
        db::Table &lots = reads_->table(LotTable());
        amount = PreviewIssue(lots, {IssueKind::WriteOffAtPrice, departmentCode(), row->Kodas, row->Kiekis, date,
                                     row->Kaina},
                              f_.lots, {}, &reads_->lotsLeft())
                     .cost;
    }
    row->Suma = round2(amount);
    updateLine(*row);
}

// A line posts twice: its credit account alone with the amount as credit, and its debit account,
// with the credit account beside it, as debit. For 12.50 from account C to D this gives the rows
// (C, blank) with credit 12.50 and (D, C) with debit 12.50. Lines that agree in accounts, project
// and object are added together.
QList<AccountSumRow> WriteOffModel::summaryOf(const QList<WriteOffLine> &ls, double *amount, double *quantity) {
    QMap<std::tuple<QString, QString, int, int>, AccountSumRow> rows;
    auto add = [&rows](const QString &account, const QString &corresponding, int p, int o, double debit,
                       double credit) {
        AccountSumRow &r = rows[{account.toUpper(), corresponding.toUpper(), p, o}];
        r.Bsask = account;
        r.Ksask = corresponding;
        r.Projekt = p;
        r.Objekt = o;
        r.Dsuma += debit;
        r.Ksuma += credit;
    };
    const QString losses = core::companySettings().purchaseAccount(9);
    *amount = *quantity = 0;
    for (const WriteOffLine &l : ls) {
        // A write-off of losses goes to one company account, whatever debit the lines carry; the
        // lines themselves are not changed.
        const QString d = kind == kLosses ? losses : l.SasD.trimmed();
        const QString c = l.SasK.trimmed();
        currentDebit = d;
        currentCredit = c;
        // An amount that does not reach a cent makes no summary row, though it still counts in the
        // totals.
        if (std::abs(l.Suma) > 0.009) {
            add(c, QString(), l.Projekt, l.Objekt, 0, l.Suma);
            add(d, c, l.Projekt, l.Objekt, l.Suma, 0);
        }
        *amount += l.Suma;
        *quantity += l.Kiekis;
    }
    return rows.values();
}

// Works from the stored lines, so a row changed in memory has to go through updateLine or setLines
// before this is called.
void WriteOffModel::Totals() {
    setAccountRows(summaryOf(lines(), &totalAmount, &totalQuantity));
    totalAmountText = core::PadNumberLeft(amountText(totalAmount), 15);
    totalQuantityText = core::PadNumberLeft(amountText(totalQuantity), 12);
}

// The FIFO page's own summary, by account alone. It replaces the same summary buffer and total
// texts that Totals writes, so the one called last is what shows. The sums are local: totalAmount
// and totalQuantity keep the values of the lines.
void WriteOffModel::FifoTotals() {
    QMap<std::pair<QString, int>, AccountSumRow> rows;
    double amount = 0, quantity = 0;
    for (const FifoLine &l : fifoLines()) {
        if (std::abs(l.Suma) > 0.009) {
            AccountSumRow &c = rows[{l.SasK.trimmed().toUpper(), 0}];
            c.Bsask = l.SasK.trimmed();
            c.Ksuma += l.Suma;
            AccountSumRow &d = rows[{l.SasD.trimmed().toUpper(), 1}];
            d.Bsask = l.SasD.trimmed();
            d.Dsuma += l.Suma;
        }
        amount += l.Suma;
        quantity += l.Kiekis;
    }
    // Debits and credits were gathered under separate keys; here an account that appears on both
    // sides becomes one row holding both sums.
    QMap<QString, AccountSumRow> merged;
    for (const AccountSumRow &r : std::as_const(rows)) {
        AccountSumRow &m = merged[r.Bsask.toUpper()];
        m.Bsask = r.Bsask;
        m.Dsuma += r.Dsuma;
        m.Ksuma += r.Ksuma;
    }
    setAccountRows(merged.values());
    totalAmountText = core::PadNumberLeft(amountText(amount), 15);
    totalQuantityText = core::PadNumberLeft(amountText(quantity), 12);
}

// Lists the department's stock as lines, one for each goods item, price, project and object.
// Balances of the present rows are set to 0 first, because the loop adds to them: filling the list
// twice must not double them.
void WriteOffModel::FillWithBalances() {
    QList<WriteOffLine> rows = lines();
    for (WriteOffLine &r : rows) {
        r.Likutis = 0;
        r.LikSuma = 0;
    }
    lineCounter_ = 0;
    const bool projects = core::companySettings().FAKTURA_NUO_Projektas;
    std::unique_ptr<LotOrigins> origins;
    if (projects)
        origins = std::make_unique<LotOrigins>(dataFolder_);
    QHash<int, Accounts> accounts;
    db::Table &lots = reads_->table(LotTable());
    for (const Lot &lot : OpenLotsOfDepartment(lots, departmentCode())) {
        const double remaining = lot.Kiekis - lot.Pardkie;
        // A lot dated after the document is left out, and so is one with nothing left in it.
        if (lot.Data > date || remaining < 0.000001)
            continue;
        const double price = f_.price(lot.Kaina);
        const Origin o = origins ? origins->of(lot) : Origin();
        // The search goes by Kain, not Kaina, so a row whose price was edited in list mode is
        // still found under its lot's price.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const WriteOffLine &r) {
            return r.Kodas == lot.Prkodas && f_.samePrice(r.Kain, price) && r.Projekt == o.project &&
                   r.Objekt == o.object;
        });
        if (row == rows.end()) {
            WriteOffLine r;
            // goodsEvent must come before the lines below: it sets the card's price and perhaps
            // the last project and object, which the lot's own values then replace.
            goodsEvent(r, lot.Prkodas);
            r.Enr = ++lineCounter_;
            r.Kain = r.Kaina = price;
            r.Projekt = o.project;
            r.Objekt = o.object;
            rows << r;
            row = rows.end() - 1;
        }
        // Lots that share the row add up: 3 and 4 left at one price show as a balance of 7, with
        // the values added in the same way.
        row->Likutis += remaining;
        row->LikSuma += lot.Suma - lot.PardSum;
    }
    // Rounded once after the adding, so that the rounding of single lots does not pile up.
    for (WriteOffLine &r : rows)
        r.Likutis = f_.quantity(r.Likutis);
    setLines(rows);
    if (!rows.isEmpty()) {
        departmentLocked = true;
        // From here on a typed price changes Kaina alone, and Kain stays the price of the lots
        // behind the row.
        listMode = true;
    }
    totalAmountText = core::PadNumberLeft(amountText(totalAmount), 15);
}

// Quantities are stored for the whole list first, then each line is costed from the buffer; since
// the quantity equals the balance, it takes the remaining value. The row numbers read before
// setLines are used after it, so the replacement has to keep them. The totals are built once at
// the end.
void WriteOffModel::writeOffAllBalances() {
    QList<WriteOffLine> rows = lines();
    for (WriteOffLine &r : rows)
        r.Kiekis = f_.quantity(r.Likutis);
    setLines(rows);
    for (const WriteOffLine &r : std::as_const(rows))
        LineAmount(r.Nr);
    SetChanged();
    Totals();
}

// Lines not counted yet take their balance as the count, which means no shortage. A count already
// entered is kept, and so is a count of 0.
void WriteOffModel::equalize() {
    QList<WriteOffLine> rows = lines();
    for (WriteOffLine &r : rows)
        if (!r.FaktKiekis)
            r.FaktKiekis = f_.quantity(r.Likutis);
    setLines(rows);
    Totals();
}

void WriteOffModel::SpreadChosenQuantity(int nr, double quantity) {
    const auto current = line(nr);
    if (!current)
        return;
    const int goods = current->Kodas;
    const QString article = current->Artikulas;
    for (const WriteOffLine &r : lines()) {
        if (r.Kodas != goods)
            continue;
        // A line without a price matches no lot portion and is removed. Priced lines stay, with
        // quantity and balance at 0, and the portions below are added to them again.
        if (r.Kaina == 0) {
            removeLine(r.Nr);
        } else {
            WriteOffLine z = r;
            z.Kiekis = z.Likutis = z.LikSuma = 0;
            updateLine(z);
        }
    }
    // The lot that takes the last of the quantity: its line's balance is
    // read again, the line itself left out.
    bool taken = false;
    int last = 0;
    for (const LotPortion &p : spreadOverLots(departmentCode(), goods, quantity, false, &taken)) {
        // A portion goes to the goods' line at its price; where there is none, the function passed
        // in appends one with the accounts used last. The number is kept because the last line's
        // balance may have to be read again after the loop.
        last = lineAtPrice(goods, p.price, [&] {
            WriteOffLine r;
            r.Kodas = goods;
            r.Kain = r.Kaina = p.price;
            r.SasD = currentDebit;
            r.SasK = currentCredit;
            r.Artikulas = article;
            return appendLine(r);
        });
        std::optional<WriteOffLine> row = line(last);
        addPortion(p, row->Kiekis, row->Likutis, row->LikSuma, row->Suma, row->Kaina);
        updateLine(*row);
    }
    if (taken)
        LineBalanceAtPrice(last, true);
    SetChanged();
    Totals();
}

// ---------------------------------------------------------------- FIFO page

void WriteOffModel::fifoGoodsChanged(int nr, int code) {
    FifoLine row;
    for (const FifoLine &l : fifoLines())
        if (l.Nr == nr)
            row = l;
    // Rows in the buffer are numbered from above 0, so 0 here means that the search found none.
    if (row.Nr == 0)
        return;
    const Accounts a = accountsOf(code);
    row.Kodas = code;
    row.SasD = a.debit;
    row.SasK = a.credit;
    updateFifoLine(row);
    SetChanged();
}

// The FIFO counterpart of countedChanged, with the amount taken from the row's price: a balance of
// 10, 8 counted and a price of 2.50 give a quantity of 2 and an amount of 5.00. With no shortage
// just the count is stored.
void WriteOffModel::fifoCountedChanged(int nr, double counted) {
    for (FifoLine row : fifoLines()) {
        if (row.Nr != nr)
            continue;
        row.FaktKiekis = counted;
        if (row.Likutis - counted > 0.0000009) {
            row.Kiekis = f_.quantity(row.Likutis - counted);
            row.Suma = round2(row.Kiekis * row.Kaina);
        }
        updateFifoLine(row);
        SetChanged();
        FifoTotals();
        return;
    }
}

void WriteOffModel::fifoQuantityChanged(int nr, double quantity) {
    // 0 leaves the goods out; less than nothing is no quantity.
    if (quantity < 0 || !std::isfinite(quantity)) {
        answers.show(core::Ask::notice(0, QString::fromUtf8(kWrongQuantity)));
        return;
    }
    for (FifoLine row : fifoLines()) {
        if (row.Nr != nr)
            continue;
        row.Kiekis = quantity;
        // A stocktaking has its amount and totals worked out at once. For the other kinds the
        // quantity is stored and the amount stays as it was.
        if (kind == kStocktaking)
            row.Suma = round2(row.Kiekis * row.Kaina);
        updateFifoLine(row);
        SetChanged();
        if (kind == kStocktaking)
            FifoTotals();
        return;
    }
}

void WriteOffModel::FillFifoWithBalances() {
    QList<FifoLine> rows = fifoLines();
    for (FifoLine &r : rows)
        r.Likutis = 0;
    db::Table &lots = reads_->table(LotTable());
    // One sum for a goods item over all its lots, whatever their prices; the map also puts the new
    // rows in the order of the goods codes.
    QMap<int, std::pair<double, double>> sums;  // by goods: quantity, value
    for (const Lot &lot : OpenLotsOfDepartment(lots, departmentCode())) {
        const double remaining = lot.Kiekis - lot.Pardkie;
        if (lot.Data > date || remaining < 0.000001)
            continue;
        auto &s = sums[lot.Prkodas];
        s.first += remaining;
        s.second += lot.Suma - lot.PardSum;
    }
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const auto [q, v] = it.value();
        // Keeps the division below away from a quantity of 0.
        if (q <= 0)
            continue;
        // The price set below is an average: 3 pieces worth 6.00 and 1 worth 4.00 make 10.00 / 4 =
        // 2.50, which may be the price of no single lot.
        const Accounts a = accountsOf(it.key());
        FifoLine r;
        r.Kodas = it.key();
        r.SasD = a.debit;
        r.SasK = a.credit;
        // Shown in the cost-price format, so rounded with its decimals.
        r.Kaina = f_.price(v / q);
        r.Likutis = f_.quantity(q);
        rows << r;
    }
    setFifoLines(rows);
}

}  // namespace stock

/*
 * Holds one act of fixed assets in memory, its header and lines as field-to-value maps, and writes
 * it back as a whole. The kind chosen at construction decides the tables, the fields copied from
 * an asset card and the totals. Edits touch only header_ and lines_, while the stored copies and
 * storedId_ remember what the database held at the last load. save, PostOperation and
 * RemoveOperation all write through writeAct inside a transaction and then reload. Only write-off
 * acts can carry a ledger operation, linked by its type and number in the header. The free
 * functions at the end read the acts for a list without a model.
 */
#include "fixedassets/acts/act_model.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/ledger/closing_date.h"
#include "core/messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "fixedassets/acts/act_common.h"
#include "fixedassets/depreciation.h"
#include "fixedassets/routines.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <map>
#include <tuple>

namespace fixedassets {

namespace {

QString actField(const char *f) { return QString::fromLatin1(f); }

// Text of spaces only counts as blank, the same as a null.
bool actBlank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

double actNumber(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Fields of a row in the table's definition order.
QVariantList actRowOf(const db::TableDef &def, const core::RowValues &values) {
    // Starts as a list of nulls, and a field the map does not hold also yields a null, so a partly
    // filled map still makes a complete row.
    QVariantList row(def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i) row[i] = values.value(def.fields.at(i).name);
    return row;
}

// Reads the record the table stands on, so the caller must have positioned it first.
core::RowValues actValuesOf(db::Table &t) {
    core::RowValues v;
    const db::TableDef &def = t.def();
    for (int i = 0; i < def.fields.size(); ++i) v.insert(def.fields.at(i).name, t.fieldByPos(i).value());
    return v;
}

}  // namespace

// The third member names the header field with the person's code, which ReadActList joins to the
// names. The sets are built once and returned by reference, so callers may hold on to them. Sale
// leaves the switch and is returned at the end, which gives every path a result.
const ActTables &actTables(ActKind kind) {
    static const ActTables service{ddf::EksplAkt::table_, ddf::EADetalz::table_, ddf::EksplAkt::MatAtsk};
    static const ActTables writeOff{ddf::NURASAKT::table_, ddf::NADetalz::table_, ddf::NURASAKT::Matatsk};
    static const ActTables sale{ddf::PardAkt::table_, ddf::PADetalz::table_, ddf::PardAkt::Matatsk};
    switch (kind) {
    case ActKind::Service: return service;
    case ActKind::WriteOff: return writeOff;
    case ActKind::Sale: break;
    }
    return sale;
}

// Collects the card's own fields and its current balance. Callers must test found first: for a
// blank or unknown number the function returns before any value is read.
CardValues ReadCardValues(const QString &folder, const QString &invNr) {
    CardValues c;
    db::Table t(folder, actField(ddf::AMORT::table_));
    t.open(db::OpenMode::ReadOnly);
    if (invNr.trimmed().isEmpty() || !t.findKey({invNr})) return c;
    c.found = true;
    c.card = actValuesOf(t);
    // The opening value and opening depreciation of the card are handed over as the starting
    // figures, with a null taken as 0.
    const CardBalance b = ReadCardBalance(folder, invNr, actNumber(c.card.value(actField(ddf::AMORT::PradVerte))),
                                          actNumber(c.card.value(actField(ddf::AMORT::PradNusdv))));
    c.value = b.value;
    c.accumulated = b.accumulated;
    return c;
}

ActModel::ActModel(const QString &folder, ActKind kind, const QString &npsAccount)
    : folder_(folder), kind_(kind), nps_(npsAccount) {}

QList<int> ActModel::numbers() const { return ActNumbers(folder_, actTables(kind_).header, "ID"); }

int ActModel::number() const { return header_.value(QStringLiteral("ID")).toInt(); }

// Replaces whatever the model holds, unsaved edits included. If the act is missing the model is
// left empty and false is returned, so no part of the previous act remains.
bool ActModel::load(int id) {
    const ActTables &t = actTables(kind_);
    db::Table h(folder_, actField(t.header));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({id})) {
        clear();
        return false;
    }
    // The second copy is what discard goes back to, and lines_ is copied the same way below.
    header_ = storedHeader_ = actValuesOf(h);
    lines_.clear();
    db::Table l(folder_, actField(t.lines));
    l.open(db::OpenMode::ReadOnly);
    // The range gives only the first part of the lines' key, so it takes in every line of this act
    // and no other.
    l.setRange({id}, {id});
    for (l.first(); !l.eof(); l.next()) lines_ << actValuesOf(l);
    storedLines_ = lines_;
    storedId_ = id;
    hasAct_ = true;
    isNew_ = false;
    modified_ = false;
    return true;
}

void ActModel::clear() {
    hasAct_ = isNew_ = modified_ = false;
    storedId_ = 0;
    header_.clear();
    storedHeader_.clear();
    lines_.clear();
    storedLines_.clear();
}

// Prepares an act in memory without writing anything. Every header field is entered as a null
// first, so the map has the full set of columns.
void ActModel::startNew() {
    clear();
    const QList<int> acts = numbers();
    const db::TableDef def = db::Folder::tableDef(folder_, actField(actTables(kind_).header));
    for (const db::FieldDef &f : def.fields) header_.insert(f.name, QVariant());
    // The numbers come in key order, so the last is the greatest: after 1, 2, 7 the proposal is 8.
    // It is not reserved, and writeAct checks it again when the act is saved.
    header_.insert(QStringLiteral("ID"), acts.isEmpty() ? 1 : acts.last() + 1);
    // A new act counts as modified from the start.
    hasAct_ = isNew_ = modified_ = true;
}

// A new act, or no act at all, has no place in the list, so "prior" then opens the last one.
// int(where) is passed on as it is, so the values of Move must keep the meaning ActMoveTarget
// gives to 0 to 3. Unsaved edits are replaced by the load, so they must be dealt with before the
// call.
bool ActModel::move(Move where) {
    const QList<int> acts = numbers();
    const qsizetype to = ActMoveTarget(acts, storedId_, isNew_ || !hasAct_, int(where));
    return to >= 0 && load(acts.at(to));
}

QVariant ActModel::header(const char *field) const { return header_.value(actField(field)); }

QString ActModel::headerText(const char *field) const {
    const QVariant v = header(field);
    return v.isNull() ? QString() : v.toString();
}

// Setting a value equal to the present one does not mark the act as modified, so merely leaving an
// unchanged box causes no save. Without an act the call is ignored.
void ActModel::setHeader(const char *field, const QVariant &v) {
    if (!hasAct_) return;
    if (core::sameStoredValue(header_.value(actField(field)), v)) return;
    header_.insert(actField(field), v);
    modified_ = true;
}

// An index outside the lines gives an empty value instead of failing, which suits a grid with no
// current row.
QVariant ActModel::lineValue(int i, const char *field) const {
    return i >= 0 && i < lines_.size() ? lines_.at(i).value(actField(field)) : QVariant();
}

void ActModel::setLineValue(int i, const char *field, const QVariant &v) {
    if (i < 0 || i >= lines_.size()) return;
    if (core::sameStoredValue(lines_[i].value(actField(field)), v)) return;
    lines_[i].insert(actField(field), v);
    modified_ = true;
}

// The new Pos is one above the greatest, so gaps are not reused: after 1, 2, 5 comes 6. This keeps
// the positions distinct after a removal in the middle. Returns the index of the new line, or -1
// when there is no act.
int ActModel::addLine() {
    if (!hasAct_) return -1;
    int last = 0;
    for (const core::RowValues &l : lines_) last = std::max(last, l.value(QStringLiteral("Pos")).toInt());
    core::RowValues line;
    const db::TableDef def = db::Folder::tableDef(folder_, actField(actTables(kind_).lines));
    for (const db::FieldDef &f : def.fields) line.insert(f.name, QVariant());
    // This number is provisional, as writeAct puts the final one into every line.
    line.insert(QStringLiteral("ID"), number());
    line.insert(QStringLiteral("Pos"), last + 1);
    lines_ << line;
    modified_ = true;
    return int(lines_.size()) - 1;
}

void ActModel::removeLine(int i) {
    if (i < 0 || i >= lines_.size()) return;
    lines_.removeAt(i);
    modified_ = true;
}

// Copies the card's data over the line; an unknown card or a bad index changes nothing and returns
// false. All values go through setLineValue, so the act becomes modified only if something really
// differs.
bool ActModel::fillLineFromCard(int i, const QString &invNr) {
    if (i < 0 || i >= lines_.size()) return false;
    const CardValues c = ReadCardValues(folder_, invNr);
    if (!c.found) return false;
    namespace AM = ddf::AMORT;
    const auto card = [&](const char *f) { return c.card.value(actField(f)); };
    setLineValue(i, "InvNr", card(AM::InvNr));
    setLineValue(i, "Pavadinimas", card(AM::Pavadinimas));
    setLineValue(i, "PirkData", card(AM::PirkData));
    switch (kind_) {
    // A service act takes the figures written on the card itself, rounded to two decimals, and not
    // the current balance the other kinds use.
    case ActKind::Service:
        setLineValue(i, "EksplData", card(AM::EksplData));
        setLineValue(i, "PradVerte", core::RoundReal(2, actNumber(card(AM::PradVerte))));
        setLineValue(i, "LikvVerte", core::RoundReal(2, actNumber(card(AM::LikvVerte))));
        break;
    case ActKind::WriteOff:
        setLineValue(i, "LikvData", card(AM::NursData));
        setLineValue(i, "PradVerte", c.value);
        setLineValue(i, "NusdvSuma", c.accumulated);
        // The remaining value follows from the two balances: value 1000 with 750 accumulated
        // leaves 250. operationLines depends on this relation for a balanced operation.
        setLineValue(i, "LikvVerte", c.value - c.accumulated);
        setLineValue(i, "Priezastis", card(AM::Priezastis));
        break;
    case ActKind::Sale:
        setLineValue(i, "PardData", card(AM::PardData));
        setLineValue(i, "PradVerte", c.value);
        setLineValue(i, "NusdvSuma", c.accumulated);  // kept whole (1234567.89 stays)
        setLineValue(i, "Priezastis", card(AM::Priezastis));
        break;
    }
    return true;
}

// The typed number is put on the line first and stays there whatever the result. True without
// further filling is returned when the card is unknown, has no state or has a state of 3 or more.
// False means the number already stands in a stored service act; message then names that act and
// the card's data is not copied.
bool ActModel::typeServiceNumber(int i, const QString &invNr, QString *message) {
    setLineValue(i, "InvNr", invNr);
    const CardValues c = ReadCardValues(folder_, invNr);
    const QVariant state = c.card.value(actField(ddf::AMORT::Stovis));
    if (!c.found || state.isNull() || state.toInt() >= 3) return true;
    db::Query q(folder_);
    const db::SqlTable d(folder_, actField(ddf::EADetalz::table_), QStringLiteral("d"));
    // One hit is enough to refuse, hence LIMIT 1. Only saved lines are searched, not those still
    // in memory.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                  .arg(d.field(QStringLiteral("ID")), d.from(), d.where(QStringLiteral("InvNr"), QStringLiteral("="), QStringLiteral(":n")),
                       d.key(QStringLiteral("InvNr"))));
    q.bind(QStringLiteral("n"), invNr);
    q.exec();
    if (!q.eof()) {
        if (message) *message = invNr + QStringLiteral(" įtrauktas į ekspl.aktą Nr. ") + q.value(0).toString();
        return false;
    }
    fillLineFromCard(i, invNr);
    return true;
}

// What the three sums stand for depends on the kind: a service act fills only the first and leaves
// the others at 0, a write-off adds up three fields of its lines, and a sale mixes line sums with
// depreciation read from the cards.
std::array<double, 3> ActModel::totals() const {
    std::array<double, 3> t{0, 0, 0};
    const auto sum = [&](const char *field) {
        double s = 0;
        for (const core::RowValues &l : lines_) s += actNumber(l.value(actField(field)));
        return s;
    };
    switch (kind_) {
    case ActKind::Service: t[0] = sum("PradVerte"); break;
    case ActKind::WriteOff: t = {sum("PradVerte"), sum("NusdvSuma"), sum("LikvVerte")}; break;
    case ActKind::Sale: {
        // The depreciation comes from the lines' cards, not the lines.
        QStringList cards;
        for (const core::RowValues &l : lines_) cards << l.value(QStringLiteral("InvNr")).toString();
        // The cards and their latest accumulated amounts are read in one go each, not once per
        // line.
        const QHash<QString, core::RowValues> found =
            ReadCardsByNumber(folder_, cards, {actField(ddf::AMORT::PradNusdv)});
        const QHash<QString, double> latest = ReadLatestAccumulated(folder_, cards);
        double depreciation = 0;
        for (const QString &n : cards) {
            // The latest accumulated amount wins, and the card's opening depreciation is used only
            // when there is none. With 300 accumulated on one card and only an opening 50 on
            // another the sum is 350. A number without a card adds nothing.
            if (latest.contains(n))
                depreciation += latest.value(n);
            else if (found.contains(n))
                depreciation += actNumber(found.value(n).value(actField(ddf::AMORT::PradNusdv)));
        }
        t = {sum("PradVerte"), depreciation, sum("PardVerte")};
        break;
    }
    }
    return t;
}

// Writes the header and all lines, and must run inside the caller's transaction because the old
// lines are deleted before the new ones are added. It also changes header_ and lines_ in memory,
// which is why save and PostOperation keep copies to put back on failure.
void ActModel::writeAct(bool linkOperation, int operationNumber) {
    const ActTables &tables = actTables(kind_);
    int id = number();
    const documents::NumberSeries series{folder_, actField(tables.header), QString(), {}, QStringLiteral("ID")};
    // A new act takes its number here: the proposal while it is free, else the next.
    if (isNew_ && (id < 1 || documents::numberTaken(series, id))) id = int(documents::takeNextNumber(series));
    header_.insert(QStringLiteral("ID"), id);
    // Only the write-off header has the link fields. They are overwritten on every write, so a
    // caller that wants to keep the link must pass it in again.
    if (kind_ == ActKind::WriteOff) {
        header_.insert(actField(ddf::NURASAKT::DTip), linkOperation ? QVariant(kWriteOffOperationType) : QVariant());
        header_.insert(actField(ddf::NURASAKT::DNum), linkOperation ? QVariant(operationNumber) : QVariant());
    }
    db::Table h(folder_, actField(tables.header));
    h.open();
    if (isNew_) {
        h.appendRecord(actRowOf(h.def(), header_));
    } else {
        // The row is looked up by the number it was loaded with, as the one in header_ may have
        // been edited. If the act was deleted in the meantime, the exception ends the transaction
        // before anything is written.
        if (!h.findKey({storedId_}))
            throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Akto Nr. %1 nebėra.").arg(storedId_));
        db::EditGuard g(h, db::EditGuard::Start::Edit);
        const db::TableDef &def = h.def();
        for (int i = 0; i < def.fields.size(); ++i) h.fieldByPos(i).setValue(header_.value(def.fields.at(i).name));
        g.post();
    }
    // The stored lines are deleted under the old number and written anew under the present one.
    // This covers changed, added and removed lines alike, and an act renumbered from 5 to 6 leaves
    // no lines behind under 5.
    if (!isNew_) DeleteActRows(folder_, {tables.lines}, "ID", storedId_);
    db::Table l(folder_, actField(tables.lines));
    l.open();
    for (core::RowValues &line : lines_) {
        line.insert(QStringLiteral("ID"), id);
        l.appendRecord(actRowOf(l.def(), line));
    }
}

// True also when there is nothing to save. On a database error the model returns to its state
// before the call, so the user can correct it and try again.
bool ActModel::save(QString *error) {
    if (!hasAct_) return true;
    if (!modified_ && !isNew_) return true;
    const core::RowValues keptHeader = header_;
    const QList<core::RowValues> keptLines = lines_;
    try {
        db::Transaction tx;
        // The existing link is passed through, otherwise saving an act with an operation would cut
        // it loose.
        const bool linked = kind_ == ActKind::WriteOff && hasOperation();
        writeAct(linked, header(ddf::NURASAKT::DNum).toInt());
        tx.commit();
    } catch (const db::DbError &e) {
        header_ = keptHeader;
        lines_ = keptLines;
        if (error)
            *error = e.code() == db::ErrorCode::KeyViolation ? core::errorTextByCode(4, QString::number(number()))
                                                             : core::translatedExceptionText(e);
        return false;
    }
    // Reading the act back refreshes the stored copies and storedId_ and clears the new and
    // modified marks.
    load(number());
    return true;
}

// A new act exists only in memory, so it is just cleared. A stored one loses its lines and header
// in one transaction, found by storedId_ and not by a number edited since.
bool ActModel::remove(QString *error) {
    if (!hasAct_) return false;
    if (isNew_) {
        clear();
        return true;
    }
    const ActTables &tables = actTables(kind_);
    try {
        db::Transaction tx;
        DeleteActRows(folder_, {tables.lines, tables.header}, "ID", storedId_);
        tx.commit();
    } catch (const db::DbError &e) {
        if (error) *error = core::translatedExceptionText(e);
        return false;
    }
    clear();
    return true;
}

// Goes back to the copies made by load without reading the database. A new act has no such copies
// and is dropped altogether.
void ActModel::discard() {
    if (isNew_ || !hasAct_) {
        clear();
        return;
    }
    header_ = storedHeader_;
    lines_ = storedLines_;
    modified_ = false;
}

// Fetches one text by its code. A blank code skips the query, and a code without a row also gives
// an empty string, so callers cannot tell the two apart.
QString ActModel::lookup(const char *table, const char *keyField, const char *nameField, const QVariant &key) const {
    if (actBlank(key)) return QString();
    db::Query q(folder_);
    const db::SqlTable t(folder_, actField(table), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(t.field(actField(nameField)), t.from(), t.where(actField(keyField), QStringLiteral("="), QStringLiteral(":k"))));
    q.bind(QStringLiteral("k"), key);
    q.exec();
    return q.eof() ? QString() : q.value(0).toString();
}

QString ActModel::personName(const QVariant &code) const {
    return lookup(ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava, code);
}
QString ActModel::personPosition(const QVariant &code) const {
    return lookup(ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pareig, code);
}
QString ActModel::departmentName(const QVariant &code) const {
    return lookup(ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava, code);
}
// Write-off and sale reasons live in separate tables, so the same code may mean different things;
// a service act has no reason and gives an empty string.
QString ActModel::reasonName(const QVariant &code) const {
    if (kind_ == ActKind::WriteOff) return lookup(ddf::NurasPrz::table_, ddf::NurasPrz::NurasPrzID, ddf::NurasPrz::pavadinimas, code);
    if (kind_ == ActKind::Sale) return lookup(ddf::PardPrz::table_, ddf::PardPrz::PardPrzID, ddf::PardPrz::pavadinimas, code);
    return QString();
}

// Both parts of the link must be nonzero. A null reads as 0, so a header that was never linked
// answers false.
bool ActModel::hasOperation() const {
    return kind_ == ActKind::WriteOff && header(ddf::NURASAKT::DTip).toInt() != 0 && header(ddf::NURASAKT::DNum).toInt() != 0;
}

// Stops at the first group of refusals: approval date, closed journal, missing cards, missing
// class, missing accounts. The order matters, since the class tests make sense only when all cards
// were found. Within a group every affected card is collected, so the user sees them all at once.
void ActModel::postingChecks(core::Checks &checks) const {
    const QString approved = headerText(ddf::NURASAKT::TvirtData).trimmed();
    if (approved.isEmpty()) {
        checks.refuse(core::Ask::refusal(0, QStringLiteral("Negalite sukurti įrašo į DK-\rnenurodyta \"Tvirtinimo data\".")));
        return;
    }
    // The journal is tested by the act's own date, while the approval date above only has to be
    // filled in.
    if (const std::optional<core::Ask> closed = core::closedJournalRefusal(headerText(ddf::NURASAKT::Data))) {
        checks.refuse(*closed);
        return;
    }
    QStringList numbers;
    for (const core::RowValues &l : lines_) numbers << l.value(QStringLiteral("InvNr")).toString();
    const QHash<QString, core::RowValues> cards = ReadCardsByNumber(folder_, numbers, {actField(ddf::AMORT::Klase)});
    QStringList gone, noClass;
    QSet<QString> classes;
    for (const QString &n : numbers) {
        // A number on several lines is listed once.
        if (!cards.contains(n)) {
            if (!gone.contains(n)) gone << n;
            continue;
        }
        classes.insert(cards.value(n).value(actField(ddf::AMORT::Klase)).toString());
    }
    if (!gone.isEmpty()) {
        checks.refuse(core::Ask::refusal(0, QStringLiteral("Nėra kortelių: ") + gone.join(QStringLiteral(", ")) +
                                                QStringLiteral(". Operacija nesukurta.")));
        return;
    }
    // The classes of the cards must exist and name the asset and the
    // depreciation account the operation posts to.
    QSet<QString> known, withAccounts;
    {
        db::Query q(folder_);
        const db::SqlTable k(folder_, actField(ddf::klases::table_), QStringLiteral("k"));
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                   .arg(k.field(actField(ddf::klases::klaseid)), k.field(actField(ddf::klases::TurtoSask)),
                        k.field(actField(ddf::klases::NusdSask)), k.from()));
        for (; !q.eof(); q.next()) {
            known.insert(q.value(0).toString());
            // Both accounts must be filled, as a class with only one of them could not give the
            // operation both of its sides.
            if (!q.value(1).toString().trimmed().isEmpty() && !q.value(2).toString().trimmed().isEmpty())
                withAccounts.insert(q.value(0).toString());
        }
    }
    std::map<QString, QStringList> withoutAccounts;  // class -> its cards
    for (const QString &n : numbers) {
        const QString c = cards.value(n).value(actField(ddf::AMORT::Klase)).toString();
        // A class code missing from the class table is reported together with an empty one, since
        // neither leads to accounts.
        if (c.trimmed().isEmpty() || !known.contains(c)) {
            if (!noClass.contains(n)) noClass << n;
        } else if (!withAccounts.contains(c) && !withoutAccounts[c].contains(n)) {
            withoutAccounts[c] << n;
        }
    }
    if (!noClass.isEmpty()) {
        checks.refuse(core::Ask::refusal(0, QStringLiteral("Kortelėms nenurodyta buhalterinė klasė: ") + core::ListedItems(noClass)));
        return;
    }
    if (!withoutAccounts.empty()) {
        QStringList lines;
        for (const auto &[klase, classCards] : withoutAccounts) lines << classWithoutAccountsLine(klase, classCards);
        checks.refuse(core::Ask::refusal(0, lines.join(u'\n')));
    }
}

// Turns the act's lines into ledger lines, where side 1 is debit and side 2 credit. A line with
// PradVerte 1000, NusdvSuma 750 and LikvVerte 250 debits the depreciation account 750 and nps_
// 250, and credits the asset account 1000. The two sides agree as long as LikvVerte is the
// difference of the other two.
QList<core::OperationLine> ActModel::operationLines() const {
    QStringList numbers;
    for (const core::RowValues &l : lines_) numbers << l.value(QStringLiteral("InvNr")).toString();
    const QHash<QString, core::RowValues> cards = ReadCardsByNumber(folder_, numbers, {actField(ddf::AMORT::Klase)});
    QHash<QString, std::pair<QString, QString>> accounts;  // class -> asset, depreciation
    {
        db::Query q(folder_);
        const db::SqlTable k(folder_, actField(ddf::klases::table_), QStringLiteral("k"));
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                   .arg(k.field(actField(ddf::klases::klaseid)), k.field(actField(ddf::klases::TurtoSask)),
                        k.field(actField(ddf::klases::NusdSask)), k.from()));
        for (; !q.eof(); q.next()) accounts.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
    }
    // The sums by account, side and text, in that order (the old work table's key).
    std::map<std::tuple<QString, int, QString>, double> sums;
    for (const core::RowValues &l : lines_) {
        const QString n = l.value(QStringLiteral("InvNr")).toString();
        // postingChecks has refused such an act beforehand; the test here keeps a missing card
        // from being summed under an empty account.
        if (!cards.contains(n)) continue;
        const auto acc = accounts.value(cards.value(n).value(actField(ddf::AMORT::Klase)).toString());
        // A new key starts at 0, so lines whose cards share the accounts merge into one ledger
        // line. The credit entry carries the depreciation account as its text, which keeps apart
        // asset sums that belong to different depreciation accounts.
        sums[{acc.second, 1, QString()}] += actNumber(l.value(QStringLiteral("NusdvSuma")));
        sums[{acc.first, 2, acc.second}] += actNumber(l.value(QStringLiteral("PradVerte")));
        sums[{nps_, 1, QString()}] += actNumber(l.value(QStringLiteral("LikvVerte")));
    }
    QList<core::OperationLine> out;
    const QString date = headerText(ddf::NURASAKT::TvirtData);
    for (const auto &[key, amount] : sums) {
        core::OperationLine line;
        line.Bsask = std::get<0>(key);
        line.Sapoz = std::get<1>(key);
        line.Tekstas = std::get<2>(key);
        // Rounding comes after the summing: 10.004 twice gives 20.01, while rounding each first
        // would give 20.00.
        line.Suma = core::RoundReal(2, amount);
        line.Rdata = date;
        out << line;
    }
    return out;
}

// Saves the act and creates its operation in one transaction, so neither can exist without the
// other. False with error untouched means the act is not a write-off, already has an operation or
// was refused by the checks. Unsaved edits of the act are written along with it.
bool ActModel::PostOperation(const core::Answers &answers, QString *error) {
    if (kind_ != ActKind::WriteOff || !hasAct_ || hasOperation()) return false;
    if (core::answerChecks([this](core::Checks &c) { postingChecks(c); }, answers)) return false;
    const core::RowValues keptHeader = header_;
    const QList<core::RowValues> keptLines = lines_;
    try {
        db::Transaction tx;
        const documents::NumberSeries ops{folder_, actField(ddf::Buh1::table_), QString(), {kWriteOffOperationType},
                                          actField(ddf::Buh1::Dnum)};
        // The number is taken inside the transaction from the series of this operation type only.
        const int dnum = int(documents::takeNextNumber(ops));
        // The act is written before the comment is composed, because a new act may get its final
        // number only here and the comment quotes it.
        writeAct(true, dnum);
        core::OperationHeader h;
        h.Dtip = kWriteOffOperationType;
        h.Dnum = dnum;
        h.Odata = headerText(ddf::NURASAKT::Data);
        h.Rdata = headerText(ddf::NURASAKT::TvirtData);
        h.Koment = QStringLiteral("Ilg. turto nurašymo aktas Nr. %1 (%2)").arg(number()).arg(h.Rdata);
        core::LedgerPosting posting(folder_);
        posting.ReplaceOperation(h, operationLines(), core::HeaderFields::Posting);
        tx.commit();
    } catch (const db::DbError &e) {
        header_ = keptHeader;
        lines_ = keptLines;
        if (error) *error = core::translatedExceptionText(e);
        return false;
    }
    load(number());
    return true;
}

// Deletes the operation and clears the link in the act together. The act goes through writeAct, so
// its pending edits are saved as well.
bool ActModel::RemoveOperation(const core::Answers &answers, QString *error) {
    if (kind_ != ActKind::WriteOff || !hasAct_ || !hasOperation()) return false;
    const int dnum = header(ddf::NURASAKT::DNum).toInt();
    const OperationView op = operation();
    // The date of the operation itself decides whether the journal is closed. The act's date
    // stands in only when the operation cannot be found.
    const QString date = op.found ? op.date : headerText(ddf::NURASAKT::Data);
    if (const std::optional<core::Ask> closed = core::closedJournalRefusal(date)) {
        answers.show(*closed);
        return false;
    }
    try {
        db::Transaction tx;
        core::LedgerPosting posting(folder_);
        posting.RemoveOperation(kWriteOffOperationType, dnum);
        writeAct(false, 0);
        tx.commit();
    } catch (const db::DbError &e) {
        if (error) *error = core::translatedExceptionText(e);
        return false;
    }
    load(number());
    return true;
}

// Reads the linked operation for display and adds up both sides. An act without a link and a link
// whose operation is missing both return with found unset and no lines.
ActModel::OperationView ActModel::operation() const {
    OperationView v;
    if (!hasOperation()) return v;
    const int dnum = header(ddf::NURASAKT::DNum).toInt();
    {
        db::Table h(folder_, actField(ddf::Buh1::table_));
        h.open(db::OpenMode::ReadOnly);
        if (!h.findKey({kWriteOffOperationType, dnum})) return v;
        v.found = true;
        v.number = QString::number(dnum);
        v.date = h.field(actField(ddf::Buh1::Odata)).asString();
        v.comment = h.field(actField(ddf::Buh1::Koment)).asString();
    }
    db::Query q(folder_);
    const db::SqlTable b(folder_, actField(ddf::buh2::table_), QStringLiteral("b"));
    const db::SqlTable s(folder_, actField(ddf::SASK::table_), QStringLiteral("s"));
    // The left join keeps ledger lines whose account is not in the chart of accounts; their name
    // is null and is replaced by a notice below.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 LEFT JOIN %6 ON %7 WHERE %8 AND %9")
                  .arg(b.field(actField(ddf::buh2::Bsask)), b.field(actField(ddf::buh2::Sapoz)), b.field(actField(ddf::buh2::Suma)),
                       s.field(actField(ddf::SASK::SAPAV)), b.from(), s.from(),
                       s.where(actField(ddf::SASK::BSASK), QStringLiteral("="), b.field(actField(ddf::buh2::Bsask))),
                       b.where(actField(ddf::buh2::Dtip), QStringLiteral("="), QStringLiteral(":t")),
                       b.where(actField(ddf::buh2::Dnum), QStringLiteral("="), QStringLiteral(":n"))));
    q.bind(QStringLiteral("t"), kWriteOffOperationType);
    q.bind(QStringLiteral("n"), dnum);
    q.exec();
    for (; !q.eof(); q.next()) {
        OperationView::Line l;
        l.account = q.value(0).toString();
        l.name = q.value(3).isNull() ? QStringLiteral("Nenurodyta sąskaita !") : q.value(3).toString();
        (q.value(1).toInt() == 1 ? l.debit : l.credit) = q.value(2).toDouble();
        v.debit += l.debit;
        v.credit += l.credit;
        v.lines << l;
    }
    return v;
}

// Works in two passes: the headers fill the list in number order, then one grouped query over the
// lines adds counts and sums. The map at leads from an act's number to its index in out, so no
// query per act is needed. An act without lines is absent from the second result and keeps the
// initial values of its row.
QList<ActListRow> ReadActList(const QString &folder, ActKind kind) {
    const ActTables &t = actTables(kind);
    QList<ActListRow> out;
    QHash<int, int> at;
    db::Query q(folder);
    const db::SqlTable h(folder, actField(t.header), QStringLiteral("h"));
    const db::SqlTable p(folder, actField(ddf::asmenys::table_), QStringLiteral("p"));
    // Only the service act's comment is read. The NULL holds the fourth column in place for the
    // other kinds, so the reading below is the same for all.
    const QString comment = kind == ActKind::Service ? h.field(QStringLiteral("Koment")) : QStringLiteral("NULL");
    q.exec(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 LEFT JOIN %6 ON %7 ORDER BY %8")
               .arg(h.field(QStringLiteral("ID")), h.field(QStringLiteral("Data")), p.field(actField(ddf::asmenys::Pava)), comment,
                    h.from(), p.from(), p.where(actField(ddf::asmenys::Kodas), QStringLiteral("="), h.field(actField(t.person))),
                    h.key(QStringLiteral("ID"))));
    for (; !q.eof(); q.next()) {
        ActListRow r;
        r.id = q.value(0).toInt();
        r.date = q.value(1).toString();
        r.person = q.value(2).toString();
        r.comment = q.value(3).toString();
        at.insert(r.id, int(out.size()));
        out << r;
    }
    QStringList sums;
    // The order here fixes the places in ActListRow::sums: for a sale index 1 is PardVerte, for a
    // write-off it is NusdvSuma.
    switch (kind) {
    case ActKind::Service: sums = {QStringLiteral("PradVerte"), QStringLiteral("LikvVerte")}; break;
    case ActKind::WriteOff: sums = {QStringLiteral("PradVerte"), QStringLiteral("NusdvSuma"), QStringLiteral("LikvVerte")}; break;
    case ActKind::Sale: sums = {QStringLiteral("PradVerte"), QStringLiteral("PardVerte")}; break;
    }
    const db::SqlTable d(folder, actField(t.lines), QStringLiteral("d"));
    QStringList cols{d.field(QStringLiteral("ID")), QStringLiteral("COUNT(*)")};
    for (const QString &f : sums) cols << QStringLiteral("SUM(%1)").arg(d.field(f));
    q.exec(QStringLiteral("SELECT %1 FROM %2 GROUP BY %3").arg(cols.join(QStringLiteral(", ")), d.from(), d.key(QStringLiteral("ID"))));
    for (; !q.eof(); q.next()) {
        const auto it = at.constFind(q.value(0).toInt());
        // Lines whose header does not exist are left out.
        if (it == at.constEnd()) continue;
        ActListRow &r = out[*it];
        r.cards = q.value(1).toInt();
        // The first two columns are the number and the count, so the sums begin at 2. A sum over
        // nulls only is null and reads as 0.
        for (int i = 0; i < sums.size(); ++i) r.sums[size_t(i)] = q.value(2 + i).toDouble();
    }
    return out;
}

// Returns number, name and date for each line in Pos order. The date column depends on the kind:
// write-off date, sale date, or the purchase date for a service act.
QList<QStringList> ReadActListLines(const QString &folder, ActKind kind, int id) {
    const ActTables &t = actTables(kind);
    const QString date = kind == ActKind::WriteOff ? QStringLiteral("LikvData")
                         : kind == ActKind::Sale   ? QStringLiteral("PardData")
                                                   : QStringLiteral("PirkData");
    db::Query q(folder);
    const db::SqlTable d(folder, actField(t.lines), QStringLiteral("d"));
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 ORDER BY %6, %7")
                  .arg(d.field(QStringLiteral("InvNr")), d.field(QStringLiteral("Pavadinimas")), d.field(date), d.from(),
                       d.where(QStringLiteral("ID"), QStringLiteral("="), QStringLiteral(":id")), d.key(QStringLiteral("ID")),
                       d.key(QStringLiteral("Pos"))));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    QList<QStringList> out;
    for (; !q.eof(); q.next()) out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

}  // namespace fixedassets

/*
 * Holds the work two kinds of production document share: reading a stored receipt header, checking
 * a typed one, finding a free number, and writing product rows and the purchase header. A document
 * enters its state through clearState and startNew, or through loadHead. A save runs checkHeader
 * first, then a body inside runSave, where refuseInWrite repeats the code lookups and tests the
 * number; markSaved then records the new identity. purchaseNumber_, storedNumber_ and storedDate_
 * tell the document's own rows from those of others, so they must change together. Refusals are
 * shown through answers, and failed_ names the header field at fault.
 */
#include "production/production_document_core.h"

#include "core/clock.h"
#include "core/ledger/source_records.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/stored_codes.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "production/production_helpers.h"
#include "production/production_parameters.h"
#include "production/recipes.h"
#include "stock/lot_engine.h"

#include <QDate>

#include <algorithm>

namespace production {

namespace {

QString coreT(const char *name) { return QString::fromLatin1(name); }

}  // namespace

// The applied recipes keep the number of documents saved under an earlier
// supplier code too, so both places are asked.
bool numberTakenByOther(const QString &folder, int tiek, int number, int ownPurchase, int ownNumber,
                        const QString &ownDate) {
    namespace P1 = ddf::pirkim1;
    namespace GR = ddf::Gamrecis;
    {
        // Receipts of other kinds share the table, so a row counts only when its mark is G and its
        // purchase number is not the document's own. The number is bound as text because the
        // header stores it that way.
        db::Query q(folder);
        const db::SqlTable p(folder, coreT(P1::table_), QStringLiteral("p"));
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5")
                      .arg(p.field(coreT(P1::FaktNr)), p.field(coreT(P1::Gpoz)), p.from(),
                           p.where(coreT(P1::TpKodas), QStringLiteral("="), QStringLiteral(":t")),
                           p.where(coreT(P1::TFaktNr), QStringLiteral("="), QStringLiteral(":n"))));
        q.bind(QStringLiteral("t"), tiek);
        q.bind(QStringLiteral("n"), QString::number(number));
        for (q.exec(); !q.eof(); q.next())
            if (q.value(0).toInt() != ownPurchase && q.value(1).toString().trimmed() == QLatin1String("G")) return true;
    }
    // A recipe is the document's own only when number and date both match. For a document stored
    // as 120 on 2024.03.01, a recipe 120 of that day is passed over, while a 120 of another day,
    // or any recipe under 121, makes the number taken.
    db::Query q(folder);
    const db::SqlTable r(folder, coreT(GR::table_), QStringLiteral("r"));
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(r.field(coreT(GR::FaktD)), r.from(), r.where(coreT(GR::FaktNr), QStringLiteral("="), QStringLiteral(":n"))));
    q.bind(QStringLiteral("n"), number);
    for (q.exec(); !q.eof(); q.next())
        if (!(number == ownNumber && q.value(0).toString() == ownDate)) return true;
    return false;
}

void removeRange(const QString &folder, const char *table, const QVariantList &key) {
    db::Table t(folder, coreT(table));
    t.open();
    // The same list is both ends of the range, so a key of leading fields takes in all rows that
    // share them.
    t.setRange(key, key);
    core::removeSourceRange(t);
}

// The header is touched only once the receipt is found, so a failed read leaves the caller's
// values as they were. recipeChoice is never filled here.
StoredProductionHead ReadProductionHeader(const QString &folder, int purchaseNumber, ProductionHeader &header,
                                          const core::Answers &answers) {
    namespace P1 = ddf::pirkim1;
    StoredProductionHead out;
    db::Table head(folder, coreT(P1::table_));
    head.open(db::OpenMode::ReadOnly);
    // A row with the right number but another kind mark is refused just like a missing one.
    if (!head.findKey({purchaseNumber}) || head.field(P1::Gpoz).asString().trimmed() != QLatin1String("G")) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Gamyb1.db nerastas dokumentas ") + QString::number(purchaseNumber)));
        return out;
    }
    out.found = true;
    header.numberText = TrimBlanks(head.field(P1::TFaktNr).asString());
    header.date = head.field(P1::FaktD).asString();
    header.issuingDepartment = int(head.field(P1::IsKur).asInteger());
    header.receivingDepartment = int(head.field(P1::PKodas).asInteger());
    header.issuingPerson = int(head.field(P1::DVieta).asInteger());
    header.receivingPerson = int(head.field(P1::Matats).asInteger());
    out.confirmed = head.field(P1::TPoz).asString().trimmed().toUpper() == QLatin1String("T");
    header.confirm = out.confirmed;
    // Text that is blank or not a number gives 0.
    out.writeOffNumber = TrimBlanks(head.field(P1::PFaktNr).asString()).toInt();
    out.ASuma = head.field(P1::ASuma).asFloat();
    out.Suma = head.field(P1::Suma).asFloat();
    return out;
}

// The parameters are loaded afresh on each call, so a changed supplier is seen at once.
int tiekOf(const QString &folder) {
    ProductionParameters parameters(folder);
    parameters.load();
    return parameters.values().Tiek;
}

// Every refusal returns before the commit, and a database error is shown and turned into false.
bool DeleteProductionPurchase(const QString &dataFolder, int purchaseNumber, const core::Answers &answers,
                              const ProductionDeleteSide &side) {
    namespace P1 = ddf::pirkim1;
    try {
        db::Transaction tx;
        db::Table head(dataFolder, coreT(P1::table_));
        head.open();
        if (!head.findKey({purchaseNumber}) || head.field(P1::Gpoz).asString().trimmed() != QLatin1String("G")) {
            answers.show(core::Ask::refusal(0, QStringLiteral("Pašalinimas.Klaida")));
            return false;
        }
        QString mark = head.field(P1::TPoz).asString().trimmed();
        // The side decides whether a lower-case t also counts as confirmed; ReadProductionHeader
        // always treats it so.
        if (side.upperCaseMark) mark = mark.toUpper();
        if (mark == QLatin1String("T")) {
            answers.show(core::Ask::refusal(0, ProductionMessage(side.confirmedMessage)));
            return false;
        }
        // Nothing here deletes the header row itself; the side's hook must remove it together with
        // the rows that hang on it.
        side.removeRows(head);
        tx.commit();
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        return false;
    }
    // Announced only after the commit, so a refused or failed deletion reports no table as
    // written.
    for (const char *table : side.writtenTables) core::noteTableWritten(coreT(table));
    return true;
}

ProductionDocumentCore::ProductionDocumentCore(const QString &dataFolder, const QString &pdbPath)
    : folder_(dataFolder), pdbPath_(pdbPath) {}

// With started_ empty, untouched() is false until startNew remembers a header. The folders,
// answers and beforeCommit stay, as they belong to the object and not to one document.
void ProductionDocumentCore::clearState() {
    header = ProductionHeader();
    started_.reset();
    isNew_ = true;
    modified_ = false;
    confirmed_ = false;
    purchaseNumber_ = storedNumber_ = 0;
    storedDate_.clear();
    quantityTotal_ = valueTotal_ = 0;
    failed_ = NoField;
}

// With DokNr 120, floor 118 and step 1 the first candidate is 121; if that is in use, 122 is
// tried, and so on. Nothing is reserved, so refuseInWrite tests the number again during the save.
int ProductionDocumentCore::proposeNumber(int floor, int step) const {
    ProductionParameters parameters(folder_);
    parameters.load();
    int number = std::max(parameters.values().DokNr, floor) + step;
    while (numberTakenByOther(folder_, parameters.values().Tiek, number, 0, 0, QString())) ++number;
    return number;
}

void ProductionDocumentCore::startNew(int number) {
    header.date = core::today().toString(QStringLiteral("yyyy.MM.dd"));
    header.numberText = QString::number(number);
    modified_ = true;
    // Remembered last, so that the proposed date and number count as untouched. Any header value
    // set after this makes the document look typed into.
    started_ = header;
}

// The header keeps the source's number and date. As the stored identity is wiped, the source now
// counts as another document, and its number is refused until a different one is given.
void ProductionDocumentCore::becomeCopy() {
    isNew_ = true;
    confirmed_ = false;
    header.confirm = false;
    purchaseNumber_ = storedNumber_ = 0;
    storedDate_.clear();
}

// On failure the object's state stays as it was. The stored value sum is handed back only in head;
// valueTotal_ is not set from it.
bool ProductionDocumentCore::loadHead(int purchaseNumber, StoredProductionHead &head) {
    head = ReadProductionHeader(folder_, purchaseNumber, header, answers);
    if (!head.found) return false;
    confirmed_ = head.confirmed;
    purchaseNumber_ = purchaseNumber;
    storedNumber_ = header.numberText.toInt();
    storedDate_ = header.date;
    quantityTotal_ = head.ASuma;
    isNew_ = false;
    return true;
}

QString ProductionDocumentCore::departmentName(int code, bool &found) const {
    db::Table t(folder_, coreT(ddf::Padal::table_));
    t.open(db::OpenMode::ReadOnly);
    // Code 0 means none given and is reported as not found without a lookup.
    found = code != 0 && t.findKey({code});
    return found ? t.field(ddf::Padal::Pava).asString().trimmed() : QString();
}

QString ProductionDocumentCore::personName(int code, bool &found) const {
    db::Table t(folder_, coreT(ddf::asmenys::table_));
    t.open(db::OpenMode::ReadOnly);
    found = code != 0 && t.findKey({code});
    return found ? t.field(ddf::asmenys::Pava).asString().trimmed() : QString();
}

namespace {
// The header's code fields, named in the stored-codes rule by their number.
constexpr ProductionDocumentCore::Field kCodeFields[] = {
    ProductionDocumentCore::IssuingDepartmentField, ProductionDocumentCore::ReceivingDepartmentField,
    ProductionDocumentCore::IssuingPersonField, ProductionDocumentCore::ReceivingPersonField};

// The field's enum number as text is the place key; fieldAt turns it back by comparing, and gives
// NoField for a place outside the four code fields.
documents::CodePlace placeOf(ProductionDocumentCore::Field field) { return {QString::number(int(field))}; }

ProductionDocumentCore::Field fieldAt(const documents::CodePlace &place) {
    for (const ProductionDocumentCore::Field f : kCodeFields)
        if (place == placeOf(f)) return f;
    return ProductionDocumentCore::NoField;
}
}  // namespace

// Stops at the first refusal, so one message is shown and one field gets the focus. Success leaves
// failed_ alone, so its value is meaningful only after a false result.
bool ProductionDocumentCore::checkHeader(bool departmentsFirst) {
    struct Code {
        int code;
        bool department, issuing;
        Field field;
    };
    const Code departments[] = {{header.issuingDepartment, true, true, IssuingDepartmentField},
                                {header.receivingDepartment, true, false, ReceivingDepartmentField}};
    const Code persons[] = {{header.issuingPerson, false, true, IssuingPersonField},
                            {header.receivingPerson, false, false, ReceivingPersonField}};
    const Code *first = departmentsFirst ? departments : persons;
    const Code *second = departmentsFirst ? persons : departments;
    // Each array holds exactly two entries, which the fixed 2 relies on. With departmentsFirst the
    // order is issuing department, receiving department, issuing person, receiving person.
    std::vector<Code> order(first, first + 2);
    order.insert(order.end(), second, second + 2);
    // All four must be given and known, each said as its edit says of it.
    documents::StoredCodes &codes = checkedCodes_;
    // Kept in a member rather than a local because refuseInWrite looks the same codes up again
    // inside the write.
    codes = documents::StoredCodes();
    for (const Code &c : order)
        codes.add(c.department ? documents::CodeKind::Department : documents::CodeKind::Employee, c.code,
                  placeOf(c.field), QString(), 0,
                  {HeaderCodeRefusal(c.department, c.issuing, 1), HeaderCodeRefusal(c.department, c.issuing, 0)});
    if (const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(folder_)) {
        answers.show(unknown->message);
        failed_ = fieldAt(unknown->place);
        return false;
    }
    // A date must exist in the calendar as well as fit the pattern: 2024.02.30 is refused.
    if (!QDate::fromString(header.date, QStringLiteral("yyyy.MM.dd")).isValid()) {
        answers.show(core::Ask::refusal(0, ProductionMessage(18)));
        failed_ = DateField;
        return false;
    }
    bool ok = false;
    // Blanks around the number are accepted, but 12a, an empty text, 0, a negative number and one
    // too large for int are refused.
    const int number = TrimBlanks(header.numberText).toInt(&ok);
    if (!ok || number <= 0) {
        answers.show(core::Ask::refusal(0, QStringLiteral("Blogas dokumento numeris!")));
        failed_ = NumberField;
        return false;
    }
    return true;
}

// An empty text gives a real 0.0, while no value means the text could not be read and the refusal
// has been shown.
std::optional<double> ProductionDocumentCore::typedQuantity(const QString &text) const {
    if (TrimBlanks(text).isEmpty()) return 0.0;
    const std::optional<double> v = ParseQuantity(text);
    if (!v) answers.show(core::Ask::refusal(0, ProductionMessage(22)));
    return v;
}

std::optional<double> ProductionDocumentCore::typedLineQuantity(size_t row, size_t lineCount, const QString &text) const {
    // A missing row ends without a message, unlike an unreadable quantity.
    if (row >= lineCount) return std::nullopt;
    const std::optional<double> typed = typedQuantity(text);
    if (!typed) return std::nullopt;
    return RoundToFormat(*typed, productionQuantityFormat());
}

bool ProductionDocumentCore::refuseUnless(bool ok, const QString &refusal) const {
    if (!ok) answers.show(core::Ask::refusal(0, refusal));
    return ok;
}

// Stops by throwing SaveStop, so it must be called from a body run by runSave. It relies on
// checkHeader having filled checkedCodes_ with the current header's codes.
void ProductionDocumentCore::refuseInWrite(int tiek, int number, int refusedResult) {
    if (const std::optional<documents::UnknownCode> gone = checkedCodes_.firstGoneInWrite(folder_)) {
        failed_ = fieldAt(gone->place);
        throw SaveStop{gone->message.shownText(), refusedResult};
    }
    // A new document owns no rows, hence the zeros. The date then plays no part, because a
    // positive number never equals an own number of 0.
    if (!numberTakenByOther(folder_, tiek, number, isNew_ ? 0 : purchaseNumber_, isNew_ ? 0 : storedNumber_,
                            storedDate_))
        return;
    failed_ = NumberField;
    throw SaveStop{ProductionMessage(19), refusedResult};
}

// Always inserts, so it never updates a row stored earlier. The engine is used only when
// confirming and must not be null then.
void ProductionDocumentCore::writeProductRow(db::Table &t, stock::LotEngine *engine, int purchase, int lineNo,
                                             const ProductRow &r, bool confirm) const {
    namespace P2 = ddf::pirkim2;
    {
        db::EditGuard row(t, db::EditGuard::Start::Insert);
        // Three cases: no value leaves the field unset, an empty text clears it, and other text is
        // stored.
        if (r.GamData) {
            if (r.GamData->isEmpty())
                t.field(P2::GamData).clear();
            else
                t.field(P2::GamData).setAsString(*r.GamData);
        }
        t.field(P2::FaktNr).setAsInteger(purchase);
        t.field(P2::EilNr).setAsInteger(lineNo);
        t.field(P2::PrKodas).setAsInteger(r.PrKodas);
        t.field(P2::FaktD).setAsString(header.date);
        if (confirm) t.field(P2::TPoz).setAsString(QStringLiteral("T"));
        t.field(P2::PrKaina).setAsFloat(r.kaina);
        t.field(P2::Vkaina).setAsFloat(r.kaina);
        t.field(P2::PirkKaina).setAsFloat(r.kaina);
        t.field(P2::PrKiekis).setAsFloat(r.kiekis);
        t.field(P2::PrSuma).setAsFloat(r.suma);
        t.field(P2::Vsuma).setAsFloat(r.suma);
        t.field(P2::Pkodas).setAsInteger(header.receivingDepartment);
        row.post();
    }
    if (!confirm) return;
    // The lot is received after the row is posted and carries the same purchase and line numbers,
    // price, quantity and sum, which ties it to that row.
    stock::NewLot lot;
    lot.kind = stock::kProductionLots;
    lot.document = purchase;
    lot.line = lineNo;
    lot.department = header.receivingDepartment;
    lot.goods = r.PrKodas;
    lot.date = header.date;
    lot.quantity = r.kiekis;
    lot.price = r.kaina;
    lot.sum = r.suma;
    lot.user = QString::number(core::session().userId);
    engine->receive(lot);
}

// Whether writeOffNumber is set selects the side's rules throughout. The caller supplies an open,
// writable table.
void ProductionDocumentCore::writePurchaseHead(db::Table &head, const PurchaseHead &h) const {
    namespace P1 = ddf::pirkim1;
    const bool writesOff = h.writeOffNumber.has_value();
    QString supplierName;
    db::Table suppliers(folder_, coreT(ddf::Pirktiek::table_));
    suppliers.open(db::OpenMode::ReadOnly);
    const bool supplierFound = suppliers.findKey({h.tiek});
    if (supplierFound) supplierName = suppliers.field(ddf::Pirktiek::TPav).asString();
    const bool found = head.findKey({h.purchase});
    db::EditGuard row(head, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
    if (!found) {
        head.field(P1::FaktNr).setAsInteger(h.purchase);
        head.field(P1::Gpoz).setAsString(QStringLiteral("G"));
    }
    // The receipt without write-off sets these once, when the row is made.
    if (writesOff || !found) {
        head.field(P1::TpKodas).setAsInteger(h.tiek);
        // When the supplier is not found, the write-off side leaves the name field as it is, while
        // the other side stores an empty name in its new row.
        if (supplierFound || !writesOff) head.field(P1::TPav).setAsString(supplierName);
        head.field(P1::KData).setAsDate(core::today());
        head.field(P1::Vkursas).setAsFloat(1);
        head.field(P1::Vkiekis).setAsInteger(1);
        head.field(P1::VKodas).setAsInteger(0);
        head.field(P1::BuhPoz).setAsBoolean(false);
    }
    if (writesOff) head.field(P1::PFaktNr).setAsString(QString::number(*h.writeOffNumber));
    head.field(P1::TFaktNr).setAsString(QString::number(h.number));
    head.field(P1::FaktD).setAsString(header.date);
    head.field(P1::IsKur).setAsInteger(header.issuingDepartment);
    head.field(P1::DVieta).setAsInteger(header.issuingPerson);
    head.field(P1::PKodas).setAsInteger(header.receivingDepartment);
    head.field(P1::Matats).setAsInteger(header.receivingPerson);
    // loadHead reads this field back as the document's quantity total.
    head.field(P1::ASuma).setAsFloat(h.quantityTotal);
    // With a value total of 250, an unconfirmed write-off document stores 0 and a confirmed one
    // 250; the side without write-off stores 250 either way.
    const double sums = h.confirm || !writesOff ? h.valueTotal : 0;
    head.field(P1::Suma).setAsFloat(sums);
    head.field(P1::Vsuma).setAsFloat(sums);
    head.field(P1::SandSuma).setAsFloat(sums);
    // An unconfirmed save without write-off leaves the mark untouched.
    if (h.confirm)
        head.field(P1::TPoz).setAsString(QStringLiteral("T"));
    else if (writesOff)
        head.field(P1::TPoz).clear();
    row.post();
}

// The body should own its transaction, so that it has ended before onStop runs and a message waits
// for the user. Only SaveStop and database errors are caught; other exceptions pass through.
std::optional<int> ProductionDocumentCore::runSave(const std::function<void()> &body, int failedResult,
                                                   const std::function<void()> &onStop) {
    try {
        body();
    } catch (const SaveStop &stop) {
        // Runs for a stop only, not for a database error, and before the message is shown.
        if (onStop) onStop();
        answers.show(core::Ask::refusal(0, stop.text));
        modified_ = true;
        return stop.result;
    } catch (const db::DbError &e) {
        answers.show(core::Ask::failure(e));
        modified_ = true;
        return failedResult;
    }
    // No value means the body finished; the edited mark is still set until markSaved clears it.
    return std::nullopt;
}

// Call only once the write has succeeded. The number and date kept here let the next save
// recognise this document's own recipe even if the user then changes either of them.
void ProductionDocumentCore::markSaved(int purchase, int number, double quantityTotal, double valueTotal, bool confirm) {
    purchaseNumber_ = purchase;
    storedNumber_ = number;
    storedDate_ = header.date;
    quantityTotal_ = quantityTotal;
    valueTotal_ = valueTotal;
    confirmed_ = confirm;
    isNew_ = false;
    modified_ = false;
}

}  // namespace production

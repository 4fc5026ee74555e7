/*
 * Holds one asset card in memory while it is edited, works out the fields that depend on one
 * another, and writes the card with its archive row. The card lives in two maps: stored_ is the
 * row as last read and values_ is the edited state; their difference decides whether and what save
 * writes. storedKey_ keeps the number the row has in the table, so a renamed card can still be
 * found. Typed text goes through setText, the Left methods then adjust dependent values, and save
 * checks, writes and reloads. Moving and removing follow the order given by numbers.
 */
#include "fixedassets/card_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "fixedassets/depreciation.h"
#include "fixedassets/sql_names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

namespace fixedassets {

namespace {

namespace AM = ddf::AMORT;

bool isAmountField(const QString &name) {
    static const QStringList amounts{L(AM::PradVerte), L(AM::PradNusdv), L(AM::ApdrVerte), L(AM::LikvVerte), L(AM::AmNorma),
                                     L(AM::PaktSuma), L(AM::NusdPakt), L(AM::Suma1), L(AM::Suma2), L(AM::Suma3), L(AM::Suma4), L(AM::Suma5)};
    return amounts.contains(name);
}

// Dates kept in fields whose table type is not Date; setText must pick them out by name to read
// them as dates.
bool isTextDate(const QString &name) { return name == L(AM::NursData) || name == L(AM::PardData); }

double numberIn(const core::RowValues &row, const char *field) {
    const QVariant v = row.value(L(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// A card renamed in the save takes its depreciation, value changes, repairs
// and mileage along: they are keyed by the inventory number and would
// otherwise belong to no card. The archive keeps its rows as they were
// written. Runs inside the save's transaction; a number these tables
// already use under another card is a key violation that rolls it back.
void moveDetailRows(const QString &folder, const QString &from, const QString &to) {
    const Sql s{folder};
    db::Query q(folder);
    for (const char *table : {ddf::ELEMENT::table_, ddf::ITverte::table_, ddf::ITRemont::table_, ddf::ITRida::table_}) {
        q.prepare(QStringLiteral("UPDATE %1 SET \"%2\" = :to WHERE %3 = :from")
                      .arg(s.table(table), L("InvNr"), s.key(table, "InvNr")));
        q.bind(QStringLiteral("to"), to);
        q.bind(QStringLiteral("from"), from);
        q.exec();
    }
}

// Keeps the definition of one folder at a time. The reference points to the static object, so a
// later call with another folder changes what it shows.
const db::TableDef &cardDef(const QString &folder) {
    static QString cachedFolder;
    static db::TableDef def;
    if (cachedFolder != folder || def.fields.isEmpty()) {
        def = db::Folder::tableDef(folder, L(AM::table_));
        cachedFolder = folder;
    }
    return def;
}

}  // namespace

QString ReadTypedDate(const QString &typed, int centuryDivider) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QString();
    int y = 0, m = 0, d = 0;
    // Separators need not agree and leading zeros may be missing: 2024-3/5 is read as 5 March
    // 2024.
    static const QRegularExpression full(QStringLiteral("^(\\d{4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})$"));
    static const QRegularExpression shortYear(QStringLiteral("^(\\d{2})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})$"));
    QRegularExpressionMatch match;
    bool twoDigitYear = false;
    if ((match = full.match(t)).hasMatch()) {
        y = match.captured(1).toInt(), m = match.captured(2).toInt(), d = match.captured(3).toInt();
    } else if ((match = shortYear.match(t)).hasMatch()) {
        y = match.captured(1).toInt(), m = match.captured(2).toInt(), d = match.captured(3).toInt();
        twoDigitYear = true;
    } else if (t.size() == 6 && t.toInt() > 0) {
        // Six digits without separators are year, month and day: 240305 gives 24, 3 and 5, and the
        // century is settled below.
        y = t.left(2).toInt(), m = t.mid(2, 2).toInt(), d = t.mid(4, 2).toInt();
        twoDigitYear = true;
    } else if (t.size() == 8 && t.toInt() > 0) {
        y = t.left(4).toInt(), m = t.mid(4, 2).toInt(), d = t.mid(6, 2).toInt();
    } else {
        return QString();
    }
    // With a divider of 50, year 49 becomes 2049 and year 50 becomes 1950.
    if (twoDigitYear) y += y < centuryDivider ? 2000 : 1900;
    // Impossible days such as 30 February pass the patterns but make an invalid QDate, and the
    // result is then empty.
    const QDate date(y, m, d);
    return date.isValid() ? db::dateToText(date) : QString();
}

// Empty text is a valid entry that yields null. A wrong number shows its message and returns
// false; an unreadable date shows none, leaves the value null and returns true.
bool ReadTypedValue(TypedKind kind, const QString &typed, QVariant *value) {
    const QString t = typed.trimmed();
    *value = QVariant();
    if (t.isEmpty()) return true;
    bool ok = true;
    switch (kind) {
    case TypedKind::Amount: {
        double d = 0;
        ok = core::parseGridNumber(t, &d);
        if (ok) *value = d;
        else core::ShowErrorByCode(5, t);
        break;
    }
    case TypedKind::Whole: {
        const qint64 n = t.toLongLong(&ok);
        if (ok) *value = n;
        else core::ShowErrorByCode(3, t);
        break;
    }
    case TypedKind::Date: {
        const QString date = ReadTypedDate(t, core::session().centuryDivider);
        if (!date.isEmpty()) *value = date;
        break;
    }
    }
    return ok;
}

CardModel::CardModel(const QString &folder, const FixedAssetSettings &settings, Rules rules, const QString &caption)
    : folder_(folder), settings_(settings), rules_(rules), caption_(caption) {}

// A purchase line, when set, takes precedence over the opening balance filter; with neither, the
// whole table is listed. Ordering by the key gives the sequence that move and remove step through.
QStringList CardModel::numbers() const {
    db::Query q(folder_);
    const Sql s{folder_};
    QString where;
    if (line_) where = QStringLiteral(" WHERE %1 = :line").arg(s.key(AM::table_, AM::ITurtID));
    else if (balances_) where = QStringLiteral(" WHERE %1 = :on AND %2 = :on").arg(s.key(AM::table_, AM::Likutis), L(AM::Likutis));
    q.prepare(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                  .arg(L(AM::InvNr), s.table(AM::table_), where, s.primary(AM::table_, AM::InvNr)));
    if (line_) q.bind(QStringLiteral("line"), *line_);
    else if (balances_) q.bind(QStringLiteral("on"), true);
    q.exec();
    QStringList out;
    for (; !q.eof(); q.next()) out << q.value(0).toString();
    return out;
}

bool CardModel::numberTaken(const QString &invNr) const {
    db::Table t(folder_, L(AM::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({invNr})) return false;
    // A stored card finds its own row under an unchanged number, and that is not a clash. For a
    // new card every row found is one.
    return isNew_ || t.field(L(AM::InvNr)).asString() != storedKey_;
}

void CardModel::readStored(db::Table &t) {
    stored_.clear();
    const db::TableDef &def = t.def();
    for (int i = 0; i < def.fields.size(); ++i) stored_.insert(def.fields.at(i).name, t.fieldByPos(i).value());
    // Both maps start equal, so a card just read does not count as modified.
    values_ = stored_;
    storedKey_ = stored_.value(L(AM::InvNr)).toString();
    hasCard_ = true;
    isNew_ = false;
}

bool CardModel::load(const QString &invNr) {
    db::Table t(folder_, L(AM::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({invNr})) {
        // A number that is not found empties the model; the card held before is not kept.
        clear();
        return false;
    }
    readStored(t);
    return true;
}

void CardModel::clear() {
    hasCard_ = isNew_ = false;
    stored_.clear();
    values_.clear();
    storedKey_.clear();
}

void CardModel::startNew(const core::RowValues &values) {
    clear();
    // Every table field gets an entry, null at first, so that an insert covers the whole row; the
    // caller's values are laid over it.
    for (const db::FieldDef &f : cardDef(folder_).fields) values_.insert(f.name, QVariant());
    for (auto it = values.begin(); it != values.end(); ++it) values_.insert(it.key(), it.value());
    hasCard_ = isNew_ = true;
}

void CardModel::startCopy(const QStringList &leftOut) {
    if (!hasCard_) return;
    // A separate copy is needed because startNew clears values_ before it reads its argument.
    core::RowValues copy = values_;
    for (const QString &f : leftOut) copy.insert(f, QVariant());
    // This marker stands where the number should be; save recognises it and asks for a real one.
    copy.insert(L(AM::InvNr), QStringLiteral("Keisti!"));
    startNew(copy);
}

QVariant CardModel::value(const char *field) const { return values_.value(L(field)); }

QString CardModel::text(const char *field) const {
    const QVariant v = values_.value(L(field));
    // A null amount shows as empty text, which keeps it apart from an entered zero shown as 0.00.
    if (v.isNull()) return QString();
    if (isAmountField(L(field))) return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

void CardModel::setValue(const char *field, const QVariant &v) {
    if (hasCard_) values_.insert(L(field), v);
}

// Converts by the field's type in the table definition. False means that nothing was changed:
// there is no card, the field is unknown, or the number could not be read.
bool CardModel::setText(const char *field, const QString &typed) {
    if (!hasCard_) return false;
    const QString name = L(field);
    const db::TableDef &def = cardDef(folder_);
    const int pos = def.fieldIndex(name);
    if (pos < 0) return false;
    const db::FieldDef &f = def.fields.at(pos);
    const QString t = typed.trimmed();
    QVariant v;
    switch (f.type) {
    case db::FieldType::Number:
        // Returning before the insert at the end keeps the previous value when the typed number is
        // wrong.
        if (!ReadTypedValue(TypedKind::Amount, t, &v)) return false;
        break;
    case db::FieldType::Short:
    case db::FieldType::Integer:
        if (!ReadTypedValue(TypedKind::Whole, t, &v)) return false;
        break;
    case db::FieldType::Date:
        ReadTypedValue(TypedKind::Date, t, &v);
        break;
    case db::FieldType::Logical:
        // Empty text and 0 are false, and other text is true.
        v = !t.isEmpty() && t != QLatin1String("0");
        break;
    default:
        // Plain text is cut to the field size when one is set, and its outer spaces are kept
        // because typed is used instead of t. Empty text stays null.
        if (isTextDate(name))
            ReadTypedValue(TypedKind::Date, t, &v);
        else if (!typed.isEmpty())
            v = f.size > 0 ? typed.left(f.size) : typed;
    }
    values_.insert(name, v);
    return true;
}

// Compares values instead of remembering edits, so a field changed and then put back counts as
// unmodified. A new card always needs saving.
bool CardModel::isModified() const {
    if (!hasCard_) return false;
    if (isNew_) return true;
    for (auto it = values_.begin(); it != values_.end(); ++it)
        if (!core::sameStoredValue(it.value(), stored_.value(it.key()))) return true;
    return false;
}

void CardModel::pradVerteLeft() {
    const double value = numberIn(values_, AM::PradVerte);
    const QString setting = settings_.DEFAULT_LV;
    const std::optional<double> lv = DefaultLiquidationValue(setting, value, core::companySettings().currencySign);
    // Without a default value the liquidation value already on the card stays.
    if (!lv) return;
    double result = *lv;
    // A setting without a percent sign is taken as it comes; rounding and the limit below apply to
    // percentages.
    if (setting.contains(u'%')) {
        if (rules_ == Rules::Forming) {
            // Rounding comes before the limit, so a value rounded up is still held to the
            // residual. With value 1000, depreciation 950 and a result of 100, the residual 50 is
            // less than 100 and replaces it.
            if (settings_.LIKV_APVAL) result = RoundHalfEven(result);
            const double residual = value - numberIn(values_, AM::PradNusdv);
            if (residual - result < 0.001) result = residual;
        }
        result = core::RoundToDecimals(2, result);
    }
    values_.insert(L(AM::LikvVerte), result);
}

// Keeps the liquidation value within what is left of the initial value. With checkValue,
// depreciation above the value is reported and reset to zero, and false tells the caller that the
// entry was rejected.
bool CardModel::pradNusdvLeft(bool checkValue) {
    const double value = numberIn(values_, AM::PradVerte);
    if (checkValue && value < numberIn(values_, AM::PradNusdv)) {
        core::ShowMessageBox(2, QStringLiteral("Pradinis nusidėvėjimas negali būti\r\ndidesnis už pradinę vertę !"));
        values_.insert(L(AM::PradNusdv), 0.0);
        return false;
    }
    const double residual = value - numberIn(values_, AM::PradNusdv);
    // The tolerance of 0.001 absorbs floating point error. With value 1000, depreciation 990 and
    // liquidation value 50, the residual 10 is written instead of 50.
    if (residual - numberIn(values_, AM::LikvVerte) < 0.001)
        values_.insert(L(AM::LikvVerte), core::RoundToDecimals(2, residual));
    return true;
}

void CardModel::amSifrasLeft() {
    db::Table t(folder_, L(ddf::itsifras::table_));
    t.open(db::OpenMode::ReadOnly);
    // An unknown code leaves the norm as it was.
    if (!t.findKey({values_.value(L(AM::AmSifras)).toString()})) return;
    const int years = int(t.field(L(ddf::itsifras::Metai)).asInteger());
    double norm = 0;
    // Eight years give a norm of 8, or 12.5 when norms are percentages. Writing 100.0 prevents
    // whole number division, and below one year the norm stays 0, which also avoids dividing by
    // zero.
    if (years >= 1) norm = settings_.normInYears() ? double(years) : core::RoundReal(2, 100.0 / years);
    values_.insert(L(AM::AmNorma), norm);
}

void CardModel::useDatesLeft() {
    const QString start = values_.value(L(AM::EksplData)).toString();
    if (start.isEmpty()) return;
    // Tells the calculation how to read AmNorma, 0 for years and 1 for percent, so the norm must
    // be current before this runs.
    const int kind = settings_.normInYears() ? 0 : 1;
    values_.insert(L(AM::PaskNaudData), CalcLastUseDate(kind, start, numberIn(values_, AM::AmNorma), 10, core::today()));
}

// The first checks refuse the save; the notices after them only inform, and the card is still
// written. The card row, its detail rows and its archive row share one transaction, so they are
// stored together or not at all.
CardModel::SaveResult CardModel::save() {
    if (!hasCard_ || !isModified()) return SaveResult::NothingToSave;
    const QString failed = CheckITCard(values_);
    if (!failed.isEmpty()) {
        core::ShowMessageBox(0, failed);
        return SaveResult::Refused;
    }
    // A class its depreciation could not be posted to is refused by name.
    if (const QString klase = values_.value(L(AM::Klase)).toString().trimmed(); !klase.isEmpty()) {
        using namespace ddf::klases;
        db::Query q(folder_);
        const Sql s{folder_};
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :k")
                      .arg(L(NusdSask), L(SandSask), s.table(table_), s.key(table_, klaseid)));
        q.bind(QStringLiteral("k"), klase);
        q.exec();
        // The refusal applies to a class that was found with incomplete accounts; a code missing
        // from the class table passes this check.
        if (!q.eof() && !ClassAccounts{q.value(0).toString(), q.value(1).toString()}.complete()) {
            core::ShowErrorByCode(0, classWithoutAccountsText(klase) + QStringLiteral("."));
            return SaveResult::Refused;
        }
    }
    // Forming rounds even when a notice follows, whereas the editor rounds further down and only
    // when there was none.
    if (rules_ == Rules::Forming) RoundCardAmounts(values_);
    if (blank(values_.value(L(AM::SuPVM)))) values_.insert(L(AM::SuPVM), false);
    QString notice;
    // The chain reports the first thing missing, so a card lacking both number and class shows
    // only the message about the number.
    if (values_.value(L(AM::InvNr)).toString() == QLatin1String("Keisti!"))
        notice = QStringLiteral("Nurodykite Inv. Nr.");
    else if (blank(values_.value(L(AM::KortData))) || blank(values_.value(L(AM::PirkData))) ||
             blank(values_.value(L(AM::EksplData))))
        notice = QStringLiteral("Nurodykite reikalingas datas (Kortelės, Pirkimo, Eksploatacijos)");
    else if (blank(values_.value(L(AM::Klase))))
        notice = QStringLiteral("Nurodykite buhalterinę klasę.");
    if (!notice.isEmpty()) core::ShowErrorByCode(0, notice);
    if (rules_ == Rules::Editor && notice.isEmpty()) {
        RoundCardAmounts(values_);
        const int state = values_.value(L(AM::Stovis)).toInt();
        // A card that is neither written off nor sold must not carry the dates of those events. A
        // null state reads as 0 and is treated the same way.
        if (state != StateWrittenOff && state != StateSold) {
            values_.insert(L(AM::NursData), QVariant());
            values_.insert(L(AM::PardData), QVariant());
        }
    }
    const QString number = values_.value(L(AM::InvNr)).toString();
    try {
        db::Transaction tx;
        db::Table t(folder_, L(AM::table_));
        t.open();
        const bool insert = isNew_;
        // Looked up by the stored number, since values_ may already hold a new one. The row can be
        // gone if it was deleted after loading.
        if (!insert && !t.findKey({storedKey_}))
            throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Kortelės %1 nebėra.").arg(storedKey_));
        db::EditGuard g(t, insert ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
        for (auto it = values_.begin(); it != values_.end(); ++it) {
            const int pos = t.fieldPos(it.key());
            // An edit writes just the fields that differ from what was read, so changes made
            // elsewhere to other fields of the row survive. An insert writes them all, and names
            // unknown to the table are skipped.
            if (pos >= 0 && (insert || !core::sameStoredValue(it.value(), stored_.value(it.key()))))
                t.fieldByPos(pos).setValue(it.value());
        }
        g.post();
        // Runs after the card itself is posted, so the new number has been accepted before the
        // details move to it.
        if (!insert && number != storedKey_) moveDetailRows(folder_, storedKey_, number);
        // The archive keeps the version this save replaced (a new card: its first one).
        core::RowValues version = insert ? values_ : stored_;
        // The old contents are filed under the present number and purchase line. When card 100 is
        // renamed to 200, the archived row holds the former values under 200.
        version.insert(L(AM::InvNr), number);
        version.insert(L(AM::ITurtID), values_.value(L(AM::ITurtID)));
        ArchiveCardVersion(folder_, version, caption_, core::now());
        tx.commit();
    } catch (const db::DbError &e) {
        // Raised by a duplicate card number and also by detail rows already present under the new
        // number; the message names that number in both cases.
        if (e.code() == db::ErrorCode::KeyViolation)
            core::ShowErrorByCode(4, number);
        else
            core::ShowTranslatedException(e);
        return SaveResult::Refused;
    }
    // Reading the card back renews stored_ and storedKey_, so the next save is an edit and starts
    // unmodified.
    load(number);
    return SaveResult::Saved;
}

// An unsaved card is simply dropped. A stored one is deleted with its value changes, repairs and
// mileage, unless depreciation has been calculated for it. A database error is not caught here and
// reaches the caller.
bool CardModel::remove() {
    if (!hasCard_) return false;
    if (isNew_) {
        clear();
        return true;
    }
    const Sql s{folder_};
    db::Query q(folder_);
    // One row is enough to refuse, hence the limit. The stored number is used because the one on
    // screen may have been edited.
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k LIMIT 1")
                  .arg(s.table(ddf::ELEMENT::table_), s.key(ddf::ELEMENT::table_, ddf::ELEMENT::InvNr)));
    q.bind(QStringLiteral("k"), storedKey_);
    q.exec();
    if (!q.eof()) {
        core::ShowErrorByCode(0, QStringLiteral("Pašalinti negalima. Buvo paskaičiuotas nusidėvėjimas"));
        return false;
    }
    // Must be read before the delete, since the card's position cannot be found afterwards.
    const QStringList order = numbers();
    const qsizetype at = order.indexOf(storedKey_);
    db::Transaction tx;
    // The depreciation table is left out because the check above has just found no rows for this
    // card.
    for (const char *table : {AM::table_, ddf::ITverte::table_, ddf::ITRemont::table_, ddf::ITRida::table_}) {
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(s.table(table), s.key(table, "InvNr")));
        q.bind(QStringLiteral("k"), storedKey_);
        q.exec();
    }
    tx.commit();
    // The card the order lands on: the next one, else the one before.
    QString next;
    // In the order A, B, C, removing B shows C and removing C shows B. Removing the only card, or
    // one that is not in the order, leaves the model empty.
    if (at >= 0 && at + 1 < order.size()) next = order.at(at + 1);
    else if (at > 0) next = order.at(at - 1);
    if (next.isEmpty()) clear();
    else load(next);
    return true;
}

void CardModel::discard() {
    if (isNew_ || !hasCard_) {
        clear();
        return;
    }
    values_ = stored_;
}

// Changes the values in memory and returns the page to show for the new state; nothing is stored
// until save.
CardModel::StatePage CardModel::chooseState(int code) {
    values_.insert(L(AM::Stovis), code);
    if (code == StateWrittenOff || code == StateSold) {
        // Reason codes of written-off and sold cards come from different tables, as codeName
        // shows, so a code kept from the former state would name the wrong reason.
        values_.insert(L(AM::Priezastis), QVariant());
        return code == StateWrittenOff ? StatePage::WriteOff : StatePage::Sale;
    }
    values_.insert(L(AM::LikvData), QVariant());
    values_.insert(L(AM::PardData), QVariant());
    if (code == StateInUse || code == StateConserved) values_.insert(L(AM::Priezastis), QVariant());
    return StatePage::Other;
}

// The caller must keep the old state and reason from before chooseState, because that call
// overwrites the state and may clear the reason.
void CardModel::restoreState(const QVariant &state, const QVariant &reason, bool sale) {
    values_.insert(L(AM::Stovis), state);
    values_.insert(L(AM::Priezastis), reason);
    values_.insert(L(AM::NursData), QVariant());
    if (sale) values_.insert(L(AM::PardData), QVariant());
}

bool CardModel::move(Move where) {
    const QStringList order = numbers();
    if (order.isEmpty()) return false;
    // A new card has no place in the order, so Prior and Next do nothing from it while First and
    // Last still work.
    const qsizetype at = hasCard_ && !isNew_ ? order.indexOf(storedKey_) : -1;
    qsizetype to = -1;
    switch (where) {
    case Move::First: to = 0; break;
    case Move::Last: to = order.size() - 1; break;
    case Move::Prior: to = at > 0 ? at - 1 : -1; break;
    case Move::Next: to = at >= 0 && at + 1 < order.size() ? at + 1 : -1; break;
    }
    // Staying on the same card returns before load, which would otherwise replace unsaved edits
    // with the stored row.
    if (to < 0 || to == at) return false;
    return load(order.at(to));
}

// Table and field names become part of the SQL text and must be constants from the code; the key
// is bound as a parameter. A blank or unknown key gives an empty name.
QString CardModel::nameIn(const char *table, const char *keyField, const char *nameField, const QVariant &key) const {
    if (blank(key)) return QString();
    db::Query q(folder_);
    const Sql s{folder_};
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k").arg(L(nameField), s.table(table), s.key(table, keyField)));
    q.bind(QStringLiteral("k"), key);
    q.exec();
    return q.eof() ? QString() : q.value(0).toString();
}

QString CardModel::codeName(const char *field) const {
    const QVariant v = values_.value(L(field));
    const QString f = L(field);
    if (f == L(AM::TieKodas)) return nameIn(ddf::Pirktiek::table_, ddf::Pirktiek::Tpkodas, ddf::Pirktiek::TPav, v);
    if (f == L(AM::MatAtsk)) return nameIn(ddf::asmenys::table_, ddf::asmenys::Kodas, ddf::asmenys::Pava, v);
    if (f == L(AM::Padal)) return nameIn(ddf::Padal::table_, ddf::Padal::Kodas, ddf::Padal::Pava, v);
    if (f == L(AM::Klase)) return nameIn(ddf::klases::table_, ddf::klases::klaseid, ddf::klases::pavadinima, v);
    if (f == L(AM::AmSifras)) return nameIn(ddf::itsifras::table_, ddf::itsifras::sifrasid, ddf::itsifras::pavadinimas, v);
    if (f == L(AM::SkaicMetodas))
        return nameIn(ddf::itskaicmt::table_, ddf::itskaicmt::itskaicmtid, ddf::itskaicmt::pavadinimas, v);
    if (f == L(AM::Stovis)) return nameIn(ddf::stovis::table_, ddf::stovis::stovisid, ddf::stovis::pavadinimas, v);
    if (f == L(AM::TurtoGrupe)) return nameIn(ddf::itgrupe::table_, ddf::itgrupe::itgrupeid, ddf::itgrupe::pavadinimas, v);
    if (f == L(AM::PirkPriez)) return nameIn(ddf::pirkprz::table_, ddf::pirkprz::pirkprzid, ddf::pirkprz::pavadinimas, v);
    if (f == L(AM::ITRusis)) return nameIn(ddf::itrusys::table_, ddf::itrusys::id, ddf::itrusys::pavadinimas, v);
    if (f == L(AM::ITVieta)) return nameIn(ddf::itvietos::table_, ddf::itvietos::id, ddf::itvietos::pavadinimas, v);
    if (f == L(AM::Priezastis)) {
        // The same reason code has a different meaning in each state, so the state being edited
        // selects the table. In other states a reason has no name.
        const int state = values_.value(L(AM::Stovis)).toInt();
        if (state == StateWrittenOff)
            return nameIn(ddf::NurasPrz::table_, ddf::NurasPrz::NurasPrzID, ddf::NurasPrz::pavadinimas, v);
        if (state == StateSold)
            return nameIn(ddf::PardPrz::table_, ddf::PardPrz::PardPrzID, ddf::PardPrz::pavadinimas, v);
    }
    return QString();
}

std::array<QString, 3> CardModel::classAccounts() const {
    const QVariant k = values_.value(L(AM::Klase));
    using namespace ddf::klases;
    // The order is asset, then NusdSask, then SandSask, and callers rely on the position. A blank
    // class gives three empty texts.
    return {nameIn(table_, klaseid, TurtoSask, k), nameIn(table_, klaseid, NusdSask, k),
            nameIn(table_, klaseid, SandSask, k)};
}

CardBalance CardModel::balance() const {
    if (!hasCard_) return {};
    // Uses the values being edited, so an unsaved change of the amounts already shows in the
    // balance.
    return ReadCardBalance(folder_, values_.value(L(AM::InvNr)).toString(), numberIn(values_, AM::PradVerte),
                           numberIn(values_, AM::PradNusdv));
}

History CardModel::history() const {
    History h;
    // The opening depreciation stands as the total until calculated rows replace it at the end.
    h.total = QString::asprintf("%10.2f", numberIn(values_, AM::PradNusdv));
    if (!hasCard_) return h;
    const QList<core::RowValues> rows = detailRows(ddf::ELEMENT::table_);
    double yearTotal = 0;
    HistoryRow current;
    bool open = false;
    for (const core::RowValues &r : rows) {
        const QString period = r.value(L(ddf::ELEMENT::SkaicData)).toString();
        const double amount = r.value(L(ddf::ELEMENT::AmSuma)).toDouble();
        // Year and month are cut from the text by position: 2024-05-31 gives 2024 and 05, which
        // fills months[4].
        current.year = QStringLiteral("   ") + period.left(4);
        const int month = period.mid(5, 2).toInt();
        if (month >= 1 && month <= 12) current.months[size_t(month - 1)] = QString::asprintf("%6.2f", amount);
        open = true;
        yearTotal += amount;
        // December closes the year's row and restarts the sum, so the rows must arrive in date
        // order.
        if (month == 12) {
            current.yearTotal = QString::asprintf("%10.2f", yearTotal);
            yearTotal = 0;
            h.rows << current;
            current = HistoryRow();
            open = false;
        }
    }
    // A year that has not reached December still gets its row, with a total only when the sum is
    // above zero.
    if (open) {
        if (yearTotal > 0) current.yearTotal = QString::asprintf("%10.2f", yearTotal);
        h.rows << current;
    }
    // The last row carries the running total AmIsViso, so it is read from there instead of being
    // summed again.
    if (!rows.isEmpty()) h.total = QString::asprintf("%10.2f", rows.last().value(L(ddf::ELEMENT::AmIsViso)).toDouble());
    return h;
}

QList<core::RowValues> CardModel::detailRows(const char *table) const {
    QList<core::RowValues> out;
    // A new card has nothing stored under its number yet, so no table is opened.
    if (!hasCard_ || isNew_) return out;
    db::Table t(folder_, L(table));
    t.open(db::OpenMode::ReadOnly);
    const db::TableDef &def = t.def();
    const QString number = storedKey_;
    if (def.primary()) {
        // Using the number as both ends of the range leaves just this card's rows, which requires
        // the number to lead the primary key.
        t.setRange({number}, {number});
    } else {
        // Without a primary key the index must be chosen before the range, because the range
        // applies to the current index.
        t.setIndex(L("InvNr"));
        t.setRange({number}, {number});
    }
    for (t.first(); !t.eof(); t.next()) {
        core::RowValues row;
        for (int i = 0; i < def.fields.size(); ++i) row.insert(def.fields.at(i).name, t.fieldByPos(i).value());
        out << row;
    }
    return out;
}

}  // namespace fixedassets

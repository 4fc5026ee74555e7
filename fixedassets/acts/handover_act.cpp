/*
 * Keeps one act in memory as a map from field name to value, beside a snapshot of the row as last
 * read. load, move and startNew fill the map, and setText, setTick and FillTransferFromCard change
 * it and raise the modified flag. The table itself changes in save and remove, each inside a
 * transaction. storedNr_ is the key the row was read under, while number() is the number now in
 * the map; the two can differ until save succeeds and reloads. The print container at the end
 * reads the same map, so unsaved edits are printed too.
 */
#include "fixedassets/acts/handover_act.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "documents/numbering.h"
#include "documents/stored_codes.h"
#include "fixedassets/acts/act_common.h"
#include "fixedassets/routines.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printforms/fillers.h"

namespace fixedassets {

namespace {

namespace HA = ddf::ITPerdav;

QString handoverField(const char *f) { return QString::fromLatin1(f); }

// Rounds before formatting, so the text and the rounded amount agree; a zero gives "0.00", not an
// empty text.
QString handoverAmount(double v) { return QString::number(core::RoundReal(2, v), 'f', 2); }

}  // namespace

const QStringList &HandoverAct::tickFields() {
    static const QStringList f{handoverField(HA::Isakymas),      handoverField(HA::Potvarkis),   handoverField(HA::Pasas),
                               handoverField(HA::Brezinys),      handoverField(HA::TSAtitinka),  handoverField(HA::TSNeatitinka),
                               handoverField(HA::PNereikalinga), handoverField(HA::PReikalinga)};
    return f;
}

const std::array<const char *, 8> &HandoverAct::personFields() {
    static const std::array<const char *, 8> f{HA::Boss, HA::Kom1, HA::Kom2,   HA::Kom3,
                                               HA::Kom4, HA::Kom5, HA::Prieme, HA::Perdave};
    return f;
}

HandoverAct::HandoverAct(const QString &folder) : folder_(folder) {}

// startNew takes the last entry as the highest number, so it relies on this list being in
// ascending order.
QList<int> HandoverAct::numbers() const { return ActNumbers(folder_, HA::table_, HA::Nr); }

// The number as edited, not the key of the stored row; a missing or null value gives 0.
int HandoverAct::number() const { return values_.value(handoverField(HA::Nr)).toInt(); }

// Replaces whatever act is held, unsaved edits included. A number that is not in the table leaves
// the object with no act and returns false.
bool HandoverAct::load(int nr) {
    db::Table t(folder_, handoverField(HA::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({nr})) {
        clear();
        return false;
    }
    values_.clear();
    const db::TableDef &def = t.def();
    for (int i = 0; i < def.fields.size(); ++i) values_.insert(def.fields.at(i).name, t.fieldByPos(i).value());
    // The snapshot must be taken here, before any edit, because discard goes back to it.
    stored_ = values_;
    storedNr_ = nr;
    hasAct_ = true;
    isNew_ = modified_ = false;
    return true;
}

void HandoverAct::clear() {
    hasAct_ = isNew_ = modified_ = false;
    storedNr_ = 0;
    values_.clear();
    stored_.clear();
}

// The number set here is provisional: with acts 1, 2 and 7 it is 8, but another user may store 8
// first, so save checks it again. The act starts as modified.
void HandoverAct::startNew() {
    const QList<int> acts = numbers();
    clear();
    // Each column gets an entry, null at first, so the map has the same fields as a loaded row.
    for (const db::FieldDef &f : db::Folder::tableDef(folder_, handoverField(HA::table_)).fields) values_.insert(f.name, QVariant());
    values_.insert(handoverField(HA::Nr), acts.isEmpty() ? 1 : acts.last() + 1);
    for (const QString &f : tickFields()) values_.insert(f, false);
    hasAct_ = isNew_ = modified_ = true;
}

// The target is an index into the number list, negative when there is nowhere to go, in which case
// the current act stays as it is. The direction is passed as the enum's integer, so the order of
// Move's members matters. Unsaved edits are not checked here; the load drops them.
bool HandoverAct::move(Move where) {
    const QList<int> acts = numbers();
    const qsizetype to = ActMoveTarget(acts, storedNr_, isNew_ || !hasAct_, int(where));
    return to >= 0 && load(acts.at(to));
}

QString HandoverAct::text(const char *field) const {
    const QVariant v = values_.value(handoverField(field));
    return v.isNull() ? QString() : v.toString();
}

bool HandoverAct::tick(const char *field) const { return values_.value(handoverField(field)).toBool(); }

// Empty text is stored as null. The number field is kept as an integer, so a text such as "12a"
// becomes 0; other fields stay as text until the table takes them. A value equal to the held one
// leaves the modified flag alone.
void HandoverAct::setText(const char *field, const QString &text) {
    if (!hasAct_) return;
    const QVariant v = text.isEmpty() ? QVariant() : QVariant(field == QLatin1String(HA::Nr) ? QVariant(text.toInt()) : QVariant(text));
    if (core::sameStoredValue(values_.value(handoverField(field)), v)) return;
    values_.insert(handoverField(field), v);
    modified_ = true;
}

void HandoverAct::setTick(const char *field, bool on) {
    if (!hasAct_ || tick(field) == on) return;
    values_.insert(handoverField(field), on);
    modified_ = true;
}

// Both depreciation inputs are read by inventory number, apart from the card query. Results go
// through setText, so an act that already holds the same values does not become modified.
void HandoverAct::FillTransferFromCard() {
    if (!hasAct_) return;
    const QString invNr = text(HA::InvNr);
    db::Query q(folder_);
    double changes = 0, last = 0;
    {
        const QHash<QString, double> totals = ReadValueChangeTotals(folder_, {invNr});
        changes = core::RoundReal(2, totals.value(invNr));
        // The row with the greatest period, not whatever row a query gives last.
        last = core::RoundReal(2, ReadLatestAccumulated(folder_, {invNr}).value(invNr));
    }
    namespace AM = ddf::AMORT;
    namespace KL = ddf::klases;
    const db::SqlTable a(folder_, handoverField(AM::table_), QStringLiteral("a"));
    const db::SqlTable k(folder_, handoverField(KL::table_), QStringLiteral("k"));
    // The values below are picked by column position: 0 to 7 come from the card, 8 and 9 from its
    // class. Adding or moving a column means renumbering the v(i) calls. The inner join also means
    // that a card whose class is missing gives no row at all.
    q.prepare(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, ")
                  .arg(a.field(handoverField(AM::Pavadinimas)), a.field(handoverField(AM::Padal)),
                       a.field(handoverField(AM::PradVerte)), a.field(handoverField(AM::AmSifras)),
                       a.field(handoverField(AM::AmNorma)), a.field(handoverField(AM::EksplData)),
                       a.field(handoverField(AM::TechDuomenys)), a.field(handoverField(AM::PradNusdv)),
                       k.field(handoverField(KL::TurtoSask))) +
              QStringLiteral("%1 FROM %2 JOIN %3 ON %4 WHERE %5")
                  .arg(k.field(handoverField(KL::SandSask)), a.from(), k.from(),
                       k.where(handoverField(KL::klaseid), QStringLiteral("="), a.field(handoverField(AM::Klase))),
                       a.where(handoverField(AM::InvNr), QStringLiteral("="), QStringLiteral(":n"))));
    q.bind(QStringLiteral("n"), invNr);
    q.exec();
    const bool found = !q.eof();
    // With no row, each column reads as null, which turns into an empty text or 0 below.
    const auto v = [&](int i) { return found ? q.value(i) : QVariant(); };
    const auto textOf = [](const QVariant &x) { return x.isNull() ? QString() : x.toString(); };
    setText(HA::Pavadinimas, textOf(v(0)));
    // A card value of 1000.00 with changes totalling 250.50 gives "1250.50".
    setText(HA::PradVerte, handoverAmount(v(2).toDouble() + changes));
    setText(HA::DebS, textOf(v(8)));
    setText(HA::KreS, textOf(v(9)));
    setText(HA::ObjektPadal, textOf(v(1)));
    setText(HA::AmNormaKodas, textOf(v(3)));
    setText(HA::AANAtstatymui, handoverAmount(v(4).toDouble()));
    setText(HA::Charakteristika, textOf(v(6)));
    setText(HA::EksplData, textOf(v(5)));
    // A latest accumulated amount of zero, whether from a missing row or after rounding, gives way
    // to the card's own PradNusdv.
    setText(HA::NusdvSuma, handoverAmount(last != 0 ? last : v(7).toDouble()));
}

// Person codes are checked before the transaction, then again inside it. On failure the act stays
// in memory with its flags unchanged, so the save can be repeated. With no act or nothing modified
// it returns true without writing.
bool HandoverAct::save(QString *error) {
    refusedCode = documents::CodePlace();
    if (!hasAct_ || (!modified_ && !isNew_)) return true;
    documents::StoredCodes codes;
    for (const char *f : personFields()) {
        // A person of 0 is none, and stored as none.
        if (documents::NoCodeTyped(text(f))) values_.insert(handoverField(f), QVariant());
        // The text is read again here, so a code just nulled above is passed on as empty.
        codes.addTyped(documents::CodeKind::Employee, text(f), {handoverField(f)}, 0, {NoSuchCodeText(), QString()});
    }
    if (const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(folder_)) {
        refusedCode = unknown->place;
        if (error) *error = unknown->message.shownText();
        return false;
    }
    try {
        db::Transaction tx;
        // An employee may have been deleted since the first check, so the codes are looked up once
        // more within the write.
        if (const std::optional<documents::UnknownCode> gone = codes.firstGoneInWrite(folder_)) {
            tx.rollback();
            refusedCode = gone->place;
            if (error) *error = gone->message.shownText();
            return false;
        }
        int nr = number();
        const documents::NumberSeries series{folder_, handoverField(HA::table_), QString(), {}, handoverField(HA::Nr)};
        // A new act keeps its number if it is at least 1 and still free; otherwise the next one is
        // taken. If two users both started act 8, the second to save gets another number. An
        // existing act's changed number is not tested here; a clash surfaces as the key violation
        // caught below.
        if (isNew_ && (nr < 1 || documents::numberTaken(series, nr))) nr = int(documents::takeNextNumber(series));
        values_.insert(handoverField(HA::Nr), nr);
        db::Table t(folder_, handoverField(HA::table_));
        t.open();
        const db::TableDef &def = t.def();
        if (isNew_) {
            QVariantList row(def.fields.size());
            for (int i = 0; i < def.fields.size(); ++i) row[i] = values_.value(def.fields.at(i).name);
            t.appendRecord(row);
        } else {
            // Searches by the old key, since the number may have been edited: act 5 renumbered to
            // 9 is found as 5, and the loop then writes 9 into it. If the row has gone, the
            // exception ends in the handler below.
            if (!t.findKey({storedNr_}))
                throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Akto Nr. %1 nebėra.").arg(storedNr_));
            db::EditGuard g(t, db::EditGuard::Start::Edit);
            for (int i = 0; i < def.fields.size(); ++i) t.fieldByPos(i).setValue(values_.value(def.fields.at(i).name));
            g.post();
        }
        tx.commit();
    } catch (const db::DbError &e) {
        if (error)
            *error = e.code() == db::ErrorCode::KeyViolation ? core::errorTextByCode(4, QString::number(number()))
                                                             : core::translatedExceptionText(e);
        return false;
    }
    // Reading the row back renews the snapshot and storedNr_ and clears the new and modified
    // flags.
    load(number());
    return true;
}

// A new act has no row yet, so it is just cleared. A row that has already gone counts as deleted.
// With no act held it returns false and leaves the error text untouched.
bool HandoverAct::remove(QString *error) {
    if (!hasAct_) return false;
    if (isNew_) {
        clear();
        return true;
    }
    try {
        db::Transaction tx;
        db::Table t(folder_, handoverField(HA::table_));
        t.open();
        if (t.findKey({storedNr_})) t.remove();
        tx.commit();
    } catch (const db::DbError &e) {
        if (error) *error = core::translatedExceptionText(e);
        return false;
    }
    clear();
    return true;
}

// Nothing is read from the table: a stored act returns to its snapshot, while a new one has none
// and is cleared.
void HandoverAct::discard() {
    if (isNew_ || !hasAct_) {
        clear();
        return;
    }
    values_ = stored_;
    modified_ = false;
}

// Text that is not a whole number, including an empty one, gives an empty name without a lookup.
QString HandoverAct::personName(const QString &code) const {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? LookupCodeName(folder_, ddf::asmenys::table_, n, CodePersons, true).name : QString();
}

QString HandoverAct::personPosition(const QString &code) const {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok) return QString();
    db::Table t(folder_, handoverField(ddf::asmenys::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({n}) ? t.field(handoverField(ddf::asmenys::Pareig)).asString() : QString();
}

QString HandoverAct::departmentName(const QString &code) const {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? LookupCodeName(folder_, ddf::Padal::table_, n, CodeDepartments, true).name : QString();
}

QList<QPair<int, QString>> HandoverAct::departments() const {
    QList<QPair<int, QString>> out;
    db::Query q(folder_);
    const db::SqlTable p(folder_, handoverField(ddf::Padal::table_), QStringLiteral("p"));
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
               .arg(p.field(handoverField(ddf::Padal::Kodas)), p.field(handoverField(ddf::Padal::Pava)), p.from(),
                    p.key(handoverField(ddf::Padal::Kodas))));
    // The query already stands on its first row after exec, so the loop tests for the end before
    // it advances.
    for (; !q.eof(); q.next()) out << qMakePair(q.value(0).toInt(), q.value(1).toString());
    return out;
}

// The company variables are set before the source is checked, so they are filled even when the
// source is not a HandoverAct; the act's slots are then left unset.
void TITPerdavContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *act = dynamic_cast<const HandoverAct *>(source);
    if (!act) return;
    const auto put = [&](int slot, const char *field) { setSlot(slot, act->text(field)); };
    const auto mark = [&](int slot, const char *field) { setSlot(slot, act->tick(field) ? QStringLiteral("X") : QString()); };
    put(100, HA::Nr);
    // Person and department fields hold codes, so these slots get the looked-up name; an unknown
    // code prints as empty.
    setSlot(101, act->personName(act->text(HA::Boss)));
    put(102, HA::Data);
    setSlot(103, act->departmentName(act->text(HA::Padal)));
    put(104, HA::DebS);
    put(105, HA::DebAAK);
    put(106, HA::KreS);
    put(107, HA::KreAAK);
    put(108, HA::PradVerte);
    put(109, HA::InvNr);
    put(110, HA::IslKodas);
    put(111, HA::AmNormaKodas);
    put(112, HA::AANAtstatymui);
    put(113, HA::AANKapRemontui);
    mark(114, HA::Isakymas);
    mark(115, HA::Potvarkis);
    put(116, HA::Remiantis);
    put(117, HA::AData);
    put(118, HA::Pavadinimas);
    put(119, HA::Eksploat);
    setSlot(120, act->departmentName(act->text(HA::ObjektPadal)));
    put(121, HA::NusdvSuma);
    mark(122, HA::Pasas);
    mark(123, HA::Brezinys);
    put(124, HA::PasasBrezinysNr);
    put(125, HA::IrRusis);
    put(126, HA::IrKodas);
    put(127, HA::IslMetai);
    put(128, HA::EksplData);
    put(129, HA::MokFondData);
    put(130, HA::FinansSaltinis);
    put(131, HA::PataisosKoef);
    put(132, HA::Charakteristika);
    mark(141, HA::TSAtitinka);
    mark(142, HA::TSNeatitinka);
    put(143, HA::Trukumai);
    mark(144, HA::PNereikalinga);
    mark(145, HA::PReikalinga);
    put(146, HA::Padaryti);
    put(147, HA::BandRezult);
    put(148, HA::KomSprendimas);
    put(149, HA::Priedai);
    const char *members[] = {HA::Kom1, HA::Kom2, HA::Kom3, HA::Kom4, HA::Kom5};
    const char *positions[] = {HA::Pareig1, HA::Pareig2, HA::Pareig3, HA::Pareig4, HA::Pareig5};
    // Each member takes two neighbouring slots, position then name: the first uses 151 and 152,
    // the fifth 159 and 160, just before the fixed slots from 161.
    for (int i = 0; i < 5; ++i) {
        put(151 + 2 * i, positions[i]);
        setSlot(152 + 2 * i, act->personName(act->text(members[i])));
    }
    put(161, HA::PareigPri);
    setSlot(162, act->personName(act->text(HA::Prieme)));
    put(163, HA::PareigPer);
    setSlot(164, act->personName(act->text(HA::Perdave)));
    put(165, HA::BuhPazyma);
    put(166, HA::BuhData);
}

}  // namespace fixedassets

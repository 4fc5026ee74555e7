/*
 * Reads, edits, deletes, lists and prints stored transfer acts. MoveAct holds one act at a time:
 * load fills the header twice, as header_ for editing and as stored_ for comparison, and save
 * writes just the fields where the two differ. The lines are read for display and totals, and
 * remove deletes them with the header. Printing goes through TITPerkAktContainer, which copies the
 * loaded act into numbered slots; registerMoveActPrinting gives the same numbers to the menus, so
 * the two lists have to agree.
 */
#include "fixedassets/acts/move_act.h"

#include "core/error_messages.h"
#include "ddf/names.h"
#include "fixedassets/card_print.h"
#include "fixedassets/print_types.h"
#include "fixedassets/acts/act_common.h"
#include "fixedassets/routines.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace fixedassets {

namespace {

namespace PA = ddf::PerkAkt;
namespace PD = ddf::PerkAktD;

QString moveField(const char *f) { return QString::fromLatin1(f); }

}  // namespace

MoveAct::MoveAct(const QString &folder) : folder_(folder) {}

QList<int> MoveAct::numbers() const { return ActNumbers(folder_, PA::table_, PA::ID); }

// Unsaved edits are replaced without asking. A number that is not found also empties the model, so
// the act held before is gone and hasAct turns false.
bool MoveAct::load(int id) {
    db::Table h(folder_, moveField(PA::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({id})) {
        clear();
        return false;
    }
    header_.clear();
    const db::TableDef &def = h.def();
    for (int i = 0; i < def.fields.size(); ++i) header_.insert(def.fields.at(i).name, h.fieldByPos(i).value());
    stored_ = header_;
    lines_.clear();
    db::Table l(folder_, moveField(PD::table_));
    l.open(db::OpenMode::ReadOnly);
    // Equal bounds limit the scan to keys that begin with this act's number.
    l.setRange({id}, {id});
    for (l.first(); !l.eof(); l.next())
        lines_ << MoveActLine{l.field(moveField(PD::InvNr)).asString(), l.field(moveField(PD::Pavadinimas)).asString(),
                              l.field(moveField(PD::PirkData)).asString(), l.field(moveField(PD::PradVerte)).asFloat()};
    id_ = id;
    hasAct_ = true;
    modified_ = false;
    return true;
}

void MoveAct::clear() {
    hasAct_ = modified_ = false;
    id_ = 0;
    header_.clear();
    stored_.clear();
    lines_.clear();
}

// The numbers are read again on each call, so acts added or removed meanwhile count. A negative
// target loads nothing and keeps the current act. ActMoveTarget gets the enumerator as an int, so
// the order of the values in Move matters.
bool MoveAct::move(Move where) {
    const QList<int> acts = numbers();
    const qsizetype to = ActMoveTarget(acts, id_, !hasAct_, int(where));
    return to >= 0 && load(acts.at(to));
}

QVariant MoveAct::value(const char *field) const { return header_.value(moveField(field)); }

QString MoveAct::text(const char *field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

void MoveAct::setValue(const char *field, const QVariant &v) {
    if (!hasAct_ || moveField(field) == moveField(PA::ID)) return;
    // An equal value does not mark the act as modified. Changing a value and then setting it back
    // leaves modified_ true, and save then finds no differing field to write.
    if (core::sameStoredValue(header_.value(moveField(field)), v)) return;
    header_.insert(moveField(field), v);
    modified_ = true;
}

double MoveAct::total() const {
    double t = 0;
    for (const MoveActLine &l : lines_) t += l.pradVerte;
    return t;
}

// Padded on the left to ten characters: 1234.5 gives three spaces and 1234.50.
QString MoveAct::totalText() const { return QString::asprintf("%10.2f", total()); }

// The flags stand in the order known, departments, fromDepartment, classes. The kinds are the
// numbers MassTransfer::FormAct stores from TransferKind; a missing kind reads as 0 and takes the
// default, where known stays false.
MoveAct::Panels MoveAct::panels() const {
    Panels p;
    switch (value(PA::ITPerkBd).toInt()) {
    case 1:
    case 4: p = {true, true, true, false}; break;
    case 2: p = {true, true, false, false}; break;
    case 3: p = {true, false, false, true}; break;
    default: break;
    }
    return p;
}

QString MoveAct::kindName() const {
    return LookupCodeName(folder_, ddf::ITPerkBd::table_, value(PA::ITPerkBd), CodeNamed, true, 40).name;
}
QString MoveAct::personName(const char *field) const {
    return LookupCodeName(folder_, ddf::asmenys::table_, value(field), CodePersons, true).name;
}
QString MoveAct::departmentName(const char *field) const {
    return LookupCodeName(folder_, ddf::Padal::table_, value(field), CodeDepartments, true).name;
}
QString MoveAct::className(const char *field) const {
    return LookupCodeName(folder_, ddf::klases::table_, value(field), CodeClasses, true).name;
}

// Nothing to save counts as success. On a database error header_ and modified_ stay as they were,
// so the user's edits are still there for another try.
bool MoveAct::save(QString *error) {
    if (!hasAct_ || !modified_) return true;
    try {
        db::Transaction tx;
        db::Table h(folder_, moveField(PA::table_));
        h.open();
        if (!h.findKey({id_})) throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Akto Nr. %1 nebėra.").arg(id_));
        db::EditGuard g(h, db::EditGuard::Start::Edit);
        const db::TableDef &def = h.def();
        for (int i = 0; i < def.fields.size(); ++i) {
            const QString name = def.fields.at(i).name;
            // Just the changed fields are set on the freshly read record, so a change made
            // meanwhile to a different field of the act survives.
            if (!core::sameStoredValue(header_.value(name), stored_.value(name))) h.fieldByPos(i).setValue(header_.value(name));
        }
        g.post();
        tx.commit();
    } catch (const db::DbError &e) {
        if (error) *error = core::translatedExceptionText(e);
        return false;
    }
    // Makes the saved header the new stored_ and resets modified_.
    load(id_);
    return true;
}

// Without an act the answer is false and error stays untouched. The model is cleared after the
// commit, so a failed delete leaves the act loaded.
bool MoveAct::remove(QString *error) {
    if (!hasAct_) return false;
    try {
        db::Transaction tx;
        DeleteActRows(folder_, {PD::table_, PA::table_}, "ID", id_);
        tx.commit();
    } catch (const db::DbError &e) {
        if (error) *error = core::translatedExceptionText(e);
        return false;
    }
    clear();
    return true;
}

void MoveAct::discard() {
    header_ = stored_;
    modified_ = false;
}

// The first query makes a row per act, the second adds the count and sum by act number. With acts
// 5 and 7, at maps 5 to 0 and 7 to 1, so the group for 7 goes to out[1]. An act without lines
// keeps 0 in both.
QList<MoveActListRow> ReadMoveActList(const QString &folder) {
    QList<MoveActListRow> out;
    db::Query q(folder);
    const db::SqlTable h(folder, moveField(PA::table_), QStringLiteral("h"));
    const db::SqlTable k(folder, moveField(ddf::ITPerkBd::table_), QStringLiteral("k"));
    // The left join keeps an act whose kind is not in the kinds table; its kind name is then
    // empty.
    q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 LEFT JOIN %5 ON %6 ORDER BY %7")
               .arg(h.field(moveField(PA::ID)), h.field(moveField(PA::Data)), k.field(moveField(ddf::ITPerkBd::Pavadinimas)),
                    h.from(), k.from(),
                    k.where(moveField(ddf::ITPerkBd::ITPerkBdID), QStringLiteral("="), h.field(moveField(PA::ITPerkBd))),
                    h.key(moveField(PA::ID))));
    QHash<int, int> at;
    for (; !q.eof(); q.next()) {
        MoveActListRow r;
        r.id = q.value(0).toInt();
        r.date = q.value(1).toString();
        r.kindName = q.value(2).toString().left(40);
        at.insert(r.id, int(out.size()));
        out << r;
    }
    const db::SqlTable d(folder, moveField(PD::table_), QStringLiteral("d"));
    q.exec(QStringLiteral("SELECT %1, COUNT(*), SUM(%2) FROM %3 GROUP BY %4")
               .arg(d.field(moveField(PD::ID)), d.field(moveField(PD::PradVerte)), d.from(), d.key(moveField(PD::ID))));
    for (; !q.eof(); q.next()) {
        const auto it = at.constFind(q.value(0).toInt());
        // Lines whose header is not in the list have no row to go to.
        if (it == at.constEnd()) continue;
        out[*it].cards = q.value(1).toInt();
        out[*it].pradVerte = q.value(2).toDouble();
    }
    return out;
}

void TITPerkAktContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    // A source of another type, or none, leaves just the company variables set.
    const auto *act = dynamic_cast<const MoveAct *>(source);
    if (!act) return;
    setSlot(101, act->text(PA::Data));
    setSlot(102, act->text(PA::ID));
    setSlot(103, act->text(PA::Vieta));
    setSlot(104, act->text(PA::Pareigos));
    setSlot(105, act->personName(PA::Tvirtino));
    setSlot(106, act->text(PA::TvirtData));
    setSlot(107, act->totalText());
    setSlot(110, act->text(PA::Priezastis));
    setSlot(111, act->personName(PA::Komisija1));
    setSlot(112, act->personName(PA::Komisija2));
    setSlot(113, act->personName(PA::Komisija3));
    setSlot(119, act->personName(PA::Buhalter));
    setSlot(130, act->kindName());
    setSlot(131, act->personName(PA::MatAtsk1));
    setSlot(132, act->personName(PA::MatAtsk2));
    setSlot(133, act->departmentName(PA::Padal1));
    setSlot(134, act->departmentName(PA::Padal2));
    setSlot(135, act->className(PA::Klase1));
    setSlot(136, act->className(PA::Klase2));
    for (const MoveActLine &l : act->lines()) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(121, l.invNr);
        row.AddValue(122, l.name);
        row.AddValue(123, l.pirkData);
        row.AddValue(124, QString::number(l.pradVerte, 'f', 2));
    }
}

// The numbers here must be ones Kopijuoti fills; an entry with another number would offer a
// variable that gets no value from the act.
void registerMoveActPrinting() {
    printforms::VariablesMenus m;
    m.header = {printVariable("Data", 101),
                printVariable("Nr.", 102),
                printVariable("Vieta", 103),
                printVariable("Pareigos", 104),
                printVariable("Tvirtino", 105),
                printVariable("Tvirtinimo data", 106),
                printVariable("Prad. vertė, Lt", 107, "SUMOS"),
                printVariable("Perkėlimo priežastis", 110),
                printVariable("1- asis narys", 111, "Komisijos nariai"),
                printVariable("2- asis narys", 112, "Komisijos nariai"),
                printVariable("3-asis narys", 113, "Komisijos nariai"),
                printVariable("Buhalteris", 119),
                printVariable("Perkėlimo būdas", 130),
                printVariable("Atsakingas už perkėlimą", 131),
                printVariable("Atsakingas už priėmimą", 132),
                printVariable("Perkelta iš padalinio", 133),
                printVariable("Gauta į padalinį", 134),
                printVariable("Perkelta iš IT klasės", 135),
                printVariable("Gauta į IT klasę", 136)};
    // These values come from SetCompanyVariables, not from the act, so their group is added apart
    // from the list above.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {printVariable("Inv. Nr.", 121), printVariable("Pavadinimas", 122), printVariable("Pirk. data", 123),
              printVariable("Prad. vertė, Lt", 124)};
    printforms::RegisterContainer(kMoveActDocumentType, [] { return std::make_unique<TITPerkAktContainer>(); });
    printforms::RegisterVariablesMenus(kMoveActDocumentType, m);
}

}  // namespace fixedassets

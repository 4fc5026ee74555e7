/*
 * Describes the fixed-asset code tables and edits their rows. codeLists and reasonLists hold fixed
 * descriptions with table, key field and titles, and a CodeListModel works on one table with the
 * key and columns it is given. The model wraps a grid that loads at construction, and its changes
 * are written or dropped through resolvePending and deleteRow. Asset classes have a dictionary
 * description of their own, with a proposed number and a check that looks up the cards of the
 * class.
 */
#include "fixedassets/code_lists.h"

#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "fixedassets/print_types.h"
#include "fixedassets/sql_names.h"
#include "platform/db/db_types.h"
#include "platform/db/query.h"

namespace fixedassets {

namespace {

using Col = core::GridEditColumn;

// Fits tables with a whole-number key and one name; nameLength applies to the name column alone.
QList<Col> codeNameColumns(const char *key, const QString &keyTitle, const char *name, int nameLength) {
    return {{L(key), keyTitle, Col::Kind::Integer}, {L(name), QStringLiteral("Pavadinimas"), Col::Kind::Text, nameLength}};
}

}  // namespace

const QList<CodeList> &codeLists() {
    // Built at the first call and kept until the program ends, so the pointers findCodeList hands
    // out stay valid. C++ runs this initialisation once even if several threads arrive together.
    static const QList<CodeList> lists = [] {
        QList<CodeList> l;
        l.append({QStringLiteral("TfrmITGrupe"), QStringLiteral("IT grupės"), QStringLiteral("frmITGrupe"),
                  L(ddf::itgrupe::table_), L(ddf::itgrupe::itgrupeid),
                  codeNameColumns(ddf::itgrupe::itgrupeid, QStringLiteral("IT grupės kodas"),
                                  ddf::itgrupe::pavadinimas, 45),
                  kGroupsDocumentType});
        l.append({QStringLiteral("TfrmITStovis"), QStringLiteral("IT stovis"), QStringLiteral("frmITStovis"),
                  L(ddf::stovis::table_), L(ddf::stovis::stovisid),
                  codeNameColumns(ddf::stovis::stovisid, QStringLiteral("Kodas"), ddf::stovis::pavadinimas, 60),
                  kStatesDocumentType, false});
        l.append({QStringLiteral("TfrmITVietos"), QStringLiteral("IT buvimo vietos"), QStringLiteral("frmITVietos"),
                  L(ddf::itvietos::table_), L(ddf::itvietos::id),
                  codeNameColumns(ddf::itvietos::id, QStringLiteral("Kodas"), ddf::itvietos::pavadinimas, 60),
                  kPlacesDocumentType});
        l.append({QStringLiteral("TfrmITRusys"), QStringLiteral("IT rūšys"), QStringLiteral("frmITRusys"),
                  L(ddf::itrusys::table_), L(ddf::itrusys::id),
                  codeNameColumns(ddf::itrusys::id, QStringLiteral("Kodas"), ddf::itrusys::pavadinimas, 60),
                  kKindsDocumentType});
        // This key is a text of up to 10 characters and there is a third column for the years, so
        // codeNameColumns does not fit. closeAsks has to be set before the append, which stores a
        // copy.
        CodeList codes{QStringLiteral("TfrmITSifras"), QStringLiteral("IT amortizacijos šifrai"),
                       QStringLiteral("frmITSifras"), L(ddf::itsifras::table_), L(ddf::itsifras::sifrasid),
                       {{L(ddf::itsifras::sifrasid), QStringLiteral("IT am. šifras"), Col::Kind::Text, 10},
                        {L(ddf::itsifras::pavadinimas), QStringLiteral("Pavadinimas"), Col::Kind::Text, 60},
                        {L(ddf::itsifras::Metai), QStringLiteral("Metai"), Col::Kind::Integer}},
                       kCodesDocumentType};
        codes.closeAsks = false;
        l.append(codes);
        l.append({QStringLiteral("TfrmITSkaicBd"), QStringLiteral("Nusidėvėjimo skaičiavimo būdai"),
                  QStringLiteral("ITSkaicBd"), L(ddf::itskaicmt::table_), L(ddf::itskaicmt::itskaicmtid),
                  codeNameColumns(ddf::itskaicmt::itskaicmtid, QStringLiteral("Kodas"), ddf::itskaicmt::pavadinimas, 30),
                  kMethodsDocumentType});
        return l;
    }();
    return lists;
}

// Case does not matter, so "tfrmitgrupe" finds TfrmITGrupe. An unknown name gives nullptr, which
// the caller must check; the entry belongs to the static list and is not to be deleted.
const CodeList *findCodeList(const QString &className) {
    for (const CodeList &l : codeLists())
        if (l.className.compare(className, Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

const QList<ReasonList> &reasonLists() {
    static const QList<ReasonList> lists{
        {QStringLiteral("Pirkimo priežastis"), L(ddf::pirkprz::table_), L(ddf::pirkprz::pirkprzid),
         QStringLiteral(" PIRKIMO PRIEŽASTYS")},
        {QStringLiteral("Nurašymo priežastis"), L(ddf::NurasPrz::table_), L(ddf::NurasPrz::NurasPrzID),
         QStringLiteral(" NURAŠYMO PRIEŽASTYS")},
        {QStringLiteral("Pardavimo priežastis"), L(ddf::PardPrz::table_), L(ddf::PardPrz::PardPrzID),
         QStringLiteral(" PARDAVIMO PRIEŽASTYS")},
    };
    return lists;
}

// The key field differs by list, but the name field is the same literal for all of them, so a
// table added to reasonLists needs a column called pavadinimas.
QList<core::GridEditColumn> reasonColumns(const ReasonList &list) {
    return {{list.keyField, QStringLiteral("Priež. kodas"), Col::Kind::Integer},
            {QStringLiteral("pavadinimas"), QStringLiteral("Pavadinimas"), Col::Kind::Text, 60}};
}

CodeListModel::CodeListModel(const QString &folder, const QString &table, const QString &keyField,
                             const QList<core::GridEditColumn> &columns)
    : folder_(folder), table_(table),
      grid_(std::make_unique<core::GridEditModel>(folder, table, QStringList{keyField}, columns,
                                                  core::GridEditModel::Writing::PostEachRow)) {
    grid_->reload();
}

// Defined where GridEditModel is a complete type, which unique_ptr needs to delete it.
CodeListModel::~CodeListModel() = default;

// Settles unsaved edits; true means the caller may go on. With write false the edits are dropped
// by reading the table again. A failed save shows its message and returns false without a reload.
bool CodeListModel::resolvePending(bool write) {
    if (!grid_->isModified()) return true;
    if (!write) {
        grid_->reload();
        return true;
    }
    const core::ChangeCache::ApplyResult r = grid_->save();
    if (!r.ok) {
        // A code that exists: the window's own message; other errors in words.
        if (r.failure.code == db::ErrorCode::KeyViolation) core::ShowErrorByCode(32);
        else core::ShowErrorByCode(0, r.failure.message);
        return false;
    }
    return true;
}

// Taking the row out changes only the grid; the save carries the deletion to the table. If that
// fails, the reload brings the row back and drops other unsaved edits with it. An index outside
// the rows, such as -1, gives false without a message.
bool CodeListModel::deleteRow(int row) {
    if (row < 0 || row >= grid_->rowCount()) return false;
    if (!grid_->removeRows(row, 1)) return false;
    const core::ChangeCache::ApplyResult r = grid_->save();
    if (!r.ok) {
        core::ShowErrorByCode(0, r.failure.message);
        grid_->reload();
        return false;
    }
    return true;
}

core::DictionaryDescription classDescription() {
    using namespace ddf::klases;
    core::DictionaryDescription d;
    d.table = L(table_);
    d.keyField = L(klaseid);
    d.fields = {{L(klaseid), 12, true}, {L(pavadinima), 40}, {L(TurtoSask), 10, true},
                {L(NusdSask), 10, true}, {L(SandSask), 10, true}};
    // The number is worked out when it is asked for, from the folder passed in, not when the
    // description is built.
    d.proposeCode = [](const QString &folder) { return QVariant(NextClassNumber(folder)); };
    d.deleteQuestion = QStringLiteral("Šalinsime įrašą?");
    // The cards of a class post their depreciation and acts to its
    // accounts: an account the class has is not dropped while cards name it.
    d.validate = core::keepFilledWhileNamed(
        {L(TurtoSask), L(NusdSask), L(SandSask)},
        [](const QString &folder, const QVariant &key, int most) { return cardsOfClass(folder, key.toString(), most); },
        QStringLiteral("Negalima ištrinti šios sąskaitos!\r\nYra IT elementų, priklausiančių\r\nšiai klasei: "));
    return d;
}

QString NextClassNumber(const QString &folder) {
    using namespace ddf::klases;
    db::Query q(folder);
    const Sql s{folder};
    const QString key = s.key(table_, klaseid);
    // Reads the greatest key, the count of keys that are blank or hold a non-digit, the greatest
    // whole value and the row count. Aggregates without GROUP BY return one row even for an empty
    // table, so no eof check is needed.
    q.exec(QStringLiteral("SELECT MAX(%1), SUM(TRIM(%1) = '' OR TRIM(%1) GLOB '*[^0-9]*'), "
                          "MAX(CAST(TRIM(%1) AS INTEGER)), COUNT(*) FROM %2")
               .arg(key, s.table(table_)));
    // Classes 1, 2 and 10 give 11, because the maximum is taken by value and not as text; "007"
    // alone gives 8, without the zeros. With a key such as "A1" present the text rule below
    // applies, and if that is the greatest key the proposal is "A11".
    if (q.value(3).toLongLong() == 0) return QStringLiteral("1");
    // Every number whole: the greatest + 1; otherwise the greatest in key order and "1".
    if (q.value(1).toLongLong() == 0) return QString::number(q.value(2).toLongLong() + 1);
    return q.value(0).toString().trimmed() + QStringLiteral("1");
}

// The limit works after the sorting, so the cards returned are the first ones by number. Names go
// into the text through arg because SQL cannot bind identifiers; the class and the limit are
// bound.
QStringList cardsOfClass(const QString &folder, const QString &classId, int most) {
    using namespace ddf::AMORT;
    db::Query q(folder);
    const Sql s{folder};
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k ORDER BY %1 LIMIT :n")
                  .arg(L(InvNr), s.table(table_), s.key(table_, Klase)));
    q.bind(QStringLiteral("k"), classId);
    q.bind(QStringLiteral("n"), most);
    q.exec();
    QStringList cards;
    for (; !q.eof(); q.next()) cards << q.value(0).toString().trimmed();
    return cards;
}

bool classInUse(const QString &folder, const QString &classId) {
    db::Query q(folder);
    const Sql s{folder};
    // One row is enough for the answer, so the query stops at the first card found. The class is
    // compared through the same s.key expression as in cardsOfClass, which keeps the two in
    // agreement.
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k LIMIT 1")
                  .arg(s.table(ddf::AMORT::table_), s.key(ddf::AMORT::table_, ddf::AMORT::Klase)));
    q.bind(QStringLiteral("k"), classId);
    q.exec();
    return !q.eof();
}

}  // namespace fixedassets

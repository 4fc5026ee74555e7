/*
 * Edits one department together with its project and object links, and supplies the department
 * list's printout and export. The card holds the department's own fields, while two cached grids
 * hold the links, which showLinks() points at the current code whenever the card changes
 * department. save() gathers the card's changes in a cache of its own and applies it along with
 * the two grid caches, then reloads the card. Deleting from the card or from the list ends in the
 * same DeleteDepartmentWithLinks call. The export walks the table with a shared cursor, one row
 * per call.
 */
#include "refdata/department_card.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/dictionary/table_rows.h"
#include "core/error_messages.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "refdata/model_helpers.h"
#include "refdata/clients.h"

#include <memory>

namespace refdata {

namespace {

QString dpn(const char *name) { return QString::fromLatin1(name); }

// The area fields carry no integer flag or length in description(), and setText() parses them
// itself. The match ignores case.
bool departmentAreaField(const QString &f) {
    namespace P = ddf::Padal;
    for (const char *area : {P::BendrasPlotas, P::NuomaPlotas, P::IskirtPlotas})
        if (f.compare(dpn(area), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The second column has no field of its own: its text is computed from the row's code through
// linkName(). The padalprojekt column name serves both grids, so both link tables must name the
// code column alike. The lambda keeps a plain pointer to the card, which must outlive the grid.
QList<core::GridEditColumn> departmentLinkColumns(const DepartmentCardModel *card, bool project) {
    using K = core::GridEditColumn::Kind;
    return {{dpn(ddf::padalprojekt::Kodas), QStringLiteral("Kodas"), K::Integer},
            {QString(), QStringLiteral("Pavadinimas"), K::Text, 60, -1, true,
             [card, project](const core::RowValues &row) {
                 return QVariant(card->linkName(project, row.value(dpn(ddf::padalprojekt::Kodas))));
             }}};
}

}  // namespace

core::DictionaryDescription DepartmentCardModel::description() {
    using namespace ddf::Padal;
    core::DictionaryDescription d;
    d.table = dpn(table_);
    d.keyField = dpn(Kodas);
    auto text = [](const char *f, int length) { return core::DictionaryField{dpn(f), length}; };
    auto number = [](const char *f) { return core::DictionaryField{dpn(f), 0, false, true}; };
    d.fields = {number(Kodas),   text(Pava, 50),    text(Miestas, 30),     text(Gatve, 30),   number(MatAts),
                number(MatAts2), number(MatAts3),   text(Subsask, 3),      text(Bsask, 10),   number(Kainorastis),
                {dpn(BendrasPlotas)}, {dpn(NuomaPlotas)}, {dpn(IskirtPlotas)}, number(PagrPadalinys)};
    // Each field, the key included, is null on a new card; the code is proposed separately below.
    for (const core::DictionaryField &f : d.fields) d.newValues[f.name] = QVariant();
    d.proposeCode = [](const QString &folder) { return QVariant(nextDepartmentCode(folder)); };
    // Replaces a plain row delete, so that removing a department through the card takes its links
    // along.
    d.deleteRow = [](const QString &folder, const QVariant &key) { DeleteDepartmentWithLinks(folder, key.toInt()); };
    return d;
}

// Both grids receive the card's address while it is still being built, and linkNames_ is
// constructed after them. Link names must therefore not be asked for before the constructor body
// runs.
DepartmentCardModel::DepartmentCardModel(const QString &folder)
    : DetailCardModel(description(), folder),
      projects_(std::make_unique<core::GridEditModel>(
          folder, dpn(ddf::padalprojekt::table_), QStringList{dpn(ddf::padalprojekt::Pkodas), dpn(ddf::padalprojekt::Kodas)},
          departmentLinkColumns(this, true), core::GridEditModel::Writing::Cached)),
      objects_(std::make_unique<core::GridEditModel>(
          folder, dpn(ddf::padalobjekt::table_), QStringList{dpn(ddf::padalobjekt::Pkodas), dpn(ddf::padalobjekt::Kodas)},
          departmentLinkColumns(this, false), core::GridEditModel::Writing::Cached)) {
    // Plain pointers for the loops over both grids; projects_ and objects_ own them.
    details_ = {projects_.get(), objects_.get()};
    showLinks(0, true);
}

DepartmentCardModel::~DepartmentCardModel() = default;

// A blank key also gives 0, which is why save() tests the key itself before relying on this.
int DepartmentCardModel::code() const { return card_->key().toInt(); }

// Callers pass stored as false for a department that is being created and true otherwise. Code 0
// stands for no department. The padalprojekt master column name is used for both grids, so
// padalobjekt must have a column of the same name.
void DepartmentCardModel::showLinks(int code, bool stored) {
    for (core::GridEditModel *grid : details_)
        ShowDetailRows(*grid, dpn(ddf::padalprojekt::Pkodas), code, stored);
}

bool DepartmentCardModel::load(int code) {
    // A failed load returns before the grids are touched, so they keep the rows they had.
    if (!card_->load(code)) return false;
    // save() hands these values to ChangedCardFields to find what was edited.
    loaded_ = CardFieldValues(*card_);
    focusField_.clear();
    showLinks(code, true);
    return true;
}

int DepartmentCardModel::nextDepartmentCode(const QString &folder) {
    return int(NextCodeAfterLast(folder, ddf::Padal::table_, ddf::Padal::Kodas));
}

void DepartmentCardModel::startNew() {
    card_->startNew();
    focusField_.clear();
    // The card must be started first, because code() then returns the proposed code under which
    // the new links are cached.
    showLinks(code(), false);
}

QString DepartmentCardModel::setText(const QString &field, const QString &typed) {
    if (departmentAreaField(field)) {
        const QString t = typed.trimmed();
        double v = 0;
        // An emptied area is stored as null, not as 0.
        if (t.isEmpty())
            card_->setValue(field, QVariant());
        else if (core::parseGridNumber(t, &v))
            card_->setValue(field, v);
        // Returns the text as typed, not reformatted: " 12,5 " stores 12.5 and stays as it is in
        // the edit. Text that does not parse leaves the card's earlier value.
        return typed;
    }
    const QString kept = card_->setText(field, typed);
    // Links entered for a new department are cached under its proposed code. If 12 is changed to
    // 15, they must move to 15 too, or they would be saved under a department that does not exist.
    // Text that is not an integer leaves them under the last valid code.
    if (field == card_->description().keyField && isNew()) {
        bool ok = false;
        const int c = kept.trimmed().toInt(&ok);
        if (ok)
            for (core::GridEditModel *grid : details_) grid->cache().rekeyMaster({c});
    }
    return kept;
}

DepartmentCardModel::SaveResult DepartmentCardModel::save() {
    namespace P = ddf::Padal;
    focusField_.clear();
    if (!isModified()) return SaveResult::NothingToSave;
    if (BlankCardValue(card_->key())) {
        focusField_ = dpn(P::Kodas);
        core::ShowErrorByCode(6, QStringLiteral("padalinio"));
        return SaveResult::Refused;
    }
    // A line without its project or object is unfinished: it goes.
    DropUnfinishedRows({projects_.get(), objects_.get()});
    // Taken once, for the message about a repeated code and for the reload after saving.
    const int c = code();
    core::ChangeCache cache(folder_, dpn(P::table_), {dpn(P::Kodas)});
    // When only links were edited, the department's cache stays empty and is applied with nothing
    // in it.
    if (card_->isModified()) {
        const core::RowValues row = ChangedCardFields(*card_, loaded_, isNew());
        if (isNew()) cache.insertRow(row); else cache.editStored({card_->value(dpn(P::Kodas))}, row);
    }
    const core::ChangeCache::ApplyResult r = core::ChangeCache::apply({&cache, &projects_->cache(), &objects_->cache()});
    if (!r) {
        // The table is checked as well, since a key violation can also come from a link table, for
        // example when a project is listed twice. That case gets the engine's message, not the one
        // about the department code.
        if (r.failure.code == db::ErrorCode::KeyViolation &&
            r.failure.table.compare(dpn(P::table_), Qt::CaseInsensitive) == 0) {
            focusField_ = dpn(P::Kodas);
            core::ShowErrorByCode(16, QString::number(c));
        } else {
            core::ShowTranslatedException(db::DbError(r.failure.code, r.failure.message));
        }
        return SaveResult::Refused;
    }
    // Reads everything back from the tables, so the card is no longer new and loaded_ holds the
    // saved values.
    load(c);
    return SaveResult::Saved;
}

bool DepartmentCardModel::remove() {
    if (!card_->remove()) return false;
    // After the delete the card already stands on another department, if one is left; with none
    // left the grids are pointed at code 0.
    if (card_->hasRow()) load(code()); else showLinks(0, true);
    return true;
}

bool DepartmentCardModel::move(Move where) {
    if (!card_->move(where)) return false;
    showLinks(code(), true);
    return true;
}

void DepartmentCardModel::discard() {
    card_->discard();
    focusField_.clear();
    // Dropping a new department in an empty table leaves no row to return to, hence code 0.
    showLinks(card_->hasRow() ? code() : 0, true);
}

QString DepartmentCardModel::parentName(bool tell) {
    bool ok = false;
    const int parent = card_->text(dpn(ddf::Padal::PagrPadalinys)).trimmed().toInt(&ok);
    // A blank or non-numeric parent is not an error: the name is empty and no message appears,
    // even with tell set.
    if (!ok) return QString();
    core::ReferenceLookups lookups(folder_);
    if (const std::optional<core::CurrentDepartmentRecord> d = lookups.findDepartment(parent)) return d->Pava;
    if (tell) core::ShowErrorByCode(7, QString::number(parent));
    return QString();
}

// Reads the table on each call, unlike linkName(), which keeps its results.
QString DepartmentCardModel::employeeName(const QString &field) const {
    bool ok = false;
    const int c = card_->text(field).trimmed().toInt(&ok);
    if (!ok) return QString();
    db::Table t(folder_, dpn(ddf::asmenys::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(dpn(ddf::asmenys::Kodas));
    return t.findKey({c}) ? t.field(dpn(ddf::asmenys::Pava)).asString() : QString();
}

QString DepartmentCardModel::linkName(bool project, const QVariant &code) const {
    if (BlankCardValue(code)) return QString();
    // The prefix keeps the two tables apart: project 12 is kept as "p12" and object 12 as "o12".
    // Unknown codes are kept too, with an empty name, so they are not looked up again. Entries
    // last as long as the card.
    const QString key = (project ? QLatin1Char('p') : QLatin1Char('o')) + code.toString();
    auto it = linkNames_.constFind(key);
    if (it != linkNames_.constEnd()) return *it;
    db::Table t(folder_, dpn(project ? ddf::projekt::table_ : ddf::objekt::table_));
    t.open(db::OpenMode::ReadOnly);
    // The projekt column name is used for objects as well, so both tables must call the name
    // column the same.
    const QString name = t.findKey({code.toInt()}) ? t.field(dpn(ddf::projekt::Pavadinimas)).asString() : QString();
    linkNames_.insert(key, name);
    return name;
}

// False means either that the question was not answered with yes or that the delete failed.
bool DeleteDepartmentAfterQuestion(const QString &folder, int code) {
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    try {
        DeleteDepartmentWithLinks(folder, code);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- printout and export

namespace {

// A read-only cursor over the department table, placed on the first row when built.
struct DepartmentWalker {
    DepartmentWalker(const QString &folder, const QString &order) : t(folder, dpn(ddf::Padal::table_)) {
        t.open(db::OpenMode::ReadOnly);
        if (order.isEmpty()) t.setIndex(QString()); else t.setIndexFields(order);
        t.first();
    }
    QString text(const char *field) { return t.field(dpn(field)).asString().trimmed(); }
    // Null stays an empty value, so an area never entered is not exported as 0.
    QVariant area(const char *field) {
        const db::Field f = t.field(dpn(field));
        return f.isNull() ? QVariant() : QVariant(f.asFloat());
    }
    db::Table t;
};

}  // namespace

core::TextListLayout departmentsPrintLayout() {
    core::TextListLayout l;
    l.title = QStringLiteral("Padaliniai");
    l.titleX = 80;
    l.pageNumberX = 180;
    l.leftMarginMm = 20;
    l.frameWidthMm = 180;
    l.rules = {20, 100, 120, 135, 155};
    // Columns are matched to the fields of departmentsPrintRows() by position, so change both
    // together. From the second column on, each starts at the x of a rule: 20, 100, 120, 135, 155.
    l.columns = {{0, QStringLiteral("Kodas"), 5},           {20, QStringLiteral("Pavadinimas"), 45},
                 {100, QStringLiteral("Subsąsk."), 102},    {120, QStringLiteral("M.ats."), 122},
                 {135, QStringLiteral("Atsarg.sąsk"), 137}, {155, QStringLiteral("Kainoraštis"), 157}};
    return l;
}

core::TextListRowSource departmentsPrintRows(const QString &folder, const QString &order) {
    using namespace ddf::Padal;
    return core::tableTextRows(folder, dpn(table_), order,
                               {dpn(Kodas), dpn(Pava), dpn(Subsask), dpn(MatAts), dpn(Bsask), dpn(Kainorastis)});
}

// The twelve columns must keep the order of the values in departmentExportRows(), as nothing else
// ties them together.
QList<core::ListExportColumn> departmentExportColumns() {
    using K = core::ListExportColumn::Kind;
    const QString areas = QStringLiteral("#0.00");
    return {{QStringLiteral("Kodas"), 6, K::Code},         {QStringLiteral("Pavadinimas"), 40, K::Text},
            {QStringLiteral("Sub.sąsk"), 8, K::Code},      {QStringLiteral("Mat.ats."), 8, K::Code},
            {QStringLiteral("Bsąsk."), 8, K::Code},        {QStringLiteral("Kainor."), 8, K::Code},
            {QStringLiteral("B.plotas"), 8, K::Amount, areas}, {QStringLiteral("Nuom.plotas"), 8, K::Amount, areas},
            {QStringLiteral("Isk.plotas"), 8, K::Amount, areas}, {QStringLiteral("Miestas"), 8, K::Text},
            {QStringLiteral("Gatvė"), 23, K::Text},        {QStringLiteral("Pagr.padal."), 23, K::Code}};
}

core::ListRowSource departmentExportRows(const QString &folder, const QString &order) {
    // Copies of the returned function share this walker, and so its position; the table is kept
    // until the last copy is gone. The source can be read through once, and a second pass needs a
    // new one.
    auto w = std::make_shared<DepartmentWalker>(folder, order);
    return [w](QVariantList *row) {
        using namespace ddf::Padal;
        // At the end the row is left untouched and false stops the reading.
        if (w->t.eof()) return false;
        *row = {w->t.field(dpn(Kodas)).asString(), w->t.field(dpn(Pava)).asString(), w->text(Subsask),
                w->text(MatAts), w->text(Bsask), w->text(Kainorastis), w->area(BendrasPlotas),
                w->area(NuomaPlotas), w->area(IskirtPlotas), w->text(Miestas), w->text(Gatve),
                w->text(PagrPadalinys)};
        w->t.next();
        return true;
    };
}

QString ExportDepartments(const QString &folder, const QString &sheetName, const QString &order) {
    return core::ExportListToExcel(sheetName, QStringLiteral("PAD"), departmentExportColumns(),
                                   departmentExportRows(folder, order));
}

}  // namespace refdata

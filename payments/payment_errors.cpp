/*
 * Turns a failed save into messages for the user, and gives the saves a check of line codes, a way
 * to step between documents and the removal of a document's rows. LineCodeCheck throws
 * EKlaidaKodas for an unknown code; saveShowingFailure catches that or a database error and passes
 * it to showSaveFailure with code 40. Exceptions of other types go on to its caller.
 */
#include "payments/payment_errors.h"

#include "core/asks.h"
#include "core/ledger/source_records.h"
#include "core/lookups/reference_lookups.h"
#include "documents/document_error.h"
#include "documents/save_abort.h"
#include "payments/payment_internal.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <QSet>

namespace payments {

EKlaidaKodas::EKlaidaKodas(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

// Code 40 with a known exception gives a single message. Otherwise a nonzero code shows its own
// refusal first and the exception's text second, while code 0 shows only the latter.
void showSaveFailure(const core::Answers &answers, const std::exception &e, int code) {
    const auto *k = dynamic_cast<const EKlaidaKodas *>(&e);
    const auto *d = dynamic_cast<const db::DbError *>(&e);
    if (code == 40 && (k || d)) {
        if (k) documents::TellSaveFailure(answers, k->text());
        else documents::TellSaveFailure(answers, *d);
        return;
    }
    if (code != 0) answers.show(core::Ask::refusal(code));
    if (k) answers.show(core::Ask::refusal(0, k->text()));
    else if (d) answers.show(documents::SaveFailureAsk(*d));
    else answers.show(core::Ask::failure(e));
}

namespace detail {

struct LineCodeCheck::Impl {
    explicit Impl(const QString &folder) : refs(folder) {}
    core::ReferenceLookups refs;
    // Codes already found to exist; a wrong one throws before it is added.
    QSet<int> projects, objects, departments;
};

LineCodeCheck::LineCodeCheck(const QString &folder) : d_(std::make_unique<Impl>(folder)) {}

LineCodeCheck::~LineCodeCheck() { d_->refs.CloseLookupTables(); }

// Zero means no code and passes. Projects 5, 5, 7 on three lines cost two lookups.
void LineCodeCheck::check(int project, int object, int department) {
    if (project != 0 && !d_->projects.contains(project)) {
        if (!d_->refs.projectExists(project)) throw EKlaidaKodas(QString::fromUtf8(kWrongProject) + QString::number(project));
        d_->projects.insert(project);
    }
    if (object != 0 && !d_->objects.contains(object)) {
        if (!d_->refs.objectExists(object)) throw EKlaidaKodas(QString::fromUtf8(kWrongObject) + QString::number(object));
        d_->objects.insert(object);
    }
    if (department != 0 && !d_->departments.contains(department)) {
        if (!d_->refs.findDepartment(department))
            throw EKlaidaKodas(QString::fromUtf8(kWrongDepartment) + QString::number(department));
        d_->departments.insert(department);
    }
}

// Steps -2 and 2 go to the first and last document, other values to a neighbour of `number`. The
// result 0 means there is none.
qint64 movedDocument(const QString &folder, const char *table, const QString &listOrder, qint64 number, int step,
                     const QString &keyField) {
    db::Table t(folder, tableName(table));
    t.open(db::OpenMode::ReadOnly);
    if (listOrder.compare(keyField, Qt::CaseInsensitive) != 0) t.setIndexFields(listOrder);
    if (t.isEmpty()) return 0;
    if (step == -2) {
        t.first();
    } else if (step == 2) {
        t.last();
    } else {
        if (!t.locate({keyField}, {number})) t.first();
        if (step < 0) t.prior();
        else t.next();
        if (t.eof() || t.bof()) return 0;
    }
    return t.field(keyField).asInteger();
}

void removeRows(const QString &folder, const char *table, qint64 number) {
    db::Table t(folder, tableName(table));
    t.open();
    // Both bounds are `number`, which confines the removal to this document's rows.
    t.setRange({number}, {number});
    core::removeSourceRange(t);
}

}  // namespace detail

// False can also come from `save` itself, in which case no message is shown here.
bool saveShowingFailure(const core::Answers &answers, const std::function<bool()> &save) {
    try {
        return save();
    } catch (const EKlaidaKodas &e) {
        showSaveFailure(answers, e, 40);
    } catch (const db::DbError &e) {
        showSaveFailure(answers, e, 40);
    }
    return false;
}

}  // namespace payments

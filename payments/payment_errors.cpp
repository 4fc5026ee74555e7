#include "payments/payment_errors.h"

#include "core/asks.h"
#include "core/ledger/source_records.h"
#include "payments/payment_internal.h"
#include "platform/db/db_types.h"

namespace payments {

EKlaidaKodas::EKlaidaKodas(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

void showSaveFailure(const core::Answers &answers, const std::exception &e, int code) {
    if (code != 0) answers.show(core::Ask::refusal(code));
    if (const auto *k = dynamic_cast<const EKlaidaKodas *>(&e)) {
        answers.show(core::Ask::refusal(0, k->text()));
        return;
    }
    const auto *d = dynamic_cast<const db::DbError *>(&e);
    if (d && d->code() == db::ErrorCode::RecordLocked) answers.show(core::Ask::refusal(0, d->message()));
    else answers.show(core::Ask::failure(e));
}

namespace detail {

void removeRows(const QString &folder, const char *table, qint64 number) {
    db::Table t(folder, tableName(table));
    t.open();
    t.setRange({number}, {number});
    core::removeSourceRange(t);
}

}  // namespace detail

}  // namespace payments

/*
 * Holds the small decisions a document window makes about its header: the proposed date, the typed
 * number, the department, leaving unsaved changes and moving to another document. The functions
 * keep no state; they change the caller's fields through references and show refusals through the
 * answers object. A false or empty result means the caller must not go on with the step.
 */
#include "documents/document_steps.h"

#include "core/asks.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/lookups/lookup_records.h"
#include "platform/db/table.h"

namespace documents {

QString NewDocumentDate() {
    const QString today = core::today().toString(QStringLiteral("yyyy.MM.dd"));
    const QString upper = core::companySettings().TIK_DATA_E2.trimmed();
    // Year-first padded text sorts as dates do, provided the limit is written the same way: a
    // limit of 2024.03.31 wins on 2024.04.02, while a blank or later one leaves today.
    return !upper.isEmpty() && upper <= today ? upper : today;
}

bool LeaveDepartmentCode(const core::Answers &answers, int code, int &department, QString &departmentName,
                         bool &changed, const std::function<std::optional<core::CurrentDepartmentRecord>(int)> &find) {
    if (code != department) changed = true;
    // Stored before the lookup, so an unknown code stays on the header even though the result is
    // false.
    department = code;
    departmentName.clear();
    if (code == 0) return true;
    const auto d = find(code);
    if (!d) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    departmentName = d->Pava;
    return true;
}

std::optional<int> TypedDocumentNumber(const core::Answers &answers, QString &numberText, int number) {
    bool ok = false;
    const int typed = numberText.trimmed().toInt(&ok);
    if (ok) return typed;
    answers.show(core::Ask::refusal(3, numberText));
    numberText = QString::number(number);
    return std::nullopt;
}

bool CheckNewDocumentNumber(const core::Answers &answers, const QString &folder, const QString &table,
                            const QString &numberField, QString &numberText, int &number) {
    const std::optional<int> parsed = TypedDocumentNumber(answers, numberText, number);
    if (!parsed) return false;
    const int typed = *parsed;
    // A number below 1 names no document: the ledger and the waybills take
    // 0 for none.
    if (typed < 1) {
        answers.show(core::Ask::refusal(3, numberText));
        numberText = QString::number(number);
        return false;
    }
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({typed})) {
        answers.show(core::Ask::refusal(4, numberText));
        t.last();
        // The cursor is still in key order, so this is the highest number: with 57 as the last,
        // typing a stored 12 proposes 58, and gaps are not offered. The proposal is not accepted
        // yet; the result stays false.
        number = int(t.field(numberField).asInteger()) + 1;
        numberText = QString::number(number);
        return false;
    }
    number = typed;
    return true;
}

QString NoLinesToConfirmText() {
    return QStringLiteral("Dokumentas neturi eilučių: patvirtinti galima tik dokumentą su eilutėmis.");
}

bool AskSaveChanges(const core::Answers &answers, const std::function<bool()> &save) {
    switch (answers.answer(core::Ask::question(2))) {
        case core::Answer::Yes:
            return save();
        case core::Answer::No:
            return true;
        default:
            return false;
    }
}

std::optional<int> StepToDocument(const QString &folder, const QString &table, const QString &numberField,
                                  const QString &order, int number, Step step) {
    db::Table t(folder, table);
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty()) return std::nullopt;
    const bool byNumber = order.compare(numberField, Qt::CaseInsensitive) == 0;
    auto toListOrder = [&] {
        if (byNumber) return;
        try {
            t.setIndexFields(order);
        } catch (const db::DbError &e) {
            // The cursor then stays in key order; other engine errors go on to the caller.
            if (e.code() != db::ErrorCode::NoSuchIndex) throw;
        }
    };
    if (step == Step::First || step == Step::Last) {
        toListOrder();
        step == Step::First ? t.first() : t.last();
    } else {
        // The search by number needs the key order, so the list order is set only after the record
        // is found.
        if (!t.findKey({number})) {
            // Lands on the first greater number, which is already the answer for Next. With 3, 5
            // and 9 stored, Next from a deleted 7 gives 9 and Prior steps back to 5; Prior from 10
            // finds no greater one and takes the last, 9.
            t.findNearest({number});
            if (step == Step::Prior) {
                if (t.eof()) t.last();
                else t.prior();
            }
        } else {
            toListOrder();
            step == Step::Prior ? t.prior() : t.next();
        }
        if (t.bof() || t.eof()) return std::nullopt;
    }
    return int(t.field(numberField).asInteger());
}

}  // namespace documents

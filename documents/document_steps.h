// Steps the open documents' models share whatever their kind: the date a new
// document proposes, the check of the number typed into a new one, and the
// question before unsaved changes are left.
#pragma once

#include "core/forward.h"

#include <QString>

#include <functional>
#include <optional>

namespace core {
struct CurrentDepartmentRecord;
}

namespace documents {

// Today, or the last day of the company's date window when that comes first.
QString NewDocumentDate();

// The whole number typed in numberText; none: message 3, and numberText shows
// number again.
std::optional<int> TypedDocumentNumber(const core::Answers &answers, QString &numberText, int number);

// The number typed into a new document (numberText) against the headers in
// table: no whole number, or one below 1, gives message 3 and shows number
// again; one the table holds gives message 4 and proposes the last one + 1 (numberField).
// True when number took the typed one.
bool CheckNewDocumentNumber(const core::Answers &answers, const QString &folder, const QString &table,
                            const QString &numberField, QString &numberText, int &number);

// Why a document without lines cannot be confirmed: its confirmation box,
// clicked, stays off with this message.
QString NoLinesToConfirmText();

// Question 2 on unsaved changes: "Taip" runs save, "Ne" leaves them. False:
// the caller stays (cancelled, or the save failed).
bool AskSaveChanges(const core::Answers &answers, const std::function<bool()> &save);

// A department code left on a header: another code marks the document
// changed, 0 is none, one find does not know gives message 7 and no name.
bool LeaveDepartmentCode(const core::Answers &answers, int code, int &department, QString &departmentName,
                         bool &changed, const std::function<std::optional<core::CurrentDepartmentRecord>(int)> &find);

enum class Step { First, Prior, Next, Last };

// The number of the header a step from number lands on in table: first and
// last, and prior/next from a stored one, go in order (a list order without
// an index steps by number); from one not stored (deleted), its neighbours by
// number. Nothing when the table is empty or the step leaves it.
std::optional<int> StepToDocument(const QString &folder, const QString &table, const QString &numberField,
                                  const QString &order, int number, Step step);

}  // namespace documents

// What the return invoice picker (TfPasirinkGrazFaktura) lists: the
// confirmed invoices of one client that a return may be made against, read
// through the client's index: not later than the return, not returns
// themselves, of the department asked (any when none), and not on a payment
// term of the return type.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>

class QObject;

namespace sales {

struct ReturnInvoiceRow {
    QString date;
    int number = 0;
    QString documentNumber;  // sales: DokumentoNr; purchases: TfaktNr
    double sum = 0;
};

enum class ReturnPickMode { SalesInvoices = 1, PurchaseInvoices = 2 };

// department: -1 for every department.
QList<ReturnInvoiceRow> ReturnInvoiceRows(const QString &dataFolder, ReturnPickMode mode, int client, int department,
                                          const QString &latestDate);

// The department text as the picker takes it: -1 when empty or no number.
int ReturnPickDepartment(const QString &text);

// The picker's request from a return's invoice field: it writes the number
// chosen into target.
core::OpenRequest ReturnInvoicePickOpen(ReturnPickMode mode, int client, const QString &department,
                                        const QString &latestDate, QObject *target);

// Whether the invoice still qualifies (the choice is checked again).
bool ReturnInvoiceQualifies(const QString &dataFolder, ReturnPickMode mode, int client, int number,
                            const QString &latestDate);

}  // namespace sales

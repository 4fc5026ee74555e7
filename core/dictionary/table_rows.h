// Rows of a dictionary table for its printout and its export, read one at a
// time in the list's order.
#pragma once

#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"

#include <QStringList>

namespace core {

// The texts of `fields` of every row of the table, in the index over `order`
// (fields joined by ';'; empty: the primary index). The table stays open while
// the source lives.
TextListRowSource tableTextRows(const QString &folder, const QString &table, const QString &order,
                                const QStringList &fields);
// The same rows as export values (each text as it is).
ListRowSource tableExportRows(const QString &folder, const QString &table, const QString &order,
                              const QStringList &fields);

}  // namespace core

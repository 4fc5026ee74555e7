// The client list's printout: two lines per client (code, name, phone, fax,
// main bank and account; then address and contact), then one line per
// department of the client.
#pragma once

#include "core/dictionary/list_print_layout.h"

namespace refdata {

core::TextListLayout clientsPrintLayout();
// The printed lines in the list's order ("TPAV" or "Ikodas" index fields;
// anything else the codes).
core::TextListRowSource clientsPrintRows(const QString &folder, const QString &order = QString());

}  // namespace refdata

// What the debts' printed-form containers share: their variables' menu
// items, the amounts as the forms print them, and the menus' registration.
#pragma once

#include <QString>
#include <utility>

#include "printforms/fillers.h"
#include "printforms/registry.h"

namespace debts {

// A variable of a form's menus; its caption is its hint too.
inline printforms::VariableItem formVariable(const char *caption, int slot) {
    const QString c = QString::fromUtf8(caption);
    return printforms::VariableItem{c, c, slot};
}

// An amount with two decimals; a rounded-away minus prints "0.00".
inline QString formAmount(double v) {
    const QString t = QString::number(v, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

// Registers a form type's variables menus: the company's group first in the
// header, the buyer's group (or the one given) at buyerAt in the rows.
inline void registerFormMenus(int type, QList<printforms::VariableItem> header,
                              QList<printforms::VariableItem> rows, int buyerAt,
                              printforms::SharedGroup rowsGroup = printforms::SharedGroup::Buyer) {
    printforms::VariablesMenus m;
    m.header = std::move(header);
    m.rows = std::move(rows);
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(m.rows, buyerAt, rowsGroup);
    printforms::RegisterVariablesMenus(type, std::move(m));
}

}  // namespace debts

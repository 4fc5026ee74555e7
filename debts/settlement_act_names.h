// Words for the line types of settlement acts (section TARPUSAVIOAKTAS).
#pragma once

#include "platform/forward.h"

#include <QString>

namespace debts {

struct SettlementActTypeNamesData {
    QString pirkimas = QStringLiteral("Pirkimas");
    QString pardavimas = QStringLiteral("Pardavimas");
    QString mokejimas = QStringLiteral("Mokėjimas");
    QString iplauka = QStringLiteral("Įplauka");
};

SettlementActTypeNamesData &SettlementActTypeNames();
void LoadSettlementActTypeNames(const ini::IniFile &pdb);

}  // namespace debts

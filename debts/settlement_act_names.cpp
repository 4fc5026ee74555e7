/*
 * Holds one set of words for settlement act lines, shared by the whole program, and refills it
 * from the TARPUSAVIOAKTAS section of an ini file.
 */
#include "debts/settlement_act_names.h"

#include "platform/ini/ini_file.h"

namespace debts {

SettlementActTypeNamesData &SettlementActTypeNames() {
    static SettlementActTypeNamesData data;
    return data;
}

void LoadSettlementActTypeNames(const ini::IniFile &pdb) {
    const QString s = QStringLiteral("TARPUSAVIOAKTAS");
    SettlementActTypeNamesData &n = SettlementActTypeNames();
    // These defaults repeat the struct's initial words, so change both together.
    n.pirkimas = pdb.readString(s, "PIRKIMAS", QStringLiteral("Pirkimas"));
    n.pardavimas = pdb.readString(s, "PARDAVIMAS", QStringLiteral("Pardavimas"));
    n.mokejimas = pdb.readString(s, "MOKEJIMAS", QStringLiteral("Mokėjimas"));
    n.iplauka = pdb.readString(s, "IPLAUKA", QStringLiteral("Įplauka"));
}

}  // namespace debts

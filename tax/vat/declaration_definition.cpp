/*
 * Describes the declaration's lines to the shared dictionary editor and supplies the type captions
 * and the formula picker for each type. The description names the table, its key and fields, the
 * values of a new line and two callbacks, one proposing the next number and one reporting a number
 * already in use.
 */
#include "tax/vat/declaration_definition.h"

#include "core/messages.h"
#include "platform/db/table.h"
#include "tax/vat/declaration.h"

namespace tax {

core::DictionaryDescription DeclarationLineDescription() {
    core::DictionaryDescription d;
    d.table = QLatin1String(kDeclarationTable);
    d.keyField = QStringLiteral("EilNr");
    d.fields = {{QStringLiteral("EilNr"), 0, true, true},
                {QStringLiteral("Tekstas"), 50},
                {QStringLiteral("Formule1"), 20},
                {QStringLiteral("Formule2"), 20},
                {QStringLiteral("Tipas")}};
    d.newValues[QStringLiteral("Tekstas")] = QString();
    d.newValues[QStringLiteral("Formule1")] = QString();
    d.newValues[QStringLiteral("Formule2")] = QString();
    d.newValues[QStringLiteral("Tipas")] = 2;
    d.blankNewValues[QStringLiteral("Tipas")] = 2;
    d.proposeCode = [](const QString &folder) {
        db::Table t(folder, QLatin1String(kDeclarationTable));
        t.open(db::OpenMode::ReadOnly);
        t.last();
        // An empty table is at both ends at once and gives 0, so the first line gets 1. Gaps
        // aren't filled: after 1, 2 and 7 comes 8.
        const int last = t.eof() && t.bof() ? 0 : int(t.field(QStringLiteral("EilNr")).asInteger());
        return QVariant(last + 1);
    };
    d.showKeyExists = [](const QVariant &) { core::ShowErrorByCode(32); };
    return d;
}

// The order must follow DeclarationLineType, as the position gives the type.
QStringList declarationTypeCaptions() {
    return {QStringLiteral("Pagal balansinę sąskaitą"), QStringLiteral("Pardavimai pagal PVM tarifą"),
            QStringLiteral("Pirkimai pagal PVM tarifą"), QStringLiteral("Pirkimų grąžinimai"),
            QStringLiteral("Pardavimų grąžinimai"), QStringLiteral("Suminė eilutė")};
}

int declarationFormulaPickKind(int tipas) {
    if (tipas == ByAccount) return 4;
    if (tipas == SalesByVatCode || tipas == PurchasesByVatCode) return 12;
    // Sum lines name line numbers and the return types read no formula, so neither has a list to
    // pick from.
    return 0;
}

}  // namespace tax

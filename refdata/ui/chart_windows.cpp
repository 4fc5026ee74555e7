/*
 * Describes the chart of accounts' list and card as data for the shared dictionary windows, with
 * printing and Excel export attached to the list. Both definitions use chartOfAccountsDescription,
 * so they follow the same rules.
 */
#include "refdata/ui/chart_windows.h"

#include "core/ui/text_list_printer.h"
#include "ddf/names.h"
#include "refdata/chart_of_accounts.h"

namespace refdata {

core::DictionaryListDef chartListDef() {
    core::DictionaryListDef s;
    s.className = QStringLiteral("TSaskForm");
    s.caption = QStringLiteral("Sąskaitų sąrašas");
    // The link to the card is this text; it has to match the className in chartCardDef letter for
    // letter, including the lower-case start of "saskpforma".
    s.cardClass = QStringLiteral("Tsaskpforma");
    s.table = QString::fromLatin1(ddf::SASK::table_);
    s.columns = {{QString::fromLatin1(ddf::SASK::BSASK), QStringLiteral("Sąskaita")},
                 {QString::fromLatin1(ddf::SASK::SAPAV), QStringLiteral("Turinys")},
                 {QString::fromLatin1(ddf::SASK::SATIP), QStringLiteral("Sąsk.tipas")}};
    s.orders = {QString::fromLatin1(ddf::SASK::BSASK), QString(), QString()};
    s.description = chartOfAccountsDescription;
    // The rows are fetched inside the lambda, so a printout shows the chart as it is when printing
    // starts and not when the list was opened.
    s.print = [](const QString &folder, const QString &) { core::PrintTextList(chartPrintLayout(), chartPrintRows(folder)); };
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    // Passes on the folder and the caption; the third argument is left unused.
    s.exportList = [](const QString &folder, const QString &caption, const QString &) { ExportChartOfAccounts(folder, caption); };
    return s;
}

core::DictionaryCardDef chartCardDef() {
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("Tsaskpforma");
    s.caption = QStringLiteral("Sąskaitos peržiūra");
    s.newCaption = QStringLiteral("Nauja sąskaita");
    s.description = chartOfAccountsDescription;
    // The account type and the detail mark are offered as fixed choices, so the user cannot type
    // another value. An ampersand in a label is Qt's mark for a shortcut letter and not part of
    // the text.
    s.controls = {
        {K::Edit, QString::fromLatin1(ddf::SASK::BSASK), QStringLiteral("Sąskaitos &kodas : ")},
        {K::Edit, QString::fromLatin1(ddf::SASK::SAPAV), QStringLiteral("&Pavadinimas : ")},
        {K::Radio, QString::fromLatin1(ddf::SASK::SATIP), QStringLiteral("Sąskaitos tipas :"),
         {QStringLiteral("Turtas"), QStringLiteral("Nuosavybė"), QStringLiteral("Pajamos"),
          QStringLiteral("Sąnaudos"), QStringLiteral("Užbalansinė"), QStringLiteral("Klientų skolos"),
          QStringLiteral("Atskait.asm.skolos")},
         1},
        {K::Radio, QString::fromLatin1(ddf::SASK::Detali), QString(),
         {QStringLiteral("Detali"), QStringLiteral("Suminė")}, 0},
    };
    return s;
}

}  // namespace refdata

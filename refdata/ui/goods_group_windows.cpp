/*
 * Describes the goods group list and card as data for the generic dictionary windows: field names,
 * captions and callbacks. The list refers to its card by class name, so cardClass in one builder
 * has to equal className in the other. Both get the table description from one function that reads
 * a company setting on each call, and the expense controls test that same setting. Nothing here
 * keeps state between calls.
 */
#include "refdata/ui/goods_group_windows.h"

#include "core/company_settings.h"
#include "core/ui/text_list_printer.h"
#include "ddf/names.h"
#include "refdata/goods_groups.h"

namespace refdata {

namespace {

QString gw(const char *name) { return QString::fromLatin1(name); }

// The setting is read when a card opens, so the description follows it.
core::DictionaryDescription currentGoodsGroupsDescription() {
    return goodsGroupsDescription(core::companySettings().IslaiduStraipsniai);
}

// The model is ignored because the answer depends on the setting alone; the parameter is there to
// fit shownWhen.
bool expenseItemsShown(const core::DictionaryCardModel &) { return core::companySettings().IslaiduStraipsniai; }

}  // namespace

core::DictionaryListDef goodsGroupListDef() {
    using namespace ddf::Lentyna;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfGrupes");
    s.caption = QStringLiteral("Atsargų ir paslaugų grupės");
    s.cardClass = QStringLiteral("TfGrupe");
    s.table = gw(table_);
    s.columns = {{gw(Lnr), QStringLiteral("Kodas")}, {gw(LPav), QStringLiteral("Pavadinimas")}};
    s.orders = {gw(Lnr), gw(LPav)};
    // The function itself is stored, not its result, so building this definition does not freeze
    // the setting.
    s.description = currentGoodsGroupsDescription;
    s.print = [](const QString &folder, const QString &order) {
        core::PrintTextList(goodsGroupsPrintLayout(), goodsGroupsPrintRows(folder, order));
    };
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    s.exportList = [](const QString &folder, const QString &caption, const QString &order) {
        ExportGoodsGroups(folder, caption, order);
    };
    return s;
}

core::DictionaryCardDef goodsGroupCardDef() {
    using namespace ddf::Lentyna;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TfGrupe");
    s.caption = QStringLiteral("Atsargų (paslaugų) grupė");
    s.newCaption = QStringLiteral("Atsargų (paslaugų) grupė - nauja");
    s.description = currentGoodsGroupsDescription;
    const int accounts = 4;  // the account pick list
    core::CardControl kind{K::Radio, gw(Poz), QStringLiteral("Požymis"), goodsGroupKindTitles()};
    // The radio works with item numbers while the field holds a code, so this pair has to convert
    // both ways and stay inverse to each other.
    kind.itemOf = [](const QVariant &v) { return goodsGroupKindItem(v.toString()); };
    kind.valueOf = [](int item) { return QVariant(goodsGroupKindCode(item)); };
    core::CardControl method{K::Radio, gw(NurasMetodas), QStringLiteral("Savikainos nurašymo metodas"),
                             goodsGroupMethodTitles(), 1};
    // Looks at the kind held in the model, turned into its radio item first, so visibility depends
    // on another control's field.
    method.shownWhen = [](const core::DictionaryCardModel &m) {
        return goodsGroupKindHasMethod(goodsGroupKindItem(m.text(gw(Poz))));
    };
    core::CardControl expenseBuy{K::Edit, gw(Istraipsnis), QStringLiteral("Išlaidų straipsnis (pirkimų)"), {}, 0, accounts};
    core::CardControl fund{K::Edit, gw(Fondas), QStringLiteral("Fondas"), {}, 0, accounts};
    core::CardControl expenseSell{K::Edit, gw(Istraipsnis2), QStringLiteral("Išlaidų straipsnis (pardavimų)"), {}, 0, accounts};
    // The loop goes through pointers to set the condition on the variables themselves. It must run
    // before the controls list below, which takes copies.
    for (core::CardControl *c : {&expenseBuy, &fund, &expenseSell}) c->shownWhen = expenseItemsShown;
    s.controls = {
        {K::Edit, gw(Lnr), QStringLiteral("Kodas")},
        {K::Edit, gw(LPav), QStringLiteral("Pavadinimas")},
        {K::Edit, gw(PardSa), QStringLiteral("Pardavimų pajamos"), {}, 0, accounts},
        {K::Edit, gw(PardSvk), QStringLiteral("Pardavimų savikaina"), {}, 0, accounts},
        {K::Edit, gw(PirkSa), QStringLiteral("Pirkimų savikaina"), {}, 0, accounts},
        expenseBuy,
        fund,
        expenseSell,
        {K::Check, gw(Tara), QStringLiteral("  Tara")},
        kind,
        method,
    };
    s.startCopy = startGoodsGroupCopy;
    // A record whose Tara is null gets it filled in storage, then is loaded again so that the card
    // holds the stored value. A new card has no valid key and is left alone, as is a record the
    // fix reports as unchanged.
    s.loaded = [](core::DictionaryCardModel &m) {
        if (!m.value(gw(Tara)).isNull() || !m.key().isValid()) return;
        const QVariant key = m.key();
        if (fixGoodsGroupTara(m.folder(), key.toInt())) m.load(key);
    };
    return s;
}

}  // namespace refdata

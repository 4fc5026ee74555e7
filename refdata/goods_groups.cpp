/*
 * Describes the goods-group dictionary to the shared card, print and export code, which gets its
 * fields, callbacks, layouts and row sources from here. The card path starts at the description,
 * whose callbacks check the code, propose a new one and block a delete. Poz is stored as a short
 * code but chosen as an item number, and a pair of functions converts between the two. Nothing is
 * kept between calls, so the functions that reach a table are given the folder.
 */
#include "refdata/goods_groups.h"

#include "core/dictionary/table_rows.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "refdata/model_helpers.h"

#include <iterator>
#include <memory>

namespace refdata {

namespace {

QString gg(const char *name) { return QString::fromLatin1(name); }

// The index is the item number, so the order must match goodsGroupKindTitles. Two positions are
// also fixed elsewhere: 1 in goodsGroupKindHasMethod and 2 as the fallback of goodsGroupKindItem.
const char *const kGroupKindCodes[] = {"1", "S", "", "T", "D"};

}  // namespace

core::DictionaryDescription goodsGroupsDescription(bool expenseItems) {
    using namespace ddf::Lentyna;
    core::DictionaryDescription d;
    d.table = gg(table_);
    d.keyField = gg(Lnr);
    d.fields = {{gg(Lnr), 0, true, true}, {gg(LPav), 30},   {gg(PardSa), 10},
                {gg(PardSvk), 10},        {gg(PirkSa), 10}, {gg(Poz), 1},
                {gg(NurasMetodas)},       {gg(Tara)}};
    // Appended before the loop below, so that the optional fields also get their empty start
    // value.
    if (expenseItems) d.fields += {{gg(Istraipsnis), 10}, {gg(Fondas), 10}, {gg(Istraipsnis2), 10}};
    for (const core::DictionaryField &field : d.fields)
        if (field.name != d.keyField) d.newValues[field.name] = QVariant();
    // Set after the loop, which would otherwise leave it null, the state fixGoodsGroupTara looks
    // for.
    d.newValues[gg(Tara)] = false;
    d.newValues[gg(Poz)] = QString();
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        // A code of blanks only counts as missing; focus then names the field at fault.
        if (m.text(gg(Lnr)).trimmed().isEmpty()) {
            core::ShowErrorByCode(6, QStringLiteral("grupės"));
            *focus = gg(Lnr);
            return false;
        }
        return true;
    };
    d.stamp = [](core::RowValues &row) { row[gg(Rezerv)] = QVariant(); };
    // One item carrying this group number is enough to block the delete, so a single key search on
    // LNr replaces a scan of the goods.
    d.deleteBlocked = [](const QString &folder, const QVariant &key) {
        db::Table goods(folder, gg(ddf::prekes::table_));
        goods.open(db::OpenMode::ReadOnly);
        goods.setIndexFields(gg(ddf::prekes::LNr));
        return goods.findKey({key.toLongLong()});
    };
    d.showKeyExists = [](const QVariant &) {
        core::prompter().message(core::MessageKind::Error, core::catalogueCaption(),
                                 QStringLiteral("Nepavyko išsaugoti. Buvo pasikartojančių grupių."));
    };
    d.proposeCode = [](const QString &folder) { return QVariant(nextGoodsGroupCode(folder)); };
    return d;
}

int nextGoodsGroupCode(const QString &folder) {
    return int(NextCodeAfterLast(folder, ddf::Lentyna::table_, ddf::Lentyna::Lnr));
}

void startGoodsGroupCopy(core::DictionaryCardModel &card) {
    // The new code is set after the copy has started, so that it replaces the key of the copied
    // group.
    card.startCopy();
    card.setValue(gg(ddf::Lentyna::Lnr), nextGoodsGroupCode(card.folder()));
}

QStringList goodsGroupKindTitles() {
    return {QStringLiteral("Ilgalaikis turtas"), QStringLiteral("Sandėliuojama"), QStringLiteral("Kitos"),
            QStringLiteral("Trumpalaikis turtas"), QStringLiteral("Delspinigiai")};
}

QString goodsGroupKindCode(int item) {
    // An item outside the table, such as -1 or 5, gives a null string, which tests as empty just
    // like the code of item 2.
    if (item < 0 || item >= int(std::size(kGroupKindCodes))) return QString();
    return QString::fromLatin1(kGroupKindCodes[item]);
}

// Blanks around the code are ignored but case counts: " S" gives 1, while "s", "X" and an empty
// text give 2. Converting that 2 back with goodsGroupKindCode gives an empty code, so an unknown
// code does not survive the round trip.
int goodsGroupKindItem(const QString &poz) {
    const QString code = poz.trimmed();
    for (int i = 0; i < int(std::size(kGroupKindCodes)); ++i)
        if (!code.isEmpty() && code == QLatin1String(kGroupKindCodes[i])) return i;
    return 2;
}

bool goodsGroupKindHasMethod(int item) { return item == 1; }

QStringList goodsGroupMethodTitles() {
    return {QStringLiteral("Nuolatinis FIFO"), QStringLiteral("FIFO,nurašant tik kiekius"),
            QStringLiteral("Periodinis FIFO"), QStringLiteral("Pagal kortelės savikaina")};
}

bool fixGoodsGroupTara(const QString &folder, int group) {
    using namespace ddf::Lentyna;
    db::Transaction tx;
    db::Table t(folder, gg(table_));
    t.open();
    // The search has to come first, because Tara is read from the record it finds. A missing group
    // or a Tara that already holds a value leaves before anything is written or committed.
    if (!t.findKey({group}) || !t.field(gg(Tara)).value().isNull()) return false;
    {
        // The inner block ends the guard's life before the commit, once the edit has been posted.
        db::EditGuard edit(t);
        t.field(gg(Tara)).setAsBoolean(false);
        t.field(gg(Rezerv)).clear();
        edit.post();
    }
    tx.commit();
    return true;
}

core::TextListLayout goodsGroupsPrintLayout() {
    core::TextListLayout l;
    l.title = QStringLiteral("Atsargų ir paslaugų grupės");
    l.titleX = 60;
    l.pageNumberX = 180;
    l.leftMarginMm = 20;
    l.frameWidthMm = 185;
    // The rules stand at the left edges of the columns after the first, so moving a column means
    // changing both lists.
    l.rules = {20, 110, 135, 160};
    l.columns = {{0, QStringLiteral("Kodas"), 5},
                 {20, QStringLiteral("Pavadinimas"), 45},
                 {110, QStringLiteral("Pard.pajamos"), 112},
                 {135, QStringLiteral("Pard.sąnaudos"), 137},
                 {160, QStringLiteral("Pirk.savik."), 162}};
    l.bottomMarginLines = 3;
    return l;
}

core::TextListRowSource goodsGroupsPrintRows(const QString &folder, const QString &order) {
    using namespace ddf::Lentyna;
    // Values meet the columns of goodsGroupsPrintLayout by position only: five fields for five
    // columns, in the same order.
    return core::tableTextRows(folder, gg(table_), order, {gg(Lnr), gg(LPav), gg(PardSa), gg(PardSvk), gg(PirkSa)});
}

QList<core::ListExportColumn> goodsGroupsExportColumns() {
    using K = core::ListExportColumn::Kind;
    return {{QStringLiteral("Kodas"), 10, K::Code},
            {QStringLiteral("Pavadinimas"), 35, K::Text},
            {QStringLiteral("Pardavimo pajamos"), 10, K::Code},
            {QStringLiteral("Pardavimo savikaina"), 10, K::Code},
            {QStringLiteral("Pirkimo savikaina"), 10, K::Code},
            {QStringLiteral("Požymis"), 10, K::Code},
            {QStringLiteral("Nur.metodas"), 10, K::Code}};
}

core::ListRowSource goodsGroupsExportRows(const QString &folder, const QString &order) {
    using namespace ddf::Lentyna;
    // The seven fields follow the order of goodsGroupsExportColumns; a column added there needs
    // its field at the same place here.
    return core::tableExportRows(folder, gg(table_), order,
                                 {gg(Lnr), gg(LPav), gg(PardSa), gg(PardSvk), gg(PirkSa), gg(Poz), gg(NurasMetodas)});
}

QString ExportGoodsGroups(const QString &folder, const QString &sheetName, const QString &order) {
    return core::ExportListToExcel(sheetName, QStringLiteral("GRP"), goodsGroupsExportColumns(),
                                   goodsGroupsExportRows(folder, order));
}

}  // namespace refdata

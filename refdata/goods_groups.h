// The goods groups lentyna.db: the description of their card (a new group is
// the last code + 1, a group with goods stays), the kinds of "Požymis", the
// empty "Tara" stored as false when a group is viewed, the printout and the
// export "GRP".
#pragma once

#include "core/dictionary/dictionary_card_model.h"
#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"

#include <QStringList>

namespace refdata {

// The edited fields; the expense items and the fund only with the setting
// IslaiduStraipsniai (hidden fields keep their stored values).
core::DictionaryDescription goodsGroupsDescription(bool expenseItems);
// The last code + 1; 1 for an empty table.
int nextGoodsGroupCode(const QString &folder);
// "Kopija": the shown group's values kept under the next free code.
void startGoodsGroupCopy(core::DictionaryCardModel &card);

// "Požymis": the items in the radio group's order and the Poz each stores.
QStringList goodsGroupKindTitles();
QString goodsGroupKindCode(int item);          // "Kitos" is empty
int goodsGroupKindItem(const QString &poz);    // unknown codes show as "Kitos"
bool goodsGroupKindHasMethod(int item);        // the method group shows for "Sandėliuojama" only
QStringList goodsGroupMethodTitles();          // NurasMetodas 1 to 4

// A group whose Tara is empty gets Tara = false (Rezerv cleared) at once, in
// its own transaction; true when it was written.
bool fixGoodsGroupTara(const QString &folder, int group);

core::TextListLayout goodsGroupsPrintLayout();
core::TextListRowSource goodsGroupsPrintRows(const QString &folder, const QString &order = QString());
QList<core::ListExportColumn> goodsGroupsExportColumns();
core::ListRowSource goodsGroupsExportRows(const QString &folder, const QString &order = QString());
QString ExportGoodsGroups(const QString &folder, const QString &sheetName, const QString &order = QString());

}  // namespace refdata

/*
 * Appends variable numbers to the labels of a menu and its submenus. Each run appends again, so a
 * menu is to be tagged once.
 */
#include "core/ui/word_export_menu.h"

#include "core/word_handover.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace core {
namespace {

void tagWordMenuItems(QMenu *menu, const QString &suffix) {
    for (QAction *item : menu->actions()) {
        if (QMenu *sub = item->menu()) tagWordMenuItems(sub, suffix);
        // Missing or non-numeric data converts to 0, which leaves the item as it is.
        const int tag = item->data().toInt();
        if (tag <= 0) continue;
        // The tip is taken before the text changes, so it holds the untagged label.
        if (item->statusTip().trimmed().isEmpty()) item->setStatusTip(item->text());
        item->setText(item->text() + QStringLiteral(" [") + QString::number(tag) + suffix + u']');
    }
}

void tagWordMenu(QMenu *menu, const QString &suffix) {
    if (!menu || !wordHandoverAvailable()) return;
    tagWordMenuItems(menu, suffix);
}

}  // namespace

void TagMenuItemsForWordExport(QMenu *menu) { tagWordMenu(menu, QString()); }

void TagMenuItemsForWordExportDetail(QMenu *menu) { tagWordMenu(menu, QStringLiteral("_1")); }

}  // namespace core

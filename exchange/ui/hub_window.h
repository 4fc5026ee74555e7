// The exchange hub TEksportas: the list of imports or exports (the mode is
// its caption); Enter or a double click opens the chosen item's window or runs
// the hub's own import or export.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

class QListWidget;

namespace exchange {

struct HubItem;

class TEksportas : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TEksportas(const QString &modeText, QWidget *parent = nullptr);

    QListWidget *list() const { return LBox; }
    bool exportMode() const;

    void LBoxDblClick();
    // Import item 1 and export items 1 and 2: the file dialog, then the load
    // or the dump of the selected item's group.
    void ChooseSystemDataFile(const HubItem &item);
    // Export item 1 group "s", item 2 group "sp"; no message when done.
    void ExportSystemData(const QString &group, const QString &file);
    // Replaces the tables the file names, then opens the database again.
    void ImportSystemData(const QString &file);
    // Import item 8: the RKeeper menu into the goods (FAKTURA/RKeeper_Adresas of the .pdb).
    void ImportRKeeperGoods();
    // Import items 18 and 30: the Velkora fixed-asset operations, older and newer form.
    void ImportFixedAssetOperations();
    void ImportFixedAssetOperationsNew();

    core::ToolbarState toolbarState() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("TEksportas"); }

    // The other-database choice's file dialog (tests answer it); empty
    // result: cancelled.
    std::function<QString()> chooseDatabase;
    // The system data file dialog (tests answer it); empty result: cancelled.
    std::function<QString(bool exportMode)> chooseSystemFile;
    // The Velkora file dialog (tests answer it); empty result: cancelled.
    std::function<QString()> chooseAssetFile;
    // The hub's own imports and exports, by the item's own action (set by the
    // module once they are built; unset: "not ready").
    std::function<void(TEksportas &, const HubItem &)> runOwn;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void openOtherDatabase(const HubItem &item);
    void importAssetOperations(bool newerForm);

    QListWidget *LBox = nullptr;
};

void registerHubWindow(core::FormRegistry &registry);

}  // namespace exchange

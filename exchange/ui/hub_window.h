// The exchange hub TEksportas: the list of imports or exports (the mode is
// its caption); Enter or a double click opens the chosen item's window or runs
// the hub's own import or export.
#pragma once

#include "core/ui/record_toolbar.h"

#include <QWidget>

#include <functional>

class QListWidget;

namespace core {
class FormRegistry;
}

namespace exchange {

struct HubItem;

class TEksportas : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TEksportas(const QString &modeText, QWidget *parent = nullptr);

    QListWidget *list() const { return LBox; }
    bool exportMode() const;

    void LBoxDblClick();

    core::ToolbarState toolbarState() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("TEksportas"); }

    // The other-database choice's file dialog (tests answer it); empty
    // result: cancelled.
    std::function<QString()> chooseDatabase;
    // The hub's own imports and exports, by the item's own action (set by the
    // module once they are built; unset: "not ready").
    std::function<void(TEksportas &, const HubItem &)> runOwn;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void openOtherDatabase(const HubItem &item);

    QListWidget *LBox = nullptr;
};

void registerHubWindow(core::FormRegistry &registry);

}  // namespace exchange

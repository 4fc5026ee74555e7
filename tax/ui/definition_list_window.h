// The definition list TFinRod of either family ("@@12" financial indicators,
// "@@22" user reports, as the menu's open request names): the definitions in
// code order; "Gerai" opens the chosen one in the viewer TFFinList, "Naujas"
// and "Kopija" make one under the next code and open it as new, "Pašalinti"
// deletes one with its line table.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "tax/definitions/definition_store.h"

#include <QWidget>

class QTableWidget;

namespace tax {

class TFinRod : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TFinRod(const core::OpenRequest &request, QWidget *parent = nullptr);

    DefinitionFamily family() const { return store_.family(); }
    QTableWidget *grid() const { return grid_; }
    // The code of the current row; null when the list is empty.
    QChar currentCode() const;
    void refresh();

    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("FinRod"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void openViewer(QChar code, bool isNew);
    void select(QChar code);

    DefinitionStore store_;
    QTableWidget *grid_;
};

}  // namespace tax

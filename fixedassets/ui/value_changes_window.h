// TfrmITVerte "Ilg. turto kortelių vertės keitimas": the value changes and the
// repair costs of the card chosen in the card grid or by its number.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace fixedassets {

class CardDetailRows;
class DetailGridView;

class TfrmITVerte : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmITVerte(const QString &folder, QWidget *parent = nullptr);
    ~TfrmITVerte() override;

    QLineEdit *numberEdit() const { return number_; }
    core::TDBSortGrid *cardGrid() const { return cards_; }
    DetailGridView *changesGrid() const { return changes_; }
    DetailGridView *repairsGrid() const { return repairs_; }
    QTabWidget *tabs() const { return tabs_; }
    QString currentCard() const;

    // Enter in the number edit: the card of exactly that number.
    void locateCard();

    void recordOk() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmITVerte"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void cardChanged();

    QString folder_;
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_ = nullptr;
    core::TDBSortGrid *cards_ = nullptr;
    QLineEdit *number_ = nullptr;
    QLabel *cardLabel_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    CardDetailRows *changeRows_ = nullptr;
    CardDetailRows *repairRows_ = nullptr;
    DetailGridView *changes_ = nullptr;
    DetailGridView *repairs_ = nullptr;
    QString shownCard_;
};

void registerValueChangesWindow(core::FormRegistry &registry);

}  // namespace fixedassets

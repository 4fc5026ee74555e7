// The list of currency revaluation documents "TfSkolValiutPersk": the
// documents of the side the active module serves (suppliers in the purchases
// module, else buyers); "Gerai", Enter or a double click open the current
// one in "TfKLientSkolVal", "Naujas" a new one.
#pragma once

#include "core/open_request.h"
#include "core/ui/record_toolbar.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMdiArea;

namespace payments {

class TfSkolValiutPersk : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfSkolValiutPersk(const QString &dataFolder, const QString &moduleName, QMdiArea *area = nullptr,
                      QWidget *parent = nullptr);
    ~TfSkolValiutPersk() override;

    int side() const { return side_; }
    core::TDBSortGrid *grid() const { return grid_; }
    int rowCount() const;

    void OpenDocument();
    void NewDocument();
    // Reads the list again (on activation).
    void reload();

    void recordOk() override { OpenDocument(); }
    void recordNew() override { NewDocument(); }
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfSkolValiutPersk"); }

    // Where the requests go; by default the window registry.
    std::function<void(const core::OpenRequest &)> opener;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void open(bool newDocument);

    int side_;
    QMdiArea *area_;
    std::unique_ptr<db::Table> table_;
    core::TDataSource *source_;
    core::TDBSortGrid *grid_;
};

void registerRevaluationListWindow(core::FormRegistry &registry);

}  // namespace payments

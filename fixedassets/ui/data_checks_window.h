// TfrmItPatikr "Patikrinimas": the data checks run by "Gerai", their
// protocol, the error list and its printout "Klaidų protokolas".
#pragma once

#include "core/page_description.h"
#include "core/ui/record_toolbar.h"
#include "fixedassets/data_checks.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

namespace fixedassets {

class TfrmItPatikr : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmItPatikr(const QString &folder, QWidget *parent = nullptr);

    QListWidget *protocolList() const { return protocol_; }
    QTableWidget *errorGrid() const { return errors_; }
    QCheckBox *sortedBox() const { return sorted_; }
    QLabel *pressLabel() const { return press_; }
    QTabWidget *pages() const { return pages_; }

    void RunChecks();
    // The printout; a PDF at pdfPath when given. The page description drawn.
    core::PageDescription PrintProtocol(const QString &pdfPath = QString());

    void recordOk() override { RunChecks(); }
    void recordPrint() override { PrintProtocol(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("frmItPatikr"); }

private:
    QString folder_;
    QTabWidget *pages_ = nullptr;
    QListWidget *protocol_ = nullptr;
    QLabel *press_ = nullptr;
    QTableWidget *errors_ = nullptr;
    QCheckBox *sorted_ = nullptr;
    DataCheckResult result_;
    bool ran_ = false;
};

// The printout of the error rows (A4 portrait).
core::PageDescription PrintCheckProtocol(const QList<CheckFinding> &rows, const QString &pdfPath);

void registerDataChecksWindow(core::FormRegistry &registry);

}  // namespace fixedassets

/*
 * Shows the open documents that OpenDocumentChooser finds for a client and hands the selected one
 * back to the window that asked. The constructor reads the request's payload, runs the search and
 * fills the grid; Enter or a double click then passes the row to the caller's target, and the
 * caller is told only if the document was taken. The grid's rows stand in the chooser's own order,
 * so a row number serves as the index into both.
 */
#include "payments/ui/document_chooser_window.h"

#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "documents/amounts.h"
#include "payments/open_requests.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payments {

TfPasDok::TfPasDok(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fPasDok"));
    setWindowTitle(QString::fromUtf8("Pasirinkti dokumentą"));
    auto *layout = new QVBoxLayout(this);
    DokumentGrid = new QTableWidget(this);
    DokumentGrid->setObjectName(QStringLiteral("DokumentGrid"));
    DokumentGrid->setColumnCount(5);
    DokumentGrid->setHorizontalHeaderLabels({QStringLiteral(" Faktūros Nr."), QStringLiteral("  Data"),
                                             QStringLiteral("Valiuta"), QStringLiteral(" SumaVal"),
                                             QStringLiteral("  Suma")});
    DokumentGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DokumentGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DokumentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DokumentGrid->installEventFilter(this);
    connect(DokumentGrid, &QTableWidget::cellDoubleClicked, this, [this] { TakeChosenDocument(); });
    layout->addWidget(DokumentGrid);
    // Held weakly: the caller can be closed while the chooser is up, and the pointer then turns
    // null.
    caller_ = request.PickTarget;
    const DocumentChooserRequest r = request.payloadOr<DocumentChooserRequest>();
    chooser_.ShowOpenDocuments(r.client, ChooserKind(r.kind), r.currency, r.date);
    fill();
    // The record commands wait while the chooser is up.
    core::SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0);
    resize(520, 300);
}

void TfPasDok::fill() {
    const QList<ChooserRow> &rows = chooser_.rows();
    DokumentGrid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ChooserRow &c = rows[i];
        const QStringList cells{c.number, c.date, c.sign, documents::amountText(c.inCurrency),
                                documents::amountText(c.base)};
        for (int j = 0; j < cells.size(); ++j) DokumentGrid->setItem(i, j, new QTableWidgetItem(cells[j]));
    }
    // The first row becomes current, so Enter works at once. With no rows currentRow stays -1 and
    // Enter merely closes the window.
    if (!rows.isEmpty()) DokumentGrid->selectRow(0);
}

void TfPasDok::TakeChosenDocument() {
    const int row = DokumentGrid->currentRow();
    auto *host = dynamic_cast<DocumentChooserHost *>(caller_.data());
    // The tests run left to right: a live caller, a selected row, then the transfer itself.
    // documentChosen runs only after the transfer returned true; in the other cases the window
    // closes with nothing handed over.
    if (host && row >= 0 && chooser_.TakeChosenDocument(row, host->documentChooserTarget())) host->documentChosen();
    core::closeWithFrame(this);
}

bool TfPasDok::eventFilter(QObject *o, QEvent *e) {
    if (o == DokumentGrid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TakeChosenDocument();
            // The key is consumed, as the window has just been told to close and the grid has no
            // more to do with it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            core::closeWithFrame(this);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerDocumentChooserWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kChooserWindowClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // Each request gets a window of its own, since the constructor reads
                              // the payload only once.
                              auto *w = new TfPasDok(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments

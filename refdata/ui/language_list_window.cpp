/*
 * Fills a table with the fixed languages and writes the code of the chosen row into the control
 * that asked for it. The registered form handler fetches the shared window from languageList() and
 * passes the request's target to showForControl(), which keeps it in target_. A double click,
 * Enter or Return then runs choose(), which hides the window instead of destroying it, so the
 * current row carries over to the next use.
 */
#include "refdata/ui/language_list_window.h"

#include "core/open_request.h"
#include "core/widgets/pick_list.h"
#include "refdata/languages.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace refdata {

LanguageListWindow::LanguageListWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TfKalba"));
    setWindowTitle(QStringLiteral("Kalba"));
    auto *layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(kLanguageCount, 4, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral(" Pavadinimas"),
                                      QStringLiteral("Koduotė"), QStringLiteral(" KeybDRV")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    const Language *all = languages();
    // The loop relies on languages() pointing to at least kLanguageCount entries.
    for (int i = 0; i < kLanguageCount; ++i) {
        const Language &l = all[i];
        const QString cells[] = {QString::number(l.code), QString::fromUtf8(l.name), QString::number(l.charset),
                                 QString::fromLatin1(l.keyboard)};
        for (int c = 0; c < 4; ++c) grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    grid_->resizeColumnsToContents();
    // With a row current from the start, Enter works before anything is clicked.
    grid_->setCurrentCell(0, 0);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    layout->addWidget(grid_);
    resize(420, 420);
}

void LanguageListWindow::showForControl(QWidget *control) {
    target_ = control;
    // The control is emptied before any choice, so leaving the list without choosing keeps it
    // blank.
    if (control) core::PutPickedValue(control, QString());
    show();
    raise();
    activateWindow();
    grid_->setFocus();
}

void LanguageListWindow::choose() {
    const int row = grid_->currentRow();
    if (row < 0) return;
    // target_ turns null if the control is destroyed while the list is open; the list then just
    // hides.
    if (target_) core::PutPickedValue(target_, grid_->item(row, 0)->text());
    hide();
}

bool LanguageListWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

LanguageListWindow &languageList() {
    static QPointer<LanguageListWindow> window;
    // The QPointer clears itself when the window is deleted, so a later call builds a new one.
    if (!window) {
        window = new LanguageListWindow;
        // Parentless and kept hidden between uses; it goes with the program.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(), &QObject::deleteLater);
    }
    return *window;
}

void registerLanguageListWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfKalba"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                              LanguageListWindow &w = languageList();
                              // A target that is not a widget casts to null, and the list opens
                              // with nothing to write to.
                              w.showForControl(qobject_cast<QWidget *>(r.PickTarget.data()));
                              return &w;
                          });
}

}  // namespace refdata

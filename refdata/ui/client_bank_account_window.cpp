/*
 * Shows one client's bank accounts in a grid with the main account in a field below, and puts the
 * chosen one into the widget that asked for it. load() fills the window and remembers the target;
 * a double click or Enter leads to choose(), which writes the value and hides the window. Because
 * the window is hidden and not destroyed, each reopening goes through load() again to replace the
 * client and the target. mainHasFocus_, kept by the event filter, decides which of the two sources
 * choose() reads.
 */
#include "refdata/ui/client_bank_account_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/widgets/pick_list.h"
#include "platform/db/db_types.h"
#include "refdata/client_bank_accounts.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace refdata {

TPoFPasBnk::TPoFPasBnk(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TPoFPasBnk"));
    setWindowTitle(QStringLiteral("Pasirinkti kliento banko sąskaitą"));
    auto *layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 4, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Bankas"), QStringLiteral("Pavadinimas"),
                                      QStringLiteral("Sąskaita"), QStringLiteral("Skolų sąsk.")});
    // Cells stay closed to editing, so a double click is free to mean the choice.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The filter sees Enter before the grid handles it itself.
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    layout->addWidget(grid_);
    auto *form = new QFormLayout;
    main_ = new QLineEdit(this);
    main_->setReadOnly(true);
    main_->installEventFilter(this);
    form->addRow(QStringLiteral("Pagrindinė A/S:"), main_);
    layout->addLayout(form);
    resize(560, 260);
}

void TPoFPasBnk::load(const core::OpenRequest &request) {
    // Replaced on each load. It becomes null when the request has no target or the target is not a
    // widget, and choose() then only hides the window.
    target_ = qobject_cast<QWidget *>(request.PickTarget.data());
    const int client = request.RecordKey.toInt();
    // Emptied before reading, so a failed read cannot leave the previous client's accounts on show
    // under the new target.
    grid_->setRowCount(0);
    main_->clear();
    try {
        const QString folder = core::session().dataFolder;
        const std::vector<ClientBankAccount> rows = clientBankAccounts(folder, client);
        // Sized only after the accounts were read: an error there leaves the grid empty, while one
        // from the main account leaves the rows in place and the field blank.
        grid_->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            const ClientBankAccount &a = rows[size_t(r)];
            const QString cells[] = {a.bank, a.bankName, a.account, a.debtAccount};
            for (int c = 0; c < 4; ++c) grid_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        main_->setText(clientMainAccount(folder, client));
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    // The first row is made current so that Enter works without first moving in the grid.
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
}

void TPoFPasBnk::reopen(const core::OpenRequest &request) { load(request); }

void TPoFPasBnk::choose() {
    auto *edit = qobject_cast<QLineEdit *>(target_.data());
    if (mainHasFocus_) {
        // The main account goes to any kind of target widget; a grid row is handed over only when
        // the target is a line edit.
        if (target_) core::PutPickedValue(target_, main_->text());
    } else if (grid_->rowCount() > 0 && edit && grid_->currentRow() >= 0) {
        // Column 2 is the account number. The item exists because load() fills all four cells of
        // each row.
        core::PutPickedValue(edit, grid_->item(grid_->currentRow(), 2)->text());
    }
    hide();
}

bool TPoFPasBnk::eventFilter(QObject *o, QEvent *e) {
    if (o == main_ && e->type() == QEvent::FocusIn) {
        mainHasFocus_ = true;
        // Delayed until the focus event is over, since the mouse click that gave the focus would
        // otherwise place the cursor and undo the selection.
        QTimer::singleShot(0, main_, [this] { main_->selectAll(); });
    } else if (o == main_ && e->type() == QEvent::FocusOut) {
        mainHasFocus_ = false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in this field means the main account, whatever the focus flag held before.
            if (o == main_) mainHasFocus_ = true;
            choose();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPoFPasBnk::keyPressEvent(QKeyEvent *e) {
    // Escape hides the window and leaves the target as it was.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TPoFPasBnk::changeEvent(QEvent *e) {
    // A pick window does not stay behind when the user goes elsewhere.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) hide();
    QWidget::changeEvent(e);
}

// Loads before showing, so the window first appears with its client already in it.
void registerClientBankAccountWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPoFPasBnk"), core::FormKind::F, [](const core::OpenRequest &request, QMdiArea *) -> QWidget * {
        // One for the program: the registry finds it alive afterwards and only shows it again.
        auto *w = new TPoFPasBnk;
        w->load(request);
        w->show();
        return w;
    });
}

}  // namespace refdata

/*
 * Lists the clients by bank account and keeps the code and name of the one picked. Opening fills
 * the grid from the client table; releasing Enter stores the current row's client and hides the
 * window, after which the caller reads the two values. The grid's model works on the open table,
 * so the model is cleared first wherever the table is dropped. One window serves every caller.
 */
#include "payments/ui/client_account_picker.h"

#include "core/messages.h"
#include "core/widgets/dictionary_kinds.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace payments {

TPasPirkSask::TPasPirkSask()
    : PickerWindowBase(QStringLiteral("PasPirkSask"), QStringLiteral("Pasirinkti")) {
    resize(600, 360);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_);
}

TPasPirkSask::~TPasPirkSask() {
    // table_ is destroyed before the base class and its model, so the model must let go of the
    // table here.
    model_->clear();
}

void TPasPirkSask::releaseData() {
    model_->clear();
    table_.reset();
}

void TPasPirkSask::fill() {
    model_->clear();
    table_.reset();
    try {
        table_ = std::make_unique<db::Table>(core::session().dataFolder, ddf::Pirktiek::table_);
        table_->open(db::OpenMode::ReadOnly);
        const db::TableDef &def = table_->def();
        const QString account = core::resolveFieldName(def, ddf::Pirktiek::Sasknr1);
        const QString bank = core::resolveFieldName(def, ddf::Pirktiek::Boadr);
        QString name = core::resolveFieldName(def, ddf::Pirktiek::TPav);
        // Where the name field is not found, the table's second field stands in; chooseCurrent
        // takes the name from the same column.
        if (name.isEmpty() && def.fields.size() > 1) name = def.fields[1].name;
        model_->setColumns({core::GridColumn{account, QStringLiteral("Atsisk.sąskaita")},
                            core::GridColumn{bank, QStringLiteral("Bankas")},
                            core::GridColumn{name, QStringLiteral("Pavadinimas")}});
        try {
            table_->setIndexFields(account);
        } catch (const db::DbError &e) {
            // No index on the account: the clients stay in code order.
            if (e.code() != db::ErrorCode::NoSuchIndex) throw;
        }
        // The client code is not a column of the grid; as an extra field it can still be read from
        // the chosen row.
        model_->setExtraFields({core::resolveFieldName(def, ddf::Pirktiek::Tpkodas)});
        model_->setTable(table_.get(), model_->columns());
    } catch (const db::DbError &e) {
        // After a failure the grid is empty and table_ is null, so chooseCurrent does nothing.
        model_->clear();
        table_.reset();
        core::ShowErrorByCode(0, e.message());
    }
}

bool TPasPirkSask::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Hiding on the press would let the release reach whichever window takes the focus next.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return true;  // chosen on release
        if (k->key() == Qt::Key_Escape ||
            (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier))) {
            // Only the code is emptied; the name keeps its earlier value, so the code tells
            // whether a client was chosen.
            pickedClient_.clear();
            hide();
            return true;
        }
    }
    if (o == grid_ && e->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TPasPirkSask::chooseCurrent() {
    const int row = currentRow();
    if (row < 0 || !table_) return;
    pickedClient_ =
        model_->text(row, core::resolveFieldName(table_->def(), ddf::Pirktiek::Tpkodas));
    pickedClientName_ = model_->text(row, model_->columns().value(2).field);
    hide();
}

TPasPirkSask &clientAccountPicker() {
    // QPointer turns null if the window is deleted, and the next call then makes a new one.
    static QPointer<TPasPirkSask> window;
    if (!window) {
        window = new TPasPirkSask;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(),
                         &QObject::deleteLater);
    }
    return *window;
}

void registerClientAccountPicker(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPasPirkSask"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *) -> QWidget * {
                              TPasPirkSask &w = clientAccountPicker();
                              w.open();
                              return &w;
                          });
}

}  // namespace payments

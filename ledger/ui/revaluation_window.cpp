/*
 * Shows one revaluation document and passes the user's commands to its RevaluationModel, which
 * holds the rows, date and confirmation state. Opening either loads an existing document or starts
 * a new one, and both paths end in showDocument, which redraws the whole window from the model.
 * For a new document, leaving the date field sets the date and computes the rows, asking for rates
 * through a dialog. Confirming needs the tick box, and the window writes to the shared record
 * toolbar only while its own frame is the active one.
 */
#include "ledger/ui/revaluation_window.h"

#include "ledger/open_requests.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/session_state.h"
#include "core/ui/currency_dialog.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "ledger/revaluation.h"
#include "ledger/ui/revaluation_print.h"
#include "ledger/ui/turnover_rebuild_commands.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The rate of the date; a missing one is asked in the rate window.
RevaluationRateSource revalAskingRates() {
    // GetRate runs the dialog and the outcome is then read from the shared currency state, so the
    // two steps cannot be swapped.
    return [](int code, const QString &date) {
        core::TValiutDlg dialog;
        dialog.GetRate(code, date, true);
        return revaluationRateFromState(core::currencyState().RateKnown);
    };
}

QString revalSideCaption(int side) {
    return side == kRevaluationSuppliers ? QStringLiteral("Tiekėjų skolų valiuta perskaičiavimas")
                                         : QStringLiteral("Pirkėjų skolų valiuta perskaičiavimas");
}

}  // namespace

TfKLientSkolVal::TfKLientSkolVal(const core::OpenRequest &request, const QString &dataFolder,
                                 const QString &workFolder, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fKLientSkolVal"));
    const RevaluationRequest values = request.payloadOr<RevaluationRequest>();
    // Only the suppliers value selects suppliers; a request without a payload, or with another
    // side, becomes a buyers document.
    const int side = values.RevaluationSide == kRevaluationSuppliers ? kRevaluationSuppliers : kRevaluationBuyers;
    model_ = std::make_unique<RevaluationModel>(side, dataFolder, workFolder);
    // Has to be in place before the first compute, which is when the model needs rates.
    model_->setRateSource(revalAskingRates());
    caption_ = values.RevaluationCaption.isEmpty() ? revalSideCaption(side) : values.RevaluationCaption;
    setWindowTitle(caption_);

    editNumeris_ = new QLineEdit(this);
    editNumeris_->setReadOnly(true);
    editData_ = new QLineEdit(this);
    // Lets eventFilter see both the loss of focus and Enter in the date field.
    editData_->installEventFilter(this);
    cbPatvirtinti_ = new QCheckBox(QStringLiteral("Pa&tvirtinti"), this);
    grid_ = new QTableWidget(this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    labelTotals_ = new QLabel(this);
    labelTotals_->setFont(QFont(QStringLiteral("Monospace")));
    btnDeleteRow_ = new QPushButton(QStringLiteral("Pašalinti dokumento eilutę"), this);
    btnExcel_ = new QPushButton(QStringLiteral("Ataskaitą į EXCEL"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Numeris"), this));
    top->addWidget(editNumeris_);
    top->addWidget(new QLabel(QStringLiteral("Data"), this));
    top->addWidget(editData_);
    top->addWidget(cbPatvirtinti_);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(labelTotals_);
    bottom->addStretch();
    bottom->addWidget(btnDeleteRow_);
    bottom->addWidget(btnExcel_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);

    // The tick alone decides whether a new document can be confirmed, so the toolbar is refreshed
    // at each toggle.
    connect(cbPatvirtinti_, &QCheckBox::toggled, this, [this] { updateToolbar(); });
    connect(btnDeleteRow_, &QPushButton::clicked, this, [this] { ButtonPasalintiClick(); });
    connect(btnExcel_, &QPushButton::clicked, this, [this] { ButtonExcelClick(); });
    // Comes last because it fills the widgets and uses the model created above.
    reopen(request);
}

TfKLientSkolVal::~TfKLientSkolVal() = default;

// Also runs on a window that is already open. The side is fixed by the constructor and is not
// taken from the request here; only the caption and the document change.
void TfKLientSkolVal::reopen(const core::OpenRequest &request) {
    const QString caption = request.payloadOr<RevaluationRequest>().RevaluationCaption;
    // A request without a caption keeps the current one.
    if (!caption.isEmpty()) caption_ = caption;
    setWindowTitle(caption_);
    // The conditions are tested left to right, so the model tries to open only a positive number
    // that was not asked for as new. A failed open falls back to a new document.
    if (request.NewRecordRequested || request.DocumentToOpen <= 0 || !model_->open(request.DocumentToOpen)) {
        recordNew();
        return;
    }
    showDocument();
}

// Redraws everything from the model, so it is called after each operation that changes the
// document. The date, the tick box and row deletion are available only while the document is new.
void TfKLientSkolVal::showDocument() {
    const bool isNew = model_->isNew();
    editNumeris_->setText(QString::number(model_->number()));
    editData_->setText(model_->date());
    editData_->setReadOnly(!isNew);
    cbPatvirtinti_->setEnabled(isNew);
    // For a new document the box is left as the user set it, so a recompute or a row deletion does
    // not lose the tick. recordNew clears it itself.
    if (!isNew)
        cbPatvirtinti_->setChecked(model_->confirmed());
    btnDeleteRow_->setVisible(isNew);
    // The columns titled by field name only are headed with words; "Tfaktnr"
    // is the window's own title.
    static const char *const titles[] = {"Tpkodas", "Data", "Tfaktnr", "Valiuta", "Suma valiuta", "Vkursas1",
                                         "Suma1 ", "Vkursas2", "Suma2 ", "Sąskaita", "Skirtumas", "MokejimoNr",
                                         "Pkodas", "Istraipsnis", "Projektas", "Objektas"};
    const QString base = core::companySettings().currencySign;
    grid_->clear();
    grid_->setColumnCount(16);
    QStringList headers;
    for (int c = 0; c < 16; ++c) {
        const QString title = QString::fromUtf8(titles[c]);
        // Columns 6 and 8 hold base currency amounts and get the currency sign after their title;
        // with the sign "EUR" and an unchanged caption, "Suma1 " becomes "Suma1 EUR".
        headers << (c == 2 ? title : core::FieldCaption(title)) + (c == 6 || c == 8 ? base : QString());
    }
    grid_->setHorizontalHeaderLabels(headers);
    const auto &rows = model_->rows();
    grid_->setRowCount(int(rows.size()));
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    const auto rate = [](double v) { return QString::number(v, 'f', 12); };
    for (int i = 0; i < int(rows.size()); ++i) {
        const RevaluationRow &r = rows[size_t(i)];
        // The order must match the titles array above. A zero in the payment number, Pkodas,
        // Projektas or Objektas is shown as an empty cell, while a zero client code is shown as 0.
        const QStringList texts{QString::number(r.Tpkodas), r.Data, r.Tfaktnr, r.Valiuta, money(r.VSuma),
                                rate(r.Vkursas1), money(r.SumaLt1), rate(r.Vkursas2), money(r.SumaLt2), r.KursoSask,
                                money(r.KursoPasikeit), r.MokejimoNr ? QString::number(r.MokejimoNr) : QString(),
                                r.Pkodas ? QString::number(r.Pkodas) : QString(), r.Istraipsnis,
                                r.Projektas ? QString::number(r.Projektas) : QString(),
                                r.Objektas ? QString::number(r.Objektas) : QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            // Columns 4 to 10 are amounts and rates, except 9, which is the account and stays left
            // aligned.
            if (c >= 4 && c <= 10 && c != 9)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
    }
    grid_->resizeColumnsToContents();
    if (!rows.empty())
        grid_->selectRow(0);
    labelTotals_->setText(model_->totalsLine());
    updateToolbar();
}

void TfKLientSkolVal::compute() {
    // This object lives only for the call, so the model's pointer to it is cleared before
    // returning.
    core::ProgressWindowProgress progress;
    model_->setProgress(&progress);
    model_->compute();
    model_->setProgress(nullptr);
    showDocument();
}

bool TfKLientSkolVal::eventFilter(QObject *o, QEvent *e) {
    if (o == editData_ && core::leavesField(e, o))
        EditDataExit();
    if (o == editData_ && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Handled before the focus moves, so the rows are computed and the date text is
            // settled when the next field is entered. Returning true keeps Enter from reaching the
            // field.
            EditDataExit();
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfKLientSkolVal::EditDataExit() {
    if (!model_->isNew())
        return;
    // setDate stands first so that it runs even when the flag is already set. On a fresh document
    // with the date left as it was, setDate reports no change but dateChanged_ is true, so the
    // rows are computed once; leaving the field again unchanged does nothing.
    if (model_->setDate(editData_->text()) || dateChanged_) {
        dateChanged_ = false;
        compute();
    }
    // Shows the date the model holds, which replaces typed text that it did not take over.
    editData_->setText(model_->date());
}

void TfKLientSkolVal::ButtonPasalintiClick() {
    // The grid row serves directly as the model's row index, which holds because showDocument
    // fills the grid in model order. Without a current row this is -1.
    const int row = grid_->currentRow();
    if (model_->deleteRow(row))
        showDocument();
}

void TfKLientSkolVal::ButtonExcelClick() { model_->exportToExcel(); }

void TfKLientSkolVal::recordOk() {
    // Any result other than Confirmed leaves the window as it is. After success the redraw picks
    // up the model's new state and locks the fields if the document is no longer new.
    if (model_->confirm(cbPatvirtinti_->isChecked()) == RevaluationModel::ConfirmResult::Confirmed)
        showDocument();
}

void TfKLientSkolVal::recordNew() {
    model_->newDocument();
    // Cleared here because showDocument does not touch the box of a new document, and a tick from
    // the previous one would carry over.
    cbPatvirtinti_->setChecked(false);
    // The first leaving of the date computes the rows.
    dateChanged_ = true;
    showDocument();
    editData_->setFocus();
}

void TfKLientSkolVal::recordDelete() {
    // Only a document without rows is deleted here; its settlements go with
    // the deletion of their operations.
    if (!model_->rows().empty())
        return;
    if (!model_->deleteDocument())
        return;
    recordCancel();
}

void TfKLientSkolVal::recordPrint() { PrintRevaluation(*model_, caption_); }

void TfKLientSkolVal::recordCancel() {
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfKLientSkolVal::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    a[core::ActionPasalinti] = model_->rows().empty();
    return a;
}

// "Gerai" needs both a new document and the tick. "Pašalinti" follows the current row count, so it
// changes when rows are computed or removed.
core::ToolbarState TfKLientSkolVal::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = model_->isNew() && cbPatvirtinti_->isChecked() ? 1 : 0;
    s[core::ActionNaujas] = s[core::ActionSpausdinti] = s[core::ActionNutraukti] = 1;
    s[core::ActionPasalinti] = model_->rows().empty() ? 1 : 0;
    return s;
}

void TfKLientSkolVal::updateToolbar() {
    core::RecordToolbar *toolbar = core::RecordToolbar::instance();
    if (!toolbar || !toolbar->area())
        return;
    // The toolbar is shared by the record windows; without this test a background window would
    // overwrite the state of the active one.
    if (toolbar->area()->activeSubWindow() != parentWidget())
        return;
    toolbar->setState(toolbarState());
}

void registerRevaluationWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfKLientSkolVal"), core::FormKind::F,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              auto *w = new TfKLientSkolVal(request, core::session().dataFolder,
                                                            core::session().workFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger

/*
 * Proposes rent invoices for a period, lets the user mark which ones to keep, and writes them. Two
 * table models read one shared RentInvoiceForming object by reference: the first lists the
 * invoices, the second shows the lines of the invoice that is current in the first. Text typed in
 * the parameter fields goes to that object, focus entering the upper grid runs the fill, and the
 * OK action writes the result. The models hold no copies, so refreshList has to reset them after
 * the invoice list is filled or shortened.
 */
#include "rent/ui/invoice_forming_window.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "rent/distribution_output.h"
#include "rent/invoice_forming.h"
#include "rent/rent_tariffs.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace rent {

namespace {

const QString kFormingCaption = QStringLiteral("Pardavimo faktūrų už nuomos paslaugas formavimas");
// Two decimals with a point whatever the locale, so 1234.5 becomes "1234.50".
QString formMoney(double v) { return QString::number(v, 'f', 2); }

}  // namespace

// The proposed invoices: Numeris, Data, Klientas, Pavadinimas, Suma, Pažym.
class ProposedInvoicesModel : public QAbstractTableModel {
public:
    ProposedInvoicesModel(RentInvoiceForming &m, QObject *parent) : QAbstractTableModel(parent), m_(m) {}
    // A valid parent gives 0 because the table is flat: no row has child rows.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_.invoices().size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 6; }
    // The section number indexes the array directly, so titles must stay in step with columnCount.
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Numeris", "Data", "Klientas", "Pavadinimas", "Suma", "Pažym."};
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return QString::fromUtf8(titles[s]);
        return {};
    }
    // Only the mark column can be changed by the user. No cell gets the editable flag, so the view
    // opens no text editor.
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == 5) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // The mark column is answered first and only for its check state, so it shows a box with no
    // text beside it. Of the rest, the date and the name keep the default alignment and the others
    // go to the right.
    QVariant data(const QModelIndex &i, int role) const override {
        const ProposedInvoice &inv = m_.invoices().at(i.row());
        if (i.column() == 5) return role == Qt::CheckStateRole ? QVariant(inv.Tvirtinti ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::TextAlignmentRole && i.column() != 3 && i.column() != 1) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return inv.Faktnr;
        case 1: return inv.Faktd;
        case 2: return inv.TpKodas;
        case 3: return inv.Tpav;
        default: return formMoney(inv.Suma);
        }
    }
    // Takes nothing but a check state for the mark column. Only Qt::Checked counts as marked; any
    // other value unmarks the invoice. Both a click on the box and the Space key handled in
    // eventFilter end up here.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (i.column() != 5 || role != Qt::CheckStateRole) return false;
        m_.setSelected(i.row(), value.toInt() == Qt::Checked);
        emit dataChanged(i, i);
        // Runs after setSelected, so that the totals are read with the new mark already in them.
        if (changed) changed();
        return true;
    }
    // The invoices change outside this model, so by the time of this call the new list is already
    // in place. Attached views drop their current row and selection.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // The class has no Q_OBJECT and cannot declare a signal of its own, so this callback does that
    // work. It may be left empty.
    std::function<void()> changed;

private:
    RentInvoiceForming &m_;
};

// The current invoice's lines: Kodas, Pavadinimas, Mvnt, Kiekis, Tarifas, Suma, PVM.
class ProposedLinesModel : public QAbstractTableModel {
public:
    ProposedLinesModel(RentInvoiceForming &m, QObject *parent) : QAbstractTableModel(parent), m_(m) {}
    // Gives no rows when no invoice is chosen, and also when row_ has fallen past the end of a
    // shortened list: with row_ at 7 and five invoices left the answer is 0.
    int rowCount(const QModelIndex &p = {}) const override {
        return p.isValid() || row_ < 0 || row_ >= m_.invoices().size() ? 0 : int(m_.invoices().at(row_).lines.size());
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 7; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Kodas", "Pavadinimas", "Mvnt", "Kiekis", "Tarifas", "Suma", "PVM"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return QString::fromUtf8(titles[s]);
        return {};
    }
    // Reads row_ without checking it and relies on rowCount, which reports no rows, and so no
    // cells to ask for, when row_ is unusable.
    QVariant data(const QModelIndex &i, int role) const override {
        if (role == Qt::TextAlignmentRole && i.column() != 1 && i.column() != 2) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        const ProposedLine &l = m_.invoices().at(row_).lines.at(i.row());
        const core::CompanySettings &cs = core::companySettings();
        switch (i.column()) {
        case 0: return l.PrKodas;
        case 1: return l.Pava;
        case 2: return l.Mvnt;
        // Quantity and tariff follow the company's own number masks, while the sum below has two
        // fixed decimals.
        case 3: return maskedNumber(l.Kiekis, cs.quantityFormat, 0);
        case 4: return maskedNumber(l.Tarifas, cs.salePriceFormat, 0);
        case 5: return formMoney(l.Suma);
        default: return l.PVMkodas;
        }
    }
    // Keeps a position, not the invoice itself, so it must be called again when the list changes
    // as well as when the current row moves. Passing -1 empties the table.
    void show(int row) {
        beginResetModel();
        row_ = row;
        endResetModel();
    }

private:
    RentInvoiceForming &m_;
    int row_ = -1;
};

// The forming object is made before any widget, because the fields take their starting texts from
// it and both table models bind to it.
TfNuomFaktForm::TfNuomFaktForm(const QString &dataFolder, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<RentInvoiceForming>(dataFolder)) {
    setObjectName(QStringLiteral("TfNuomFaktForm"));
    setWindowTitle(kFormingCaption);
    // Closing destroys the window together with the proposal it owns, so pointers to either are
    // dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // The filter lets eventFilter turn Enter, Escape and the up and down arrows into moves
        // between fields.
        e->installEventFilter(this);
        return e;
    };
    EditData = edit("EditData");
    EditPadalinys = edit("EditPadalinys");
    EditFaktData = edit("EditFaktData");
    EditNr = edit("EditNr");
    EditData->setText(model_->periodText());
    EditFaktData->setText(model_->invoiceDateText());
    EditNr->setText(model_->firstNumberText());
    auto *params = new QGridLayout;
    params->addWidget(new QLabel(QStringLiteral("Už laikotarpį"), this), 0, 0);
    params->addWidget(EditData, 0, 1);
    params->addWidget(new QLabel(QStringLiteral("Padalinys"), this), 0, 2);
    params->addWidget(EditPadalinys, 0, 3);
    params->addWidget(new QLabel(QStringLiteral("Faktūrų data"), this), 1, 0);
    params->addWidget(EditFaktData, 1, 1);
    params->addWidget(new QLabel(QStringLiteral("Pirmas numeris"), this), 1, 2);
    params->addWidget(EditNr, 1, 3);

    invoices_ = new ProposedInvoicesModel(*model_, this);
    invoices_->changed = [this] { ShowTotals(); };
    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    SMDBGrid1->setModel(invoices_);
    SMDBGrid1->verticalHeader()->hide();
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 6; ++c) SMDBGrid1->setColumnWidth(c, c == 3 ? 220 : c == 1 ? 90 : 72);
    SMDBGrid1->installEventFilter(this);
    // Has to follow setModel, which gives the view a new selection model. Moving between columns
    // of one row does not fire this signal.
    connect(SMDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrentInvoice(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *general = new QWidget;
    auto *g = new QGridLayout(general);
    auto total = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        // Without focus these boxes are passed over when Enter or Tab walks through the window.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    Edit1 = total("Edit1");
    Edit2 = total("Edit2");
    Edit3 = total("Edit3");
    Edit4 = total("Edit4");
    const QString captions[] = {QStringLiteral("Iš viso:"), QStringLiteral("PVM suma:"), QStringLiteral("Bendra suma:"),
                                QStringLiteral("Faktūrų skaičius:")};
    QLineEdit *totals[] = {Edit1, Edit2, Edit3, Edit4};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(captions[i]), i, 0);
        g->addWidget(totals[i], i, 1);
    }
    sbXLS = new QPushButton(QStringLiteral("Excel"));
    sbXLS->setObjectName(QStringLiteral("sbXLS"));
    sbXLS->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // A click leaves the focus where it was, so using the buttons does not make the grid lose and
    // regain it.
    sbXLS->setFocusPolicy(Qt::NoFocus);
    PerNumeruotiButton = new QPushButton(QStringLiteral("Pašalinti nepažymėtas ir pernumeruoti"));
    PerNumeruotiButton->setObjectName(QStringLiteral("PerNumeruotiButton"));
    PerNumeruotiButton->setFocusPolicy(Qt::NoFocus);
    g->addWidget(sbXLS, 0, 2);
    g->addWidget(PerNumeruotiButton, 1, 2);
    g->setColumnStretch(3, 1);
    PageControl1->addTab(general, QStringLiteral("Bendra informacija"));

    auto *content = new QWidget;
    auto *cv = new QVBoxLayout(content);
    lines_ = new ProposedLinesModel(*model_, this);
    DBGrid1 = new QTableView(content);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(lines_);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumnWidth(1, 180);
    for (int c : {0, 2, 6}) DBGrid1->setColumnWidth(c, 60);
    cv->addWidget(DBGrid1, 1);
    auto *sums = new QHBoxLayout;
    LabelSuma = new QLabel(content);
    LabelPVM = new QLabel(content);
    LabelBsuma = new QLabel(content);
    for (QLabel *l : {LabelSuma, LabelPVM, LabelBsuma}) sums->addWidget(l);
    sums->addStretch();
    cv->addLayout(sums);
    PageControl1->addTab(content, QStringLiteral("Faktūros turinys"));

    auto *v = new QVBoxLayout(this);
    v->addLayout(params);
    auto *source = new QLabel(TenantsSourceText(), this);
    source->setObjectName(QStringLiteral("LabelNuomininkai"));
    source->setWordWrap(true);
    v->addWidget(source);
    v->addWidget(SMDBGrid1, 1);
    v->addWidget(PageControl1);
    resize(760, 560);

    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    connect(PerNumeruotiButton, &QPushButton::clicked, this, [this] { PerNumeruotiButtonClick(); });
    // textEdited fires for typing only, not for setText, so code that fills the field has to tell
    // the model itself, as eventFilter does after a pick.
    connect(EditPadalinys, &QLineEdit::textEdited, this, [this](const QString &t) { model_->setDepartmentText(t); });
    connect(EditNr, &QLineEdit::textEdited, this, [this](const QString &t) { model_->setFirstNumberText(t); });
    // Passed on when the field is left, not at each key, and then read back so that the field
    // shows the period as the model holds it.
    connect(EditData, &QLineEdit::editingFinished, this, [this] {
        model_->setPeriodText(EditData->text());
        EditData->setText(model_->periodText());
    });
    connect(EditFaktData, &QLineEdit::editingFinished, this, [this] {
        // Merely passing through the field leaves the model untouched.
        if (EditFaktData->text() == model_->invoiceDateText()) return;
        model_->setInvoiceDateText(EditFaktData->text());
        EditFaktData->setText(model_->invoiceDateText());
    });
    ShowTotals();
    // The start is in a field and not in the grid, since focus on the grid would begin the fill at
    // once.
    EditData->setFocus();
}

// Defined here, where RentInvoiceForming is a complete type; unique_ptr needs that to delete it,
// and the header only declares the name.
TfNuomFaktForm::~TfNuomFaktForm() = default;

// Covers the marked invoices only. The third box is added up here: a sum of 100.00 and VAT of
// 21.00 show as 121.00, padded with spaces on the left to 14 characters.
void TfNuomFaktForm::ShowTotals() {
    Edit1->setText(formMoney(model_->selectedSum()).rightJustified(14, u' '));
    Edit2->setText(formMoney(model_->selectedVat()).rightJustified(14, u' '));
    Edit3->setText(formMoney(model_->selectedSum() + model_->selectedVat()).rightJustified(14, u' '));
    Edit4->setText(QString::number(model_->selectedCount()).rightJustified(6, u' '));
}

// The lines table is switched first, also to -1, so that it empties together with the labels when
// there is no current invoice.
void TfNuomFaktForm::showCurrentInvoice() {
    const int row = SMDBGrid1->currentIndex().isValid() ? SMDBGrid1->currentIndex().row() : -1;
    lines_->show(row);
    if (row < 0 || row >= model_->invoices().size()) {
        for (QLabel *l : {LabelSuma, LabelPVM, LabelBsuma}) l->clear();
        return;
    }
    const ProposedInvoice &inv = model_->invoices().at(row);
    LabelSuma->setText(QStringLiteral("Iš viso ") + formMoney(inv.Suma));
    LabelPVM->setText(QStringLiteral("PVM ") + formMoney(inv.PVMsuma));
    LabelBsuma->setText(QStringLiteral("Bendra suma ") + formMoney(inv.Bsuma()));
}

// The reset comes first so that the index is taken from the new rows. It clears the current row
// without a signal, hence the direct call to showCurrentInvoice, which an empty list depends on.
// OK is enabled by the presence of invoices, even if none is marked.
void TfNuomFaktForm::refreshList() {
    invoices_->reset();
    if (invoices_->rowCount() > 0) SMDBGrid1->setCurrentIndex(invoices_->index(0, 5));
    showCurrentInvoice();
    ShowTotals();
    core::EnableOkAction(!model_->invoices().isEmpty());
}

// Runs the fill once: later entries return at the first test, so the user's marks are not lost by
// leaving the grid and coming back.
void TfNuomFaktForm::SMDBGrid1Enter() {
    if (model_->filled() || filling_) return;
    filling_ = true;
    // The edits as they stand: a field left by a click on the grid counts.
    model_->setDepartmentText(EditPadalinys->text());
    // The period and invoice date are not repeated here, as leaving those fields already hands
    // their text over through editingFinished.
    model_->setFirstNumberText(EditNr->text());
    core::ProgressWindowProgress progress;
    const bool done = model_->Fill(&progress);
    // Also runs after a fill that did not finish, so the grids match whatever the model now holds.
    refreshList();
    // The progress window took the focus; a fill cut short or refused is not
    // run again by giving it back.
    window()->activateWindow();
    // filling_ is still set here, so the focus event this causes returns at once. If the fill
    // failed and left nothing filled, the user goes back to the department field and can try again
    // by entering the grid.
    if (done) SMDBGrid1->setFocus();
    else if (!model_->filled()) EditPadalinys->setFocus();
    filling_ = false;
}

// Removal shifts the rows, so the lists are rebuilt and the first remaining invoice becomes
// current.
void TfNuomFaktForm::PerNumeruotiButtonClick() {
    model_->RemoveUnselectedAndRenumber();
    refreshList();
}

// Exports the proposal as it stands in the model. The button's connection drops the returned text;
// it is there for direct callers.
QString TfNuomFaktForm::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("NuomFakt"));
    fillInvoiceFormingSheet(book.activeSheet(), *model_, kFormingCaption);
    // Written and opened: there is no workbook left open in a running program here.
    return core::FinishExcel(book, QStringLiteral("NuomFakt"));
}

// The window closes only when WriteInvoices reports success; otherwise the proposal and its marks
// stay on screen.
void TfNuomFaktForm::recordOk() {
    if (model_->invoices().isEmpty()) return;
    core::ProgressWindowProgress progress;
    if (model_->WriteInvoices(&progress)) core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfNuomFaktForm::offeredActions() const {
    return core::offeredOnly({core::ActionGerai});
}

core::ToolbarState TfNuomFaktForm::toolbarState() const {
    core::ToolbarState s = core::availableOnly({});
    // The same condition as in refreshList, so the toolbar gets one answer whether it asks or is
    // told.
    s[core::ActionGerai] = model_->invoices().isEmpty() ? 0 : 1;
    return s;
}

// Sees events before the fields and the grid do. Returning true consumes the key, and false lets
// the widget handle it as usual.
bool TfNuomFaktForm::eventFilter(QObject *o, QEvent *e) {
    if (o == SMDBGrid1 && e->type() == QEvent::FocusIn) {
        SMDBGrid1Enter();
        return QWidget::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // Tested before the moving keys below, so a key taken by the pick list does not also change
    // the field.
    if (o == EditPadalinys && core::PickOnKey(16, EditPadalinys, k)) {
        model_->setDepartmentText(EditPadalinys->text());
        return true;
    }
    if (o == SMDBGrid1 && k->key() == Qt::Key_Space) {
        const QModelIndex i = SMDBGrid1->currentIndex();
        if (i.isValid()) {
            // The index is built for the mark column, so Space toggles the invoice from whichever
            // column is current.
            const QModelIndex mark = invoices_->index(i.row(), 5);
            invoices_->setData(mark, mark.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                               Qt::CheckStateRole);
        }
        return true;
    }
    // Limited to line edits, so the arrows still move between rows in the grid. Enter in EditNr
    // steps on to the grid and thereby starts the fill.
    if (qobject_cast<QLineEdit *>(o)) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            focusNextPrevChild(true);
            return true;
        }
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
            focusNextPrevChild(false);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Each opening makes a new window with its own proposal; the request itself is not used.
void registerInvoiceFormingWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfNuomFaktForm"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfNuomFaktForm(core::session().dataFolder);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace rent

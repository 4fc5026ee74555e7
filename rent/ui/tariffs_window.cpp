/*
 * Lets the user edit, recalculate, print and export the tenant rows of one department. The window
 * owns a RentTariffs object and everything works on it: the grid writes accepted cells straight
 * into it through TariffRowsModel, whose changed callback then refreshes the totals and the OK
 * action. Leaving the department field hands its text to that object, after which the name, rows
 * and totals are reread. Edits stay in memory until SaveTariffs() runs, either from OK or from a
 * Yes to the question on closing.
 */
#include "rent/ui/tariffs_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "rent/distribution_output.h"
#include "rent/rent_tariffs.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace rent {

namespace {

// Fixed notation with a decimal point whatever the locale: 12.5 gives "12.50".
QString amount(double v) { return QString::number(v, 'f', 2); }
// "0.00" padded on the left to 11 characters.
QString paddedArea(double v) { return amount(v).rightJustified(11, u' '); }

// Reads a number typed with a comma or a point, so "12,5" gives 12.5, while "1,234.5" becomes
// "1.234.5" and is refused. Blank text counts as valid but leaves *out untouched, so the caller
// must set a starting value first.
bool numberOf(const QString &text, double *out) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) *out = v;
    return ok || t.isEmpty();
}

}  // namespace

// The rows of pKlientTarifai as the grid shows them: Plotas and both shares editable.
class TariffRowsModel : public QAbstractTableModel {
public:
    // Keeps a reference and no rows of its own, so an edit in the grid lands directly in the
    // caller's RentTariffs.
    explicit TariffRowsModel(RentTariffs &m, QObject *parent) : QAbstractTableModel(parent), m_(m) {}
    // A valid parent means a cell, and cells of a flat table have no children, hence 0.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_.rows().size()); }
    // Column positions 0 to 5 are also written out in headerData(), data(), setData() and the
    // window's Enter handling; change them together.
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 6; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Klientas", "Pavadinimas", "Sutartis", "Plotas", "Tarifas1", "Tarifas2"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole) return QString::fromLatin1(titles[s]);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Columns 3 to 5 are Plotas, Tarifas1 and Tarifas2; setData() refuses the others by the
        // same limit.
        if (i.column() >= 3) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override {
        if (role == Qt::TextAlignmentRole && i.column() != 1) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const TariffRow &r = m_.rows().at(i.row());
        const int dec = m_.priceDecimals();
        switch (i.column()) {
        case 0: return r.Kodas;
        case 1: return r.Pavadinimas;
        case 2: return r.Sutartis;
        // Numbers go out as text for editing too, so the view's default editor is a plain line
        // edit. A double would bring up a spin box, and the typed text would not reach numberOf()
        // as it stands.
        case 3: return amount(r.Plotas);
        case 4: return QString::number(r.Tarifas1, 'f', dec);
        default: return QString::number(r.Tarifas2, 'f', dec);
        }
    }
    // Parses before storing: on a bad number the user gets a message, false is returned and the
    // row keeps its old value.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (role != Qt::EditRole || i.column() < 3) return false;
        // The starting 0 is what a cleared cell stores, because numberOf() accepts blank text
        // without writing a value.
        double v = 0;
        if (!numberOf(value.toString(), &v)) {
            core::ShowErrorByCode(0, QStringLiteral("Klaidingas skaičius: ") + value.toString());
            return false;
        }
        if (i.column() == 3) m_.setPlotas(i.row(), v);
        else if (i.column() == 4) m_.setTarifas1(i.row(), v);
        else { m_.setTarifas2(i.row(), v); }
        // Reports the whole row, so the view rereads the neighbours of the edited cell as well.
        emit dataChanged(index(i.row(), 0), index(i.row(), 5));
        if (changed) changed();
        return true;
    }
    // Called once the rows have been replaced in RentTariffs, which does not notify this model. A
    // reset makes the view drop its current cell, so the caller has to choose one again.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // Runs after an accepted edit, when the value is already stored; may be left empty.
    std::function<void()> changed;

private:
    RentTariffs &m_;
};

TfNuomIslTarifai::TfNuomIslTarifai(const QString &dataFolder, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<RentTariffs>(dataFolder)) {
    setObjectName(QStringLiteral("TfNuomIslTarifai"));
    setWindowTitle(QStringLiteral("Nuomos išlaidų tarifai"));
    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Padalinys")), 0, 0);
    editPadalinys_ = new QLineEdit;
    editPadalinys_->setObjectName(QStringLiteral("EditPadalinys"));
    top->addWidget(editPadalinys_, 0, 1);
    labelPadalinys_ = new QLabel;
    labelPadalinys_->setObjectName(QStringLiteral("LabelPadalinys"));
    top->addWidget(labelPadalinys_, 0, 2);
    btnKeistTarifa_ = new QPushButton(QStringLiteral("Perskaičiuoti tarifus"));
    btnKeistTarifa_->setObjectName(QStringLiteral("btnKeistTarifa"));
    btnKeistTarifa_->setToolTip(QStringLiteral("Pakeisti tarifą"));
    top->addWidget(btnKeistTarifa_, 0, 3);
    sbXLS_ = new QPushButton(QStringLiteral("Excel"));
    sbXLS_->setObjectName(QStringLiteral("sbXLS"));
    sbXLS_->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    // Without focus a click leaves the cursor where it was, so it does not end editing in the
    // department field.
    sbXLS_->setFocusPolicy(Qt::NoFocus);
    top->addWidget(sbXLS_, 0, 4);
    connect(sbXLS_, &QPushButton::clicked, this, [this] { sbXLSClick(); });

    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid"));
    // Needs model_ to exist already, which the initializer list ensures.
    rows_ = new TariffRowsModel(*model_, this);
    rows_->changed = [this] {
        showTotals();
        core::EnableOkAction(model_->isModified());
    };
    grid_->setModel(rows_);
    for (int c = 0; c < 6; ++c) grid_->setColumnWidth(c, c == 1 ? 200 : 80);
    grid_->verticalHeader()->hide();

    auto *bottom = new QGridLayout;
    editPlotas_ = new QLineEdit;
    editPlotas_->setObjectName(QStringLiteral("EditPlotas"));
    editIskPlotas_ = new QLineEdit;
    editIskPlotas_->setObjectName(QStringLiteral("EditIskPlotas"));
    for (QLineEdit *e : {editPlotas_, editIskPlotas_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    bottom->addWidget(new QLabel(QStringLiteral("Bendras išnuomotas plotas")), 0, 0);
    bottom->addWidget(editPlotas_, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Išskirtinių klientų išnuomotas plotas")), 1, 0);
    bottom->addWidget(editIskPlotas_, 1, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    auto *source = new QLabel(TenantsSourceText(), this);
    source->setObjectName(QStringLiteral("LabelNuomininkai"));
    source->setWordWrap(true);
    lay->addWidget(source);
    lay->addWidget(grid_, 1);
    lay->addLayout(bottom);
    resize(720, 460);

    editPadalinys_->installEventFilter(this);
    grid_->installEventFilter(this);
    // textEdited comes from the user's typing only; setText() from code does not raise it.
    connect(editPadalinys_, &QLineEdit::textEdited, this, [this] { model_->departmentEditChanged(); });
    connect(editPadalinys_, &QLineEdit::editingFinished, this, [this] { departmentExit(); });
    // Recalculation bypasses setData(), so changed does not run; the rows, totals and OK action
    // are brought up to date here instead.
    connect(btnKeistTarifa_, &QPushButton::clicked, this, [this] {
        model_->RecalcTariffs();
        refreshRows();
        grid_->setCurrentIndex(rows_->index(0, 3));
        core::EnableOkAction(true);
    });
    showTotals();
}

// Defined here because unique_ptr needs the complete RentTariffs to delete it, and the header only
// declares the class.
TfNuomIslTarifai::~TfNuomIslTarifai() = default;

// Returns the box's text with its padding: an area of 125.5 comes back as five spaces and
// "125.50".
QString TfNuomIslTarifai::totalAreaText() const { return editPlotas_->text(); }
QString TfNuomIslTarifai::specialAreaText() const { return editIskPlotas_->text(); }
QString TfNuomIslTarifai::departmentNameText() const { return labelPadalinys_->text(); }

// A blank field changes nothing: the rows and name shown before stay. Otherwise the name is read
// only after the model has taken the new text.
void TfNuomIslTarifai::departmentExit() {
    if (editPadalinys_->text().trimmed().isEmpty()) return;
    model_->departmentEditExit(editPadalinys_->text());
    labelPadalinys_->setText(model_->departmentName());
    refreshRows();
}

void TfNuomIslTarifai::refreshRows() {
    rows_->reset();
    showTotals();
    // After the reset the cursor goes to Plotas of the first row, the first editable cell; an
    // empty department has no cell to choose.
    if (rows_->rowCount() > 0) grid_->setCurrentIndex(rows_->index(0, 3));
}

void TfNuomIslTarifai::showTotals() {
    editPlotas_->setText(paddedArea(model_->totalArea()));
    editIskPlotas_->setText(paddedArea(model_->specialArea()));
}

// The grid accepts no input while saving. Afterwards isModified() decides whether OK remains
// available.
void TfNuomIslTarifai::recordOk() {
    grid_->setEnabled(false);
    model_->SaveTariffs();
    grid_->setEnabled(true);
    core::EnableOkAction(model_->isModified());
}

void TfNuomIslTarifai::recordCancel() {
    // Must be set before closing, since closeEvent() then skips the question and the unsaved edits
    // are dropped.
    closing_ = true;
    core::closeWithFrame(this);
}

std::array<bool, core::RecordActionCount> TfNuomIslTarifai::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti, core::ActionNutraukti});
}

// Of the three offered actions, printing and cancelling are available at any time, OK only with
// unsaved changes.
core::ToolbarState TfNuomIslTarifai::toolbarState() const {
    core::ToolbarState s = core::availableOnly({core::ActionSpausdinti, core::ActionNutraukti});
    s[core::ActionGerai] = model_->isModified() ? 1 : 0;
    return s;
}

// Returning true consumes the key, so the widget itself never sees it.
bool TfNuomIslTarifai::eventFilter(QObject *o, QEvent *e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == editPadalinys_) {
        if (core::PickOnKey(16, editPadalinys_, k)) return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // Moving the focus away is what ends editing here: the consumed Enter does not reach
            // the line edit, and the loss of focus leads to departmentExit().
            focusNextPrevChild(true);
            return true;
        }
    }
    if (o == grid_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // Enter moves to the next column; from Tarifas2 to Plotas of the next row.
        const QModelIndex i = grid_->currentIndex();
        if (!i.isValid()) return true;
        if (i.column() < 5) grid_->setCurrentIndex(rows_->index(i.row(), i.column() + 1));
        else if (i.row() + 1 < rows_->rowCount()) grid_->setCurrentIndex(rows_->index(i.row() + 1, 3));
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// The window stays open on Cancel, on a dismissed question, or when Yes was chosen but saving
// failed. SaveTariffs() is reached only for Yes; No closes without saving.
void TfNuomIslTarifai::closeEvent(QCloseEvent *e) {
    if (!closing_ && model_->isModified()) {
        const core::Answer a = core::AskByCode(2);
        if (a == core::Answer::Cancel || a == core::Answer::Closed ||
            (a == core::Answer::Yes && !model_->SaveTariffs())) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// Prints the rows held in memory, so unsaved edits appear on paper.
core::PageDescription TfNuomIslTarifai::PrintTariffs(const QString &pdfPath) {
    const RentTariffs &t = *model_;
    const QString title = windowTitle() + QStringLiteral(" - ") + core::systemDateText(core::today());
    const QString heading = core::companyHeadingLine();
    const QString price = core::companySettings().salePriceFormat;
    // A negative department means none is chosen and prints no number; 0 is printed as a number.
    const QString department =
        QStringLiteral("Padalinys: ") + (t.department() >= 0 ? QString::number(t.department()) : QString()) +
        QStringLiteral("  ") + t.departmentName();
    auto area = [](double v) { return core::TextListPrinter::amount(v, 12); };
    return core::PrintTextOutput(QStringLiteral("NuomIslTarifai"), pdfPath, [&](core::TextListPrinter &p) {
        // Captures locals of this function by reference, so it must not be called after
        // PrintTariffs() returns.
        p.pageHead = [&](core::TextListPrinter &h) {
            h.skipLines(1);
            h.text(0, heading);
            h.text(170, QStringLiteral("Lapas ") + QString::number(h.pageNumber()));
            h.skipLines(1);
            h.text(50, title, true, 12);
            h.skipLines(2);
            h.text(0, department, false, 10);
            h.skipLines(1);
            // The inner lines stand at the same positions as the row cells below, 20 to 165; move
            // both together.
            h.frame(190, 3, {20, 100, 120, 145, 165});
            h.skipLines(1);
            h.text(3, QStringLiteral("Klientas"));
            h.text(45, QStringLiteral("Pavadinimas"));
            h.text(103, QStringLiteral("Sutartis"));
            h.text(127, QStringLiteral("Plotas"));
            h.text(150, QStringLiteral("Tarifas1"));
            h.text(173, QStringLiteral("Tarifas2"));
            h.skipLines(2);
        };
        if (!p.begin(15)) return;
        for (const TariffRow &r : t.rows()) {
            // Asked before the first cell, so a page change cannot split a row.
            p.ensureRoom(3);
            p.text(0, QString::number(r.Kodas).rightJustified(9, u' '));
            p.text(20, r.Pavadinimas);
            p.text(100, QString::number(r.Sutartis).rightJustified(9, u' '));
            p.text(120, area(r.Plotas));
            // Shares follow the company's price format here, whereas the grid uses
            // priceDecimals().
            p.text(145, maskedNumber(r.Tarifas1, price, 10));
            p.text(165, maskedNumber(r.Tarifas2, price, 10));
            p.skipLines(1);
        }
        p.skipLines(1);
        p.ensureRoom(3);
        p.text(20, QStringLiteral("Bendras išnuomotas plotas"));
        p.text(120, area(t.totalArea()));
        p.skipLines(1);
        p.text(20, QStringLiteral("Išskirtinių klientų išnuomotas plotas") + QStringLiteral("  ") + editIskPlotas_->text());
        p.text(120, area(t.specialArea()));
        p.end();
    });
}

// Exports the rows in memory, including unsaved edits.
QString TfNuomIslTarifai::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Nuoma"));
    fillTariffsSheet(book.activeSheet(), *model_, windowTitle(), core::systemDateText(core::today()));
    // Written and opened: there is no workbook left open in a running program here.
    return core::FinishExcel(book, QStringLiteral("NuomIslTarifai"));
}

void registerTariffsWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfNuomIslTarifai"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The data folder is read when the window is opened, not at
                              // registration.
                              auto *w = new TfNuomIslTarifai(core::session().dataFolder);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace rent

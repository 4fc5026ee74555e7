/*
 * Runs the window where the counted quantities of a stocktaking act are typed, imported, filtered,
 * totalled and printed. The StocktakingAct owns the data and the model shows its rows in the grid.
 * Code that changes rows outside a grid cell calls reloadRows(), which reads the model again,
 * hides the filtered rows and tells the act which ones are hidden. The title page is filled from
 * the act on opening and copied back on closing, while printouts read the widgets directly.
 * Closing offers a workbook copy of the counts before the title page is stored.
 */
#include "stock/ui/stocktaking_act_window.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/text_list_printer.h"
#include "core/widgets/find_window.h"
#include "core/widgets/mirrored_rows_filter.h"
#include "core/widgets/pick_list.h"
#include "printforms/printing.h"
#include "stock/open_requests.h"
#include "stock/stocktaking_act_model.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/stock_printing.h"

#include <QCheckBox>
#include <algorithm>
#include <functional>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

// Pick kinds for core::PickOnKey() in eventFilter(): the first serves the employee edits, the
// second the edit for the commission's basis.
constexpr int kSaEmployeePick = 1, kSaTextPick = 9;

// Qt reports the main Enter key and the keypad's as two different keys; both count here.
bool saIsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// The act's grid: Enter goes to the next typed-into cell, past the last row
// a new row is appended.
class ActGrid : public QTableView {
public:
    ActGrid(StocktakingAct &act, StocktakingActModel *model, QWidget *parent)
        : QTableView(parent), act_(act), model_(model) {
        setModel(model);
        // A single click is left out, so it only moves the cursor; typing, a double click or the
        // platform's edit key opens the editor.
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
        setSelectionMode(QAbstractItemView::SingleSelection);
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    }
    // The search starts one column to the right of the current cell, or at the counted quantity of
    // row 0 when there is none. Past the last column it wraps to the counted quantity of the next
    // row: from the remark in row 2 it goes to FaktKiekis in row 3.
    void moveNext() {
        QModelIndex at = currentIndex();
        int row = at.isValid() ? at.row() : 0;
        int column = at.isValid() ? at.column() + 1 : StocktakingActModel::FaktKiekis;
        while (column < StocktakingActModel::Count && !StocktakingActModel::editable(column))
            ++column;
        if (column >= StocktakingActModel::Count) {
            column = StocktakingActModel::FaktKiekis;
            ++row;
        }
        // Rows the filter hides are stepped over.
        while (row < model_->rowCount() && isRowHidden(row))
            ++row;
        if (row >= model_->rowCount()) {
            // The row count before the reload is the index the appended row will have. With 5
            // rows, indexes 0 to 4, row becomes 5, which exists once the model has been read
            // again.
            row = model_->rowCount();
            act_.appendRow();
            // The window's function also applies the filter again; the plain model reload serves a
            // grid that was not given one.
            if (reload)
                reload();
            else
                model_->reload();
        }
        setCurrentIndex(model_->index(row, column));
    }
    // Reads the model again keeping hidden rows hidden (set by the window).
    std::function<void()> reload;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        // While an editor is open, Enter is left to it and its delegate, and the move then happens
        // in closeEditor(). Moving here as well would skip a cell.
        if (saIsEnter(e) && state() != QAbstractItemView::EditingState) {
            moveNext();
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        // Enter in an editor arrives as SubmitModelCache. The base class gets NoHint instead, so
        // it just closes the editor, and moveNext() picks the next cell afterwards. Other hints,
        // such as those of Tab, keep their usual effect.
        QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            moveNext();
    }

private:
    StocktakingAct &act_;
    StocktakingActModel *model_;
};

}  // namespace

// The act is created before the model, the grid and the filter, because all three work on it.
TfAtsargInventAktas::TfAtsargInventAktas(const StocktakingHandover &handover, QWidget *parent)
    : ReportResultWindow(true, parent), act_(new StocktakingAct(handover)) {
    act_->answers = core::promptAnswers();
    model_ = new StocktakingActModel(*act_, this);
    setObjectName(QStringLiteral("fAtsargInventAktas"));
    setWindowTitle(QStringLiteral("Atsargų inventorizacijos aprašas"));
    // Closing destroys the window, and the act with it, so a pointer to the window must not be
    // used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    v->addWidget(PageControl, 1);

    // ---- title page
    auto *title = new QWidget;
    auto *g = new QGridLayout(title);
    int row = 0;
    // Adds one line to the title page and moves row on, so the order of the calls is the order on
    // screen. A caller that passes a label pointer also gets a third column for the looked-up
    // employee. The event filter gives these edits their key navigation and their lookup on
    // leaving.
    const auto edit = [&](const char *name, const char *caption, QLabel **label = nullptr) {
        auto *e = new QLineEdit(title);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        g->addWidget(new QLabel(QString::fromUtf8(caption), title), row, 0);
        g->addWidget(e, row, 1);
        if (label) {
            *label = new QLabel(title);
            (*label)->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
            g->addWidget(*label, row, 2);
        }
        ++row;
        return e;
    };
    EditNr = edit("EditNr", "INVENTORIZACIJOS APRAŠO Nr.");
    CheckBox1 = new QCheckBox(QStringLiteral("Tvirtinu"), title);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->installEventFilter(this);
    g->addWidget(CheckBox1, row, 0);
    EditTvirtinu = new QLineEdit(title);
    EditTvirtinu->setObjectName(QStringLiteral("EditTvirtinu"));
    EditTvirtinu->installEventFilter(this);
    // The row advances only here, once the tick box and its text stand side by side.
    g->addWidget(EditTvirtinu, row++, 1);
    EditKomPirmininkas = edit("EditKomPirmininkas", "Komisijos sudėtis: pirmininkas", &LabelPirmininkas);
    // Index 0 is the edit named EditKomNaris1, and only that one has a caption. The temporary byte
    // array lives until the call returns, and the object name is copied within it.
    for (int i = 0; i < 4; ++i)
        EditKomNaris[size_t(i)] = edit(QStringLiteral("EditKomNaris%1").arg(i + 1).toLatin1().constData(),
                                       i == 0 ? "nariai:" : "", &LabelNaris[size_t(i)]);
    EditPagrindas = edit("EditPagrindas", "Komisijos sudarymo pagrindas (įsakymo data, Nr.)");
    EditData = edit("EditData", "Inventorizacija atlikta pagal (data)");
    const char *const mat[] = {"EditMatAts", "EditMatAts2", "EditMatAts3"};
    for (int i = 0; i < 3; ++i)
        EditMatAts[size_t(i)] = edit(mat[i], i == 0 ? "Materialiai atsakingas asmuo (vardas, pavardė, pareigos)" : "",
                                     &LabelMatAts[size_t(i)]);
    EditPajamuDokNr = edit("EditPajamuDokNr", "Paskutiniojo perduoto į buhalteriją pajamų dokumento Nr.");
    EditIslaiduDokNr = edit("EditIslaiduDokNr", "Paskutiniojo perduoto į buhalteriją išlaidų dokumento Nr.");
    EditPradeta = edit("EditPradeta", "Inventorizacija pradėta (metai, mėnuo, diena, valanda, minutės)");
    EditBaigta = edit("EditBaigta", "Inventorizacija baigta (metai, mėnuo, diena, valanda, minutės)");
    CheckBoxIsiminti = new QCheckBox(QStringLiteral(" Įsiminti parametrus"), title);
    CheckBoxIsiminti->setObjectName(QStringLiteral("CheckBoxIsiminti"));
    g->addWidget(CheckBoxIsiminti, row, 0);
    SpeedButton1 = new QPushButton(QStringLiteral("Išvalyti"), title);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Without a focus policy a click leaves the cursor in its edit, so no lookup on FocusOut runs
    // before the fields are emptied.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(SpeedButton1, row++, 1);
    g->setRowStretch(row, 1);
    PageControl->addTab(title, QStringLiteral("Titulinis lapas"));

    // ---- rows page
    auto *rows = new QWidget;
    auto *rv = new QVBoxLayout(rows);
    LabelPadalinys = new QLabel(QStringLiteral("Padalinys: ") + handover.departmentCode + QStringLiteral("  ") +
                                    handover.departmentName,
                                rows);
    LabelPadalinys->setObjectName(QStringLiteral("LabelPadalinys"));
    auto *head = new QHBoxLayout;
    head->addWidget(LabelPadalinys, 1);
    rv->addLayout(head);
    // Kept under its own type as well, because DBGrid1 is a plain QTableView and has no reload
    // member.
    auto *grid = new ActGrid(*act_, model_, rows);
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    core::beginFirstRowOnTypedKey(DBGrid1, Qt::Key_Return);
    // The nine widths follow the order of the model's columns.
    setColumnWidths(DBGrid1, {60, 240, 45, 70, 70, 80, 80, 80, 160});
    rv->addWidget(DBGrid1, 1);
    {
        // The filter and the search over the act's work table, offering the
        // grid's columns by their titles.
        QList<core::FilterField> fields;
        // The same index picks the field name here and the title from the model, so this list must
        // keep the order of the model's columns. A column added there needs a name here, or the
        // loop reads past the end.
        static const char *const names[] = {"Kodas", "Pavadinimas", "Mvnt", "Kaina", "Kiekis",
                                            "Suma", "FaktKiekis", "FaktSuma", "Pastaba"};
        for (int c = 0; c < StocktakingActModel::Count; ++c) {
            core::FilterField f;
            f.name = QString::fromLatin1(names[c]);
            f.label = model_->headerData(c, Qt::Horizontal).toString();
            fields << f;
        }
        // Calling front() on an empty list is undefined, so an act without rows uses 1.
        const int firstKey = act_->rows().empty() ? 1 : act_->rows().front().Nr;
        filter_ = new core::MirroredRowsFilter(handover.workFolder, act_->tableName(), firstKey, fields, rows);
        FilterButton1 = filter_->filterButton();
        FindButton1 = filter_->findButton();
        head->addWidget(FilterButton1);
        head->addWidget(FindButton1);
        filter_->attachView(DBGrid1, StocktakingActModel::FaktKiekis);
        // The printouts and the workbook copy take the rows left.
        connect(filter_, &core::MirroredRowsFilter::rowsChanged, this,
                [this] { act_->setHiddenRows(filter_->hiddenRows(model_->rowCount())); });
        // A row appended by the grid then passes through the filter as well, and the act learns
        // the new set of hidden rows.
        grid->reload = [this] { reloadRows(); };
    }
    auto *panel = new QHBoxLayout;
    SBLygu = reportButton(rows, panel, "SBLygu", "Sulyginti", "Sulyginti fakt.likutį su likučiais");
    SpeedButton4 = reportButton(rows, panel, "SpeedButton4", "Importuoti iš kaupiklio", nullptr);
    SpeedButton7 = reportButton(rows, panel, "SpeedButton7", "Excel", "Nurašymą į EXCEL");
    sbExcel = reportButton(rows, panel, "sbExcel", "Iš Excel", "Importuoti iš EXCEL bylos");
    SpeedButton3 = reportButton(rows, panel, "SpeedButton3", "Suderinimo žiniaraštis", nullptr);
    panel->addStretch(1);
    panel->addWidget(new QLabel(QStringLiteral("Iš viso:"), rows));
    // Edit1 takes the book total and Edit2 the counted one. The first is filled on opening; the
    // second waits for its "=" button or for SBLygu.
    Edit1 = totalBox(rows, "Edit1");
    panel->addWidget(Edit1);
    SpeedButton2 = reportButton(rows, panel, "SpeedButton2", "=", "Perskaičiuoti \"Faktą\"");
    Edit2 = totalBox(rows, "Edit2");
    panel->addWidget(Edit2);
    sbMaz = reportButton(rows, panel, "sbMaz", "=", "Perskaičiuoti \"Faktą\"");
    rv->addLayout(panel);
    PageControl->addTab(rows, QStringLiteral("Atsargos"));
    PageControl->setCurrentIndex(1);

    connect(SBLygu, &QPushButton::clicked, this, [this] { SBLyguClick(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(sbExcel, &QPushButton::clicked, this, [this] { sbExcelClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        act_->recomputeBookTotal();
        Edit1->setText(act_->bookTotalText());
    });
    connect(sbMaz, &QPushButton::clicked, this, [this] {
        act_->computeCountedTotal();
        Edit2->setText(act_->countedTotalText());
    });
    // A text already typed is kept; the company's value fills in only when the edit is blank.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        EditTvirtinu->setVisible(on);
        if (on && EditTvirtinu->text().trimmed().isEmpty())
            EditTvirtinu->setText(core::companySettings().company.Imvad);
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        for (QLineEdit *e : {EditNr, EditKomPirmininkas, EditKomNaris[0], EditKomNaris[1], EditKomNaris[2],
                             EditKomNaris[3], EditPagrindas, EditData, EditMatAts[0], EditPajamuDokNr,
                             EditIslaiduDokNr, EditPradeta, EditBaigta})
            e->clear();
        // Emptying an edit does not move the focus, so the FocusOut branch of eventFilter() does
        // not run and the labels have to be refreshed here.
        refreshPerson(EditKomPirmininkas, LabelPirmininkas);
        for (int i = 0; i < 4; ++i)
            refreshPerson(EditKomNaris[size_t(i)], LabelNaris[size_t(i)]);
        refreshPerson(EditMatAts[0], LabelMatAts[0]);
    });
    // A replaceable member, so the path can come from elsewhere than a dialog. A cancelled dialog
    // gives an empty string, which sbExcelClick() takes as "do nothing".
    workbookChooser = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Bylos pasirinkimas"), QString(),
                                            QStringLiteral(" MS Excel bylos (*.xls *.xlsx)"));
    };
    actToTitle();
    Edit1->setText(act_->bookTotalText());
    resize(900, 600);
    DBGrid1->setFocus();
    // With no rows there is no current cell; moveNext() then starts at row 0, finds it past the
    // end and appends the first row.
    if (model_->rowCount() > 0)
        DBGrid1->setCurrentIndex(model_->index(0, StocktakingActModel::FaktKiekis));
}

// The filter is a child of the rows page, which the base destructor deletes only after the
// members, act_ among them, are gone. Hence the explicit delete; it also takes the filter off its
// parent, so it is not deleted twice.
TfAtsargInventAktas::~TfAtsargInventAktas() {
    // The filter's cursor goes before the act drops its table.
    delete filter_;
}

// The order matters: rows are hidden by their position in the freshly read model, and the act then
// gets the hidden set for the new row count. Without the last step the printouts and the workbook
// copy would work from the old set.
void TfAtsargInventAktas::reloadRows() {
    model_->reload();
    filter_->hideRows();
    act_->setHiddenRows(filter_->hiddenRows(model_->rowCount()));
}

void TfAtsargInventAktas::actToTitle() {
    const ActTitlePage &t = act_->title;
    EditNr->setText(t.Nr);
    // Ticking the box fires the toggled handler, which may put the company's value into the empty
    // edit. The next line overwrites it, so the act's own text wins, even a blank one.
    CheckBox1->setChecked(t.Tvirtinu);
    EditTvirtinu->setText(t.EditTvirtinu);
    // Set explicitly, because setChecked(false) on a box that is not ticked sends no signal and
    // the edit would stay visible.
    EditTvirtinu->setVisible(t.Tvirtinu);
    EditKomPirmininkas->setText(t.KomPirmininkas);
    for (int i = 0; i < 4; ++i)
        EditKomNaris[size_t(i)]->setText(t.KomNaris[size_t(i)]);
    EditPagrindas->setText(t.Pagrindas);
    EditData->setText(t.Data);
    for (int i = 0; i < 3; ++i)
        EditMatAts[size_t(i)]->setText(t.MatAts[size_t(i)]);
    EditPajamuDokNr->setText(t.PajamuDokNr);
    EditIslaiduDokNr->setText(t.IslaiduDokNr);
    EditPradeta->setText(t.Pradeta);
    EditBaigta->setText(t.Baigta);
    CheckBoxIsiminti->setChecked(t.Isiminti);
    refreshPerson(EditKomPirmininkas, LabelPirmininkas);
    for (int i = 0; i < 4; ++i)
        refreshPerson(EditKomNaris[size_t(i)], LabelNaris[size_t(i)]);
    for (int i = 0; i < 3; ++i)
        refreshPerson(EditMatAts[size_t(i)], LabelMatAts[size_t(i)]);
}

// The counterpart of actToTitle(): a field added to one needs its line in the other. Employees are
// kept as the text of their edits; the labels are looked up again on opening.
void TfAtsargInventAktas::titleToAct() {
    ActTitlePage &t = act_->title;
    t.Nr = EditNr->text();
    t.Tvirtinu = CheckBox1->isChecked();
    t.EditTvirtinu = EditTvirtinu->text();
    t.KomPirmininkas = EditKomPirmininkas->text();
    for (int i = 0; i < 4; ++i)
        t.KomNaris[size_t(i)] = EditKomNaris[size_t(i)]->text();
    t.Pagrindas = EditPagrindas->text();
    t.Data = EditData->text();
    for (int i = 0; i < 3; ++i)
        t.MatAts[size_t(i)] = EditMatAts[size_t(i)]->text();
    t.PajamuDokNr = EditPajamuDokNr->text();
    t.IslaiduDokNr = EditIslaiduDokNr->text();
    t.Pradeta = EditPradeta->text();
    t.Baigta = EditBaigta->text();
    t.Isiminti = CheckBoxIsiminti->isChecked();
}

void TfAtsargInventAktas::refreshPerson(QLineEdit *edit, QLabel *label) {
    bool missing = false;
    const QString text = act_->employeeLabel(edit->text(), &missing);
    // The message quotes the typed code, so it comes before the edit is emptied.
    if (missing) {
        core::ShowErrorByCode(7, edit->text().trimmed());
        edit->clear();
    }
    label->setText(text);
}

// Read from the widgets, since act_->title still holds the values from opening until the window
// closes. The people are taken from the labels, so the printout shows the looked-up texts and not
// the codes.
ActPrintTexts TfAtsargInventAktas::printTexts() const {
    ActPrintTexts t;
    t.companyHeading = core::companyHeadingLine();
    t.actNumber = EditNr->text();
    t.basis = EditPagrindas->text();
    t.date = EditData->text();
    t.receiptDocument = EditPajamuDokNr->text();
    t.issueDocument = EditIslaiduDokNr->text();
    t.started = EditPradeta->text();
    t.finished = EditBaigta->text();
    t.approved = CheckBox1->isChecked();
    t.approval = EditTvirtinu->text();
    t.departmentName = act_->handover().departmentName;
    t.chairman = LabelPirmininkas->text();
    for (int i = 0; i < 4; ++i)
        t.members[size_t(i)] = LabelNaris[size_t(i)]->text();
    for (int i = 0; i < 3; ++i)
        t.responsible[size_t(i)] = LabelMatAts[size_t(i)]->text();
    t.currencySign = core::companySettings().currencySign;
    return t;
}

printforms::BandedReport TfAtsargInventAktas::report(StocktakingForm form) const {
    // Built anew on each call, so counts, title texts and filter are those of the moment.
    return BuildStocktakingReport(*act_, printTexts(), form);
}

void TfAtsargInventAktas::recordPrint() {
    const printforms::BandedReport r = report(StocktakingForm::List);
    // A report without pages opens no preview.
    if (r.pageCount() > 0)
        printforms::ShowReportPreview(r);
}

void TfAtsargInventAktas::SpeedButton3Click() {
    const printforms::BandedReport r = report(StocktakingForm::Sheet);
    if (r.pageCount() > 0)
        printforms::ShowReportPreview(r);
}

void TfAtsargInventAktas::SBLyguClick() {
    act_->Sulyginti();
    // Sulyginti() works on the act and not through the model, so the grid has to be read again to
    // show the result.
    reloadRows();
    Edit2->setText(act_->countedTotalText());
}

void TfAtsargInventAktas::SpeedButton4Click() {
    act_->ImportCollector(collectorProgress(this));
    reloadRows();
    // Messages gathered during the import are shown together in one box, after the grid already
    // shows the imported rows.
    if (!act_->importMessages.isEmpty())
        core::ShowErrorByCode(0, act_->importMessages.join(u'\n'));
}

// Returns the export's result, or an empty string after an exception was reported. closeEvent()
// relies on this: an empty result means not saved.
QString TfAtsargInventAktas::SpeedButton7Click() {
    // Caught here because this runs from a click or a close event, and Qt does not support
    // exceptions passing through its event handling.
    try {
        return act_->ExportToExcel(windowTitle());
    } catch (const std::exception &e) {
        core::HandleApplicationError(e);
        return QString();
    }
}

void TfAtsargInventAktas::sbExcelClick() {
    // With no chooser set or no file picked, the act stays untouched.
    const QString path = workbookChooser ? workbookChooser() : QString();
    if (path.isEmpty())
        return;
    act_->ImportFromExcel(path);
    reloadRows();
}

// Picking comes before navigation, so a key that opens a pick list is not also taken as a move.
// Handled keys return true and stop here: Escape steps back one field and does not reach the
// window.
bool TfAtsargInventAktas::eventFilter(QObject *o, QEvent *e) {
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (edit && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The pointer is compared with the chairman, the four members and the three responsible
        // persons.
        const bool person = edit == EditKomPirmininkas || std::find(EditKomNaris.begin(), EditKomNaris.end(), edit) != EditKomNaris.end() ||
                            std::find(EditMatAts.begin(), EditMatAts.end(), edit) != EditMatAts.end();
        if (person && core::PickOnKey(kSaEmployeePick, edit, k))
            return true;
        if (edit == EditPagrindas && core::PickOnKey(kSaTextPick, edit, k))
            return true;
        if (saIsEnter(k) || k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    // Leaving an edit refreshes the one label that belongs to it; for edits without a label
    // nothing matches. The event is passed on afterwards, because the edit must still handle its
    // own loss of focus.
    if (edit && e->type() == QEvent::FocusOut) {
        if (edit == EditKomPirmininkas)
            refreshPerson(edit, LabelPirmininkas);
        for (int i = 0; i < 4; ++i)
            if (edit == EditKomNaris[size_t(i)])
                refreshPerson(edit, LabelNaris[size_t(i)]);
        for (int i = 0; i < 3; ++i)
            if (edit == EditMatAts[size_t(i)])
                refreshPerson(edit, LabelMatAts[size_t(i)]);
    }
    return ReportResultWindow::eventFilter(o, e);
}

void TfAtsargInventAktas::closeEvent(QCloseEvent *e) {
    // The act keeps no counts: typed ones would be lost without a word. The
    // workbook copy keeps them, and "Importuoti iš EXCEL bylos" reads it back.
    core::commitOpenCellEditors(this);
    // A nonzero counted quantity or sum, or a remark that is not blank, is enough in any row,
    // filtered out or not. A quantity counted as 0 with no remark does not count. The open editor
    // is committed first, so a value still being typed is included.
    const bool counted = std::any_of(act_->rows().begin(), act_->rows().end(), [](const ActRow &r) {
        return r.FaktKiekis || r.FaktSuma || !r.Pastaba.trimmed().isEmpty();
    });
    if (counted && !closingAsked_) {
        switch (core::AskByCode(0, QStringLiteral("Aprašas neįsimena įvestų faktinių kiekių. Ar išsaugoti juos "
                                                  "EXCEL byloje (ją vėliau įkelsite mygtuku „Importuoti iš EXCEL "
                                                  "bylos“)?"))) {
        case core::Answer::Yes:
            // If the export gave nothing, the window stays open with the counts still in it.
            if (SpeedButton7Click().isEmpty()) {
                e->ignore();
                return;
            }
            break;
        case core::Answer::No: break;
        // Any other answer cancels the close, before the title page is copied or stored.
        default: e->ignore(); return;
        }
    }
    // Set only once the close goes ahead; after a cancelled one the question comes again at the
    // next attempt.
    closingAsked_ = true;
    // Copied first, so that the act holds the typed texts and the tick of CheckBoxIsiminti when
    // saveRemembered() runs.
    titleToAct();
    act_->saveRemembered();
    ReportResultWindow::closeEvent(e);
}

void registerStocktakingActWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kStocktakingActClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              const auto *p = r.payloadAs<StocktakingActRequest>();
                              StocktakingHandover h;
                              // A request with a handover opens the act on that data. Without one,
                              // the session's folders and the company's decimals are enough to
                              // open it, and the other handover fields keep their defaults.
                              if (p && p->handover)
                                  h = *p->handover;
                              else {
                                  h.dataFolder = core::session().dataFolder;
                                  h.workFolder = core::session().workFolder;
                                  h.decimals = ReportDecimals::company();
                              }
                              // Created without a parent: showWindow() places it in the area, and
                              // it deletes itself on closing.
                              QWidget *w = new TfAtsargInventAktas(h);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock

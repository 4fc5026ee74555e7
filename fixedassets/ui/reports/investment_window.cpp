/*
 * Builds one report window: the user sets a year, a selection, an asset group and a sort order,
 * and the calculated rows land in a grid with two totals below it. Calculate gathers the controls
 * into a request, runs the calculation under a progress object and keeps the resulting rows in
 * rows_. Printing and the Excel export read rows_, the controls and the total labels, so neither
 * runs the calculation again. Calculate therefore has to run before either has rows to show. The
 * registration function at the end lets the form registry create the window by name.
 */
#include "fixedassets/ui/reports/investment_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/rounding.h"
#include "core/excel_handover.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "platform/excel/workbook.h"
#include "printforms/printing.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// Print document type whose form list recordPrint opens.
constexpr int kInvestmentType = 34;

// Two decimals for display. Magnitudes below 0.005 are replaced by plain zero first, because
// -0.004 would otherwise come out as "-0.00"; -0.006 still gives "-0.01".
QString Fixed2(double v) { return QString::number(qAbs(v) < 0.005 ? 0.0 : v, 'f', 2); }

// The order must match RowCells, since both are addressed by column index alone.
QStringList GridHeadings() {
    return {QStringLiteral("Eil. Nr."),     QStringLiteral("Inv. Nr."),    QStringLiteral("Pavadinimas"),
            QStringLiteral("Pirk.data"),    QStringLiteral("Am. norma, %"), QStringLiteral("Prad. vertė"),
            QStringLiteral("Am. suma")};
}

// The seven display texts of a row. The grid shows them and writeSheet measures them for its
// column widths, so a change of format here affects both.
QStringList RowCells(const InvestmentRow &r) {
    return {QString::number(r.number), r.invNr, r.name, r.purchaseDate, Fixed2(r.norm), Fixed2(r.value),
            Fixed2(r.depreciation)};
}

}  // namespace

// Creates the controls first, then sets the starting selection, and connects the signals last. The
// widgets are children of the window or of its group boxes, so Qt deletes them with it.
TfrmITInvest::TfrmITInvest(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITInvest"));
    setWindowTitle(QStringLiteral("Investicijų paskaičiavimas"));
    auto *layout = new QVBoxLayout(this);
    Label11 = new QLabel(core::companySettings().company.IMPAV, this);
    Label11->setObjectName(QStringLiteral("Label11"));
    layout->addWidget(Label11);

    auto *yearRow = new QHBoxLayout;
    seMetai = new QSpinBox(this);
    seMetai->setObjectName(QStringLiteral("seMetai"));
    seMetai->setRange(1900, 2999);
    // The current year is only the starting value; Calculate and the print source read whatever
    // the box holds when they are called.
    seMetai->setValue(core::today().year());
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Kept in a local because the three total labels further down use the same bold font.
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    yearRow->addWidget(seMetai);
    yearRow->addWidget(Label2, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("XLS"));
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    yearRow->addWidget(SpeedButton1);
    layout->addLayout(yearRow);

    auto *choices = new QHBoxLayout;
    auto *selection = new QGroupBox(QStringLiteral("Atrinkimas"), this);
    selection->setObjectName(QStringLiteral("RadioGroup1"));
    auto *selectionLayout = new QVBoxLayout(selection);
    RadioGroup1 = new QButtonGroup(this);
    const char *const texts[] = {"Investicija", "Įsigytas turtas"};
    // The loop index becomes the button id. Calculate and RadioGroup1Click both test for id 0, so
    // the order of the texts carries meaning.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(texts[i]), selection);
        b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(b, i);
        selectionLayout->addWidget(b);
    }
    choices->addWidget(selection);
    auto *groupBox = new QGroupBox(QStringLiteral("Turto grupė"), this);
    auto *groupLayout = new QVBoxLayout(groupBox);
    DBLookupComboBox1 = new QComboBox(groupBox);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // A failure to read the groups is shown but does not stop the window from opening. The combo
    // box then stays empty, and Calculate leaves the group of its request unset.
    try {
        for (const auto &[id, name] : AssetGroups(folder_)) DBLookupComboBox1->addItem(name, id);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    // QComboBox selects the first entry by itself when items are added to an empty box. Index -1
    // undoes that, so the window opens with no group chosen.
    DBLookupComboBox1->setCurrentIndex(-1);
    groupLayout->addWidget(DBLookupComboBox1);
    choices->addWidget(groupBox, 1);
    auto *order = new QGroupBox(QStringLiteral("Rūšiuoti pagal"), this);
    auto *orderLayout = new QVBoxLayout(order);
    rbInvNr = new QRadioButton(QStringLiteral(" Inv. Nr."), order);
    rbInvNr->setObjectName(QStringLiteral("rbInvNr"));
    rbPirkData = new QRadioButton(QStringLiteral("Pirkimo datą"), order);
    rbPirkData->setObjectName(QStringLiteral("rbPirkData"));
    // Radio buttons under the same parent exclude each other, so this pair needs no QButtonGroup
    // and does not disturb the selection buttons.
    rbInvNr->setChecked(true);
    orderLayout->addWidget(rbInvNr);
    orderLayout->addWidget(rbPirkData);
    choices->addWidget(order);
    layout->addLayout(choices);

    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(7);
    DBGrid1->setHorizontalHeaderLabels(GridHeadings());
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Pixel widths, one for each of the seven columns in heading order.
    const int widths[] = {55, 80, 280, 90, 90, 100, 90};
    for (int c = 0; c < 7; ++c) DBGrid1->setColumnWidth(c, widths[c]);
    layout->addWidget(DBGrid1, 1);

    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    auto *label4 = new QLabel(QStringLiteral("Iš viso:"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    for (QLabel *l : {label4, Label5, Label6}) {
        l->setFont(bold);
        totals->addWidget(l);
    }
    layout->addLayout(totals);

    // setChecked does not emit idClicked, so the caption for the starting choice has to be set by
    // the direct call that follows.
    RadioGroup1->button(1)->setChecked(true);
    RadioGroup1Click(1);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TfrmITInvest::RadioGroup1Click);
    // The lambda drops the returned file name, which is of use only to callers in code.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(900, 560);
}

// Sets the text that follows the year box. The same text, with the year put in front of it,
// becomes the title line of the Excel sheet.
void TfrmITInvest::RadioGroup1Click(int id) {
    Label2->setText(id == 0 ? QStringLiteral("m. investicijų paskaičiavimas (mokestinė apskaita)")
                            : QStringLiteral("m. įsigyto IT nusidėvėjimas"));
}

// Runs the calculation and refills the grid. An exception does not end the method: the report then
// keeps its initial state and the code below still replaces the old rows with it.
void TfrmITInvest::Calculate() {
    // "Gerai" stays offered for the next calculation.
    const struct Reenable {
        // Done in a destructor so that the action is enabled again however Calculate is left,
        // including by an exception thrown outside the try block.
        ~Reenable() { core::EnableOkAction(true); }
    } reenable;
    InvestmentRequest r;
    r.year = seMetai->value();
    // Id 0 asks for investments, id 1 for acquired assets.
    r.investments = RadioGroup1->checkedId() == 0;
    // No group chosen: the first one.
    if (DBLookupComboBox1->count() > 0) {
        // Selecting the entry, rather than just reading its data, also shows the user which group
        // was calculated.
        if (DBLookupComboBox1->currentIndex() < 0) DBLookupComboBox1->setCurrentIndex(0);
        r.group = DBLookupComboBox1->currentData();
    }
    r.byPurchaseDate = rbPirkData->isChecked();
    InvestmentReport report;
    try {
        // Declared inside the try block, so it is already destroyed when the handler shows the
        // error.
        core::ProgressWindowProgress progress;
        report = BuildInvestmentCalculation(folder_, r, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    // This member, not the grid, is the source for printing and export.
    rows_ = report.rows;
    // Shrinking the table deletes the surplus items, and setItem below replaces and deletes the
    // item that was in the cell, so repeated calculations do not pile up items.
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const QStringList cells = RowCells(rows_.at(i));
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // The running number and the three figure columns (4 to 6) are aligned right; the
            // texts in columns 1 to 3 keep the default alignment.
            if (c == 0 || c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
    }
    // Cancelled: the rows so far, the totals as they were.
    if (!report.cancelled) {
        // Padded on the left to a fixed length. writeSheet reads these labels back as numbers and
        // trims the padding first.
        Label5->setText(core::PadNumberLeft(Fixed2(report.value), 12));
        Label6->setText(core::PadNumberLeft(Fixed2(report.depreciation), 10));
    }
    // An empty result has no cell to select, but the grid still takes the focus.
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 0);
    DBGrid1->setFocus();
}

// Passes the window itself along, which is how the print side reaches the printed... methods
// below.
void TfrmITInvest::recordPrint() { printforms::ShowPrintFormList(kInvestmentType, 1, this); }

// The same two actions are named here and in toolbarState, so a new action has to be added to
// both.
std::array<bool, core::RecordActionCount> TfrmITInvest::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionSpausdinti});
}

core::ToolbarState TfrmITInvest::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionSpausdinti});
}

// Year and order come from the controls at the moment of the call, while the totals are the label
// texts left by the last completed calculation.
int TfrmITInvest::printedYear() const { return seMetai->value(); }
bool TfrmITInvest::printedByPurchaseDate() const { return rbPirkData->isChecked(); }
QString TfrmITInvest::printedValueTotal() const { return Label5->text(); }
QString TfrmITInvest::printedDepreciationTotal() const { return Label6->text(); }
// With no group chosen it names the first one, the same group Calculate would take. With an empty
// combo box the current text is empty too.
QString TfrmITInvest::printedGroupName() const {
    return DBLookupComboBox1->currentIndex() < 0 && DBLookupComboBox1->count() > 0 ? DBLookupComboBox1->itemText(0)
                                                                                  : DBLookupComboBox1->currentText();
}

// Opening the workbook, filling the sheet and finishing it share one try block, so a failure in
// any of them is shown once and gives an empty file name.
QString TfrmITInvest::SpeedButton1Click() {
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("IT Investicijos"));
        writeSheet(book.activeSheet());
        return core::FinishExcel(book, QStringLiteral("TI"));
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

// Sheet rows and columns count from 1: company in row 2, title in row 3, headings in row 5, data
// from row 7 and the total directly under the last data row.
void TfrmITInvest::writeSheet(excel::Sheet &sheet) const {
    sheet.setText(2, 1, Label11->text());
    sheet.setText(3, 3, QString::number(seMetai->value()) + u' ' + Label2->text());
    sheet.setBold(excel::Range(2, 1));
    sheet.setBold(excel::Range(3, 3));
    // Separate from GridHeadings because the two amount columns name the currency here.
    const QStringList headings{QStringLiteral("Eil. Nr."),     QStringLiteral("Inv. Nr."),
                               QStringLiteral("Pavadinimas"),  QStringLiteral("Pirk. data"),
                               QStringLiteral("Am. norma, %"),
                               QStringLiteral("Prad. vertė, ") + core::companySettings().currencySign,
                               QStringLiteral("Am. suma, ") + core::companySettings().currencySign};
    // Longest text of each column in characters, starting with the heading and raised by the data
    // rows.
    QList<int> widths(7, 0);
    for (int c = 0; c < 7; ++c) {
        sheet.setText(5, c + 1, headings.at(c));
        widths[c] = int(headings.at(c).size());
    }
    sheet.setBold(excel::Range(5, 1, 5, 7));
    // This is the total row, so the number format covers it as well. With 3 rows the data fill 7
    // to 9 and last is 10; with none the total sits in row 7.
    const int last = 7 + int(rows_.size());
    sheet.setNumberFormat(excel::Range(7, 5, last, 7), QStringLiteral("0.00"));
    int row = 7;
    for (const InvestmentRow &r : rows_) {
        sheet.setNumber(row, 1, r.number);
        sheet.setText(row, 2, r.invNr);
        sheet.setText(row, 3, r.name);
        sheet.setText(row, 4, r.purchaseDate);
        sheet.setNumber(row, 5, r.norm);
        // The amounts are rounded, not just formatted, so the cell holds the two-decimal value it
        // shows. The norm is written unrounded and relies on the number format.
        sheet.setNumber(row, 6, core::RoundToDecimals(2, r.value));
        sheet.setNumber(row, 7, core::RoundToDecimals(2, r.depreciation));
        const QStringList cells = RowCells(r);
        for (int c = 0; c < 7; ++c) widths[c] = qMax(widths[c], int(cells.at(c).size()));
        ++row;
    }
    // After the loop row equals last, so the total falls inside the formatted range.
    sheet.setText(row, 5, QStringLiteral("Iš viso:"));
    bool ok = false;
    // The totals come from the labels and are not summed again from the rows. Before the first
    // calculation the labels are empty, the conversion fails and the cell is left blank.
    const double value = Label5->text().trimmed().toDouble(&ok);
    if (ok) sheet.setNumber(row, 6, value);
    const double depreciation = Label6->text().trimmed().toDouble(&ok);
    if (ok) sheet.setNumber(row, 7, depreciation);
    sheet.setBold(excel::Range(row, 6, row, 7));
    // Turns characters into a column width: 10 characters give 10 * 1.1 + 2 = 13. The cap of 80
    // takes effect from 71 characters, which would give 80.1.
    for (int c = 0; c < 7; ++c) sheet.setColumnWidth(c + 1, qMin(80.0, widths[c] * 1.1 + 2));
}

// The factory creates the window without a parent and hands it to showWindow together with the
// area; the data folder is read from the session each time a window is opened.
void registerInvestmentWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITInvest"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfrmITInvest(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets

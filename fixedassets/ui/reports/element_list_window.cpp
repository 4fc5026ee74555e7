/*
 * Shows a grid of fixed assets with their values on the first day of a chosen month, optionally
 * restricted to departments or responsible persons. Form() turns the year, month and filter into a
 * ListingRequest, lets the listing engine fill sgA and writes the matching subtitle into Panel5.
 * Printing and the Excel export then take their rows and subtitle from these widgets and do not
 * form the list again, so Form() has to run first for them to have data. The filter's index drives
 * the listing kind, the pick list and the visible label alike.
 */
#include "fixedassets/ui/reports/element_list_window.h"

#include "core/clock.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "fixedassets/reports/depreciation_listing.h"
#include "fixedassets/reports/report_parameters.h"
#include "fixedassets/settings.h"
#include "fixedassets/ui/reports/listing_windows.h"
#include "printforms/printing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

constexpr int kElementListType = 33;

}  // namespace

TfrmITSarasas::TfrmITSarasas(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmITSarasas"));
    setWindowTitle(QStringLiteral("IT elementų sąrašas"));
    auto *layout = new QVBoxLayout(this);
    auto *dateRow = new QHBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("Pasirinkite datą"), this);
    seMetai = new QSpinBox(this);
    seMetai->setObjectName(QStringLiteral("seMetai"));
    // Keeps the year within the four digits that Form() writes into its date text.
    seMetai->setRange(1, 9999);
    cbMenuo = new QComboBox(this);
    cbMenuo->setObjectName(QStringLiteral("cbMenuo"));
    // The order matters: Form() takes the month as the index plus one.
    cbMenuo->addItems({QStringLiteral("Sausio 1d."), QStringLiteral("Vasario 1d."), QStringLiteral("Kovo 1d."),
                       QStringLiteral("Balandžio 1d."), QStringLiteral("Gegužės 1d."), QStringLiteral("Birželio 1d."),
                       QStringLiteral("Liepos 1d."), QStringLiteral("Rugpjūčio 1d."), QStringLiteral("Rugsėjo 1d."),
                       QStringLiteral("Spalio 1d."), QStringLiteral("Lapkričio 1d."), QStringLiteral("Gruodžio 1d.")});
    const QDate today = core::today();
    seMetai->setValue(today.year());
    cbMenuo->setCurrentIndex(today.month() - 1);
    dateLabel->setBuddy(seMetai);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(seMetai);
    dateRow->addWidget(new QLabel(QStringLiteral("m."), this));
    dateRow->addWidget(cbMenuo);
    auto *filterLabel = new QLabel(QStringLiteral("Filtruoti pagal"), this);
    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    // The positions carry meaning: kind() adds the index to 11, and index 2 selects persons in the
    // label and the pick list.
    cbFilter->addItems({QStringLiteral("<       visi IT elementai        >"), QStringLiteral("padalinį"),
                        QStringLiteral("materialiai atsakingą asmenį")});
    filterLabel->setBuddy(cbFilter);
    dateRow->addSpacing(16);
    dateRow->addWidget(filterLabel);
    dateRow->addWidget(cbFilter);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label3->setBuddy(Edit1);
    dateRow->addWidget(Label3);
    dateRow->addWidget(Edit1, 1);
    layout->addLayout(dateRow);

    Panel4 = new QLabel(QStringLiteral("IT elementų sąrašas"), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    QFont bold = Panel4->font();
    bold.setBold(true);
    Panel4->setFont(bold);
    layout->addWidget(Panel4);
    auto *subRow = new QHBoxLayout;
    Panel5 = new QLabel(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    subRow->addStretch(1);
    subRow->addWidget(Panel5);
    subRow->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("XLS"));
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    subRow->addWidget(SpeedButton1);
    layout->addLayout(subRow);

    sgA = new QTableWidget(1, 10, this);
    sgA->setObjectName(QStringLiteral("sgA"));
    // Read once while the window is built, so an open window keeps its rate heading, years or
    // percent, if the setting changes.
    const bool years = reloadModuleSettings().CALCMODE != QLatin1String("P");
    sgA->setHorizontalHeaderLabels({QStringLiteral("Eil. Nr."), QStringLiteral("Šifras"), QStringLiteral("Inv. Nr."),
                                    QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"), QString(),
                                    QStringLiteral("Nusd. iš viso"), QStringLiteral("Lik. vertė"),
                                    years ? QStringLiteral("Norma, m.") : QStringLiteral("Norma, %"),
                                    QStringLiteral("Pajm. data")});
    sgA->verticalHeader()->hide();
    // One width for each of the ten columns; the zero belongs to column 5, which is hidden below
    // but keeps its place so that the column numbers stay unchanged.
    const int widths[] = {45, 70, 70, 260, 100, 0, 100, 100, 70, 80};
    for (int c = 0; c < 10; ++c) sgA->setColumnWidth(c, widths[c]);
    // The engine's depreciation of the period means nothing for one date.
    sgA->setColumnHidden(5, true);
    layout->addWidget(sgA, 1);

    Edit1->installEventFilter(this);
    // Connected only after the items are added, since filling the empty combo box already changes
    // its index. The direct call below then sets the starting state, with the code edit hidden.
    connect(cbFilter, &QComboBox::currentIndexChanged, this, &TfrmITSarasas::cbFilterChange);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    cbFilterChange(0);
    resize(1000, 560);
}

// Bounded so that a combo box without a selection, index -1, counts as "all" and gives 11.
int TfrmITSarasas::kind() const { return 11 + qBound(0, cbFilter->currentIndex(), 2); }

// The codes are cleared because a department number means nothing as a person and the other way
// round. For index 0 the label text does not matter, as the label is hidden.
void TfrmITSarasas::cbFilterChange(int index) {
    Edit1->clear();
    Label3->setVisible(index != 0);
    Edit1->setVisible(index != 0);
    Label3->setText(index == 2 ? QStringLiteral("Pasirinkite asmenį") : QStringLiteral("Pasirinkite padalinį"));
}

bool TfrmITSarasas::eventFilter(QObject *o, QEvent *e) {
    // Pick list 1 holds persons and 16 departments, as in the asset report windows. Keys the pick
    // does not use go on to the edit as normal typing.
    if (o == Edit1 && e->type() == QEvent::KeyPress)
        if (core::PickOnKey(cbFilter->currentIndex() == 2 ? 1 : 16, Edit1, static_cast<QKeyEvent *>(e))) return true;
    return QWidget::eventFilter(o, e);
}

bool TfrmITSarasas::Form() {
    // "Gerai" stays offered for the next forming.
    const struct Reenable {
        ~Reenable() { core::EnableOkAction(true); }
    } reenable;
    const int k = kind();
    const int year = seMetai->value(), month = cbMenuo->currentIndex() + 1;
    // Zero-padded to a fixed width: year 2024 with index 2 gives "2024.03.01".
    const QString date = QStringLiteral("%1.%2.01").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    // For the same choice this reads "( 2024 m. kovo 1d. )".
    QString subtitle = QStringLiteral("( %1 m. %2 )").arg(year).arg(cbMenuo->currentText().toLower());
    const QString list = Edit1->text().trimmed();
    ListingRequest r;
    r.kind = k;
    // The engine works with periods, so one day serves as the start and end of both the listing
    // and the disposal range.
    r.periodStart = r.periodEnd = r.disposalStart = r.disposalEnd = date;
    // With a filter chosen but no codes typed, the kind stays 12 or 13 while no condition is set
    // and the subtitle names no codes.
    if (k != 11 && !list.isEmpty()) {
        // Departments and persons are numbers: a list item that is none is refused before any query.
        FixedAssetReportParameters p;
        QString error;
        // The form name tells which codes are checked, departments for 12 and persons for 13; on
        // success the condition for the request comes back in p.
        if (!AcceptListingDialog(k == 12 ? QStringLiteral("frmITPadal") : QStringLiteral("frmITasmen"), QString(), list,
                                 false, false, &p, &error)) {
            // Returns before the subtitle and grid are touched, so the list formed earlier stays
            // on screen.
            core::ShowErrorByCode(0, error);
            Edit1->setFocus();
            return false;
        }
        r.condition = p.condition;
        subtitle += (k == 12 ? QStringLiteral("        Padalinys :") : QStringLiteral("        Asmuo :")) + list;
    }
    // printedPeriod() and the Excel export read this label, so it must describe the rows formed
    // right after it.
    Panel5->setText(subtitle);
    FormListingGrid(sgA, folder_, r);
    sgA->setFocus();
    return true;
}

// Exports the grid's texts as they stand, with the heading of column 7 passed along. A failure is
// shown to the user and comes back as an empty string, so no exception leaves the button's slot.
QString TfrmITSarasas::SpeedButton1Click() {
    try {
        return ExportListingToExcel(kind(), printedGrid(), Panel5->text(), sgA->horizontalHeaderItem(7)->text());
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

void TfrmITSarasas::recordCancel() { core::closeInFrame(this); }
// Does not call Form(): the window passes itself as the source, and its printed...() methods
// answer from the current widgets.
void TfrmITSarasas::recordPrint() { printforms::ShowPrintFormList(kElementListType, 1, this); }

std::array<bool, core::RecordActionCount> TfrmITSarasas::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti, core::ActionSpausdinti});
}

core::ToolbarState TfrmITSarasas::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionSpausdinti});
}

// The export uses this method too, so paper and Excel start from the same texts.
QList<QStringList> TfrmITSarasas::printedGrid() const { return GridTexts(sgA); }
QString TfrmITSarasas::printedTitle() const { return Panel4->text(); }
QString TfrmITSarasas::printedPeriod() const { return Panel5->text(); }
QString TfrmITSarasas::printedYear() const { return QString::number(seMetai->value()); }
QString TfrmITSarasas::printedMonth() const { return cbMenuo->currentText(); }
QString TfrmITSarasas::printedFilter() const { return cbFilter->currentText(); }
// The plain combo box index, not the listing kind: 0 to 2 here against 11 to 13 from kind().
int TfrmITSarasas::printedFilterIndex() const { return cbFilter->currentIndex(); }

void registerElementListWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmITSarasas"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The data folder is fixed at opening; Form() and printedFolder()
                              // use this copy for as long as the window lives.
                              auto *w = new TfrmITSarasas(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets

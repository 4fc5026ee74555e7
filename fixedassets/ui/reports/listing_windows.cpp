/*
 * Shows depreciation listings that share one window class and differ by a row of a static table.
 * Opening one copies the shared report parameters, checks the period and constructs the window,
 * whose constructor forms the listing straight away. Form turns the copied parameters into a
 * request and FormListingGrid fills the grid from the engine. Printing and export then read the
 * texts of the grid rather than the engine's data. Closing a window clears the condition and code
 * in the shared parameters.
 */
#include "fixedassets/ui/reports/listing_windows.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "fixedassets/reports/depreciation_listing.h"
#include "fixedassets/settings.h"
#include "platform/db/date_text.h"
#include "platform/db/db_types.h"
#include "printforms/printing.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

// The last value is the kind handed to the listing engine, not a position: the rows with 9 and 8
// stand in that order. Kind 1 has no row because it is reached from the kind 0 window by its
// second radio button. Windows and factories keep references to these rows, so the table must stay
// static.
const ListingMember kMembers[] = {
    {"TfrmITbalSas", "frmITbalSas", "Nusidėvėjimas pagal balansines sąskaitas", 0},
    {"TfrmITAmsifras", "frmITAmsifras", "Nusidėvėjimas pagal amortizacinius šifrus", 2},
    {"TfrmITPadal", "frmITPadal", "Nusidėvėjimas pagal padalinius", 3},
    {"TfrmITasmen", "frmITasmen", "Nusidėvėjimas pagal materialiai atsakingus asmenis", 4},
    {"TfrmITPriemone", "frmITPriemone", "Nusidėvėjimas pagal priemones", 5},
    {"TfrmItAtKlases", "frmItAtKlases", "Nusidėvėjimas pagal IT klases", 6},
    {"TfrmITAtRusys", "frmITAtRusys", "Nusidėvėjimas pagal turto rūšis", 7},
    {"TfrmItAtBuv", "frmItAtBuv", "Nusidėvėjimas pagal turto buvimo vietas", 9},
    {"TfrmItAtStovis", "frmItAtStovis", "Nusidėvėjimas pagal stovį", 8},
    {"TfrmITAtSan", "frmITAtSan", "Ateinančių laikotarpių sąnaudos", 10},
};

QString utf8(const char *s) { return QString::fromUtf8(s); }

}  // namespace

QString CurrencyCaption() { return QStringLiteral("( ") + core::companySettings().currencySign + QStringLiteral(" )"); }

// Exact, case-sensitive search by class name, with nullptr for an unknown one. The pointer leads
// into the static table, so it stays valid and must not be deleted.
const ListingMember *ListingMemberOf(const QString &className) {
    for (const ListingMember &m : kMembers)
        if (className == QLatin1String(m.className)) return &m;
    return nullptr;
}

// The parameters are copied, so a later dialog cannot change a window that is already open. The
// member row is held by reference and has to outlive the window.
ListingWindow::ListingWindow(const ListingMember &member, const FixedAssetReportParameters &params,
                             const QString &folder, QWidget *parent)
    : QWidget(parent), member_(member), params_(params), folder_(folder), kind_(member.kind) {
    setObjectName(utf8(member.windowName));
    setWindowTitle(utf8(member.caption));
    // Must come before the first call of Form, which takes its period bounds from from_ and to_.
    // The result is not tested here because the registered factory has already split the same text
    // successfully.
    SplitListingPeriod(params_.periodText, &from_, &to_);
    auto *layout = new QVBoxLayout(this);
    Panel4 = new QLabel(utf8(member.caption), this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAlignment(Qt::AlignCenter);
    QFont big = Panel4->font();
    big.setBold(true);
    Panel4->setFont(big);
    layout->addWidget(Panel4);
    auto *periodRow = new QHBoxLayout;
    Panel5 = new QLabel(QStringLiteral("( už ") + params_.periodText + QStringLiteral(" )"), this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    periodRow->addStretch(1);
    periodRow->addWidget(Panel5);
    // Only the listing of kind 9 shows the currency beside its period.
    if (member.kind == 9) {
        auto *currency = new QLabel(CurrencyCaption(), this);
        currency->setObjectName(QStringLiteral("Panel14"));
        periodRow->addWidget(currency);
    }
    periodRow->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("XLS"));
    SpeedButton1->setToolTip(QStringLiteral("Ataskaitą į EXCEL'į"));
    periodRow->addWidget(SpeedButton1);
    layout->addLayout(periodRow);
    // The two buttons exist for the kind 0 member alone. In the other windows rbNS and rbSS stay
    // null, so test them before use.
    if (member.kind == 0) {
        auto *choice = new QHBoxLayout;
        rbNS = new QRadioButton(QStringLiteral(" Nusidėvėjimo "), this);
        rbNS->setObjectName(QStringLiteral("rbNS"));
        rbSS = new QRadioButton(QStringLiteral(" Sąnaudų "), this);
        rbSS->setObjectName(QStringLiteral("rbSS"));
        choice->addWidget(rbNS);
        choice->addWidget(rbSS);
        choice->addStretch(1);
        layout->addLayout(choice);
        // Connected to clicked, which setChecked does not emit, so choosing the starting button
        // below does not form the listing twice. Clicking the button that is already checked does
        // form it again.
        connect(rbNS, &QRadioButton::clicked, this, [this] { Form(0); });
        connect(rbSS, &QRadioButton::clicked, this, [this] { Form(1); });
    }
    sgA = new QTableWidget(this);
    sgA->setObjectName(QStringLiteral("sgA"));
    sgA->setColumnCount(10);
    // Decides whether the norm column is headed in percent or in years.
    const bool years = moduleSettings().normInYears();
    sgA->setHorizontalHeaderLabels({QStringLiteral("Eil. Nr."), QStringLiteral("Šifras"), QStringLiteral("Inv. Nr."),
                                    QStringLiteral("Pavadinimas"), QStringLiteral("Prad. vertė"),
                                    QStringLiteral("N. per laiktrp."), QStringLiteral("Nusd. iš viso"),
                                    QStringLiteral("Lik. vertė"),
                                    !years ? QStringLiteral("Norma, %")
                                           : member.kind == 2 ? QStringLiteral("Norma, m.") : QStringLiteral("Norma,m."),
                                    QStringLiteral("Pajm. data")});
    sgA->verticalHeader()->hide();
    const int widths[] = {45, 70, 70, 240, 100, 100, 100, 100, 60, 80};
    for (int c = 0; c < 10; ++c) sgA->setColumnWidth(c, widths[c]);
    layout->addWidget(sgA, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(1000, 560);
    // Comes last because Form needs the grid, the title label and the period bounds.
    if (member.kind == 0) {
        rbNS->setChecked(true);
        Form(0);
    } else {
        Form(member.kind);
    }
}

ListingWindow::~ListingWindow() = default;

// Forms the listing anew, which discards what the user changed in the grid. kind_ is set first
// because printing and export choose their document by it.
void ListingWindow::Form(int kind) {
    kind_ = kind;
    // Tests the member's own kind, not the argument, since the argument is 1 when the second
    // button was clicked. The caption is rebuilt from the table, so suffixes do not add up.
    if (member_.kind == 0)
        Panel4->setText(utf8(member_.caption) +
                        (kind == 0 ? QStringLiteral(" ( nusidėvėjimo )") : QStringLiteral(" ( sąnaudų )")));
    // Emptied before the engine runs, so the previous listing does not stand under the new title
    // while the work is in progress.
    sgA->setRowCount(0);
    ListingRequest r;
    r.kind = kind;
    // The disposal range is the same as the listing period.
    r.periodStart = r.disposalStart = from_;
    r.periodEnd = r.disposalEnd = to_;
    r.futurePeriod = params_.futurePeriod;
    r.shortForm = params_.shortForm;
    if (kind == 10) {
        // The future-period cards not liquidated before the period start.
        r.condition.lines << QStringLiteral(" (Stovis = 9 AND (LikvData IS NULL OR LikvData = '' OR LikvData >= ?))");
        r.condition.binds << from_;
    } else {
        // Taken from the window's own copy, because closing another listing window clears the
        // shared condition.
        r.condition = params_.condition;
    }
    FormListingGrid(sgA, folder_, r);
    sgA->setFocus();
}

void FormListingGrid(QTableWidget *grid, const QString &folder, const ListingRequest &request) {
    DepreciationListing listing;
    try {
        // Lives only inside the try block, so it is gone before the handler shows an error.
        core::ProgressWindowProgress progress;
        listing = FillDepreciationListing(folder, request, &progress);
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
    }
    // After an error the listing is still the default one, so this leaves the grid without rows.
    grid->setRowCount(int(listing.rows.size()));
    for (int i = 0; i < listing.rows.size(); ++i) {
        const QStringList cells = ListingRowCells(listing.rows.at(i));
        // The items keep Qt's default flags, which include editing; the grid takes ownership of
        // them.
        for (int c = 0; c < cells.size(); ++c) grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

// Read from the header item, so the export uses the heading the grid shows. Index 7 must follow
// that column if the order changes.
QString ListingWindow::residualHeading() const { return sgA->horizontalHeaderItem(7)->text(); }

// Exports by kind_, so the kind 0 window writes the variant its radio buttons last chose. The grid
// texts go out as they are, including edits.
QString ListingWindow::SpeedButton1Click() {
    try {
        return ExportListingToExcel(kind_, printedGrid(), Panel5->text(), residualHeading());
    } catch (const std::exception &e) {
        core::ShowTranslatedException(e);
        return QString();
    }
}

// A cell without an item becomes an empty string, so every row has as many texts as the grid has
// columns and callers can index by column.
QList<QStringList> GridTexts(const QTableWidget *grid) {
    QList<QStringList> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c) cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        out << cells;
    }
    return out;
}

QList<QStringList> ListingWindow::printedGrid() const { return GridTexts(sgA); }

QString ListingWindow::printedTitle() const { return Panel4->text(); }
QString ListingWindow::printedPeriod() const { return Panel5->text(); }

// The document type follows the current kind_, not the member row, so the two variants of the kind
// 0 window can have different types.
void ListingWindow::recordPrint() { printforms::ShowPrintFormList(ListingDocumentType(kind_), 1, this); }
void ListingWindow::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> ListingWindow::offeredActions() const {
    return core::offeredOnly({core::ActionNutraukti, core::ActionSpausdinti});
}

core::ToolbarState ListingWindow::toolbarState() const {
    return core::availableOnly({core::ActionNutraukti, core::ActionSpausdinti});
}

QString ListingWindow::recordFormName() const { return utf8(member_.windowName); }

// Clears the shared condition and code so they do not carry over to the next report. Period and
// short form are left alone, and other open listings are unaffected because they hold their own
// copies.
void ListingWindow::closeEvent(QCloseEvent *e) {
    reportParameters().condition = {};
    reportParameters().code = QVariant();
    reportParameters().codeName.clear();
    QWidget::closeEvent(e);
}

void registerListingWindows(core::FormRegistry &registry) {
    for (const ListingMember &m : kMembers) {
        // Capturing the row by reference is sound because the loop variable refers to an element
        // of the static table, which outlives the registry's use of the factory.
        registry.registerForm(utf8(m.className), core::FormKind::N,
                              [&m](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  // The values of the dialog that preceded, copied once.
                                  const FixedAssetReportParameters p = reportParameters();
                                  QString from, to;
                                  // An unusable period is reported and no window is made, so
                                  // callers must expect nullptr.
                                  if (!SplitListingPeriod(p.periodText, &from, &to)) {
                                      core::ShowTranslatedException(core::ConvertError(p.periodText.toStdString()));
                                      return nullptr;
                                  }
                                  auto *w = new ListingWindow(m, p, core::session().dataFolder);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
    }
}

}  // namespace fixedassets

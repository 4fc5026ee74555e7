/*
 * Asks for the parameters of a list of internal stock movement documents, then shows, prints and
 * exports that list. The query window turns its edits into a MovementListParams and opens a list
 * window with it. That window calculates the document list in its constructor and afterwards reads
 * the same list for the grid, the text print and the workbook. The grid model keeps a reference to
 * the list and a copy of its row count, so it has to be reloaded once the list has been
 * calculated.
 */
#include "stock/ui/reports/movement_list_windows.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "stock/ui/reports/report_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

constexpr int kMlHelp = 43079;
constexpr int kMlDepartmentPick = 16;

}  // namespace

// ---------------------------------------------------------------- grid model

MovementListModel::MovementListModel(const MovementDocumentList &list, QObject *parent)
    : QAbstractTableModel(parent), list_(list), rows_(int(list.rows().size())) {}

// The row count is a snapshot: rows the list gains stay invisible until this runs. The reset makes
// an attached view drop the indexes it held for the old rows.
void MovementListModel::reload() {
    beginResetModel();
    rows_ = int(list_.rows().size());
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children, hence the zero.
int MovementListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int MovementListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : list_.columnCount();
}

QVariant MovementListModel::data(const QModelIndex &index, int role) const {
    // The test uses the snapshot and not the list's present size, so the list may not shrink below
    // rows_ while a view can still ask for cells.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= list_.columnCount())
        return {};
    const MovementListRow &r = list_.rows()[size_t(index.row())];
    if (role == KindRole)
        return int(r.kind);
    // Codes and sums without their padding, right-aligned, so that they never elide.
    const bool number = index.column() >= 5 || (index.column() >= 1 && index.column() <= 3);
    // Columns 1 to 3 and from 5 on count as numbers. Columns 0 and 4 keep the view's default
    // alignment and their text exactly as the list gives it.
    if (role == Qt::TextAlignmentRole && number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::DisplayRole)
        return number ? r.cells.value(index.column()).trimmed() : r.cells.value(index.column());
    return {};
}

QVariant MovementListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // titles().at() does not accept an index out of range, so the section is checked first. This
    // relies on the list having a title for each of its columns.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= list_.columnCount())
        return {};
    return list_.titles().at(section);
}

// ---------------------------------------------------------------- query window

TfAtsargVidDokumUzkl::TfAtsargVidDokumUzkl(QMdiArea *area, QWidget *parent)
    : StockQueryWindow(area, parent, "fAtsargVidDokumUzkl", MovementDocumentList::caption(), kMlHelp) {
    addEditRows({{&Edit1, "Edit1", "Ataskaitinis &laikotarpis"},
                 {&Edit2, "Edit2", "Siuntėjas", kMlDepartmentPick},
                 {&Edit3, "Edit3", "Gavėjas", kMlDepartmentPick}});
    ComboBoxGrupavimas = groupingRow({QString(), QStringLiteral("Siuntėjas"), QStringLiteral("Gavėjas")});
    CheckBoxPardKaina = optionBox(layout_, "CheckBoxPardKaina", QStringLiteral("Suma pagal pard.kainą"));
    rememberParametersRow(&CheckBoxIsiminti, &SpeedButton1);
    keys.period = Edit1;
    keys.last = Edit3;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
}

TfAtsargVidDokumUzkl::~TfAtsargVidDokumUzkl() = default;

MovementListParams TfAtsargVidDokumUzkl::parameters() const {
    MovementListParams p;
    p.dataFolder = core::session().dataFolder;
    p.heading = core::companyHeadingLine();
    normalizePeriod(Edit1, &p.periodStart, &p.periodEnd);
    // Read after normalizePeriod, which is handed the edit itself, so this text is what the edit
    // holds once the period has been split.
    p.periodText = Edit1->text();
    p.senders = Edit2->text().trimmed();
    p.receivers = Edit3->text().trimmed();
    // The grouping travels as the combo's text and not as an index, so rewording an item in the
    // constructor changes the value the list receives.
    p.grouping = ComboBoxGrupavimas->currentText();
    p.saleValue = CheckBoxPardKaina->isChecked();
    return p;
}

void TfAtsargVidDokumUzkl::recordOk() {
    MovementListParams p;
    // The first step fills p and the second opens the window from it. Both capture p by reference,
    // so they must have run before this method returns.
    runReportQuery([&] { p = parameters(); }, [&] { openReport(new TfAtsargVidDokum(p)); });
}

// ---------------------------------------------------------------- list window

TfAtsargVidDokum::TfAtsargVidDokum(const MovementListParams &params, QWidget *parent)
    : StockReportWindow(true, parent), list_(new MovementDocumentList(params)) {
    model_ = new MovementListModel(*list_, this);
    QVBoxLayout *v = resultTop(QStringLiteral("fAtsargVidDokum"), MovementDocumentList::caption(), params.heading,
                               &Label1, &sbXLS);
    // These texts are taken before Calculate runs, so the list must have them ready from its
    // constructor.
    headLabels(v, {{&LabelLaikotarpis, "LabelLaikotarpis", list_->LabelLaikotarpis},
                   {&LabelSiuntejas, "LabelSiuntejas", list_->LabelSiuntejas},
                   {&LabelGavejas, "LabelGavejas", list_->LabelGavejas}});
    AtaskGrid = resultGrid(v, model_, {});
    const QList<int> widths = list_->columnWidths();
    connect(sbXLS, &QPushButton::clicked, this, [this] { sbXLSClick(); });
    resize(params.saleValue ? 700 : 640, 520);
    buildWithProgress([this](core::WorkProgress &progress) { list_->Calculate(&progress); });
    // Without this reload after Calculate the grid would keep the row count taken when the model
    // was made.
    model_->reload();
    focusReportGrid(AtaskGrid, widths);
}

TfAtsargVidDokum::~TfAtsargVidDokum() = default;

void TfAtsargVidDokum::recordPrint() { PrintReport(); }

core::PageDescription TfAtsargVidDokum::PrintReport(const QString &pdfPath) {
    const MovementDocumentList &r = *list_;
    const bool sale = r.params().saleValue;
    const QString today = core::systemDateText(core::today());
    return core::PrintTextOutput(QStringLiteral("VidDokum"), pdfPath, [&](core::TextListPrinter &p) {
        // Set before begin(), so that the head is in place when printing starts.
        p.pageHead = [&](core::TextListPrinter &t) {
            t.skipLines(1);
            reportPageTop(t, r.params().heading, MovementDocumentList::caption(), 170, 2, 60);
            t.text(0, r.LabelLaikotarpis);
            t.skipLines(1);
            t.text(0, r.LabelSiuntejas);
            t.text(110, r.LabelGavejas);
            t.skipLines(1);
            t.text(0, today);
            t.skipLines(1);
            // Without the sale value the frame is 175 wide and five rules cut it into six columns.
            // With it the frame grows to 200, and the added rule at 175 separates a seventh
            // column.
            QList<double> rules{20, 38, 55, 72, 150};
            if (sale)
                rules << 175;
            t.frame(sale ? 200 : 175, 3, rules);
            t.skipLines(1);
            t.text(6, QStringLiteral("Data"));
            t.text(23, QStringLiteral("Numeris"));
            t.text(40, QStringLiteral("Siuntėjas"));
            t.text(57, QStringLiteral("Gavėjas"));
            t.text(105, QStringLiteral("Komentaras"));
            t.text(158, QStringLiteral("Suma"));
            if (sale)
                t.text(177, QStringLiteral("Pard.suma"));
            t.skipLines(2);
        };
        // When begin() returns false no rows are printed and end() is not called.
        if (!p.begin(sale ? 5 : 10))
            return;
        // One start per column, seven at most, so columnCount() may not exceed that. The starts
        // follow the rules of the page head (73 lies just right of the rule at 72), so move both
        // together.
        const double x[] = {0, 20, 38, 55, 73, 150, 175};
        for (const MovementListRow &row : r.rows())
            printRowCells(p, row.cells, x, r.columnCount(), true);
        p.skipLines(2);
        p.text(0, QStringLiteral("Atsakingas asmuo ____________________________"));
        p.end();
    });
}

QString TfAtsargVidDokum::sbXLSClick() {
    return core::writeTellingErrors([this] { return ExportMovementListToExcel(*list_); });
}

// The string is the name the window is opened by, so it must match what callers ask for. The
// factory makes a new window on each call.
void registerMovementListWindows(core::FormRegistry &registry) {
    registerReportQuery(registry, QStringLiteral("TfAtsargVidDokumUzkl"),
                        [](QMdiArea *area) { return new TfAtsargVidDokumUzkl(area); });
}

}  // namespace stock

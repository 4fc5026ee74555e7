/*
 * Runs the data checks on a data folder and shows and prints what they find. RunChecks() stores
 * the outcome in result_ and fills the protocol page and the error page from it. PrintProtocol()
 * prints from the same stored result and not from the grid, so printing does not repeat the
 * checks. ran_ notes that a run took place and thereby takes "Gerai" off the toolbar.
 * PrintCheckProtocol() needs no window and lays out whatever list of findings it is given.
 */
#include "fixedassets/ui/data_checks_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_parts.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/db_types.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fixedassets {

TfrmItPatikr::TfrmItPatikr(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmItPatikr"));
    setWindowTitle(QStringLiteral("Patikrinimas"));
    auto *layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    auto *first = new QWidget(pages_);
    auto *fl = new QVBoxLayout(first);
    protocol_ = new QListWidget(first);
    protocol_->setObjectName(QStringLiteral("lbProtokolas"));
    fl->addWidget(protocol_, 1);
    press_ = new QLabel(QStringLiteral("Paspauskite  \"Gerai\""), first);
    press_->setObjectName(QStringLiteral("lblGerai"));
    fl->addWidget(press_);
    pages_->addTab(first, QStringLiteral("Protokolas"));
    auto *second = new QWidget(pages_);
    auto *sl = new QVBoxLayout(second);
    errors_ = new QTableWidget(0, 2, second);
    errors_->setObjectName(QStringLiteral("sgKlaidos"));
    errors_->setHorizontalHeaderLabels({QString(), QStringLiteral("Invent. Nr")});
    errors_->setColumnWidth(0, 397);
    errors_->setColumnWidth(1, 78);
    errors_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    errors_->setSelectionBehavior(QAbstractItemView::SelectRows);
    errors_->verticalHeader()->hide();
    errors_->verticalHeader()->setDefaultSectionSize(18);
    sl->addWidget(errors_, 1);
    sorted_ = new QCheckBox(QStringLiteral("Spausdinti surūšiuota pagal invent.numerį"), second);
    sorted_->setObjectName(QStringLiteral("cbRusiuoti"));
    // Sorting is on from the start. The box is read only when printing, so it leaves the order of
    // the error grid alone.
    sorted_->setChecked(true);
    sl->addWidget(sorted_);
    pages_->addTab(second, QStringLiteral("Klaidos"));
    layout->addWidget(pages_);
    resize(540, 460);
}

void TfrmItPatikr::RunChecks() {
    protocol_->clear();
    errors_->setRowCount(0);
    {
        // The braces limit the wait cursor and the progress window to the checks; both are gone
        // before the lists are filled.
        core::WaitCursor wait;
        core::ProgressWindowProgress progress;
        try {
            result_ = RunDataChecks(folder_, &progress);
        } catch (const db::DbError &e) {
            core::ShowTranslatedException(e);
        }
    }
    protocol_->addItems(result_.protocol);
    // The rows must exist before setItem() can place anything in them. Row r of the grid is
    // finding r, and the table owns the items it is given.
    errors_->setRowCount(int(result_.findings.size()));
    for (int r = 0; r < result_.findings.size(); ++r) {
        errors_->setItem(r, 0, new QTableWidgetItem(result_.findings.at(r).text));
        errors_->setItem(r, 1, new QTableWidgetItem(result_.findings.at(r).invNr));
    }
    press_->hide();
    ran_ = true;
    // Comes after ran_ is set, because toolbarState() reads it.
    core::showToolbarStateOf(this, *this);
}

core::PageDescription TfrmItPatikr::PrintProtocol(const QString &pdfPath) {
    // ProtocolRows() is given the state of the box at this moment, so the same result can be
    // printed both ways without a new run.
    return PrintCheckProtocol(ProtocolRows(result_.findings, sorted_->isChecked()), pdfPath);
}

void TfrmItPatikr::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TfrmItPatikr::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti, core::ActionSpausdinti});
}

core::ToolbarState TfrmItPatikr::toolbarState() const {
    if (ran_) return core::availableOnly({core::ActionNutraukti, core::ActionSpausdinti});
    // Printing is available before a run as well; result_ is then still empty and the protocol has
    // its headings but no rows.
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionSpausdinti});
}

core::PageDescription PrintCheckProtocol(const QList<CheckFinding> &rows, const QString &pdfPath) {
    return core::PrintTextOutput(QStringLiteral("KlaiduProtokolas"), pdfPath, [&](core::TextListPrinter &p) {
        // The head is set before begin(), so that it is in place when the first page starts. It
        // writes through the printer passed to it, which also supplies the page number.
        p.pageHead = [](core::TextListPrinter &pr) {
            pr.text(0, QStringLiteral("Klaidų protokolas"), true, 12);
            pr.text(150, QStringLiteral("Lapo Nr %1").arg(pr.pageNumber()));
            pr.skipLines(2);
            // The headings start at 0 and 25, as do the cells of the rows below; the two places
            // have to be changed together.
            pr.text(0, QStringLiteral("Inv.Nr"), true);
            pr.text(25, QStringLiteral("Tekstas"), true);
            pr.skipLines(2);
        };
        // Printed even when there is nothing to list.
        if (!p.begin(15)) return;
        for (const CheckFinding &f : rows) {
            // Room for one line is asked for before either cell is written, so that a number and
            // its text stay on the same page.
            p.ensureRoom(1);
            p.text(0, f.invNr);
            p.text(25, f.text);
            // Only this moves down; the two text() calls before it write on the same line.
            p.skipLines(1);
        }
        p.end();
    });
}

void registerDataChecksWindow(core::FormRegistry &registry) {
    // The window is made anew at each opening, so it works on the data folder the session has at
    // that time.
    core::registerShownForm(registry, QStringLiteral("TfrmItPatikr"), core::FormKind::N,
                            [](const core::OpenRequest &) { return new TfrmItPatikr(core::session().dataFolder); });
}

}  // namespace fixedassets

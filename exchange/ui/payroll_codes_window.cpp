/*
 * Edits the recoding tables of a payroll folder, one grid per tab, plus two settings on a last
 * tab. The constructor builds a model, a grid and a delete button for each entry of
 * payrollCodeTables(); rows are written through rowExit when the grid leaves them and once more on
 * closing, while the two settings go to the pdb file on destruction. models_, grids_ and deletes_
 * run parallel to the tabs, so one index serves all four. The window is opened through the form
 * registry with the payroll folder in the request.
 */
#include "exchange/ui/payroll_codes_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/widgets/pick_list.h"
#include "exchange/imports/payroll_codes.h"
#include "exchange/open_requests.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Payroll code first, ledger code second; the constructor attaches the pick list to column 1 and
// so depends on this order. The length of 10 applies to text columns, while number columns get 0.
QList<core::GridEditColumn> codeColumns(const PayrollCodeTable &t) {
    using K = core::GridEditColumn::Kind;
    core::GridEditColumn payroll;
    payroll.field = t.payrollField;
    payroll.title = t.payrollTitle;
    payroll.kind = t.payrollIsNumber ? K::Integer : K::Text;
    payroll.maxLength = t.payrollIsNumber ? 0 : 10;
    core::GridEditColumn ledger;
    ledger.field = t.ledgerField;
    ledger.title = t.ledgerTitle;
    ledger.kind = t.ledgerIsNumber ? K::Integer : K::Text;
    ledger.maxLength = t.ledgerIsNumber ? 0 : 10;
    return {payroll, ledger};
}

}  // namespace

TfImpKodai::TfImpKodai(const QString &dataFolder, const QString &pdbPath, const QString &payrollFolder, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent), folder_(payrollFolder) {
    setObjectName(QStringLiteral("fImpKodai"));
    setWindowTitle(QStringLiteral("Importo perkodavimo lentelės"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QList<PayrollCodeTable> &tables = payrollCodeTables();
    for (int i = 0; i < tables.size(); ++i) {
        const PayrollCodeTable &t = tables.at(i);
        auto *page = new QWidget(PageControl1);
        auto *layout = new QVBoxLayout(page);
        // The payroll import window makes the tables before it opens this one;
        // a folder without them shows its tabs empty.
        core::GridEditModel *model = nullptr;
        // The label replaces the grid both when no folder is given and when this one table doesn't
        // exist in it.
        if (!folder_.isEmpty() && db::Folder::tableExists(folder_, t.file)) {
            model = new core::GridEditModel(folder_, t.file, {QStringLiteral("Nr")}, codeColumns(t),
                                            core::GridEditModel::Writing::PostEachRow, this);
            // A row needs its payroll code; the ledger code may stay empty. closeEvent uses the
            // same requirement to decide which rows it tries to write.
            model->setRequiredFields({t.payrollField});
            model->setReadOrder(QStringLiteral("Nr"));
            model->reload();
            auto *grid = new core::GridEditView(model, page);
            grid->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
            grid->pickKinds = {{1, t.pickKind}};
            // Returns false when the row couldn't be written, after showing the reason. closeEvent
            // calls this same function, so leaving a row and closing the window follow one rule.
            grid->rowExit = [model](int row) {
                const core::ChangeCache::ApplyResult r = model->leaveRow(row);
                if (!r) core::ShowErrorByCode(0, r.failure.message);
                return bool(r);
            };
            layout->addWidget(grid, 1);
            grids_ << grid;
        } else {
            layout->addWidget(new QLabel(QStringLiteral("Importo aplankas nenurodytas."), page), 1);
            // A null entry keeps the lists in step with the tabs; without it a missing table would
            // shift every later index.
            grids_ << nullptr;
        }
        models_ << model;
        auto *del = new QToolButton(page);
        del->setObjectName(QStringLiteral("DelBtn%1").arg(i + 1));
        del->setText(QStringLiteral("Pašalinti"));
        del->setToolTip(QStringLiteral("Pašalinti eilutę"));
        // The index is captured by value, so each button keeps its own table after the loop has
        // moved on.
        connect(del, &QToolButton::clicked, this, [this, i] { DelBtnClick(i); });
        layout->addWidget(del, 0, Qt::AlignLeft);
        deletes_ << del;
        PageControl1->addTab(page, t.caption);
    }
    auto *other = new QWidget(PageControl1);
    auto *form = new QFormLayout(other);
    Edit1 = new QLineEdit(other);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->installEventFilter(this);
    form->addRow(QStringLiteral("Įplaukų mokėjimo kodas"), Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Mokėjimams valiuta suformuoti įplaukas"), other);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    form->addRow(CheckBox1);
    PageControl1->addTab(other, QStringLiteral("Kita"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    resize(660, 380);

    const ini::IniFile pdb(pdbPath_);
    Edit1->setText(pdb.readString(QString::fromLatin1(kPayrollSettingsSection), QStringLiteral("IplaukuMokKodas")));
    CheckBox1->setChecked(pdb.readBool(QString::fromLatin1(kPayrollSettingsSection), QStringLiteral("FormuotiIplaukas"), false));
}

// Saved while Edit1 and CheckBox1 still exist, since settingsChanges reads both.
TfImpKodai::~TfImpKodai() { writeSettings(); }

void TfImpKodai::DelBtnClick(int table) {
    // value() gives null for an index out of range as well as for a tab without a table, so one
    // check covers both.
    core::GridEditModel *model = models_.value(table);
    core::GridEditView *grid = grids_.value(table);
    if (!model || !grid || model->rowCount() == 0) return;
    // With no current cell the first row is taken, which is why an empty model has to be turned
    // away above.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // A row not written yet goes without a question.
    if (model->storedKey(row).isEmpty()) {
        model->removeRows(row, 1);
        return;
    }
    if (core::AskByCode(7) != core::Answer::Yes) return;
    // The row leaves the model first and save() then carries the deletion to the table. If that
    // fails, reload() brings the row back, so the grid doesn't show a deletion that never
    // happened.
    model->removeRows(row, 1);
    const core::ChangeCache::ApplyResult r = model->save();
    if (!r) {
        core::ShowErrorByCode(0, r.failure.message);
        model->reload();
    }
}

bool TfImpKodai::eventFilter(QObject *o, QEvent *e) {
    // Only a key that PickOnKey reports as used is swallowed; other keys reach the edit as normal
    // typing.
    if (o == Edit1 && e->type() == QEvent::KeyPress && core::PickOnKey(41, Edit1, static_cast<QKeyEvent *>(e)))
        return true;
    return ImportWindow::eventFilter(o, e);
}

void TfImpKodai::closeEvent(QCloseEvent *e) {
    // A row being typed is written first; a refused one keeps the window open.
    for (int i = 0; i < models_.size(); ++i) {
        core::GridEditModel *model = models_.at(i);
        // Tabs without a table, without a row in edit, or whose row still lacks its payroll code
        // are passed over, so a half-filled new row doesn't block closing.
        if (!model || model->rowInEdit() < 0 || model->lacksRequired(model->rowInEdit())) continue;
        // The first refusal ends the loop. If the third table refuses, its tab (index 2) comes to
        // the front, rows of the first two are already written and later tables haven't been
        // tried.
        if (!grids_.at(i)->rowExit(model->rowInEdit())) {
            PageControl1->setCurrentIndex(i);
            e->ignore();
            return;
        }
    }
    ImportWindow::closeEvent(e);
}

// TfBuhImport::ImportPayments reads the same section and keys, so a renamed key has to change in
// both windows.
void TfImpKodai::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(QString::fromLatin1(kPayrollSettingsSection), QStringLiteral("IplaukuMokKodas"), Edit1->text());
    c.writeBool(QString::fromLatin1(kPayrollSettingsSection), QStringLiteral("FormuotiIplaukas"), CheckBox1->isChecked());
}

void registerPayrollCodesWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImpKodai"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The tables belong to a payroll folder: the payroll import window names it.
                              const QString folder = r.payloadOr<RecodingTablesRequest>().folder;
                              // Without a folder no window is made and null is returned, so a
                              // window opened this way always has one.
                              if (folder.isEmpty()) {
                                  core::ShowErrorByCode(0, QStringLiteral("Nenurodytas importo aplankas."));
                                  return nullptr;
                              }
                              QWidget *w = new TfImpKodai(core::session().dataFolder, core::session().pdbPath, folder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange

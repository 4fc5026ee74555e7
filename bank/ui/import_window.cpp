#include "bank/ui/import_window.h"

#include "bank/open_requests.h"
#include "bank/orders/order_export.h"
#include "bank/receipts/statement_staging.h"
#include "bank/ui/staged_rows_model.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "ddf/names.h"
#include "platform/db/db.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {

const QString kImportSection = QStringLiteral("BANKAS_IPL");

QHash<int, QString> importCurrencySigns(const QString &folder) {
    QHash<int, QString> out;
    db::Table v(folder, QString::fromLatin1(ddf::valiuta::table_));
    v.open(db::OpenMode::ReadOnly);
    for (v.first(); !v.eof(); v.next())
        out.insert(int(v.field(QStringLiteral("Kodas")).asInteger()), v.field(QStringLiteral("Zenklas")).asString());
    return out;
}

}  // namespace

TfIplaukosLK::TfIplaukosLK(ImportMode mode, const QString &dataFolder, const QString &workFolder,
                           const QString &pdbPath, QWidget *parent)
    : QWidget(parent), mode_(mode), dataFolder_(dataFolder), pdbPath_(pdbPath) {
    setObjectName(QStringLiteral("fIplaukosLK"));
    setWindowTitle(QStringLiteral("Įplaukų importas"));
    const bool bankMode = mode == ImportMode::Bank;
    table_ = std::make_unique<StatementTable>(workFolder, QStringLiteral("PavedimLK"));
    model_ = new StagedRowsModel(table_.get(), importCurrencySigns(dataFolder),
                                 bankMode ? StagedRowsModel::Layout::ImportBank : StagedRowsModel::Layout::ImportSheet,
                                 this);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    bank_ = new QComboBox(this);
    bank_->setObjectName(QStringLiteral("ComboBoxB"));
    bankCode_ = new QLabel(this);
    bankCode_->setObjectName(QStringLiteral("LabelBk"));
    account_ = new QLabel(this);
    account_->setObjectName(QStringLiteral("LabelAs"));
    method_ = new QLineEdit(this);
    method_->setObjectName(QStringLiteral("EditMKodas"));
    method_->installEventFilter(this);
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("EditFailas"));
    browse_ = new QToolButton(this);
    browse_->setObjectName(QStringLiteral("SpeedButton1"));
    browse_->setText(QStringLiteral("..."));
    newFormat_ = new QCheckBox(QStringLiteral("Naujas formatas"), this);
    newFormat_->setObjectName(QStringLiteral("CheckBox1"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse_);
    if (bankMode) {
        bank_->addItems(CompanyBankItems(dataFolder));
        form->addRow(QStringLiteral("Bankas"), bank_);
        form->addRow(QStringLiteral("B/k"), bankCode_);
        form->addRow(QStringLiteral("A/S"), account_);
    } else {
        bank_->hide();
        bankCode_->hide();
        account_->hide();
        newFormat_->hide();
    }
    form->addRow(QStringLiteral("Mok. būdas"), method_);
    form->addRow(QStringLiteral("Failas"), fileRow);
    if (bankMode) form->addRow(newFormat_);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    read_ = new QPushButton(QStringLiteral("Atrinkti"), this);
    read_->setObjectName(QStringLiteral("Button2"));
    form_ = new QPushButton(QStringLiteral("Suformuoti įplaukas"), this);
    form_->setObjectName(QStringLiteral("IplaukuFormavBtn"));
    confirm_ = new QCheckBox(QStringLiteral("Formuoti patvirtintas įplaukas"), this);
    confirm_->setObjectName(QStringLiteral("CheckBoxTvirtinti"));
    buttons->addWidget(read_);
    buttons->addWidget(form_);
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);
    warning_ = new QLabel(QStringLiteral("Dėmesio! Ne visus įrašus pavyko importuoti !..."), this);
    warning_->setObjectName(QStringLiteral("Label1"));
    warning_->hide();
    layout->addWidget(warning_);
    pages_ = new QTabWidget(this);
    grid_ = new QTableView(pages_);
    grid_->setObjectName(QStringLiteral("SMDBGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->installEventFilter(this);
    errors_ = new QPlainTextEdit(pages_);
    errors_->setObjectName(QStringLiteral("Memo1"));
    errors_->setReadOnly(true);
    pages_->addTab(grid_, QStringLiteral("Importuoti mokėjimai"));
    pages_->addTab(errors_, QStringLiteral("Klaidingi įrašai"));
    layout->addWidget(pages_, 1);

    ini::IniFile settings(pdbPath_);
    if (bankMode) bank_->setCurrentIndex(settings.readInteger(kImportSection, QStringLiteral("INDEX"), -1));
    method_->setText(settings.readString(kImportSection, QStringLiteral("MBUDAS")));
    file_->setText(settings.readString(kImportSection, QStringLiteral("FAILAS")));
    confirm_->setChecked(settings.readBool(kImportSection, QStringLiteral("Tvirtinti"), false));
    newFormat_->setChecked(settings.readBool(kImportSection, QStringLiteral("NaujasFormatas"), false));
    ComboBoxBChange();

    connect(bank_, &QComboBox::currentIndexChanged, this, &TfIplaukosLK::ComboBoxBChange);
    connect(read_, &QPushButton::clicked, this, &TfIplaukosLK::Button2Click);
    connect(form_, &QPushButton::clicked, this, &TfIplaukosLK::IplaukuFormavBtnClick);
    connect(browse_, &QToolButton::clicked, this, [this] {
        const QString start = file_->text().isEmpty() ? QString() : QFileInfo(file_->text()).absolutePath();
        const QString chosen = chooseFile ? chooseFile(start) : QString();
        if (!chosen.isEmpty()) file_->setText(chosen);
    });
    progress = [] { return std::make_unique<core::ProgressWindowProgress>(); };
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("Visi failai (*.*)"));
    };
}

TfIplaukosLK::~TfIplaukosLK() { writeSettings(); }

void TfIplaukosLK::ComboBoxBChange() {
    if (mode_ != ImportMode::Bank) return;
    const BankLabels l = LabelsForItem(dataFolder_, bank_->currentIndex(), method_->text());
    if (!l.set) return;
    bankCode_->setText(l.bankCode);
    account_->setText(l.account);
}

void TfIplaukosLK::Button2Click() {
    errors_->clear();
    warning_->hide();
    ImportRequest r;
    r.filePath = file_->text();
    r.mode = mode_;
    r.newFormat = newFormat_->isChecked();
    r.methodText = method_->text();
    const ImportResult out = StageImport(dataFolder_, *table_, r);
    if (!out.message.isEmpty()) {
        core::ShowErrorByCode(0, out.message);
        return;
    }
    model_->reload();
    errors_->setPlainText(out.errorLines.join(QLatin1Char('\n')));
    // The warning shows when some records were not staged, as in the statement window.
    warning_->setVisible(!out.errorLines.isEmpty());
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

void TfIplaukosLK::IplaukuFormavBtnClick() {
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    bool confirmed = confirm_->isChecked();
    const FormingOutcome out =
        FormImportReceipts(dataFolder_, *table_, mode_, method_->text(), confirm_->isChecked(), p.get(), &confirmed);
    if (out.status != FormingOutcome::Status::Stopped && confirm_->isChecked() && !confirmed)
        confirm_->setChecked(false);
    model_->reload();
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    if (out.status == FormingOutcome::Status::Failed) {
        const int row = model_->rowOfLine(out.failedLine);
        if (row >= 0) grid_->setCurrentIndex(model_->index(row, 0));
        return;
    }
    if (out.status == FormingOutcome::Status::Formed) closeWindow();
}

void TfIplaukosLK::closeWindow() {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->close();
    else close();
}

void TfIplaukosLK::writeSettings() {
    if (settingsWritten_ || pdbPath_.isEmpty()) return;
    settingsWritten_ = true;
    ini::IniFile::Changes c;
    if (mode_ == ImportMode::Bank) c.writeInteger(kImportSection, QStringLiteral("INDEX"), bank_->currentIndex());
    c.writeString(kImportSection, QStringLiteral("MBUDAS"), method_->text());
    c.writeString(kImportSection, QStringLiteral("FAILAS"), file_->text());
    c.writeBool(kImportSection, QStringLiteral("Tvirtinti"), confirm_->isChecked());
    c.writeBool(kImportSection, QStringLiteral("NaujasFormatas"), newFormat_->isChecked());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
}

void TfIplaukosLK::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

void TfIplaukosLK::recordCancel() { closeWindow(); }

std::array<bool, core::RecordActionCount> TfIplaukosLK::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfIplaukosLK::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNutraukti] = 1;
    return s;
}

bool TfIplaukosLK::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == method_ && core::PickOnKey(13, method_, k)) return true;
        // '+' in the income account column: the chart of accounts.
        if (o == grid_ && k->text() == QStringLiteral("+") && grid_->currentIndex().column() == model_->accountColumn() &&
            model_->accountColumn() >= 0) {
            const QModelIndex at = grid_->currentIndex();
            core::ShowPickFormWithCallback(4, [this, at](const QString &code) { model_->setData(at, code, Qt::EditRole); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void registerImportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfIplaukosLK"), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              const ReceiptImportRequest *p = request.payloadAs<ReceiptImportRequest>();
                              const bool sheet = (p && p->sheetMode) || request.RequestedWindowKind == 1;
                              auto *w = new TfIplaukosLK(sheet ? ImportMode::Sheet : ImportMode::Bank,
                                                         core::session().dataFolder, core::session().workFolder,
                                                         core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank

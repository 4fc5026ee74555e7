/*
 * Imports payments from a file into a work table, lets some of their cells be corrected in a grid,
 * and forms payments from the result. ImportuotiButtonClick fills table_, TlkRowsModel holds a
 * copy of its rows and sends edits and deletions to the table before changing that copy, and
 * MokFormavButtonClick hands the same table to FormTlkPayments. The layout, chosen by radio button
 * or fixed in mode 2, goes with the table through import, display and forming. Field values come
 * from the ini file in the constructor and return to it on close.
 */
#include "bank/ui/health_fund_window.h"

#include "bank/open_requests.h"
#include "bank/ui/receipt_window_parts.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/pick_list.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {
const char kTlkSection[] = "ImportasMokTLK";
// The order is the column order of the grid, and kTlkTitles is matched to it by position. A new
// column goes before TColumnCount, with its title at the same place.
enum TlkColumn { TData, TTpkodas, TPavadinimas, TDokumentoNr, TDokData, TSuma, TColumnCount };
const char *const kTlkTitles[TColumnCount] = {"Data", "Tpkodas", "Pavadinimas", "DokumentoNr", "DokData", "Suma"};
}  // namespace

// ---- TlkRowsModel

TlkRowsModel::TlkRowsModel(TlkTable *table, TlkLayout layout, QObject *parent)
    : TitledTableModel(titlesOf(kTlkTitles, TColumnCount), false, parent), table_(table), layout_(layout) {}

// Replaces the whole copy, so the view loses its current cell and selection.
void TlkRowsModel::reload() {
    beginResetModel();
    rows_ = table_->rows(layout_);
    endResetModel();
}

// Deletes the record by its Numeris, not by its place in the grid, and then takes the row out of
// the copy without a full reload. With three rows, removing row 1 moves row 2 up to 1. Row numbers
// out of range are ignored.
void TlkRowsModel::removeRowAt(int row) {
    if (row < 0 || row >= rows_.size()) return;
    table_->remove(rows_.at(row).Numeris);
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

// A flat table has no rows below a cell, so any valid parent gives 0.
int TlkRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
QVariant TlkRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const TlkRow &r = rows_.at(index.row());
    if (role == Qt::TextAlignmentRole && (index.column() == TSuma || index.column() == TTpkodas))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case TData: return r.Data;
    case TTpkodas: return r.TpKodas;
    case TPavadinimas: return r.Pavadinimas;
    case TDokumentoNr: return r.DokumentoNr;
    case TDokData: return r.DokData;
    // Shown with two decimals but edited as the stored number: 12.5 appears as 12.50, and the
    // editor receives 12.5.
    case TSuma: return role == Qt::EditRole ? QVariant(r.Suma) : QVariant(QString::number(r.Suma, 'f', 2));
    }
    return {};
}

Qt::ItemFlags TlkRowsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The same three columns are the ones setData accepts; the two lists have to be changed
    // together.
    if (index.column() == TSuma || index.column() == TDokumentoNr || index.column() == TDokData)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TlkRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_.size()) return false;
    // Works on a copy, so a refused value or a failed write leaves the shown row untouched.
    TlkRow r = rows_.at(index.row());
    if (index.column() == TSuma) {
        double amount = 0;
        // Text that cannot be read as a number is refused and the old amount stays.
        if (!core::ReadFileNumber(value.toString(), &amount)) return false;
        r.Suma = amount;
    } else if (index.column() == TDokumentoNr) {
        // Spaces are trimmed before the cut, so they do not use up any of the 20 characters. The
        // date below is likewise cut to 10, the length of 2024-01-31, but is not checked to be a
        // date.
        r.DokumentoNr = value.toString().trimmed().left(20);
    } else if (index.column() == TDokData) {
        r.DokData = value.toString().trimmed().left(10);
    } else {
        return false;
    }
    // The table is written first, and only its success lets the change into rows_ and the view, so
    // grid and table stay in step.
    if (!table_->update(r)) return false;
    rows_[index.row()] = r;
    emit dataChanged(index, index);
    return true;
}

// ---- TfImportMokTLK

TfImportMokTLK::TfImportMokTLK(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, int mode,
                               QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfImportMokTLK", dataFolder, pdbPath), mode_(mode == 2 ? 2 : 1), table_(workFolder) {
    setObjectName(QStringLiteral("fImportMokTLK"));
    setWindowTitle(QStringLiteral("Mokėjimų importas TLK"));
    const auto named = [](QWidget *w, const char *name) { w->setObjectName(QString::fromLatin1(name)); };
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    file_ = new QLineEdit(this);
    named(file_, "EditFailas");
    browse_ = new QToolButton(this);
    named(browse_, "SpeedButton1");
    browse_->setText(QStringLiteral("..."));
    import_ = new QPushButton(QStringLiteral("Importuoti"), this);
    named(import_, "ImportuotiButton");
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_);
    fileRow->addWidget(browse_);
    fileRow->addWidget(import_);
    form->addRow(QStringLiteral("Importuojamų mokėjimų adresas:"), fileRow);
    method_ = new QLineEdit(this);
    named(method_, "Edit3");
    method_->setMaximumWidth(80);
    form->addRow(QStringLiteral("Mokėjimo būdas"), method_);
    layout->addLayout(form);

    // Both radio buttons are children of this box, and Qt makes buttons with the same parent
    // exclusive: ticking one unticks the other.
    layoutGroup_ = new QGroupBox(this);
    named(layoutGroup_, "RadioGroup1");
    auto *radios = new QHBoxLayout(layoutGroup_);
    distribution_ = new QRadioButton(QStringLiteral("Paskirstymo programos"), layoutGroup_);
    statement_ = new QRadioButton(QStringLiteral("Banko išrašo"), layoutGroup_);
    radios->addWidget(distribution_);
    radios->addWidget(statement_);
    layout->addWidget(layoutGroup_);

    auto *run = new QHBoxLayout;
    confirm_ = new QCheckBox(QStringLiteral("Formuoti patvirtintus mokėjimus"), this);
    named(confirm_, "CheckBox1");
    total_ = new QLineEdit(this);
    named(total_, "Edit1");
    total_->setReadOnly(true);
    total_->setMaximumWidth(120);
    formButton_ = new QPushButton(QStringLiteral("Suformuoti mokėjimus"), this);
    named(formButton_, "MokFormavButton");
    run->addWidget(confirm_);
    run->addStretch();
    run->addWidget(new QLabel(QStringLiteral("Iš viso:"), this));
    run->addWidget(total_);
    run->addWidget(formButton_);
    layout->addLayout(run);

    pages_ = new QTabWidget(this);
    named(pages_, "PageControl1");
    grid_ = new QTableView(pages_);
    named(grid_, "DBGrid1");
    errors_ = new QPlainTextEdit(pages_);
    named(errors_, "Memo1");
    errors_->setReadOnly(true);
    pages_->addTab(grid_, QStringLiteral("Mokėjimai"));
    pages_->addTab(errors_, QStringLiteral("Klaidos"));
    layout->addWidget(pages_, 1);

    const ini::IniFile f(pdbPath_);
    const QString s = QString::fromLatin1(kTlkSection);
    file_->setText(f.readString(s, QStringLiteral("Adresas")));
    method_->setText(f.readString(s, QStringLiteral("Mbudas")));
    confirm_->setChecked(f.readBool(s, QStringLiteral("Tvirtinti"), false));
    // Mode 2 allows one layout only. The statement button is ticked although hidden, because
    // tlkLayout still reads it.
    if (mode_ == 2) {
        statement_->setChecked(true);
        layoutGroup_->hide();
    } else {
        (f.readInteger(s, QStringLiteral("Bankas"), 0) == 1 ? statement_ : distribution_)->setChecked(true);
    }

    // Created after the buttons are set, since tlkLayout depends on them. The toggled signal is
    // connected later still, as its handler uses model_. No rows are read here, so the grid stays
    // empty until an import or a change of layout.
    model_ = new TlkRowsModel(&table_, tlkLayout(), this);
    grid_->setModel(model_);
    // Has to follow setModel: before that the header has no sections to address.
    grid_->horizontalHeader()->setSectionResizeMode(TPavadinimas, QHeaderView::Stretch);
    grid_->installEventFilter(this);
    method_->installEventFilter(this);
    resize(780, 500);

    // Opens in the folder of the file now in the field. It is a replaceable member, like the file
    // picker of the other window.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(
            this, QString(), start.isEmpty() ? QString() : QFileInfo(start).path(),
            QStringLiteral("Banko išrašai (*.acc);;Tekstiniai failai (*.txt);;Visi failai (*.*)"));
    };
    connect(browse_, &QToolButton::clicked, this, [this] { browseFrom(file_); });
    connect(import_, &QPushButton::clicked, this, &TfImportMokTLK::ImportuotiButtonClick);
    connect(formButton_, &QPushButton::clicked, this, [this] { MokFormavButtonClick(); });
    // Listening to one button is enough, because in an exclusive pair each change toggles both.
    // The model needs the new layout before it reloads.
    connect(distribution_, &QRadioButton::toggled, this, [this] {
        model_->setLayout(tlkLayout());
        model_->reload();
    });
}

TfImportMokTLK::~TfImportMokTLK() = default;

TlkLayout TfImportMokTLK::tlkLayout() const {
    return statement_->isChecked() ? TlkLayout::Statement : TlkLayout::Distribution;
}

void TfImportMokTLK::ImportuotiButtonClick() {
    TlkImportRequest r;
    r.mode = TlkMode(mode_);
    r.layout = tlkLayout();
    r.path = file_->text().trimmed();
    r.methodText = method_->text();
    // Without a progress factory the pointer stays null, and the import is run with a null
    // progress.
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    TlkImportResult read;
    try {
        read = ImportTlkFile(dataFolder_, table_, r, p.get());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    // Destroys the progress window before a message or the result is shown.
    p.reset();
    // A stop text means the import was refused as a whole, unlike read.errors, which come along
    // with rows that are still loaded.
    if (!read.stop.isEmpty()) {
        core::ShowErrorByCode(0, read.stop);
        return;
    }
    model_->setLayout(tlkLayout());
    model_->reload();
    // The total comes from the import result, not from the grid: 1234.5 is written as 1234.50 and
    // then padded to a width of 12.
    total_->setText(core::PadNumberLeft(QString::number(read.total, 'f', 2), 12));
    errors_->setPlainText(read.errors.join(QLatin1Char('\n')));
    // Errors do not undo the import. The rows are already in the grid, and the error page is only
    // brought to the front so that it is noticed.
    if (!read.errors.isEmpty()) {
        core::ShowErrorByCode(36);
        pages_->setCurrentWidget(errors_);
    } else {
        pages_->setCurrentWidget(grid_);
    }
}

TlkFormingOutcome TfImportMokTLK::MokFormavButtonClick() {
    // With nothing in the grid the default outcome is returned, without a message and without
    // touching the table.
    if (model_->rowCount() == 0) return {};
    TlkFormingRequest r;
    r.mode = TlkMode(mode_);
    r.layout = tlkLayout();
    r.methodText = method_->text();
    r.confirm = confirm_->isChecked();
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    const TlkFormingOutcome out = FormTlkPayments(dataFolder_, table_, r, p.get());
    p.reset();
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    // Closes only after payments were formed, and after the message. With any other status the
    // window stays open so that the rows can be corrected and tried again. The outcome is a local
    // value, so returning it does not depend on the window.
    if (out.status == TlkFormingOutcome::Status::Formed) CloseWindowOf(this);
    return out;
}

bool TfImportMokTLK::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == method_ && core::PickOnKey(13, method_, k)) return true;
        // Ctrl+Delete removes the row, as the grid asks.
        if (o == grid_ && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) &&
            grid_->currentIndex().isValid()) {
            if (core::AskByCode(7) == core::Answer::Yes) model_->removeRowAt(grid_->currentIndex().row());
            // The key is used up even when the answer is No, so the grid does not act on it as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// All four values are gathered first and applied in one update. Its result is deliberately
// dropped, so a failed save does not keep the window open.
void TfImportMokTLK::closeEvent(QCloseEvent *e) {
    ini::IniFile::Changes c;
    const QString s = QString::fromLatin1(kTlkSection);
    c.writeString(s, QStringLiteral("Adresas"), file_->text());
    // The condition reads as (mode 2 or statement ticked) ? 1 : 0, and 1 is the value for which
    // the constructor ticks the statement button.
    c.writeInteger(s, QStringLiteral("Bankas"), mode_ == 2 || statement_->isChecked() ? 1 : 0);
    c.writeString(s, QStringLiteral("Mbudas"), method_->text());
    c.writeBool(s, QStringLiteral("Tvirtinti"), confirm_->isChecked());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
    QWidget::closeEvent(e);
}

void registerHealthFundWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImportMokTLK"), core::FormKind::N,
                          [](const core::OpenRequest &request, QMdiArea *area) -> QWidget * {
                              // The mode travels in the request's payload. The constructor takes 2
                              // as it is and turns every other value into 1.
                              const int mode = request.payloadOr<HealthFundImportRequest>().mode;
                              auto *w = new TfImportMokTLK(core::session().dataFolder, core::session().workFolder,
                                                           core::session().pdbPath, mode);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank

#include "exchange/ui/partner_export_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/table.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>

namespace exchange {

namespace {
constexpr int kTickColumn = 5;
}

// The list as the grid shows it: five read-only columns and the tick, each
// tick written to the work table at once.
class PartnerRowsModel : public QAbstractTableModel {
public:
    PartnerRowsModel(PartnerInvoiceList &list, QObject *parent) : QAbstractTableModel(parent), list_(list) {}

    void reload(db::Table *view) {
        beginResetModel();
        shown_.clear();
        const QList<PartnerInvoiceRow> &rows = list_.rows();
        if (view && view->isOpen() && !view->filter().isEmpty()) {
            const QList<int> numbers = PartnerInvoiceList::numbersOf(*view);
            const QSet<int> wanted(numbers.begin(), numbers.end());
            for (int i = 0; i < rows.size(); ++i)
                if (wanted.contains(rows.at(i).Nr)) shown_ << i;
        } else {
            for (int i = 0; i < rows.size(); ++i) shown_ << i;
        }
        endResetModel();
    }
    const PartnerInvoiceRow &rowAt(int i) const { return list_.rows().at(shown_.at(i)); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Faktd", "Serija ir Nr.", "Klientas", "Tpav", "Suma", "Formuoti"};
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 5) return {};
        return QString::fromUtf8(titles[section]);
    }
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || i.row() >= shown_.size()) return {};
        const PartnerInvoiceRow &r = rowAt(i.row());
        if (role == Qt::CheckStateRole)
            return i.column() == kTickColumn ? QVariant(r.Formuoti ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::TextAlignmentRole && (i.column() == 2 || i.column() == 4))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return r.Faktd;
        case 1: return r.Faktnr;
        case 2: return r.TpKodas;
        case 3: return r.TPav;
        case 4: return QLocale().toString(r.Suma, 'f', 2);
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == kTickColumn) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (role != Qt::CheckStateRole || !i.isValid() || i.column() != kTickColumn || i.row() >= shown_.size())
            return false;
        if (!list_.setTicked(rowAt(i.row()).Nr, value.toInt() == Qt::Checked)) return false;
        emit dataChanged(i, i);
        return true;
    }

private:
    PartnerInvoiceList &list_;
    QList<int> shown_;  // positions in the list
};

PartnerExportWindow::PartnerExportWindow(const QString &dataFolder, const QString &pdbPath, const QString &workPrefix,
                                         QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    list_ = std::make_unique<PartnerInvoiceList>(core::session().workFolder, workPrefix);
    view_ = std::make_unique<db::Table>(list_->folder(), list_->table());
    view_->open(db::OpenMode::ReadOnly);
    layout_ = new QGridLayout(this);
    EditLaikotarpis = addEdit("Laikotarpis", "EditLaikotarpis");
    const QString today = core::systemDateText(core::today());
    from_ = to_ = today;
    EditLaikotarpis->setText(today + QLatin1Char('-') + today);
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this,
            [this] { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); });
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Failų katalogas"), start);
    };
}

PartnerExportWindow::~PartnerExportWindow() {
    // The grid and the filter go before the cursor and the work table.
    if (SMDBGrid1) SMDBGrid1->setModel(nullptr);
}

QLineEdit *PartnerExportWindow::addEdit(const char *label, const char *name) {
    layout_->addWidget(namedLabel("", label), row_, 0);
    QLineEdit *e = filteredEdit(name);
    layout_->addWidget(e, row_++, 1);
    return e;
}

void PartnerExportWindow::addFolderRow() {
    EditFailas = addEdit("Failų katalogas", "EditFailas");
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    layout_->addWidget(SpeedButton1, row_ - 1, 2);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString chosen = chooseFolder ? chooseFolder(EditFailas->text()) : QString();
        if (!chosen.isEmpty()) EditFailas->setText(chosen);
    });
}

void PartnerExportWindow::finishLayout() {
    Button1 = new QPushButton(QStringLiteral("Atrinkti"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(true);
    Button2 = new QPushButton(QStringLiteral("Formuoti"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(true);
    layout_->addWidget(Button1, row_, 0);
    layout_->addWidget(Button2, row_++, 1, Qt::AlignLeft);
    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    model_ = new PartnerRowsModel(*list_, this);
    SMDBGrid1->setModel(model_);
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SMDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SMDBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    SMDBGrid1->verticalHeader()->hide();
    SMDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    SMDBGrid1->installEventFilter(this);
    layout_->addWidget(SMDBGrid1, row_++, 0, 1, 3);
    layout_->addWidget(namedLabel("Label8", "Iš viso faktūrų sk. :"), row_, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setAlignment(Qt::AlignRight);
    layout_->addWidget(Edit1, row_, 1, Qt::AlignLeft);
    layout_->setColumnStretch(1, 1);
    layout_->setRowStretch(row_ - 1, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { showCount(); });
    resize(660, 540);
    showCount();
}

QList<PartnerInvoiceRow> PartnerExportWindow::shownRows() const {
    QList<PartnerInvoiceRow> out;
    for (int i = 0; i < model_->rowCount(); ++i) out << model_->rowAt(i);
    return out;
}

void PartnerExportWindow::reloadGrid() { model_->reload(view_.get()); }

void PartnerExportWindow::showCount() { Edit1->setText(QString::number(list_->tickedCount()).rightJustified(8)); }

void PartnerExportWindow::Button1Click() {
    normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
    QList<PartnerInvoiceRow> rows;
    {
        core::ProgressWindowProgress progress;
        rows = SelectPartnerInvoices(dataFolder_, selection(), &progress);
    }
    // The list replaced under no open cursor; a filter set stays.
    const db::Condition filter = view_->filter();
    view_->close();
    try {
        list_->replace(rows);
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    view_->open(db::OpenMode::ReadOnly);
    if (!filter.isEmpty()) view_->setFilter(filter);
    reloadGrid();
    showCount();
    SMDBGrid1->setFocus();
    if (model_->rowCount() > 0) SMDBGrid1->setCurrentIndex(model_->index(0, kTickColumn));
}

bool PartnerExportWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // In the grid the arrows walk the rows; elsewhere Enter and the down
        // arrow go to the next control, Escape and the up arrow back.
        const bool arrows = o != SMDBGrid1;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (arrows && k->key() == Qt::Key_Down)) {
            if (o == EditLaikotarpis) normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || (arrows && k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}  // namespace exchange

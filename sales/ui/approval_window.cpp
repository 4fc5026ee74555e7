#include "sales/ui/approval_window.h"

#include "core/error_messages.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/period_keys.h"
#include "platform/db/table.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace sales {

// The list as the grid shows it: five read-only columns and the tick.
class ApprovalRowsModel : public QAbstractTableModel {
public:
    ApprovalRowsModel(ServiceApproval &approval, QObject *parent)
        : QAbstractTableModel(parent), approval_(approval) {}

    // Reads the list again; with a filter on the cursor only its rows.
    void reload(db::Table *view) {
        beginResetModel();
        rows_ = approval_.rows();
        if (view && view->isOpen() && !view->filter().isEmpty()) {
            QSet<int> shown;
            const db::Table::Rows r = view->rowsAt(0, int(view->recordCount()), {0});
            for (const QVariantList &v : r.values) shown.insert(v.value(0).toInt());
            rows_.removeIf([&shown](const ApprovalListRow &row) { return !shown.contains(row.Nr); });
        }
        endResetModel();
    }
    const QList<ApprovalListRow> &rows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Faktnr", "Data", "Klientas", "Pavadinimas", "Suma", "Tvirtinti"};
        if (o != Qt::Horizontal || section < 0 || section > 5) return {};
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole) return {};
        return QString::fromUtf8(titles[section]);
    }
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || i.row() >= rows_.size()) return {};
        const ApprovalListRow &r = rows_.at(i.row());
        if (role == Qt::CheckStateRole)
            return i.column() == 5 ? QVariant(r.Tvirtinti ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::TextAlignmentRole && (i.column() == 0 || i.column() == 2 || i.column() == 4))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return r.Faktnr;
        case 1: return r.Faktd;
        case 2: return r.TpKodas;
        case 3: return r.TPav;
        case 4: return QString::number(r.Suma, 'f', 2);
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == 5) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (role != Qt::CheckStateRole || !i.isValid() || i.column() != 5 || i.row() >= rows_.size()) return false;
        ApprovalListRow &r = rows_[i.row()];
        r.Tvirtinti = value.toInt() == Qt::Checked;
        approval_.setTicked(r.Nr, r.Tvirtinti);
        emit dataChanged(i, i);
        return true;
    }

private:
    ServiceApproval &approval_;
    QList<ApprovalListRow> rows_;
};

TfPardTvirt::TfPardTvirt(const core::OpenRequest &, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kApprovalWindowClass));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
}

TfPardTvirt::~TfPardTvirt() {
    // The edit outlives the model while the children go: no focus change may
    // reach the filter then.
    for (QObject *o : {static_cast<QObject *>(EditLaikotarpis), static_cast<QObject *>(FilterButton1),
                       static_cast<QObject *>(FindButton1), static_cast<QObject *>(SMDBGrid1)})
        o->removeEventFilter(this);
}

void TfPardTvirt::build() {
    setWindowTitle(QStringLiteral("Pardavimo faktūrų tvirtinimas"));
    view_ = std::make_unique<db::Table>(approval_.workFolder(), approval_.workListTable());
    view_->open(db::OpenMode::ReadOnly);

    auto *top = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this));
    EditLaikotarpis = new QLineEdit(this);
    EditLaikotarpis->setObjectName(QStringLiteral("EditLaikotarpis"));
    EditLaikotarpis->setMaxLength(40);
    EditLaikotarpis->installEventFilter(this);
    connect(EditLaikotarpis, &QLineEdit::textChanged, this,
            [this](const QString &t) { approval_.setPeriodText(t); });
    panel->addWidget(EditLaikotarpis, 1);
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->setToolTip(QStringLiteral("Filtras"));
    FindButton1 = new core::TFindButton(this);
    FindButton1->setObjectName(QStringLiteral("FindButton1"));
    FindButton1->setText(QStringLiteral("Paieška"));
    FindButton1->setToolTip(QStringLiteral("Paieška"));
    // The tick is the list's own: the filter and search offer the five shown fields.
    using T = db::FieldType;
    const QList<core::FilterField> fields{{QStringLiteral("Faktnr"), QStringLiteral("Faktnr"), T::Integer, 0},
                                          {QStringLiteral("Faktd"), QStringLiteral("Data"), T::Date, 0},
                                          {QStringLiteral("TpKodas"), QStringLiteral("Klientas"), T::Integer, 0},
                                          {QStringLiteral("TPav"), QStringLiteral("Pavadinimas"), T::Alpha, 0},
                                          {QStringLiteral("Suma"), QStringLiteral("Suma"), T::Number, 0}};
    FilterButton1->SetDBDataSet(view_.get(), fields);
    FindButton1->SetDBDataSet(view_.get(), fields);
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] { refreshRows(); });
    connect(FindButton1, &core::TFindButton::recordFound, this, [this] { showFound(); });
    FilterButton1->installEventFilter(this);
    FindButton1->installEventFilter(this);
    panel->addWidget(FilterButton1);
    panel->addWidget(FindButton1);
    top->addLayout(panel);

    SMDBGrid1 = new QTableView(this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    rows_ = new ApprovalRowsModel(approval_, this);
    SMDBGrid1->setModel(rows_);
    SMDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SMDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SMDBGrid1->verticalHeader()->hide();
    SMDBGrid1->setColumnWidth(3, 260);
    SMDBGrid1->installEventFilter(this);
    top->addWidget(SMDBGrid1, 1);
    resize(680, 420);
}

void TfPardTvirt::refreshRows() { rows_->reload(view_.get()); }

void TfPardTvirt::updateToolbar() {
    const core::ToolbarState s = toolbarState();
    core::SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

void TfPardTvirt::PeriodLeft() {
    approval_.setPeriodText(EditLaikotarpis->text());
    if (!approval_.periodChanged()) return;
    // The list is emptied under no open cursor; a filter set stays.
    const db::Condition filter = view_->filter();
    view_->close();
    core::ProgressWindowProgress progress;
    try {
        approval_.leavePeriod(&progress);
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    view_->open(db::OpenMode::ReadOnly);
    if (!filter.isEmpty()) view_->setFilter(filter);
    {
        const QSignalBlocker quiet(EditLaikotarpis);
        EditLaikotarpis->setText(approval_.periodText());
    }
    refreshRows();
    SMDBGrid1->setFocus();
    if (rows_->rowCount() > 0) SMDBGrid1->setCurrentIndex(rows_->index(0, 5));
    updateToolbar();
}

void TfPardTvirt::ApproveInvoices() {
    if (approval_.isEmpty()) return;
    const core::Answers answers = core::promptAnswers();
    core::ProgressWindowProgress progress;
    const ApprovalOutcome out = approval_.ApproveInvoices(answers, &progress);
    switch (out.status) {
    case ApprovalOutcome::Status::Approved:
        if (!out.skipped.isEmpty()) answers.show(core::Ask::notice(1, ServiceApproval::skippedText(out)));
        close();
        return;
    case ApprovalOutcome::Status::Failed: {
        core::Ask failure;
        failure.kind = core::Ask::Kind::Failure;
        failure.text = out.error;
        answers.show(failure);
        break;
    }
    case ApprovalOutcome::Status::Cancelled:
        break;
    }
    // The list stays as it was.
    refreshRows();
}

void TfPardTvirt::showFound() {
    if (!view_->isOpen() || view_->eof()) return;
    const int nr = int(view_->field(QStringLiteral("Nr")).asInteger());
    const QList<ApprovalListRow> &rows = rows_->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).Nr == nr) {
            SMDBGrid1->setCurrentIndex(rows_->index(i, std::max(0, SMDBGrid1->currentIndex().column())));
            SMDBGrid1->setFocus();
            return;
        }
}

std::array<bool, core::RecordActionCount> TfPardTvirt::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = true;
    return a;
}

core::ToolbarState TfPardTvirt::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = approval_.isEmpty() ? 0 : 1;
    return s;
}

bool TfPardTvirt::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && e->type() == QEvent::FocusOut) PeriodLeft();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditLaikotarpis && k->text() == QLatin1String("+")) {
            QChar key = u'+';
            core::PickPeriodOnKey(EditLaikotarpis, &key);
            return true;
        }
        // In the grid the arrows walk the rows; elsewhere Enter and the down
        // arrow go to the next control, Escape and the up arrow back.
        const bool arrows = o != SMDBGrid1;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (arrows && k->key() == Qt::Key_Down)) {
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

void registerApprovalWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kApprovalWindowClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfPardTvirt(r);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace sales

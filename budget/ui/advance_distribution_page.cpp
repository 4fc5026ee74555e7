#include "budget/ui/advance_distribution_page.h"

#include "budget/advance/advance_report.h"
#include "budget/ui/advance_windows.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/ui/form_registry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace budget {

namespace {

QString dpU(const char *s) { return QString::fromUtf8(s); }

enum DistributionColumn { ColItem, ColProject, ColObject, ColDocuments, ColAmount, ColCount };

QString amountCell(double v) { return QString::number(std::round(v * 100) / 100, 'f', 2); }

QTableWidgetItem *readOnlyItem(const QString &text, Qt::Alignment align) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

}  // namespace

AdvanceDistributionPage::AdvanceDistributionPage(AdvanceReport &report, QWidget *parent)
    : QWidget(parent), report_(report) {
    setObjectName(QStringLiteral("AdvanceDistributionPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(dpU("Nepaskirstyta suma:"), this));
    EditNepaskirstyta = new QLineEdit(this);
    EditNepaskirstyta->setObjectName(QStringLiteral("EditNepaskirstyta"));
    EditNepaskirstyta->setReadOnly(true);
    EditNepaskirstyta->setAlignment(Qt::AlignRight);
    EditNepaskirstyta->setMaximumWidth(110);
    top->addWidget(EditNepaskirstyta);
    top->addSpacing(16);
    top->addWidget(new QLabel(dpU("Skirstoma suma:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignRight);
    Edit1->setMaximumWidth(110);
    top->addWidget(Edit1);
    top->addSpacing(16);
    SBLygu = new QPushButton(dpU("Sulyginti"), this);
    SBLygu->setObjectName(QStringLiteral("SBLygu"));
    SBLygu->setToolTip(dpU("Sulyginti dokumentų ir mokėjimų sumas"));
    top->addWidget(SBLygu);
    SpeedButton1 = new QPushButton(dpU("Paskirstyti mokėjimus"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    top->addWidget(SpeedButton1);
    top->addStretch(1);
    layout->addLayout(top);

    DBGrid1 = new QTableWidget(0, ColCount, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Istraipsnis"), QStringLiteral("Projektas"), QStringLiteral("Objektas"),
         QStringLiteral("Dok.suma"), QStringLiteral("Mok.suma")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    layout->addWidget(DBGrid1, 1);

    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { amountEdited(r, c); });
    connect(SBLygu, &QPushButton::clicked, this, [this] { equalize(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { distribute(); });
}

void AdvanceDistributionPage::bringUpToDate() {
    if (built_ && !report_.distributionStale) return;
    rebuild();
}

void AdvanceDistributionPage::rebuild() {
    DistributionParams p;
    p.dataFolder = report_.dataFolder();
    p.person = report_.header.MatAts;
    p.account = report_.header.Bsask.trimmed();
    p.dateTo = report_.header.DataIki;
    d_ = BuildDistribution(p);
    built_ = true;
    report_.distributionStale = false;
    EditNepaskirstyta->setText(distributionAmountText(d_.undistributed, 9));
    showRows();
    showToDistribute();
}

void AdvanceDistributionPage::showRows() {
    showing_ = true;
    DBGrid1->setRowCount(int(d_.rows.size()));
    for (int i = 0; i < int(d_.rows.size()); ++i) {
        const DistributionRow &row = d_.rows[size_t(i)];
        DBGrid1->setItem(i, ColItem, readOnlyItem(row.key.item, Qt::AlignLeft));
        DBGrid1->setItem(i, ColProject, readOnlyItem(QString::number(row.key.project), Qt::AlignRight));
        DBGrid1->setItem(i, ColObject, readOnlyItem(QString::number(row.key.object), Qt::AlignRight));
        DBGrid1->setItem(i, ColDocuments, readOnlyItem(amountCell(row.documents), Qt::AlignRight));
        auto *amount = new QTableWidgetItem(amountCell(row.amount));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, ColAmount, amount);
    }
    DBGrid1->resizeColumnsToContents();
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, ColAmount);
    showing_ = false;
}

void AdvanceDistributionPage::showToDistribute() {
    Edit1->setText(distributionAmountText(d_.toDistribute(), 10));
}

// A typed amount is kept when it reads as a number (a comma taken as the
// decimal point); otherwise the cell shows the amount it had.
void AdvanceDistributionPage::amountEdited(int row, int column) {
    if (showing_ || column != ColAmount || row < 0 || row >= int(d_.rows.size())) return;
    QTableWidgetItem *item = DBGrid1->item(row, column);
    if (!item) return;
    QString text = item->text().trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.isEmpty() ? 0.0 : QLocale::c().toDouble(text, &ok);
    if (ok || text.isEmpty()) d_.rows[size_t(row)].amount = std::round(v * 100) / 100;
    showing_ = true;
    item->setText(amountCell(d_.rows[size_t(row)].amount));
    showing_ = false;
    showToDistribute();
}

void AdvanceDistributionPage::equalize() {
    if (!built_ || EditNepaskirstyta->text().trimmed().isEmpty()) return;
    const int current = DBGrid1->currentRow();
    EqualizeDistribution(&d_);
    showRows();
    if (current >= 0 && current < DBGrid1->rowCount()) DBGrid1->setCurrentCell(current, ColAmount);
    showToDistribute();
}

void AdvanceDistributionPage::distribute() {
    if (!built_ || d_.rows.empty() || Edit1->text().trimmed().isEmpty()) return;
    if (d_.toDistribute() - d_.undistributed > 0.01) {
        core::ShowErrorByCode(0, dpU(kDistributeTooMuch));
        return;
    }
    if (!core::AskYesNo(dpU(kDistributeQuestion))) return;
    DistributeOutcome outcome;
    try {
        outcome = DistributePayments(report_.dataFolder(), d_);
    } catch (const std::exception &e) {
        core::ShowErrorByCode(0, QString::fromUtf8(e.what()));
        return;
    }
    if (!outcome.written) {
        if (!outcome.message.isEmpty()) core::ShowErrorByCode(0, outcome.message);
        return;
    }
    report_.balanceStale = report_.distributionStale = true;
    // The report window closes as its own "Uždaryti" closes it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *form = dynamic_cast<TfAvansoApyskaita *>(w)) {
            core::closeWithFrame(form);
            return;
        }
}

void registerAdvanceDistributionPage() {
    AdvanceWindowHooks &h = advanceWindowHooks();
    h.distributionPage = [](AdvanceReport &report, QWidget *page) -> QWidget * {
        return new AdvanceDistributionPage(report, page);
    };
    h.distributionShown = [](AdvanceReport &, QWidget *content) {
        if (auto *p = dynamic_cast<AdvanceDistributionPage *>(content)) p->bringUpToDate();
    };
}

}  // namespace budget

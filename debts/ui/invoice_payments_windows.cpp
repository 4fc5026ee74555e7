/*
 * Asks for a period, an expense item and a client, and shows the matching invoices with what was
 * paid and what is left. The query window packs its edits into InvoicePaymentsParams; the report
 * window builds its result from them inside startFrame, before its labels and grid are filled. The
 * grid, the totals line, the printed forms and the workbook draw on that one result, held by
 * report_ for the life of the window. The workbook also takes its head texts from the labels and
 * its column titles from the grid model, so a change there shows in the export.
 */
#include "debts/ui/invoice_payments_windows.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/excel_handover.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/widgets/field_captions.h"
#include "core/work_progress.h"
#include "debts/summary/invoice_payments_container.h"
#include "printforms/printing.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace debts {

namespace {

// List kinds paired with edits in keys.picks. The expense item is picked from the accounts.
constexpr int kAccountsPick = 4, kClientsPick = 10;

// A missing amount gives an empty cell, while a real zero shows as "0.00".
QString amountCell(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

}  // namespace

// ---------------------------------------------------------------- query window

TfFakturosMokUzkl::TfFakturosMokUzkl(QMdiArea *area, QWidget *parent) : DebtQueryWindow(area, parent) {
    setUp(kInvoicePaymentsQueryClass, QString::fromUtf8(kInvoicePaymentsCaption), 23071);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    EditLaikotarpis = labelledEdit(grid, "EditLaikotarpis", "Ataskaitinis laikotarpis", 0);
    EditIstraipsnis = labelledEdit(grid, "EditIstraipsnis", "Išlaidų straipsnis", 1);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 2);
    // Sets CheckBoxIsiminti and SpeedButton1 through the pointers passed, so it has to come before
    // rememberParameters uses both.
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.period = EditLaikotarpis;
    keys.picks = {{EditIstraipsnis, kAccountsPick}, {EditKlientas, kClientsPick}};
    // Enter in the client edit opens the report.
    keys.last = EditKlientas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    EditLaikotarpis->setFocus();
}

TfFakturosMokUzkl::~TfFakturosMokUzkl() = default;

InvoicePaymentsParams TfFakturosMokUzkl::parameters() {
    InvoicePaymentsParams p;
    p.dataFolder = core::session().dataFolder;
    // Gets the edit itself rather than its text, so periodText is read only after this call and
    // matches what the edit then shows.
    normalizePeriod(EditLaikotarpis, &p.dateFrom, &p.dateTo);
    p.periodText = EditLaikotarpis->text();
    p.client = EditKlientas->text().trimmed();
    p.expenseItem = EditIstraipsnis->text().trimmed();
    return p;
}

void TfFakturosMokUzkl::recordOk() { openReportOf<TfFakturosMok>(*this); }

// ---------------------------------------------------------------- report window

TfFakturosMok::TfFakturosMok(const InvoicePaymentsParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(params) {
    setProperty("helpContext", 23071);
    // The callback fills report_, and it must have run by the time startFrame returns, because the
    // labels and cells below read the result straight away.
    QVBoxLayout *v = startFrame(kInvoicePaymentsReportClass, QString::fromUtf8(kInvoicePaymentsCaption),
                                [this](core::WorkProgress &progress) { report_.FillReport(&progress); });
    const InvoicePaymentsResult &r = report_.result();
    SpeedButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Spausdinimo formos"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { recordPrint(); });
    // The button bar is taken to be the first item of the frame's layout. If that item is not a
    // horizontal layout, the cast gives null and the button is not placed in the bar.
    if (auto *bar = qobject_cast<QHBoxLayout *>(v->itemAt(0)->layout())) bar->insertWidget(0, SpeedButton1);
    auto *labels = new QGridLayout;
    // Builds one caption and value pair in a grid row and hands both labels back through the
    // pointers, since sbXLSClick reads their texts later.
    const auto pair = [&](int row, const char *name, const QString &caption, const char *valueName, const QString &value,
                          QLabel **captionLabel, QLabel **valueLabel) {
        *captionLabel = new QLabel(caption, this);
        (*captionLabel)->setObjectName(QLatin1String(name));
        *valueLabel = new QLabel(value, this);
        (*valueLabel)->setObjectName(QLatin1String(valueName));
        labels->addWidget(*captionLabel, row, 0);
        labels->addWidget(*valueLabel, row, 1);
    };
    pair(0, "Label1", QStringLiteral("Ataskaitinis laikotarpis: "), "Label6", r.periodText, &Label1, &Label6);
    pair(1, "Label2", QStringLiteral("Išlaidų straipsnis:"), "Label3", r.itemText, &Label2, &Label3);
    pair(2, "Label4", QStringLiteral("Klientas:"), "Label5", r.clientText, &Label4, &Label5);
    labels->setColumnStretch(1, 1);
    v->addLayout(labels);

    const QStringList titles{core::FieldCaption("Tpkodas"), QStringLiteral("Pavadinimas"),
                             core::FieldCaption("TFaktNr"), QStringLiteral("Data"),
                             QStringLiteral("Numeris"),     core::FieldCaption("Istraipsnis"),
                             QStringLiteral("Suma"),        QStringLiteral("Sumokėta"),
                             QStringLiteral("Likutis")};
    // The model is sized before filling, so setItem below places items in existing rows and
    // columns.
    model_ = new QStandardItemModel(int(r.rows.size()), titles.size(), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(r.rows.size()); ++i) {
        const InvoicePaymentsRow &row = r.rows[size_t(i)];
        // The order of the cells follows titles. An absent code or number becomes an empty text,
        // not 0.
        const QStringList cells{row.Tpkodas ? QString::number(*row.Tpkodas) : QString(), row.Pavadin, row.TFaktNr,
                                row.Data, row.FaktNr ? QString::number(*row.FaktNr) : QString(), row.Istraipsnis,
                                amountCell(row.FakturuSuma), amountCell(row.MokejimSuma), amountCell(row.Likutis)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QStandardItem(cells[c]);
            // Columns 6 to 8 are the three amounts, aligned right so that their decimals line up.
            if (c >= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model_->setItem(i, c, item);
        }
    }
    finishGrid(v, {60, 214, 84, 75, 59, 75, 75, 75, 75}, 860);
    auto *bottom = new QHBoxLayout;
    Label7 = new QLabel(QStringLiteral("Iš viso:"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    // A cancelled build leaves the edit's design text.
    Edit1->setText(r.cancelled ? QStringLiteral("Edit1") : r.totalsText());
    bottom->addWidget(Label7);
    bottom->addWidget(Edit1, 1);
    v->addLayout(bottom);
}

TfFakturosMok::~TfFakturosMok() = default;

// Passes the address of the result inside report_, so the forms work on the data this window shows
// rather than on a fresh build.
void TfFakturosMok::recordPrint() { printforms::ShowPrintFormList(kInvoicePaymentsFormType, 1, &report_.result()); }

QString TfFakturosMok::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("Fakturu apmokejimai"));
    excel::Sheet &s = book.activeSheet();
    s.setColumnWidth(1, 8);
    s.setColumnWidth(2, 40);
    // Covers the seven columns from the invoice number to the balance; the first two have widths
    // of their own.
    s.setColumnWidth(excel::Range(QStringLiteral("C:I")), 10);
    // The label texts are reused, so the workbook names the same period, item and client as the
    // window.
    s.setText(QStringLiteral("A1"), Label1->text() + Label6->text());
    s.setText(QStringLiteral("B2"), windowTitle());
    // The item and client captions are written only with a value behind them, so an unused
    // criterion leaves no bare caption in row 3.
    if (!Label3->text().trimmed().isEmpty()) s.setText(QStringLiteral("A3"), Label2->text() + Label3->text());
    if (!Label5->text().isEmpty()) s.setText(QStringLiteral("C3"), Label4->text() + Label5->text());
    // Sheet columns count from 1 and model columns from 0, hence c + 1.
    for (int c = 0; c < model_->columnCount(); ++c) s.setText(4, c + 1, model_->headerData(c, Qt::Horizontal).toString());
    const excel::Range head(QStringLiteral("A4:I4"));
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setBorders(head, excel::Outline | excel::InsideVertical);
    s.setRowHeight(4, 25);
    // Row 4 holds the titles and row 5 stays empty, so result row i lands in sheet row 6 + i.
    int row = 6;
    // Names, numbers and items go in as text (never read as numbers).
    for (const InvoicePaymentsRow &r : report_.result().rows) {
        // Empty fields are skipped, which leaves their cells blank instead of holding 0 or an
        // empty text.
        if (r.Tpkodas) s.setNumber(row, 1, *r.Tpkodas);
        if (!r.Pavadin.isEmpty()) s.setText(row, 2, r.Pavadin);
        if (!r.TFaktNr.isEmpty()) s.setText(row, 3, r.TFaktNr);
        if (!r.Data.isEmpty()) s.setText(row, 4, r.Data);
        if (r.FaktNr) s.setNumber(row, 5, *r.FaktNr);
        if (!r.Istraipsnis.isEmpty()) s.setText(row, 6, r.Istraipsnis);
        int c = 7;
        // The amounts go to columns 7, 8 and 9, and c moves on even past a missing one. With 100
        // invoiced, no payment and 100 left, column 7 gets 100, 8 stays blank and 9 gets 100.
        for (const std::optional<double> &a : {r.FakturuSuma, r.MokejimSuma, r.Likutis}) {
            if (a) {
                s.setNumber(row, c, *a);
                // The format changes just the display; the cell keeps the full number for sums in
                // the sheet.
                s.setNumberFormat(excel::Range(row, c), QStringLiteral("0.00"));
            }
            ++c;
        }
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("FaktApmok"));
}

void registerInvoicePaymentsWindows(core::FormRegistry &registry) {
    // Registers the query window alone; the report window is reached from its recordOk.
    registry.registerForm(QString::fromLatin1(kInvoicePaymentsQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfFakturosMokUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registerInvoicePaymentsContainer();
}

}  // namespace debts

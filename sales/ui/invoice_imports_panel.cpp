/*
 * Adds two import rows to a form page, one for register sales of a period and one for a data
 * collector file, and wires their buttons to the invoice window. A click gathers the typed values,
 * runs the import against the window's model and writes the result back to the edits. When lines
 * were appended, the window is told through linesTakenOver, which redraws it from the model.
 * Messages come back inside the result and are shown here, so the import functions themselves need
 * no widgets.
 */
#include "sales/ui/invoice_imports_panel.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/widgets/period_keys.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoicefiles/invoice_imports.h"
#include "sales/ui/invoice_window.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace sales {

namespace {

// '+' in the period edit opens the period picker; leaving it normalises the
// period and hands the focus to the import button.
class IipPeriodKeys : public QObject {
public:
    // The edit is the parent, so the filter dies together with the widget it watches.
    IipPeriodKeys(QLineEdit *edit, QPushButton *next) : QObject(edit), edit_(edit), next_(next) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (o != edit_) return false;
        // The key is consumed, so the plus sign itself never lands in the period text.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->text() == QLatin1String("+")) {
            QChar key = u'+';
            core::PickPeriodOnKey(edit_, &key);
            return true;
        }
        // Moving the focus makes the edit lose it, which sends a FocusOut through this same filter
        // and so normalises the period before the button can be pressed.
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                next_->setFocus();
                return true;
            }
        }
        // A blank period stays blank. False is returned afterwards because the edit still has to
        // handle its own focus loss.
        if (e->type() == QEvent::FocusOut && !edit_->text().trimmed().isEmpty()) {
            QString period = edit_->text(), from, to;
            core::NormalizePeriodEdit(&period, &from, &to);
            edit_->setText(period);
        }
        return false;
    }

private:
    QLineEdit *edit_;
    QPushButton *next_;
};

void iipShow(const InvoiceImportResult &r) {
    if (r.message) core::promptAnswers().show(*r.message);
}

}  // namespace

// The layout must already be installed on a widget, since its parentWidget becomes the parent of
// the new controls.
void AddInvoiceImportControls(TPardavimas &w, QFormLayout *page) {
    QWidget *parent = page->parentWidget();
    auto *period = new QLineEdit(parent);
    period->setObjectName(QStringLiteral("Edit34"));
    period->setMaximumWidth(200);
    auto *importRKeeper = new QPushButton(QStringLiteral("Importuoti"), parent);
    importRKeeper->setObjectName(QStringLiteral("btnImportuoti"));
    period->installEventFilter(new IipPeriodKeys(period, importRKeeper));
    auto *rkeeperRow = new QHBoxLayout;
    rkeeperRow->addWidget(period);
    rkeeperRow->addWidget(importRKeeper);
    rkeeperRow->addStretch(1);
    page->addRow(QStringLiteral("Importo iš RKeeper laikotarpis"), rkeeperRow);

    auto *file = new QLineEdit(parent);
    file->setObjectName(QStringLiteral("EditKaupiklis"));
    auto *browse = new QToolButton(parent);
    browse->setObjectName(QStringLiteral("SpeedButton6"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Pasirinkti failą"));
    auto *document = new QLineEdit(parent);
    document->setObjectName(QStringLiteral("EditKaupDokNr"));
    document->setMaximumWidth(120);
    auto *importCollector = new QPushButton(QStringLiteral("Importuoti"), parent);
    importCollector->setObjectName(QStringLiteral("BitBtn1"));
    auto *collectorRow = new QHBoxLayout;
    collectorRow->addWidget(file, 1);
    collectorRow->addWidget(browse);
    collectorRow->addWidget(new QLabel(QStringLiteral("Dok.nr."), parent));
    collectorRow->addWidget(document);
    collectorRow->addWidget(importCollector);
    page->addRow(QStringLiteral("Importas iš kaupiklio:"), collectorRow);

    QObject::connect(importRKeeper, &QPushButton::clicked, &w, [&w, period] {
        QString text = period->text(), from, to;
        // With a blank period from and to stay null strings and are passed on as such. The text is
        // normalised again here because the focus handler throws its two dates away.
        if (!text.trimmed().isEmpty()) core::NormalizePeriodEdit(&text, &from, &to);
        const InvoiceImportResult r = ImportRKeeper(w.model(), w.settings().RKeeperPath, from, to,
                                                    core::companySettings().company.Pard_Kain);
        // The period named by the import wins; otherwise the normalised text is shown.
        period->setText(r.period.isEmpty() ? text : r.period);
        // The message comes before the focus change, so the cursor lands in the period edit after
        // the user has read it.
        iipShow(r);
        if (r.focusPeriod) period->setFocus();
        if (r.appended > 0) w.linesTakenOver();
    });
    QObject::connect(browse, &QToolButton::clicked, &w, [&w, file] {
        const QString start = file->text().trimmed().isEmpty() ? QDir::homePath() : file->text().trimmed();
        const QString chosen = QFileDialog::getOpenFileName(&w, QStringLiteral("Pasirinkti failą"), start,
                                                            QStringLiteral("Kaupiklio failai (*.dat);;Visi failai (*.*)"));
        if (!chosen.isEmpty()) file->setText(QDir::toNativeSeparators(chosen));
    });
    QObject::connect(importCollector, &QPushButton::clicked, &w, [&w, file, document] {
        CollectorImport c;
        c.path = file->text().trimmed();
        c.documentNumber = document->text();
        c.byArticle = w.settings().Kaup_Artikulas;
        c.priceList = w.fields().priceList;
        c.priceDecimals = core::companySettings().company.Pard_Kain;
        const InvoiceImportResult r = ImportCollector(w.model(), c);
        // The import may have set the document number in the header, so the copy in the window's
        // fields is brought level before linesTakenOver redraws.
        w.fields().documentNumberText = w.model().header.DokumentoNr;
        // A message alone also causes a redraw here, even with no line appended, and the window is
        // refreshed before the message appears.
        if (r.appended > 0 || r.message) w.linesTakenOver();
        iipShow(r);
    });
}

}  // namespace sales

/*
 * Exports data for contract analysis into a chosen folder for an income period. The period lives
 * twice, as text in the edit and as the dates from_ and to_, and only the dates reach the export.
 * normalizePeriod() brings the two together, both when editing ends and again on the button click.
 * A finished export closes the window, and the folder is stored when the window is destroyed.
 */
#include "exchange/ui/contract_analysis_window.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "exchange/exports/contract_analysis.h"
#include "platform/db/db_types.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace exchange {

namespace {

const QString kContractSection = QStringLiteral("EksportSutart");

}  // namespace

TfEksportSutart::TfEksportSutart(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportSutart"));
    setWindowTitle(QStringLiteral("Duomenų eksportas sutarčių analizei"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Eksporto failų adresas"), this), 0, 0);
    EditAdresas = namedEdit("EditAdresas");
    grid->addWidget(EditAdresas, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pajamų laikotarpis"), this), 1, 0);
    const QString today = core::systemDateText(core::today());
    // Text and dates start out equal, as the one-day period from today to today, so the export has
    // dates even if the field is never touched.
    from_ = to_ = today;
    EditLaikotarpis = namedEdit("EditLaikotarpis", today + u'-' + today);
    EditLaikotarpis->installEventFilter(this);
    grid->addWidget(EditLaikotarpis, 1, 1);
    AtrinktiButton = namedButton("AtrinktiButton", "Eksportuoti");
    grid->addWidget(AtrinktiButton, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(480, 130);
    setTabOrder(EditAdresas, EditLaikotarpis);
    setTabOrder(EditLaikotarpis, AtrinktiButton);

    const ini::IniFile pdb(pdbPath_);
    // The work folder until the user names another.
    EditAdresas->setText(pdb.readString(kContractSection, QStringLiteral("Adresas"), core::session().workFolder));
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this, [this] { normalizePeriod(); });
    connect(AtrinktiButton, &QPushButton::clicked, this, [this] { AtrinktiButtonClick(); });
}

TfEksportSutart::~TfEksportSutart() { writeSettings(); }

bool TfEksportSutart::eventFilter(QObject *o, QEvent *e) {
    // The event goes over uncast and with its type untested, so periodEditKey has to tell key
    // presses from other events itself.
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    return QWidget::eventFilter(o, e);
}

void TfEksportSutart::normalizePeriod() { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); }

void TfEksportSutart::AtrinktiButtonClick() {
    // The button can be pressed before the edit has reported the end of editing; without this call
    // the export could run with the earlier from_ and to_.
    normalizePeriod();
    ContractAnalysisResult r;
    const auto run = [&] {
        r = ExportContractAnalysis(dataFolder_, EditAdresas->text(), from_, to_);
    };
    // If nothing was written, the window stays open with its fields, ready for another try.
    if (!ExportWritten(run, r.written, r.message)) return;
    core::ShowErrorByCode(0, QStringLiteral("Duomenų eksportas baigtas."));
    core::closeWithFrame(this);
}

// The period is not stored; the next opening starts again with today.
void TfEksportSutart::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kContractSection, QStringLiteral("Adresas"), EditAdresas->text());
}

// The registered name is the one the ini section lacks the "Tf" of, so the two strings are not
// interchangeable.
void registerContractAnalysisWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportSutart"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfEksportSutart(data, pdb); });
}

}  // namespace exchange

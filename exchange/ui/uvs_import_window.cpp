/*
 * Lets the user pick a text file of purchases, imports it at once and shows the lines the import
 * returns. Choosing and importing are one step in BitBtn11Click, which hands ImportUvsPurchases
 * the data folder, the full path and the questions it may have to ask. The folder of the last
 * choice is kept in folder_ while the window lives and is where the next dialog starts. The list
 * is only a display of the last run: removing or clearing its lines changes neither the file nor
 * the imported data.
 */
#include "exchange/ui/uvs_import_window.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "exchange/imports/uvs_purchases.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

// Builds the whole window in code and needs the session to be set up already, since the data
// folder for the caption and the work folder for the first dialog are read here once. A later
// change of either session folder does not alter the texts shown.
TfrmUVSRemote97Pi::TfrmUVSRemote97Pi(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmUVSRemote97Pi"));
    setWindowTitle(QStringLiteral("Pirkimo dokumentų importas iš \"UVS Remote 97\""));
    auto *v = new QVBoxLayout(this);
    Label6 = new QLabel(QStringLiteral("Aktyvus katalogas: ") + QDir::toNativeSeparators(core::session().dataFolder).toUpper(), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    v->addWidget(Label6);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Failo pavadinimas"), this));
    // The name in this box is only a proposal to the dialog. Typing another one imports nothing
    // until a file is chosen with the button.
    Edit4 = new QLineEdit(QStringLiteral("PRE_LIK.TXT"), this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    fileRow->addWidget(Edit4, 1);
    BitBtn11 = new QPushButton(QStringLiteral("Pasirinkti failą"), this);
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    BitBtn11->setToolTip(QStringLiteral("Pasirinkti failą"));
    BitBtn11->setAutoDefault(true);
    fileRow->addWidget(BitBtn11);
    v->addLayout(fileRow);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    v->addWidget(Label7);
    lbExp = new QListWidget(this);
    lbExp->setObjectName(QStringLiteral("lbExp"));
    // A fixed-width font keeps columns that are lined up with spaces under each other.
    lbExp->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    v->addWidget(lbExp, 1);
    auto *buttons = new QHBoxLayout;
    BitBtn9 = new QPushButton(QStringLiteral("Pašalinti įrašą"), this);
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    BitBtn9->setToolTip(QStringLiteral("Pašalinti įrašą"));
    Button2 = new QPushButton(QStringLiteral("Ištrinti įrašus"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Baigti"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton *b : {BitBtn9, Button2, Button1}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    // The work folder at first, never saved.
    folder_ = core::session().workFolder;
    Label7->setText(QDir::toNativeSeparators(folder_) + QStringLiteral(" kataloge."));
    // The folder and the name are joined, so the dialog opens in that folder with the name
    // proposed. The parameter is called folder because the member folder_ may have moved on since
    // the last choice.
    chooseFile = [this](const QString &folder, const QString &fileName) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Bylos pasirinkimas"), QDir(folder).filePath(fileName),
                                            QStringLiteral("UVS failai (*.dat);;Visi failai (*.*)"));
    };
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    // Clearing the list asks nothing, unlike the removal of a single line in BitBtn9Click.
    connect(Button2, &QPushButton::clicked, lbExp, &QListWidget::clear);
    connect(Button1, &QPushButton::clicked, this, [this] { core::closeWithFrame(this); });
    resize(640, 420);
}

TfrmUVSRemote97Pi::~TfrmUVSRemote97Pi() = default;

// The folder, the name box and the label are updated before the import runs, so they show the
// chosen file even when the import then fails.
void TfrmUVSRemote97Pi::BitBtn11Click() {
    const QString chosen = chooseFile ? chooseFile(folder_, Edit4->text()) : QString();
    if (chosen.isEmpty()) return;  // a cancelled choice imports nothing
    const QFileInfo info(chosen);
    folder_ = info.absolutePath();
    Edit4->setText(info.fileName());
    Label7->setText(QDir::toNativeSeparators(folder_) + QStringLiteral(" kataloge."));
    UvsImportAsks asks;
    // The import does not talk to the user directly; it gets its answers and the VAT code through
    // asks.
    asks.answers = core::promptAnswers();
    // The prompt starts with the proposed code. Cancelling it returns nullopt, which differs from
    // an empty code that was confirmed.
    asks.vatCode = [](const QString &defaultCode) -> std::optional<QString> {
        QString value = defaultCode;
        if (!core::prompter().input(QStringLiteral("Įveskite prekės duomenis."), QStringLiteral("PVM kodas: "), &value))
            return std::nullopt;
        return value;
    };
    // The old lines go before the run, so lines of two files never stand together in the list.
    lbExp->clear();
    const UvsImportResult r = ImportUvsPurchases(core::session().dataFolder, info.absoluteFilePath(), asks);
    // The lines are shown before the error is tested, so whatever the import returned up to a
    // failure can be read behind the message.
    lbExp->addItems(r.lines);
    if (!r.error.isEmpty()) {
        core::ShowErrorByCode(0, r.error, core::MessageKind::Error);
        return;
    }
    core::ShowErrorByCode(0, QString::fromUtf8(kUvsDone));
}

// Removes the selected line after a question. Rows count from 0 and the question counts from 1, so
// row 4 is asked about as "5-ąją eilutę". With no selection currentRow is -1 and nothing happens.
void TfrmUVSRemote97Pi::BitBtn9Click() {
    const int row = lbExp->currentRow();
    if (row < 0) return;
    const QString text = QStringLiteral("Norite pašalinti ") + QString::number(row + 1) + QStringLiteral("-ąją eilutę:\n") +
                         lbExp->item(row)->text();
    // takeItem only detaches the item from the list and passes its ownership to the caller, so it
    // has to be deleted here.
    if (core::prompter().ask(core::catalogueCaption(), text) == core::Answer::Yes) delete lbExp->takeItem(row);
}

// The opener ignores the request and creates a fresh window without a parent; showWindow then
// places it in the given area.
void registerUvsImportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmUVSRemote97Pi"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              QWidget *w = new TfrmUVSRemote97Pi;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange

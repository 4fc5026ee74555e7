#include "core/ui/program_settings_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QMdiArea>
#include <QToolButton>

#include "core/database_session.h"
#include "core/ui/form_registry.h"
#include "core/commands.h"
#include "core/messages.h"
#include "core/program_settings.h"
#include "platform/ini/ini_file.h"

namespace core {
namespace {

const QString kCaption = QStringLiteral("Programos parametrai");

void notAvailable() {
    ShowErrorByCode(0, QStringLiteral("Ši funkcija dar neprieinama."));
}

// The stock correction window belongs to the inventory documents.
const QString kStockCorrectionClass = QStringLiteral("TfPardFaktPertvirt");

}  // namespace

TPoFProgramosParam::TPoFProgramosParam(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PoFProgramosParam"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(452, 240);

    CheckBoxPaskutine = new QCheckBox(QStringLiteral("Atidaryti paskutinę duomenų bazę"), this);
    CheckBoxPaskutine->setObjectName(QStringLiteral("CheckBoxPaskutine"));
    CheckBoxPaskutine->setGeometry(24, 24, 300, 21);
    CheckBoxOneInstance = new QCheckBox(QStringLiteral("Viena programos kopija atmintyje"), this);
    CheckBoxOneInstance->setObjectName(QStringLiteral("CheckBoxOneInstance"));
    CheckBoxOneInstance->setGeometry(24, 56, 300, 21);

    auto button = [this](const char *name, const char *text, const QString &hint, int left) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setToolTip(hint);
        b->setGeometry(left, 180, 25, 25);
        return b;
    };
    SpeedButton4 = button("SpeedButton4", "1", QStringLiteral("Ataskaitą į CSV formatą"), 24);
    SpeedButton1 = button("SpeedButton1", "2", QStringLiteral("Ataskaitą į CSV formatą"), 52);
    SpeedButton1->hide();
    SpeedButton2 = button("SpeedButton2", "T", QStringLiteral("Fakturu pertvirtinimas"), 80);
    connect(SpeedButton4, &QToolButton::clicked, this, &TPoFProgramosParam::SpeedButton4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TPoFProgramosParam::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TPoFProgramosParam::SpeedButton2Click);

    ini_ = std::make_unique<ini::IniFile>(programIniPath());
    const QString sec = QStringLiteral("PROGRAM");
    CheckBoxPaskutine->setChecked(ini_->readBool(sec, QStringLiteral("PAGRBAZE"), false));
    CheckBoxOneInstance->setChecked(ini_->readBool(sec, QStringLiteral("OneInstance"), true));
    connect(CheckBoxPaskutine, &QCheckBox::clicked, this, &TPoFProgramosParam::RadioGroupClick);
    connect(CheckBoxOneInstance, &QCheckBox::clicked, this, &TPoFProgramosParam::RadioGroupClick);
    changed_ = false;
}

TPoFProgramosParam::~TPoFProgramosParam() = default;

void TPoFProgramosParam::RadioGroupClick() {
    changed_ = true;
}

void TPoFProgramosParam::FormClose() {
    if (closed_) return;
    closed_ = true;
    bool saved = false;
    if (changed_ && ini_) {
        if (AskByCode(0, QStringLiteral("Parametrai buvo pakeisti. Išsaugoti?")) == Answer::Yes) {
            const QString sec = QStringLiteral("PROGRAM");
            // The file may have changed since the window opened (the last
            // database is written at every close); only the two keys change.
            ini_->reload();
            ini_->writeBool(sec, QStringLiteral("PAGRBAZE"), CheckBoxPaskutine->isChecked());
            ini_->writeBool(sec, QStringLiteral("OneInstance"), CheckBoxOneInstance->isChecked());
            saved = true;
        }
    }
    ini_.reset();
    if (saved) {
        ShowErrorByCode(0, QStringLiteral("Parametrai pradės veikti paleidus programą iš naujo."));
    }
}

void TPoFProgramosParam::closeEvent(QCloseEvent *e) {
    FormClose();
    e->accept();
}

bool TPoFProgramosParam::event(QEvent *e) {
    // This window has no record actions.
    if (e->type() == QEvent::WindowActivate) {
        if (databaseSessionHooks().toolbarOff) databaseSessionHooks().toolbarOff();
    }
    return QWidget::event(e);
}

// The two repairs belong to the stock module, which provides them as commands.
void TPoFProgramosParam::SpeedButton4Click() {
    if (!commands().run(QStringLiteral("repairInvoicesWithoutLines"))) notAvailable();
}
void TPoFProgramosParam::SpeedButton1Click() {
    if (!commands().run(QStringLiteral("repairStockLotLinks"))) notAvailable();
}

void TPoFProgramosParam::SpeedButton2Click() {
    FormRegistry &forms = FormRegistry::instance();
    if (!forms.hasFactory(kStockCorrectionClass)) {
        notAvailable();
        return;
    }
    QMdiArea *area = nullptr;
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QMdiArea *>(w);
    forms.open(kStockCorrectionClass, area);
}

}  // namespace core

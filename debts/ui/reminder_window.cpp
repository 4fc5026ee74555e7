/*
 * Lets the user edit the mail settings and letter text, then prepares reminders for the clients of
 * a payment forecast and hands them over for sending. Open() checks that the settings file exists
 * and runs the dialog; the constructor loads the texts from that file and SiustiClick() saves them
 * back before planning the letters. The letters are first written to a folder, and only that
 * folder is passed on to the sender.
 */
#include "debts/ui/reminder_window.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/wait_cursor.h"
#include "debts/journals/debt_reminders.h"
#include "debts/journals/payment_forecast.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace debts {

namespace {

QLineEdit *reminderEdit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

void reminderTell(const QString &text) {
    core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(), text);
}

// Anything but an explicit Yes counts as a refusal.
bool reminderYes(const QString &text) {
    return core::prompter().ask(core::catalogueCaption(), text) == core::Answer::Yes;
}

}  // namespace

// The forecast is kept by reference and planned from at each click, so it has to outlive the
// dialog. Open() meets this because exec() blocks until the dialog closes.
TSkolosPastas1::TSkolosPastas1(const PaymentForecastResult &forecast, QWidget *parent)
    : QDialog(parent), forecast_(forecast) {
    setObjectName(QStringLiteral("TSkolosPastas1"));
    setWindowTitle(QStringLiteral("Skolos"));
    auto *v = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    v->addLayout(form);
    EditSMTP = reminderEdit(this, "EditSMTP");
    EditFrom = reminderEdit(this, "EditFrom");
    EditSubject = reminderEdit(this, "EditSubject");
    form->addRow(QStringLiteral("Pašto serveris(SMTP):"), EditSMTP);
    form->addRow(QStringLiteral("Jūsų pašto adresas:"), EditFrom);
    form->addRow(QStringLiteral("Laiško antraštė:"), EditSubject);
    Edit0 = reminderEdit(this, "Edit0");
    Edit0->hide();  // kept as the file holds it
    Edit1 = reminderEdit(this, "Edit1");
    Edit2 = reminderEdit(this, "Edit2");
    Edit3 = reminderEdit(this, "Edit3");
    Edit4 = reminderEdit(this, "Edit4");
    form->addRow(QStringLiteral("Laiško tekstas:"), Edit1);
    for (QLineEdit *e : {Edit2, Edit3, Edit4}) form->addRow(QString(), e);
    ButtonSiusti = new QPushButton(QStringLiteral("&Siųsti"), this);
    ButtonSiusti->setObjectName(QStringLiteral("ButtonSiusti"));
    connect(ButtonSiusti, &QPushButton::clicked, this, [this] { SiustiClick(); });
    v->addWidget(ButtonSiusti);
    v->addWidget(new QLabel(QStringLiteral("Įmonės, kurioms nepriskirtas el.pašto adresas"), this));
    ListBeAdreso = new QListWidget(this);
    ListBeAdreso->setObjectName(QStringLiteral("ListBeAdreso"));
    v->addWidget(ListBeAdreso);
    v->addWidget(new QLabel(QStringLiteral("Įmonės, kurioms pranešimas buvo siunčiamas"), this));
    ListIssiusta = new QListWidget(this);
    ListIssiusta->setObjectName(QStringLiteral("ListIssiusta"));
    v->addWidget(ListIssiusta);

    const ReminderTexts t = LoadReminderTexts(core::session().pdbPath);
    EditSMTP->setText(t.server);
    EditFrom->setText(t.from);
    EditSubject->setText(t.subject);
    // The position in this array is the index in t.body, and SiustiClick() uses the same order.
    // Edit0 is hidden but must stay in it, or the other lines would shift by one and its text
    // would be lost on saving.
    QLineEdit *body[5] = {Edit0, Edit1, Edit2, Edit3, Edit4};
    for (int i = 0; i < 5; ++i) body[i]->setText(t.body[size_t(i)]);
    resize(560, 520);
}

TSkolosPastas1::~TSkolosPastas1() = default;

// True means that the dialog was shown, whether or not letters were handed over.
bool TSkolosPastas1::Open(const PaymentForecastResult &forecast, QWidget *parent) {
    const QString pdb = core::session().pdbPath;
    if (pdb.isEmpty() || !QFileInfo::exists(pdb)) {
        reminderTell(QStringLiteral("Nėra \"") + pdb + QStringLiteral("\" failo."));
        return false;
    }
    TSkolosPastas1 w(forecast, parent);
    w.exec();
    return true;
}

// Each early return leaves ListIssiusta as it was, so the list changes only after a successful
// hand-over.
bool TSkolosPastas1::SiustiClick() {
    // Trimming serves the test alone; the texts are saved and used as typed.
    if (EditSMTP->text().trimmed().isEmpty() || EditFrom->text().trimmed().isEmpty()) {
        reminderTell(QStringLiteral("Pašto serverio bei jusu pašto adreso laukeliai turi būti užpildyti."));
        return false;
    }
    if (!reminderYes(QStringLiteral("Ar vykdyti siuntimą?"))) return false;
    ReminderTexts t;
    t.server = EditSMTP->text();
    t.from = EditFrom->text();
    t.subject = EditSubject->text();
    const QLineEdit *body[5] = {Edit0, Edit1, Edit2, Edit3, Edit4};
    for (int i = 0; i < 5; ++i) t.body[size_t(i)] = body[i]->text();
    // Saved before the plan is made, so the edits are kept even if the user stops at the next
    // question. A failed save is reported but does not stop the sending, which works from t.
    if (!SaveReminderTexts(core::session().pdbPath, t))
        reminderTell(QStringLiteral("Nepavyko įrašyti nustatymų į failą ") + core::session().pdbPath);

    const ReminderPlan plan = PlanReminders(forecast_);
    // Filled before the question below, so the list holds the clients it refers to, also when the
    // answer is no.
    ListBeAdreso->clear();
    ListBeAdreso->addItems(plan.withoutAddress);
    if (!plan.withoutAddress.isEmpty() &&
        !reminderYes(QStringLiteral("Nenurodyti el. pašto adresai klientų kortelėje. Ar vykdyti siuntimą klientams, "
                            "kurių el.pašto adresai nurodyti?")))
        return false;
    // With no client to write to, it ends without a message.
    if (plan.letters.empty()) return false;
    core::WaitCursor wait;
    QString error;
    const QString folder = WriteReminderFiles(plan, t, core::session().workFolder, &error);
    // An empty folder name means that writing failed, and the sender is then not called. The user
    // gets the same message for either failure; the error text goes to the log only.
    if (folder.isEmpty() || !HandRemindersToSender(folder, t, core::session().dataFolder)) {
        if (!error.isEmpty()) qWarning("%s", qUtf8Printable(error));
        reminderTell(QStringLiteral("Nepavyko išsiųsti."));
        return false;
    }
    ListIssiusta->clear();
    // Client 12 with the name Alfa would appear as "12 Alfa".
    for (const ReminderLetter &l : plan.letters) ListIssiusta->addItem(QString::number(l.client) + u' ' + l.name);
    return true;
}

}  // namespace debts

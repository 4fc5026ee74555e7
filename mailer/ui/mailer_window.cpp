/*
 * The window over MailerModel: it shows settings and waiting files, hands control changes to the
 * model, and runs a send with progress and a stop button. The send itself stays on the window's
 * thread, while the transport given to the model moves each sendMail call to another thread and
 * waits in a nested event loop. Events therefore arrive in the middle of a send, which is why the
 * send button, closeEvent and event all guard against it. Impl::show copies model state into the
 * widgets with their signals blocked, so a refresh is not taken for an edit.
 */
#include "mailer/ui/mailer_window.h"

#include "mailer/mailer_model.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <thread>

namespace mailer {

void BoxMessenger::message(const QString &text) {
    // Our own button text: Qt's catalogue is not loaded here.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Siuntimas"), text, QMessageBox::NoButton, parent_);
    box.addButton(QStringLiteral("Gerai"), QMessageBox::AcceptRole);
    // Runs a nested event loop, so the caller goes on only after the box is closed.
    box.exec();
}

namespace {
// The order must match enum Edit: labels, line edits and Settings::edits share one index.
// Edit::KVD is 3, the fourth label here.
const char *const kEditLabels[10] = {"Katalogas",
                                     "SMTP serveris",
                                     "Siuntėjo adresas",
                                     "KVD el. pašto adresas ",
                                     "Siuntėjo adresas(kopija)",
                                     "Siuntėjo pavadinimas",
                                     "Laiško antraštė",
                                     "Zip archyvatoriaus programos kelias",
                                     "PHP programos kelias",
                                     "Laiško tekstas"};
constexpr int kClosedHeight = 315;
constexpr int kOpenHeight = 740;
}  // namespace

// The widget pointers are null until the window's constructor fills them, so show and showChecks
// may run only after that. Qt's parent chain owns the widgets; the window's destructor deletes
// only this struct.
struct MailerWindow::Impl {
    MailerModel &model;
    QListWidget *files = nullptr;
    QPushButton *send = nullptr;
    QCheckBox *confirm = nullptr;
    QCheckBox *group = nullptr;
    QToolButton *panelButton = nullptr;
    QGroupBox *panel = nullptr;
    QLineEdit *edits[10] = {};
    QLabel *kvdLabel = nullptr;
    QCheckBox *service = nullptr;
    QWidget *progressRow = nullptr;
    QLabel *progressText = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *stop = nullptr;
    bool closeAfterSend = false;

    explicit Impl(MailerModel &m) : model(m) {}

    void show() {
        const Settings &s = model.settings();
        for (int i = 0; i < 10; ++i) {
            const QSignalBlocker block(edits[i]);
            // setText moves the cursor to the end and drops the selection, so an unchanged field
            // is left alone when the window is refreshed.
            if (edits[i]->text() != s.edits[i])
                edits[i]->setText(s.edits[i]);
        }
        showChecks();
        files->clear();
        files->addItems(model.files());
    }
    void showChecks() {
        const Settings &s = model.settings();
        for (auto [box, check] : {std::pair{confirm, Check::Patvirtinimas}, std::pair{group, Check::Grupavimas},
                                  std::pair{service, Check::Kitas}}) {
            // Without the blocker, setChecked would emit toggled, write the value back to the
            // model and enter showChecks again.
            const QSignalBlocker block(box);
            box->setChecked(s.check(check));
        }
        confirm->setEnabled(model.checksEditable());
        group->setEnabled(model.checksEditable());
        kvdLabel->setVisible(s.check(Check::Kitas));
        edits[int(Edit::KVD)]->setVisible(s.check(Check::Kitas));
    }
};

MailerWindow::MailerWindow(MailerModel &model, QWidget *parent) : QWidget(parent), d(new Impl(model)) {
    setWindowTitle(QStringLiteral("Siuntimas"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Gavėjas ir jo failas"), this));
    d->files = new QListWidget(this);
    outer->addWidget(d->files, 1);
    auto *row = new QHBoxLayout;
    d->send = new QPushButton(QStringLiteral("Siųsti"), this);
    d->confirm = new QCheckBox(QStringLiteral("Ar reikia patvirtinimo?"), this);
    d->group = new QCheckBox(QStringLiteral("Ar grupuoti?"), this);
    d->panelButton = new QToolButton(this);
    d->panelButton->setText(QStringLiteral("»"));
    d->panelButton->setToolTip(QStringLiteral("Nustatymai"));
    row->addWidget(d->send);
    row->addWidget(d->confirm);
    row->addWidget(d->group);
    row->addStretch(1);
    row->addWidget(d->panelButton);
    outer->addLayout(row);

    d->panel = new QGroupBox(QStringLiteral("Nustatymai"), this);
    auto *form = new QFormLayout(d->panel);
    for (int i = 0; i < 10; ++i) {
        d->edits[i] = new QLineEdit(d->panel);
        auto *label = new QLabel(QString::fromUtf8(kEditLabels[i]), d->panel);
        form->addRow(label, d->edits[i]);
        if (Edit(i) == Edit::KVD)
            d->kvdLabel = label;
        // textChanged fires on each keystroke and also on setText, so typing reaches the model
        // letter by letter and show has to block it.
        connect(d->edits[i], &QLineEdit::textChanged, this,
                [this, i](const QString &text) { d->model.setEdit(Edit(i), text); });
    }
    d->service = new QCheckBox(QStringLiteral("Siuntimas per KVD"), d->panel);
    form->addRow(d->service);
    outer->addWidget(d->panel);
    d->panel->hide();

    auto checkChanged = [this](Check c) {
        return [this, c](bool on) {
            d->model.setCheck(c, on);
            // The service box decides whether the other two can be edited and whether the KVD row
            // shows, so a change to one box refreshes them all from the model.
            d->showChecks();
        };
    };
    connect(d->confirm, &QCheckBox::toggled, this, checkChanged(Check::Patvirtinimas));
    connect(d->group, &QCheckBox::toggled, this, checkChanged(Check::Grupavimas));
    connect(d->service, &QCheckBox::toggled, this, checkChanged(Check::Kitas));
    connect(d->panelButton, &QToolButton::clicked, this, [this] {
        const bool open = !d->panel->isVisible();
        d->panel->setVisible(open);
        d->panelButton->setText(open ? QStringLiteral("«") : QStringLiteral("»"));
        resize(width(), open ? kOpenHeight : kClosedHeight);
    });
    // The send runs on this thread; each mail's transfer runs on a thread of
    // its own while the window stays alive, with progress and "Nutraukti".
    d->progressRow = new QWidget(this);
    auto *progress = new QHBoxLayout(d->progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    d->progressText = new QLabel(d->progressRow);
    d->progressBar = new QProgressBar(d->progressRow);
    d->stop = new QPushButton(QStringLiteral("Nutraukti"), d->progressRow);
    progress->addWidget(d->progressText, 1);
    progress->addWidget(d->progressBar);
    progress->addWidget(d->stop);
    outer->insertWidget(outer->indexOf(d->panel), d->progressRow);
    d->progressRow->hide();
    connect(d->stop, &QPushButton::clicked, this, [this] {
        // Stays disabled until the next send enables it again. cancel only raises a flag; the
        // transfer ends when curl next polls it.
        d->stop->setEnabled(false);
        d->progressText->setText(QStringLiteral("Nutraukiama..."));
        d->model.cancel();
    });
    // done counts the mails already handled, so done 0 of 3 reads "1 iš 3" with the bar still at
    // 0.
    d->model.setProgress([this](int done, int total, const QString &recipient) {
        d->progressBar->setRange(0, total);
        d->progressBar->setValue(done);
        d->progressText->setText(QStringLiteral("Siunčiama %1 iš %2: %3").arg(done + 1).arg(total).arg(recipient));
    });
    // The model sees an ordinary blocking call. The result variables are written by the transfer
    // thread and read only after join, so they need no lock.
    d->model.setTransport([](const Mail &mail, const SmtpTimeouts &timeouts, QString *error,
                             const std::atomic<bool> *cancel) {
        bool sent = false;
        QString why;
        QEventLoop wait;
        std::thread transfer([&] {
            sent = sendMail(mail, timeouts, &why, cancel);
            // The queued call waits in the event queue until wait.exec runs. A direct quit from a
            // transfer that fails at once could come before exec and be lost, leaving the loop
            // running for good.
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        });
        wait.exec();
        // The thread refers to locals of this call and may still be returning from invokeMethod,
        // so it must finish before they go out of scope.
        transfer.join();
        *error = why;
        return sent;
    });
    connect(d->send, &QPushButton::clicked, this, [this] {
        // No second send while one runs (the window's events keep flowing).
        d->send->setEnabled(false);
        d->stop->setEnabled(true);
        d->progressText->setText(QStringLiteral("Ruošiama..."));
        // An empty range shows a busy bar until the first progress call sets the real total.
        d->progressBar->setRange(0, 0);
        d->progressRow->show();
        // Returns when the whole send is over, though clicks and close requests are served inside
        // it; the lines below rely on that.
        d->model.send();
        d->progressRow->hide();
        d->send->setEnabled(true);
        d->show();
        // closeEvent turned down a close during the send and left this flag. Repeated now, the
        // close goes through.
        if (d->closeAfterSend)
            close();
    });
    resize(560, kClosedHeight);
    // All widgets and connections must exist by here: activate loads the settings and the file
    // list, and show puts them into the widgets.
    d->model.activate();
    d->show();
}

MailerWindow::~MailerWindow() { delete d; }

void MailerWindow::closeEvent(QCloseEvent *e) {
    // A send ends first: what is on the line is cut, the rest stays.
    if (d->model.isSending()) {
        // The running send is lower on this thread's call stack and still uses the widgets, so the
        // window has to survive until the send handler closes it.
        d->closeAfterSend = true;
        d->model.cancel();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool MailerWindow::event(QEvent *e) {
    // Coming back to the window reads html.ini and the folder again, so changes made elsewhere
    // appear. A message box closing during a send also activates the window, and the file list
    // must not be replaced then.
    if (e->type() == QEvent::WindowActivate && !d->model.isSending()) {
        d->model.activate();
        d->show();
    }
    return QWidget::event(e);
}

}  // namespace mailer

// The mail sender without its window: settings in html.ini (every change
// written back at once), the list of waiting files, and the send (send list,
// password archives, mails, report, deletion of the sent files).
#pragma once

#include "mailer/smtp_client.h"
#include "mailer/startup.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace mailer {

class Messenger;

// html.ini keys of the two sections, in the order they are written.
enum class Edit { Katalogas, SMTPServeris, From, KVD, FromKopija, FromName, Subject, ZipKelias, phpKelias, laiskotekstas };
enum class Check { Patvirtinimas, Grupavimas, Kitas };

struct Settings {
    QString edits[10];
    bool checks[3] = {false, false, false};

    const QString &edit(Edit e) const { return edits[int(e)]; }
    bool check(Check c) const { return checks[int(c)]; }
};

// One row of the send list (Siuntimas.db).
struct SendRow {
    QString pradFailas;
    QString galutFailas;
    QString meilas;
    bool archyvas = false;
    QString archVard;
    std::optional<bool> issiustas;
    std::optional<qint64> identas;
    QString reason;  // why it was not sent (empty when sent)
};

// Sends one mail: sendMail, or the window's way of running it off its thread.
using MailTransport = std::function<bool(const Mail &, const SmtpTimeouts &, QString *error,
                                         const std::atomic<bool> *cancel)>;

class MailerModel {
public:
    // sendListFolder holds Siuntimas.db (the per-user data folder).
    MailerModel(const Startup &startup, Messenger &messenger, const QString &sendListFolder);

    const Startup &startup() const { return startup_; }
    QString sectionData() const;  // "Duomenys" + suffix
    QString sectionSmtp() const;  // "SMTP" + suffix

    // Reads html.ini (starting a new document kind from the unsuffixed
    // sections), applies the service-mode look and lists the folder.
    void activate();
    const Settings &settings() const { return settings_; }
    const QStringList &files() const { return files_; }

    // A control changed: kept and written back to html.ini at once.
    void setEdit(Edit e, const QString &value);
    void setCheck(Check c, bool on);
    // In service mode confirmation is off and grouping on, neither editable.
    bool checksEditable() const { return !settings_.check(Check::Kitas); }

    // The whole send; false when it stopped early or another send runs.
    bool send();
    bool isSending() const { return sending_; }
    // The send list of the last send, in the order the files were taken.
    const std::vector<SendRow> &sendList() const { return rows_; }

    void setTimeouts(const SmtpTimeouts &t) { timeouts_ = t; }
    void setTransport(MailTransport t) { transport_ = std::move(t); }
    // Called before each mail (done of total mails, the recipient).
    void setProgress(std::function<void(int done, int total, const QString &recipient)> p) { progress_ = std::move(p); }
    // Stops a send: the mail on the line is cut, no further mail goes; what
    // was sent stays sent (and deleted), the rest stays for the next send.
    void cancel() { cancelled_ = true; }

private:
    void applyServiceLook();
    void writeBack();
    bool runSend();

    Startup startup_;
    Messenger &messenger_;
    QString sendListFolder_;
    Settings settings_;
    QStringList files_;
    std::vector<SendRow> rows_;
    SmtpTimeouts timeouts_;
    MailTransport transport_;
    std::function<void(int, int, const QString &)> progress_;
    std::atomic<bool> cancelled_{false};
    bool sending_ = false;
};

}  // namespace mailer

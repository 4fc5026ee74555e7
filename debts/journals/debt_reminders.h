// The debt reminders of a receipts forecast grouped by client (TSkolosPastas1
// without its window): the mail texts kept in the database's settings file,
// a letter per debtor with an address (its unpaid invoices and its total),
// the letters written as files into a folder of the run and handed to the
// mail sender Kurjos as its document kind "3". Qt Core only.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace debts {

struct PaymentForecastResult;
struct ForecastRow;

// The keys of section GINT: server, sender, subject and five text lines.
struct ReminderTexts {
    QString server, from, subject;
    std::array<QString, 5> body;
};
// Reads them; a key missing or holding "klaida" reads as empty.
ReminderTexts LoadReminderTexts(const QString &pdbPath);
// Writes them trimmed in one locked update; false when not written.
bool SaveReminderTexts(const QString &pdbPath, const ReminderTexts &t);

inline constexpr char kReminderHeading[] = "Ats.data      Fakt.Nr.            Suma                Klientas";
// An invoice line: the settlement date, four blanks, the number in 20
// characters, the amount and the currency sign in 17, the client's name.
QString ReminderInvoiceLine(const ForecastRow &r, const QString &sign);
// The total line of a client.
QString ReminderTotalLine(double total, const QString &sign);

struct ReminderLetter {
    int client = 0;
    QString name, address;
    QStringList lines;  // the invoice lines
    QString total;      // the total line
};
struct ReminderPlan {
    std::vector<ReminderLetter> letters;  // the clients with an address and a total row
    QStringList withoutAddress;           // "code name" of the clients without a usable address
};
// An address the letter's file can be named by and a mail server takes.
bool usableReminderAddress(const QString &address);
// The letters of the forecast's rows (all but the grand total, in index
// order): the invoice rows of a client, closed by its total row. The
// addresses are read in one statement.
ReminderPlan PlanReminders(const PaymentForecastResult &forecast);

// Writes "<address>(<client>).htm" per letter (the text lines, the
// heading, the invoice lines and the total line) into a new folder under
// the work folder: that folder; empty with *error set when not written.
QString WriteReminderFiles(const ReminderPlan &plan, const ReminderTexts &texts, const QString &workFolder,
                           QString *error);
// Hands the folder, the server, the sender and the subject to the mail
// sender (html.ini, kind "3", one locked update) and starts it once with
// the data folder; false when either failed.
bool HandRemindersToSender(const QString &folder, const ReminderTexts &texts, const QString &dataFolder);

}  // namespace debts

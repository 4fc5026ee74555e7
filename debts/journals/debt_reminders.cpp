/*
 * Turns a payment forecast into reminder letters, one HTML file per letter, and passes their
 * folder to the mail sender. PlanReminders() groups the forecast rows by client and looks up the
 * addresses, WriteReminderFiles() writes the plan into a new folder, and HandRemindersToSender()
 * takes that folder with the same texts. The texts are kept in an ini file between runs by the
 * load and save functions. The steps share no state beyond the values passed along, so they have
 * to be called in that order.
 */
#include "debts/journals/debt_reminders.h"

#include "debts/journals/payment_forecast.h"

#include "core/company_settings.h"
#include "core/mail_handover.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/ini/ini_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

namespace debts {

namespace {

const QString &gintSection() {
    static const QString s = QStringLiteral("GINT");
    return s;
}

QString reminderBodyKey(int i) { return QStringLiteral("BODY%1").arg(i); }

QString reminderMoney(double v) {
    const QString t = QString::number(v, 'f', 2);
    return t == QLatin1String("-0.00") ? QStringLiteral("0.00") : t;
}

}  // namespace

ReminderTexts LoadReminderTexts(const QString &pdbPath) {
    const ini::IniFile ini(pdbPath);
    // The default handed to the ini reader marks a missing key, which then reads as an empty text.
    const QString missing = QStringLiteral("klaida");
    const auto read = [&](const QString &key) {
        const QString v = ini.readString(gintSection(), key, missing);
        return v == missing ? QString() : v;
    };
    ReminderTexts t;
    t.server = read(QStringLiteral("SMTP"));
    t.from = read(QStringLiteral("FROM"));
    t.subject = read(QStringLiteral("SUBJECT"));
    for (int i = 0; i < 5; ++i) t.body[size_t(i)] = read(reminderBodyKey(i));
    return t;
}

// All keys are collected first and go out in one update; the result is true only when that update
// reports Done.
bool SaveReminderTexts(const QString &pdbPath, const ReminderTexts &t) {
    ini::IniFile ini(pdbPath);
    ini::IniFile::Changes c;
    c.writeString(gintSection(), QStringLiteral("SMTP"), t.server.trimmed());
    c.writeString(gintSection(), QStringLiteral("FROM"), t.from.trimmed());
    c.writeString(gintSection(), QStringLiteral("SUBJECT"), t.subject.trimmed());
    for (int i = 0; i < 5; ++i) c.writeString(gintSection(), reminderBodyKey(i), t.body[size_t(i)].trimmed());
    return ini.update(c) == ini::IniFile::UpdateResult::Done;
}

// The padding makes columns that hold in the letter's preformatted text: "12.50 EUR" is 9
// characters and gets 8 spaces. leftJustified() does not cut, so a longer number pushes the rest
// to the right instead of losing digits.
QString ReminderInvoiceLine(const ForecastRow &r, const QString &sign) {
    return r.Adata + QStringLiteral("    ") + r.Faktnr.trimmed().leftJustified(20) +
           (reminderMoney(r.Suma1.value_or(0)) + QLatin1Char(' ') + sign).leftJustified(17) + r.Pavad;
}

QString ReminderTotalLine(double total, const QString &sign) {
    return QStringLiteral("                     Iš viso: ") + reminderMoney(total) + QLatin1Char(' ') + sign;
}

// The address becomes part of a file name in WriteReminderFiles(), where a slash or backslash
// would split the path. Blanks at the ends are trimmed first; one inside, as between a name and
// its address, makes it unusable.
bool usableReminderAddress(const QString &address) {
    const QString a = address.trimmed();
    if (a.isEmpty() || !a.contains(u'@')) return false;
    for (const QChar c : a)
        if (c.isSpace() || c == u'<' || c == u'>' || c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Relies on the forecast's order: a client's invoice rows stand together and are followed by a row
// without a client code, which carries their total.
ReminderPlan PlanReminders(const PaymentForecastResult &forecast) {
    ReminderPlan plan;
    const std::vector<ForecastRow> &rows = forecast.rows;
    if (rows.size() < 2) return plan;
    const size_t end = rows.size() - 1;  // the grand total is not visited
    // The addresses of the clients met, read in one statement over their codes' range.
    QHash<int, QString> addresses;
    // high below low means that no code has been met; the first one sets both.
    int low = 0, high = -1;
    for (size_t i = 0; i < end; ++i)
        if (const auto &k = rows[i].Klientas; k && *k != 0) {
            if (high < low) low = high = *k;
            low = std::min(low, *k);
            high = std::max(high, *k);
        }
    // The range may also read clients outside the forecast, which does no harm, as addresses are
    // looked up by code: codes 5 and 900 read everything from 5 to 900. A client with a null
    // address gets no entry and later counts as having an empty, unusable one.
    if (high >= low) {
        const db::SqlTable c(forecast.dataFolder, QString::fromLatin1(ddf::Pirktiek::table_), QStringLiteral("c"));
        db::Query q(forecast.dataFolder);
        q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                      .arg(c.field(QStringLiteral("Tpkodas")), c.field(QStringLiteral("Epastas")), c.from(),
                           c.between(QStringLiteral("Tpkodas"), QStringLiteral(":c1"), QStringLiteral(":c2"))));
        q.bind(QStringLiteral(":c1"), low);
        q.bind(QStringLiteral(":c2"), high);
        q.exec();
        for (; !q.eof(); q.next())
            if (!q.value(1).isNull()) addresses.insert(int(q.integer(0)), q.value(1).toString().trimmed());
    }
    const QString sign = core::companySettings().currencySign;
    ReminderLetter current;
    bool open = false;
    int previous = 0;
    for (size_t i = 0; i < end; ++i) {
        const ForecastRow &r = rows[i];
        if (r.Klientas && *r.Klientas != 0) {
            const int code = *r.Klientas;
            // previous keeps a client with several invoices from being listed once per row.
            if (!usableReminderAddress(addresses.value(code)) && code != previous)
                plan.withoutAddress << QString::number(code) + QLatin1Char(' ') + r.Pavad;
            if (!open || code != current.client) {
                current = ReminderLetter{};
                current.client = code;
                current.name = r.Pavad;
                open = true;
            }
            current.lines << ReminderInvoiceLine(r, sign);
            previous = code;
            continue;
        }
        // The client's total row closes its letter.
        if (open && usableReminderAddress(addresses.value(current.client))) {
            current.address = addresses.value(current.client);
            current.total = ReminderTotalLine(r.Suma1.value_or(0), sign);
            plan.letters.push_back(current);
        }
        // Closed even when no letter was stored, so the next invoice row starts a new one.
        open = false;
    }
    return plan;
}

// Returns the folder's absolute path, or an empty string with *error set, so error must not be
// null. Files written before a failure stay in the folder.
QString WriteReminderFiles(const ReminderPlan &plan, const ReminderTexts &texts, const QString &workFolder,
                           QString *error) {
    QDir work(workFolder);
    const QString stem = QStringLiteral("Skolos") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmsszzz"));
    QString name = stem;
    // A name already taken gets "_2", then "_3" and so on, so letters of two runs do not mix.
    for (int n = 2; work.exists(name); ++n) name = stem + QLatin1Char('_') + QString::number(n);
    if (!work.mkpath(name)) {
        *error = QStringLiteral("Nepavyko sukurti katalogo ") + work.filePath(name);
        return QString();
    }
    const QDir folder(work.filePath(name));
    for (const ReminderLetter &l : plan.letters) {
        QStringList lines;
        for (const QString &b : texts.body) lines << b.trimmed();
        lines << QString() << QString::fromLatin1(kReminderHeading) << l.lines << l.total;
        QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + texts.subject.toHtmlEscaped() +
                       QStringLiteral("</title></head><body><pre>\r\n");
        // Escaped only after the columns were padded; escaping first would count "&amp;" as five
        // characters and shift them.
        for (const QString &line : lines) html += line.toHtmlEscaped() + QStringLiteral("\r\n");
        html += QStringLiteral("</pre></body></html>\r\n");
        // The client code keeps two clients who share an address in separate files.
        const QString path = folder.filePath(QStringLiteral("%1(%2).htm").arg(l.address).arg(l.client));
        QFile f(path);
        // flush() is part of the test because write() may only fill the buffer, and a full disk
        // would show up later.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(html.toUtf8()) < 0 || !f.flush()) {
            *error = QStringLiteral("Nepavyko įrašyti failo ") + path;
            return QString();
        }
    }
    return folder.absolutePath();
}

bool HandRemindersToSender(const QString &folder, const ReminderTexts &texts, const QString &dataFolder) {
    const QChar kind(u'3');
    // The sender is started only when the handover succeeded.
    return core::HandMailFolderToSender(kind, dataFolder, folder,
                                        {{QStringLiteral("SMTPServeris"), texts.server.trimmed()},
                                         {QStringLiteral("From"), texts.from.trimmed()},
                                         {QStringLiteral("Subject"), texts.subject.trimmed()}}) &&
           core::StartMailSender(kind, dataFolder);
}

}  // namespace debts

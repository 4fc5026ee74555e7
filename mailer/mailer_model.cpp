/*
 * Keeps the mail settings in step with the ini file and sends the files waiting in the e-mail
 * folder. A send copies the files into a folder of its own and builds one row per file, then
 * passes over the rows: clashing names, archives, mails, report. The passes are tied together by
 * the row's index, which also finds its copy, password and archive, and by its reason, since a row
 * with a reason is left out of later passes. The outcome is kept both in the rows and in the send
 * list table, and a finished send reloads settings and file list.
 */
#include "mailer/mailer_model.h"

#include "mailer/file_names.h"
#include "mailer/messenger.h"
#include "mailer/zip_archive.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/files/removal.h"
#include "platform/ini/ini_file.h"
#include "platform/input/outside_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace mailer {

namespace {

// Indexed by the value of Edit, so the order must match that enumeration. The first key lives in
// the "Duomenys" section and the other nine in "SMTP", which is why the loops over the edits start
// at SMTPServeris.
const char *const kEditKeys[10] = {"Katalogas", "SMTPServeris", "From",      "KVD",       "FromKopija",
                                   "FromName",  "Subject",      "ZipKelias", "phpKelias", "laiskotekstas"};
const char *const kCheckKeys[3] = {"Patvirtinimas", "Grupavimas", "Kitas"};
// Also passed as the default when reading needed keys, so that a missing key can be told from one
// that is present but blank.
const QString kIniError = QStringLiteral("Klaida INI faile");
const QString kSendList = QStringLiteral("Siuntimas.db");

QString key(Edit e) { return QString::fromLatin1(kEditKeys[int(e)]); }
QString key(Check c) { return QString::fromLatin1(kCheckKeys[int(c)]); }

// The order of the fields matters: runSend appends its records by position.
db::TableDef sendListDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{"PradFailas", FieldType::Alpha, 255}, {"GalutFailas", FieldType::Alpha, 255},
                  {"Meilas", FieldType::Alpha, 255},     {"Archyvas", FieldType::Integer, 0},
                  {"Passwordas", FieldType::Alpha, 255}, {"ArchVard", FieldType::Alpha, 255},
                  {"Issiustas", FieldType::Integer, 0},  {"Identas", FieldType::Integer, 0}};
    return def;
}

// Runs of rows for one archive or one mail: consecutive equal recipients when
// grouping, else one row each.
std::vector<std::vector<size_t>> groups(const std::vector<SendRow> &rows, const std::vector<size_t> &order,
                                        bool grouping) {
    // Each row is compared only with the last row of the last group, so the caller must sort order
    // by meilas first. Recipients a, a, b give {a, a} and {b}, while a, b, a would give three
    // groups. The comparison is exact, so a difference in case starts a new group.
    std::vector<std::vector<size_t>> out;
    for (size_t i : order) {
        if (grouping && !out.empty() && rows[out.back().back()].meilas == rows[i].meilas)
            out.back().push_back(i);
        else
            out.push_back({i});
    }
    return out;
}

// True only for a file directly in folder. Both sides are resolved to canonical paths, so links
// and ".." in them don't matter; a folder that doesn't exist has an empty canonical path and holds
// nothing.
bool liesIn(const QString &path, const QString &folder) {
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !dir.isEmpty() && QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == dir;
}

}  // namespace

MailerModel::MailerModel(const Startup &startup, Messenger &messenger, const QString &sendListFolder)
    : startup_(startup), messenger_(messenger), sendListFolder_(sendListFolder) {}

// A suffix of "2" gives the sections "Duomenys2" and "SMTP2"; an empty one gives the plain
// sections.
QString MailerModel::sectionData() const { return QStringLiteral("Duomenys") + startup_.suffix; }
QString MailerModel::sectionSmtp() const { return QStringLiteral("SMTP") + startup_.suffix; }

void MailerModel::activate() {
    // runSend still reads settings_ while mails go out, so a reload in the middle of a send is
    // refused.
    if (sending_)
        return;
    files_.clear();
    ini::IniFile ini(startup_.settingsPath);
    const QString d = sectionData();
    const QString s = sectionSmtp();
    // A new document kind starts from the unsuffixed sections.
    if (!startup_.suffix.isEmpty() && ini.fileExists() &&
        ini.readString(d, key(Edit::Katalogas)).trimmed().isEmpty() &&
        ini.readString(s, key(Edit::SMTPServeris)).trimmed().isEmpty()) {
        // Done only while both the folder and the server of the suffixed sections are blank, so
        // values already entered for this kind are not overwritten once either of them is set.
        ini::IniFile::Changes copy;
        copy.writeString(d, key(Edit::Katalogas), ini.readString(QStringLiteral("Duomenys"), key(Edit::Katalogas)));
        for (int e = int(Edit::SMTPServeris); e <= int(Edit::laiskotekstas); ++e)
            copy.writeString(s, key(Edit(e)), ini.readString(QStringLiteral("SMTP"), key(Edit(e))));
        for (int c = 0; c < 3; ++c)
            copy.writeString(s, key(Check(c)), ini.readString(QStringLiteral("SMTP"), key(Check(c)), QStringLiteral("0")));
        if (ini.update(copy) != ini::IniFile::UpdateResult::Done)
            messenger_.message(QStringLiteral("Nepavyko įrašyti nustatymų į failą ") + startup_.settingsPath);
    }
    settings_.edits[int(Edit::Katalogas)] = ini.readString(d, key(Edit::Katalogas));
    for (int e = int(Edit::SMTPServeris); e <= int(Edit::laiskotekstas); ++e)
        settings_.edits[e] = ini.readString(s, key(Edit(e)));
    // Only the exact text "1" counts as on; a missing key or another value is off.
    for (int c = 0; c < 3; ++c)
        settings_.checks[c] = ini.readString(s, key(Check(c)), QStringLiteral("0")) == QLatin1String("1");
    // Must come before the KVD step and the file list, so that both work with the checks as the
    // service mode forces them.
    applyServiceLook();
    if (settings_.check(Check::Kitas) && settings_.edit(Edit::KVD).trimmed().isEmpty() &&
        !settings_.edit(Edit::From).trimmed().isEmpty()) {
        settings_.edits[int(Edit::KVD)] = settings_.edit(Edit::From);
        ini::IniFile::Changes kvd;
        kvd.writeString(s, key(Edit::KVD), settings_.edit(Edit::KVD));
        if (ini.update(kvd) != ini::IniFile::UpdateResult::Done)
            messenger_.message(QStringLiteral("Nepavyko įrašyti nustatymų į failą ") + startup_.settingsPath);
    }

    const QString folder = ini.readString(d, key(Edit::Katalogas), kIniError);
    // A blank path would make QDir list the current folder, so the list stays empty instead.
    if (folder.trimmed().isEmpty())
        return;
    const bool service = settings_.check(Check::Kitas);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The index is offered as a file to send only in service mode; otherwise it just supplies
        // addresses, as in runSend.
        if (isMailedExtension(name) && (service || !isServiceIndex(name)))
            files_.append(name);
    }
}

// Service mode forces grouping on and confirmation off. Nothing remembers the earlier values, so
// turning Kitas off again leaves the two checks as forced until they are changed.
void MailerModel::applyServiceLook() {
    if (settings_.check(Check::Kitas)) {
        settings_.checks[int(Check::Patvirtinimas)] = false;
        settings_.checks[int(Check::Grupavimas)] = true;
    }
}

void MailerModel::setEdit(Edit e, const QString &value) {
    settings_.edits[int(e)] = value;
    writeBack();
}

void MailerModel::setCheck(Check c, bool on) {
    // While checksEditable() is false, Kitas is the one check that can still be changed.
    if (c != Check::Kitas && !checksEditable())
        return;
    settings_.checks[int(c)] = on;
    applyServiceLook();
    writeBack();
}

// Writes every setting, not just the changed one, in a single update. When it fails, settings_
// keeps the new values and the user gets a message, so memory and file differ until a later write
// succeeds or activate reloads.
void MailerModel::writeBack() {
    ini::IniFile::Changes all;
    all.writeString(sectionData(), key(Edit::Katalogas), settings_.edit(Edit::Katalogas));
    for (int e = int(Edit::SMTPServeris); e <= int(Edit::laiskotekstas); ++e)
        all.writeString(sectionSmtp(), key(Edit(e)), settings_.edits[e]);
    for (int c = 0; c < 3; ++c)
        all.writeString(sectionSmtp(), key(Check(c)), settings_.checks[c] ? QStringLiteral("1") : QStringLiteral("0"));
    ini::IniFile ini(startup_.settingsPath);
    if (ini.update(all) != ini::IniFile::UpdateResult::Done)
        messenger_.message(QStringLiteral("Nepavyko įrašyti nustatymų į failą ") + startup_.settingsPath);
}

// Returns false when a send is already running, when runSend stops before its mail pass, or on a
// database error, which is reported here. True means the run reached its end, not that each file
// was sent.
bool MailerModel::send() {
    if (sending_)
        return false;
    sending_ = true;
    cancelled_ = false;
    bool done = false;
    try {
        done = runSend();
    } catch (const db::DbError &e) {
        messenger_.message(QStringLiteral("Siuntimo sąrašo klaida: ") + QString::fromUtf8(e.what()));
    }
    // Cleared before activate, which returns at once while sending_ is set and would leave the
    // sent files in the list.
    sending_ = false;
    if (done)
        activate();
    return done;
}

namespace {

const QString kNoAddress = QStringLiteral("nėra gavėjo adreso");
const QString kBadAddress = QStringLiteral("netinkamas el. pašto adresas");
const QString kLinkedFile = QStringLiteral("failas yra nuoroda į kitą failą");

// A folder the send may read and write in: a directory itself, not a link.
bool isPlainDirectory(const QString &path) {
    // cleanPath drops a trailing slash, which could make the link test look at the target instead
    // of the link itself.
    const QFileInfo info(QDir::cleanPath(path));
    return info.isDir() && !info.isSymLink();
}

}  // namespace

// Addresses, server and folder are read afresh from the ini file, while the checks and the letter
// text come from settings_. The early returns happen before a mail is sent; after the send list is
// built, a failure concerns single rows and is kept in their reason.
bool MailerModel::runSend() {
    rows_.clear();
    ini::IniFile ini(startup_.settingsPath);
    if (!ini.fileExists()) {
        messenger_.message(QStringLiteral("Nerastas html.ini failas."));
        return false;
    }
    const QString d = sectionData();
    const QString s = sectionSmtp();
    const QString katalogas = ini.readString(d, key(Edit::Katalogas), kIniError);
    Mail base;
    base.server = ini.readString(s, key(Edit::SMTPServeris), kIniError);
    base.from = ini.readString(s, key(Edit::From), kIniError);
    base.fromName = ini.readString(s, key(Edit::FromName));
    const QString fromKopija = ini.readString(s, key(Edit::FromKopija));
    const QString subject = ini.readString(s, key(Edit::Subject));
    const QString phpKelias = ini.readString(s, key(Edit::phpKelias));
    const QString kvd = ini.readString(s, key(Edit::KVD));
    // A blank folder would send (and delete) files of the current folder.
    if (katalogas == kIniError || base.server == kIniError || base.from == kIniError || katalogas.trimmed().isEmpty()) {
        messenger_.message(QStringLiteral("Klaida INI faile."));
        return false;
    }
    // Read once, so that the list, archive and mail passes all use the same mode. Grouping in
    // particular must not differ between the archive and mail passes, because a mail expects its
    // archive's rows to be in its own group.
    const bool service = settings_.check(Check::Kitas);
    const bool grouping = settings_.check(Check::Grupavimas);
    const bool confirm = settings_.check(Check::Patvirtinimas);
    if (service) {
        if (kvd.isEmpty()) {
            messenger_.message(QStringLiteral("Nurodykite dokumentų siuntimo elektroninį adresą."));
            return false;
        }
        // Compared without case and outer blanks. The address that activate copies from From into
        // a blank KVD is therefore refused here until one of the two is changed.
        if (kvd.trimmed().toUpper() == base.from.trimmed().toUpper()) {
            messenger_.message(QStringLiteral("Dokumentų siuntimo elektroninis adresas negali sutapti su siuntėjo "
                                              "adresu. Patikslinkite duomenis."));
            return false;
        }
    }
    // The settings' own addresses go on every mail: each must be one address.
    for (const QString &address : {base.from.trimmed(), fromKopija.trimmed(), service ? kvd.trimmed() : QString()}) {
        // Blank ones pass: a blank copy address simply adds no recipient later.
        if (!address.isEmpty() && !isUsableAddress(address)) {
            messenger_.message(QStringLiteral("Netinkamas el. pašto adresas: ") + address);
            return false;
        }
    }
    base.from = base.from.trimmed();

    // The e-mail folder and its KatalogasTemp are directories of their own,
    // never links to elsewhere.
    const QDir mailDir(katalogas);
    if (QFileInfo(QDir::cleanPath(katalogas)).isSymLink()) {
        messenger_.message(QStringLiteral("Katalogas ") + katalogas +
                           QStringLiteral(" yra nuoroda į kitą katalogą: iš jo nesiunčiama."));
        return false;
    }
    const QString temp = mailDir.filePath(QStringLiteral("KatalogasTemp"));
    const QFileInfo tempInfo(temp);
    if (tempInfo.isSymLink()) {
        messenger_.message(QStringLiteral("Katalogas KatalogasTemp yra nuoroda į kitą katalogą: iš jo nesiunčiama."));
        return false;
    }
    // KatalogasTemp is created only inside an existing e-mail folder. The result of mkdir is not
    // needed, since the next test also catches a plain file of that name.
    if (!tempInfo.exists() && mailDir.exists())
        mailDir.mkdir(QStringLiteral("KatalogasTemp"));
    if (!isPlainDirectory(temp)) {
        messenger_.message(QStringLiteral("Nepavyko sukurti katalogo: KatalogasTemp"));
        return false;
    }
    // This run's copies and archives, each under a name of its own, in a
    // folder of this run that goes with it.
    files::TemporaryFolder runDir(QDir(temp).filePath(QStringLiteral("siuntimas-XXXXXX")));
    if (!runDir.isValid()) {
        messenger_.message(QStringLiteral("Nepavyko sukurti katalogo: KatalogasTemp"));
        return false;
    }
    const QDir work(runDir.path());

    // Files that name no address get theirs from the index (the UBL files).
    QHash<QString, IndexedFile> indexed;
    if (!service) {
        for (const QString &name : mailDir.entryList(QDir::Files | QDir::Hidden)) {
            if (!isServiceIndex(name))
                continue;
            const input::OutsideFile index = input::ReadOutsideFile(mailDir.filePath(name), 16 << 20);
            // An index that can't be read is no error for the run: files that depended on it find
            // no entry and are kept back with kNoAddress.
            if (index.ok()) indexed = readIndexedFiles(index.bytes);
        }
    }

    QDir().mkpath(sendListFolder_);
    // The table is made anew on each run, so it describes the latest send only.
    db::Folder::dropTable(sendListFolder_, kSendList);
    db::Folder::createTable(sendListFolder_, kSendList, sendListDef());

    // The send list. Passwords stay in memory for the archive pass only.
    QHash<size_t, QString> passwords;
    std::vector<QString> copies;  // each row's copy in the run folder
    {
        db::Table table(sendListFolder_, kSendList);
        table.open(db::OpenMode::Exclusive);
        db::Transaction tx;
        for (const QString &name : mailDir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (!isMailedExtension(name) || (!service && isServiceIndex(name)))
                continue;
            const ParsedName parsed = parseFileName(name);
            SendRow row;
            row.pradFailas = name;
            row.galutFailas = parsed.finalName;
            // In service mode each file goes to the KVD address, whatever recipient its name
            // holds.
            row.meilas = service && !kvd.trimmed().isEmpty() ? kvd.trimmed() : parsed.recipient;
            row.archyvas = parsed.archived;
            row.archVard = parsed.archived ? QString() : parsed.finalName;
            row.identas = parsed.id;
            if (!service && !row.meilas.contains(QLatin1Char('@'))) {
                const auto it = indexed.constFind(name.toUpper());
                if (it != indexed.constEnd()) {
                    row.meilas = splitAddresses(it->email).join(QLatin1Char(';'));
                    if (!row.identas)
                        row.identas = it->id;
                }
            }
            if (QFileInfo(mailDir.filePath(name)).isSymLink()) {
                // A link would mail another file's content under this
                // name (and stay to be mailed again): never sent.
                row.reason = kLinkedFile;
                messenger_.message(QStringLiteral("Failas yra nuoroda į kitą failą, nesiunčiamas: ") + name);
            } else if (!row.meilas.contains(QLatin1Char('@'))) {
                row.reason = kNoAddress;
            } else {
                // One bad address keeps the whole file back, even when others in the field are
                // good.
                for (const QString &a : splitAddresses(row.meilas))
                    if (!isUsableAddress(a))
                        row.reason = kBadAddress;
                if (splitAddresses(row.meilas).isEmpty())
                    row.reason = kBadAddress;
                if (!row.reason.isEmpty())
                    messenger_.message(QStringLiteral("Netinkamas el. pašto adresas: ") + name);
            }
            if (parsed.archived)
                passwords.insert(rows_.size(), parsed.password);
            // The values follow the order of sendListDef. The fifth, Passwordas, is written empty
            // because the password must not reach the disk, and Issiustas stays null until the
            // mail pass or the closing pass sets it.
            table.appendRecord({row.pradFailas, row.galutFailas, row.meilas, row.archyvas ? 1 : 0, QString(),
                                row.archVard, QVariant(),
                                row.identas ? QVariant(*row.identas) : QVariant()});
            // Copies are named by row number, "0", "1" and so on, and archives "a0", "a1", so the
            // two can't clash. Archives and mails are made from the copy, so a change to the
            // original after this point doesn't alter what is sent.
            const QString copy = work.filePath(QString::number(rows_.size()));
            if (row.reason.isEmpty() && !QFile::copy(mailDir.filePath(name), copy))
                row.reason = QStringLiteral("nepavyko nukopijuoti failo");
            copies.push_back(copy);
            rows_.push_back(row);
        }
        tx.commit();
    }
    if (rows_.empty()) {
        messenger_.message(QStringLiteral("Kataloge nėra siunčiamų failų."));
        return false;
    }
    // An empty reason means the row may still be sent. Each pass collects such rows again, so
    // setting a reason is all it takes to keep a row out of what follows.
    const auto sendable = [](const SendRow &r) { return r.reason.isEmpty(); };

    // One mail holds each final name once: two files that would reach the
    // recipient under one name are both kept back.
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (sendable(rows_[i]))
                order.push_back(i);
        // The sort is stable and the rows were listed by name, so files of one recipient stay in
        // name order. That fixes which file is the last of its group, and the later passes take
        // archive name, password and subject number from it.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return rows_[a].meilas < rows_[b].meilas; });
        for (const auto &group : groups(rows_, order, grouping)) {
            QHash<QString, std::vector<size_t>> byName;
            for (size_t i : group)
                byName[rows_[i].galutFailas.toLower()].push_back(i);
            for (const auto &same : std::as_const(byName)) {
                if (same.size() < 2)
                    continue;
                QStringList names;
                for (size_t i : same)
                    names << rows_[i].pradFailas;
                for (size_t i : same)
                    rows_[i].reason = QStringLiteral("vienu vardu siunčiami failai ") + names.join(QStringLiteral(", "));
                messenger_.message(QStringLiteral("Failai siunčiami tuo pačiu vardu, nesiųsti: ") +
                                   names.join(QStringLiteral(", ")));
            }
        }
    }

    db::Query q(sendListFolder_);
    // Archive pass: one archive per file, or per recipient when grouping;
    // named after the group's last file, with that file's password.
    std::vector<QString> archiveOf(rows_.size());  // a row's archive in the run folder
    {
        db::Transaction tx;
        std::vector<size_t> order;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].archyvas && sendable(rows_[i]))
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return rows_[a].meilas < rows_[b].meilas; });
        int made = 0;
        for (const auto &group : groups(rows_, order, grouping)) {
            const size_t last = group.back();
            const QString archName = baseName(rows_[last].galutFailas) + QStringLiteral(".aaa");
            const QString archPath = work.filePath(QStringLiteral("a%1").arg(made++));
            QList<Attachment> files;
            for (size_t i : group)
                files.append({copies[i], rows_[i].galutFailas});
            const bool written = writeArchive(archPath, files, passwords.value(last));
            for (size_t i : group) {
                // Only the last row carries the archive's name, and the mail pass finds it by
                // looking for the one that isn't empty. The other rows are linked to the archive
                // through archiveOf alone.
                rows_[i].archVard = i == last ? archName : QString();
                archiveOf[i] = written ? archPath : QString();
                if (!written)
                    rows_[i].reason = QStringLiteral("nepavyko sukurti archyvo");
                // PradFailas identifies the record, since the rows come from the listing of a
                // single folder, where a name occurs once.
                q.prepare(QStringLiteral("UPDATE siuntimas SET ArchVard = :a WHERE PradFailas = :f"));
                q.bind(QStringLiteral("a"), rows_[i].archVard);
                q.bind(QStringLiteral("f"), rows_[i].pradFailas);
                q.exec();
            }
        }
        tx.commit();
        passwords.clear();
    }

    // Mail pass: each mail's files are recorded as sent and taken out of the
    // e-mail folder as soon as the server took it, so a send cut short never
    // mails them again.
    const QString letter = settings_.edit(Edit::laiskotekstas).trimmed();
    // Collected again because rows whose archive failed now have a reason. Plain and archived
    // files of one recipient meet in the same mail when grouping. The sort key is that of the
    // archive pass, so all rows of an archive fall into one mail.
    std::vector<size_t> order;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (sendable(rows_[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows_[a].meilas < rows_[b].meilas; });
    const auto mailGroups = groups(rows_, order, grouping);
    // A transport_ that has been set takes the place of sendMail and gets the same arguments,
    // including the cancel flag.
    const MailTransport transport =
        transport_ ? transport_ : MailTransport([](const Mail &m, const SmtpTimeouts &t, QString *e, const std::atomic<bool> *c) {
            return sendMail(m, t, e, c);
        });
    int mailNo = 0;
    for (const auto &group : mailGroups) {
        // The whole group shares meilas, so any row would give the recipients, but the id in the
        // subject and in the confirmation text is that of the last file.
        const SendRow &last = rows_[group.back()];
        // After a cancel the loop still runs on, so that each remaining row gets its reason for
        // the report.
        if (cancelled_) {
            for (size_t i : group)
                rows_[i].reason = QStringLiteral("siuntimas nutrauktas");
            continue;
        }
        if (progress_)
            progress_(mailNo, int(mailGroups.size()), last.meilas);
        ++mailNo;
        const QString id = last.identas ? QString::number(*last.identas) : QString();
        Mail mail = base;
        mail.recipients = splitAddresses(last.meilas);
        if (!fromKopija.trimmed().isEmpty())
            mail.recipients.append(fromKopija.trimmed());
        // With id 12 and subject "Text" this gives "12 Text"; without an id the subject begins
        // with the blank.
        mail.subject = id + QLatin1Char(' ') + subject;
        if (confirm) {
            // With confirmation on, the letter text is not used, and without a phpKelias the body
            // stays empty. The sender address and the id are percent-encoded because they become
            // values in the link's query.
            if (!phpKelias.isEmpty())
                mail.body = QStringLiteral("Jei gavote dokumentą nr. ") + id + QStringLiteral(" paspauskite šią nuorodą: ") +
                            phpKelias + QStringLiteral("?meilas=") + QString::fromLatin1(QUrl::toPercentEncoding(base.from)) +
                            QStringLiteral("&subjektas=") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                            QStringLiteral("%20Patvirtinta");
        } else {
            mail.body = letter;
        }
        QSet<QString> attached;
        for (size_t i : group) {
            const SendRow &r = rows_[i];
            // The archived rows of a group all point to the same archive path, and attached lets
            // it in once. Three archived files and one plain file therefore make two attachments.
            const Attachment a = r.archyvas ? Attachment{archiveOf[i], QString()} : Attachment{copies[i], r.galutFailas};
            if (a.path.isEmpty() || attached.contains(a.path))
                continue;
            attached.insert(a.path);
            QString name = a.name;
            if (r.archyvas)  // the archive carries the name of its group's last file
                for (size_t j : group)
                    if (archiveOf[j] == a.path && !rows_[j].archVard.isEmpty())
                        name = rows_[j].archVard;
            mail.attachments.append({a.path, name});
        }
        QString error;
        const bool sent = transport(mail, timeouts_, &error, &cancelled_);
        if (!sent)
            messenger_.message(QStringLiteral("Nepavyko išsiųsti duomenis adresu: ") + last.meilas);
        // One transaction per mail, so the results of earlier mails are already stored if a later
        // one fails. On failure each row of the group gets the same error text, because the mail
        // succeeds or fails as a whole.
        db::Transaction tx;
        for (size_t i : group) {
            rows_[i].issiustas = sent;
            if (!sent)
                rows_[i].reason = error.isEmpty() ? QStringLiteral("nežinoma klaida") : error;
            q.prepare(QStringLiteral("UPDATE siuntimas SET Issiustas = :s WHERE PradFailas = :f"));
            q.bind(QStringLiteral("s"), sent ? 1 : 0);
            q.bind(QStringLiteral("f"), rows_[i].pradFailas);
            q.exec();
        }
        tx.commit();
        // Only sent files, and only inside the e-mail folder.
        for (size_t i : group) {
            const QString path = mailDir.filePath(rows_[i].pradFailas);
            // Tested again just before removal, since the folder may have changed during the send.
            // Files of a failed mail stay where they are and are picked up by the next send.
            if (sent && liesIn(path, katalogas) && !QFileInfo(path).isSymLink())
                QFile::remove(path);
        }
    }
    // Rows that no mail carried are recorded as not sent.
    {
        db::Transaction tx;
        for (SendRow &r : rows_) {
            // This asks whether issiustas has been set, not whether it is true. Rows of a failed
            // mail already hold false and are recorded, so only rows that never reached the
            // transport are handled here.
            if (r.issiustas)
                continue;
            r.issiustas = false;
            q.prepare(QStringLiteral("UPDATE siuntimas SET Issiustas = 0 WHERE PradFailas = :f"));
            q.bind(QStringLiteral("f"), r.pradFailas);
            q.exec();
        }
        tx.commit();
    }

    // Report: every file not sent, with why.
    std::vector<size_t> failed;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].issiustas.value_or(false))
            failed.push_back(i);
    // Ordered by recipient, then by original file name, so the files of one mail stand together in
    // the report.
    std::stable_sort(failed.begin(), failed.end(), [&](size_t a, size_t b) {
        if (rows_[a].meilas != rows_[b].meilas)
            return rows_[a].meilas < rows_[b].meilas;
        return rows_[a].pradFailas < rows_[b].pradFailas;
    });
    if (failed.empty()) {
        messenger_.message(QStringLiteral("Visi failai išsiųsti iš jūsų kompiuterio."));
    } else {
        QStringList names, reasons;
        for (size_t i : failed) {
            names.append(rows_[i].galutFailas);
            reasons.append(rows_[i].pradFailas + QStringLiteral(": ") + rows_[i].reason);
        }
        // The first line lists the names as the recipient would have seen them; the lines below
        // give the original names, each with its reason.
        messenger_.message(QStringLiteral("Nepavyko išsiųsti šiuos failus: ") + names.join(QLatin1Char(',')) +
                           QLatin1Char('\n') + reasons.join(QLatin1Char('\n')));
    }
    // True even when some files failed, so that send() reloads the list and shows what is still in
    // the folder.
    return true;
}

}  // namespace mailer

#include "mailer/mailer_model.h"

#include "mailer/file_names.h"
#include "mailer/messenger.h"
#include "mailer/zip_archive.h"
#include "platform/db/db.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace mailer {

namespace {

const char *const kEditKeys[10] = {"Katalogas", "SMTPServeris", "From",      "KVD",       "FromKopija",
                                   "FromName",  "Subject",      "ZipKelias", "phpKelias", "laiskotekstas"};
const char *const kCheckKeys[3] = {"Patvirtinimas", "Grupavimas", "Kitas"};
const QString kIniError = QStringLiteral("Klaida INI faile");
const QString kSendList = QStringLiteral("Siuntimas.db");

QString key(Edit e) { return QString::fromLatin1(kEditKeys[int(e)]); }
QString key(Check c) { return QString::fromLatin1(kCheckKeys[int(c)]); }

db::TableDef sendListDef() {
    using db::FieldType;
    db::TableDef def;
    def.fields = {{"PradFailas", FieldType::Alpha, 255}, {"GalutFailas", FieldType::Alpha, 255},
                  {"Meilas", FieldType::Alpha, 255},     {"Archyvas", FieldType::Integer, 0},
                  {"Passwordas", FieldType::Alpha, 255}, {"ArchVard", FieldType::Alpha, 255},
                  {"Issiustas", FieldType::Integer, 0},  {"Identas", FieldType::Integer, 0}};
    return def;
}

// Row numbers ordered by recipient (exactly, case included), else as taken.
std::vector<size_t> byRecipient(const std::vector<SendRow> &rows, bool (*keep)(const SendRow &)) {
    std::vector<size_t> out;
    for (size_t i = 0; i < rows.size(); ++i)
        if (keep(rows[i]))
            out.push_back(i);
    std::stable_sort(out.begin(), out.end(),
                     [&](size_t a, size_t b) { return rows[a].meilas < rows[b].meilas; });
    return out;
}

// Runs of rows for one archive or one mail: consecutive equal recipients when
// grouping, else one row each.
std::vector<std::vector<size_t>> groups(const std::vector<SendRow> &rows, const std::vector<size_t> &order,
                                        bool grouping) {
    std::vector<std::vector<size_t>> out;
    for (size_t i : order) {
        if (grouping && !out.empty() && rows[out.back().back()].meilas == rows[i].meilas)
            out.back().push_back(i);
        else
            out.push_back({i});
    }
    return out;
}

bool liesIn(const QString &path, const QString &folder) {
    const QString dir = QFileInfo(folder).canonicalFilePath();
    return !dir.isEmpty() && QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == dir;
}

}  // namespace

MailerModel::MailerModel(const Startup &startup, Messenger &messenger, const QString &sendListFolder)
    : startup_(startup), messenger_(messenger), sendListFolder_(sendListFolder) {}

QString MailerModel::sectionData() const { return QStringLiteral("Duomenys") + startup_.suffix; }
QString MailerModel::sectionSmtp() const { return QStringLiteral("SMTP") + startup_.suffix; }

void MailerModel::activate() {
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
    for (int c = 0; c < 3; ++c)
        settings_.checks[c] = ini.readString(s, key(Check(c)), QStringLiteral("0")) == QLatin1String("1");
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
    if (folder.trimmed().isEmpty())
        return;
    const bool service = settings_.check(Check::Kitas);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (isMailedExtension(name) && (service || !isServiceIndex(name)))
            files_.append(name);
    }
}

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
    if (c != Check::Kitas && !checksEditable())
        return;
    settings_.checks[int(c)] = on;
    applyServiceLook();
    writeBack();
}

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

bool MailerModel::send() {
    if (sending_)
        return false;
    sending_ = true;
    bool done = false;
    try {
        done = runSend();
    } catch (const db::DbError &e) {
        messenger_.message(QStringLiteral("Siuntimo sąrašo klaida: ") + QString::fromUtf8(e.what()));
    }
    sending_ = false;
    if (done)
        activate();
    return done;
}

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
    const bool service = settings_.check(Check::Kitas);
    const bool grouping = settings_.check(Check::Grupavimas);
    const bool confirm = settings_.check(Check::Patvirtinimas);
    if (service) {
        if (kvd.isEmpty()) {
            messenger_.message(QStringLiteral("Nurodykite dokumentų siuntimo elektroninį adresą."));
            return false;
        }
        if (kvd.trimmed().toUpper() == base.from.trimmed().toUpper()) {
            messenger_.message(QStringLiteral("Dokumentų siuntimo elektroninis adresas negali sutapti su siuntėjo "
                                              "adresu. Patikslinkite duomenis."));
            return false;
        }
    }

    // Copies and archives wait in a subfolder of the e-mail folder.
    const QDir mailDir(katalogas);
    const QString temp = mailDir.filePath(QStringLiteral("KatalogasTemp"));
    if (QFileInfo(temp).isDir()) {
        const QDir t(temp);
        for (const QString &name : t.entryList(QDir::Files | QDir::Hidden)) {
            if (name.contains(QLatin1Char('@')) || isServiceIndex(name))
                QFile::remove(t.filePath(name));
        }
    } else if (!mailDir.mkdir(QStringLiteral("KatalogasTemp"))) {
        messenger_.message(QStringLiteral("Nepavyko sukurti katalogo: KatalogasTemp"));
        return false;
    }
    const QDir tempDir(temp);

    QDir().mkpath(sendListFolder_);
    db::Folder::dropTable(sendListFolder_, kSendList);
    db::Folder::createTable(sendListFolder_, kSendList, sendListDef());

    // The send list. Passwords stay in memory for the archive pass only.
    QHash<size_t, QString> passwords;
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
            row.meilas = service && !kvd.trimmed().isEmpty() ? kvd : parsed.recipient;
            row.archyvas = parsed.archived;
            row.archVard = parsed.archived ? QString() : name;
            row.identas = parsed.id;
            if (parsed.archived)
                passwords.insert(rows_.size(), parsed.password);
            table.appendRecord({row.pradFailas, row.galutFailas, row.meilas, row.archyvas ? 1 : 0, QString(),
                                row.archVard, QVariant(),
                                row.identas ? QVariant(*row.identas) : QVariant()});
            const QString copy = tempDir.filePath(row.galutFailas);
            QFile::remove(copy);
            QFile::copy(mailDir.filePath(name), copy);
            rows_.push_back(row);
        }
        tx.commit();
    }
    if (rows_.empty()) {
        messenger_.message(QStringLiteral("Kataloge nėra siunčiamų failų."));
        return false;
    }

    db::Query q(sendListFolder_);
    // Archive pass: one archive per file, or per recipient when grouping;
    // named after the group's last file, with that file's password.
    {
        db::Transaction tx;
        const auto order = byRecipient(rows_, [](const SendRow &r) { return r.archyvas; });
        for (const auto &group : groups(rows_, order, grouping)) {
            const size_t last = group.back();
            const QString archName = baseName(rows_[last].galutFailas) + QStringLiteral(".aaa");
            for (SendRow &r : rows_) {
                if (r.archyvas && r.galutFailas == rows_[last].galutFailas)
                    r.archVard = archName;
            }
            q.prepare(QStringLiteral("UPDATE siuntimas SET ArchVard = :a WHERE Archyvas = 1 AND GalutFailas = :g"));
            q.bind(QStringLiteral("a"), archName);
            q.bind(QStringLiteral("g"), rows_[last].galutFailas);
            q.exec();
            QStringList files;
            for (size_t i : group)
                files.append(tempDir.filePath(rows_[i].galutFailas));
            writeArchive(tempDir.filePath(archName), files, passwords.value(last));
        }
        tx.commit();
        passwords.clear();
    }

    // Mail pass.
    const QString letter = settings_.edit(Edit::laiskotekstas).trimmed();
    const auto order = byRecipient(rows_, [](const SendRow &r) { return !r.archVard.isEmpty(); });
    for (const auto &group : groups(rows_, order, grouping)) {
        const SendRow &last = rows_[group.back()];
        const QString id = last.identas ? QString::number(*last.identas) : QString();
        Mail mail = base;
        mail.recipients = QStringList{last.meilas};
        if (!fromKopija.isEmpty())
            mail.recipients.append(fromKopija);
        mail.subject = id + QLatin1Char(' ') + subject;
        if (confirm) {
            if (!phpKelias.isEmpty())
                mail.body = QStringLiteral("Jei gavote dokumentą nr. ") + id + QStringLiteral(" paspauskite šią nuorodą: ") +
                            phpKelias + QStringLiteral("?meilas=") + QString::fromLatin1(QUrl::toPercentEncoding(base.from)) +
                            QStringLiteral("&subjektas=") + QString::fromLatin1(QUrl::toPercentEncoding(id)) +
                            QStringLiteral("%20Patvirtinta");
        } else {
            mail.body = letter;
        }
        for (size_t i : group) {
            const QString path = tempDir.filePath(rows_[i].archVard);
            if (!mail.attachments.contains(path))
                mail.attachments.append(path);
        }
        // No address, no mail: the file is reported and stays.
        bool sent = false;
        if (last.meilas.contains(QLatin1Char('@'))) {
            QString error;
            sent = sendMail(mail, timeouts_, &error);
            if (!sent)
                messenger_.message(QStringLiteral("Nepavyko išsiųsti duomenis adresu: ") + last.meilas);
        }
        if (grouping) {
            const QString address = last.meilas;
            for (SendRow &r : rows_)
                if (r.meilas == address)
                    r.issiustas = sent;
            q.prepare(QStringLiteral("UPDATE siuntimas SET Issiustas = :s WHERE Meilas = :m"));
            q.bind(QStringLiteral("m"), address);
        } else {
            const QString file = last.pradFailas.trimmed();
            for (SendRow &r : rows_)
                if (r.pradFailas.trimmed() == file)
                    r.issiustas = sent;
            q.prepare(QStringLiteral("UPDATE siuntimas SET Issiustas = :s WHERE trim(PradFailas) = :f"));
            q.bind(QStringLiteral("f"), file);
        }
        q.bind(QStringLiteral("s"), sent ? 1 : 0);
        q.exec();
    }

    // Report: every file not sent, also one that no mail carried.
    std::vector<size_t> failed;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].issiustas.value_or(false))
            failed.push_back(i);
    std::stable_sort(failed.begin(), failed.end(), [&](size_t a, size_t b) {
        if (rows_[a].meilas != rows_[b].meilas)
            return rows_[a].meilas < rows_[b].meilas;
        return rows_[a].pradFailas < rows_[b].pradFailas;
    });
    if (failed.empty()) {
        messenger_.message(QStringLiteral("Visi failai išsiųsti iš jūsų kompiuterio."));
    } else {
        QStringList names;
        for (size_t i : failed)
            names.append(rows_[i].galutFailas);
        messenger_.message(QStringLiteral("Nepavyko išsiųsti šiuos failus: ") + names.join(QLatin1Char(',')));
    }

    // Only sent files, and only inside the e-mail folder.
    for (const SendRow &r : rows_) {
        const QString path = mailDir.filePath(r.pradFailas);
        if (r.issiustas.value_or(false) && liesIn(path, katalogas))
            QFile::remove(path);
    }
    return true;
}

}  // namespace mailer

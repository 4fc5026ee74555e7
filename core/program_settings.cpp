/*
 * Reads and writes the user's own ini file and sorts the command line's arguments. Each read or
 * write opens the file anew through programIniPath, so nothing is cached between calls.
 */
#include "core/program_settings.h"

#include "core/app_paths.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"

#include <QDir>
#include <QFile>

namespace core {

QString programIniPath() {
    const QString path = QDir(userConfigFolder()).filePath(QStringLiteral("Tarvel.ini"));
    // Done on every request for the path, so the file is protected before any caller here reads or
    // writes it.
    output::protectSettingsFile(path);  // never the target of an export
    return path;
}

ProgramSettings readProgramSettings() {
    const ini::IniFile f(programIniPath());
    const QString sec = QStringLiteral("PROGRAM");
    ProgramSettings p;
    p.OneInstance = f.readBool(sec, QStringLiteral("OneInstance"), true);
    p.PAGRBAZE = f.readBool(sec, QStringLiteral("PAGRBAZE"), false);
    p.PAVADINIMAS = f.readString(sec, QStringLiteral("PAVADINIMAS"));
    p.BLOGAI = f.readBool(sec, QStringLiteral("BLOGAI"), false);
    return p;
}

namespace {

const QString kCrmSection = QStringLiteral("EksportCRM");
const QString kCrmPasswordKey = QStringLiteral("Slaptazodis");

// Every byte complemented; as hexadecimal so that any byte stays a key value.
QByteArray inverted(const QByteArray &bytes) {
    // Complementing twice restores the bytes, so one function serves reading and writing: "A" (41
    // hexadecimal) is stored as "be" and comes back as "A".
    QByteArray out = bytes;
    for (char &c : out) c = char(~c);
    return out;
}

}  // namespace

QString readCrmPassword() {
    const ini::IniFile f(programIniPath());
    // Undoes writeCrmPassword's steps in reverse: hexadecimal to bytes, complement, then UTF-8 to
    // text.
    return QString::fromUtf8(inverted(QByteArray::fromHex(f.readString(kCrmSection, kCrmPasswordKey).toLatin1())));
}

bool writeCrmPassword(const QString &password) {
    const QString path = programIniPath();
    ini::IniFile f(path);
    ini::IniFile::Changes c;
    c.writeString(kCrmSection, kCrmPasswordKey, QString::fromLatin1(inverted(password.toUtf8()).toHex()));
    if (f.update(c) != ini::IniFile::UpdateResult::Done) return false;
    // The permissions are set after the update, when the file is sure to exist. False from here
    // means the password was written but the access could not be narrowed.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool isMultiInstanceSwitch(const QString &argument) {
    return argument.compare(QLatin1String("-MULTIINSTANCE"), Qt::CaseInsensitive) == 0;
}

// Switches are skipped wherever they stand: "-multiinstance", "a.pdb", "b.pdb" gives "a.pdb".
QString pdbArgument(const QStringList &arguments) {
    for (const QString &a : arguments) {
        if (!isMultiInstanceSwitch(a)) return a;
    }
    return QString();
}

}  // namespace core

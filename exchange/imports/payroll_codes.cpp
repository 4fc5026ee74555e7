/*
 * Keeps the code tables that translate payroll codes into ledger codes and answers look-ups in
 * them. The static list from payrollCodeTables() describes each table's file, fields and field
 * types, and both OpenRecodingTables and PayrollCodes::translate work from it. OpenRecodingTables
 * has to run on the folder first, because translate opens the files without checking for them and
 * selects an index that it makes sure of.
 */
#include "exchange/imports/payroll_codes.h"

#include "exchange/outside_folder.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"

#include <QDir>
#include <QFileInfo>

namespace exchange {

namespace {

PayrollCodeTable codeTable(PayrollCode kind, const char *file, const char *payrollField, bool payrollIsNumber,
                           const char *ledgerField, bool ledgerIsNumber, const char *caption, const char *payrollTitle,
                           const char *ledgerTitle, int pickKind) {
    return PayrollCodeTable{kind,
                            QString::fromLatin1(file),
                            QString::fromLatin1(payrollField),
                            QString::fromLatin1(ledgerField),
                            payrollIsNumber,
                            ledgerIsNumber,
                            QString::fromUtf8(caption),
                            QString::fromUtf8(payrollTitle),
                            QString::fromUtf8(ledgerTitle),
                            pickKind};
}

// A number code is stored as an integer and a text code in at most 10 characters. The flags in
// PayrollCodeTable must agree with this, as translate() builds its search value from them.
db::FieldDef codeField(const QString &name, bool number) {
    return number ? db::FieldDef{name, db::FieldType::Integer, 0, false} : db::FieldDef{name, db::FieldType::Alpha, 10, false};
}

db::IndexDef primaryIndex() {
    db::IndexDef i;
    i.name = QStringLiteral("Nr");
    i.fields = {QStringLiteral("Nr")};
    i.primary = i.unique = true;
    return i;
}

// Not unique, so one payroll code may stand in several rows. The index bears the name of its
// field, and translate() selects it by that name.
db::IndexDef codeIndex(const PayrollCodeTable &t) {
    db::IndexDef i;
    i.name = t.payrollField;
    i.fields = {t.payrollField};
    i.caseInsensitive = true;
    return i;
}

// Compares names alone and without regard to case; the fields of an index found this way are not
// looked at.
bool hasIndex(const db::TableDef &def, const QString &name) {
    for (const db::IndexDef &i : def.indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The base class holds the text as UTF-8 for what(), while message_ keeps the QString for showing
// to the user.
PayrollFolderError::PayrollFolderError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message) {}

// The order must follow the PayrollCode values, because payrollCodeTable() uses the value as the
// position. UzmDsask serves two files: the same payroll debit account leads to a ledger account in
// one and to a payment code in the other.
const QList<PayrollCodeTable> &payrollCodeTables() {
    static const QList<PayrollCodeTable> tables = {
        codeTable(PayrollCode::Department, "PadalKodai.db", "UzmPkodas", true, "Pkodas", true, "Padaliniai",
                  "UZM padalinys", "BUH padalinys", 16),
        codeTable(PayrollCode::Debit, "DsaskKodai.db", "UzmDsask", false, "Dsask", false, "Debeto sąsk.",
                  "UZM debeto sąsk.", "BUH debeto sąsk.", 4),
        codeTable(PayrollCode::Credit, "KsaskKodai.db", "UzmKsask", false, "Ksask", false, "Kredito sąsk.",
                  "UZM kredito sąsk.", "BUH kredito sąsk.", 4),
        codeTable(PayrollCode::Project, "ProjektKodai.db", "UzmProjekt", false, "Projekt", true, "Projektai",
                  "UZM projektas", "BUH projektas", 22),
        codeTable(PayrollCode::Object, "ObjektKodai.db", "UzmPriemone", true, "Objektas", true, "Objektai",
                  "UZM priemonė", "BUH objektas", 23),
        codeTable(PayrollCode::ExpenseItem, "IstraipsnKodai.db", "UzmIstraipsnis", false, "Istraipsnis", false,
                  "Straipsniai", "UZM išlaidų straipsnis", "BUH išlaidų straipsnis", 4),
        codeTable(PayrollCode::PaymentCode, "MokKodai.db", "UzmDsask", false, "MokKodas", false, "Mokėjimo kodai",
                  "UZM debeto sąsk.", "Mokėjimo kodas", 20),
    };
    return tables;
}

const PayrollCodeTable &payrollCodeTable(PayrollCode kind) {
    return payrollCodeTables().at(static_cast<int>(kind));
}

void OpenRecodingTables(const QString &payrollFolder, const QStringList &ownFolders) {
    if (payrollFolder.trimmed().isEmpty() || !QFileInfo(payrollFolder).isDir())
        throw PayrollFolderError(QStringLiteral("Nurodytas importo aplankas nerastas: ") + payrollFolder);
    // Both folder checks come before the loop, so a refused folder gets no files.
    if (isOwnFolder(payrollFolder, ownFolders))
        throw PayrollFolderError(QStringLiteral("Importo aplankas negali būti įmonės duomenų aplankas: ") + payrollFolder);
    for (const PayrollCodeTable &t : payrollCodeTables()) {
        if (!db::Folder::tableExists(payrollFolder, t.file)) {
            db::TableDef def;
            def.fields = {db::FieldDef{QStringLiteral("Nr"), db::FieldType::AutoInc, 0, false},
                          codeField(t.payrollField, t.payrollIsNumber), codeField(t.ledgerField, t.ledgerIsNumber)};
            def.indexes = {primaryIndex(), codeIndex(t)};
            db::Folder::createTable(payrollFolder, t.file, def);
            continue;
        }
        // A table made by hand or by another program: only the look-up's index is added.
        const db::TableDef def = db::Folder::tableDef(payrollFolder, t.file);
        // The primary key is recognised by its presence, whatever its name, while the look-up
        // index has to bear the payroll field's name.
        if (!def.primary()) db::Folder::addIndex(payrollFolder, t.file, primaryIndex());
        if (!hasIndex(def, t.payrollField)) db::Folder::addIndex(payrollFolder, t.file, codeIndex(t));
    }
}

std::optional<QVariant> PayrollCodes::translate(PayrollCode kind, const QString &payrollCode) {
    // The kind's number goes in front because equal codes occur in different tables: department 12
    // is kept as "0|12", object 12 as "4|12". Upper case matches the case-insensitive index.
    const QString key = QString::number(static_cast<int>(kind)) + QLatin1Char('|') + payrollCode.toUpper();
    const auto cached = cache_.constFind(key);
    if (cached != cache_.constEnd()) return *cached;
    const PayrollCodeTable &t = payrollCodeTable(kind);
    std::optional<QVariant> found;
    db::Table table(folder_, t.file);
    table.open(db::OpenMode::ReadOnly);
    table.setIndex(t.payrollField);
    bool numberOk = true;
    // For a number table the text must be a whole number: " 12 " is searched as 12, while "12A" or
    // an empty text clears numberOk and counts as not found.
    const QVariant code = t.payrollIsNumber ? QVariant(payrollCode.trimmed().toLongLong(&numberOk)) : QVariant(payrollCode);
    if (numberOk && table.findKey({code})) {
        db::Field f = table.field(t.ledgerField);
        found = t.ledgerIsNumber ? QVariant(f.asInteger()) : QVariant(f.asString());
    }
    // A miss is stored too, so a code added to the table during the run is not seen by this
    // object.
    cache_.insert(key, found);
    return found;
}

}  // namespace exchange

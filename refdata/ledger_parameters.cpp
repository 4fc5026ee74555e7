/*
 * Loads eight text edits and three switches, checks them and saves them to three tables, the .pdb
 * and the settings held in memory. save() drives the writing: validate() first, then writeTables()
 * and writePdb() inside one transaction, then setMemory() once both have succeeded. The edits
 * array, indexed by the Edit enum, is the state these steps share; its texts are trimmed as they
 * are checked and written, while the array keeps what was typed.
 */
#include "refdata/ledger_parameters.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "core/pdb_write.h"

#include <QDate>
#include <QRegularExpression>

namespace refdata {
namespace {

const QString kTikData = QStringLiteral("TIK_DATA");
const QString kParametrai = QStringLiteral("PARAMETRAI");

// A stored date is exactly "yyyy.mm.dd" of a real day.
bool isFullDate(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
    if (!form.match(text).hasMatch()) return false;
    // The pattern alone lets 2023.02.30 through; QDate rejects it because February has no such
    // day.
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()).isValid();
}

// The first record is edited; a table without one gets it.
db::EditGuard::Start firstRecordStart(db::Table &t) {
    t.first();
    return t.eof() ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit;
}

// Writes a date text into a field of either kind (text or date).
void setDateField(db::Table &t, const char *name, const QString &text) {
    db::Field f = t.field(name);
    // An emptied edit clears the field, which is how a stored date is removed.
    if (text.isEmpty()) f.clear();
    else f.setAsString(text);
}

// Both dates belong to the same first record, so they are set under one guard and posted together.
void writePostingDates(const QString &folder, const char *table, const char *fdata,
                       const char *mdata, const QString &from, const QString &paymentsFrom) {
    db::Table t(folder, table);
    t.open();
    db::EditGuard guard(t, firstRecordStart(t));
    setDateField(t, fdata, from);
    setDateField(t, mdata, paymentsFrom);
    guard.post();
}

QString firstRecordText(const QString &folder, const char *table, const char *field) {
    // A missing table and an empty one both read as an empty text, so load() can fill its edits
    // without either.
    if (!db::Folder::tableExists(folder, table)) return QString();
    db::Table t(folder, table);
    t.open();
    t.first();
    return t.eof() ? QString() : t.field(field).asString().trimmed();
}

}  // namespace

LedgerParameters::LedgerParameters(const QString &dataFolder, const QString &pdbPath)
    : dataFolder_(dataFolder), pdbPath_(pdbPath) {}

void LedgerParameters::load() {
    edits[SalesFrom] = firstRecordText(dataFolder_, ddf::PARDSASK::table_, ddf::PARDSASK::Fdata);
    edits[ReceiptsFrom] = firstRecordText(dataFolder_, ddf::PARDSASK::table_, ddf::PARDSASK::Mdata);
    edits[PurchasesFrom] = firstRecordText(dataFolder_, ddf::PIRKSASK::table_, ddf::PIRKSASK::Fdata);
    edits[PaymentsFrom] = firstRecordText(dataFolder_, ddf::PIRKSASK::table_, ddf::PIRKSASK::Mdata);
    edits[ClosingDate] = firstRecordText(dataFolder_, ddf::IMONE::table_, ddf::IMONE::Uzdata);
    const ini::IniFile pdb(pdbPath_);
    edits[CheckFrom] = pdb.readString(kTikData, QStringLiteral("E1"));
    edits[CheckTo] = pdb.readString(kTikData, QStringLiteral("E2"));
    edits[NumberingFrom] = pdb.readString(kParametrai, QStringLiteral("OP_NR"));
    // An absent key counts as 1, so the closing date is editable unless the .pdb holds another
    // number.
    closingDateEditable = pdb.readInteger(QStringLiteral("SYSTEM"), QStringLiteral("OPUZData"), 1) == 1;
    const core::CompanySettings &c = core::companySettings();
    operPadalinys = c.OperPadalinys;
    pardavimoPP = c.PardavimoPP;
    dkpProjektus = c.DKPProjektus;
}

// Returns the index of the first bad edit, or EditCount (8) when all pass; a bad ClosingDate, for
// example, gives 7. Empty dates pass. NumberingFrom is not checked here: setMemory() turns a text
// that is no number into 0.
int LedgerParameters::validate() const {
    for (int i = 0; i < EditCount; ++i) {
        const QString text = edits[i].trimmed();
        if (isDateEdit(i) && !text.isEmpty() && !isFullDate(text)) {
            core::ShowErrorByCode(18, text);
            return i;
        }
    }
    return EditCount;
}

void LedgerParameters::writeTables() {
    writePostingDates(dataFolder_, ddf::PARDSASK::table_, ddf::PARDSASK::Fdata, ddf::PARDSASK::Mdata,
                      edits[SalesFrom].trimmed(), edits[ReceiptsFrom].trimmed());
    writePostingDates(dataFolder_, ddf::PIRKSASK::table_, ddf::PIRKSASK::Fdata, ddf::PIRKSASK::Mdata,
                      edits[PurchasesFrom].trimmed(), edits[PaymentsFrom].trimmed());
    db::Table company(dataFolder_, ddf::IMONE::table_);
    company.open();
    db::EditGuard guard(company, firstRecordStart(company));
    setDateField(company, ddf::IMONE::Uzdata, edits[ClosingDate].trimmed());
    guard.post();
}

bool LedgerParameters::writePdb() {
    // Only this window's keys: whatever else the sections hold stays.
    ini::IniFile::Changes c;
    c.writeString(kTikData, QStringLiteral("E1"), edits[CheckFrom].trimmed());
    c.writeString(kTikData, QStringLiteral("E2"), edits[CheckTo].trimmed());
    c.writeBool(kTikData, QStringLiteral("OperPadalinys"), operPadalinys);
    c.writeBool(kParametrai, QStringLiteral("PardavimoPP"), pardavimoPP);
    c.writeBool(kParametrai, QStringLiteral("DKPProjektus"), dkpProjektus);
    const QString number = edits[NumberingFrom].trimmed();
    // An emptied numbering start removes its key, while emptied check dates are stored above as
    // empty strings.
    if (number.isEmpty()) c.deleteKey(kParametrai, QStringLiteral("OP_NR"));
    else c.writeString(kParametrai, QStringLiteral("OP_NR"), number);
    return core::SavePdbChanges(pdbPath_, c, pdbWaitMs);
}

void LedgerParameters::setMemory() const {
    core::CompanySettings &c = core::companySettings();
    c.TIK_DATA_E1 = edits[CheckFrom].trimmed();
    c.TIK_DATA_E2 = edits[CheckTo].trimmed();
    c.OperPadalinys = operPadalinys;
    c.PardavimoPP = pardavimoPP;
    c.DKPProjektus = dkpProjektus;
    c.company.Uzdata = edits[ClosingDate].trimmed();
    // The date window needs both ends; one date alone leaves it off.
    c.dateWindow = !c.TIK_DATA_E1.isEmpty() && !c.TIK_DATA_E2.isEmpty();
    bool ok = false;
    // "150" gives 150; an empty text or "15a" fails the conversion and gives 0.
    const int number = edits[NumberingFrom].trimmed().toInt(&ok);
    core::dateTexts().OperationNumberSetting = ok ? number : 0;
}

int LedgerParameters::save() {
    if (const int bad = validate(); bad != EditCount) return bad;
    try {
        db::Transaction tx;
        // The tables go before the .pdb, so an engine error here skips the .pdb altogether, and a
        // refused .pdb returns before the commit.
        writeTables();
        if (!writePdb()) return -1;  // the transaction rolls back
        tx.commit();
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
        return -1;
    }
    // Comes after the commit because a failed save must leave the values in memory as they were.
    setMemory();
    return EditCount;
}

}  // namespace refdata

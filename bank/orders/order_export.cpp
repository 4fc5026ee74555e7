/*
 * Keeps the export choices of each bank tab and turns payment orders into the file of the chosen
 * bank. The tab index links the parts: it names the ini section, picks the TabSettings entry and
 * selects the writer in OrderFileBytes. LabelsForItem and LabelsForMethod find the account and
 * bank code that ExportCheck tests and ReadOrderCompany puts into the company data. ExportOrders
 * takes that company, the rows and the bank directory and writes the bytes to disk. It does not
 * call ExportCheck, so the caller has to do so first.
 */
#include "bank/orders/order_export.h"

#include "ddf/names.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "platform/output/output_file.h"

namespace bank {

namespace {

QString tname(const char *name) { return QString::fromLatin1(name); }
// Counted from 0 like kTabs, so the fifth tab has the section BANKAS4.
QString section(int tab) { return QStringLiteral("BANKAS") + QString::number(tab); }

// The order is fixed: moving an entry would tie the saved sections and the numbered cases of
// OrderFileBytes to another bank.
const BankTab kTabs[kBankTabs] = {
    {"Vereinsbank", "*.txt", false},
    {"SEB", "*.mok", true},
    {"Šiaulių bankas", "*.txt", true},
    {"DNB", "*.dbf", true},
    {"Swedbank", "*.txt", true},
    {"Swedbank (tarptautiniai)", "*.txt", false},
    {"SEB (tarptautiniai)", "*.tar", false},
    {"Kiti bankai", "*.mok", true},
};

}  // namespace

// An index outside the table, such as -1, gives the first tab.
const BankTab &bankTab(int index) { return kTabs[index < 0 || index >= kBankTabs ? 0 : index]; }

// A missing key takes the default given with it. kbl, taggedInternational and taggedCharges, which
// OrderFileBytes also uses, are not read from the file.
ElPavSettings ReadElPavSettings(const QString &pdbPath) {
    ElPavSettings s;
    ini::IniFile f(pdbPath);
    for (int i = 0; i < kBankTabs; ++i) {
        TabSettings &t = s.tabs[i];
        t.method = f.readString(section(i), QStringLiteral("MBUDAS"));
        // -1 means no bank chosen; LabelsForItem answers it with empty labels.
        t.bankIndex = f.readInteger(section(i), QStringLiteral("INDEX"), -1);
        t.file = f.readString(section(i), QStringLiteral("FAILAS"));
        if (kTabs[i].litasBox) t.litas = f.readBool(section(i), QStringLiteral("LITAS-ESIS"), false);
    }
    // Settings of a single bank are kept in the section of its tab, under the same index that
    // WriteElPavSettings uses.
    s.nordea = f.readBool(section(1), QStringLiteral("NordeaBank"), false);
    s.asask20 = f.readBool(section(4), QStringLiteral("Asask20"), false);
    s.chargesAccount = f.readString(section(6), QStringLiteral("KOMISINIU_SASK"));
    s.chargesCurrency = f.readString(section(6), QStringLiteral("KOMISINIU_VAL"));
    s.activeTab = f.readInteger(QStringLiteral("SYSTEM"), QStringLiteral("EL_PAV_INDEX"), 0);
    // The file may hold any number, and an index outside the tabs falls back to the first one.
    if (s.activeTab < 0 || s.activeTab >= kBankTabs) s.activeTab = 0;
    // Taken from the section of another function's settings; WriteElPavSettings does not write it
    // back.
    s.debtAccountName = f.readBool(QStringLiteral("EkstraPavedimai"), QStringLiteral("KlientKort"), false);
    return s;
}

// Gathers the changes first and applies them in one update. The keys and indexes must match those
// of ReadElPavSettings, or a saved choice would not come back.
bool WriteElPavSettings(const QString &pdbPath, const ElPavSettings &s) {
    ini::IniFile::Changes c;
    for (int i = 0; i < kBankTabs; ++i) {
        const TabSettings &t = s.tabs[i];
        c.writeString(section(i), QStringLiteral("MBUDAS"), t.method);
        c.writeInteger(section(i), QStringLiteral("INDEX"), t.bankIndex);
        c.writeString(section(i), QStringLiteral("FAILAS"), t.file);
        if (kTabs[i].litasBox) c.writeBool(section(i), QStringLiteral("LITAS-ESIS"), t.litas);
    }
    c.writeBool(section(1), QStringLiteral("NordeaBank"), s.nordea);
    c.writeBool(section(4), QStringLiteral("Asask20"), s.asask20);
    c.writeString(section(6), QStringLiteral("KOMISINIU_SASK"), s.chargesAccount);
    c.writeString(section(6), QStringLiteral("KOMISINIU_VAL"), s.chargesCurrency);
    c.writeInteger(QStringLiteral("SYSTEM"), QStringLiteral("EL_PAV_INDEX"), s.activeTab);
    ini::IniFile f(pdbPath);
    return f.update(c) == ini::IniFile::UpdateResult::Done;
}

// The company's five banks always take positions 0 to 4, as empty strings where there is no
// company record, because LabelsForItem tells the two kinds of item apart by position.
QStringList CompanyBankItems(const QString &dataFolder) {
    QStringList items;
    {
        db::Table c(dataFolder, tname(ddf::IMONE::table_));
        c.open(db::OpenMode::ReadOnly);
        c.first();
        for (int n = 1; n <= 5; ++n)
            items << (c.eof() ? QString() : c.field(QStringLiteral("BPAV%1").arg(n)).asString());
    }
    const BankDirectory banks = ReadBankDirectory(dataFolder);
    db::Table b(dataFolder, tname(ddf::banks::table_));
    b.open(db::OpenMode::ReadOnly);
    db::Table m(dataFolder, tname(ddf::mokejim::table_));
    m.open(db::OpenMode::ReadOnly);
    for (m.first(); !m.eof(); m.next()) {
        const QString code = m.field(QStringLiteral("BankoKodas")).asString().trimmed();
        // A method with an empty or unknown bank code adds no item, and two methods of one bank
        // add two. A position from 5 on is therefore not the method's place in its table, which is
        // why LabelsForItem goes by the method text there.
        if (!code.isEmpty() && b.findKey({code})) items << b.field(QStringLiteral("BankInfo")).asString();
    }
    return items;
}

// set stays false when the text is not a number or the method does not exist. For a method that is
// found it is true, even if its bank code or account is empty.
BankLabels LabelsForMethod(const QString &dataFolder, const QString &methodText) {
    BankLabels l;
    bool ok = false;
    const int method = methodText.trimmed().toInt(&ok);
    if (!ok) return l;
    db::Table m(dataFolder, tname(ddf::mokejim::table_));
    m.open(db::OpenMode::ReadOnly);
    if (!m.findKey({method})) return l;
    l.bankCode = m.field(QStringLiteral("BankoKodas")).asString();
    l.account = m.field(QStringLiteral("asask")).asString();
    l.set = true;
    return l;
}

BankLabels LabelsForItem(const QString &dataFolder, int index, const QString &methodText) {
    BankLabels l;
    if (index < 0) {
        l.set = true;
        return l;
    }
    if (index <= 4) {
        db::Table c(dataFolder, tname(ddf::IMONE::table_));
        c.open(db::OpenMode::ReadOnly);
        c.first();
        if (!c.eof()) {
            // The fields count from 1 and the list from 0: index 0 reads BKOD1 and ASASK1, index 4
            // BKOD5 and ASASK5.
            l.bankCode = c.field(QStringLiteral("BKOD%1").arg(index + 1)).asString();
            l.account = c.field(QStringLiteral("ASASK%1").arg(index + 1)).asString();
        }
        l.set = true;
        return l;
    }
    return LabelsForMethod(dataFolder, methodText);
}

// Keys are trimmed, so a look-up needs a trimmed code as well.
BankDirectory ReadBankDirectory(const QString &dataFolder) {
    BankDirectory out;
    db::Table b(dataFolder, tname(ddf::banks::table_));
    b.open(db::OpenMode::ReadOnly);
    for (b.first(); !b.eof(); b.next())
        out.insert(b.field(QStringLiteral("BankCode")).asString().trimmed(),
                   BankRecord{b.field(QStringLiteral("BankSwift")).asString(), b.field(QStringLiteral("Adresas")).asString(),
                              b.field(QStringLiteral("Miestas")).asString(), b.field(QStringLiteral("Salis")).asString()});
    return out;
}

// Name and code come from the first company record and stay empty without one; account and bank
// code come from the labels, so they follow the bank chosen.
OrderCompany ReadOrderCompany(const QString &dataFolder, const BankLabels &labels) {
    OrderCompany c;
    db::Table t(dataFolder, tname(ddf::IMONE::table_));
    t.open(db::OpenMode::ReadOnly);
    t.first();
    if (!t.eof()) {
        c.name = t.field(QStringLiteral("IMPAV")).asString();
        c.code = t.field(QStringLiteral("IMKOD")).asString();
    }
    c.account = labels.account.trimmed();
    c.bankCode = labels.bankCode.trimmed();
    return c;
}

// Returns the message of the first failed test; an empty string means the export may go on. Labels
// of spaces alone count as missing, in line with the trimming in ReadOrderCompany.
QString ExportCheck(bool selected, int rowCount, const BankLabels &labels) {
    if (!selected) return QStringLiteral("Atrinkite pavedimus, kuriuos norėsite eksportuoti.");
    if (rowCount == 0) return QStringLiteral("Nėra ką eksportuoti.");
    if (labels.account.trimmed().isEmpty()) return QStringLiteral("Įmonės duomenyse nenurodyta atsisk. sąskaita.");
    if (labels.bankCode.trimmed().isEmpty()) return QStringLiteral("Įmonės duomenyse nenurodytas banko kodas.");
    return QString();
}

// implemented must point to a bool, as it is written without a null test. It tells a bank without
// a writer from a writer that returns no bytes.
QByteArray OrderFileBytes(int tab, const ElPavSettings &s, const QList<OrderRow> &rows, const OrderCompany &company,
                          const BankDirectory &banks, bool *implemented) {
    *implemented = true;
    const ChargesValues charges{s.chargesAccount, s.chargesCurrency};
    // The flag of tab 1 also picks the writer for tabs 5 and 6, which have no box of their own in
    // kTabs.
    const bool sebLitas = s.tabs[1].litas;
    switch (tab) {
    case 0:
        return s.taggedInternational ? WriteTaggedInternational(rows, company, banks, s.taggedCharges)
                                     : WriteTaggedDomestic(rows, company);
    case 1:
        // The nordea flag counts on this tab alone; the other tabs pass false to WriteLitasEsis.
        return sebLitas ? WriteLitasEsis(rows, company, s.nordea) : WriteSebDomestic(rows, company, s.kbl);
    case 2:
        // This tab has a writer only for the LITAS-ESIS format; without the box ticked it reports
        // that nothing is implemented.
        if (s.tabs[2].litas) return WriteLitasEsis(rows, company, false);
        *implemented = false;
        return QByteArray();
    case 3:
        return s.tabs[3].litas ? WriteLitasEsis(rows, company, false) : WriteSebDomestic(rows, company, s.kbl);
    case 4:
        return s.tabs[4].litas ? WriteLitasEsis(rows, company, false) : WriteSwedbankDomestic(rows, company, s.asask20);
    case 5:
        return sebLitas ? WriteLitasEsisInternational(rows, company, banks, charges)
                        : WriteSwedbankInternational(rows, company, banks);
    case 6:
        return sebLitas ? WriteLitasEsisInternational(rows, company, banks, charges)
                        : WriteSebInternational(rows, company, banks, charges);
    // Takes tab 7 and any index without a case of its own.
    default:
        return s.tabs[7].litas ? WriteLitasEsis(rows, company, false) : WriteOtherBanks(rows, company);
    }
}

ExportOutcome ExportOrders(int tab, const ElPavSettings &settings, const QList<OrderRow> &rows,
                           const OrderCompany &company, const BankDirectory &banks, const QString &path) {
    ExportOutcome out;
    bool implemented = true;
    // The bytes are made before the file is opened, so a bank without a writer leaves the disk
    // untouched.
    const QByteArray bytes = OrderFileBytes(tab, settings, rows, company, banks, &implemented);
    if (!implemented) {
        out.message = QStringLiteral("Atsiprašome, šio banko eksportas dar nerealizuotas.");
        return out;
    }
    output::OutputFile file(path.left(255));
    // The chain stops at the first step that fails, and commit runs only after a full write.
    if (!file.open() || !file.write(bytes) || !file.commit()) {
        // Both values go into one arg call, so a path containing "%2" is not taken for the second
        // marker.
        out.message = QStringLiteral("Failo %1 įrašyti nepavyko: %2").arg(path, file.errorString());
        return out;
    }
    out.written = true;
    out.message = QStringLiteral("Eksportas atliktas sėkmingai.");
    return out;
}

}  // namespace bank

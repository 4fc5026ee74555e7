// Reference look-ups of TPranDlg: dictionary records copied into the shared
// current-record fields, found by key. The goods and group tables stay open
// between calls (CloseLookupTables closes them); the other dictionaries are
// closed after each look-up so that they can be opened exclusively meanwhile.
// Also the goods' additional texts and the purchase links to low-value and
// fixed assets.
#include "core/dialogs.h"

#include "core/company_settings.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "platform/db/db.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace core {

namespace {

// The three short readers take a field of the table's current record by name, so the caller must
// have placed the table on a record first, here by a successful findKey. An integer is narrowed to
// int.
QString text(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).asString(); }
int integer(db::Table &t, const char *name) { return int(t.field(QString::fromLatin1(name)).asInteger()); }
double number(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).asFloat(); }

// Rounds half away from zero after pushing the scaled value outwards by a few epsilons, because a
// decimal half is often stored just below itself. 1.005 with 2 decimals scales to
// 100.49999999999999; the nudge lifts it over 100.5, round gives 101 and the result is 1.01.
// Without the nudge it would be 1. Negative values mirror this: -1.005 gives -1.01.
double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double x = v * scale;
    const double nudge = std::fabs(x) * 8 * std::numeric_limits<double>::epsilon();
    return std::round(x >= 0 ? x + nudge : x - nudge) / scale;
}

// Closes a cached table when the service leaves, on every path.
class CloseAfterUse {
public:
    // Holds only a reference: the table object belongs to the cache and must outlive this guard.
    // Declare the guard right after fetching the table, so that early returns and exceptions close
    // it too.
    explicit CloseAfterUse(db::Table &t) : t_(t) {}
    ~CloseAfterUse() { t_.close(); }
    // Not copyable, since each copy would close the same table when it went out of scope.
    CloseAfterUse(const CloseAfterUse &) = delete;
    CloseAfterUse &operator=(const CloseAfterUse &) = delete;

private:
    db::Table &t_;
};

// Words the contract reference from whichever parts are filled. Number 12 without a date gives
// "Pagal sutartį Nr.12"; with both parts the date comes first; with neither the result is empty.
// Blanks count as text here, so the caller trims both values.
QString contractText(const QString &number, const QString &date) {
    if (!number.isEmpty() && !date.isEmpty())
        return QStringLiteral("Pagal ") + date + QStringLiteral(" sutartį Nr.") + number;
    if (!date.isEmpty())
        return QStringLiteral("Pagal ") + date + QStringLiteral(" sutartį.");
    if (!number.isEmpty())
        return QStringLiteral("Pagal sutartį Nr.") + number;
    return QString();
}

}  // namespace

// Reads one field of a client without touching CurrentClient or LookupFound. An unknown field name
// and an unknown client both give an empty string, so the caller cannot tell them from an empty
// field. The result is built before the guard closes the table.
QString TPranDlg::GetClientField(int code, const QString &fieldName) {
    db::Table &t = cachedTable(CachedClients);
    CloseAfterUse closer(t);
    if (!t.hasField(fieldName) || !t.findKey({code}))
        return QString();
    return t.field(fieldName).asString();
}

// Fills CurrentClient from the client's record and settles the price list that applies to it. An
// unknown code empties the record except for PriceList and reports message 7.
void TPranDlg::FindClient(int code) {
    CurrentClientRecord &c = CurrentClient;
    c.ContractText.clear();
    db::Table &t = cachedTable(CachedClients);
    CloseAfterUse closer(t);
    if (!t.findKey({code})) {
        // The price list in force survives the reset, because assigning a fresh record would set
        // it to 0.
        const int priceList = c.PriceList;
        c = CurrentClientRecord();
        c.PriceList = priceList;
        // Code -1 stands for no client: the record is emptied without a message and LookupFound
        // keeps its earlier value. Callers that pass -1 must not read LookupFound as the result of
        // this call.
        if (code != -1) {
            ShowErrorByCode(7, QString::number(code));
            LookupFound = false;
        }
        return;
    }
    LookupFound = true;
    c.TPav = t.fieldByPos(1).asString();
    c.Poztp = integer(t, "Poztp");
    c.Kontakt = text(t, "Kontakt");
    c.Pnuol = number(t, "Pnuol");
    c.Ksask1 = text(t, "Ksask1");
    c.Ksask2 = text(t, "Ksask2");
    c.Ksask3 = text(t, "Ksask3");
    c.Ksask4 = text(t, "Ksask4");
    c.Sutart = text(t, "Sutart");
    c.Sutad = text(t, "Sutad");
    c.Epastas = text(t, "Epastas");
    c.Sasknr1 = text(t, "Sasknr1");
    c.Boadr = text(t, "Boadr");
    c.Banki = text(t, "Banki");
    c.Adres = text(t, "Adres");
    c.Telef = text(t, "Telef");
    c.Vkodas = integer(t, "Vkodas");
    c.Ikodas = text(t, "Ikodas");
    c.Fax = text(t, "Fax");
    c.Gatve = text(t, "Gatve");
    c.Salis = text(t, "Salis");
    c.Mterm = text(t, "Mterm");
    c.PozPVM = text(t, "PozPVM");
    c.PVMMokKodas = text(t, "PVMMokKodas");
    c.Agentas = text(t, "Agentas");
    c.ContractText = contractText(c.Sutart.trimmed(), c.Sutad.trimmed());

    // The price list comes from the client's own field first, then from the client's category, and
    // is 0 when both are blank. The test is for null, not for zero, so an own value of 0 is a real
    // choice and stops the category from being consulted.
    const db::Field own = t.field(QStringLiteral("Kainorastis"));
    const QString category = text(t, "PTKat");
    if (!own.isNull()) {
        c.PriceList = int(own.asInteger());
    } else if (!category.isEmpty()) {
        db::Table &k = cachedTable(CachedClientCategories);
        if (k.findKey({category}))
            c.PriceList = integer(k, "Kainorastis");
    } else {
        c.PriceList = 0;
    }
}

// Copies the fields after the key into CurrentEmployee as text. An unknown code blanks all of
// them, and only codes other than -1 show the message and clear LookupFound.
void TPranDlg::FindEmployee(int code) {
    db::Table &t = cachedTable(CachedEmployees);
    CloseAfterUse closer(t);
    if (t.findKey({code})) {
        LookupFound = true;
        // Array slot i takes table field i + 1, as field 0 is the key. A table with fewer fields
        // leaves the rest empty: with 6 fields, slots 0 to 4 are filled and 5 to 7 are blank.
        for (int i = 0; i < int(CurrentEmployee.size()); ++i)
            CurrentEmployee[i] = i + 1 < t.fieldCount() ? t.fieldByPos(i + 1).asString() : QString();
        return;
    }
    CurrentEmployee.fill(QString());
    if (code != -1) {
        ShowErrorByCode(7, QString::number(code));
        LookupFound = false;
    }
}

// An unknown number just gives an empty name: no message is shown and LookupFound is not changed.
void TPranDlg::FindPriceList(int number) {
    db::Table &t = cachedTable(CachedPriceLists);
    CloseAfterUse closer(t);
    CurrentPriceListName = t.findKey({number}) ? t.fieldByPos(1).asString() : QString();
}

// The numbers are reset before the search, so an unknown code leaves them at their defaults, with
// Ilgis 7. The text fields are written only when the record is found, so check LookupFound before
// using them. Here -1 gets no special treatment and is reported like any other unknown code.
void TPranDlg::FindPaymentMethod(int code) {
    CurrentPaymentMethodRecord &m = CurrentPaymentMethod;
    m.Vkodas = 0;
    m.Isuma = 0;
    m.LastNum = 0;
    m.Ilgis = 7;
    db::Table &t = cachedTable(CachedPaymentMethods);
    CloseAfterUse closer(t);
    if (!t.findKey({code})) {
        ShowErrorByCode(7, QString::number(code));
        LookupFound = false;
        return;
    }
    m.Bsask = text(t, "Bsask");
    m.Asask = text(t, "Asask");
    m.LastNum = integer(t, "LastNum");
    m.Vkodas = integer(t, "Vkodas");
    m.Isuma = number(t, "Isuma");
    m.BankoKodas = text(t, "BankoKodas");
    m.Serija = text(t, "Serija");
    m.IplNumeris = text(t, "IplNumeris");
    m.Ilgis = integer(t, "Ilgis");
    LookupFound = true;
}

// The key is text, and the message prefixes it with "Mok.term." to show which dictionary was
// searched. When the code is unknown only Bsask is cleared; the other fields still describe the
// previous term.
void TPranDlg::FindPaymentTerm(const QString &code) {
    CurrentPaymentTermRecord &p = CurrentPaymentTerm;
    db::Table &t = cachedTable(CachedPaymentTerms);
    CloseAfterUse closer(t);
    if (!t.findKey({code})) {
        ShowErrorByCode(7, QStringLiteral("Mok.term.") + code);
        LookupFound = false;
        p.Bsask.clear();
        return;
    }
    p.Kodas = t.fieldByPos(0).asString();
    p.Dienos = int(t.fieldByPos(2).asInteger());
    p.Tipas = t.fieldByPos(3).asString();
    p.Bsask = text(t, "Bsask");
    LookupFound = true;
}

// An unknown code leaves CurrentDepartment as the previous look-up filled it, so the caller must
// check LookupFound before reading it.
void TPranDlg::FindDepartment(int code) {
    CurrentDepartmentRecord &d = CurrentDepartment;
    db::Table &t = cachedTable(CachedDepartments);
    CloseAfterUse closer(t);
    if (!t.findKey({code})) {
        ShowErrorByCode(7, QString::number(code));
        LookupFound = false;
        return;
    }
    d.Pava = text(t, "Pava");
    d.Subsask = text(t, "Subsask");
    d.Bsask = text(t, "Bsask");
    d.Kainorastis = integer(t, "Kainorastis");
    d.MatAts = text(t, "MatAts");
    d.MatAts2 = text(t, "MatAts2");
    d.MatAts3 = text(t, "MatAts3");
    d.PagrPadalinys = text(t, "PagrPadalinys");
    // The space is added even when a part is empty, so a department with neither street nor town
    // gets " " and not an empty string.
    d.Adresas = text(t, "Gatve") + QLatin1Char(' ') + text(t, "Miestas");
    LookupFound = true;
}

// Fills CurrentGoods in two steps: the goods record, then the group that its LNr points to.
// LookupFound tells only about the goods record; a missing group leaves the group fields blank and
// does not change it. No message is shown for an unknown item, the name "Nerasta" marks it
// instead.
void TPranDlg::FindGoodsItem(int code) {
    CurrentGoodsRecord &g = CurrentGoods;
    // Cleared first, because the method can return before the group is read, and such an item must
    // not appear as stocked.
    g.Stocked = false;
    db::Table &t = cachedTable(CachedGoods);
    if (t.findKey({code})) {
        LookupFound = true;
        g.PrPav = text(t, "PrPav");
        g.Vienet = text(t, "Vienet");
        g.RKaina = number(t, "RKaina");
        g.KainaSuPVM = number(t, "KainaSuPVM");
        g.Kaina = number(t, "Kaina");
        g.PVMKodas = integer(t, "PVMKodas");
        g.LNr = integer(t, "LNr");
        g.PrKodas = integer(t, "PrKodas");
        g.Artikulas = text(t, "Artikulas");
        g.Paieska = text(t, "Paieska");
        g.Gdata = text(t, "Gdata");
        g.Svoris = number(t, "Svoris");
        g.SvorisBrutto = number(t, "SvorisBrutto");
        g.AntNuol = number(t, "AntNuol");
        g.Muitas = number(t, "Muitas");
        g.NuomosIslKodas = integer(t, "NuomosIslKodas");
        g.Pkodas = text(t, "Pkodas");
    } else {
        LookupFound = false;
        g = CurrentGoodsRecord();
        g.PrPav = QStringLiteral("Nerasta");
    }
    const CompanyRecord &company = companySettings().company;
    // Prices are rounded to the company's purchase and sales decimals on each look-up, so callers
    // get rounded values whatever precision the table holds. KainaSuPVM is passed on as stored.
    g.Kaina = roundTo(g.Kaina, company.Pirk_Kain);
    g.RKaina = roundTo(g.RKaina, company.Pard_Kain);

    // The group fields are emptied before the group is searched, or an item without a group would
    // show those of the item looked up before it. An unknown item has LNr 0 after the reset and so
    // stops at the test below.
    g.LPav.clear();
    g.PardSa.clear();
    g.PardSvk.clear();
    g.PirkSa.clear();
    g.NurasMetodas = 0;
    g.Poz.clear();
    g.Tara = false;
    g.Istraipsnis.clear();
    g.Istraipsnis2.clear();
    g.Fondas.clear();
    if (g.LNr == 0)
        return;
    db::Table &grp = cachedTable(CachedGoodsGroups);
    if (!grp.findKey({g.LNr}))
        return;
    g.LPav = text(grp, "LPav");
    g.PardSa = text(grp, "PardSa");
    g.PardSvk = text(grp, "PardSvk");
    g.PirkSa = text(grp, "PirkSa");
    g.NurasMetodas = integer(grp, "NurasMetodas");
    g.Poz = text(grp, "Poz");
    g.Tara = grp.field(QStringLiteral("Tara")).asBoolean();
    g.Istraipsnis = text(grp, "Istraipsnis");
    g.Istraipsnis2 = text(grp, "Istraipsnis2");
    // A blank second article falls back to the first, so readers of Istraipsnis2 need no check of
    // their own.
    if (g.Istraipsnis2.isEmpty())
        g.Istraipsnis2 = g.Istraipsnis;
    g.Fondas = text(grp, "Fondas");
    // Only groups marked "S" are stocked and have a write-off method. For them a stored 0 becomes
    // 1 and a stored 3 stays 3; for other groups the method is forced to 0 whatever the table
    // holds.
    if (g.Poz == QLatin1String("S")) {
        g.Stocked = true;
        if (g.NurasMetodas == 0)
            g.NurasMetodas = 1;
    } else {
        g.NurasMetodas = 0;
    }
}

// Code 0 means no project and passes without a search. The key is passed as text, unlike the
// integer keys of the look-ups above.
void TPranDlg::CheckProject(int code) {
    LookupFound = code == 0 || cachedTable(CachedProjects).findKey({QString::number(code)});
}

void TPranDlg::CheckObject(int code) {
    LookupFound = code == 0 || cachedTable(CachedObjects).findKey({QString::number(code)});
}

// ---------------------------------------------------------------- goods texts

namespace {

// prekinfo.db on (goods, text number) under the filter the texts keep
// between calls. Closed when the service leaves, so that nothing is left
// open that CloseLookupTables would not close.
class GoodsTexts {
public:
    // The index must be set before use: find() needs both of its fields as the key, and
    // lastNumber() relies on the numbers being sorted within one goods item.
    GoodsTexts(bool filtered, int goodsCode) : t_(session().dataFolder, QStringLiteral("prekinfo.db")) {
        t_.open();
        t_.setIndexFields(QStringLiteral("PrKodas;TekstoNr"));
        if (filtered)
            t_.setFilter(db::Condition::eq(QStringLiteral("PrKodas"), goodsCode));
    }
    db::Table &table() { return t_; }
    bool find(int goodsCode, int textNumber) { return t_.findKey({goodsCode, textNumber}); }
    // The goods item's last text number; 0 when it has none.
    int lastNumber(int goodsCode) {
        // The range gives only the first index field, so it spans all texts of the item and last()
        // lands on the highest number. It is cancelled again before the caller goes on to insert
        // or search.
        t_.setRange({goodsCode}, {goodsCode});
        t_.last();
        const int n = t_.isEmpty() ? 0 : int(t_.field(QStringLiteral("TekstoNr")).asInteger());
        t_.cancelRange();
        return n;
    }

private:
    db::Table t_;
};

}  // namespace

// Saves a text and leaves its number in CurrentGoodsTextNumber. Number 0, an unknown number or a
// differing text appends a record; an equal text keeps its number. With texts 1 to 3 stored,
// changing text 2 creates text 4 and leaves 2 as it was. An unknown number 9 would also become 4,
// as the given number is not used for new records.
void TPranDlg::StoreGoodsText(int goodsCode, int textNumber, int kind, const QString &text) {
    goodsTextFiltered_ = true;
    goodsTextFilterCode_ = goodsCode;
    GoodsTexts texts(true, goodsCode);
    db::Table &t = texts.table();
    // The comparison is made with the trimmed text, which is also what gets stored, so added
    // blanks at the ends do not create a new number.
    const QString trimmed = text.trimmed();
    int number = textNumber;
    bool append = true;
    if (textNumber != 0 && texts.find(goodsCode, textNumber))
        append = t.field(QStringLiteral("Tekstas")).asString() != trimmed;
    if (append) {
        // A changed text gets a new number: documents that show the old one keep it.
        number = texts.lastNumber(goodsCode) + 1;
        t.insert();
        t.field(QStringLiteral("TekstoNr")).setValue(number);
        t.field(QStringLiteral("PrKodas")).setValue(goodsCode);
        t.field(QStringLiteral("PirkPard")).setValue(kind);
    } else {
        // Here the same text is written again; kind is not, so an existing record keeps its
        // PirkPard.
        t.edit();
    }
    t.field(QStringLiteral("Tekstas")).setValue(trimmed);
    t.post();
    CurrentGoodsTextNumber = number;
}

// Also switches off the remembered filter, which affects a later DeleteGoodsText. An unknown text
// gives an empty string.
void TPranDlg::GetGoodsText(int goodsCode, int textNumber) {
    goodsTextFiltered_ = false;
    GoodsTexts texts(false, goodsCode);
    CurrentGoodsText = texts.find(goodsCode, textNumber)
                           ? texts.table().field(QStringLiteral("Tekstas")).asString()
                           : QString();
}

// Opens the table with the filter state left by the last StoreGoodsText or GetGoodsText, so the
// order of these calls matters. A text that is not found is ignored.
void TPranDlg::DeleteGoodsText(int goodsCode, int textNumber) {
    GoodsTexts texts(goodsTextFiltered_, goodsTextFilterCode_);
    if (texts.find(goodsCode, textNumber))
        texts.table().remove();
}

// ---------------------------------------------------------------- purchase links

namespace {

// Takes the shortest digits that read back as the same double, so that 0.1 reaches the mask as
// "0.1" and not with binary noise behind it.
QString numberText(double value, const QString &mask) {
    return FormatNumberText(QString::number(value, 'g', QLocale::FloatingPointShortest), mask);
}

// The presence of the table in the data folder is the switch: without it the low-value link
// methods do nothing.
bool lowValueLinksKept() { return db::Folder::tableExists(session().dataFolder, QStringLiteral("TTpirk1.db")); }

}  // namespace

// Replaces the link of a purchase invoice: the old header and its lines go, then a new header is
// added if the invoice still has low-value lines. linkNumber returns the new number, which the
// caller hands to AddLowValuePurchaseLine for each line, so this must run first.
void TPranDlg::RelinkLowValuePurchase(int invoiceNumber, int supplierCode, const QString &supplierInvoiceNumber,
                                      const QString &invoiceDate, double sum, int &linkNumber) {
    if (!lowValueLinksKept())
        return;
    const QString folder = session().dataFolder;
    db::Table links(folder, QStringLiteral("ttpirk1.db"));
    links.open();
    links.setIndexFields(QStringLiteral("FaktNr"));
    if (links.findKey({invoiceNumber})) {
        // The number is read before the header is removed, since it is the only way to find the
        // lines that belong to it.
        linkNumber = int(links.field(QStringLiteral("DokNr")).asInteger());
        links.remove();
        db::Table lines(folder, QStringLiteral("ttpirk2.db"));
        lines.open();
        lines.setIndexFields(QStringLiteral("DokNr"));
        if (lines.findKey({linkNumber}))
            while (!lines.eof() && lines.keyMatches({linkNumber}))
                lines.remove();
    }
    // An invoice that no longer has low-value lines ends here with its old link removed and no new
    // one made.
    if (!LowValueLinesInInvoice)
        return;
    // The order changes from invoice to link number, so that last() gives the highest number in
    // use. After 41 comes 42, and an empty table starts at 1. A removed highest number is given
    // out again.
    links.setIndexFields(QStringLiteral("DokNr"));
    links.last();
    linkNumber = links.isEmpty() ? 1 : int(links.field(QStringLiteral("DokNr")).asInteger()) + 1;
    links.insert();
    links.field(QStringLiteral("DokNr")).setValue(linkNumber);
    links.field(QStringLiteral("FaktNr")).setValue(invoiceNumber);
    links.field(QStringLiteral("TFaktNr")).setValue(supplierInvoiceNumber);
    links.field(QStringLiteral("FaktD")).setAsString(invoiceDate);
    links.field(QStringLiteral("Tpkodas")).setValue(supplierCode);
    links.field(QStringLiteral("Suma")).setAsString(numberText(sum, QStringLiteral("0.00")));
    links.post();
}

// Adds one line under the header that RelinkLowValuePurchase made; linkNumber is only read here.
// Price and quantity are written through the company's formats and the sum with two decimals.
void TPranDlg::AddLowValuePurchaseLine(int invoiceNumber, int supplierCode, int goodsCode, int departmentCode,
                                       const QString &supplierInvoiceNumber, const QString &invoiceDate,
                                       const QString &name, const QString &unit, double price, double quantity,
                                       double sum, int &linkNumber) {
    if (!lowValueLinksKept())
        return;
    const CompanySettings &c = companySettings();
    db::Table lines(session().dataFolder, QStringLiteral("ttpirk2.db"));
    lines.open();
    lines.insert();
    lines.field(QStringLiteral("DokNr")).setValue(linkNumber);
    lines.field(QStringLiteral("FaktNr")).setValue(invoiceNumber);
    lines.field(QStringLiteral("TFaktNr")).setValue(supplierInvoiceNumber);
    lines.field(QStringLiteral("FaktD")).setAsString(invoiceDate);
    lines.field(QStringLiteral("Prkodas")).setValue(goodsCode);
    lines.field(QStringLiteral("Pkodas")).setValue(departmentCode);
    lines.field(QStringLiteral("Kaina")).setAsString(numberText(price, c.purchasePriceFormat));
    lines.field(QStringLiteral("Kiekis")).setAsString(numberText(quantity, c.quantityFormat));
    lines.field(QStringLiteral("Suma")).setAsString(numberText(sum, QStringLiteral("0.00")));
    lines.field(QStringLiteral("Pavad")).setValue(name);
    lines.field(QStringLiteral("Matvnt")).setValue(unit);
    lines.field(QStringLiteral("Tpkodas")).setValue(supplierCode);
    lines.field(QStringLiteral("Tpoz")).setValue(false);
    lines.post();
}

// Mode "1" removes the invoice's records from ITurtas.db and uses no other argument. Any other
// mode adds one record to tableName, so a repeated call adds a second one.
void TPranDlg::UpdateFixedAssetPurchase(int invoiceNumber, int assetCode, int quantity, const QString &price,
                                        const QString &date, const QString &supplierInvoiceNumber,
                                        const QString &mode, const QString &supplierCode,
                                        const QString &assetAccount, const QString &tableName) {
    const QString folder = session().dataFolder;
    if (mode == QLatin1String("1")) {
        db::Table t(folder, QStringLiteral("ITurtas.db"));
        t.open();
        t.setIndexFields(QStringLiteral("Faktnr"));
        // The loop has no step forward: it relies on remove() leaving the table on the following
        // record, and ends at the first record of another invoice or at the end.
        if (t.findKey({invoiceNumber}))
            while (!t.eof() && t.keyMatches({invoiceNumber}))
                t.remove();
        return;
    }
    db::Table t(folder, tableName);
    t.open();
    t.setIndex(QString());
    t.last();
    // The first field is numbered by hand, one above that of the last record in the current order;
    // an empty table starts at 1.
    const qint64 id = t.isEmpty() ? 1 : t.fieldByPos(0).asInteger() + 1;
    t.insert();
    t.fieldByPos(0).setValue(id);
    t.field(QStringLiteral("FaktNr")).setValue(invoiceNumber);
    t.field(QStringLiteral("Data")).setAsString(date);
    t.field(QStringLiteral("TieKodas")).setAsString(supplierCode);
    t.field(QStringLiteral("Kodas")).setValue(assetCode);
    t.field(QStringLiteral("Kaina")).setAsString(price);
    t.field(QStringLiteral("Kiekis")).setValue(quantity);
    t.field(QStringLiteral("TFaktNr")).setValue(supplierInvoiceNumber);
    t.field(QStringLiteral("TurtoSaskNr")).setValue(assetAccount);
    t.post();
}

}  // namespace core

#include "core/lookups/reference_lookups.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "platform/db/db.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace core {

namespace {

QString text(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).asString(); }
int integer(db::Table &t, const char *name) { return int(t.field(QString::fromLatin1(name)).asInteger()); }
double number(db::Table &t, const char *name) { return t.field(QString::fromLatin1(name)).asFloat(); }

double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double x = v * scale;
    const double nudge = std::fabs(x) * 8 * std::numeric_limits<double>::epsilon();
    return std::round(x >= 0 ? x + nudge : x - nudge) / scale;
}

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

ReferenceLookups::ReferenceLookups(const QString &dataFolder) : tables_(dataFolder) {}

ReferenceLookups &referenceLookups() {
    static ReferenceLookups service;
    return service;
}

QString ReferenceLookups::clientField(int code, const QString &fieldName) {
    db::Table &t = tables_.table(CachedClients);
    CloseAfterUse closer(t);
    if (!t.hasField(fieldName) || !t.findKey({code}))
        return QString();
    return t.field(fieldName).asString();
}

std::optional<CurrentClientRecord> ReferenceLookups::findClient(int code, int keepPriceList) {
    db::Table &t = tables_.table(CachedClients);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentClientRecord c;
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

    const db::Field own = t.field(QStringLiteral("Kainorastis"));
    const QString category = text(t, "PTKat");
    c.PriceList = keepPriceList;
    if (!own.isNull()) {
        c.PriceList = int(own.asInteger());
    } else if (!category.isEmpty()) {
        db::Table &k = tables_.table(CachedClientCategories);
        if (k.findKey({category}))
            c.PriceList = integer(k, "Kainorastis");
    } else {
        c.PriceList = 0;
    }
    return c;
}

std::optional<CurrentEmployeeRecord> ReferenceLookups::findEmployee(int code) {
    db::Table &t = tables_.table(CachedEmployees);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentEmployeeRecord e;
    for (int i = 0; i < int(e.size()); ++i)
        e[i] = i + 1 < t.fieldCount() ? t.fieldByPos(i + 1).asString() : QString();
    return e;
}

std::optional<QString> ReferenceLookups::findPriceListName(int number) {
    db::Table &t = tables_.table(CachedPriceLists);
    CloseAfterUse closer(t);
    if (!t.findKey({number}))
        return std::nullopt;
    return t.fieldByPos(1).asString();
}

std::optional<CurrentPaymentMethodRecord> ReferenceLookups::findPaymentMethod(int code) {
    db::Table &t = tables_.table(CachedPaymentMethods);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentPaymentMethodRecord m;
    m.Bsask = text(t, "Bsask");
    m.Asask = text(t, "Asask");
    m.LastNum = integer(t, "LastNum");
    m.Vkodas = integer(t, "Vkodas");
    m.Isuma = number(t, "Isuma");
    m.BankoKodas = text(t, "BankoKodas");
    m.Serija = text(t, "Serija");
    m.IplNumeris = text(t, "IplNumeris");
    m.Ilgis = integer(t, "Ilgis");
    return m;
}

std::optional<CurrentPaymentTermRecord> ReferenceLookups::findPaymentTerm(const QString &code) {
    db::Table &t = tables_.table(CachedPaymentTerms);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentPaymentTermRecord p;
    p.Kodas = t.fieldByPos(0).asString();
    p.Dienos = int(t.fieldByPos(2).asInteger());
    p.Tipas = t.fieldByPos(3).asString();
    p.Bsask = text(t, "Bsask");
    return p;
}

std::optional<CurrentDepartmentRecord> ReferenceLookups::findDepartment(int code) {
    db::Table &t = tables_.table(CachedDepartments);
    CloseAfterUse closer(t);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentDepartmentRecord d;
    d.Pava = text(t, "Pava");
    d.Subsask = text(t, "Subsask");
    d.Bsask = text(t, "Bsask");
    d.Kainorastis = integer(t, "Kainorastis");
    d.MatAts = text(t, "MatAts");
    d.MatAts2 = text(t, "MatAts2");
    d.MatAts3 = text(t, "MatAts3");
    d.PagrPadalinys = text(t, "PagrPadalinys");
    d.Adresas = text(t, "Gatve") + QLatin1Char(' ') + text(t, "Miestas");
    return d;
}

std::optional<CurrentGoodsRecord> ReferenceLookups::findGoodsItem(int code) {
    db::Table &t = tables_.table(CachedGoods);
    if (!t.findKey({code}))
        return std::nullopt;
    CurrentGoodsRecord g;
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
    const CompanyRecord &company = companySettings().company;
    g.Kaina = roundTo(g.Kaina, company.Pirk_Kain);
    g.RKaina = roundTo(g.RKaina, company.Pard_Kain);
    if (g.LNr == 0)
        return g;
    db::Table &grp = tables_.table(CachedGoodsGroups);
    if (!grp.findKey({g.LNr}))
        return g;
    g.LPav = text(grp, "LPav");
    g.PardSa = text(grp, "PardSa");
    g.PardSvk = text(grp, "PardSvk");
    g.PirkSa = text(grp, "PirkSa");
    g.NurasMetodas = integer(grp, "NurasMetodas");
    g.Poz = text(grp, "Poz");
    g.Tara = grp.field(QStringLiteral("Tara")).asBoolean();
    g.Istraipsnis = text(grp, "Istraipsnis");
    g.Istraipsnis2 = text(grp, "Istraipsnis2");
    if (g.Istraipsnis2.isEmpty())
        g.Istraipsnis2 = g.Istraipsnis;
    g.Fondas = text(grp, "Fondas");
    if (g.Poz == QLatin1String("S")) {
        g.Stocked = true;
        if (g.NurasMetodas == 0)
            g.NurasMetodas = 1;
    } else {
        g.NurasMetodas = 0;
    }
    return g;
}

bool ReferenceLookups::projectExists(int code) {
    return code == 0 || tables_.table(CachedProjects).findKey({QString::number(code)});
}

bool ReferenceLookups::objectExists(int code) {
    return code == 0 || tables_.table(CachedObjects).findKey({QString::number(code)});
}

// ---------------------------------------------------------------- goods texts

namespace {

// prekinfo.db on (goods, text number) under the filter the texts keep
// between calls. Closed when the call ends, so that nothing is left open
// that CloseLookupTables would not close.
class GoodsTexts {
public:
    GoodsTexts(const QString &folder, bool filtered, int goodsCode)
        : t_(folder, QStringLiteral("prekinfo.db")) {
        t_.open();
        t_.setIndexFields(QStringLiteral("PrKodas;TekstoNr"));
        if (filtered)
            t_.setFilter(db::Condition::eq(QStringLiteral("PrKodas"), goodsCode));
    }
    db::Table &table() { return t_; }
    bool find(int goodsCode, int textNumber) { return t_.findKey({goodsCode, textNumber}); }
    // The goods item's last text number; 0 when it has none.
    int lastNumber(int goodsCode) {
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

int ReferenceLookups::storeGoodsText(int goodsCode, int textNumber, int kind, const QString &text) {
    goodsTextFiltered_ = true;
    goodsTextFilterCode_ = goodsCode;
    GoodsTexts texts(folder(), true, goodsCode);
    db::Table &t = texts.table();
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
        t.edit();
    }
    t.field(QStringLiteral("Tekstas")).setValue(trimmed);
    t.post();
    return number;
}

QString ReferenceLookups::goodsText(int goodsCode, int textNumber) {
    goodsTextFiltered_ = false;
    GoodsTexts texts(folder(), false, goodsCode);
    return texts.find(goodsCode, textNumber) ? texts.table().field(QStringLiteral("Tekstas")).asString()
                                             : QString();
}

void ReferenceLookups::deleteGoodsText(int goodsCode, int textNumber) {
    GoodsTexts texts(folder(), goodsTextFiltered_, goodsTextFilterCode_);
    if (texts.find(goodsCode, textNumber))
        texts.table().remove();
}

// ---------------------------------------------------------------- purchase links

namespace {

QString numberText(double value, const QString &mask) {
    return FormatNumberText(QString::number(value, 'g', QLocale::FloatingPointShortest), mask);
}

}  // namespace

void ReferenceLookups::relinkLowValuePurchase(int invoiceNumber, int supplierCode,
                                              const QString &supplierInvoiceNumber,
                                              const QString &invoiceDate, double sum,
                                              bool lowValueLinesInInvoice, int &linkNumber) {
    const QString f = folder();
    if (!db::Folder::tableExists(f, QStringLiteral("TTpirk1.db")))
        return;
    db::Table links(f, QStringLiteral("ttpirk1.db"));
    links.open();
    links.setIndexFields(QStringLiteral("FaktNr"));
    if (links.findKey({invoiceNumber})) {
        linkNumber = int(links.field(QStringLiteral("DokNr")).asInteger());
        links.remove();
        db::Table lines(f, QStringLiteral("ttpirk2.db"));
        lines.open();
        lines.setIndexFields(QStringLiteral("DokNr"));
        if (lines.findKey({linkNumber}))
            while (!lines.eof() && lines.keyMatches({linkNumber}))
                lines.remove();
    }
    if (!lowValueLinesInInvoice)
        return;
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

void ReferenceLookups::addLowValuePurchaseLine(int invoiceNumber, int supplierCode, int goodsCode,
                                               int departmentCode,
                                               const QString &supplierInvoiceNumber,
                                               const QString &invoiceDate, const QString &name,
                                               const QString &unit, double price, double quantity,
                                               double sum, int &linkNumber) {
    const QString f = folder();
    if (!db::Folder::tableExists(f, QStringLiteral("TTpirk1.db")))
        return;
    const CompanySettings &c = companySettings();
    db::Table lines(f, QStringLiteral("ttpirk2.db"));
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

void ReferenceLookups::updateFixedAssetPurchase(int invoiceNumber, int assetCode, int quantity,
                                                const QString &price, const QString &date,
                                                const QString &supplierInvoiceNumber,
                                                const QString &mode, const QString &supplierCode,
                                                const QString &assetAccount,
                                                const QString &tableName) {
    const QString f = folder();
    if (mode == QLatin1String("1")) {
        db::Table t(f, QStringLiteral("ITurtas.db"));
        t.open();
        t.setIndexFields(QStringLiteral("Faktnr"));
        if (t.findKey({invoiceNumber}))
            while (!t.eof() && t.keyMatches({invoiceNumber}))
                t.remove();
        return;
    }
    db::Table t(f, tableName);
    t.open();
    t.setIndex(QString());
    t.last();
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

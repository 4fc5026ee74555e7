// Reference look-ups of TPranDlg: dictionary records copied into the shared
// current-record fields. The tables stay open between calls and are found by
// key; CloseLookupTables closes them.
#include "core/dialogs.h"

#include "core/company_settings.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "platform/db/db.h"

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

QString TPranDlg::GetClientField(int code, const QString &fieldName) {
    db::Table &t = cachedTable(CachedClients);
    if (!t.hasField(fieldName) || !t.findKey({code}))
        return QString();
    return t.field(fieldName).asString();
}

void TPranDlg::FindClient(int code) {
    CurrentClientRecord &c = CurrentClient;
    c.ContractText.clear();
    db::Table &t = cachedTable(CachedClients);
    if (!t.findKey({code})) {
        const int priceList = c.PriceList;
        c = CurrentClientRecord();
        c.PriceList = priceList;
        if (code != -1) {
            ShowErrorByCode(7, QString::number(code));
            LookupFound = false;
        }
        return;
    }
    LookupFound = true;
    c.Pavadinimas = t.fieldByPos(1).asString();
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

void TPranDlg::FindEmployee(int code) {
    db::Table &t = cachedTable(CachedEmployees);
    if (t.findKey({code})) {
        LookupFound = true;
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

void TPranDlg::FindPriceList(int number) {
    db::Table &t = cachedTable(CachedPriceLists);
    CurrentPriceListName = t.findKey({number}) ? t.fieldByPos(1).asString() : QString();
}

void TPranDlg::FindPaymentMethod(int code) {
    CurrentPaymentMethodRecord &m = CurrentPaymentMethod;
    m.Vkodas = 0;
    m.Isuma = 0;
    m.LastNum = 0;
    m.Ilgis = 7;
    db::Table &t = cachedTable(CachedPaymentMethods);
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

void TPranDlg::FindPaymentTerm(const QString &code) {
    CurrentPaymentTermRecord &p = CurrentPaymentTerm;
    db::Table &t = cachedTable(CachedPaymentTerms);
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

void TPranDlg::FindDepartment(int code) {
    CurrentDepartmentRecord &d = CurrentDepartment;
    db::Table &t = cachedTable(CachedDepartments);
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
    d.Adresas = text(t, "Gatve") + QLatin1Char(' ') + text(t, "Miestas");
    LookupFound = true;
}

void TPranDlg::FindGoodsItem(int code) {
    CurrentGoodsRecord &g = CurrentGoods;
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
    g.Kaina = roundTo(g.Kaina, company.Pirk_Kain);
    g.RKaina = roundTo(g.RKaina, company.Pard_Kain);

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
}

void TPranDlg::CheckProject(int code) {
    LookupFound = code == 0 || cachedTable(CachedProjects).findKey({QString::number(code)});
}

void TPranDlg::CheckObject(int code) {
    LookupFound = code == 0 || cachedTable(CachedObjects).findKey({QString::number(code)});
}

}  // namespace core

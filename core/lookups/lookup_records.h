// The dictionary records the reference look-ups return. TPranDlg keeps one of
// each as its current-record fields, which its Find... operations fill.
#pragma once

#include <QString>

#include <array>

namespace core {

struct CurrentClientRecord {
    QString TPav;  // the name, the record's second field
    int Poztp = 0;
    QString Kontakt;
    double Pnuol = 0;
    QString Ksask1, Ksask2, Ksask3, Ksask4;
    QString Sutart, Sutad;
    QString Epastas, Sasknr1, Boadr, Banki, Adres, Telef;
    int Vkodas = 0;
    QString Ikodas, Fax, Gatve, Salis, Mterm, PozPVM, PVMMokKodas, Agentas;
    QString ContractText;  // "Pagal ... sutartį ..."
    int PriceList = 0;
};

// The eight fields that follow Kodas in asmenys.db, in table order.
using CurrentEmployeeRecord = std::array<QString, 8>;

struct CurrentPaymentMethodRecord {
    QString Bsask, Asask;
    int LastNum = 0;
    int Vkodas = 0;
    double Isuma = 0;
    QString BankoKodas, Serija, IplNumeris;
    int Ilgis = 7;
};

struct CurrentPaymentTermRecord {
    QString Kodas;
    int Dienos = 0;
    QString Tipas;
    QString Bsask;
};

struct CurrentDepartmentRecord {
    QString Pava, Subsask, Bsask;
    int Kainorastis = 0;
    QString MatAts, MatAts2, MatAts3, PagrPadalinys;
    QString Adresas;  // Gatve + " " + Miestas
};

struct CurrentGoodsRecord {
    // goods
    QString PrPav, Vienet;
    double RKaina = 0, KainaSuPVM = 0, Kaina = 0;
    int PVMKodas = 0, LNr = 0, PrKodas = 0;
    QString Artikulas, Paieska, Gdata;
    double Svoris = 0, SvorisBrutto = 0, AntNuol = 0, Muitas = 0;
    int NuomosIslKodas = 0;
    QString Pkodas;
    // group
    QString LPav, PardSa, PardSvk, PirkSa;
    int NurasMetodas = 0;
    QString Poz;
    bool Tara = false;
    QString Istraipsnis, Istraipsnis2, Fondas;
    bool Stocked = false;
};

}  // namespace core

// The printouts of the acts: the containers of types 30 (put into service),
// 31 (write-off), 32 (sale), 18 (the company slots only), 17
// (acceptance-transfer) and 49 (transfer act), each copying from the act
// that printed, and the write-off act's sheet "Nurasymas".
#pragma once

#include "printforms/container.h"
#include "platform/forward.h"

#include <QString>

namespace fixedassets {

class ActModel;

// A total as the act windows show it ("%10.2f").
QString ActTotalText(double value);

class TITEksplAktContainer : public printforms::Container {
public:
    TITEksplAktContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITNurasAktContainer : public printforms::Container {
public:
    TITNurasAktContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITPardAktContainer : public printforms::Container {
public:
    TITPardAktContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TITAktasContainer : public printforms::Container {
public:
    TITAktasContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// The sheet "Nurasymas" of a write-off act, in a new workbook.
excel::Workbook WriteOffWorkbook(const ActModel &act, const QString &companyName);

// Registers the acts' containers and variables menus (17, 18, 30, 31, 32, 49).
void registerActPrinting();

}  // namespace fixedassets

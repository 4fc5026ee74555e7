#include "exchange/imports/import_writer.h"

#include "ddf/names.h"
#include "documents/numbering.h"
#include "platform/db/table.h"

#include <algorithm>

namespace exchange {

int appendClient(const QString &dataFolder, const NewClient &c) {
    namespace F = ddf::Pirktiek;
    auto n = [](const char *name) { return QString::fromLatin1(name); };
    db::Table t(dataFolder, n(F::table_));
    t.open();
    bool numeric = false;
    int code = c.companyCode.trimmed().toInt(&numeric);
    if (!numeric || code <= 0 || t.findKey({code})) {
        t.last();
        code = t.eof() && t.bof() ? 1 : int(t.field(n(F::Tpkodas)).asInteger()) + 1;
    }
    t.insert();
    t.field(n(F::Tpkodas)).setValue(code);
    t.field(n(F::TPav)).setValue(c.name);
    t.field(n(F::Ikodas)).setValue(c.companyCode);
    t.field(n(F::PVMMokKodas)).setValue(c.vatPayerCode);
    t.field(n(F::Gatve)).setValue(c.street);
    t.field(n(F::Adres)).setValue(c.address);
    t.field(n(F::Telef)).setValue(c.phone);
    t.field(n(F::Fax)).setValue(c.fax);
    t.field(n(F::Epastas)).setValue(c.email);
    t.post();
    return code;
}

qint64 freeDocumentNumber(const QString &folder, const documents::NumberSeries &series, qint64 wanted,
                          int ledgerType, bool *moved) {
    qint64 number = documents::takeNumber(series, std::max<qint64>(1, wanted), 0);
    if (ledgerType > 0) {
        const documents::NumberSeries ops{folder, QString::fromLatin1(ddf::Buh1::table_), QString(), {ledgerType},
                                          QString::fromLatin1(ddf::Buh1::Dnum)};
        while (documents::numberTaken(ops, number) || documents::numberTaken(series, number)) ++number;
    }
    if (moved) *moved = number != wanted;
    return number;
}

}  // namespace exchange

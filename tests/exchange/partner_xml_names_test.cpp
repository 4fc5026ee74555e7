// Every partner XML file, written from names that hold line ends, control
// characters, NUL, U+FFFE, lone surrogate halves, emoji, markup and 10,000
// characters, is a document a strict XML reader takes, and the name's
// allowed characters read back where the file keeps the name whole.
#include "exchange/exports/invoice_packet.h"
#include "exchange/exports/norfa_export.h"
#include "exchange/exports/rivile_export.h"
#include "exchange/exports/sanitex_export.h"

#include "platform/text/cp1257.h"
#include "platform/text/xml_text.h"
#include "support/hostile_texts.h"
#include "support/qstring_text.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

using testsupport::HostileTexts;
using testsupport::XmlError;
using testsupport::XmlValues;

exchange::PartnerInvoiceRow partnerRow(const QString &name) {
    exchange::PartnerInvoiceRow r;
    r.Nr = 1;
    r.FNr = 501;
    r.Faktnr = name;
    r.Faktd = QStringLiteral("2024.03.15");
    r.TpKodas = 10;
    r.IKodas = r.PVMKodas = r.TPav = r.Adresas = r.Adresas2 = r.Tekstas = name;
    r.Uzsakymas = name;
    r.UzsakymoD = QStringLiteral("2024.03.02");
    r.ILNkodas = QStringLiteral("4770000000001");
    r.TpPadalinys = QStringLiteral("5");
    r.TpPadIkodas = QStringLiteral("4770000000099");
    r.Pavadinimas = name;
    r.Suma = 121;
    r.PVMSuma = 21;
    return r;
}

exchange::PartnerInvoiceData partnerData(const QString &name) {
    exchange::PartnerInvoiceData d;
    d.clientFound = true;
    d.SaskNr1 = d.BoAdr = name;
    d.BankI = d.BankSwift = QStringLiteral("70440");
    exchange::PartnerLine l;
    l.FaktNr = 501;
    l.PrKodas = 100;
    l.goodsFound = true;
    l.PrPav = l.Vienet = l.Artikulas = name;
    l.Kaina = 10;
    l.PrKiekis = 10;
    l.PrSuma = 100;
    l.PVMsuma = 21;
    l.PVM = 1;
    l.rate = 21;
    d.lines << l;
    return d;
}

exchange::PartnerCompany company(const QString &name) {
    return {name, QStringLiteral("300000001"), QStringLiteral("LT300000001"), name, QStringLiteral("LT01"),
            QStringLiteral("EUR")};
}

exchange::RivileInvoice rivileInvoice(const QString &name) {
    exchange::RivileInvoice inv;
    inv.FaktNr = 7;
    inv.DokumentoNr = inv.Tekstas = inv.BSask = inv.PKodas = inv.Agentas = name;
    inv.FaktD = QStringLiteral("2024.03.15");
    inv.Suma = 121;
    inv.PVMSu = 21;
    inv.currencyFound = true;
    inv.Zenklas = name;
    inv.clientFound = true;
    inv.IKodas = name;
    exchange::RivileLine l;
    l.EilNr = 1;
    l.PrKodas = 100;
    l.PKodas = l.PVM = name;
    l.goodsFound = true;
    l.Artikulas = l.PrPav = l.Vienet = name;
    l.Kaina = 10;
    l.PrKiekis = 10;
    l.PrSuma = 100;
    l.PVMsuma = 21;
    l.vatFound = true;
    l.Pvmpr1 = 21;
    inv.lines << l;
    return inv;
}

// Elements one after the other, or one element without a declaration (the
// I06 files, Windows-1257 as the partner reads them): read under a root that
// declares their code page.
QByteArray underRoot(const QByteArray &elements) {
    return "<?xml version=\"1.0\" encoding=\"windows-1257\"?>\n<root>\n" + elements + "</root>\n";
}

// What a reader gives back of the name in a file of that code page: the
// allowed characters, line ends read as LF, a character the page lacks as
// the '?' it is written as.
QString readBack(const QString &name, bool utf8) {
    QString kept = xmltext::Allowed(name);
    kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return utf8 ? kept : text::fromCp1257(text::toCp1257(kept));
}

TEST(PartnerXmlNames, EveryFileParsesAndKeepsTheNamesAllowedCharacters) {
    for (const auto &[label, name] : HostileTexts()) {
        SCOPED_TRACE(label);
        exchange::InvoicePacketHeader h;
        h.sender = QStringLiteral("S1");
        h.packetNumber = h.deliveryDate = h.packingType = name;
        h.sendDate = QStringLiteral("2024.03.01");
        exchange::InvoicePacketRow p;
        p.Faktnr = p.Faktd = p.IKodas = p.PVMKodas = p.TPav = p.Adresas = p.Adresas2 = p.TpPadalinys = name;
        p.TpKodas = 10;

        const exchange::PartnerInvoiceRow row = partnerRow(name);
        const exchange::PartnerInvoiceData data = partnerData(name);
        exchange::NorfaSettings norfa;
        norfa.sender = QStringLiteral("4770000000000");
        norfa.delivery = true;
        norfa.company = company(name);
        exchange::NorfaSettings telema = norfa;
        telema.telema = true;
        exchange::SanitexSettings sanitex;
        sanitex.sender = sanitex.branch = sanitex.number = name;
        sanitex.sendDate = QStringLiteral("2024.03.15");
        sanitex.shipInvoice = true;
        sanitex.company = company(name);
        exchange::RivileFormat rivile;
        rivile.companyCode = rivile.companyName = rivile.companyAddress = rivile.debtAccount = name;
        const exchange::RivileInvoice inv = rivileInvoice(name);

        struct File {
            const char *name;
            QByteArray bytes;
            bool utf8;
        } files[] = {
            {"invoice packet", exchange::InvoicePacketXml(h, {p}), false},
            {"Norfa Document-Invoice", exchange::DocumentInvoiceXml(row, data, norfa), false},
            {"TELEMA E-Document", exchange::EDocumentXml(row, data, telema), true},
            {"Sanitex picking", exchange::PickingRequestXml(sanitex, {row}, {{row.FNr, data}}), false},
            {"Sanitex receive", exchange::ReceiveRequestXml(sanitex, {{100, name, name, 2}}), false},
            {"Rivile I06", underRoot(exchange::RivileI06Bytes({inv}, rivile)), false},
            {"Rivile Zelvora", underRoot(exchange::ZelvoraBytes({inv}, rivile)), false},
            {"Rivile Rukmena", underRoot(exchange::RukmenaXml(inv, rivile)), false},
            {"DovaltPlius", exchange::DovaltPliusXml({inv}, rivile), false},
        };
        for (const File &f : files) {
            SCOPED_TRACE(f.name);
            ASSERT_FALSE(f.bytes.isEmpty());
            ASSERT_EQ(XmlError(f.bytes), QString());
            // Where the name stands whole, its allowed characters are there.
            if (QByteArray(f.name) == "invoice packet" || QByteArray(f.name) == "TELEMA E-Document") {
                const QString want = readBack(name, f.utf8);
                if (!want.trimmed().isEmpty()) {
                    EXPECT_TRUE(XmlValues(f.bytes).contains(want));
                }
            }
        }
    }
}

}  // namespace

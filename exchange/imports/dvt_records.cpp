#include "exchange/imports/dvt_records.h"

#include "core/error_messages.h"
#include "core/table_changes.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "exchange/imports/text_records.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QSet>

namespace exchange {

// Named, not anonymous: the unity batch holds the other imports' helpers.
namespace dvt {

constexpr int kFields = 25;
constexpr int kFieldLength = 255;

QString n(const char *name) { return QString::fromLatin1(name); }

// The card's values, read before anything is written.
struct ClientCard {
    int code = 0;
    QStringList f;
    QDate contractDate;  // null when the field is empty
    int category = 0;
    bool hasCategory = false;
};

// Empty when the card's values can be stored; else why not.
QString readCard(const QStringList &f, ClientCard &card) {
    double read = 0;
    const bool ok = core::ReadFileField(f.at(1), core::FileNumberRule::whole(), &read);
    card.code = int(read);
    if (!ok || card.code <= 0) return QStringLiteral("Klaidingas kliento kodas: ") + f.at(1);
    card.f = f;
    // An empty company code is the client code.
    if (card.f.at(3).isEmpty()) card.f[3] = f.at(1).trimmed();
    if (!f.at(19).trimmed().isEmpty()) {
        const std::optional<QString> d = readDate(f.at(19));
        if (!d) return QStringLiteral("Klaidinga data: ") + f.at(19);
        card.contractDate = QDate::fromString(*d, QStringLiteral("yyyy.MM.dd"));
    }
    if (!f.at(20).trimmed().isEmpty()) {
        if (!core::ReadFileField(f.at(20), core::FileNumberRule::whole().upTo(32767), &read) || read < -32768)
            return QStringLiteral("Klaidinga kliento kategorija: ") + f.at(20);
        card.category = int(read);
        card.hasCategory = true;
    }
    return {};
}

void appendCard(db::Table &t, int code, const ClientCard &c) {
    namespace F = ddf::Pirktiek;
    t.insert();
    t.field(n(F::Tpkodas)).setValue(code);
    t.field(n(F::TPav)).setValue(c.f.at(2));
    t.field(n(F::Ikodas)).setValue(c.f.at(3));
    t.field(n(F::Adres)).setValue(c.f.at(4));
    t.field(n(F::Kontakt)).setValue(c.f.at(5));
    t.field(n(F::Telef)).setValue(c.f.at(6));
    t.field(n(F::Fax)).setValue(c.f.at(7));
    t.field(n(F::Banki)).setValue(c.f.at(13));
    t.field(n(F::Boadr)).setValue(c.f.at(14));
    t.field(n(F::Sasknr1)).setValue(c.f.at(15));
    t.field(n(F::Sutart)).setValue(c.f.at(18));
    if (c.contractDate.isValid()) t.field(n(F::Sutad)).setAsDate(c.contractDate);
    if (c.hasCategory) t.field(n(F::PTKat)).setValue(c.category);
    t.post();
}

bool hasCompany(db::Table &byCompany, const QString &company) {
    return byCompany.findKey({company}) && byCompany.field(n(ddf::Pirktiek::Ikodas)).asString() == company;
}

}  // namespace dvt

QStringList splitDvtRecord(const QString &line) {
    QStringList out;
    out.reserve(dvt::kFields);
    qsizetype from = 0;
    for (int i = 0; i < dvt::kFields; ++i) {
        if (from < 0) {
            out << QString();
            continue;
        }
        const qsizetype sep = line.indexOf(QLatin1Char('~'), from);
        out << line.mid(from, sep < 0 ? -1 : sep - from).left(dvt::kFieldLength);
        from = sep < 0 ? -1 : sep + 1;
    }
    return out;
}

DvtImportResult ImportDvtClientsAndRecords(const QString &dataFolder, const QString &path,
                                           const std::function<void()> &beforeCommit) {
    namespace F = ddf::Pirktiek;
    DvtImportResult out;
    const TextFile file = readImportText(path);
    if (!file.error.isEmpty()) {
        out.fileErrorCode = file.errorCode;
        out.fileError = file.error;
        return out;
    }
    // Every value read first; one bad record refuses the file.
    struct Record {
        int line;
        QStringList f;
        dvt::ClientCard card;
        QList<QStringList> details;
    };
    QList<Record> records;
    // The importers' one rule on the records whose client the writing would
    // not find (no card of the file, none stored): a file of such records
    // stops here, before it is held whole.
    ImportReport::StopRule rule;
    QSet<QString> clients;  // the file's cards so far and the companies found stored
    QSet<QString> unknown;  // sought and not stored
    db::Table known(dataFolder, dvt::n(F::table_));
    known.open(db::OpenMode::ReadOnly);
    known.setIndex(dvt::n(F::Ikodas));
    const auto isClient = [&](const QString &company) {
        if (clients.contains(company)) return true;
        if (unknown.contains(company)) return false;
        const bool stored = dvt::hasCompany(known, company);
        (stored ? clients : unknown).insert(company);
        return stored;
    };
    for (int i = 0; i < file.lines.size() && !out.report.stopped(); ++i) {
        // A blank line is no record.
        if (file.lines.at(i).trimmed().isEmpty()) continue;
        Record r{i + 1, splitDvtRecord(file.lines.at(i)), {}, {}};
        if (r.f.at(0) == QLatin1String("99")) {
            clients.insert(r.f.at(3));
            const QString why = dvt::readCard(r.f, r.card);
            if (!why.isEmpty()) out.report.refused(r.line, why);
        } else if (!(r.f.at(0) == QLatin1String("4") && r.f.at(3).isEmpty()) && !isClient(r.f.at(3)) &&
                   rule.refuse(r.line)) {
            out.fileError = rule.stopText();
            return out;
        }
        // A payment's or receipt's detail lines belong to it, whatever their
        // kind field holds (also when the record turns out to be present);
        // past the end of the file a line reads as empty.
        if (r.f.at(0) == QLatin1String("2") || r.f.at(0) == QLatin1String("4")) {
            core::FileLineNumbers numbers(r.line);
            const int count = int(numbers.read(20, r.f.at(19), core::FileNumberRule::whole().zeroWhenEmpty()));
            if (numbers.refused()) out.report.refused(r.line, numbers.refusal());
            for (int k = 0; k < count && i + 1 < file.lines.size(); ++k) {
                ++i;
                r.details << splitDvtRecord(i < file.lines.size() ? file.lines.at(i) : QString());
            }
        }
        records.append(std::move(r));
    }
    known.close();
    if (out.report.stopInto(out.fileError)) return out;
    if (out.report.anyRefused()) return out;

    try {
        db::Transaction tx;
        db::Table byCode(dataFolder, dvt::n(F::table_));
        byCode.open();
        db::Table byCompany(dataFolder, dvt::n(F::table_));
        byCompany.open();
        byCompany.setIndex(dvt::n(F::Ikodas));
        QList<DvtDocumentRecord> documents;
        int added = 0;
        for (const Record &r : records) {
            // The writing refuses too (say a client removed since the read
            // pass): a file stopped here writes nothing.
            if (out.report.stopInto(out.fileError)) return out;
            if (r.f.at(0) == QLatin1String("99")) {
                const dvt::ClientCard &c = r.card;
                int code = c.code;
                if (byCode.findKey({code})) {
                    // The code is someone's: same company, or the company is
                    // known under another code, writes nothing.
                    if (byCode.field(dvt::n(F::Ikodas)).asString() == c.f.at(3) || dvt::hasCompany(byCompany, c.f.at(3)))
                        continue;
                    byCode.last();
                    code = int(byCode.field(dvt::n(F::Tpkodas)).asInteger()) + 1;
                }
                dvt::appendCard(byCode, code, c);
                out.report.imported(r.line, QString::number(code));
                ++added;
                continue;
            }
            const QString &company = r.f.at(3);
            // A receipt without a company code is matched to its invoice by
            // the document forming, not here.
            if (company.isEmpty() && r.f.at(0) == QLatin1String("4")) {
                documents.append({r.line, r.f, 0, QString(), r.details});
                continue;
            }
            if (!dvt::hasCompany(byCompany, company)) {
                out.report.refused(r.line, QStringLiteral("Nerastas klientas: ") + company + QStringLiteral("    ") +
                                               file.lines.at(r.line - 1));
                continue;
            }
            // Other kinds are passed over once their client is looked up.
            static const QStringList kDocuments{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                QStringLiteral("4")};
            if (!kDocuments.contains(r.f.at(0))) continue;
            documents.append({r.line, r.f, int(byCompany.field(dvt::n(F::Tpkodas)).asInteger()),
                              byCompany.field(dvt::n(F::TPav)).asString(), r.details});
        }
        if (beforeCommit) beforeCommit();
        tx.commit();
        out.clientsAdded = added;
        out.documents = std::move(documents);
        out.written = true;
    } catch (const std::exception &e) {
        out.report = ImportReport();
        out.report.refused(0, core::exceptionOwnText(e));
        return out;
    }
    if (out.clientsAdded) core::noteTableWritten(dvt::n(F::table_));
    return out;
}

}  // namespace exchange

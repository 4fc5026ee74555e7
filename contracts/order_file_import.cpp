#include "contracts/order_file_import.h"

#include "contracts/contract_model.h"
#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_rows.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/text/cp1257.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace contracts {

namespace {

QString ofiName(const char *n) { return QString::fromLatin1(n); }

int ofiDecimals(const QString &mask) {
    const qsizetype dot = mask.lastIndexOf(u'.');
    return dot < 0 ? 0 : int(mask.size() - dot - 1);
}

}  // namespace

std::optional<double> orderFileQuantity(const QString &text, QChar separator) {
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule::separator(separator).commaFallBack(3).zeroWhenEmpty().notNegative(),
                             &v))
        return std::nullopt;
    return v;
}

OrderFileResult ImportOrderLines(ContractDocument &order, const QByteArray &file, QChar separator) {
    OrderFileResult result;
    const QString folder = order.dataFolder();
    const db::SqlTable p(folder, ofiName(ddf::prekes::table_), QStringLiteral("p"));
    const QString article = p.field(ofiName(ddf::prekes::Artikulas));
    // One read per distinct article: the index finds the candidates (an
    // article of fewer than 12 characters must be the whole field; one of 12
    // its beginning), the exact comparison counts case.
    db::Query exact(folder), prefix(folder);
    exact.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = :a ORDER BY %1 LIMIT 1")
                      .arg(p.field(ofiName(ddf::prekes::PrKodas)), p.from(),
                           p.where(ofiName(ddf::prekes::Artikulas), QStringLiteral("="), QStringLiteral(":a")), article));
    prefix.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= :lo AND %3 < :hi AND substr(%4, 1, 12) = :a "
                                  "ORDER BY %1 LIMIT 1")
                       .arg(p.field(ofiName(ddf::prekes::PrKodas)), p.from(), p.key(ofiName(ddf::prekes::Artikulas)),
                            article));
    QHash<QString, int> goodsOf;
    const auto goods = [&](const QString &a) {
        const auto it = goodsOf.constFind(a);
        if (it != goodsOf.cend()) return *it;
        int code = 0;
        if (!a.isEmpty() && a.size() <= 12) {
            db::Query &q = a.size() < 12 ? exact : prefix;
            q.bind(QStringLiteral("a"), a);
            if (a.size() == 12) {
                // The key compares without regard to case: the range holds
                // every spelling of the beginning.
                q.bind(QStringLiteral("lo"), a.toLower());
                q.bind(QStringLiteral("hi"), a.toLower() + QChar(0xFFFF));
            }
            q.exec();
            if (!q.eof()) code = int(q.value(0).toLongLong());
        }
        goodsOf.insert(a, code);
        return code;
    };

    const int decimals = ofiDecimals(core::companySettings().quantityFormat);
    // The whole file read first: a quantity that is none refuses it, and
    // nothing of it reaches the order.
    struct Line {
        QString article;
        double quantity;
        int lineNo;
    };
    QList<Line> read;
    QString lastNumber;
    const QStringList lines = text::decodeUtf8OrCp1257(file).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        line = line.left(255);
        const QStringList f = line.split(QLatin1Char(';'));
        ++result.linesRead;
        lastNumber = f.value(0);
        const QString quantityText = f.mid(3).join(QLatin1Char(';'));
        const std::optional<double> quantity = orderFileQuantity(quantityText, separator);
        if (!quantity) {
            result.refusal = core::FileNumberRefusal(int(i) + 1, QStringLiteral("4"), quantityText);
            result.linesRead = 0;
            return result;
        }
        if (*quantity <= 0.0000009) continue;
        read << Line{f.value(1), *quantity, int(i) + 1};
    }
    const int before = int(order.lines().size());
    // The lines in one write of the order's buffer, the sums once after
    // them, their prices from one reading of the client.
    documents::OneWorkWrite write;
    const ContractDocument::ClientReadOnce client(order);
    for (const Line &l : std::as_const(read)) {
        const int code = goods(l.article);
        if (code == 0) continue;
        const int row = order.appendGoodsLine(code, core::RoundToDecimals(decimals, l.quantity));
        // The quantity at the goods' price: a sum no amount keeps refuses the file.
        const double sum = order.lines().at(row).Suma;
        if (!core::FileAmountFits(sum)) {
            order.removeLinesFrom(before);
            write.commit();
            result.refusal = core::FileAmountRefusal(l.lineNo, QStringLiteral("4"), sum);
            result.linesRead = 0;
            result.linesAdded = 0;
            return result;
        }
        ++result.linesAdded;
    }
    write.commit();
    if (result.linesAdded > 0) order.SusumuotiPrekes();
    if (result.linesRead > 0 && !lastNumber.trimmed().isEmpty()) order.editHeader().SutNumeris = lastNumber;
    return result;
}

}  // namespace contracts

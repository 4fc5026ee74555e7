#include "ledger/definitions.h"

#include "core/messages.h"
#include "ddf/names.h"
#include "platform/db/db.h"

#include <limits>

namespace ledger {

namespace {

QString dn(const char *name) { return QString::fromLatin1(name); }

bool shortNumber(const QString &text, int *value) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) return false;
    if (value) *value = n;
    return true;
}

bool numberExists(const QString &folder, DefinitionKind kind, int number) {
    db::Table t(folder, definitionTable(kind));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({number});
}

}  // namespace

bool definitionKindOfCode(const QString &code, DefinitionKind *kind) {
    const QString c = code.trimmed();
    DefinitionKind k;
    if (c == QLatin1String("@@10")) k = DefinitionKind::BalanceSheet;
    else if (c == QLatin1String("@@11")) k = DefinitionKind::ProfitLoss;
    else if (c == QLatin1String("@@14")) k = DefinitionKind::CostItems;
    else return false;
    if (kind) *kind = k;
    return true;
}

QString definitionTable(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return dn(ddf::ABALANS::table_);
    case DefinitionKind::ProfitLoss: return dn(ddf::APELNAS::table_);
    case DefinitionKind::CostItems: break;
    }
    return dn(ddf::Astraip::table_);
}

QString definitionListCaption(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("Balanso apibrėžimas");
    case DefinitionKind::ProfitLoss: return QStringLiteral("Pelno (nuostolio) apibrėžimas");
    case DefinitionKind::CostItems: break;
    }
    return QStringLiteral("Sąnaudų straipsnių apibrėžimas");
}

int definitionHelpContext(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return 11050;
    case DefinitionKind::ProfitLoss: return 11060;
    case DefinitionKind::CostItems: break;
    }
    return 11100;
}

QString definitionCardClass(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("TABForm");
    case DefinitionKind::ProfitLoss: return QStringLiteral("TAPForm");
    case DefinitionKind::CostItems: break;
    }
    return QStringLiteral("TIstraip2");
}

QString definitionCardCaption(DefinitionKind kind) {
    switch (kind) {
    case DefinitionKind::BalanceSheet: return QStringLiteral("Balanso apibrėžimas");
    case DefinitionKind::ProfitLoss: return QStringLiteral("Pelno ir nuostolio apibrėžimas");
    case DefinitionKind::CostItems: break;
    }
    return QStringLiteral("Sąnaudų straipsnis");
}

QString definitionNewCaption(DefinitionKind kind) { return definitionCardCaption(kind) + QStringLiteral(" - naujas"); }

core::DictionaryDescription definitionDescription(DefinitionKind kind) {
    const bool costItems = kind == DefinitionKind::CostItems;
    core::DictionaryDescription d;
    d.table = definitionTable(kind);
    d.keyField = QStringLiteral("Numeris");
    // The number is kept as typed so that a wrong one is refused by the save, not turned into 0.
    d.fields = {{QStringLiteral("Numeris")},
                {QStringLiteral("Tekstas"), costItems ? 30 : 40},
                {QStringLiteral("Saskaita"), costItems ? 90 : 21}};
    if (!costItems) {
        d.fields.append({QStringLiteral("Tipas")});
        d.newValues[QStringLiteral("Tipas")] = QStringLiteral("1");
    }
    d.newValues[QStringLiteral("Tekstas")] = QString();
    d.newValues[QStringLiteral("Saskaita")] = QString();
    d.validate = [](const core::DictionaryCardModel &m, QString *focus) {
        if (!shortNumber(m.text(QStringLiteral("Numeris")), nullptr)) {
            core::ShowErrorByCode(3, m.text(QStringLiteral("Numeris")));
            *focus = QStringLiteral("Numeris");
            return false;
        }
        return true;
    };
    d.stamp = [](core::RowValues &row) {
        int n = 0;
        shortNumber(row.value(QStringLiteral("Numeris")).toString(), &n);
        row[QStringLiteral("Numeris")] = n;
    };
    d.showKeyExists = [](const QVariant &key) { core::ShowErrorByCode(4, key.toString().trimmed()); };
    return d;
}

NumberCheck checkNewDefinitionNumber(const QString &dataFolder, DefinitionKind kind, const QString &text) {
    int n = 0;
    if (!shortNumber(text, &n)) {
        core::ShowErrorByCode(3, text);
        return NumberCheck::NotANumber;
    }
    if (numberExists(dataFolder, kind, n)) {
        core::ShowErrorByCode(4, QString::number(n));
        return NumberCheck::Exists;
    }
    return NumberCheck::Ok;
}

QString accountRangeBeforePick(const QString &text) {
    return text.isEmpty() ? text : text + QLatin1Char('-');
}

QList<DefinitionLine> readDefinitionLines(const QString &dataFolder, DefinitionKind kind) {
    QList<DefinitionLine> lines;
    db::Table t(dataFolder, definitionTable(kind));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        lines.append({int(t.field(QStringLiteral("Numeris")).asInteger()), t.field(QStringLiteral("Tekstas")).asString(),
                      t.field(QStringLiteral("Saskaita")).asString(), t.field(QStringLiteral("Tipas")).asString()});
    return lines;
}

QList<PrintPlace> definitionListPlaces(int rowCount, int linesPerPage) {
    QList<PrintPlace> places;
    PrintPlace at;
    for (int i = 0; i < rowCount; ++i) {
        places.append(at);
        ++at.line;
        if (linesPerPage - 5 < at.line) {
            ++at.page;
            at.line = 2;
        }
    }
    return places;
}

}  // namespace ledger

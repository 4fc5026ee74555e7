#include "fixedassets/reports/free_query.h"

#include "platform/db/query.h"
#include "platform/db/read_only.h"
#include "platform/excel/workbook.h"
#include "platform/output/output_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace fixedassets {

namespace {

constexpr int kFetchRows = 256;
constexpr int kSqlLineLength = 255;

// The engine's row number and key columns mean nothing to the user.
bool EngineColumn(const QString &name) {
    static const QRegularExpression own(QStringLiteral("^(_rid|_[kc][0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return own.match(name).hasMatch();
}

std::unique_ptr<db::Query> OpenReadOnly(const QString &folder, const QString &sql, bool buffered) {
    auto q = std::make_unique<db::Query>(folder);
    q->setBuffered(buffered);
    db::prepareReadOnly(*q, sql);
    q->exec();
    return q;
}

std::vector<int> ShownColumns(const db::Query &q) {
    std::vector<int> out;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (!EngineColumn(q.fieldName(i))) out.push_back(i);
    return out;
}

}  // namespace

QString FreeQueryWriteRefusedText() { return QStringLiteral("Laisvoje formoje duomenų keisti negalima."); }

FreeQueryModel::FreeQueryModel(QObject *parent) : QAbstractTableModel(parent) {}
FreeQueryModel::~FreeQueryModel() = default;

void FreeQueryModel::clear() {
    beginResetModel();
    query_.reset();
    columns_.clear();
    names_.clear();
    rows_.clear();
    endResetModel();
}

void FreeQueryModel::run(const QString &folder, const QString &sql) {
    clear();
    // Read whole at once so that no read lock outlives the run while the
    // user looks at the grid.
    std::unique_ptr<db::Query> q = OpenReadOnly(folder, sql, true);
    beginResetModel();
    columns_ = ShownColumns(*q);
    for (int c : columns_) names_ << q->fieldName(c);
    query_ = std::move(q);
    endResetModel();
    if (canFetchMore({})) fetchMore({});
}

QStringList FreeQueryModel::fieldNames() const { return names_; }

int FreeQueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int FreeQueryModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant FreeQueryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rows_.size()) return {};
    return rows_[index.row()].value(index.column());
}

QVariant FreeQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return names_.value(section);
    return section + 1;
}

bool FreeQueryModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && query_ && !query_->eof();
}

void FreeQueryModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent)) return;
    QList<QStringList> batch;
    for (int n = 0; n < kFetchRows && !query_->eof(); ++n, query_->next()) {
        QStringList row;
        row.reserve(int(columns_.size()));
        for (int c : columns_) row << query_->value(c).toString();
        batch << row;
    }
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + batch.size()) - 1);
    rows_ << batch;
    endInsertRows();
}

QString WriteFreeQueryCsv(const QString &dataFolder, const QString &sql, const QString &folder, QString *error) {
    const QString target = QDir(folder).filePath(QStringLiteral("LaisvaForma.CSV"));
    // The statement first: a refused or faulty one writes nothing.
    std::unique_ptr<db::Query> q = OpenReadOnly(dataFolder, sql, false);
    const std::vector<int> columns = ShownColumns(*q);
    output::OutputFile file(target);
    if (!file.open()) {
        *error = file.errorString();
        return QString();
    }
    QString line;
    for (int c : columns) line += q->fieldName(c).toUpper() + u';';
    QByteArray bytes = text::toCp1257(line) + "\r\n";
    for (; !q->eof(); q->next()) {
        line.clear();
        for (int c : columns) line += q->value(c).toString() + u';';
        bytes += text::toCp1257(line) + "\r\n";
        if (bytes.size() >= (1 << 16)) {
            if (!file.write(bytes)) {
                *error = file.errorString();
                return QString();
            }
            bytes.clear();
        }
    }
    if (!file.write(bytes) || !file.commit()) {
        *error = file.errorString();
        return QString();
    }
    return target;
}

bool WriteFreeQuerySheet(excel::Sheet &sheet, const QString &dataFolder, const QString &sql) {
    std::unique_ptr<db::Query> q = OpenReadOnly(dataFolder, sql, false);
    const std::vector<int> columns = ShownColumns(*q);
    const int width = int(columns.size());
    for (int i = 0; i < width; ++i) sheet.setText(1, i + 1, q->fieldName(columns[size_t(i)]).toUpper());
    if (width > 0) sheet.setBold(excel::Range(1, 1, 1, width));
    int row = 1;
    for (; !q->eof(); q->next()) {
        if (++row > excel::kMaxRows) return false;
        for (int i = 0; i < width; ++i) sheet.setValue(row, i + 1, q->value(columns[size_t(i)]).toString());
    }
    return true;
}

QString FreeQueryTooLongText() {
    return QStringLiteral("Užklausos rezultatas per didelis Excel lapui. Perkelkite jį į CSV failą.");
}

bool ReadFreeQuerySql(const QString &path, QString *text, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *error = f.errorString();
        return false;
    }
    QStringList lines = text::decodeUtf8OrCp1257(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString &l : lines) {
        if (l.endsWith(u'\r')) l.chop(1);
        l.truncate(kSqlLineLength);
    }
    *text = lines.join(u'\n');
    return true;
}

}  // namespace fixedassets

/*
 * Keeps the dictionaries of asset kinds, purchase reasons and asset classes. Kinds and reasons are
 * each edited in a cached grid that the constructor loads; save() goes over the cached rows first,
 * then writes them and reports a failure through answers. Classes have no grid here but a
 * description with hooks, which search the tables that name a class before it may be deleted or
 * lose an account.
 */
#include "lowvalue/dictionaries.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QSet>

namespace lowvalue {

namespace {
QString dT(const char *n) { return QString::fromLatin1(n); }
using Col = core::GridEditColumn;
}  // namespace

// ---------------------------------------------------------------- kinds

KindsDictionary::KindsDictionary(const QString &dataFolder) : folder_(dataFolder) {
    answers = core::promptAnswers();
    // The order of the columns matters: save() writes the rounded life back by position, as column
    // 2.
    grid_ = std::make_unique<core::GridEditModel>(
        folder_, dT(ddf::TTRusys::table_), QStringList{dT(ddf::TTRusys::kodas)},
        QList<Col>{{dT(ddf::TTRusys::kodas), QStringLiteral("Kodas"), Col::Kind::Integer},
                   {dT(ddf::TTRusys::pavad), QStringLiteral("Pavadinimas"), Col::Kind::Text, 120},
                   {dT(ddf::TTRusys::Metai), QStringLiteral("Metai"), Col::Kind::Number, 0, 2}},
        core::GridEditModel::Writing::Cached);
    grid_->reload();
}

KindsDictionary::~KindsDictionary() = default;

bool KindsDictionary::save() {
    // The life is kept to one decimal: 1.27 is a year and three months.
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const QVariant life = grid_->value(row, dT(ddf::TTRusys::Metai));
        // An empty life stays empty; read as a number it would become 0.
        if (life.isNull()) continue;
        // 1.27 becomes 1.3 and is written back as the text "1.3". A life that already has one
        // decimal, such as 1.5, is left alone, so its row is not touched without need.
        const double rounded = core::RoundToDecimals(1, life.toDouble());
        if (rounded != life.toDouble()) grid_->setText(row, 2, QString::number(rounded, 'f', 1));
    }
    const auto r = grid_->save();
    if (r) return true;
    // A repeated code breaks the key of the table and gets a numbered message of its own. Other
    // failures show the text that came with them.
    if (r.failure.code == db::ErrorCode::KeyViolation)
        answers.show(core::Ask::refusal(32));
    else
        answers.show(core::Ask::refusal(0, r.failure.message));
    return false;
}

bool KindsDictionary::deleteRow(int row) {
    if (grid_->rowCount() == 0 || row < 0) return false;
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes) return false;
    grid_->removeRows(row, 1);
    // The removal is written at once, and since save() writes the whole grid, other edits still
    // waiting in it go along. The result is that of the save, not of the removal.
    return save();
}

// ---------------------------------------------------------------- reasons

ReasonsDictionary::ReasonsDictionary(const QString &dataFolder) : folder_(dataFolder) {
    answers = core::promptAnswers();
    // Poz is half of the key but not a column of the grid, so its value has to come from setMaster
    // below, which is called before the rows are loaded.
    grid_ = std::make_unique<core::GridEditModel>(
        folder_, dT(ddf::TTPrezas::table_), QStringList{dT(ddf::TTPrezas::Poz), dT(ddf::TTPrezas::kodas)},
        QList<Col>{{dT(ddf::TTPrezas::kodas), QStringLiteral("Kodas"), Col::Kind::Integer},
                   {dT(ddf::TTPrezas::pavad), QStringLiteral("Pavadinimas"), Col::Kind::Text, 60}},
        core::GridEditModel::Writing::Cached);
    // Only the reasons of acquisition: a new row takes Poz 0.
    grid_->setMaster({dT(ddf::TTPrezas::Poz)}, {0});
    // The duplicate check in save() passes over rows without a code, so it is this rule that
    // covers them.
    grid_->setRequiredFields({dT(ddf::TTPrezas::kodas)});
    grid_->reload();
}

ReasonsDictionary::~ReasonsDictionary() = default;

// Looks for a repeated code among the cached rows before anything is written, so that the message
// can name it. With the codes 1, 2, 2 it stops at the third row, names 2 and returns false.
bool ReasonsDictionary::save() {
    QSet<int> seen;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const QVariant code = grid_->value(row, dT(ddf::TTPrezas::kodas));
        if (code.isNull()) continue;
        if (seen.contains(code.toInt())) {
            answers.show(core::Ask::refusal(0, QStringLiteral("Pasikartuojantis įrašas. Pajamos ") + code.toString()));
            return false;
        }
        seen.insert(code.toInt());
    }
    if (grid_->save()) return true;
    // Whatever the cause, the user gets one general text; the details of the failure are not
    // shown.
    answers.show(core::Ask::refusal(0, QStringLiteral("Klaidingai įvesti duomenys!")));
    return false;
}

bool ReasonsDictionary::deleteRow(int row) {
    if (row < 0 || row >= grid_->rowCount()) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Pašalinti šį įrašą?"))) != core::Answer::Yes)
        return false;
    // Unlike the kinds, the row is only taken out of the cached grid here; the table itself
    // changes with the next save().
    return grid_->removeRows(row, 1);
}

// ---------------------------------------------------------------- classes

core::DictionaryDescription classDescription() {
    using namespace ddf::ttklases;
    // The hooks set below capture nothing and get the data folder as an argument, so the
    // description does not depend on the life of any object.
    core::DictionaryDescription d;
    d.table = dT(table_);
    d.keyField = dT(klaseid);
    d.fields = {{dT(klaseid), 10, true}, {dT(pavadinima), 40}, {dT(TurtoSask), 10, true},
                {dT(SandSask), 10, true}, {dT(NusdSask), 10, true}};
    d.deleteQuestion = QStringLiteral("Šalinsime įrašą?");
    // A class its batches name stays.
    d.deleteBlocked = [](const QString &folder, const QVariant &key) { return classInUse(folder, key.toString()); };
    d.deleteRefusedText = classInUseText();
    // The class's accounts go into the batches of the cards formed and moved
    // into it, and its expense account is the debit of their write-off: an
    // account the class has is not dropped while cards name it.
    d.validate = core::keepFilledWhileNamed(
        {dT(TurtoSask), dT(SandSask), dT(NusdSask)},
        [](const QString &folder, const QVariant &key, int most) { return cardsOfClass(folder, key.toString(), most); },
        QStringLiteral("Negalima ištrinti šios sąskaitos!\r\nYra TT elementų, priklausiančių\r\nšiai klasei: "));
    return d;
}

QString classInUseText() {
    return QStringLiteral("Negalima pašalinti šio įrašo!\r\nYra TT elementų, priklausiančių\r\nšiai klasei.");
}

// Asks four tables in turn and stops at the first that names the class. Each table is paired with
// its field because the transfer lines keep the class in GKlase, not Klase. Only existence
// matters, so one constant row is enough.
bool classInUse(const QString &dataFolder, const QString &klase) {
    db::Query q(dataFolder);
    const struct {
        const char *table, *field;
    } uses[] = {{ddf::ttkort::table_, ddf::ttkort::Klase},
                {ddf::TTLikuc::table_, ddf::TTLikuc::Klase},
                {ddf::ttpirk2::table_, ddf::ttpirk2::Klase},
                {ddf::TTVid2::table_, ddf::TTVid2::GKlase}};
    for (const auto &u : uses) {
        const db::SqlTable t(dataFolder, dT(u.table), QStringLiteral("t"));
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                      .arg(t.from(), t.where(dT(u.field), QStringLiteral("="), QStringLiteral(":k"))));
        q.bind(QStringLiteral("k"), klase.trimmed());
        q.exec();
        const bool used = !q.eof();
        // Closed before the return as well as before the next round prepares its own text on the
        // same query.
        q.close();
        if (used) return true;
    }
    return false;
}

// Lists up to most card numbers in order, each once, however many batches of the card carry the
// class. It reads the batch table alone, so a class that classInUse() finds in another table may
// still give an empty list here.
QStringList cardsOfClass(const QString &dataFolder, const QString &klase, int most) {
    db::Query q(dataFolder);
    const db::SqlTable t(dataFolder, dT(ddf::ttkort::table_), QStringLiteral("t"));
    q.prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT :n")
                  .arg(t.field(dT(ddf::ttkort::KortNr)), t.from(),
                       t.where(dT(ddf::ttkort::Klase), QStringLiteral("="), QStringLiteral(":k"))));
    q.bind(QStringLiteral("k"), klase.trimmed());
    q.bind(QStringLiteral("n"), most);
    q.exec();
    QStringList cards;
    for (; !q.eof(); q.next()) cards << q.value(0).toString().trimmed();
    return cards;
}

}  // namespace lowvalue

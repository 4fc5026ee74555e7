// The typed connection's own instr, replace, like, glob, trims of a set and
// group_concat answer as the engine's own do, over ordinary and broken texts,
// blobs, numbers and nulls; and no statement of typed SQL outlives its time
// limit or its cancel by more than a moment, whatever one call of it does.
#include "db_test_util.h"

#include "platform/db/db_internal.h"
#include "platform/db/typed_query.h"

#include <QElapsedTimer>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

// A value bound to a statement: null, a whole number, a text (any bytes) or
// a blob.
struct Value {
    enum Kind { Null, Int, Text, Blob } kind = Null;
    std::string bytes;
    qint64 number = 0;
};

Value text(std::string s) { return {Value::Text, std::move(s), 0}; }
Value blob(std::string s) { return {Value::Blob, std::move(s), 0}; }
Value whole(qint64 n) { return {Value::Int, {}, n}; }

class Connection {
public:
    // A short length limit by default, so that values past it are cheap.
    explicit Connection(bool own, int lengthLimit = 100'000) {
        sqlite3_open(":memory:", &db_);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, lengthLimit);
        db::detail::registerCollation(db_);
        if (own)
            db::detail::registerTypedFunctions(db_, nullptr);
    }
    ~Connection() {
        for (auto &kept : prepared_)
            sqlite3_finalize(kept.second);
        sqlite3_close(db_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void exec(const std::string &sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Every row of the statement as type:hex, or the engine's error.
    std::string answer(const std::string &sql, const std::vector<Value> &args = {}) {
        sqlite3_stmt *&st = prepared_[sql];
        if (!st && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return "prepare: " + std::string(sqlite3_errmsg(db_));
        for (size_t i = 0; i < args.size(); ++i) {
            const Value &v = args[i];
            const int at = int(i) + 1;
            switch (v.kind) {
            case Value::Null: sqlite3_bind_null(st, at); break;
            case Value::Int: sqlite3_bind_int64(st, at, v.number); break;
            case Value::Text: sqlite3_bind_text(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
            case Value::Blob: sqlite3_bind_blob(st, at, v.bytes.data(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
            }
        }
        std::string out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const int type = sqlite3_column_type(st, c);
                out += std::to_string(type) + ':';
                const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(st, c));
                for (int k = 0; k < sqlite3_column_bytes(st, c); ++k) {
                    static const char digits[] = "0123456789abcdef";
                    out += digits[p[k] >> 4];
                    out += digits[p[k] & 15];
                }
                out += ' ';
            }
            out += '\n';
        }
        if (rc != SQLITE_DONE)
            out += "error " + std::to_string(rc & 0xff) + ": " + sqlite3_errmsg(db_);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
    std::map<std::string, sqlite3_stmt *> prepared_;
};

std::string show(const std::vector<Value> &args) {
    std::string out;
    for (const Value &v : args) {
        out += v.kind == Value::Null ? "null" : v.kind == Value::Int ? std::to_string(v.number) : "";
        if (v.kind == Value::Text || v.kind == Value::Blob) {
            out += v.kind == Value::Blob ? "x'" : "'";
            for (unsigned char c : v.bytes)
                out += c >= 0x20 && c < 0x7f ? std::string(1, char(c)) : "\\x" + std::to_string(c);
            out += '\'';
        }
        out += ", ";
    }
    return out;
}

// Texts of pieces drawn at random: letters of both cases, Lithuanian ones,
// wildcards, brackets, and bytes that are no UTF-8 (a lone continuation, a
// lead byte with nothing after it, an overlong and a surrogate form).
std::string drawn(std::mt19937 &rng, const std::vector<std::string> &pieces, int most) {
    std::string out;
    const int n = int(rng() % unsigned(most + 1));
    for (int i = 0; i < n; ++i)
        out += pieces[rng() % pieces.size()];
    return out;
}

const std::vector<std::string> kPieces = {"a", "b", "A", "B", "\xC4\x85", "\xC4\x84", "\xC3\xA9", "-",
                                          "]", "[", "^", "%", "_", "*", "?", "\\",
                                          "\x80", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xEF\xBF\xBE"};

// The same statements on a connection with the engine's functions and on one
// with the typed connection's own give the same rows and the same errors.
TEST(TypedFunctionsTest, TheyAnswerAsTheEnginesOwn) {
    Connection engine(false), own(true);
    std::mt19937 rng(118);
    int compared = 0, matched = 0;
    auto same = [&](const std::string &sql, const std::vector<Value> &args) {
        ++compared;
        const std::string want = engine.answer(sql, args);
        matched += want == "1:31 \n";
        EXPECT_EQ(own.answer(sql, args), want) << sql << " with " << show(args);
    };
    // Fixed values of every kind, each function given each pair or three.
    const std::vector<Value> fixed = {
        Value{},          whole(5),         whole(-12),       text(""),       text("a"),
        text("abcabc"),   text("aAbB"),     text("\xC4\x85\xC4\x8D"), text("x%y_z"), text("[a]"),
        text("\x80\x80"), text("a\xC3"),     text(std::string("a\0b", 3)), blob(""), blob("a"),
        blob(std::string("\0a", 2)), blob("\xC3\xA9"), blob("\x80"), blob("bc")};
    for (const Value &a : fixed)
        for (const Value &b : fixed) {
            for (const char *f : {"instr(?1, ?2)", "ltrim(?1, ?2)", "rtrim(?1, ?2)", "trim(?1, ?2)", "like(?1, ?2)",
                                  "glob(?1, ?2)", "?2 LIKE ?1 ESCAPE '\\'"})
                same(std::string("SELECT ") + f, {a, b});
            for (const Value &c : {Value{}, text(""), text("XY"), whole(7), blob("\xC3")})
                same("SELECT replace(?1, ?2, ?3)", {a, b, c});
        }
    // Escapes of every kind, a wildcard among them.
    for (const char *escape : {"\\", "%", "_", "a", "\xC4\x85", "ab", "", "\x80"})
        for (const char *pattern : {"a%", "a\\%", "%%a", "a__", "_%_", "a\xC4\x85%", "\xC4\x85\\", "%a%a%"})
            for (const char *s : {"a%", "a", "abc", "%a", "a_b", "aa", "a\xC4\x85", "\xC4\x85\\"})
                same("SELECT like(?1, ?2, ?3)", {text(pattern), text(s), text(escape)});
    // Patterns and strings drawn at random.
    for (int i = 0; i < 6000; ++i) {
        const std::string p = drawn(rng, kPieces, 7), s = drawn(rng, kPieces, 9), e = drawn(rng, kPieces, 1);
        for (const char *f : {"like(?1, ?2)", "glob(?1, ?2)", "like(?1, ?2, ?3)", "instr(?2, ?1)",
                              "replace(?2, ?1, ?3)", "ltrim(?2, ?1)", "rtrim(?2, ?1)", "trim(?2, ?1)"})
            same(std::string("SELECT ") + f, {text(p), text(s), text(e)});
        same("SELECT instr(?2, ?1)", {blob(p), blob(s)});
        same("SELECT replace(?2, ?1, ?3)", {blob(p), blob(s), blob(e)});
    }
    // The engine's bounds: a pattern too long, values at and past the
    // length limit.
    for (const char *sql : {"SELECT like(printf('%.*c', 50001, 'a'), 'a')",
                            "SELECT replace(printf('%.*c', 60000, 'a'), 'a', 'bb')",
                            "SELECT length(replace(printf('%.*c', 50000, 'a'), 'a', 'bb'))",
                            "SELECT length(replace(printf('%.*c', 99999, 'a'), 'x', 'y'))",
                            "SELECT length(replace(printf('%.*c', 100000, 'a'), 'x', 'y'))",
                            // Matches across the places a search stops and goes on.
                            "SELECT replace(printf('%.*c', 4095, 'a') || 'xy' || printf('%.*c', 9000, 'a') || 'xyxy', "
                            "'xy', 'Z')",
                            "SELECT replace(printf('%.*c', 30000, 'a') || 'b' || printf('%.*c', 6001, 'a') || 'b', "
                            "printf('%.*c', 3000, 'a') || 'b', 'Z')",
                            "SELECT length(replace(printf('%.*c', 40000, 'a'), 'aaa', 'bbbb'))",
                            "SELECT ltrim('ab', printf('%.*c', 8332, 'b') || 'a')",
                            "SELECT ltrim('ab', printf('%.*c', 8334, 'b') || 'a')",
                            "SELECT length(group_concat(printf('%.*c', 49999 + i, 'a'))) FROM (SELECT 0 i UNION ALL "
                            "SELECT 0)",
                            "SELECT length(group_concat(printf('%.*c', 49999 + i, 'a'))) FROM (SELECT 0 i UNION ALL "
                            "SELECT 1)",
                            "SELECT length(group_concat(printf('%.*c', 49999 + i, 'a'))) FROM (SELECT 1 i UNION ALL "
                            "SELECT 1)"})
        same(sql, {});

    // group_concat as an aggregate and over windows whose frames let values
    // go: values of every kind, separators null, empty and of other lengths.
    const std::vector<Value> values = {Value{},   text(""),  text("a"), text("\xC4\x85\xC4\x8D"),
                                       whole(42), blob("\x80z")};
    const std::vector<Value> separators = {Value{}, text(""), text(","), text("--"), text("\xC4\x85"), whole(0)};
    for (int table = 0; table < 40; ++table) {
        const std::string fill = "DROP TABLE IF EXISTS t; CREATE TABLE t(i INTEGER PRIMARY KEY, g, v, s);";
        engine.exec(fill);
        own.exec(fill);
        const int rows = int(rng() % 9);
        for (int r = 0; r < rows; ++r) {
            const std::vector<Value> row = {whole(r), whole(qint64(rng() % 2)), values[rng() % values.size()],
                                            separators[rng() % separators.size()]};
            // (bound through a statement of each connection)
            engine.answer("INSERT INTO t VALUES (?, ?, ?, ?)", row);
            own.answer("INSERT INTO t VALUES (?, ?, ?, ?)", row);
        }
        for (const char *sql : {
                 "SELECT group_concat(v) FROM t",
                 "SELECT group_concat(v, s) FROM t",
                 "SELECT g, group_concat(v, s), group_concat(DISTINCT v) FROM t GROUP BY g ORDER BY g",
                 "SELECT group_concat(v, s) OVER (ORDER BY i ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) FROM t",
                 "SELECT group_concat(v) OVER (ORDER BY i ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM t",
                 "SELECT group_concat(v, s) OVER (ORDER BY i ROWS BETWEEN 3 PRECEDING AND 1 PRECEDING) FROM t",
                 "SELECT group_concat(v, s) OVER (PARTITION BY g ORDER BY i ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
                 "FROM t",
                 "SELECT group_concat(v, s) OVER (ORDER BY i) FROM t",
             })
            same(sql, {});
    }
    EXPECT_GT(compared, 50000);
    EXPECT_GT(matched, 2000);  // matches among them, not only misses
}

// lt_match searches anywhere in linear time: parts that repeat themselves,
// and a match that ends inside a character (a letter and its mark) counts
// only where a whole character ends.
TEST(TypedFunctionsTest, LtMatchFindsEveryPlaceOfAPartThatRepeatsItself) {
    Connection c(false, 8'000'000);
    struct Case {
        const char *value, *part;
        int mode;
        bool match;
    } cases[] = {
        {"aaab", "aab", 0, true},
        {"ababab", "abab", 0, true},
        {"abaabaabb", "abaabb", 0, true},
        {"abaabaaba", "abaabb", 0, false},
        {"abaabaabab", "aabab", 0, true},
        {"ĄąĄąb", "ąąb", 0, true},
        {"xaa\xCC\xA8", "aa", 0, false},  // a with its ogonek ends the value
        {"xaa\xCC\xA8" "aa", "aa", 0, true},
        {"aa\xCC\xA8" "aa", "aa", 1, false},
        {"Žemė", "EMĖ", 2, true},
        {"", "", 0, true},
    };
    for (const Case &k : cases) {
        const std::string want = std::string("1:") + (k.match ? "31" : "30") + " \n";
        EXPECT_EQ(c.answer("SELECT lt_match(?1, ?2, ?3)", {text(k.value), text(k.part), whole(k.mode)}), want)
            << k.value << " / " << k.part;
    }
    // A million letters against half a million and one other: a moment.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(c.answer("SELECT lt_match(printf('%.*c', 1000000, 'a'), printf('%.*c', 500000, 'a') || 'b', 0), "
                       "lt_match(printf('%.*c', 1000000, 'a') || 'b', printf('%.*c', 500000, 'A') || 'B', 0)"),
              "1:30 1:31 \n");
    EXPECT_LT(clock.elapsed(), 2000);
}

class TypedStopTest : public DbTest {};

// Statements each of whose calls is long, or that make values of 10^4 to
// 8·10^6 characters row after row, stop at a short time limit and at a
// cancel within a moment of it, and tell when they stopped.
TEST_F(TypedStopTest, AStatementStopsWithinAMomentWhateverOneCallDoes) {
    makeTwoRowTable();
    const std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
    auto big = [](const char *chars, const char *c) {
        return std::string("printf('%.*c', ") + chars + " - i % 2, '" + c + "')";
    };
    const std::string eight = big("8000000", "a"), four = big("4000000", "a");
    const std::string statements[] = {
        // One call each: the part or pattern compared at every place.
        rows + "SELECT count(*) FROM n WHERE lt_match(" + big("1000000", "a") + ", " + big("500000", "a") +
            " || 'b', 0)",
        rows + "SELECT count(*) FROM n WHERE instr(" + eight + ", " + four + " || 'b') > 0",
        rows + "SELECT count(*) FROM n WHERE length(replace(" + eight + ", " + four + " || 'b', 'x')) > 0",
        rows + "SELECT count(*) FROM n WHERE " + eight + " LIKE '%' || " + big("40000", "a") + " || 'b'",
        rows + "SELECT count(*) FROM n WHERE " + eight + " GLOB '*' || " + big("40000", "a") + " || 'b'",
        rows + "SELECT count(*) FROM n WHERE length(ltrim(" + eight + ", " + big("600000", "b") + " || 'a')) = 0",
        // Long values made and cut row after row.
        rows + "SELECT count(*) FROM n WHERE length(" + eight + ") > 0",
        rows + "SELECT count(*) FROM n WHERE substr(" + eight + ", 2, 3) <> ''",
        rows + "SELECT count(*) FROM n WHERE length(printf('%s%s', " + big("10000", "x") + ", " + big("4000000", "y") +
            ")) > 0",
    };
    for (const std::string &sql : statements) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(sql.substr(rows.size()) + (cancel ? " cancelled" : ""));
            db::TypedQuery q(folder, {"pard1"});
            db::TypedQueryLimits limits;
            limits.timeMs = cancel ? 60'000 : 200;
            q.setLimits(limits);
            QElapsedTimer clock;
            clock.start();
            // "Nutraukti" pressed 200 ms after the start.
            if (cancel)
                q.setProgress([&] { return clock.elapsed() < 200; });
            const db::TypedQueryEnd end = q.run(QString::fromStdString(sql), true);
            const qint64 took = clock.elapsed();
            EXPECT_EQ(end, cancel ? db::TypedQueryEnd::Cancelled : db::TypedQueryEnd::TimeLimit);
            EXPECT_LT(took, 200 + 2000);
            EXPECT_GE(q.stoppedAfterMs(), 200);
            EXPECT_LE(q.stoppedAfterMs(), took);
        }
    }
    // The connection is free and reads as before.
    db::TypedQuery q(folder, {"pard1"});
    EXPECT_EQ(q.run("SELECT group_concat(Kodas, '') FROM pard1", true), db::TypedQueryEnd::Done);
    EXPECT_EQ(q.value(0).toString(), "AB");
    EXPECT_EQ(q.stoppedAfterMs(), 0);
}

// group_concat stops the statement at the first value that takes what it
// makes past the length limit: the rows after it are not read.
TEST_F(TypedStopTest, GroupConcatStopsAsSoonAsItsValuePassesTheLimit) {
    makeTwoRowTable();
    db::TypedQuery q(folder, {"pard1"});
    db::TypedQueryLimits limits;
    limits.timeMs = 5000;
    q.setLimits(limits);
    // 100,000 values of a megabyte, the limit passed at the ninth.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(q.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 100000) "
                    "SELECT group_concat(printf('%.*c', 1000000 - i % 2, 'x'), '') FROM n",
                    true),
              db::TypedQueryEnd::ValueLimit);
    EXPECT_LT(clock.elapsed(), 2000);
    // Up to the limit a value is whole.
    EXPECT_EQ(q.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 8) "
                    "SELECT length(group_concat(printf('%.*c', 1000000, 'x'), '')) FROM n",
                    true),
              db::TypedQueryEnd::Done);
    EXPECT_EQ(q.value(0).toLongLong(), 8'000'000);
}

}  // namespace
